// The stepping vector of the Qor core kind: next-pc prediction with the
// instructions the toolbox carries out itself, pass preparation, stop
// classification, and target calls with the calls still pending.
#ifndef TOLVA_STEP_VECTOR_H
#define TOLVA_STEP_VECTOR_H

#include <stdint.h>

#include "core_kind.h"
#include "target_records.h"

// Code kinds of a predicted address.
enum { StepCode_Lisk = 2, StepCode_Qor = 4 };

// The installer: slots 56 to 63, installed-vector bit 0x4.
int dbg_install_stepping_vector(DbgProcessorState *state);

// ---- Prediction (step_predict*.cpp) ----
// single_step in/out: 1 when one RDI step may carry the instruction out.
// Answers 0, 4113 (moved past a nested block), 4223 (carried out), 163
// (the program exits with this instruction), or an error.
int dbg_predict_next_pc(DbgProcessorState *state, int step_over, int run_ahead, int *single_step,
                        DbgCallWatch *watch, uint32_t *next, int *code_kind, int instruction_granularity);
// The condition field of a Qor word against CPSR (brought in first).
int dbg_condition_passes(DbgProcessorState *state, uint32_t word);
// The condition field against the given CPSR flags.
bool dbg_condition_holds(unsigned condition, uint32_t cpsr);
// The second operand of a data-processing word in register form, or the
// register offset of a load.
uint32_t dbg_shifter_operand(DbgProcessorState *state, uint32_t word, int carry);
// The pc of a 26-bit mode merged with the status bits: the flags, I and F
// moved to bits 27 and 26, and CPSR's bits 5 to 0.
uint32_t dbg_merged_pc(uint32_t pc, uint32_t cpsr);
// 1 when the call is stepped over (the prediction is the return address).
int dbg_decide_call_step(int step_over, DbgCallWatch *watch, int is_call, uint32_t return_address, int *single_step);
// 1 when r14 equals pc + 4.
int dbg_lr_marks_call(DbgProcessorState *state, uint32_t pc);
// Bit 5 of the current mode's SPSR (0 when it cannot be read).
int dbg_spsr_lisk_bit(DbgProcessorState *state);
// Brings CPSR into the cache when it is not valid there.
void dbg_refresh_cpsr(DbgProcessorState *state);
// Writes the cached registers of the mask (r0-r14) to the target: 4223, or
// the failure of the write.
int dbg_write_emulated_registers(DbgProcessorState *state, uint32_t mask);

// Makes the processor's current environment anew at the pc (nothing when
// the environments are not there).
void dbg_make_current_environment(DbgProcessorState *state, uint32_t pc);

// ---- Passes and stops (step_prepare.cpp, step_classify.cpp) ----
int dbg_prepare_execute(DbgProcessorState *state);
int dbg_step_off(DbgProcessorState *state, int step_over, int run_ahead, DbgCallWatch *watch);
int dbg_classify_stop(DbgProcessorState *state, int stop_code, RDI_PointHandle point);

// ---- Target calls (call_*.cpp) ----
// The calling context of a target call that stopped before it returned.
struct DbgPendingCall {
  DbgPendingCall *next;
  uint32_t r0_r3[4];
  uint32_t r12;
  uint32_t r14;
  uint32_t r11;
  uint32_t stack_pointer;  // restored after the call
  uint32_t pc;
  uint32_t cpsr;
  int32_t program_state;    // before the call
  uint32_t fp_context[19];  // written by fp_save_context
  int32_t return_kind;
  uint32_t cache_stack_pointer;  // left in the cache when the call completes later
};

int dbg_call_procedure(DbgProcessorState *state, uint32_t address, int return_kind, void *arguments,
                       int instruction_set, uint32_t stack_pointer);
int dbg_restore_after_call(DbgProcessorState *state, void *pending_call);
int dbg_finish_call(DbgProcessorState *state);
int dbg_discard_calls(DbgProcessorState *state);
int dbg_return_to_frame(DbgProcessorState *state, Dbg_Environment *frame);
int dbg_delete_call_break(DbgProcessorState *state);

#endif

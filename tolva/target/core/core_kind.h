// The Qor core module kind: its register cache (the kind data of a processor
// state), the register numbers and RDI register masks it uses, and the
// installers of its vectors, which the unknown module kind reuses.
#ifndef TOLVA_CORE_KIND_H
#define TOLVA_CORE_KIND_H

#include <stdint.h>

#include "target_records.h"

struct QorCoprocessorSet;

// Register numbers of the core slots.
enum {
  QorReg_SP = 13,
  QorReg_LR = 14,
  QorReg_PC = 15,
  QorReg_CPSR = 16,
  QorReg_SPSR = 17,
  QorReg_Count = 18,
  QorReg_FirstFloating = 16  // floating-point register numbers start here
};

// RDI register masks.
enum : uint32_t {
  QorMask_General = 0x7FFF,  // r0-r14
  QorMask_PC = 0x10000,
  QorMask_CPSR = 0x20000,
  QorMask_SPSR = 0x40000,
  QorMask_BankedFIQ = 0x7F00,   // r8-r14
  QorMask_BankedOther = 0x6000  // r13, r14
};

// CPSR bits.
enum : uint32_t {
  QorCpsr_Brisa = 1u << 24,
  QorCpsr_Lisk = 1u << 5,
  QorCpsr_32Bit = 1u << 4,
  QorCpsr_Flags = 0xF8000000u,   // N, Z, C, V, Q
  QorCpsr_InterruptsOff = 0xC0u  // I and F
};

enum { QorOstraWords = 34, QorKynWords = 36 };

// The state of one floating-point unit's registers in the cache.
struct QorFpState {
  int32_t valid;
  uint32_t changed;  // coprocessor register mask of registers changed and not yet written back
};

struct QorRegisterCache {
  uint32_t r[15];  // r0-r14 of the current mode
  uint32_t cpsr;
  uint32_t pc;
  uint32_t ostra[QorOstraWords];  // f0-f7 as four-word images, fpsr, fpcr
  uint32_t kyn[QorKynWords];      // d0-d15 as two words (s2k, s2k+1), fpsid, fpscr, fpexc, fpinst
  int32_t general_valid;          // r0-r14
  int32_t cpsr_valid;
  QorFpState ostra_state;
  QorFpState kyn_state;
  uint32_t core_changed;            // RDI mask of core registers changed in the cache, not yet written back
  QorCoprocessorSet *coprocessors;  // target-described coprocessors; shared by the copies of the state
};

QorRegisterCache *qor_cache(DbgProcessorState *state);

// The kind's set-up (the module-kind table's procedure for "Qor").
int modkind_qor_setup(DbgProcessorState *state);

// Set-up step 1: allocates the cache and reads r0-r14, CPSR and the pc
// without the result hook; the parts read become valid.  0 or 4101.
int qor_allocate_cache(DbgProcessorState *state);

// The installers.
int qor_install_register_vector(DbgProcessorState *state);
int qor_install_kyn_vector(DbgProcessorState *state);
int qor_install_ostra_vector(DbgProcessorState *state);
int dbg_select_fp_registers(DbgProcessorState *state);
int qor_install_coprocessor_vector(DbgProcessorState *state);
int qor_install_frame_vector(DbgProcessorState *state);

// ---- The register cache (core_register_cache.cpp) ----
// Slot 7: reads r0-r14 and CPSR when not valid or forced.  A failing read
// leaves the parts asked for not valid and is the answer.  Registers changed
// in the cache and not yet written back keep their values.
int qor_refresh_registers(DbgProcessorState *state, int force);
// Brings CPSR in when it is not valid; the read's failure is the answer.
int qor_refresh_cpsr(DbgProcessorState *state);
// Slot 8: writes back the registers changed in the cache; a failing write
// keeps them changed and is the answer.
int qor_flush_registers(DbgProcessorState *state);
// Slot 9.
void qor_invalidate_registers(DbgProcessorState *state);
// Re-reads the banked registers of the cache in a new mode: r8-r14 when
// either mode is FIQ, else r13 and r14.  A failing read leaves r0-r14 not
// valid.
void qor_switch_bank(DbgProcessorState *state, int old_mode, int new_mode);
// Writes registers of the current mode to the target (mode 255, through the
// result hook), values packed in mask order.
int qor_write_target(DbgProcessorState *state, uint32_t mask, const uint32_t *values);

// ---- Register access (core_register_access.cpp) ----
// Slot 10: r0-r14, the pc, CPSR and SPSR of a mode (255 the current mode);
// block_mode is the mode the caller takes as current.
int qor_read_registers(DbgProcessorState *state, uint32_t *block, int mode, int block_mode);
// Slot 11: one register (0-14, 15 the pc, 16 CPSR, 17 SPSR) of a mode.
int qor_write_register(DbgProcessorState *state, int number, const void *value, int mode);
// Slot 15: the mode field of CPSR, -1 when CPSR cannot be read.
int qor_current_mode(DbgProcessorState *state);
int qor_write_current_register(DbgProcessorState *state, int number, const void *value);

// Slot 19 (core_register_symbols.cpp).
int qor_declare_registers(DbgProcessorState *state);
// The image-load procedure (core_image_load.cpp), registered once for every
// Qor core; it acts on the processor that loaded the image.
struct Dbg_SymTable;
void qor_image_loaded(DbgProcessorState *state, void *arg, Dbg_SymTable *table);

#endif

// The Kyn_nosup build of the floating-point coprocessor model: the build
// without built-in support code.  Every case it does not compute itself
// bounces (FPEXC.EX with a code, FPINST) to the program's support code, and
// a register scoreboard stalls the core by raising the coprocessor bus's
// cycle count.
#ifndef KYN_NOSUP_KYN_NOSUP_STATE_H
#define KYN_NOSUP_KYN_NOSUP_STATE_H

#include <stdint.h>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "kyn_core_services.h"
#include "kynfp.h"
#include "rdi.h"
#include "toolconf.h"

struct KynNosupState {
  uint32_t regs[32];          // the working bank S0-S31 (D n = S 2n low, S 2n+1 high)
  uint32_t visible_regs[32];  // the bank after the last completed register-writing instruction
  uint64_t read_times[32];    // bus time at which a store last sent register r
  uint32_t read_mask;         // entries of read_times that still matter
  uint32_t fpscr_n, fpscr_z, fpscr_c, fpscr_v;
  uint32_t fpscr_len;     // vector length minus one
  uint32_t fpscr_stride;  // 0: step 1; otherwise step 2
  uint32_t fpscr_trap_enables;
  uint32_t fpexc_ex;
  uint32_t fpexc_en;
  uint32_t fpexc_10_8;  // the iteration field
  uint32_t fpexc_3_0;   // the bounce code
  uint32_t fpinst;
  uint32_t fpsid;
  KynFPContext fp_context;
  uint32_t runfast;
  uint32_t big_endian;
  uint32_t stc_count, stc_reg, stc_skip_last;
  uint32_t ldc_count, ldc_reg, ldc_skip_last;
  uint64_t trap_time;  // from this bus time a load answers 7 for a pending bounce
  const HostIF *host;
  RDIModuleEntry core_module;
  RDIModuleEntry own_module;
  ToolConf *toolconf;
  CoreBus *cp_bus;
  uint32_t belvo_interface;
  uint32_t debugger_call;
};

// The scoreboard kept at library level: every model opened from one loaded
// library shares it.
struct KynNosupScoreboard {
  uint64_t ready_times[32];  // when register r's pending value becomes available
  uint32_t pending_mask;
  uint64_t flags_ready_at;        // when the flags of the last compare become readable
  uint64_t result_pending_until;  // until when the data-processing unit is occupied
};

extern "C" {

int KynNosup_OpenAgent(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host,
                       void *open_record);
int KynNosup_Init(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host, void *open_record);
int KynNosup_CloseAgent(RDI_AgentHandle handle);
int KynNosup_Info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2);
const RDI_NameList *KynNosup_CPUNames(RDI_AgentHandle handle);
int KynNosup_EventHandler(void *state, const CoreEvent *event);
extern const RDI_ProcVec kKynNosupAgentVector;
extern const CoprocessorHandlerPair kKynNosupCP10Table[CoprocessorKind_Count + 1];
extern const CoprocessorHandlerPair kKynNosupCP11Table[CoprocessorKind_Count + 1];

int KynNosup_CDP(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KynNosup_MCR(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KynNosup_MRC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KynNosup_MCRR(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KynNosup_MRRC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KynNosup_LDC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KynNosup_STC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);

int KynNosup_CP10DebugRead(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int KynNosup_CP10DebugWrite(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int KynNosup_CP11DebugRead(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int KynNosup_CP11DebugWrite(void *state, unsigned ignored, uint32_t number, uint32_t *value);

// The registers an LDC or STC form moves (consecutive from Fd, wrapping 31 to
// 0) in *mask, *second_mask always 0; answers the skip flag (a double
// multiple with an odd count leaves its pad word).
uint32_t KynNosup_DecodeTransfer(KynNosupState *state, uint32_t instruction, uint32_t *second_mask, uint32_t *mask);
// The latest store read time over the registers of the mask; 0 for none.
uint64_t KynNosup_LatestReadTime(const KynNosupState *state, uint32_t mask);

}  // extern "C"

// The library's scoreboard.
KynNosupScoreboard *KynNosup_Scoreboard(void);

namespace kyn_nosup {

inline uint64_t bus_time(const KynNosupState *state) { return kyn::bus_time(state->cp_bus); }
inline void stall_until(KynNosupState *state, uint64_t time) { kyn::raise_bus_time(state->cp_bus, time); }

// Scoreboard rule 1: a transfer's read of S r waits for its pending value.
void read_for_transfer(KynNosupState *state, uint32_t r);
// Rule 2: an operand read in iteration i of a data-processing instruction.
void read_operand(KynNosupState *state, uint32_t r, uint32_t iteration);
// Rule 3: a write of S r waits for a store still reading it, then its new
// value is pending until the ready time.
void write_register(KynNosupState *state, uint32_t r, uint32_t value, uint64_t ready);
// Rule 6 for FMRX/FMXR other than FMSTAT.
void system_transfer_wait(KynNosupState *state);

// Refused unless enabled: EN set and EX clear, or a debugger call.
inline bool enabled_or_debugger(const KynNosupState *state) {
  return (state->fpexc_en && !state->fpexc_ex) || state->debugger_call;
}

}  // namespace kyn_nosup

#endif

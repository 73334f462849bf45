// The Kyn floating-point coprocessor model: its state record, and the entry
// points by which the simulator core reaches it (the agent, the event
// handler, the handlers of coprocessors 10 and 11) and by which it reaches
// the core (time, processor mode, coprocessor bus, installation).
#ifndef KYN_MODEL_KYN_STATE_H
#define KYN_MODEL_KYN_STATE_H

#include <stdint.h>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "kyn_core_services.h"
#include "kynfp.h"
#include "rdi.h"
#include "toolconf.h"

struct KynState {
  uint32_t regs[32];          // the working bank S0-S31 (D n = S 2n low, S 2n+1 high)
  uint32_t visible_regs[32];  // the bank as the last completed register-writing instruction left it
  uint32_t fpscr_n, fpscr_z, fpscr_c, fpscr_v;
  uint32_t fpscr_len;     // vector length minus one
  uint32_t fpscr_stride;  // 0: step 1; otherwise step 2
  uint32_t fpscr_trap_enables;
  uint32_t fpexc_ex;
  uint32_t fpexc_en;
  uint32_t fpexc_10_8;
  uint32_t fpexc_3_0;
  uint32_t fpinst;
  uint32_t fpsid;
  KynFPContext fp_context;
  uint32_t runfast;
  uint32_t big_endian;
  uint32_t stc_count, stc_reg, stc_skip_last;
  uint32_t ldc_count, ldc_reg, ldc_skip_last;
  const HostIF *host;
  RDIModuleEntry core_module;
  RDIModuleEntry own_module;
  ToolConf *toolconf;
  CoreBus *cp_bus;
  uint32_t bounce_cycles;
  uint32_t belvo_interface;
  uint64_t result_pending_until;
  uint32_t read_mask;
  uint64_t read_times[32];
  uint32_t pending_mask;
  uint64_t ready_times[32];
  uint64_t flags_ready_at;
  uint64_t busy_until;
  int32_t saved_answer;
  uint32_t debugger_call;
  uint32_t host_status;  // flags raised by the host unit during the current CDP
};

extern "C" {

// The agent.
int Kyn_OpenAgent(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host, void *open_record);
int KYN_Init(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host, void *open_record);
int Kyn_CloseAgent(RDI_AgentHandle handle);
int Kyn_Free(KynState *state);
int Kyn_Info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2);
const RDI_NameList *Kyn_CPUNames(RDI_AgentHandle handle);
int Kyn_EventHandler(void *state, const CoreEvent *event);
extern const RDI_ProcVec kKynAgentVector;
extern const CoprocessorHandlerPair kKynCP10Table[CoprocessorKind_Count + 1];
extern const CoprocessorHandlerPair kKynCP11Table[CoprocessorKind_Count + 1];

// The busy timing.
void Kyn_SetBounceTime(KynState *state, uint64_t time);
void Kyn_RaiseBounceTime(KynState *state);

// The instruction handlers, shared by coprocessors 10 and 11.
int Kyn_CDP(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kyn_MCR(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kyn_MRC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kyn_MCRR(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kyn_MRRC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kyn_LDC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kyn_STC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);

// The debugger's register access (the descriptions are shared).
int Kyn_CP10DebugRead(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int Kyn_CP10DebugWrite(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int Kyn_CP11DebugRead(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int Kyn_CP11DebugWrite(void *state, unsigned ignored, uint32_t number, uint32_t *value);

}  // extern "C"

// The FPSCR word as the program reads it (FMRX), and its parts written by
// the program (FMXR).
uint32_t Kyn_ReadFPSCR(const KynState *state);

#endif

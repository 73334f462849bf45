// The Kynv2 build of the floating-point coprocessor model: no support code
// and no host floating-point unit, FPSCR and FPEXC held as whole words,
// FPINST2, a warm open that keeps the state, and a time scoreboard shared by
// every model opened from the loaded library.  It never answers busy: it
// stalls the core by raising the coprocessor bus's cycle count.
#ifndef KYN_V2_KYNV2_STATE_H
#define KYN_V2_KYNV2_STATE_H

#include <stdint.h>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "kyn_core_services.h"
#include "kynfp.h"
#include "rdi.h"
#include "toolconf.h"

// The RDI_Info handler Kynv2_Info consults first, and its first argument.
typedef int Kynv2InfoHandler(void *data, unsigned code, void *argument1, void *argument2);

struct Kynv2State {
  uint32_t regs[32];          // the working bank S0-S31 (D n = S 2n low, S 2n+1 high)
  uint32_t visible_regs[32];  // the bank after the last completed register-writing instruction
  uint64_t read_times[32];    // bus time at which a store last read register r
  uint32_t read_mask;         // entries of read_times that are live
  uint32_t fpscr;
  uint32_t last_library_result;  // the answer of data processing's last library call
  uint32_t fpexc;
  uint32_t fpinst;
  uint32_t fpinst2;
  uint32_t fpsid;
  KynFPContext fp_context;
  uint32_t big_endian;
  uint32_t stc_count, stc_reg, stc_skip_last;
  uint32_t ldc_count, ldc_reg, ldc_skip_last;
  CoreBus *cp_bus;
  RDIModuleEntry own_module;
  uint32_t debugger_call;
  ToolConf *toolconf;
  const HostIF *host;
  RDIModuleEntry core_module;
  Kynv2InfoHandler *info_handler;
  void *info_handler_data;
};

// The time scoreboard, once per loaded library.
struct Kynv2Scoreboard {
  uint64_t ready_times[32];  // when register r's last produced value becomes readable
  uint32_t pending_mask;
  uint64_t result_pending_until;  // until when the last data-processing instruction executes
  uint64_t flags_ready_at;        // when the flags of the last compare become readable
};

enum : uint32_t {
  Kynv2_FPSCRWriteMask = 0xF3F79F9Fu,
  Kynv2_FPEXCWriteMask = 0xD000078Du,
  Kynv2_FPEXC_EX = 0x80000000u,
  Kynv2_FPEXC_EN = 0x40000000u,
  Kynv2_ResetFPINST = 0xE0000000u,
  Kynv2_DefaultFPSID = 0x410101A0u,
  Kynv2_Target = 0x80000u  // the RDIInfo_Target word
};

extern "C" {

int Kynv2_OpenAgent(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host,
                    void *open_record);
int Kynv2_Init(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host, void *open_record);
int Kynv2_CloseAgent(RDI_AgentHandle handle);
int Kynv2_Info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2);
// The build's answer to RDIInfo_Modules from its own state (the handler
// start-up installs): the own module when VANTOR_DESCRIBE_BUILT_IN_MODULES is
// true, else count 0; 254 for every other code.
int Kynv2_ModulesInfo(void *state, unsigned code, void *argument1, void *argument2);
const RDI_NameList *Kynv2_CPUNames(RDI_AgentHandle handle);
int Kynv2_EventHandler(void *state, const CoreEvent *event);
extern const RDI_ProcVec kKynv2AgentVector;
extern const CoprocessorHandlerPair kKynv2CP10Table[CoprocessorKind_Count + 1];
extern const CoprocessorHandlerPair kKynv2CP11Table[CoprocessorKind_Count + 1];

// Data processing: 6 done (a bounce included), 7 refused.
int KYNCDP(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KYNMCR(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KYNMRC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kynv2_MCRR(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int KYNMRRC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kynv2_LDC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
int Kynv2_STC(void *state, unsigned phase, uint32_t instruction, uint32_t *data);
// Integer to double, exact: the result's low word first, then its high word;
// answers the library's flags.
uint32_t Kynv2FP_FSITOD(uint32_t *result, int32_t value, KynFPContext *context);
uint32_t Kynv2FP_FUITOD(uint32_t *result, uint32_t value, KynFPContext *context);

// The pad flag of an LDC or STC: 1 for a double multiple form with an odd
// word count (its last word is a pad word), else 0.
uint32_t Kynv2_DecodeTransfer(Kynv2State *state, uint32_t instruction);

int Kynv2_CP10DebugRead(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int Kynv2_CP10DebugWrite(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int Kynv2_CP11DebugRead(void *state, unsigned ignored, uint32_t number, uint32_t *value);
int Kynv2_CP11DebugWrite(void *state, unsigned ignored, uint32_t number, uint32_t *value);

}  // extern "C"

// The trace log: one line "component::message" appended to the file that
// SLOW_LOGGING names when it lists the component; nothing otherwise.
void Kynv2_SlowLog(const char *component, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The path inside a SLOW_LOGGING value when the component is to be logged,
// else null.
const char *Kynv2_LogPath(const char *value, const char *component);
// 0 when the list entry (ending at the value's end, "," or "}") names the
// component, 1 otherwise.
int Kynv2_LogNameMatch(const char *entry, const char *component);

// The library's scoreboard.
Kynv2Scoreboard *Kynv2_Scoreboard(void);
// True when the state is one this library allocated and has not freed.
bool Kynv2_IsLiveState(const void *state);

namespace kynv2 {

inline uint64_t bus_time(const Kynv2State *state) { return kyn::bus_time(state->cp_bus); }

// The timing rules; they only ever raise the core time.
// Wait for a produced value: register r read by element k of an instruction.
void wait_produced(Kynv2State *state, uint32_t r, uint32_t k);
// Wait for a stored value: register r about to be written.
void wait_stored(Kynv2State *state, uint32_t r);
// Publish register r's new value, readable from the ready time.
void publish(uint32_t r, uint64_t ready);
// Record a store's read of register r at the core time.
void record_store(Kynv2State *state, uint32_t r);
// FMXR and FMRX other than the flags transfer.
void system_access(Kynv2State *state);
// FMRX of FPSCR to Rd 15.
void flags_transfer(Kynv2State *state);

// FPEXC.EN set and FPEXC.EX clear.
inline bool enabled(const Kynv2State *state) {
  return (state->fpexc & (Kynv2_FPEXC_EN | Kynv2_FPEXC_EX)) == Kynv2_FPEXC_EN;
}

}  // namespace kynv2

#endif

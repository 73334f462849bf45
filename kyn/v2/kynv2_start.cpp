// Start-up and agent of the Kynv2 build: Kynv2_Init (cold and warm open),
// the "Kynv2" agent vector with Kynv2_Info, the core event handler, the
// handler tables of coprocessors 10 and 11, the library's time scoreboard,
// the register of live states, and the debugger's register access.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "console.h"
#include "kyn_debug_access.h"
#include "kyn_startup.h"
#include "kyn_state_words.h"
#include "kynv2_state.h"
#include "rdi_info.h"

namespace {

enum : uint32_t {
  WarmOpen = 1,  // open type bit 0
  RoundingShift = 22,
  FlushToZeroShift = 24
};

// A debugger write of S or D registers is seen at once by the program's transfers.
constexpr kyn::BankWrite kBankWrite = kyn::BankWrite::refreshes_visible;

Kynv2Scoreboard g_scoreboard;

// Every state this library allocated and has not yet freed: a warm open
// accepts only one of these, so a stale handle is never used.
std::vector<const Kynv2State *> &live_states() {
  static std::vector<const Kynv2State *> states;
  return states;
}

void forget_state(const Kynv2State *state) {
  std::vector<const Kynv2State *> &states = live_states();
  states.erase(std::remove(states.begin(), states.end(), state), states.end());
}

void free_state(Kynv2State *state) {
  forget_state(state);
  free(state);
}

Kynv2State *v2_state(void *state) { return static_cast<Kynv2State *>(state); }

// The system registers as the debugger sees them: whole words, FPINST2 after FPINST.
uint32_t system_register(const Kynv2State *state, uint32_t number) {
  switch (number) {
    case kyn::DebugFPSID: return state->fpsid;
    case kyn::DebugFPSCR: return state->fpscr;
    case kyn::DebugFPEXC: return state->fpexc;
    case kyn::DebugFPINST: return state->fpinst;
    case kyn::DebugFPINST2: return state->fpinst2;
    default: return 0;
  }
}

// The debugger's writes: FPSCR and FPEXC through their write masks, the
// library context following FPSCR's rounding mode and flush-to-zero.
void set_system_register(Kynv2State *state, uint32_t number, uint32_t word) {
  switch (number) {
    case kyn::DebugFPSCR:
      state->fpscr = word & Kynv2_FPSCRWriteMask;
      state->fp_context.rounding_mode = (state->fpscr >> RoundingShift) & 3;
      state->fp_context.flush_to_zero = (state->fpscr >> FlushToZeroShift) & 1;
      break;
    case kyn::DebugFPEXC: state->fpexc = word & Kynv2_FPEXCWriteMask; break;
    case kyn::DebugFPINST: state->fpinst = word; break;
    case kyn::DebugFPINST2: state->fpinst2 = word; break;
    default: break;  // FPSID and numbers outside the table are ignored
  }
}

// The cold reset of the registers, the library context and the scoreboard
// (ready_times and flags_ready_at are kept).
void reset(Kynv2State *state) {
  memset(state->regs, 0, sizeof state->regs);
  memset(state->visible_regs, 0, sizeof state->visible_regs);
  state->fp_context.rounding_mode = KynFP_RoundNearest;
  state->fp_context.support_code = 1;
  state->fp_context.flags = 0;
  state->fpinst = Kynv2_ResetFPINST;
  state->fpinst2 = 0;
  state->fpscr = 0;
  state->fpexc = 0;
  state->read_mask = 0;
  g_scoreboard.pending_mask = 0;
  g_scoreboard.result_pending_until = 0;
}

}  // namespace

Kynv2Scoreboard *Kynv2_Scoreboard(void) { return &g_scoreboard; }

namespace kynv2 {

enum : uint32_t { SystemWait = 3 };

void wait_produced(Kynv2State *state, uint32_t r, uint32_t k) {
  const uint32_t bit = 1u << r;
  if (!(g_scoreboard.pending_mask & bit)) return;
  // core time + k - 1, held at 0 rather than wrapping round
  if (kyn::before(bus_time(state) + k, 1) < g_scoreboard.ready_times[r])
    kyn::raise_bus_time(state->cp_bus, g_scoreboard.ready_times[r]);
  g_scoreboard.pending_mask &= ~bit;
}

void wait_stored(Kynv2State *state, uint32_t r) {
  const uint32_t bit = 1u << r;
  if (!(state->read_mask & bit)) return;
  kyn::raise_bus_time(state->cp_bus, state->read_times[r]);
  state->read_mask &= ~bit;
}

void publish(uint32_t r, uint64_t ready) {
  g_scoreboard.ready_times[r] = ready;
  g_scoreboard.pending_mask |= 1u << r;
}

void record_store(Kynv2State *state, uint32_t r) {
  state->read_times[r] = bus_time(state);
  state->read_mask |= 1u << r;
}

void system_access(Kynv2State *state) {
  kyn::raise_bus_time(state->cp_bus, g_scoreboard.result_pending_until + SystemWait);
  kyn::raise_bus_time(state->cp_bus, bus_time(state) + SystemWait);
}

void flags_transfer(Kynv2State *state) { kyn::raise_bus_time(state->cp_bus, g_scoreboard.flags_ready_at); }

}  // namespace kynv2

bool Kynv2_IsLiveState(const void *state) {
  const std::vector<const Kynv2State *> &states = live_states();
  return state && std::find(states.begin(), states.end(), state) != states.end();
}

extern "C" {

const CoprocessorHandlerPair kKynv2CP10Table[CoprocessorKind_Count + 1] = {
    {CoprocessorTag_CDP, KYNCDP},
    {CoprocessorTag_MCR, KYNMCR},
    {CoprocessorTag_MRC, KYNMRC},
    {CoprocessorTag_MCRR, Kynv2_MCRR},
    {CoprocessorTag_MRRC, KYNMRRC},
    {CoprocessorTag_LDC, Kynv2_LDC},
    {CoprocessorTag_STC, Kynv2_STC},
    {CoprocessorTag_Describe, Kyn_CP10Describe},
    {CoprocessorTag_DebugRead, Kynv2_CP10DebugRead},
    {CoprocessorTag_DebugWrite, Kynv2_CP10DebugWrite},
    {0, nullptr},
};

const CoprocessorHandlerPair kKynv2CP11Table[CoprocessorKind_Count + 1] = {
    {CoprocessorTag_CDP, KYNCDP},
    {CoprocessorTag_MCR, KYNMCR},
    {CoprocessorTag_MRC, KYNMRC},
    {CoprocessorTag_MCRR, Kynv2_MCRR},
    {CoprocessorTag_MRRC, KYNMRRC},
    {CoprocessorTag_LDC, Kynv2_LDC},
    {CoprocessorTag_STC, Kynv2_STC},
    {CoprocessorTag_Describe, Kyn_CP11DescribeWithFPINST2},
    {CoprocessorTag_DebugRead, Kynv2_CP11DebugRead},
    {CoprocessorTag_DebugWrite, Kynv2_CP11DebugWrite},
    {0, nullptr},
};

// clang-format off
const RDI_ProcVec kKynv2AgentVector = {
    "Kynv2", Kynv2_OpenAgent, Kynv2_CloseAgent,                        // entries 0-1
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,    // entries 2-8
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,    // entries 9-15
    Kynv2_Info,                                                        // entry 16
    nullptr, nullptr, nullptr, nullptr, nullptr,                       // entries 17-21
    Kynv2_CPUNames,                                                    // entry 22
    nullptr, nullptr, nullptr,                                         // entries 23-25
};
// clang-format on

int Kynv2_OpenAgent(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host,
                    void *open_record) {
  return Kynv2_Init(handle, type, toolconf, host, open_record);
}

int Kynv2_Init(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host, void *open_record) {
  const bool warm = (type & WarmOpen) != 0;
  Kynv2State *state = nullptr;
  if (warm) {
    if (Kynv2_IsLiveState(*handle)) state = v2_state(*handle);
  } else {
    state = static_cast<Kynv2State *>(calloc(1, sizeof(Kynv2State)));
    if (state) live_states().push_back(state);
  }
  *handle = state;
  if (!state) {
    Skiv_ConsoleReport(host, "Kynv2model could not allocate memory");
    return RDIError_OutOfStore;
  }
  kyn::take_open(state, open_record, host, toolconf);
  if (warm) {
    Skiv_ConsoleWrapPrintf(host, toolconf, "\n***WARMBOOT***\n");
    return RDIError_NoError;
  }

  state->info_handler = Kynv2_ModulesInfo;
  state->info_handler_data = state;
  const int result = kyn::connect_core(state);
  if (result != RDIError_NoError) {
    // The loader never closes a model whose open failed: nothing is kept.
    free_state(state);
    *handle = nullptr;
    return result;
  }

  reset(state);
  state->fpsid = kyn::configured_fpsid(toolconf, Kynv2_DefaultFPSID,
                                       ToolConf_DLookupBool(toolconf, "BelvoCoprocessorInterface", 0) != 0);
  kyn::install_model(state, kKynv2CP10Table, kKynv2CP11Table, Kynv2_EventHandler);
  Skiv_ConsoleWrapPrintf(host, toolconf, ", Kynv2 (no support code)");
  return RDIError_NoError;
}

int Kynv2_CloseAgent(RDI_AgentHandle handle) {
  free_state(v2_state(handle));
  return RDIError_NoError;
}

const RDI_NameList *Kynv2_CPUNames(RDI_AgentHandle) { return nullptr; }

int Kynv2_ModulesInfo(void *data, unsigned code, void *argument1, void *argument2) {
  const Kynv2State *state = v2_state(data);
  if (!state) return RDIError_NotInitialised;
  if (code != RDIInfo_Modules) return RDIError_UnimplementedMessage;
  return Kyn_AnswerModules(state->toolconf, &state->own_module, argument1, argument2);
}

int Kynv2_Info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2) {
  const Kynv2State *state = v2_state(handle);
  if (!state) return RDIError_NotInitialised;
  if (state->info_handler) {
    const int answer = state->info_handler(state->info_handler_data, code, argument1, argument2);
    if (answer != RDIError_UnimplementedMessage) return answer;
  }
  switch (code) {
    case RDIInfo_Target: *static_cast<uint32_t *>(argument1) = Kynv2_Target; return RDIError_NoError;
    case RDIInfo_Modules: *static_cast<uint32_t *>(argument1) = 0; return RDIError_NoError;
    default: return RDIError_UnimplementedMessage;
  }
}

int Kynv2_EventHandler(void *data, const CoreEvent *event) { return Kyn_FollowCoreEvent(v2_state(data), event); }

// ---- the debugger's register access: the working bank, no enable,
// privilege or timing tests; numbers outside the tables are ignored ----

int Kynv2_CP10DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_read_cp10(v2_state(context), number, value);
}

int Kynv2_CP10DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_write_cp10(v2_state(context), number, value, kBankWrite);
}

int Kynv2_CP11DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_read_cp11(v2_state(context), number, value, system_register);
}

int Kynv2_CP11DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_write_cp11(v2_state(context), number, value, kBankWrite, set_system_register);
}

}  // extern "C"

// Start-up and agent of the Kyn_nosup build: KynNosup_Init, the "KYNNOSUP"
// agent vector with its Info, the core event handler, the handler tables of
// coprocessors 10 and 11, the library's scoreboard with its rules, and the
// debugger's register access.
#include <stdlib.h>

#include "console.h"
#include "kyn_debug_access.h"
#include "kyn_nosup_state.h"
#include "kyn_startup.h"
#include "kyn_state_words.h"
#include "rdi_info.h"

namespace {

enum : uint32_t { DefaultFPSID = 0x410000A0u, ResetFPINST = 0xE0000000u, SystemWait = 3 };

// A debugger write of S or D registers is seen at once by the program's transfers.
constexpr kyn::BankWrite kBankWrite = kyn::BankWrite::refreshes_visible;

// One scoreboard for the whole library, not one per opened model: opening a second model clears
// the pending state of the first. An entry of ready_times means something only while its bit in
// pending_mask is set.
KynNosupScoreboard g_scoreboard;

KynNosupState *nosup_state(void *state) { return static_cast<KynNosupState *>(state); }

}  // namespace

KynNosupScoreboard *KynNosup_Scoreboard(void) { return &g_scoreboard; }

namespace kyn_nosup {

// Waits for the register's ready time without the iteration allowance that read_operand makes,
// then clears the bit so that the next read does not wait again.
void read_for_transfer(KynNosupState *state, uint32_t r) {
  const uint32_t bit = 1u << r;
  if (!(g_scoreboard.pending_mask & bit)) return;
  stall_until(state, g_scoreboard.ready_times[r]);
  g_scoreboard.pending_mask &= ~bit;
}

void read_operand(KynNosupState *state, uint32_t r, uint32_t iteration) {
  const uint32_t bit = 1u << r;
  if (!(g_scoreboard.pending_mask & bit)) return;
  // Iteration i reads its operands i cycles into the instruction. At bus time 100, iteration 2
  // does not wait for a result ready at 101 but does stall for one ready at 102. The pending bit
  // is cleared in both cases.
  if (g_scoreboard.ready_times[r] >= bus_time(state) + iteration) stall_until(state, g_scoreboard.ready_times[r]);
  g_scoreboard.pending_mask &= ~bit;
}

void write_register(KynNosupState *state, uint32_t r, uint32_t value, uint64_t ready) {
  const uint32_t bit = 1u << r;
  // An earlier store may still have to read the old value, so the write waits for that read time
  // first. The ready time passed in is not moved by this stall.
  if (state->read_mask & bit) {
    stall_until(state, state->read_times[r]);
    state->read_mask &= ~bit;
  }
  // Only the working bank changes; the caller has to copy it to visible_regs when the
  // instruction's results are to be seen.
  state->regs[r] = value;
  g_scoreboard.ready_times[r] = ready;
  g_scoreboard.pending_mask |= bit;
}

void system_transfer_wait(KynNosupState *state) {
  // The two waits add up: with the unit pending until 110 at bus time 100, the first ends at 113
  // and the second at 116. The second applies even when the unit is idle.
  stall_until(state, g_scoreboard.result_pending_until + SystemWait);
  stall_until(state, bus_time(state) + SystemWait);
}

}  // namespace kyn_nosup

extern "C" {

// Both coprocessors share the instruction handlers, since the precision is read from the
// instruction word; only the describe and debugger entries differ. The zero tag ends the list,
// which is why the array has one element more than there are kinds.
const CoprocessorHandlerPair kKynNosupCP10Table[CoprocessorKind_Count + 1] = {
    {CoprocessorTag_CDP, KynNosup_CDP},
    {CoprocessorTag_MCR, KynNosup_MCR},
    {CoprocessorTag_MRC, KynNosup_MRC},
    {CoprocessorTag_MCRR, KynNosup_MCRR},
    {CoprocessorTag_MRRC, KynNosup_MRRC},
    {CoprocessorTag_LDC, KynNosup_LDC},
    {CoprocessorTag_STC, KynNosup_STC},
    {CoprocessorTag_Describe, Kyn_CP10Describe},
    {CoprocessorTag_DebugRead, KynNosup_CP10DebugRead},
    {CoprocessorTag_DebugWrite, KynNosup_CP10DebugWrite},
    {0, nullptr},
};

const CoprocessorHandlerPair kKynNosupCP11Table[CoprocessorKind_Count + 1] = {
    {CoprocessorTag_CDP, KynNosup_CDP},
    {CoprocessorTag_MCR, KynNosup_MCR},
    {CoprocessorTag_MRC, KynNosup_MRC},
    {CoprocessorTag_MCRR, KynNosup_MCRR},
    {CoprocessorTag_MRRC, KynNosup_MRRC},
    {CoprocessorTag_LDC, KynNosup_LDC},
    {CoprocessorTag_STC, KynNosup_STC},
    {CoprocessorTag_Describe, Kyn_CP11Describe},
    {CoprocessorTag_DebugRead, KynNosup_CP11DebugRead},
    {CoprocessorTag_DebugWrite, KynNosup_CP11DebugWrite},
    {0, nullptr},
};

// clang-format off
const RDI_ProcVec kKynNosupAgentVector = {
    "KYNNOSUP", KynNosup_OpenAgent, KynNosup_CloseAgent,               // entries 0-1
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,    // entries 2-8
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,    // entries 9-15
    KynNosup_Info,                                                     // entry 16
    nullptr, nullptr, nullptr, nullptr, nullptr,                       // entries 17-21
    KynNosup_CPUNames,                                                 // entry 22
    nullptr, nullptr, nullptr,                                         // entries 23-25
};
// clang-format on

int KynNosup_OpenAgent(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host,
                       void *open_record) {
  return KynNosup_Init(handle, type, toolconf, host, open_record);
}

int KynNosup_Init(RDI_AgentHandle *handle, unsigned, ToolConf *toolconf, const HostIF *host, void *open_record) {
  KynNosupState *state = static_cast<KynNosupState *>(calloc(1, sizeof(KynNosupState)));
  *handle = state;
  // *handle has already been set, so the caller gets a null handle on this path.
  if (!state) {
    Skiv_ConsoleReport(host, "KYN_Init can't allocate state\n");
    return RDIError_OutOfStore;
  }
  kyn::take_open(state, open_record, host, toolconf);

  // Read before the FPSID, whose configured value depends on it.
  state->belvo_interface = ToolConf_DLookupBool(toolconf, "BELVOCOPROCESSORINTERFACE", 0) ? 1 : 0;
  state->fpsid = kyn::configured_fpsid(toolconf, DefaultFPSID, state->belvo_interface);

  // Everything up to here touches only the new record, so a failed connection needs nothing more
  // than freeing it.
  int result = kyn::connect_core(state);
  if (result != RDIError_NoError) {
    // The loader never closes a model whose open failed: nothing is kept.
    free(state);
    *handle = nullptr;
    return result;
  }

  // The reset values (the record is zero-filled: registers, FPSCR, FPEXC
  // with EN clear, trap_time, the store read times and the byte order start
  // at 0).
  state->fpinst = ResetFPINST;
  state->fp_context.rounding_mode = KynFP_RoundNearest;
  state->fp_context.support_code = 0;
  // Clearing the mask is enough to forget all register results of an earlier run, because the
  // ready times are looked at only for pending registers.
  g_scoreboard.pending_mask = 0;
  g_scoreboard.result_pending_until = 0;

  // Follows the reset values so that they cannot overwrite what the configuration sets.
  kyn::read_runfast(state, toolconf);
  // The handlers go in last, when the record they work on is complete.
  kyn::install_model(state, kKynNosupCP10Table, kKynNosupCP11Table, KynNosup_EventHandler);
  Skiv_ConsoleWrapPrintf(host, toolconf, ", KYN (no support code)");
  return RDIError_NoError;
}

int KynNosup_CloseAgent(RDI_AgentHandle handle) {
  // The handle is the record KynNosup_Init allocated; a null handle does nothing.
  free(handle);
  return RDIError_NoError;
}

const RDI_NameList *KynNosup_CPUNames(RDI_AgentHandle) { return nullptr; }

int KynNosup_Info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2) {
  KynNosupState *state = nosup_state(handle);
  // A missing handle is reported before the code is looked at; with a handle, only the modules
  // request is answered.
  if (!state) return RDIError_NotInitialised;
  if (code != RDIInfo_Modules) return RDIError_UnimplementedMessage;
  return Kyn_AnswerModules(state->toolconf, &state->own_module, argument1, argument2);
}

int KynNosup_EventHandler(void *data, const CoreEvent *event) {
  return Kyn_FollowCoreEvent(nosup_state(data), event);
}

// ---- the debugger's register access: the working bank, no timing, no
// access rules; numbers outside the tables are ignored ----

int KynNosup_CP10DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_read_cp10(nosup_state(context), number, value);
}

int KynNosup_CP10DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  // The write also refreshes the visible bank; otherwise a transfer would still read the old
  // value, as instructions take their operands from there.
  return kyn::debug_write_cp10(nosup_state(context), number, value, kBankWrite);
}

int KynNosup_CP11DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  // The system registers are separate fields of the state, so the shared debug code gets an
  // accessor that gathers them; the write below passes its counterpart.
  return kyn::debug_read_cp11(nosup_state(context), number, value, kyn::field_system_register<KynNosupState>);
}

int KynNosup_CP11DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_write_cp11(nosup_state(context), number, value, kBankWrite,
                               kyn::set_field_system_register<KynNosupState>);
}

}  // extern "C"

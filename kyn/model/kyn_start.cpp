// The model's start-up and its agent: the state record, KYN_Init, the "KYN"
// agent and module vectors with Kyn_Info, the core event handler, the handler
// tables of coprocessors 10 and 11, and the small requests made of the core.
#include <stdlib.h>
#include <string.h>

#include "console.h"
#include "kyn_startup.h"
#include "kyn_state.h"
#include "kyn_state_words.h"
#include "rdi_info.h"

namespace {

// Creates the model's state and connects it to the simulator core. KYN_Init allocates the record,
// reads the configuration, connects to the core's bus, sets the reset values and installs the
// handler tables last. From then on the core reaches the model through those tables and
// Kyn_EventHandler, with the same KynState as context, until Kyn_CloseAgent frees it.
enum : uint32_t { DefaultFPSID = 0x410000A0u, ResetFPINST = 0xEE000A00u };

}  // namespace

extern "C" {

// Pairs of tag and handler, closed by a zero entry, for which the array has one place more than
// CoprocessorKind_Count.
const CoprocessorHandlerPair kKynCP10Table[CoprocessorKind_Count + 1] = {
    {CoprocessorTag_CDP, Kyn_CDP},
    {CoprocessorTag_MCR, Kyn_MCR},
    {CoprocessorTag_MRC, Kyn_MRC},
    {CoprocessorTag_MCRR, Kyn_MCRR},
    {CoprocessorTag_MRRC, Kyn_MRRC},
    {CoprocessorTag_LDC, Kyn_LDC},
    {CoprocessorTag_STC, Kyn_STC},
    {CoprocessorTag_Describe, Kyn_CP10Describe},
    {CoprocessorTag_DebugRead, Kyn_CP10DebugRead},
    {CoprocessorTag_DebugWrite, Kyn_CP10DebugWrite},
    {0, nullptr},
};

// Shares the instruction handlers with coprocessor 10, so both work on the same registers; only
// the description and debugger entries differ.
const CoprocessorHandlerPair kKynCP11Table[CoprocessorKind_Count + 1] = {
    {CoprocessorTag_CDP, Kyn_CDP},
    {CoprocessorTag_MCR, Kyn_MCR},
    {CoprocessorTag_MRC, Kyn_MRC},
    {CoprocessorTag_MCRR, Kyn_MCRR},
    {CoprocessorTag_MRRC, Kyn_MRRC},
    {CoprocessorTag_LDC, Kyn_LDC},
    {CoprocessorTag_STC, Kyn_STC},
    {CoprocessorTag_Describe, Kyn_CP11Describe},
    {CoprocessorTag_DebugRead, Kyn_CP11DebugRead},
    {CoprocessorTag_DebugWrite, Kyn_CP11DebugWrite},
    {0, nullptr},
};

// The entries are found by position, so a null must stay in each unused place to keep Kyn_Info at
// 16 and Kyn_CPUNames at 22.
const RDI_ProcVec kKynAgentVector = {
    "KYN",        Kyn_OpenAgent, Kyn_CloseAgent,                                      // entries 0-1
    nullptr,      nullptr,       nullptr,        nullptr, nullptr, nullptr, nullptr,  // entries 2-8
    nullptr,      nullptr,       nullptr,        nullptr, nullptr, nullptr, nullptr,  // entries 9-15
    Kyn_Info,                                                                         // entry 16
    nullptr,      nullptr,       nullptr,        nullptr, nullptr,                    // entries 17-21
    Kyn_CPUNames,                                                                     // entry 22
    nullptr,      nullptr,       nullptr,                                             // entries 23-25
};

// ---- the agent ----

int Kyn_OpenAgent(RDI_AgentHandle *handle, unsigned type, ToolConf *toolconf, const HostIF *host,
                  void *open_record) {
  return KYN_Init(handle, type, toolconf, host, open_record);
}

int KYN_Init(RDI_AgentHandle *handle, unsigned, ToolConf *toolconf, const HostIF *host, void *open_record) {
  // The handle is stored before the test, so a failed allocation leaves the caller with a null
  // handle.
  KynState *state = static_cast<KynState *>(calloc(1, sizeof(KynState)));
  *handle = state;
  if (!state) {
    Skiv_ConsoleReport(host, "KYN_Init can't allocate state\n");
    return RDIError_OutOfStore;
  }
  kyn::take_open(state, open_record, host, toolconf);

  state->bounce_cycles = uint32_t(ToolConf_DLookupUInt(toolconf, "BOUNCECYCLES", 100));
  state->belvo_interface = ToolConf_DLookupBool(toolconf, "BELVOCOPROCESSORINTERFACE", 0) ? 1 : 0;
  // Needs belvo_interface, so it comes after that setting is read.
  state->fpsid = kyn::configured_fpsid(toolconf, DefaultFPSID, state->belvo_interface);

  // Done before anything is installed, so on failure the record is all that has to be released.
  int result = kyn::connect_core(state);
  if (result != RDIError_NoError) {
    Skiv_ConsoleWrapPrintf(host, toolconf, "\nError:KYN failed to get CP-bus from core.\n");
    // The loader never closes a model whose open failed: nothing is kept.
    free(state);
    *handle = nullptr;
    return result;
  }

  // The reset values (the record is zero-filled: registers, FPSCR, the
  // scoreboard and the byte order start at 0).
  state->fpexc_en = 1;
  state->fpinst = ResetFPINST;
  state->fp_context.rounding_mode = KynFP_RoundNearest;
  state->fp_context.support_code = 1;

  kyn::read_runfast(state, toolconf);
  // Comes after the reset values and the runfast setting, so the handlers are installed over a
  // state that is already filled in.
  kyn::install_model(state, kKynCP10Table, kKynCP11Table, Kyn_EventHandler);
  Skiv_ConsoleWrapPrintf(host, toolconf, state->runfast ? ", Kynv2 (runfast mode)" : ", KYN");
  return RDIError_NoError;
}

// free ignores null, so closing a null handle also answers RDIError_NoError.
int Kyn_Free(KynState *state) {
  free(state);
  return RDIError_NoError;
}

int Kyn_CloseAgent(RDI_AgentHandle handle) { return Kyn_Free(static_cast<KynState *>(handle)); }

const RDI_NameList *Kyn_CPUNames(RDI_AgentHandle) { return nullptr; }

// Answers only RDIInfo_Modules, from the toolconf and module entry kept in the state; hence the
// null test comes first.
int Kyn_Info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2) {
  KynState *state = static_cast<KynState *>(handle);
  if (!state) return RDIError_NotInitialised;
  if (code != RDIInfo_Modules) return RDIError_UnimplementedMessage;
  return Kyn_AnswerModules(state->toolconf, &state->own_module, argument1, argument2);
}

int Kyn_EventHandler(void *data, const CoreEvent *event) {
  return Kyn_FollowCoreEvent(static_cast<KynState *>(data), event);
}

}  // extern "C"

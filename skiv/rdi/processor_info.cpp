// The processor-level Info requests: a table from request code to the code
// that answers it; requests nobody here answers run down the extension chain.
#include "processor.h"

#include "agent.h"
#include "coprocessors.h"
#include "core_info.h"
#include "hook_lists.h"
#include "point_lists.h"
#include "processor_state.h"
#include "rdi_info.h"
#include "run_control.h"
#include "target_variables.h"

namespace {

// Corvel_Info looks the request code up in kInfoTable and calls the answer found there; a code
// without an entry goes to the extension chain. The answers share one signature, so each casts the
// two untyped arguments to what its request means by them. Some answer from the state alone, some
// hand over to the core's request functions, and some write their own value first and then let the
// chain run as well. Corvel_Info is also entered from within a request, since a debugger call
// raises its events through it.
typedef int InfoAnswer(SkivState *state, unsigned code, void *argument1, void *argument2);

// The two point masks differ in bits 2 to 7: 4607 is 0x11FF and 4355 is 0x1103.
enum : uint32_t {
  TargetWord = 0x8000,
  PointsWithWatch = 4607,
  PointsWithoutWatch = 4355,
  StepWord = 4,
  MMUWord = 0x6E6F6E65,
  MicrosPerSecond = 1000000
};

// Codes without a name in the shared table: 1856 answers 0, 1897 is never
// served, not even by an extension.
enum : unsigned { Info_1856 = 1856, Info_1897 = 1897 };

// The cast leaves a null argument null, so an answer tests it before use or passes it on to a
// function that receives the pointer.
uint32_t *word(void *argument) { return static_cast<uint32_t *>(argument); }
// The requests that take a group number or a core-value sub-code pass the
// 32-bit number itself as argument 1, not a pointer to it: the argument word
// holds nothing more, so the cut to 32 bits loses nothing.
uint32_t value_of(void *argument) { return uint32_t(reinterpret_cast<uintptr_t>(argument)); }

// The text is printed through "%s", so a percent sign in it is not taken as a format.
void log(SkivState *state, const char *text) {
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "%s", text);
}

// For these codes the success result is the whole answer; neither argument is read or written.
int answer_zero(SkivState *, unsigned, void *, void *) { return RDIError_NoError; }

// The word is written before the chain is called with the same pointers, so an extension finds the
// core's answer in place and can replace it.
int target(SkivState *state, unsigned code, void *argument1, void *argument2) {
  log(state, "RDIInfo_Target\n");
  if (argument1) *word(argument1) = TargetWord;
  return Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_NoError);
}

int points(SkivState *state, unsigned, void *argument1, void *) {
  log(state, "RDIInfo_Points\n");
  if (argument1) *word(argument1) = state->WatchSupport ? PointsWithWatch : PointsWithoutWatch;
  return RDIError_NoError;
}

int step(SkivState *state, unsigned, void *argument1, void *) {
  log(state, "RDIInfo_Step\n");
  if (argument1) *word(argument1) = StepWord;
  return RDIError_NoError;
}

int mmu(SkivState *state, unsigned, void *argument1, void *) {
  log(state, "RDIInfo_MMU\n");
  if (argument1) *word(argument1) = MMUWord;
  return RDIError_NoError;
}

// The memory model's clock counts microseconds, which are split into whole seconds for argument 2
// and the rest in nanoseconds for argument 1. A reading of 2500000 gives 2 and 500000000. The rest
// is at most 999999000, which fits in 32 bits. Either pointer may be null, and that half is then
// dropped.
int read_clock(SkivState *state, unsigned code, void *argument1, void *argument2) {
  log(state, "RDIRead_Clock\n");
  const MemoryInterface &flat = state->Memory.FlatMemory;
  if (!flat.read_clock) return Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_UnimplementedMessage);
  const uint64_t micros = flat.read_clock(flat.state);
  if (argument1) *word(argument1) = uint32_t(micros % MicrosPerSecond) * 1000u;
  if (argument2) *word(argument2) = uint32_t(micros / MicrosPerSecond);
  return RDIError_NoError;
}

int child_modules(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_InfoModules(state, &state->ChildModuleList, word(argument1), static_cast<RDIModuleEntry *>(argument2));
}

// Argument 1 is the point handle's word (pointer-sized), in: the handle; out:
// the hardware resource, all ones for none.  Argument 2, out: one word.
int point_status(SkivState *state, unsigned code, void *argument1, void *argument2) {
  // The handle arrives through this pointer, so without it there is no point to look up.
  if (!argument1) return RDIError_NoSuchPoint;
  RDI_PointHandle *handle_word = static_cast<RDI_PointHandle *>(argument1);
  const RDI_PointHandle handle = *handle_word;
  // One function serves both status codes; the code decides whether the watchpoints or the
  // breakpoints are searched, so a handle of the other kind is not looked for.
  const bool found = code == RDIInfo_WatchStatus ? Skiv_FindWatchpoint(state, handle) != nullptr
                                                 : Skiv_FindBreakpoint(state, handle) != nullptr;
  if (!found) return RDIError_NoSuchPoint;
  *handle_word = ~RDI_PointHandle(0);
  if (argument2) *word(argument2) = 1;
  return RDIError_NoError;
}

int stop_request(SkivState *state, unsigned, void *, void *) {
  Skiv_RequestStop(state);
  return RDIError_NoError;
}

// The new mask replaces the old one entirely; a null argument counts as 0 and clears every bit.
int vector_catch(SkivState *state, unsigned, void *argument1, void *) {
  const uint32_t mask = argument1 ? *word(argument1) : 0;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "RDIVector_Catch %.8lx\n", (unsigned long)mask);
  state->VectorCatch = mask;
  return RDIError_NoError;
}

int cycles(SkivState *state, unsigned, void *argument1, void *argument2) {
  log(state, "RDIInfo_Cycles\n");
  return Skiv_InfoCycles(state, word(argument1), word(argument2));
}

// The word is cleared first, so it reads 0 unless an extension fills it in. The chain's own result
// is dropped: the error travels in the word, and the request itself succeeds.
int error_block(SkivState *state, unsigned code, void *argument1, void *argument2) {
  if (argument1) *word(argument1) = 0;
  Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_NoError);
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "RDIError returns %ld\n", argument1 ? long(*word(argument1)) : 0L);
  return RDIError_NoError;
}

int cycle_names(SkivState *state, unsigned, void *argument1, void *argument2) {
  log(state, "RDIRequestCyclesDesc\n");
  return Skiv_RequestCyclesDesc(state, word(argument1), static_cast<uint8_t *>(argument2));
}

// The core does nothing with the text beyond logging it, where null prints as an empty string; an
// extension may act on it.
int command_line(SkivState *state, unsigned code, void *argument1, void *argument2) {
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "RDI_Set_Cmdline %s\n", argument1 ? static_cast<const char *>(argument1) : "");
  return Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_NoError);
}

// A null argument 1 becomes Skiv_CoprocessorCount, the first number out of range, and so ends as
// an unknown coprocessor. Two requests share this answer, and the code is passed along so that the
// coprocessor can tell them apart.
int coprocessor_description(SkivState *state, unsigned code, void *argument1, void *argument2) {
  if (state->SdmCapable) return RDIError_UnimplementedMessage;
  const uint32_t number = argument1 ? *word(argument1) : Skiv_CoprocessorCount;
  if (number >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  return Skiv_CallCoprocessor(state, CoprocessorKind_Describe, number, code, number, word(argument2));
}

// Argument 1 is a number here, so null simply means group 0 and only argument 2 needs the test.
int variable_group(SkivState *state, unsigned, void *argument1, void *argument2) {
  if (!argument2) return RDIError_BadValue;
  return Skiv_TargetVarGroup(state, value_of(argument1), argument2);
}

int variable_descriptions(SkivState *state, unsigned, void *argument1, void *argument2) {
  if (!argument2) return RDIError_BadValue;
  return Skiv_TargetVarDescriptions(state, value_of(argument1), argument2);
}

int read_core_value(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_ReadCoreValue(state, value_of(argument1), word(argument2));
}

int read_core_string(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_ReadCoreString(state, value_of(argument1), argument2);
}

int write_core_value(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_WriteCoreValue(state, value_of(argument1), word(argument2));
}

int write_core_string(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_WriteCoreString(state, value_of(argument1), argument2);
}

// An accepted call runs to its end before this returns, and meanwhile re-enters Corvel_Info for
// its start and end events.
int debugger_call(SkivState *state, unsigned, void *argument1, void *) {
  return Skiv_DebuggerCall(state, static_cast<const SkivDebuggerCallRequest *>(argument1));
}

int add_core_hook(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_AddCoreHook(state, word(argument1), argument2);
}

int remove_core_hook(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_RemoveCoreHook(state, word(argument1), argument2);
}

int find_core_hook(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_FindCoreHook(state, word(argument1), argument2);
}

int get_bus(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_GetBus(state, static_cast<const char *>(argument1), argument2);
}

int get_memory_interface(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_GetMemoryInterface(state, word(argument1), argument2);
}

int raise_event(SkivState *state, unsigned, void *argument1, void *) {
  return Skiv_RaiseEventRequest(state, static_cast<const CoreEvent *>(argument1));
}

// Here the arguments are themselves the values to register, the handler and its context, not
// pointers to words.
int register_extension(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_RegisterInfoExtensionRequest(state, argument1, argument2);
}

int register_variable(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_RegisterTargetVarRequest(state, word(argument1), argument2);
}

int core_service(SkivState *state, unsigned, void *argument1, void *argument2) {
  return Skiv_GetCoreServiceRequest(state, static_cast<const char *>(argument1), argument2);
}

// Reports the flags in force, which differ from those last asked for when a configured value
// overrode them.
int read_log(SkivState *state, unsigned, void *argument1, void *) {
  if (argument1) *word(argument1) = state->RdiLogFlags;
  return RDIError_NoError;
}

// A configured value wins over the caller's, and a null argument counts as 0. Bit 2 of the result
// switches tracing: flags 6 turn it on, flags 3 turn it off. The chain still receives the caller's
// argument, not the value chosen here.
int set_log(SkivState *state, unsigned code, void *argument1, void *argument2) {
  const uint32_t flags = state->RdiLogConfigured ? state->RdiLogValue : (argument1 ? *word(argument1) : 0);
  state->RdiLogFlags = flags;
  Skiv_SetTrace(state, (flags & 4u) != 0);
  return Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_NoError);
}

// Tests the same pointer as read_clock, so the two requests agree on whether the memory model has
// a clock.
int has_clock(SkivState *state, unsigned code, void *argument1, void *argument2) {
  if (state->Memory.FlatMemory.read_clock) return RDIError_NoError;
  return Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_NoError);
}

// Needs no test, because cycle_names is served whatever the memory model offers.
int has_cycle_names(SkivState *state, unsigned, void *, void *) {
  log(state, "RDIInfo_RequestCyclesDesc\n");
  return RDIError_NoError;
}

// Having a table entry is what keeps the code from the chain; without it, Corvel_Info would fall
// through to the extensions.
int not_served(SkivState *, unsigned, void *, void *) { return RDIError_UnimplementedMessage; }

struct InfoEntry {
  unsigned code;
  InfoAnswer *answer;
};

// A request becomes known to the core by its line here. The search stops at the first match, so a
// second entry for the same code would never be reached.
const InfoEntry kInfoTable[] = {
    {RDIInfo_Target, target},
    {RDIInfo_Points, points},
    {RDIInfo_Step, step},
    {RDIInfo_MMU, mmu},
    {RDIInfo_HasCoproDescriptions, answer_zero},
    {RDIRead_Clock, read_clock},
    {RDIInfo_ChildModules, child_modules},
    {RDIInfo_WatchStatus, point_status},
    {RDIInfo_PointStatus, point_status},
    {RDIInfo_Signal, stop_request},
    {RDIVector_Catch, vector_catch},
    {RDIInfo_Cycles, cycles},
    {RDIError, error_block},
    {RDIInfo_RequestCyclesDesc, cycle_names},
    {RDI_Set_Cmdline, command_line},
    {RDIInfo_DescribeCoPro, coprocessor_description},
    {RDIInfo_RequestCoProDesc, coprocessor_description},
    {RDIInfo_TargetVarsPresent, answer_zero},
    {RDIInfo_TargetVarCount, variable_group},
    {RDIInfo_TargetVarDescriptions, variable_descriptions},
    {RDIInfo_ReadCoreValue, read_core_value},
    {RDIInfo_ReadCoreString, read_core_string},
    {RDIInfo_WriteCoreValue, write_core_value},
    {RDIInfo_WriteCoreString, write_core_string},
    {Info_1856, answer_zero},
    {RDIInfo_DebuggerCall, debugger_call},
    {RDIInfo_AddCoreHook, add_core_hook},
    {RDIInfo_RemoveCoreHook, remove_core_hook},
    {RDIInfo_FindCoreHook, find_core_hook},
    {RDIInfo_GetBus, get_bus},
    {RDIInfo_GetMemoryInterface, get_memory_interface},
    {RDIInfo_RaiseEvent, raise_event},
    {RDIInfo_RegisterInfoExtension, register_extension},
    {Info_1897, not_served},
    {RDIInfo_RegisterTargetVar, register_variable},
    {RDIInfo_GetCoreService, core_service},
    {RDIInfo_Log, read_log},
    {RDIInfo_SetLog, set_log},
    {RDIInfo_HasClock, has_clock},
    {RDIInfo_HasCycleDescs, has_cycle_names},
};

}  // namespace

// The module handle is the SkivState pointer itself, and null is refused before any answer can use
// it.
int Corvel_Info(RDI_ModuleHandle module, unsigned code, void *argument1, void *argument2) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  for (const InfoEntry &entry : kInfoTable)
    if (entry.code == code) return entry.answer(state, code, argument1, argument2);
  // Reached when no entry matched; the code and both arguments go on unchanged, so an extension
  // can serve requests the core does not know.
  return Skiv_InfoChainFirst(state, code, argument1, argument2, RDIError_UnimplementedMessage);
}

// The core's own Info requests, as the processor vector serves them: each
// answers what the core knows and passes the rest down the extension chain.
#include "core_info.h"

#include "agent.h"
#include "coprocessors.h"
#include "core_services.h"
#include "event_queue.h"
#include "hook_lists.h"
#include "processor_state.h"
#include "rdi_info.h"
#include "run_control.h"
#include "target_variables.h"

namespace {

// Signals are read through sub-codes 206 to 249 and written through 205 to 249, so 205 is a signal
// only when writing. CoreValue_Stop (210) lies inside both ranges: a write must meet its own case
// before the range test, while a read of 210 is answered as a signal.
enum {
  CoreValue_ReadFirstSignal = 206,
  CoreValue_WriteFirstSignal = 205,
  CoreValue_LastSignal = 249,
  CoreValue_Stop = 210
};

// Low word first whatever the host's byte order, so out needs room for two words: 0x100000002 is
// stored as out[0] = 2, out[1] = 1.
void put64(uint32_t *out, uint64_t value) {
  out[0] = uint32_t(value);
  out[1] = uint32_t(value >> 32);
}

// The sub-code itself travels as the pointer value, not the address of one, so a handler must
// convert it back and never dereference it. The hook requests below differ: they hand the chain a
// real pointer to the request words.
int chain(SkivState *state, unsigned code, uint32_t sub_code, void *argument2, int default_result) {
  return Skiv_InfoChainFirst(state, code, reinterpret_cast<void *>(uintptr_t(sub_code)), argument2, default_result);
}

CoreHookRecord *as_record(void *record) { return static_cast<CoreHookRecord *>(record); }

// The list of a sub-code that takes copies of the caller's record.
CoreHookRecord **copy_list(SkivState *state, uint32_t sub_code) {
  // The result is the address of the list head inside the state, so pushing or removing through it
  // changes the state's own list. Null means the sub-code is not kept as copies, and
  // Skiv_AddCoreHook then goes on to the extension chain.
  switch (sub_code) {
    case CoreHook_ExceptionHook: return &state->ExceptionHooks;
    case CoreHook_EventListener: return &state->EventListeners;
    case CoreHook_InstructionSupplier: return &state->DebuggerCallHook;
    case CoreHook_DataAccess: return &state->DataAccessHooks;
    case CoreHook_InstructionHook: return &state->TraceHook;
    case CoreHook_FurtherChain: return &state->SpareHooks;
    default: return nullptr;
  }
}

}  // namespace

int Skiv_ReadCoreValue(SkivState *state, uint32_t sub_code, uint32_t *out) {
  // Target variables are asked first, so one that answers a sub-code takes precedence over the
  // built-in value of the same number.
  if (Skiv_CallTargetVar(state, sub_code, SkivTargetVar_Read, out)) return RDIError_NoError;
  // The cases below write through out without a check, so a null one must leave here; the chain
  // still gets its chance to answer.
  if (!out) return chain(state, RDIInfo_ReadCoreValue, sub_code, out, RDIError_UnimplementedMessage);
  switch (sub_code) {
    case RDIReadCore_MemoryBusCycles:
      // Without a memory bus the count reads as zero and the request still succeeds.
      put64(out, state->Memory.MemoryBus ? CoreBus_Cycles(state->Memory.MemoryBus) : 0);
      return RDIError_NoError;
    case RDIReadCore_CoreCycles:
    case RDIReadCore_CurrentTime: put64(out, Skiv_CoreCycles(state)); return RDIError_NoError;
    case RDIReadCore_Accuracy: out[0] = Skiv_GetAccuracy(state); return RDIError_NoError;
    case RDIReadCore_MemoryClockPeriod: {
      // MCCFG core periods; beyond 32 bits the largest value, not the low bits.
      const uint64_t period = uint64_t(state->Mccfg) * state->CorePeriod;
      // The product is formed in 64 bits so that the overflow can be seen: an MCCFG of 3 with a
      // period of 0x60000000 gives 0x120000000, reported as 0xFFFFFFFF instead of 0x20000000.
      out[0] = period > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(period);
    }
      return RDIError_NoError;
    case RDIReadCore_CoreClock:
      out[0] = state->CoreClockHz;
      // The caller's buffer is two words here as well; the upper one is cleared so that it reads
      // correctly as a 64-bit value.
      out[1] = 0;
      return RDIError_NoError;
    default: break;
  }
  // Reached only by sub-codes the switch did not answer, so a named value wins over a signal of
  // the same number.
  if (sub_code >= CoreValue_ReadFirstSignal && sub_code <= CoreValue_LastSignal) {
    out[0] = Skiv_GetSignal(state, sub_code);
    return RDIError_NoError;
  }
  return chain(state, RDIInfo_ReadCoreValue, sub_code, out, RDIError_UnimplementedMessage);
}

int Skiv_ReadCoreString(SkivState *state, uint32_t sub_code, void *argument) {
  if (Skiv_CallTargetVar(state, sub_code, SkivTargetVar_ReadString, argument)) return RDIError_NoError;
  // The core has no strings of its own: what no target variable answers goes straight to the
  // chain.
  return chain(state, RDIInfo_ReadCoreString, sub_code, argument, RDIError_UnimplementedMessage);
}

int Skiv_WriteCoreValue(SkivState *state, uint32_t sub_code, uint32_t *value) {
  if (Skiv_CallTargetVar(state, sub_code, SkivTargetVar_Write, value)) return RDIError_NoError;
  if (!value) return chain(state, RDIInfo_WriteCoreValue, sub_code, value, RDIError_UnimplementedMessage);
  switch (sub_code) {
    case RDIWriteCore_Accuracy: return Skiv_SelectRunLoop(state, *value);
    // Must stay ahead of the signal range test, which would otherwise take 210 as a signal write.
    case CoreValue_Stop: state->StopOp(state, int(*value)); return RDIError_NoError;
    case RDIWriteCore_MemoryServices:
      // The setting is applied here and the request still goes down the chain, so extensions see
      // the change too; NoError is the default result because the core has already done its part.
      Skiv_SetMemStatsEnabled(&state->Memory, int32_t(*value));
      return Skiv_InfoChain(state, RDIInfo_WriteCoreValue, reinterpret_cast<void *>(uintptr_t(sub_code)), value,
                            RDIError_NoError);
    case RDIWriteCore_SetPC:
      // The record's third word takes the plain address, whereas R15 takes it with the PC offset
      // added. With an offset of 8, writing 0x8000 stores 0x8000 here and 0x8008 in R15.
      if (state->FetchRecordLink) static_cast<uint32_t *>(state->FetchRecordLink)[2] = *value;
      state->R[15] = *value + Skiv_PCOffset(state);
      return RDIError_NoError;
    default: break;
  }
  if (sub_code >= CoreValue_WriteFirstSignal && sub_code <= CoreValue_LastSignal)
    return Skiv_SetSignal(state, sub_code, *value);
  return chain(state, RDIInfo_WriteCoreValue, sub_code, value, RDIError_UnimplementedMessage);
}

int Skiv_WriteCoreString(SkivState *state, uint32_t sub_code, void *argument) {
  if (Skiv_CallTargetVar(state, sub_code, SkivTargetVar_WriteString, argument)) return RDIError_NoError;
  return chain(state, RDIInfo_WriteCoreString, sub_code, argument, RDIError_UnimplementedMessage);
}

// Sub-codes are tried in a fixed order: events, coprocessors and the special lists, then the
// copied lists, then the extension chain, and last the keyed hooks. The second request word is
// read here only for CoreHook_KindList.
int Skiv_AddCoreHook(SkivState *state, const uint32_t *request, void *record) {
  if (!request || !record) return RDIError_BadValue;
  const uint32_t sub_code = request[0];
  switch (sub_code) {
    case CoreHook_ScheduleScaled: return Skiv_ScheduleEventScaled(state, static_cast<SkivEvent *>(record));
    case CoreHook_Schedule:
    case CoreHook_ScheduleAt: return Skiv_ScheduleEvent(state, static_cast<SkivEvent *>(record));
    case CoreHook_InstallCoprocessor:
      return Skiv_InstallCoprocessor(state, static_cast<const CoprocessorInstallRecord *>(record));
    case CoreHook_KindList: return Skiv_AddKindHook(state, request[1], as_record(record));
    case CoreHook_InstructionListener: return Skiv_AddInstructionListener(state, as_record(record));
    default: break;
  }
  if (CoreHookRecord **list = copy_list(state, sub_code)) {
    int result = Skiv_PushHookCopy(list, as_record(record));
    // Runs after the push, since the update has to see the changed list; the push's own result is
    // what the caller gets.
    if (sub_code == CoreHook_InstructionSupplier) state->UpdateCheckLevelOp(state);
    return result;
  }
  int result = Skiv_InfoChain(state, RDIInfo_AddCoreHook, const_cast<uint32_t *>(request), record,
                              RDIError_UnimplementedType);
  // Only UnimplementedType lets the keyed hooks try; any other answer from the chain, an error
  // included, is final.
  if (result != RDIError_UnimplementedType) return result;
  return Skiv_AddKeyedHook(state, request, as_record(record));
}

int Skiv_RemoveCoreHook(SkivState *state, const uint32_t *request, void *handle) {
  if (!request) return RDIError_BadValue;
  const uint32_t sub_code = request[0];
  switch (sub_code) {
    case CoreHook_ScheduleScaled: Core_Descheduler(state, handle); return RDIError_NoError;
    case CoreHook_KindList: return Skiv_RemoveKindHook(state, request[1], as_record(handle));
    case CoreHook_InstructionListener: return Skiv_RemoveHookCopy(&state->InstructionListeners, as_record(handle));
    case CoreHook_InstructionSupplier:
    case CoreHook_DataAccess:
    case CoreHook_InstructionHook:
    case CoreHook_FurtherChain: {
      // copy_list has a case for each of these four sub-codes, so the list is never null here. A
      // sub-code added to this group needs a case there too.
      int result = Skiv_RemoveHookCopy(copy_list(state, sub_code), as_record(handle));
      if (sub_code == CoreHook_InstructionSupplier) state->UpdateCheckLevelOp(state);
      return result;
    }
    default: break;
  }
  int result = Skiv_InfoChain(state, RDIInfo_RemoveCoreHook, const_cast<uint32_t *>(request), handle,
                              RDIError_UnimplementedType);
  if (result != RDIError_UnimplementedType) return result;
  return Skiv_RemoveKeyedHook(state, request, as_record(handle));
}

int Skiv_FindCoreHook(SkivState *state, const uint32_t *request, void *head_out) {
  if (!request || !head_out) return RDIError_BadValue;
  int result = Skiv_InfoChain(state, RDIInfo_FindCoreHook, const_cast<uint32_t *>(request), head_out,
                              RDIError_UnimplementedType);
  if (result != RDIError_UnimplementedType) return result;
  CoreHookRecord **head = nullptr;
  result = Skiv_FindKeyedHook(state, request, &head);
  // The caller receives the address of the list head, not the first record, and head_out is left
  // untouched by this step when the lookup fails.
  if (result == RDIError_NoError) *static_cast<CoreHookRecord ***>(head_out) = head;
  return result;
}

int Skiv_GetBus(SkivState *state, const char *name, void *bus_out) {
  CoreBus *bus = nullptr;
  // Names are matched whole, by testing the character after the letter: "AB" is not "A" and goes
  // to the chain.
  if (name && (name[0] == '\0' || (name[0] == 'A' && name[1] == '\0')))
    bus = &state->Buses.ExternalBus;
  else if (name && name[0] == 'C' && name[1] == '\0')
    bus = &state->Buses.LoadStoreBus;
  if (!bus || !bus_out)
    return Skiv_InfoChainFirst(state, RDIInfo_GetBus, const_cast<char *>(name), bus_out,
                               RDIError_UnimplementedMessage);
  *static_cast<CoreBus **>(bus_out) = bus;
  return RDIError_NoError;
}

int Skiv_GetMemoryInterface(SkivState *state, const uint32_t *which, void *interface_out) {
  MemoryInterface *memory = nullptr;
  // CachedMemory may be null, in which case the request falls through to the chain as an unknown
  // number does. Numbers 2 and 3 both give the flat interface.
  if (which && *which == 1) memory = state->CachedMemory;
  if (which && (*which == 2 || *which == 3)) memory = &state->Memory.FlatMemory;
  if (!memory || !interface_out)
    return Skiv_InfoChainFirst(state, RDIInfo_GetMemoryInterface, const_cast<uint32_t *>(which), interface_out,
                               RDIError_UnimplementedMessage);
  *static_cast<MemoryInterface **>(interface_out) = memory;
  return RDIError_NoError;
}

int Skiv_RaiseEventRequest(SkivState *state, const CoreEvent *event) {
  // Listeners hear the event before the chain does. A null event skips the broadcast but is still
  // passed on, and the default result is NoError, so an event needs no taker.
  if (event) Skiv_BroadcastEvent(state, event);
  return Skiv_InfoChainFirst(state, RDIInfo_RaiseEvent, const_cast<CoreEvent *>(event), nullptr, RDIError_NoError);
}

int Skiv_RegisterInfoExtensionRequest(SkivState *state, void *handler, void *context) {
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "SKIV_OpenAgent: RegisterRDIInfoExtensiontype\n");
  // A null handler registers nothing and still reports success.
  if (handler) Skiv_AddInfoExtension(state, reinterpret_cast<SkivInfoHandler *>(handler), context);
  return RDIError_NoError;
}

int Skiv_RegisterTargetVarRequest(SkivState *state, const uint32_t *group, const void *record) {
  // Only group 0 with a record is registered here; a null group, another group or a missing record
  // is left to the chain.
  if (!group || *group != 0 || !record)
    return Skiv_InfoChainFirst(state, RDIInfo_RegisterTargetVar, const_cast<uint32_t *>(group),
                               const_cast<void *>(record), RDIError_UnimplementedMessage);
  return Skiv_RegisterTargetVar(state, record);
}

int Skiv_GetCoreServiceRequest(SkivState *state, const char *name, void *out) {
  // The core's own table comes first; any failure there is dropped, and the chain's answer becomes
  // the result.
  if (Skiv_LookupCoreService(static_cast<SkivCoreServiceRecord *>(out), name, state, Skiv_CoreServiceTable) ==
      RDIError_NoError)
    return RDIError_NoError;
  return Skiv_InfoChainFirst(state, RDIInfo_GetCoreService, const_cast<char *>(name), out,
                             RDIError_UnimplementedMessage);
}

// The debugger's memory read and write of the processor vector: the access
// through the flat memory in the instance's configured byte order, taking no
// simulated time and never reaching the watchpoints.
#include "rdi/processor.h"

#include "core/processor_state.h"
#include "debugger_transfer.h"
#include "memory/bus_access.h"
#include "rdi/agent.h"

namespace {

// One access of a debugger transfer through the flat memory; a memory abort
// (a failed access or the abort flag raised by the memory path) counts as an abort.
int flat_access(void *context, uint32_t address, uint32_t *data, MemAccessKind kind) {
  SkivState *state = static_cast<SkivState *>(context);
  const MemoryInterface &flat = state->Memory.FlatMemory;
  const int result = flat.access(flat.state, address, data, kind);
  if (result < 0 || state->AbortFlag) return MemAccess_Abort;
  return result;
}

// The configured byte order imposed for the length of one debugger transfer.
class DebuggerAccessScope {
 public:
  DebuggerAccessScope(SkivState *state, unsigned access)
      : state_(state), active_(!(access & RDIAccess_KeepByteOrder)) {
    if (!active_) return;
    state_->DebuggerAccessDepth++;
    saved_order_ = Skiv_IsDataBigEndian(state_);
    switched_ = saved_order_ != state_->BigEndian;
    if (switched_) Skiv_SetBigEndian(state_, state_->BigEndian);
  }
  ~DebuggerAccessScope() {
    if (!active_) return;
    if (switched_) Skiv_SetBigEndian(state_, saved_order_);
    state_->DebuggerAccessDepth--;
  }
  DebuggerAccessScope(const DebuggerAccessScope &) = delete;
  DebuggerAccessScope &operator=(const DebuggerAccessScope &) = delete;

 private:
  SkivState *state_;
  bool active_;
  uint32_t saved_order_ = 0;
  bool switched_ = false;
};

DebuggerTransfer transfer_for(SkivState *state, unsigned access) {
  const uint32_t big_endian = (access & RDIAccess_KeepByteOrder) ? Skiv_IsDataBigEndian(state) : state->BigEndian;
  return DebuggerTransfer{flat_access, state, big_endian, 0};
}

}  // namespace

int Corvel_Read(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *byte_count, unsigned access) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (!destination || !byte_count) return RDIError_BadValue;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "RDI_Read: source=%.8lx dest=%p nbytes=%.8x\n", (unsigned long)source, destination,
                     unsigned(*byte_count));
  // The load/store bus path belongs to the cached memory system, which this
  // simulator build does not have.
  if (access & RDIAccess_LoadStoreBus) return RDIError_UnimplementedMessage;
  const uint32_t saved_abort = state->AbortFlag;
  state->AbortFlag = 0;
  int result;
  if (access & RDIAccess_DirectWord) {
    DebuggerTransfer transfer = transfer_for(state, access);
    result = Skiv_DebuggerReadWord(&transfer, source, destination, byte_count);
  } else {
    DebuggerAccessScope scope(state, access);
    DebuggerTransfer transfer = transfer_for(state, access);
    result = Skiv_DebuggerRead(&transfer, source, static_cast<uint8_t *>(destination), byte_count);
  }
  state->AbortFlag = saved_abort;
  return result;
}

int Corvel_Write(RDI_ModuleHandle module, const void *source, uint32_t destination, uint32_t *byte_count,
                 unsigned access) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (!source || !byte_count) return RDIError_BadValue;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "Corvel_Write: source=%p dest=%.8lx nbytes=%.8x\n", source,
                     (unsigned long)destination, unsigned(*byte_count));
  if (access & RDIAccess_LoadStoreBus) return RDIError_UnimplementedMessage;
  // Debugger writes take no simulated time.
  const uint64_t prefetch = CoreBus_Cycles(&state->Buses.PrefetchBus);
  const uint64_t load_store = CoreBus_Cycles(&state->Buses.LoadStoreBus);
  const uint64_t external = CoreBus_Cycles(&state->Buses.ExternalBus);
  state->AbortFlag = 0;
  int result;
  if (access & RDIAccess_DirectWord) {
    DebuggerTransfer transfer = transfer_for(state, access);
    result = Skiv_DebuggerWriteWord(&transfer, source, destination, byte_count);
  } else {
    DebuggerAccessScope scope(state, access);
    DebuggerTransfer transfer = transfer_for(state, access);
    result = Skiv_DebuggerWrite(&transfer, static_cast<const uint8_t *>(source), destination, byte_count);
  }
  CoreBus_SetCycles(&state->Buses.PrefetchBus, prefetch);
  CoreBus_SetCycles(&state->Buses.LoadStoreBus, load_store);
  CoreBus_SetCycles(&state->Buses.ExternalBus, external);
  // Instruction words the fetch buffer holds may just have been replaced.
  Skiv_InvalidateFetchPath(state);
  return result;
}

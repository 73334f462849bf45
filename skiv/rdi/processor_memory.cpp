// The debugger's memory read and write of the processor vector: the access
// through the flat memory, or through the load/store bus path (the core's own
// data read and write entries) when the debugger asks for it, in the
// instance's configured byte order, taking no simulated time and never
// reaching the watchpoints.
#include "processor.h"

#include "agent.h"
#include "bus_access.h"
#include "cache_model.h"
#include "cached_access.h"
#include "debugger_transfer.h"
#include "processor_state.h"

namespace {

// One access of a debugger transfer through the generic access of the
// core's memory; a memory abort (a failed access or the abort flag raised by
// the memory path) counts as an abort.
int flat_access(void *context, uint32_t address, uint32_t *data, MemAccessKind kind) {
  SkivState *state = static_cast<SkivState *>(context);
  const int result = Skiv_CachedAccess(state, address, data, kind);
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
    // The caches hold their lines in the order they were filled in: they are
    // emptied into memory around each switch.
    if (switched_) {
      Cache_FlushAll(state_);
      Skiv_SetBigEndian(state_, state_->BigEndian);
    }
  }
  ~DebuggerAccessScope() {
    if (!active_) return;
    if (switched_) {
      Skiv_SetBigEndian(state_, saved_order_);
      Cache_FlushAll(state_);
    }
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

// One access of a debugger transfer through the load/store bus path: the
// core's data read or write entry, timed on the load/store-unit bus and going
// through everything between the core and memory as a load or store does.
// The debugger's kinds lose their untimed bit; the width, direction and data
// side stay.
int bus_path_access(void *context, uint32_t address, uint32_t *data, MemAccessKind kind) {
  SkivState *state = static_cast<SkivState *>(context);
  const MemAccessKind core_kind = kind & (MemAccess_TransferMask | MemAccess_DataSide);
  // A debugger access is no access of the program: a watchpoint it matches
  // must not stop the next run.
  const SkivWatchHit pending = state->PendingWatchHit;
  uint64_t time = Skiv_LsuCycles(state);
  state->AbortFlag = 0;
  const int result = (kind & MemAccess_Write) ? Skiv_CachedDataWrite(state, address, data, core_kind, &time)
                                              : Skiv_CachedDataRead(state, address, data, core_kind, &time);
  state->PendingWatchHit = pending;
  if (result < 0 || state->AbortFlag) return MemAccess_Abort;
  return result;
}

DebuggerTransfer transfer_for(SkivState *state, unsigned access) {
  const uint32_t big_endian = (access & RDIAccess_KeepByteOrder) ? Skiv_IsDataBigEndian(state) : state->BigEndian;
  if (access & RDIAccess_LoadStoreBus) return DebuggerTransfer{bus_path_access, state, big_endian, 1};
  return DebuggerTransfer{flat_access, state, big_endian, 0};
}

// The cycle counts of the three buses, put back when a debugger access is
// over: the accesses of the load/store bus path are timed like the program's,
// but the debugger's reads and writes take no simulated time.
class BusTimeScope {
 public:
  explicit BusTimeScope(SkivState *state)
      : state_(state),
        prefetch_(CoreBus_Cycles(&state->Buses.PrefetchBus)),
        load_store_(CoreBus_Cycles(&state->Buses.LoadStoreBus)),
        external_(CoreBus_Cycles(&state->Buses.ExternalBus)) {}
  ~BusTimeScope() {
    CoreBus_SetCycles(&state_->Buses.PrefetchBus, prefetch_);
    CoreBus_SetCycles(&state_->Buses.LoadStoreBus, load_store_);
    CoreBus_SetCycles(&state_->Buses.ExternalBus, external_);
  }
  BusTimeScope(const BusTimeScope &) = delete;
  BusTimeScope &operator=(const BusTimeScope &) = delete;

 private:
  SkivState *state_;
  uint64_t prefetch_, load_store_, external_;
};

}  // namespace

int Corvel_Read(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *byte_count, unsigned access) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (!destination || !byte_count) return RDIError_BadValue;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "RDI_Read: source=%.8lx dest=%p nbytes=%.8x\n", (unsigned long)source, destination,
                     unsigned(*byte_count));
  BusTimeScope time_scope(state);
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
  // Debugger writes take no simulated time; what the program left in the
  // write buffer reaches memory first, so that the debugger's bytes land on
  // top of it.
  BusTimeScope time_scope(state);
  uint64_t drained = Skiv_CoreCycles(state);
  if (state->WriteBufferDrain) state->WriteBufferDrain(state, &drained);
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
  // Instruction words the fetch buffer or the fill buffers hold may just have
  // been replaced.
  Skiv_InvalidateFetchPath(state);
  Skiv_EmptyFillBuffers(state);
  return result;
}

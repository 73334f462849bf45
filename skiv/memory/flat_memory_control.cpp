// The flat memory's control entry and its callback block: the values a plug-in may read
// (cycles, memory clock, the flat interface, the statistics flag) and the memory-bus change.
#include <string.h>

#include "flat_memory.h"
#include "rdi.h"

namespace {

// Answers plug-in queries about the flat memory and takes the few changes they may make, all on
// one shared FlatMemoryModel. Control reads split 64-bit results into two words, low first, so
// 0x100000002 becomes 2, then 1. The callback entry handles the bus change itself and hands
// selectors it does not know to the cached block.
void put_double_word(uint32_t *value, uint64_t number) {
  value[0] = (uint32_t)number;
  value[1] = (uint32_t)(number >> 32);
}

}  // namespace

int FlatMem_Control(void *state, uint32_t flags, const uint32_t *selector, uint32_t *value) {
  FlatMemoryModel *memory = static_cast<FlatMemoryModel *>(state);
  if (selector == NULL || value == NULL) return RDIError_UnableToInitialise;

  if ((flags & MemControl_Write) != 0) {
    if (*selector != MemControl_StatsEnabled) return RDIError_UnimplementedMessage;
    // Only the low word counts on a write, although a read of this selector fills two.
    memory->MemStatsEnabled = (int32_t)value[0];
    return RDIError_NoError;
  }

  switch (*selector) {
    case MemControl_Cycles:
      put_double_word(value, memory->ExternalBus != NULL ? CoreBus_Cycles(memory->ExternalBus) : 0);
      return RDIError_NoError;
    case MemControl_MemoryClock: put_double_word(value, memory->MemoryClock); return RDIError_NoError;
    case MemControl_FlatInterface: {
      const MemoryInterface *flat = memory->FlatCallbacks.owner;
      // Copied as bytes because a pointer takes two words of value on a 64-bit host.
      memcpy(value, &flat, sizeof flat);
      return RDIError_NoError;
    }
    case MemControl_StatsEnabled:
      // Sign extension makes a flag of -1 read as 0xFFFFFFFF in both words.
      put_double_word(value, (uint64_t)(int64_t)memory->MemStatsEnabled);
      return RDIError_NoError;
    default: return RDIError_UnimplementedMessage;
  }
}

int FlatMem_Callback(void *handle, uint32_t code, const uint32_t *selector, uint32_t *value) {
  FlatMemoryModel *memory = static_cast<FlatMemoryModel *>(handle);
  if (selector == NULL) return RDIError_UnableToInitialise;
  switch (*selector) {
    case MemCallback_Abort: return RDIError_NoError;
    case MemCallback_SetMemoryBus: {
      if (value == NULL) return RDIError_UnableToInitialise;
      CoreBus *bus;
      memcpy(&bus, value, sizeof bus);
      if (bus == NULL) return RDIError_UnableToInitialise;
      // ExternalBus stays as it was, so MemControl_Cycles keeps counting on the old bus.
      memory->MemoryBus = bus;
      return RDIError_NoError;
    }
    default: {
      const MemCallbackBlock *cached = memory->CachedCallbacks;
      // Set-up leaves CachedCallbacks NULL, so until a block is attached unknown selectors are
      // refused.
      if (cached == NULL || cached->function == NULL) return RDIError_UnimplementedMessage;
      return cached->function(cached->handle, code, selector, value);
    }
  }
}

// The cycle counters of the processor: their values (RDIInfo_Cycles) and
// their names (RDIInfo_RequestCyclesDesc).  Both always list the same six
// counters, the memory model's four reading 0 while memory statistics are off,
// so that a controller that sized its buffers from the names never receives
// more or fewer counters than it named.
#include "processor.h"

#include <string.h>

#include "hook_lists.h"
#include "rdi_info.h"

namespace {

enum { NameSlotSize = 32, NameSlotLength = 31 };

const char *const kCoreCounterNames[] = {"Instructions", "Core_Cycles"};
const char *const kMemoryCounterNames[] = {"S_Cycles", "N_Cycles", "I_Cycles", "C_Cycles"};

void append_counter(uint32_t *words, uint32_t *index, uint64_t value) {
  words[(*index)++] = uint32_t(value >> 32);
  words[(*index)++] = uint32_t(value);
}

// Puts the name into the first free slot; false when none is free.
bool put_name(uint8_t *slots, uint32_t slot_count, const char *name) {
  for (uint32_t i = 0; i < slot_count; ++i) {
    uint8_t *slot = slots + i * NameSlotSize;
    if (slot[0] != 0) continue;
    size_t length = strlen(name);
    if (length > NameSlotLength) length = NameSlotLength;
    slot[0] = uint8_t(length);
    memcpy(slot + 1, name, length);
    return true;
  }
  return false;
}

}  // namespace

int Skiv_InfoCycles(SkivState *state, uint32_t *words, uint32_t *next_index) {
  if (!words) return RDIError_BadValue;
  // A caller that passes no index word still gets the counters; the
  // extensions append after them through a local index.
  uint32_t local_index = 0;
  if (!next_index) next_index = &local_index;
  uint32_t index = 0;
  append_counter(words, &index, state->InstructionCount);
  append_counter(words, &index, Skiv_CoreCycles(state));
  MemStats counted = {};
  if (state->Memory.MemStatsEnabled) counted = *state->Memory.FlatMemory.statistics(state->Memory.FlatMemory.state);
  append_counter(words, &index, counted.s_cycles);
  append_counter(words, &index, counted.n_cycles);
  append_counter(words, &index, counted.i_cycles);
  append_counter(words, &index, counted.c_cycles);
  *next_index = index;
  return Skiv_InfoChainFirst(state, RDIInfo_Cycles, words, next_index, RDIError_NoError);
}

int Skiv_RequestCyclesDesc(SkivState *state, uint32_t *slot_count, uint8_t *slots) {
  if (!slot_count || !slots) return RDIError_BadValue;
  const uint32_t offered = *slot_count;
  memset(slots, 0, size_t(offered) * NameSlotSize);
  state->CycleNamesAsked = 1;
  bool full = false;
  for (const char *name : kCoreCounterNames) full |= !put_name(slots, offered, name);
  for (const char *name : kMemoryCounterNames) full |= !put_name(slots, offered, name);
  Skiv_InfoChain(state, RDIInfo_RequestCyclesDesc, slot_count, slots, RDIError_UnimplementedMessage);
  if (offered > 1 && (offered < 3 || slots[2 * NameSlotSize] == 0)) return RDIError_UnimplementedMessage;
  uint32_t filled = 0;
  while (filled < offered && slots[filled * NameSlotSize] != 0) ++filled;
  *slot_count = filled;
  return full ? RDIError_BufferFull : RDIError_NoError;
}

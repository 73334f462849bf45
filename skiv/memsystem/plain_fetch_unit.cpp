// The plain path's fetch of one prefetch-bus-width unit into the fetch
// buffer: a halfword fetch on a 32-bit bus, a word or halfword fetch on a
// 64-bit bus, at an address with bit 2 clear.
#include "plain_access.h"

bool Skiv_PlainFetchUnit(SkivState *state, uint32_t mva, uint32_t *data, uint32_t width, uint64_t *time) {
  CoreBus *bus = &state->Buses.PrefetchBus;
  FlatMemoryModel &memory = state->Memory;
  const uint32_t width_code = bus->width_code;
  const uint32_t unit_bytes = 1u << (width_code - 3);
  const uint32_t start = mva & ~(unit_bytes - 1);
  if (Skiv_InPeripheralWindow(memory, start)) return false;
  // The flat entry holds the address it translated last.
  if (state->FlatIEntry) state->FlatIEntry->Physical = mva;
  // The unit is read before the memory bus's due callbacks run, as the full
  // path reads it.  A unit never crosses a page.
  const uint32_t *chunk = memory.PageTable[start >> 16];
  const uint32_t index = (start & 0xFFFFu) >> 2;
  if (width_code == MemAccess_DoubleWord) {
    state->FetchBuffer[0] = chunk[index];
    state->FetchBuffer[1] = chunk[index + 1];
  } else {
    state->FetchBuffer[0] = FlatMemory_ReadLane(chunk[index], start, width_code, memory.MemBigEndian != 0);
  }
  const uint64_t done = Skiv_PlainMemoryCycle(state, bus);
  state->FetchLine = state->FetchBuffer;
  state->FetchMask = ~(unit_bytes - 1);
  state->FetchTag = start;
  *data = Skiv_PlainFetchLine(state, mva, width);
  CoreBus_SetCycles(bus, done - 1);
  *time = done;
  return true;
}

// Timed data accesses shared by the execute loops: word runs on the
// load/store unit (paired into double words on a 64-bit unit), one read at the
// core's time, and the scaled register offset of the single transfers.
#include "timed_loop.h"

#include "bus_access.h"
#include "core_memory_entries.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"
#include "lsu_access.h"
#include "plain_access.h"
#include "timed_timing.h"

namespace {

enum { WideUnitWidthCode = 5 };  // a load/store unit wider than 32 bits pairs words

typedef int TimedEntry(void *state, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time);
typedef bool PlainEntry(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time);
typedef uint32_t CachedRun(SkivState *state, uint32_t address, uint32_t *words, uint32_t count, uint64_t *times);

uint32_t lsu_cached_read_run(SkivState *state, uint32_t address, uint32_t *words, uint32_t count, uint64_t *times) {
  return Skiv_CachedReadRun(state, address, words, count, times);
}
uint32_t lsu_cached_write_run(SkivState *state, uint32_t address, uint32_t *words, uint32_t count, uint64_t *times) {
  return Skiv_CachedWriteRun(state, address, words, count, times);
}

// The entries are template arguments, so every access calls them directly.
// Whether the plain path may serve the run is asked once, and again only
// after an access that could have changed the answer: one that took the full
// path, or one whose memory cycle met callbacks on the memory bus.  With the
// memory system on, the words the cached paths serve without the cache model
// (the current line, the write buffer) go in runs of their own.
template <TimedEntry *entry, PlainEntry *plain_entry, CachedRun *cached_run>
uint64_t run_words(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind, uint32_t count,
                   uint64_t *times) {
  SkivLsu_CatchUp(state);
  uint64_t last = Skiv_LsuCycles(state);
  const bool wide = state->Buses.LoadStoreBus.width_code > WideUnitWidthCode;
  bool plain = Skiv_PlainDataApplies(state);
  const bool runs = !wide && (kind & MemAccess_WidthMask) == MemAccess_Word && !SkivLoop_EntriesWrapped(state);
  uint32_t i = 0;
  while (i < count) {
    if (!plain && runs && Skiv_CachedRunsApply(state)) {
      if (const uint32_t served = cached_run(state, address + 4 * i, &words[i], count - i, &times[i])) {
        i += served;
        last = times[i - 1];
        continue;
      }
    }
    const uint32_t here = address + 4 * i;
    uint64_t time = Skiv_LsuCycles(state);
    // On a wide unit a word at an address with bit 2 set, and a last odd
    // word, go alone; every other pair goes as one double word.
    const bool pair = wide && i + 1 < count && !(here & 4u);
    const uint32_t this_kind = pair ? kind + 1 : kind;
    if (plain && plain_entry(state, here, &words[i], this_kind, &time)) {
      if (state->Memory.MemoryBus->callbacks) plain = Skiv_PlainDataApplies(state);
    } else {
      entry(state, here, &words[i], this_kind, &time);
      plain = Skiv_PlainDataApplies(state);
    }
    if (pair) {
      times[i] = times[i + 1] = time;
      i += 2;
    } else {
      times[i] = time;
      i += 1;
    }
    last = time;
  }
  return last;
}

}  // namespace

uint64_t Skiv_LSURead(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind, uint32_t count,
                      uint64_t *times) {
  if (count == 1) return times[0] = SkivLsu_Read(state, address, words, kind);
  return run_words<SkivLoop_DataRead, Skiv_PlainDataRead, lsu_cached_read_run>(state, address, words, kind, count,
                                                                               times);
}

uint64_t Skiv_LSUWrite(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind, uint32_t count,
                       uint64_t *times) {
  if (count == 1) return times[0] = SkivLsu_Write(state, address, words, kind);
  return run_words<SkivLoop_DataWrite, Skiv_PlainDataWrite, lsu_cached_write_run>(state, address, words, kind, count,
                                                                                  times);
}

uint64_t Skiv_ReadAtCoreTime(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind) {
  return SkivLsu_ReadAtCore(state, address, words, kind);
}

uint32_t Skiv_ScaledRegisterOffset(SkivState *state, uint32_t instruction) {
  SkivTimed_AddCycles(state, 1);
  const uint32_t type = isa::qor::shift_type(instruction), amount = isa::qor::shift_amount(instruction);
  return isa::shift_by_immediate(type, state->R[isa::qor::rm(instruction)], amount, state->C).value;
}

// Instruction fetch for the execute loops: the fetch record, the fetch entry
// that hides the instruction-set state, the Lisk-to-Qor translation, and the
// execute path's state at instance creation and core reset.
#ifndef SKIV_LOOPS_FETCH_H
#define SKIV_LOOPS_FETCH_H

#include <stdint.h>

#include "decode_cache.h"
#include "plain_access.h"
#include "skiv_state.h"

// What a fetch hands the loop: eight words, kept by the loop for the
// instruction it executes.
struct FetchRecord {
  uint32_t instruction;   // word 0: the instruction in 32-bit form
  uint32_t raw;           // word 1: the fetched word or halfword
  uint32_t address;       // word 2: the instruction address
  uint32_t next_address;  // word 3: the instruction address again
  uint32_t cycles_low;    // words 4-5: the core cycle count after the fetch
  uint32_t cycles_high;
  uint32_t instruction_set;  // word 6
  uint32_t size;             // word 7: instruction size in bytes
};
static_assert(sizeof(FetchRecord) == 32, "a fetch record is eight words");

enum { FetchSet_Qor = 0, FetchSet_Lisk = 1, FetchSet_Bytecode = 2 };

// The undefined instruction a Lisk encoding without a 32-bit equivalent becomes.
enum : uint32_t { Skiv_LiskUndefined = 0xE7FFFFFFu, Skiv_AbortedFetch = 0xEFFFFFFFu };

// Fetches the instruction R15 addresses (R15 - 8 in the 32-bit state, R15 - 4
// in the Lisk state) through the core's memory path with the prefetch-unit
// bus's count as the time, and fills the record.
void Skiv_Fetch(SkivState *state, FetchRecord *record);
// The fetch through the core's memory entries (the full path).
void Skiv_FetchFromMemory(SkivState *state, uint32_t address, uint32_t *raw, uint32_t kind, uint64_t *time);

// What a loop carries from one fetch to the next: `plain` true when the plain
// fetch was found to apply and nothing since could have changed that (the
// loop clears it after anything that might: checks, a handler that is not
// contained, bus callbacks, hooks); `contained` whether the fetched
// instruction's handler is contained (see SkivDecodedInstruction).
struct SkivFetchHints {
  bool plain;
  bool contained;
  uint32_t loop;  // whose handlers the decode cache answers: 0 the timed loop, 1 the fast loop
};

// Skiv_Fetch outside the bytecode state, in line: plain memory is read
// straight from its page, everything else through the core's memory entries.
// With a decode cache the instruction comes from there when the fetched value
// is the one it was made from, and the answer is its handler; without one the
// answer is null.
inline SkivInstructionHandler *Skiv_FetchInstruction(SkivState *state, FetchRecord *record,
                                                     SkivDecodeCache *cache = nullptr,
                                                     SkivFetchHints *hints = nullptr);

// The 32-bit instruction equivalent to a Lisk halfword; the halves of a long
// branch prepare R14.  An aborted fetch (0xEFFFFFFF) passes through unchanged.
uint32_t Skiv_LiskToQor(SkivState *state, uint32_t halfword);

// Instance creation: the operations and words the execute path owns.
void Skiv_InitExecutePath(SkivState *state);
// Instance release: what the execute path allocated.
void Skiv_FreeExecutePath(SkivState *state);
// Core reset: the fetch fast path forgotten and the branch target buffer
// cleared to zero and in use.
void Skiv_ResetExecutePath(SkivState *state);

SKIV_HOT_INLINE SkivInstructionHandler *Skiv_FetchInstruction(SkivState *state, FetchRecord *record,
                                                              SkivDecodeCache *cache, SkivFetchHints *hints) {
  uint64_t time = Skiv_CoreCycles(state);
  uint32_t raw;
  SkivInstructionHandler *handler = nullptr;
  bool contained = false;
  bool plain = (hints && hints->plain) || Skiv_PlainFetchApplies(state);
  if (state->LiskState) {
    const uint32_t address = state->R[15] - 4;
    if (!(plain && Skiv_PlainFetch(state, address, &raw, MemAccess_Halfword, &time))) {
      // The full path may reach a plug-in, which may change what the plain path depends on.
      plain = false;
      if (!Skiv_KeptLineFetch(state, address, &raw, MemAccess_Halfword, &time))
        Skiv_FetchFromMemory(state, address, &raw, MemAccess_Halfword, &time);
    }
    if (cache)
      handler =
          Skiv_Decoded(cache, state, address, true, raw, hints ? hints->loop : 0, &record->instruction, &contained);
    else
      record->instruction = Skiv_LiskToQor(state, raw);
    record->address = address;
    record->instruction_set = FetchSet_Lisk;
    record->size = 2;
  } else {
    const uint32_t address = state->R[15] - 8;
    if (!(plain && Skiv_PlainFetch(state, address, &raw, MemAccess_Word, &time))) {
      plain = false;
      if (!Skiv_KeptLineFetch(state, address, &raw, MemAccess_Word, &time))
        Skiv_FetchFromMemory(state, address, &raw, MemAccess_Word, &time);
    }
    if (cache)
      handler =
          Skiv_Decoded(cache, state, address, false, raw, hints ? hints->loop : 0, &record->instruction, &contained);
    else
      record->instruction = raw;
    record->address = address;
    record->instruction_set = FetchSet_Qor;
    record->size = 4;
  }
  if (hints) {
    hints->plain = plain;
    hints->contained = contained;
  }
  Skiv_SetCoreCycles(state, time);
  record->raw = raw;
  record->next_address = record->address;
  record->cycles_low = uint32_t(time);
  record->cycles_high = uint32_t(time >> 32);
  return handler;
}

#endif

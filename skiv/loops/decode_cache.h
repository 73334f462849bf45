// The predecoded instruction cache of the timed and fast loops: per
// instruction address and instruction-set state, the value fetched there,
// the instruction in 32-bit form (a Lisk halfword already translated) and the
// handlers that execute it when its condition passes, one for the timed loop
// and one for the fast loop (the handlers of data processing, B and BL have
// their loop's timing rules and what the instruction fixes built in, every
// multiply its handler, every other class the decoder of its group), with the plain handlers of the
// classes that have one.  An entry is used only when the value fetched now is
// the value it was made from, at the same address in the same state: whatever
// changed the memory (a store of the program, the debugger, a plug-in or a
// peripheral), the translation or the process ID, an entry never stands for
// an instruction other than the one fetched, so nothing has to invalidate it.
// The halves of a Lisk long branch, whose translation writes R14, are never
// kept.  The plain pass (plain_pass.h) alone may use an entry without the
// compare: one it compared in the cache's current generation, which it moves
// on wherever the memory, the translation or the process ID may have changed.
#ifndef SKIV_LOOPS_DECODE_CACHE_H
#define SKIV_LOOPS_DECODE_CACHE_H

#include <stdint.h>

#include "skiv_state.h"

typedef void SkivInstructionHandler(SkivState *state, uint32_t instruction);

// A handler the plain pass (plain_pass.h) tries first while the data side is
// plain too (Skiv_PlainDataApplies) and the buses serve runs of words
// (Skiv_PlainDataRunBuses): it answers false, with nothing changed,
// for an instruction it leaves to the loop's handler, and true when it
// executed the instruction touching only registers, cycle counts, plain RAM
// and what the plain data path itself keeps, so that the plain configuration
// still holds afterwards.
typedef bool SkivPlainHandler(SkivState *state, uint32_t instruction);

// What a fetch found, as the fetch record holds it; the plain pass keeps the
// last one it fetched (from a decode entry or a block's operation) until
// something may read the record.
struct SkivFetchedWords {
  uint32_t key;          // instruction address, bit 0 set in the Lisk state
  uint32_t raw;          // the fetched word or halfword
  uint32_t instruction;  // in 32-bit form
};

struct SkivDecodedInstruction {
  SkivFetchedWords words;
  // Nonzero when the handler touches only registers and the core's cycle
  // count (data processing without a PC write, multiplies of a defined form
  // without a PC destination, B and BL): no memory, no
  // coprocessor, no exception, no mode change and no call out of the core,
  // so nothing the plain path depends on can change while it runs.
  uint32_t contained;
  // The cache's generation in which the plain pass last found `raw` at `key`;
  // 0 (no generation) when the entry is made.
  uint64_t checked;
  SkivInstructionHandler *handler[2];  // by loop, 0 timed, 1 fast
  SkivPlainHandler *plain[2];          // by loop, the plain handler, or null
  // Unused: an entry is 64 bytes in both word sizes, so that the pass finds
  // an entry by a shift of the address rather than a multiplication.
  uint8_t spare[64 - 24 - 4 * sizeof(void *)];
};
static_assert(sizeof(SkivDecodedInstruction) == 64, "a decode entry is 64 bytes");

enum : uint32_t {
  SkivDecodeCache_Entries = 16384,
  // The key of a new entry: the 32-bit-state fetch of the word 0 at
  // address 2, which a word-aligned fetch never has.
  SkivDecodeCache_EmptyKey = 2
};

struct SkivDecodeCache {
  SkivDecodedInstruction entry[SkivDecodeCache_Entries];
  // The plain pass's generation: moved on (never to 0) wherever what an
  // entry was compared against may have changed.  64 bits never wrap.
  uint64_t generation;
};

// Instance creation and release; an instance without a cache (out of memory)
// runs without predecoding.
SkivDecodeCache *Skiv_NewDecodeCache(void);
void Skiv_FreeDecodeCache(SkivDecodeCache *cache);

// The handler of an instruction in 32-bit form whose condition passed, as the
// loop (0 timed, 1 fast) executes it.
SkivInstructionHandler *Skiv_DecodeHandler(uint32_t instruction, uint32_t loop);

// The loop's (0 timed, 1 fast) plain handler of an instruction in 32-bit form, or null.
SkivPlainHandler *Skiv_DecodePlainHandler(uint32_t instruction, uint32_t loop);

// Whether the handlers the cache chooses for an instruction in 32-bit form
// are contained (see SkivDecodedInstruction).
bool Skiv_DecodeContained(uint32_t instruction);

// A miss: the instruction in 32-bit form (translated in the Lisk state), the
// loop's handler and whether it is contained, kept in the entry with the
// other loop's handler unless it is a long-branch half.
SkivInstructionHandler *Skiv_DecodeInto(SkivState *state, SkivDecodedInstruction *entry, uint32_t key, uint32_t raw,
                                        uint32_t loop, uint32_t *instruction, bool *contained);

// The entry an instruction address has in the state (word-aligned in the
// 32-bit state, halfword-aligned in the Lisk state).
inline SkivDecodedInstruction *Skiv_DecodeEntry(SkivDecodeCache *cache, uint32_t address, bool lisk) {
  return &cache->entry[(address >> (lisk ? 1 : 2)) & (SkivDecodeCache_Entries - 1)];
}

// The loop's handler (0 timed, 1 fast), the instruction in 32-bit form and
// whether the handler is contained, of the value fetched at the address
// (word-aligned in the 32-bit state, halfword-aligned in the Lisk state).
inline SkivInstructionHandler *Skiv_Decoded(SkivDecodeCache *cache, SkivState *state, uint32_t address, bool lisk,
                                            uint32_t raw, uint32_t loop, uint32_t *instruction, bool *contained) {
  SkivDecodedInstruction *entry = Skiv_DecodeEntry(cache, address, lisk);
  const uint32_t key = address | (lisk ? 1u : 0u);
  if (entry->words.key == key && entry->words.raw == raw) {
    *instruction = entry->words.instruction;
    *contained = entry->contained != 0;
    return entry->handler[loop];
  }
  return Skiv_DecodeInto(state, entry, key, raw, loop, instruction, contained);
}

#endif

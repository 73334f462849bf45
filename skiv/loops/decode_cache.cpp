// The predecoded instruction cache: its allocation, the decode of a missed
// value into its entry, and the choice of handler (the tables of
// data-processing handlers with their operation fixed are in
// decode_handlers.cpp).
#include "decode_cache.h"

#include <stdlib.h>

#include "decode_handlers.h"
#include "fetch.h"
#include "isa/qor_fields.h"
#include "pass_loop.h"
#include "timed_loop.h"
#include "timed_data_forms.h"

namespace {

// Bits 15-11 of the Lisk halfwords whose translation writes R14: the second
// half with exchange, the first half and the second half with link.
bool writes_link_register(uint32_t halfword) {
  const uint32_t top = (halfword >> 11) & 0x1Fu;
  return top == 0x1Du || top == 0x1Eu || top == 0x1Fu;
}

// MUL, MLA and the long multiplies (bits 27-24 clear, bits 7-4 1001).
bool is_multiply(uint32_t instruction) { return (instruction & 0x0F0000F0u) == 0x00000090u; }

}  // namespace

SkivDecodeCache *Skiv_NewDecodeCache(void) {
  SkivDecodeCache *cache = static_cast<SkivDecodeCache *>(calloc(1, sizeof(SkivDecodeCache)));
  if (!cache) return nullptr;
  // Every entry starts as a real one, so that a lookup needs no test for an
  // empty entry: the word 0 fetched in the 32-bit state at an address no
  // aligned fetch has (the decode of a 32-bit word does not depend on where
  // it was fetched, so even a fetch there finds it right).
  SkivDecodedInstruction empty = {};
  uint32_t instruction;
  bool contained;
  Skiv_DecodeInto(nullptr, &empty, SkivDecodeCache_EmptyKey, 0, 0, &instruction, &contained);
  for (SkivDecodedInstruction &entry : cache->entry) entry = empty;
  return cache;
}

void Skiv_FreeDecodeCache(SkivDecodeCache *cache) { free(cache); }

SkivInstructionHandler *Skiv_DecodeHandler(uint32_t instruction, uint32_t loop) {
  const uint32_t group = isa::qor::group(instruction);
  const uint32_t form = (isa::qor::opcode(instruction) << 1) | (isa::qor::sets_flags(instruction) ? 1u : 0u);
  const uint32_t pc = isa::qor::rd(instruction) == 15 ? 1u : 0u;
  if (group <= 1 && !skivdata::is_multiply_or_extra(instruction) && !skivdata::is_miscellaneous(instruction))
    return SkivDecode_RegisterForms[loop][pc][isa::qor::shifts_by_register(instruction) ? 1 : 0][form];
  if ((group == 2 || group == 3) && !skivdata::is_miscellaneous(instruction))
    return SkivDecode_ImmediateForms[loop][pc][form];
  if (group == 0xA || group == 0xB) return loop ? SkivDecode_FastBranch : SkivDecode_TimedBranch;
  if (is_multiply(instruction)) return SkivDecode_Multiplies[loop];
  return skivpass::TimedDecoders[group];
}

SkivPlainHandler *Skiv_DecodePlainHandler(uint32_t instruction, uint32_t loop) {
  const uint32_t group = isa::qor::group(instruction);
  if ((group == 8 || group == 9) && SkivDecode_PlainBlockTransferTakes(instruction))
    return SkivDecode_PlainBlockTransfers[loop][isa::qor::loads(instruction) ? 1 : 0][isa::qor::block_mode(
        instruction)][isa::qor::writes_back(instruction) ? 1 : 0];
  return SkivDecode_PlainSingleTransfer(instruction, loop);
}

bool Skiv_DecodeContained(uint32_t instruction) {
  const uint32_t group = isa::qor::group(instruction);
  // B and BL (BLX with its immediate is an unconditional instruction, which
  // the pass never takes as contained).
  if (group == 0xA || group == 0xB) return true;
  // A multiply of a defined form writes only its destinations, none of them the PC.
  if (is_multiply(instruction)) {
    const uint32_t form = (instruction >> 21) & 7u;
    if (form == 2 || form == 3) return false;
    if (form < 2) return isa::qor::multiply_rd(instruction) != 15;
    return isa::qor::rd_hi(instruction) != 15 && isa::qor::rd_lo(instruction) != 15;
  }
  // A data-processing handler with its operation fixed: contained unless its
  // Rd is the PC (a PC write, or a comparison that restores the CPSR, may
  // change the mode).
  const bool fixed = Skiv_DecodeHandler(instruction, 0) != skivpass::TimedDecoders[group];
  return fixed && isa::qor::rd(instruction) != 15;
}

SkivInstructionHandler *Skiv_DecodeInto(SkivState *state, SkivDecodedInstruction *entry, uint32_t key, uint32_t raw,
                                        uint32_t loop, uint32_t *instruction, bool *contained) {
  const bool lisk = (key & 1u) != 0;
  *instruction = lisk ? Skiv_LiskToQor(state, raw) : raw;
  *contained = Skiv_DecodeContained(*instruction);
  SkivInstructionHandler *const handlers[2] = {Skiv_DecodeHandler(*instruction, 0),
                                               Skiv_DecodeHandler(*instruction, 1)};
  if (lisk && (raw > 0xFFFFu || writes_link_register(raw))) return handlers[loop];
  entry->words.key = key;
  entry->words.raw = raw;
  entry->words.instruction = *instruction;
  entry->contained = *contained ? 1u : 0u;
  entry->checked = 0;
  entry->handler[0] = handlers[0];
  entry->handler[1] = handlers[1];
  entry->plain[0] = Skiv_DecodePlainHandler(*instruction, 0);
  entry->plain[1] = Skiv_DecodePlainHandler(*instruction, 1);
  return handlers[loop];
}

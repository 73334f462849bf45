// The handlers of the predecoded instruction cache made for one loop (0 the
// timed loop, 1 the fast loop: each follows its loop's timing rules with the
// others' tests folded away): data processing per operation and S bit, by
// (opcode << 1) | S, in the register form and the immediate form; B and BL;
// multiplies; and the plain handlers.
#ifndef SKIV_LOOPS_DECODE_HANDLERS_H
#define SKIV_LOOPS_DECODE_HANDLERS_H

#include <array>

#include "decode_cache.h"

// By form, the register form also by its shift (0 by an immediate amount,
// 1 by a register), then by whether Rd is the PC (a handler made for another
// Rd leaves out the PC write) and by loop.
typedef std::array<SkivInstructionHandler *, 32> SkivDecodeForms;
typedef std::array<std::array<SkivDecodeForms, 2>, 2> SkivDecodeImmediateForms;
typedef std::array<std::array<std::array<SkivDecodeForms, 2>, 2>, 2> SkivDecodeRegisterForms;

// [loop][pc][shift][form]
extern const SkivDecodeRegisterForms SkivDecode_RegisterForms;
// [loop][pc][form]
extern const SkivDecodeImmediateForms SkivDecode_ImmediateForms;

// B and BL made for one loop's timing rules.
void SkivDecode_TimedBranch(SkivState *state, uint32_t instruction);
void SkivDecode_FastBranch(SkivState *state, uint32_t instruction);

// The multiplies (MUL, MLA and the long forms) made for one loop's timing
// rules, by loop.
extern SkivInstructionHandler *const SkivDecode_Multiplies[2];

// The plain handlers of LDM and STM (see SkivPlainHandler), for the
// instructions SkivDecode_PlainBlockTransferTakes accepts: by loop, by
// direction (1 a load), by addressing mode (bits 24-23) and by write-back.
typedef std::array<std::array<std::array<std::array<SkivPlainHandler *, 2>, 4>, 2>, 2> SkivPlainBlockForms;
extern const SkivPlainBlockForms SkivDecode_PlainBlockTransfers;
bool SkivDecode_PlainBlockTransferTakes(uint32_t instruction);

// The plain handlers of the single loads and stores (plain_single_transfer.cpp):
// by loop, by kind, by how the base moves (post-indexed, pre-indexed,
// pre-indexed with write-back) and by offset (1 a register).
enum : uint32_t {
  SkivPlainSingle_LoadWord,
  SkivPlainSingle_StoreWord,
  SkivPlainSingle_LoadByte,
  SkivPlainSingle_StoreByte,
  SkivPlainSingle_LoadHalf,
  SkivPlainSingle_StoreHalf,
  SkivPlainSingle_LoadSignedByte,
  SkivPlainSingle_LoadSignedHalf,
  SkivPlainSingle_Kinds
};
typedef std::array<std::array<std::array<std::array<SkivPlainHandler *, 2>, 3>, SkivPlainSingle_Kinds>, 2>
    SkivPlainSingleForms;
extern const SkivPlainSingleForms SkivDecode_PlainSingleTransfers;
// The loop's plain handler of a single load or store, or null for one it
// leaves to the loop's handler.
SkivPlainHandler *SkivDecode_PlainSingleTransfer(uint32_t instruction, uint32_t loop);

#endif

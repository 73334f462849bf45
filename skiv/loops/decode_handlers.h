// The handlers of the predecoded instruction cache made for one loop (0 the
// timed loop, 1 the fast loop: each follows its loop's timing rules with the
// others' tests folded away): data processing per operation and S bit, by
// (opcode << 1) | S, in the register form and the immediate form; B and BL;
// and the plain handlers.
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

// The plain handlers of LDM and STM (see SkivPlainHandler), for the
// instructions SkivDecode_PlainBlockTransferTakes accepts: by loop, by
// direction (1 a load), by addressing mode (bits 24-23) and by write-back.
typedef std::array<std::array<std::array<std::array<SkivPlainHandler *, 2>, 4>, 2>, 2> SkivPlainBlockForms;
extern const SkivPlainBlockForms SkivDecode_PlainBlockTransfers;
bool SkivDecode_PlainBlockTransferTakes(uint32_t instruction);

#endif

// The data-processing handlers of the predecoded instruction cache, one per
// loop (0 the timed loop, 1 the fast loop: each follows its loop's timing
// rules with the others' tests folded away), then per operation and S bit,
// by (opcode << 1) | S: the register form and the immediate form.
#ifndef SKIV_LOOPS_DECODE_HANDLERS_H
#define SKIV_LOOPS_DECODE_HANDLERS_H

#include <array>

#include "decode_cache.h"

typedef std::array<std::array<SkivInstructionHandler *, 32>, 2> SkivDecodeForms;

extern const SkivDecodeForms SkivDecode_RegisterForms;
extern const SkivDecodeForms SkivDecode_ImmediateForms;

#endif

// The data-processing handlers of the predecoded instruction cache, one per
// operation and S bit, by (opcode << 1) | S: the register form and the
// immediate form.
#ifndef SKIV_LOOPS_DECODE_HANDLERS_H
#define SKIV_LOOPS_DECODE_HANDLERS_H

#include <array>

#include "decode_cache.h"

extern const std::array<SkivInstructionHandler *, 32> SkivDecode_RegisterForms;
extern const std::array<SkivInstructionHandler *, 32> SkivDecode_ImmediateForms;

#endif

// The register sizes of the XSTRAL coprocessors, as the debugger sees them.
#include "cp_description.h"

// The accumulator: one register of eight bytes.
const uint32_t XStral_CP0Sizes[] = {1, 8};
// Interrupt control, source and steering are registers 0, 4 and 8; the
// numbers between them have no register.
const uint32_t XStral_CP13Sizes[] = {15, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
// Control, clock counter and the two event counters.
const uint32_t XStral_CP14Sizes[] = {4, 4, 4, 4, 4};

// The register tables of the XSTRAL coprocessors 0, 13 and 14 as size tables
// (count, then the size of each register in bytes) and the description
// requests their description handlers answer from them.
#ifndef SKIV_XSTRAL_CP_DESCRIPTION_H
#define SKIV_XSTRAL_CP_DESCRIPTION_H

#include <stdint.h>

extern const uint32_t XStral_CP0Sizes[];
extern const uint32_t XStral_CP13Sizes[];
extern const uint32_t XStral_CP14Sizes[];

// Request 12: the size in words of the register (taken modulo 32), 139 for a
// register beyond the table; 13: the register count; 1024 and 1025: the
// check and the description of the table; anything else 139.
int XStral_DescribeRegisters(const uint32_t *sizes, unsigned request, uint32_t reg, uint32_t *buffer);

#endif

// Conversions between the register images of the Ostra floating-point
// coprocessor (single, double, extended, packed decimal and its internal
// form) and doubles.
#ifndef TOLVA_OSTRA_CONVERT_H
#define TOLVA_OSTRA_CONVERT_H

#include <stdint.h>

#include "dbg_int64.h"

// An image (form word and three data words) to a double: 0; 4098 for an
// extended value too large for a double (the double is then an infinity);
// 4221 for a form other than 0 to 4 (the double is then 0.0).  An internal
// form that no rule covers answers 0 and leaves the double as it was.
int ostra_image_to_double(const uint32_t *image, Dbg_Int64 *value);

// A double to an extended image (form 2).
void ostra_double_to_extended(const Dbg_Int64 *value, uint32_t *image);

#endif

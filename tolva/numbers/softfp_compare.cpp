// Comparison kernel on unpacked numbers: NaNs answer unordered or signalling,
// zeros of either sign are equal, everything else orders by sign and magnitude.
#include "softfp_internal.h"

using softfp::mantissa_of;

extern "C" {

int softfp_compare_kernel(const softfp_unpacked *a, const softfp_unpacked *b, const softfp_format *format) {
  if (softfp_is_snan(a, format) || softfp_is_snan(b, format)) return softfp_signalling;
  if (softfp_is_nan(a, format) || softfp_is_nan(b, format)) return softfp_unordered;
  if (softfp_is_zero(a, format) && softfp_is_zero(b, format)) return softfp_equal;
  if (a->sign != b->sign) return a->sign != 0 ? softfp_less : softfp_greater;
  int order;
  if (a->exponent != b->exponent) {
    order = a->exponent < b->exponent ? softfp_less : softfp_greater;
  } else if (mantissa_of(a) != mantissa_of(b)) {
    order = mantissa_of(a) < mantissa_of(b) ? softfp_less : softfp_greater;
  } else {
    return softfp_equal;
  }
  return a->sign != 0 ? -order : order;
}

}  // extern "C"

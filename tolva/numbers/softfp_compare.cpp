// Comparison kernel on unpacked numbers: NaNs answer unordered or signalling,
// zeros of either sign are equal, everything else orders by sign and magnitude.
#include "softfp_internal.h"

using softfp::mantissa_of;

extern "C" {

int softfp_compare_kernel(const softfp_unpacked *a, const softfp_unpacked *b, const softfp_format *format) {
  if (softfp_is_snan(a, format) || softfp_is_snan(b, format)) return SoftFp_Signalling;
  if (softfp_is_nan(a, format) || softfp_is_nan(b, format)) return SoftFp_Unordered;
  if (softfp_is_zero(a, format) && softfp_is_zero(b, format)) return SoftFp_Equal;
  if (a->sign != b->sign) return a->sign != 0 ? SoftFp_Less : SoftFp_Greater;
  int order;
  if (a->exponent != b->exponent) {
    order = a->exponent < b->exponent ? SoftFp_Less : SoftFp_Greater;
  } else if (mantissa_of(a) != mantissa_of(b)) {
    order = mantissa_of(a) < mantissa_of(b) ? SoftFp_Less : SoftFp_Greater;
  } else {
    return SoftFp_Equal;
  }
  return a->sign != 0 ? -order : order;
}

}  // extern "C"

// The single operations on words: arithmetic rounded in the single format,
// comparison and the bit operations.
#include "softfp_internal.h"

namespace {

using Kernel = int (*)(softfp_unpacked *, const softfp_unpacked *, const softfp_unpacked *, const softfp_format *);

// Unpacks both words, runs the kernel in the single format and packs its answer. The operands are
// copied into x and y before the result is stored, so result may point at the same word as a or b.
// z starts unset and is packed whatever code comes back, so a kernel has to fill it on each of its
// paths.
int single_operation(Kernel kernel, uint32_t *result, const uint32_t *a, const uint32_t *b) {
  softfp_unpacked x, y, z;
  softfp_unpack_single(&x, *a);
  softfp_unpack_single(&y, *b);
  int code = kernel(&z, &x, &y, &kSoftfpSingleFormat);
  softfp_pack_single(result, &z);
  return code;
}

}  // namespace

extern "C" {

int softfp_single_add(uint32_t *result, const uint32_t *a, const uint32_t *b) {
  return single_operation(softfp_add_kernel, result, a, b);
}

int softfp_single_sub(uint32_t *result, const uint32_t *a, const uint32_t *b) {
  return single_operation(softfp_sub_kernel, result, a, b);
}

int softfp_single_mul(uint32_t *result, const uint32_t *a, const uint32_t *b) {
  return single_operation(softfp_mul_kernel, result, a, b);
}

int softfp_single_div(uint32_t *result, const uint32_t *a, const uint32_t *b) {
  return single_operation(softfp_div_kernel, result, a, b);
}

int softfp_single_compare(const uint32_t *a, const uint32_t *b) {
  softfp_unpacked x, y;
  softfp_unpack_single(&x, *a);
  softfp_unpack_single(&y, *b);
  return softfp_compare_kernel(&x, &y, &kSoftfpSingleFormat);
}

int softfp_single_copy(uint32_t *result, const uint32_t *a) {
  *result = *a;
  return 0;
}

// Flips bit 31 without unpacking, so zeros, infinities and NaNs change sign too and no rounding
// can occur: 0x00000000 becomes 0x80000000.
int softfp_single_negate(uint32_t *result, const uint32_t *a) {
  *result = *a ^ 0x80000000u;
  return 0;
}

}  // extern "C"

// The format descriptors, unpacking and packing, and the helpers on stored
// values that the model's square-root and operand paths use.
#include "kynfp_internal.h"

using namespace kynfp;

namespace {

// The hidden bit is added for every non-zero exponent field, infinities and NaNs included; zeros
// and denormals go without it.
void raw_unpack_double(softfp_unpacked *result, const uint32_t *value) {
  uint32_t high = value[0];
  int32_t exponent = int32_t((high >> 20) & 0x7FF);
  uint64_t mantissa = (uint64_t(high & 0xFFFFF) << 32) | value[1];
  if (exponent != 0) mantissa |= uint64_t(1) << 52;
  *result = make_unpacked(int32_t(high >> 31), exponent, mantissa);
}

// For example 0x40200000 (2.5) gives exponent 128 and mantissa 0xA00000.
void raw_unpack_single(softfp_unpacked *result, const uint32_t *value) {
  uint32_t word = value[0];
  int32_t exponent = int32_t((word >> 23) & 0xFF);
  uint64_t mantissa = word & 0x7FFFFF;
  if (exponent != 0) mantissa |= 0x800000;
  *result = make_unpacked(int32_t(word >> 31), exponent, mantissa);
}

void store_double(uint32_t *value, const softfp_unpacked *number) {
  uint64_t packed = KynFP_PackDouble(number->sign, number->exponent, number->mantissa_lo, number->mantissa_hi);
  value[0] = uint32_t(packed >> 32);
  value[1] = uint32_t(packed);
}

void store_single(uint32_t *value, const softfp_unpacked *number) {
  value[0] = KynFP_PackSingle(number->sign, number->exponent, number->mantissa_lo);
}

// The sign is dropped as well, so a negative denormal also reads as +0, and no flag is raised.
softfp_unpacked flushed(const KynFPContext *context, softfp_unpacked number) {
  if (context->flush_to_zero && is_denormal(&number)) return make_unpacked(0, 0, 0);
  return number;
}

}  // namespace

extern "C" {

const KynFPFormat kKynFPDouble = {{2047, 1023, 52, 0, 0x00100000}, raw_unpack_double, store_double};
const KynFPFormat kKynFPSingle = {{255, 127, 23, 0x00800000, 0}, raw_unpack_single, store_single};
// The raw unpack leaves a double's exponent and mantissa while the numbers describe a single, so
// the unpacked value needs converting before it is used with this descriptor. The tests for zero
// and denormal below still hold, as they look only for a zero exponent and mantissa.
const KynFPFormat kKynFPDoubleToSingle = {{255, 127, 23, 0x00800000, 0}, raw_unpack_double, store_single};

softfp_unpacked KynFP_UnpackDouble(const KynFPContext *context, uint32_t high, uint32_t low) {
  uint32_t words[2] = {high, low};
  softfp_unpacked number;
  raw_unpack_double(&number, words);
  return flushed(context, number);
}

softfp_unpacked KynFP_UnpackSingle(const KynFPContext *context, uint32_t word) {
  softfp_unpacked number;
  raw_unpack_single(&number, &word);
  return flushed(context, number);
}

// The masks drop the hidden bit and keep only the low 11 bits of the exponent, without any range
// check, so the number must already be rounded into the format.
uint64_t KynFP_PackDouble(int32_t sign, int32_t exponent, uint32_t mantissa_lo, uint32_t mantissa_hi) {
  uint32_t high = (uint32_t(sign) << 31) | ((uint32_t(exponent) << 20) & 0x7FF00000u) | (mantissa_hi & 0xFFFFF);
  return (uint64_t(high) << 32) | mantissa_lo;
}

// The inverse of the raw unpack: exponent 128 with mantissa 0xA00000 gives back 0x40200000.
uint32_t KynFP_PackSingle(int32_t sign, int32_t exponent, uint32_t mantissa) {
  return (uint32_t(sign) << 31) | ((uint32_t(exponent) << 23) & 0x7F800000u) | (mantissa & 0x7FFFFF);
}

// The sign is ignored, so -0 counts as zero; a denormal does not, because the raw unpack never
// flushes.
int KynFP_IsZeroRaw(const KynFPFormat *format, const uint32_t *value) {
  softfp_unpacked number;
  format->raw_unpack(&number, value);
  return number.exponent == 0 && mantissa_of(&number) == 0;
}

// Passing 1 for flush_to_zero makes this a plain test for a denormal, which KynFP_CheckOperand
// relies on.
int KynFP_IsDenormalFZ(const KynFPFormat *format, const uint32_t *value, uint32_t flush_to_zero) {
  if (!flush_to_zero) return 0;
  softfp_unpacked number;
  format->raw_unpack(&number, value);
  return is_denormal(&number) ? 1 : 0;
}

void KynFP_StoreZero(const KynFPFormat *format, uint32_t *value) {
  softfp_unpacked zero = make_unpacked(0, 0, 0);
  format->store(value, &zero);
}

// The operand is rewritten in place, so later steps see the flushed value. Single 0x80000001
// becomes 0 with flush-to-zero set; with it and support_code both clear, the word stays and the
// answer is 1.
uint32_t KynFP_CheckOperand(uint32_t *value, const KynFPFormat *format, const KynFPContext *context) {
  if (KynFP_IsDenormalFZ(format, value, context->flush_to_zero)) KynFP_StoreZero(format, value);
  // Without support code a denormal kept (flush-to-zero clear) is refused.
  if (!context->support_code && !context->flush_to_zero && KynFP_IsDenormalFZ(format, value, 1))
    return KynFP_Invalid;
  return 0;
}

}  // extern "C"

// Exact unsigned big integers for the number-text conversions.
#include "fpconv_bignum.h"

namespace fpconv {

namespace {

constexpr uint32_t kBillion = 1000000000u;      // 10^9
constexpr uint32_t kFivePower13 = 1220703125u;  // 5^13, the largest power of 5 in 32 bits

// The result must fit in 32 bits: callers pass at most 10^8 or 5^12, having taken out larger
// powers first.
uint32_t power_of(uint32_t base, int count) {
  uint32_t value = 1;
  while (count-- > 0) value *= base;
  return value;
}

}  // namespace

void BigNum::set(uint64_t value) {
  length_ = 0;
  overflowed_ = false;
  while (value != 0) {
    limbs_[length_++] = uint32_t(value);
    value >>= 32;
  }
}

// Keeps the top limb non-zero, with zero as length 0; is_zero, bit_length and compare depend on
// this.
void BigNum::trim() {
  while (length_ > 0 && limbs_[length_ - 1] == 0) --length_;
}

void BigNum::multiply_small(uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < length_; ++i) {
    // The largest product plus the largest carry is still below 2^64, so this sum cannot wrap.
    uint64_t product = uint64_t(limbs_[i]) * factor + carry;
    limbs_[i] = uint32_t(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    if (length_ == kCapacity) {
      overflowed_ = true;
      return;
    }
    limbs_[length_++] = uint32_t(carry);
  }
  // A factor of 0 leaves only zero limbs, which must be dropped.
  trim();
}

void BigNum::add_small(uint32_t addend) {
  uint64_t carry = addend;
  for (int i = 0; i < length_ && carry != 0; ++i) {
    uint64_t sum = uint64_t(limbs_[i]) + carry;
    limbs_[i] = uint32_t(sum);
    carry = sum >> 32;
  }
  if (carry != 0) {
    if (length_ == kCapacity) {
      overflowed_ = true;
      return;
    }
    limbs_[length_++] = uint32_t(carry);
  }
}

void BigNum::multiply_power_of_ten(int count) {
  for (; count >= 9; count -= 9) multiply_small(kBillion);
  if (count > 0) multiply_small(power_of(10, count));
}

void BigNum::shift_left(int count) {
  if (length_ == 0 || count <= 0) return;
  // A 40-bit value shifted by 30 needs 70 bits, hence three limbs.
  int needed = bit_length() + count;
  if (needed > kCapacity * 32) {
    overflowed_ = true;
    return;
  }
  int words = count / 32, bits = count % 32;
  int new_length = (needed + 31) / 32;
  // Works from the top down because the shift is in place and each limb is built from lower ones
  // not yet overwritten.
  for (int i = new_length - 1; i >= 0; --i) {
    int from = i - words;
    uint32_t high = (from >= 0 && from < length_) ? limbs_[from] : 0;
    uint32_t low = (from - 1 >= 0 && from - 1 < length_) ? limbs_[from - 1] : 0;
    // The zero case stands apart because shifting a 32-bit limb by 32 is undefined.
    limbs_[i] = bits == 0 ? high : (high << bits) | (low >> (32 - bits));
  }
  length_ = new_length;
  trim();
}

bool BigNum::shift_right(int count) {
  if (count <= 0 || length_ == 0) return false;
  // Must come before the loop, which overwrites the limbs it examines.
  bool lost = any_bits_below(count);
  int words = count / 32, bits = count % 32;
  if (words >= length_) {
    length_ = 0;
    return lost;
  }
  for (int i = 0; i + words < length_; ++i) {
    uint32_t low = limbs_[i + words];
    uint32_t high = (i + words + 1 < length_) ? limbs_[i + words + 1] : 0;
    limbs_[i] = bits == 0 ? low : (low >> bits) | (high << (32 - bits));
  }
  length_ -= words;
  trim();
  return lost;
}

uint32_t BigNum::divide_small(uint32_t divisor) {
  uint64_t remainder = 0;
  for (int i = length_ - 1; i >= 0; --i) {
    // The remainder stays below the divisor, so each quotient fits one limb. Dividing 2^32 by 10
    // gives 0 remainder 1 for the top limb, then 429496729 remainder 6.
    uint64_t current = (remainder << 32) | limbs_[i];
    limbs_[i] = uint32_t(current / divisor);
    remainder = current % divisor;
  }
  trim();
  return uint32_t(remainder);
}

bool BigNum::divide_power_of_five(int count) {
  // floor(floor(x / a) / b) is floor(x / ab), and the division is exact only
  // when every step is.
  bool lost = false;
  for (; count >= 13; count -= 13) lost |= divide_small(kFivePower13) != 0;
  if (count > 0) lost |= divide_small(power_of(5, count)) != 0;
  return lost;
}

int BigNum::bit_length() const {
  if (length_ == 0) return 0;
  uint32_t top = limbs_[length_ - 1];
  int bits = 0;
  while (top != 0) {
    ++bits;
    top >>= 1;
  }
  return (length_ - 1) * 32 + bits;
}

int BigNum::compare(uint64_t other) const {
  // With a non-zero top limb, three limbs mean at least 2^64, above any other.
  if (length_ > 2) return 1;
  uint64_t value = low_word();
  return value < other ? -1 : (value > other ? 1 : 0);
}

uint64_t BigNum::low_word() const {
  uint64_t value = length_ > 0 ? limbs_[0] : 0;
  if (length_ > 1) value |= uint64_t(limbs_[1]) << 32;
  return value;
}

uint64_t BigNum::bits_from(int position) const {
  uint64_t value = 0;
  for (int bit = 63; bit >= 0; --bit) {
    int index = position + bit;
    int word = index / 32;
    // Positions outside the number read as zero, so a position of -3 yields the value shifted left
    // by 3.
    if (index >= 0 && word < length_ && ((limbs_[word] >> (index % 32)) & 1) != 0) value |= uint64_t(1) << bit;
  }
  return value;
}

bool BigNum::any_bits_below(int position) const {
  int words = position / 32, bits = position % 32;
  for (int i = 0; i < words && i < length_; ++i) {
    if (limbs_[i] != 0) return true;
  }
  // For position 40 the loop covers limb 0 and this mask, 0xFF, the low eight bits of limb 1.
  if (bits != 0 && words < length_ && (limbs_[words] & ((uint32_t(1) << bits) - 1)) != 0) return true;
  return false;
}

}  // namespace fpconv

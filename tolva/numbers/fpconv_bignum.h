// Exact unsigned big integers of fixed capacity for the number-text
// conversions: just the operations that scaling by powers of two, five and
// ten and rounding a quotient need.
#ifndef QOR_FPCONV_BIGNUM_H
#define QOR_FPCONV_BIGNUM_H

#include <stdint.h>

namespace fpconv {

class BigNum {
 public:
  // 6400 bits: more than the largest value a conversion forms (a 801-digit
  // mantissa scaled for a decimal exponent of -1300, or the largest double
  // scaled by 10^340).
  static constexpr int kCapacity = 200;

  BigNum() : length_(0), overflowed_(false) {}
  explicit BigNum(uint64_t value) : length_(0), overflowed_(false) { set(value); }

  void set(uint64_t value);
  bool is_zero() const { return length_ == 0; }
  // Set once an operation would have needed more than the capacity; the value
  // is then not to be used.
  bool overflowed() const { return overflowed_; }

  void multiply_small(uint32_t factor);
  void add_small(uint32_t addend);
  void multiply_power_of_ten(int count);
  void shift_left(int count);
  // Floor of the value over 2^count; answers whether a non-zero remainder was
  // dropped.
  bool shift_right(int count);
  // Floor of the value over the divisor; answers the remainder.
  uint32_t divide_small(uint32_t divisor);
  // Floor of the value over 5^count; answers whether a non-zero remainder was
  // dropped on the way.
  bool divide_power_of_five(int count);

  int bit_length() const;
  // -1, 0 or 1 as the value is below, equal to or above the other.
  int compare(uint64_t other) const;
  // The value when it fits in 64 bits (the low 64 bits otherwise).
  uint64_t low_word() const;
  // The 64 bits from `position` upward.
  uint64_t bits_from(int position) const;
  // Whether any bit below `position` is set.
  bool any_bits_below(int position) const;

 private:
  void trim();

  uint32_t limbs_[kCapacity];  // least significant first
  int length_;
  bool overflowed_;
};

}  // namespace fpconv

#endif

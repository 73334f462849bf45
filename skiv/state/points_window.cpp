// The break window: around the instruction address, the gap between the
// nearest addresses at which a breakpoint can match (or the address itself),
// for every point type and mask; the loops test breakpoints only outside it.
#include "points.h"

namespace {

enum : uint32_t { AllOnes = 0xFFFFFFFFu, WindowWordMask = ~3u };

// An address, or none.
struct Bound {
  bool found;
  uint32_t address;
};

const Bound kNone = {false, 0};

Bound at(uint32_t address) { return {true, address}; }

// The bits above bit `bit` (a single-bit value).
uint32_t bits_above(uint32_t bit) { return bit == 0x80000000u ? 0 : ~((bit << 1) - 1); }

uint32_t highest_bit(uint32_t value) {
  uint32_t bit = 0x80000000u;
  while (!(value & bit)) bit >>= 1;
  return bit;
}

// The least y >= x with (y AND mask) = value, for any mask.  Below the
// highest bit where x breaks the pattern the answer takes the pattern's bits
// and the smallest free bits; when x has a 1 there where the pattern needs a
// 0, the prefix above must grow first, at its lowest free 0 bit.
Bound masked_at_or_above(uint32_t x, uint32_t value, uint32_t mask) {
  if (value & ~mask) return kNone;
  if ((x & mask) == value) return at(x);
  const uint32_t bit = highest_bit((x ^ value) & mask);
  if (value & bit) return at((x & bits_above(bit)) | bit | (value & (bit - 1)));
  const uint32_t free_zeros = ~mask & ~x & bits_above(bit);
  if (!free_zeros) return kNone;
  const uint32_t grow = free_zeros & (0u - free_zeros);
  return at((x & bits_above(grow)) | grow | (value & (grow - 1)));
}

// The greatest y <= x with (y AND mask) = value: the mirror image, with the
// largest free bits below the point where the prefix shrinks.
Bound masked_at_or_below(uint32_t x, uint32_t value, uint32_t mask) {
  if (value & ~mask) return kNone;
  if ((x & mask) == value) return at(x);
  const uint32_t bit = highest_bit((x ^ value) & mask);
  if (!(value & bit)) return at((x & bits_above(bit)) | ((value | ~mask) & (bit - 1)));
  const uint32_t free_ones = ~mask & x & bits_above(bit);
  if (!free_ones) return kNone;
  const uint32_t shrink = free_ones & (0u - free_ones);
  return at((x & bits_above(shrink)) | ((value | ~mask) & (shrink - 1)));
}

// The addresses a breakpoint can match, as the nearest ones at or above and
// at or below the instruction address.  Type 8 counts its whole word, since
// its lanes depend on the instruction set state, which may change in the gap.
Bound match_at_or_above(const SkivBreakpoint &point, uint32_t x) {
  const uint32_t a = point.address;
  const uint64_t end = uint64_t(a) + point.bound;
  switch (point.type & SkivPoint_TypeMask) {
    case 0: return a >= x ? at(a) : kNone;
    case 1: return x > a ? at(x) : (a < AllOnes ? at(a + 1) : kNone);
    case 2: return at(x >= a ? x : a);
    case 3: return x < a ? at(x) : kNone;
    case 4: return x <= a ? at(x) : kNone;
    case 5: return x < a ? at(a) : (x <= end ? at(x) : kNone);
    case 6: return (x < a || x > end) ? at(x) : (end < AllOnes ? at(uint32_t(end) + 1) : kNone);
    case 7: return masked_at_or_above(x, a, point.bound);
    case 8: {
      const uint32_t word = a & WindowWordMask;
      if (x < word) return at(word);
      return x <= word + 3 ? at(x) : kNone;
    }
    default: return at(x);
  }
}

Bound match_at_or_below(const SkivBreakpoint &point, uint32_t x) {
  const uint32_t a = point.address;
  const uint64_t end = uint64_t(a) + point.bound;
  switch (point.type & SkivPoint_TypeMask) {
    case 0: return a <= x ? at(a) : kNone;
    case 1: return x > a ? at(x) : kNone;
    case 2: return x >= a ? at(x) : kNone;
    case 3: return x < a ? at(x) : (a > 0 ? at(a - 1) : kNone);
    case 4: return at(x <= a ? x : a);
    case 5: return x > end ? at(uint32_t(end)) : (x >= a ? at(x) : kNone);
    case 6: return (x < a || x > end) ? at(x) : (a > 0 ? at(a - 1) : kNone);
    case 7: return masked_at_or_below(x, a, point.bound);
    case 8: {
      const uint32_t word = a & WindowWordMask;
      if (x > word + 3) return at(word + 3);
      return x >= word ? at(x) : kNone;
    }
    default: return at(x);
  }
}

}  // namespace

void Skiv_ComputeBreakWindow(SkivState *state, uint32_t address) {
  uint32_t high = AllOnes;
  uint32_t low = 0;
  for (const SkivBreakpoint *point = state->BreakList; point; point = point->next) {
    const Bound above = match_at_or_above(*point, address);
    if (above.found && above.address < high) high = above.address;
    const Bound below = match_at_or_below(*point, address);
    if (below.found && below.address > low) low = below.address;
  }
  state->BreakGapHigh = high;
  state->BreakGapLow = low;
}

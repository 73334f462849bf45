// The deflate stream of the PNG writer and reader: one block of the fixed
// codes, whose matches are found at three distances only (the byte before,
// the pixel before and the row above: a picture of a window repeats itself
// mostly there), and a reader of stored and fixed-code blocks.
#ifndef TESTKIT_DEFLATE_H
#define TESTKIT_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit {

// The data as one final block of fixed codes; `row` is the distance of the
// row above (0: none), `pixel` that of the pixel before.
std::vector<uint8_t> deflate_fixed(const std::vector<uint8_t> &data, size_t pixel, size_t row);

// Appends the data of a raw deflate stream of stored and fixed-code blocks
// (from `pos` on) to `out`; false for a stream it cannot read (dynamic
// codes, a broken stream) or whose data would pass `limit` bytes.
bool inflate_simple(const std::vector<uint8_t> &stream, size_t pos, std::vector<uint8_t> &out, size_t limit);

}  // namespace testkit

#endif

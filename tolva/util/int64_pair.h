// Conversions between Dbg_Int64 word pairs and host 64-bit words, for the
// 64-bit helpers only (the host's unsigned 64-bit arithmetic wraps exactly).
#ifndef QOR_INT64_PAIR_H
#define QOR_INT64_PAIR_H

#include "dbg_int64.h"

#include <stdint.h>

namespace int64_pair {

inline uint64_t unpack(const Dbg_Int64 *pair) { return (uint64_t(uint32_t(pair->hi)) << 32) | pair->lo; }

inline void pack(Dbg_Int64 *pair, uint64_t value) {
  pair->lo = uint32_t(value);
  pair->hi = int32_t(uint32_t(value >> 32));
}

inline bool is_negative(uint64_t value) { return (value >> 63) != 0; }

// The magnitude of a signed value as an unsigned one (2^63 for the most
// negative value).
inline uint64_t magnitude(uint64_t value) { return is_negative(value) ? 0 - value : value; }

}  // namespace int64_pair

#endif

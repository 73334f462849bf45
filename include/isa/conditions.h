// The condition codes: which of the sixteen conditions pass for each of the
// sixteen combinations of the N, Z, C and V flags, as one table of sixteen
// masks made when the program is compiled.
#ifndef QOR_ISA_CONDITIONS_H
#define QOR_ISA_CONDITIONS_H

#include <stdint.h>

#include <array>

namespace isa {

enum Condition : uint32_t {
  ConditionEQ,
  ConditionNE,
  ConditionCS,
  ConditionCC,
  ConditionMI,
  ConditionPL,
  ConditionVS,
  ConditionVC,
  ConditionHI,
  ConditionLS,
  ConditionGE,
  ConditionLT,
  ConditionGT,
  ConditionLE,
  ConditionAL,  // always
  ConditionNV   // never: in Qor words it selects the unconditional space instead
};

// The flags packed as N<<3 | Z<<2 | C<<1 | V, the order of the status
// register's bits 31-28.
constexpr uint32_t nzcv(uint32_t n, uint32_t z, uint32_t c, uint32_t v) { return n << 3 | z << 2 | c << 1 | v; }
constexpr uint32_t nzcv_of_status(uint32_t status) { return status >> 28; }

namespace detail {

constexpr bool condition_rule(uint32_t condition, bool n, bool z, bool c, bool v) {
  switch (condition) {
    case ConditionEQ: return z;
    case ConditionNE: return !z;
    case ConditionCS: return c;
    case ConditionCC: return !c;
    case ConditionMI: return n;
    case ConditionPL: return !n;
    case ConditionVS: return v;
    case ConditionVC: return !v;
    case ConditionHI: return c && !z;
    case ConditionLS: return !c || z;
    case ConditionGE: return n == v;
    case ConditionLT: return n != v;
    case ConditionGT: return !z && n == v;
    case ConditionLE: return z || n != v;
    case ConditionAL: return true;
    default: return false;
  }
}

constexpr std::array<uint16_t, 16> make_condition_table() {
  std::array<uint16_t, 16> table{};
  for (uint32_t flags = 0; flags < 16; ++flags) {
    uint32_t passing = 0;
    for (uint32_t condition = 0; condition < 16; ++condition)
      if (condition_rule(condition, flags & 8u, flags & 4u, flags & 2u, flags & 1u)) passing |= 1u << condition;
    table[flags] = static_cast<uint16_t>(passing);
  }
  return table;
}

}  // namespace detail

// Indexed by nzcv(): bit c is set when condition c passes.
inline constexpr std::array<uint16_t, 16> condition_table = detail::make_condition_table();

// Whether condition (0-15) passes with the flags (0-15, as nzcv() packs
// them; the execute loop's hot path, so the flags are not masked again).
constexpr bool condition_passes(uint32_t condition, uint32_t flags) {
  return (condition_table[flags] >> (condition & 15u)) & 1u;
}

}  // namespace isa

#endif

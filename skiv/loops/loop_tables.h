// The decode tables of the execute loops: conditions by flags, the rotated
// immediates of the data-processing immediate form, and the bytes a register
// list moves, counted per byte of the list.
#ifndef SKIV_LOOPS_LOOP_TABLES_H
#define SKIV_LOOPS_LOOP_TABLES_H

#include <stdint.h>

#include <array>

// Indexed by N<<3 | Z<<2 | C<<1 | V: bit c is set when condition c holds.
extern const std::array<uint16_t, 16> Skiv_ConditionTable;
// Entry i: (i AND 0xFF) rotated right by 2 x ((i >> 8) AND 0xF).
extern const std::array<uint32_t, 4096> Skiv_RotatedImmediates;
// Four times the number of set bits of each byte value.
extern const std::array<uint8_t, 256> Skiv_ListBytes;

inline bool Skiv_ConditionPasses(uint32_t condition, uint32_t n, uint32_t z, uint32_t c, uint32_t v) {
  return (Skiv_ConditionTable[n << 3 | z << 2 | c << 1 | v] >> condition) & 1u;
}

// The bytes an LDM or STM register list transfers.
inline uint32_t Skiv_RegisterListBytes(uint32_t instruction) {
  return uint32_t(Skiv_ListBytes[instruction & 0xFFu]) + Skiv_ListBytes[(instruction >> 8) & 0xFFu];
}

#endif

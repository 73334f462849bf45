// The decode table of the execute loops: the bytes a register list moves,
// counted per byte of the list.  (Conditions, shifts and immediates are the
// shared ones of include/isa.)
#ifndef SKIV_LOOPS_LOOP_TABLES_H
#define SKIV_LOOPS_LOOP_TABLES_H

#include <stdint.h>

#include <array>

// Four times the number of set bits of each byte value.
extern const std::array<uint8_t, 256> Skiv_ListBytes;

// The bytes an LDM or STM register list transfers.
inline uint32_t Skiv_RegisterListBytes(uint32_t instruction) {
  return uint32_t(Skiv_ListBytes[instruction & 0xFFu]) + Skiv_ListBytes[(instruction >> 8) & 0xFFu];
}

#endif

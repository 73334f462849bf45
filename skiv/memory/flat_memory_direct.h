// The direct path into the flat memory's chunks: byte, halfword, word and
// double-word transfers to plain RAM served in line, without the indirect call
// through the flat interface.  It serves only what nothing else must see: an
// access in the peripheral window (where a region may take it or ask for wait
// states), a write to a page still on the fill page (whose chunk a fill hook
// gives its first contents), idle cycles and a double word whose second word
// lies in the next chunk are left to Skiv_FlatMemAccess, which the caller then
// calls.  Whatever the direct path
// serves it serves exactly as Skiv_FlatMemAccess would, in one memory cycle.
#ifndef SKIV_MEMORY_FLAT_MEMORY_DIRECT_H
#define SKIV_MEMORY_FLAT_MEMORY_DIRECT_H

#include <stdint.h>

#include "flat_memory.h"

// Answer of the direct path for an access it leaves to the full path.
constexpr int FlatDirect_NotServed = -3;

// Bit position of a byte or halfword lane within a host-order word; the lane
// is mirrored when the memory is big-endian.
inline uint32_t FlatMemory_LaneShift(uint32_t address, uint32_t width, bool big_endian) {
  if (width == MemAccess_Byte) return 8 * ((address & 3) ^ (big_endian ? 3u : 0u));
  return 8 * ((address & 2) ^ (big_endian ? 2u : 0u));
}

// The byte, halfword or word of a transfer of this width out of its memory word.
inline uint32_t FlatMemory_ReadLane(uint32_t word, uint32_t address, uint32_t width, bool big_endian) {
  if (width == MemAccess_Word) return word;
  const uint32_t mask = width == MemAccess_Byte ? 0xFFu : 0xFFFFu;
  return (word >> FlatMemory_LaneShift(address, width, big_endian)) & mask;
}

// The memory word with the byte, halfword or word of a transfer of this width stored into it.
inline uint32_t FlatMemory_MergeLane(uint32_t word, uint32_t value, uint32_t address, uint32_t width,
                                     bool big_endian) {
  if (width == MemAccess_Word) return value;
  const uint32_t mask = width == MemAccess_Byte ? 0xFFu : 0xFFFFu;
  const uint32_t shift = FlatMemory_LaneShift(address, width, big_endian);
  return (word & ~(mask << shift)) | ((value & mask) << shift);
}

// The memory word holding the address: its page's chunk, or the fill page's.
inline uint32_t FlatMemory_WordAt(const FlatMemoryModel &memory, uint32_t address) {
  return memory.PageTable[address >> 16][(address & 0xFFFFu) >> 2];
}

// One access through the direct path; FlatDirect_NotServed for what it leaves
// to Skiv_FlatMemAccess.  fill_page is Skiv_FillPage().
inline int Skiv_FlatDirectAccess(FlatMemoryModel *memory, const uint32_t *fill_page, uint32_t address,
                                 uint32_t *data, MemAccessKind kind) {
  const uint32_t width = kind & MemAccess_WidthMask;
  if ((kind & MemAccess_NoTransfer) != 0 || width < MemAccess_Byte || width > MemAccess_DoubleWord)
    return FlatDirect_NotServed;
  if (memory->PeripheralLow <= address && address <= memory->PeripheralHigh) return FlatDirect_NotServed;
  uint32_t *chunk = memory->PageTable[address >> 16];
  uint32_t &word = chunk[(address & 0xFFFFu) >> 2];
  if (width == MemAccess_DoubleWord) {
    // Two words within one chunk, the first at the word address; a pair that
    // ends a chunk is left to the full path.
    if ((address & 0xFFFCu) == 0xFFFCu) return FlatDirect_NotServed;
    if ((kind & MemAccess_Write) != 0) {
      if (chunk == fill_page) return FlatDirect_NotServed;
      (&word)[0] = data[0];
      (&word)[1] = data[1];
    } else {
      data[0] = (&word)[0];
      data[1] = (&word)[1];
    }
    return MemAccess_DoneDouble;
  }
  const bool big_endian = memory->MemBigEndian != 0;
  if ((kind & MemAccess_Write) != 0) {
    // The first write to a page makes its chunk on the full path; every later
    // one comes here.
    if (chunk == fill_page) return FlatDirect_NotServed;
    word = FlatMemory_MergeLane(word, *data, address, width, big_endian);
  } else {
    *data = FlatMemory_ReadLane(word, address, width, big_endian);
  }
  return MemAccess_Done;
}

#endif

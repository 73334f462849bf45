// The match rules of breakpoints and watchpoints by point type, with the byte
// lanes of type 8 and the data-type mask that decides which accesses a
// watchpoint sees.
#include "points.h"

#include "memory_interface.h"
#include "processor_state.h"

namespace {

enum : uint32_t { WordBytes = 4, WordMask = ~3u, DoubleWordMask = ~7u };

enum {
  PointType_Exact = 0,
  PointType_Above = 1,
  PointType_AtOrAbove = 2,
  PointType_Below = 3,
  PointType_AtOrBelow = 4,
  PointType_Inside = 5,
  PointType_Outside = 6,
  PointType_Masked = 7,
  PointType_Lanes = 8
};

// The lanes a run of n bytes at the address touches, as bits 0-3 of its word
// and, for a run that spills over the word's end, bits 4 and up.  Under the
// big-endian data byte order the lanes count from the other end of the word.
uint32_t accessed_lanes(uint32_t address, uint32_t n, bool big_endian) {
  const uint32_t offset = address & 3u;
  const uint32_t shift = big_endian ? ((WordBytes - n) ^ offset) : offset;
  return ((1u << n) - 1u) << shift;
}

uint32_t selected_lanes(uint32_t word) { return (word >> SkivPoint_LaneShift) & SkivPoint_LaneMask; }

// The bytes an instruction occupies in the core's current state.
uint32_t instruction_bytes(const SkivState *state) {
  if (state->BytecodeState) return 1;
  return state->LiskState ? 2 : 4;
}

// The bytes of an access (1, 2, 4 or 8); a width outside those counts as a byte.
uint32_t access_bytes(uint32_t kind) {
  const uint32_t width = kind & MemAccess_WidthMask;
  if (width < MemAccess_Byte || width > MemAccess_DoubleWord) return 1;
  return 1u << (width - MemAccess_Byte);
}

bool is_double_word(uint32_t kind) { return (kind & MemAccess_WidthMask) == MemAccess_DoubleWord; }

// Lanes of a data access of one word or less (each word of a double word is
// taken as such an access) against the watched word: an access that starts in
// the word below counts only with the part that spills into the watched word.
bool data_lanes_match(uint32_t address, uint32_t n, bool big_endian, uint32_t watched_word, uint32_t selected) {
  const uint32_t lanes = accessed_lanes(address, n, big_endian);
  const uint32_t word = address & WordMask;
  if (word == watched_word) return (lanes & selected) != 0;
  if (word + WordBytes == watched_word) return ((lanes >> WordBytes) & selected) != 0;
  return false;
}

}  // namespace

bool Skiv_BreakpointMatches(const SkivState *state, const SkivBreakpoint *point, uint32_t address) {
  const uint32_t a = point->address;
  const uint32_t b = point->bound;
  const uint64_t end = uint64_t(a) + b;  // a range runs to the top of memory, never round it
  switch (point->type & SkivPoint_TypeMask) {
    case PointType_Exact: return address == a;
    case PointType_Above: return address > a;
    case PointType_AtOrAbove: return address >= a;
    case PointType_Below: return address < a;
    case PointType_AtOrBelow: return address <= a;
    case PointType_Inside: return address >= a && address <= end;
    case PointType_Outside: return address < a || address > end;
    case PointType_Masked: return (address & b) == a;
    case PointType_Lanes:
      return (address & WordMask) == (a & WordMask) &&
             (accessed_lanes(address, instruction_bytes(state), Skiv_IsDataBigEndian(state) != 0) &
              selected_lanes(b)) != 0;
    default: return true;
  }
}

bool Skiv_WatchQualifies(uint32_t data_type, uint32_t kind) {
  if (!(kind & MemAccess_DataSide) || (kind & (MemAccess_Untimed | MemAccess_Debugger))) return false;
  const bool write = (kind & MemAccess_Write) != 0;
  uint32_t needed;
  switch (kind & MemAccess_WidthMask) {
    case MemAccess_Byte: needed = write ? SkivWatch_ByteWrite : SkivWatch_ByteRead; break;
    case MemAccess_Halfword: needed = write ? SkivWatch_HalfwordWrite : SkivWatch_HalfwordRead; break;
    case MemAccess_Word: needed = write ? SkivWatch_WordWrite : SkivWatch_WordRead; break;
    case MemAccess_DoubleWord: needed = write ? SkivWatch_WordWrite : SkivWatch_AnyAccess; break;
    default: return false;
  }
  return (data_type & needed) != 0;
}

bool Skiv_WatchAddressMatches(const SkivState *state, const SkivWatchpoint *point, uint32_t address, uint32_t kind) {
  const uint32_t a = point->address;
  const uint32_t b = point->bound;
  const uint64_t end = uint64_t(a) + b;
  const bool double_word = is_double_word(kind);
  // The address of the access's last word: a double word is two word accesses.
  const uint64_t last = double_word ? uint64_t(address) + WordBytes : address;
  switch (point->type & SkivPoint_TypeMask) {
    case PointType_Exact:
      return double_word ? (address & DoubleWordMask) == (a & DoubleWordMask)
                         : (address & WordMask) == (a & WordMask);
    case PointType_Above: return last > a;
    case PointType_AtOrAbove: return last >= a;
    case PointType_Below: return address < a;
    case PointType_AtOrBelow: return address <= a;
    case PointType_Inside: return (address >= a && address <= end) || (last >= a && last <= end);
    case PointType_Outside: return address < a || last > end;
    case PointType_Masked: return (address & b) == a || (uint32_t(last) & b) == a;
    case PointType_Lanes: {
      const bool big_endian = Skiv_IsDataBigEndian(state) != 0;
      const uint32_t watched_word = a & WordMask;
      const uint32_t selected = selected_lanes(point->data_type);
      const uint32_t bytes = access_bytes(kind);
      const uint32_t n = bytes < WordBytes ? bytes : WordBytes;
      if (data_lanes_match(address, n, big_endian, watched_word, selected)) return true;
      return double_word && data_lanes_match(address + WordBytes, n, big_endian, watched_word, selected);
    }
    default: return true;
  }
}

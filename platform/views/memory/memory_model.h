// The Memory view's plain logic: target bytes turned into rows of
// hexadecimal units (bytes, halfwords or words, in the bank's byte order)
// with their characters, the page a view shows and its moves, the address
// box's number, and an edited unit turned into the bytes written back.
#ifndef VIEWS_MEMORY_MEMORY_MODEL_H
#define VIEWS_MEMORY_MEMORY_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace memory_view {

// Target addresses are 32 bits wide: a page never runs past the last byte.
constexpr uint64_t kAddressEnd = 0x100000000ull;

struct MemoryLayout {
  unsigned unit_size = 4;       // 1, 2 or 4 bytes a column
  unsigned bytes_per_row = 16;  // a multiple of every unit size
  unsigned rows_per_page = 16;
  bool big_endian = false;

  uint32_t page_bytes() const { return bytes_per_row * rows_per_page; }
};

// One shown row: its address, its units (the last row of a short read may
// hold fewer) and one character per byte read.
struct MemoryRow {
  uint64_t address = 0;
  std::vector<uint64_t> units;
  std::string characters;
};

// True for the unit sizes a view shows.
bool is_unit_size(unsigned size);

// The unsigned number of the size bytes at p, the first byte most
// significant in big-endian order, least significant otherwise.
uint64_t read_unit(const uint8_t *p, unsigned size, bool big_endian);

// The bytes of a unit's number in the given order (the inverse of read_unit).
std::vector<uint8_t> unit_bytes(uint64_t value, unsigned size, bool big_endian);

// A byte's character in the character column: printable ASCII as itself,
// every other byte as '.'.
char shown_character(uint8_t byte);

// The rows of count bytes read at start: each row holds bytes_per_row bytes
// (the last one what remains), units only where a whole unit was read.
std::vector<MemoryRow> make_rows(uint64_t start, const uint8_t *bytes, size_t count, const MemoryLayout &layout);

// The plain hexadecimal text of a unit: 2 digits a byte, upper case.
std::string hex_text(uint64_t value, unsigned size);

// The page start for a wanted address: moved down to a row boundary and,
// near the end of the address space, back so that a whole page fits.
uint64_t page_start(uint64_t wanted, const MemoryLayout &layout);
// The next and the previous page, kept inside the address space.
uint64_t next_page(uint64_t start, const MemoryLayout &layout);
uint64_t previous_page(uint64_t start, const MemoryLayout &layout);
// The number of bytes of a page at start that lie inside the address space.
uint32_t page_length(uint64_t start, const MemoryLayout &layout);

// The address box's text as a number: hexadecimal with "0x" or "0X", or
// decimal; blanks around it allowed; false for anything else (an
// expression) or a number past the address space.
bool parse_address(const std::string &text, uint64_t &address);

// A unit typed in place: hexadecimal digits (with or without "0x") whose
// value fits the unit size; false for anything else.
bool parse_unit_text(const std::string &text, unsigned size, uint64_t &value);

// The write an edit makes: the address of the unit and its bytes.
struct MemoryWrite {
  uint64_t address = 0;
  std::vector<uint8_t> bytes;
};

// The write for unit column `column` of the row at row_address, given the
// typed text: false (no write) when the text is no unit of that size.
bool edit_to_write(uint64_t row_address, unsigned column, const std::string &text, const MemoryLayout &layout,
                   MemoryWrite &write);

}  // namespace memory_view

#endif

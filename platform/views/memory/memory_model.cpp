// The Memory view's plain logic (see memory_model.h).
#include "memory_model.h"

#include <cctype>
#include <cstdio>

namespace memory_view {

// make_rows, parse_unit_text and edit_to_write all pass their size through this test first, so the
// shifts by 8 * size further down reach 32 at most, well inside a 64-bit number.
bool is_unit_size(unsigned size) { return size == 1 || size == 2 || size == 4; }

uint64_t read_unit(const uint8_t *p, unsigned size, bool big_endian) {
  uint64_t number = 0;
  for (unsigned k = 0; k < size; ++k) {
    // Widened to 64 bits before the shift. The bytes 00 01 02 03 give 0x03020100 in little-endian
    // order and 0x00010203 in big-endian order.
    uint64_t byte = p[k];
    number |= big_endian ? byte << (8 * (size - 1 - k)) : byte << (8 * k);
  }
  return number;
}

std::vector<uint8_t> unit_bytes(uint64_t value, unsigned size, bool big_endian) {
  std::vector<uint8_t> bytes(size);
  for (unsigned k = 0; k < size; ++k) {
    unsigned shift = big_endian ? 8 * (size - 1 - k) : 8 * k;
    bytes[k] = static_cast<uint8_t>(value >> shift);
  }
  return bytes;
}

char shown_character(uint8_t byte) { return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.'; }

std::vector<MemoryRow> make_rows(uint64_t start, const uint8_t *bytes, size_t count, const MemoryLayout &layout) {
  std::vector<MemoryRow> rows;
  // A row length of 0 has to stop here, because the loop below advances by it and would not end.
  if (!bytes || !is_unit_size(layout.unit_size) || layout.bytes_per_row == 0) return rows;
  for (size_t offset = 0; offset < count; offset += layout.bytes_per_row) {
    MemoryRow row;
    row.address = start + offset;
    size_t in_row = count - offset < layout.bytes_per_row ? count - offset : layout.bytes_per_row;
    // A unit is added only when it lies wholly inside the row's bytes. With 18 bytes read, 16 a
    // row and words, the second row has 2 bytes: no unit, but two characters.
    for (size_t k = 0; k + layout.unit_size <= in_row; k += layout.unit_size)
      row.units.push_back(read_unit(bytes + offset + k, layout.unit_size, layout.big_endian));
    for (size_t k = 0; k < in_row; ++k) row.characters += shown_character(bytes[offset + k]);
    rows.push_back(row);
  }
  return rows;
}

std::string hex_text(uint64_t value, unsigned size) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", static_cast<int>(2 * size), static_cast<unsigned long long>(value));
  return text;
}

uint64_t page_start(uint64_t wanted, const MemoryLayout &layout) {
  uint64_t row = layout.bytes_per_row ? layout.bytes_per_row : 1;
  // Clamping to the last byte first lets callers pass an address at or past the end, as next_page
  // does.
  uint64_t start = wanted >= kAddressEnd ? kAddressEnd - 1 : wanted;
  start -= start % row;
  uint64_t page = layout.page_bytes();
  // With pages of 0x100 bytes, 0xFFFFFFF0 is moved back to 0xFFFFFF00. The first test keeps the
  // subtraction from wrapping when a page is as large as the address space.
  if (page < kAddressEnd && start > kAddressEnd - page) start = kAddressEnd - page;
  return start;
}

uint64_t next_page(uint64_t start, const MemoryLayout &layout) {
  // On the last page the sum reaches kAddressEnd, and page_start brings it back to the same page,
  // so a further move changes nothing.
  return page_start(start + layout.page_bytes(), layout);
}

uint64_t previous_page(uint64_t start, const MemoryLayout &layout) {
  uint64_t page = layout.page_bytes();
  // Compared before subtracting, since the numbers are unsigned: from 0x40 with a page of 0x100
  // the result is 0, not a wrapped address.
  return page_start(start > page ? start - page : 0, layout);
}

uint32_t page_length(uint64_t start, const MemoryLayout &layout) {
  if (start >= kAddressEnd) return 0;
  uint64_t room = kAddressEnd - start;
  return static_cast<uint32_t>(room < layout.page_bytes() ? room : layout.page_bytes());
}

namespace {

std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Digits of the radix only, at most enough for 64 bits: false otherwise.
bool parse_digits(const std::string &digits, unsigned radix, uint64_t &value) {
  // Sixteen digits are exactly 64 bits in hexadecimal and less than that in decimal, so the sum
  // below cannot overflow.
  if (digits.empty() || digits.size() > 16) return false;
  uint64_t number = 0;
  for (char c : digits) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (radix == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      digit = static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    else
      return false;
    if (digit >= radix) return false;
    number = number * radix + digit;
  }
  value = number;
  return true;
}

bool has_hex_prefix(const std::string &text) {
  // Something must follow the prefix: "0x" alone is taken as plain digits and then refused at the
  // 'x'.
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

bool parse_address(const std::string &text, uint64_t &address) {
  std::string number = trimmed(text);
  uint64_t value = 0;
  bool ok = has_hex_prefix(number) ? parse_digits(number.substr(2), 16, value) : parse_digits(number, 10, value);
  if (!ok || value >= kAddressEnd) return false;
  address = value;
  return true;
}

bool parse_unit_text(const std::string &text, unsigned size, uint64_t &value) {
  if (!is_unit_size(size)) return false;
  std::string digits = trimmed(text);
  if (has_hex_prefix(digits)) digits = digits.substr(2);
  uint64_t number = 0;
  if (!parse_digits(digits, 16, number)) return false;
  // For a byte, "123" is 0x123, which leaves 1 after the shift by 8 and is refused; "0x7f" leaves
  // 0 and passes.
  if (number >> (8 * size) != 0) return false;
  value = number;
  return true;
}

bool edit_to_write(uint64_t row_address, unsigned column, const std::string &text, const MemoryLayout &layout,
                   MemoryWrite &write) {
  // The unit must end inside the row: with 16 bytes a row, words have columns 0 to 3.
  if (!is_unit_size(layout.unit_size) || (column + 1) * layout.unit_size > layout.bytes_per_row) return false;
  uint64_t value = 0;
  if (!parse_unit_text(text, layout.unit_size, value)) return false;
  // Column 1 of words in the row at 0x8000 is written at 0x8004. The caller may use the write only
  // when true is returned.
  write.address = row_address + uint64_t(column) * layout.unit_size;
  if (write.address + layout.unit_size > kAddressEnd) return false;
  write.bytes = unit_bytes(value, layout.unit_size, layout.big_endian);
  return true;
}

}  // namespace memory_view

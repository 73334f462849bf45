// Sparse paged byte memory with byte-order-aware word access and refused
// ranges.
#include "agent_memory.h"

#include <cstring>

namespace testkit {

// Keeps a 32-bit address space as bytes in pages, moved by copy_out and copy_in for the target
// side and the test side alike. read and write first ask open_run how many bytes come before a
// refused one and move just those; the store and load calls skip that check. Words and halfwords
// pass through store_value and load_value, which consult big_endian_ at each access, so changing
// it later leaves stored bytes as they are but alters the values read from them.
void AgentMemory::add_unreadable_range(uint32_t low, uint32_t size) {
  // The end is computed in 64 bits, so a range reaching the top does not wrap: low 0xFFFFF000 with
  // size 0x1000 ends at 0x100000000, not 0.
  unreadable_.push_back({low, static_cast<uint64_t>(low) + size});
}

void AgentMemory::add_unwritable_range(uint32_t low, uint32_t size) {
  unwritable_.push_back({low, static_cast<uint64_t>(low) + size});
}

uint32_t AgentMemory::open_run(const std::vector<Range> &ranges, uint32_t address, uint32_t count) {
  uint32_t run = count;
  for (const Range &range : ranges) {
    if (range.end == range.low) continue;  // refuses nothing
    if (address >= range.low && address < range.end) return 0;
    // Outside the range, its first byte is the first refused one it brings;
    // the distance wraps like the transfer's addresses.
    uint32_t distance = range.low - address;
    // Ranges may overlap and come in any order, so the nearest one decides. From 0xFFFFFFF0 with a
    // range at 0x10 the distance is 0x20, which cuts a count of 0x40 to 0x20.
    if (distance < run) run = distance;
  }
  return run;
}

void AgentMemory::copy_out(uint32_t address, uint8_t *out, uint32_t count) const {
  while (count > 0) {
    uint32_t offset = address & (kPageSize - 1);
    // A chunk stops at the page end: at offset 0xFF0 with 0x20 bytes left it is 0x10 bytes, and
    // the rest comes from the next page.
    uint32_t chunk = kPageSize - offset < count ? kPageSize - offset : count;
    auto it = pages_.find(address >> kPageBits);
    // A missing page is answered with zeros and not created, so reading never grows the map.
    if (it == pages_.end())
      std::memset(out, 0, chunk);
    else
      std::memcpy(out, it->second->data() + offset, chunk);
    out += chunk;
    count -= chunk;
    address += chunk;  // wraps at the top of the address space
  }
}

void AgentMemory::copy_in(uint32_t address, const uint8_t *in, uint32_t count) {
  while (count > 0) {
    uint32_t offset = address & (kPageSize - 1);
    uint32_t chunk = kPageSize - offset < count ? kPageSize - offset : count;
    // operator[] inserts a null pointer for a new page, which the next line fills before use.
    std::unique_ptr<Page> &page = pages_[address >> kPageBits];
    if (!page) page.reset(new Page());  // value-initialised: unwritten bytes are 0
    std::memcpy(page->data() + offset, in, chunk);
    in += chunk;
    count -= chunk;
    address += chunk;
  }
}

uint32_t AgentMemory::read(uint32_t address, uint8_t *out, uint32_t count) const {
  uint32_t run = open_run(unreadable_, address, count);
  copy_out(address, out, run);
  return run;
}

uint32_t AgentMemory::write(uint32_t address, const uint8_t *in, uint32_t count) {
  uint32_t run = open_run(unwritable_, address, count);
  copy_in(address, in, run);
  return run;
}

void AgentMemory::store_bytes(uint32_t address, const std::vector<uint8_t> &bytes) {
  copy_in(address, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::vector<uint8_t> AgentMemory::load_bytes(uint32_t address, uint32_t count) const {
  std::vector<uint8_t> bytes(count);
  copy_out(address, bytes.data(), count);
  return bytes;
}

void AgentMemory::store_value(uint32_t address, uint32_t value, int size) {
  uint8_t bytes[4];
  for (int i = 0; i < size; ++i) {
    // With size 4, big-endian shifts run 24, 16, 8, 0, so 0x11223344 is stored as 11 22 33 44, and
    // little-endian as 44 33 22 11. The buffer limits size to 4.
    int shift = big_endian_ ? 8 * (size - 1 - i) : 8 * i;
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
  copy_in(address, bytes, static_cast<uint32_t>(size));
}

uint32_t AgentMemory::load_value(uint32_t address, int size) const {
  uint8_t bytes[4];
  copy_out(address, bytes, static_cast<uint32_t>(size));
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    int shift = big_endian_ ? 8 * (size - 1 - i) : 8 * i;
    value |= static_cast<uint32_t>(bytes[i]) << shift;
  }
  return value;
}

void AgentMemory::store_word(uint32_t address, uint32_t value) { store_value(address, value, 4); }
uint32_t AgentMemory::load_word(uint32_t address) const { return load_value(address, 4); }
void AgentMemory::store_half(uint32_t address, uint16_t value) { store_value(address, value, 2); }
uint16_t AgentMemory::load_half(uint32_t address) const { return static_cast<uint16_t>(load_value(address, 2)); }

}  // namespace testkit

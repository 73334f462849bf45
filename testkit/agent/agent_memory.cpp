// Sparse byte memory with byte-order-aware word access and refused ranges.
#include "agent_memory.h"

namespace testkit {

void AgentMemory::add_unreadable_range(uint32_t low, uint32_t size) {
  unreadable_.push_back({low, static_cast<uint64_t>(low) + size});
}

void AgentMemory::add_unwritable_range(uint32_t low, uint32_t size) {
  unwritable_.push_back({low, static_cast<uint64_t>(low) + size});
}

bool AgentMemory::in_ranges(const std::vector<Range> &ranges, uint32_t address) {
  for (const Range &range : ranges)
    if (address >= range.low && address < range.end) return true;
  return false;
}

uint8_t AgentMemory::byte_at(uint32_t address) const {
  auto it = bytes_.find(address);
  return it == bytes_.end() ? 0 : it->second;
}

uint32_t AgentMemory::read(uint32_t address, uint8_t *out, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = address + i;  // wraps at the top of the address space
    if (in_ranges(unreadable_, at)) return i;
    out[i] = byte_at(at);
  }
  return count;
}

uint32_t AgentMemory::write(uint32_t address, const uint8_t *in, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = address + i;
    if (in_ranges(unwritable_, at)) return i;
    bytes_[at] = in[i];
  }
  return count;
}

void AgentMemory::store_bytes(uint32_t address, const std::vector<uint8_t> &bytes) {
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes_[address + i] = bytes[i];
}

std::vector<uint8_t> AgentMemory::load_bytes(uint32_t address, uint32_t count) const {
  std::vector<uint8_t> bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = byte_at(address + i);
  return bytes;
}

void AgentMemory::store_value(uint32_t address, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    int shift = big_endian_ ? 8 * (size - 1 - i) : 8 * i;
    bytes_[address + i] = static_cast<uint8_t>(value >> shift);
  }
}

uint32_t AgentMemory::load_value(uint32_t address, int size) const {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    int shift = big_endian_ ? 8 * (size - 1 - i) : 8 * i;
    value |= static_cast<uint32_t>(byte_at(address + i)) << shift;
  }
  return value;
}

void AgentMemory::store_word(uint32_t address, uint32_t value) { store_value(address, value, 4); }
uint32_t AgentMemory::load_word(uint32_t address) const { return load_value(address, 4); }
void AgentMemory::store_half(uint32_t address, uint16_t value) { store_value(address, value, 2); }
uint16_t AgentMemory::load_half(uint32_t address) const { return static_cast<uint16_t>(load_value(address, 2)); }

}  // namespace testkit

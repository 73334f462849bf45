// Sparse target memory of the scripted agent: bytes kept in target order in
// 4 KB pages made when first written, words and halfwords laid out in the
// configured byte order, and address ranges that refuse reads or writes.
#ifndef TESTKIT_AGENT_MEMORY_H
#define TESTKIT_AGENT_MEMORY_H

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace testkit {

class AgentMemory {
 public:
  void set_big_endian(bool big_endian) { big_endian_ = big_endian; }
  bool big_endian() const { return big_endian_; }

  // Bytes in [low, low + size) refuse target reads or writes.
  void add_unreadable_range(uint32_t low, uint32_t size);
  void add_unwritable_range(uint32_t low, uint32_t size);

  // Target transfers: move bytes until the first refused one and answer how
  // many moved.  A byte never written reads as 0.
  uint32_t read(uint32_t address, uint8_t *out, uint32_t count) const;
  uint32_t write(uint32_t address, const uint8_t *in, uint32_t count);

  // Test-side access, which no range refuses.
  void store_bytes(uint32_t address, const std::vector<uint8_t> &bytes);
  std::vector<uint8_t> load_bytes(uint32_t address, uint32_t count) const;
  void store_word(uint32_t address, uint32_t value);
  uint32_t load_word(uint32_t address) const;
  void store_half(uint32_t address, uint16_t value);
  uint16_t load_half(uint32_t address) const;

 private:
  struct Range {
    uint32_t low;
    uint64_t end;  // one past the last byte
  };
  enum : uint32_t { kPageBits = 12, kPageSize = 1u << kPageBits };
  using Page = std::array<uint8_t, kPageSize>;

  // The bytes from `address` up to the first refused one, at most `count`.
  static uint32_t open_run(const std::vector<Range> &ranges, uint32_t address, uint32_t count);
  // Copies bytes out (unwritten ones as 0) and in, page by page; the address
  // wraps at the top of the address space.
  void copy_out(uint32_t address, uint8_t *out, uint32_t count) const;
  void copy_in(uint32_t address, const uint8_t *in, uint32_t count);
  void store_value(uint32_t address, uint32_t value, int size);
  uint32_t load_value(uint32_t address, int size) const;

  std::unordered_map<uint32_t, std::unique_ptr<Page>> pages_;  // by address >> kPageBits
  std::vector<Range> unreadable_;
  std::vector<Range> unwritable_;
  bool big_endian_ = false;
};

}  // namespace testkit

#endif

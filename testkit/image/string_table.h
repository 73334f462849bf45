// An ELF string table: NUL-terminated names after a leading NUL, equal names shared.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testkit::image {

class StringTable {
 public:
  StringTable() : bytes_(1, 0) {}
  // Offset of the name in the table; the empty name is offset 0.
  std::uint32_t add(const std::string &name);
  const std::vector<std::uint8_t> &bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::map<std::string, std::uint32_t> offsets_;
};

}  // namespace testkit::image

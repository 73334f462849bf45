// Helpers of the assembler tests: assembling one instruction at a known address
// and reading back the words and halfwords it produced.
#pragma once

#include "assembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace asm_test {

using testkit::asm_::Result;

// Assembles `body` after ".section code, <address>, x" (and ".lisk" when asked).
inline Result assemble_at(const std::string &body, uint32_t address, bool lisk, bool big_endian = false) {
  testkit::asm_::Options options;
  options.big_endian = big_endian;
  char header[64];
  snprintf(header, sizeof header, ".section code, 0x%x, x\n", static_cast<unsigned>(address));
  return testkit::asm_::assemble(std::string(header) + (lisk ? ".lisk\n" : "") + body + "\n", options);
}

inline std::string error_text(const Result &result) {
  std::string text;
  for (const auto &e : result.errors) text += "line " + std::to_string(e.line) + ": " + e.message + "\n";
  return text;
}

inline uint32_t little_word(const std::vector<uint8_t> &bytes, size_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

inline uint16_t little_half(const std::vector<uint8_t> &bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The word of one Qor instruction at `address`; 0 with a test failure when it did not assemble.
inline uint32_t qor_word(const std::string &line, uint32_t address = 0x8000) {
  Result result = assemble_at(line, address, false);
  EXPECT_TRUE(result.ok()) << line << "\n" << error_text(result);
  if (!result.ok() || result.sections.empty() || result.sections[0].bytes.size() != 4) return 0;
  return little_word(result.sections[0].bytes, 0);
}

// The halfwords of one Lisk instruction at `address`.
inline std::vector<uint16_t> lisk_halfwords(const std::string &line, uint32_t address = 0x8000) {
  Result result = assemble_at(line, address, true);
  EXPECT_TRUE(result.ok()) << line << "\n" << error_text(result);
  std::vector<uint16_t> halves;
  if (!result.ok() || result.sections.empty()) return halves;
  const std::vector<uint8_t> &bytes = result.sections[0].bytes;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) halves.push_back(little_half(bytes, i));
  return halves;
}

struct WordCase {
  const char *source;
  uint32_t expected;
};

inline void check_words(const std::vector<WordCase> &cases, uint32_t address = 0x8000) {
  for (const WordCase &c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(qor_word(c.source, address), c.expected) << std::hex << "expected 0x" << c.expected;
  }
}

}  // namespace asm_test

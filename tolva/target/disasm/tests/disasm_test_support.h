// Helpers of the disassembler tests: a line of a given mnemonic and operands,
// and the text of one instruction as each decoder writes it.
#pragma once

#include "disasm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace disasm_test {

// The mnemonic, blanks to column `column` (at least one), then the operands.
inline std::string line(const std::string &mnemonic, const std::string &operands = "", size_t column = 9) {
  std::string text = mnemonic + " ";
  while (text.size() < column) text += ' ';
  return text + operands;
}

inline std::string qor(uint32_t word, uint32_t address = 0x8000, DisasmSymbolProc symbol = nullptr,
                       void *arg = nullptr, int address32 = 0) {
  char text[256];
  disasm_qor(word, address, text, sizeof text, arg, symbol, address32);
  return text;
}

inline std::string lisk(uint32_t halfword, uint32_t next = 0, uint32_t address = 0x8000,
                        DisasmSymbolProc symbol = nullptr, void *arg = nullptr, unsigned *size = nullptr) {
  char text[256];
  unsigned n = disasm_lisk(halfword, next, address, text, sizeof text, arg, symbol);
  if (size != nullptr) *size = n;
  return text;
}

inline std::string brisa(const std::vector<uint8_t> &bytes, uint32_t address, unsigned *length) {
  char text[256];
  *length = disasm_brisa(bytes.data(), bytes.size(), address, text, sizeof text);
  return text;
}

inline std::string fiddock(uint32_t word, uint32_t address) {
  char text[256];
  disasm_fiddock(word, address, text, sizeof text);
  return text;
}

// One word and the line expected for it.
struct WordCase {
  uint32_t word;
  std::string expected;
};

// Each word disassembled as a Qor instruction at 0x8000 gives its line.
inline void check(const std::vector<WordCase> &cases) {
  for (const WordCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
    EXPECT_EQ(qor(c.word), c.expected);
  }
}

}  // namespace disasm_test

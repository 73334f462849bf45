// The trace line of an instruction: address, instruction, its bytes as
// characters (low byte first, '.' for a byte that cannot be printed) and the
// disassembler's text for it.
#include <gtest/gtest.h>

#include <string>

#include "disasm.h"
#include "trace_line.h"

namespace {

std::string qor_text(uint32_t instruction, uint32_t address, int address32) {
  char text[256];
  disasm_qor(instruction, address, text, sizeof text, nullptr, nullptr, address32);
  return text;
}

TEST(TraceLine, QorInstructionWithPrintableBytes) {
  // Bytes 0x44, 0x43, 0x42, 0x41, low first: "DCBA".
  EXPECT_EQ(std::string(Skiv_TraceLine(0x41424344u, 0, 0x100, 5)),
            "0x00000100: 0x41424344 DCBA " + qor_text(0x41424344u, 0x100, 1));
}

TEST(TraceLine, KindsUpTo3GiveShortBranchTargets) {
  // A branch high in memory reads differently with 26-bit targets.
  ASSERT_NE(qor_text(0xEA000000u, 0x10000000, 0), qor_text(0xEA000000u, 0x10000000, 1));
  EXPECT_EQ(std::string(Skiv_TraceLine(0xEA000000u, 0, 0x10000000, 3)),
            "0x10000000: 0xea000000 .... " + qor_text(0xEA000000u, 0x10000000, 0));
  EXPECT_EQ(std::string(Skiv_TraceLine(0xEA000000u, 0, 0x10000000, 4)),
            "0x10000000: 0xea000000 .... " + qor_text(0xEA000000u, 0x10000000, 1));
}

TEST(TraceLine, LiskInstructionUsesTheSecondHalfword) {
  char text[256];
  disasm_lisk(0xF000, 0xF801, 0x200, text, sizeof text, nullptr, nullptr);
  // 0x0000F000: bytes 0x00, 0xF0, 0x00, 0x00, none printable.
  EXPECT_EQ(std::string(Skiv_TraceLine(0xF000, 0xF801, 0x200, 0x24)),
            std::string("0x00000200:     0xf000 .... ") + text);
  disasm_lisk(0x2005, 0, 0x202, text, sizeof text, nullptr, nullptr);
  // 0x00002005: 0x05, then 0x20 (a space) and two zero bytes.
  EXPECT_EQ(std::string(Skiv_TraceLine(0x2005, 0, 0x202, 0x24)), std::string("0x00000202:     0x2005 . .. ") + text);
}

}  // namespace

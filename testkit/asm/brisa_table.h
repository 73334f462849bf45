// The Brisa bytecode table of the assembler: the mnemonic the disassembler
// prints for every opcode byte and the instruction length in bytes.
#pragma once

#include <cstdint>

namespace testkit::asm_ {

struct BrisaOpcodeRow {
  const char *mnemonic;
  uint8_t length;  // bytes with the opcode; 0: a switch, whose length follows from its operands
};

extern const BrisaOpcodeRow kBrisaOpcodeRows[256];

constexpr uint8_t kBrisaTableswitch = 0xAA;
constexpr uint8_t kBrisaLookupswitch = 0xAB;
constexpr uint8_t kBrisaWide = 0xC4;
constexpr uint8_t kBrisaIinc = 0x84;

}  // namespace testkit::asm_

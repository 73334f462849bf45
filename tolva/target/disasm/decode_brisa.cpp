// The Brisa bytecode decoder: mnemonic, operand bytes, the two switches and
// wide.  It reads only the bytes it is given; a switch whose bounds or count
// are out of range, or any instruction longer than the bytes given, is shown
// as one byte with a note.
#include "disasm_decode.h"
#include "disasm_tables.h"

namespace {

const char kBadSwitch[] = "Bad switch table";
const char kBeyondBytes[] = "Instruction beyond the bytes given";

int32_t big_endian_word(const uint8_t *p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

unsigned one_byte_with_note(DisasmInsn *insn, const char *note) {
  insn_note(insn, note);
  return 1;
}

// tableswitch and lookupswitch: the length from the words after the pad.
unsigned decode_switch(const uint8_t *bytes, size_t available, uint32_t address, bool table, DisasmInsn *insn) {
  uint64_t pad = (4 - address % 4) % 4;
  uint64_t header = 1 + pad + (table ? 12 : 8);
  if (header > available) return one_byte_with_note(insn, kBeyondBytes);
  const uint8_t *words = bytes + 1 + pad;
  int64_t length;
  if (table) {
    int64_t low = big_endian_word(words + 4);
    int64_t high = big_endian_word(words + 8);
    if (high < low) return one_byte_with_note(insn, kBadSwitch);
    length = static_cast<int64_t>(header) + 4 * (high - low + 1);
  } else {
    int64_t pairs = big_endian_word(words + 4);
    if (pairs < 0) return one_byte_with_note(insn, kBadSwitch);
    length = static_cast<int64_t>(header) + 8 * pairs;
  }
  if (static_cast<uint64_t>(length) > available) return one_byte_with_note(insn, kBeyondBytes);
  return static_cast<unsigned>(length);
}

bool widened(uint8_t op) {
  return (op >= 0x15 && op <= 0x19) || (op >= 0x36 && op <= 0x3A) || op == 0xA9 || op == BRISA_IINC;
}

unsigned decode_wide(const uint8_t *bytes, size_t available, DisasmInsn *insn) {
  if (available < 2) return one_byte_with_note(insn, kBeyondBytes);
  uint8_t op = bytes[1];
  if (!widened(op)) {
    insn_text(insn, "***Unknown wide operation***");
    return 1;
  }
  unsigned length = op == BRISA_IINC ? 6 : 4;
  if (length > available) return one_byte_with_note(insn, kBeyondBytes);
  insn_text(insn, BrisaOpcodeTable[op].mnemonic);
  insn_pad(insn, Disasm_BrisaOperandColumn);
  return length;
}

}  // namespace

unsigned decode_brisa(const uint8_t *bytes, size_t available, uint32_t address, DisasmInsn *insn) {
  if (bytes == nullptr || available == 0) return one_byte_with_note(insn, kBeyondBytes);
  uint8_t op = bytes[0];
  const BrisaOpcode &entry = BrisaOpcodeTable[op];
  disasm_opcode_column(insn, entry.mnemonic, Disasm_BrisaOperandColumn);
  switch (op) {
    case BRISA_TABLESWITCH: return decode_switch(bytes, available, address, true, insn);
    case BRISA_LOOKUPSWITCH: return decode_switch(bytes, available, address, false, insn);
    case BRISA_WIDE: return decode_wide(bytes, available, insn);
    default: break;
  }
  unsigned length = op == BRISA_UNUSED ? 1 : entry.length;
  if (length > available) return one_byte_with_note(insn, kBeyondBytes);
  for (unsigned i = 1; i < length; ++i) insn_format(insn, "0x%02lx ", static_cast<long>(bytes[i]));
  return length;
}

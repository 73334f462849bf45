// The Brisa bytecode decoder: mnemonic, operand bytes, the two switches and
// wide.  It reads only the bytes it is given; a switch whose bounds or count
// are out of range, or any instruction longer than the bytes given, is shown
// as one byte with a note.
#include "disasm_decode.h"
#include "isa/brisa_opcodes.h"

namespace brisa = isa::brisa;

namespace {

const char kBadSwitch[] = "Bad switch table";
const char kBeyondBytes[] = "Instruction beyond the bytes given";

int32_t big_endian_word(const uint8_t *p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

// A bytecode shown as one byte with a note.
unsigned one_byte(const char **note, const char *text) {
  if (note != nullptr) *note = text;
  return 1;
}

// tableswitch and lookupswitch: the length from the words after the pad.
unsigned switch_length(const uint8_t *bytes, size_t available, uint32_t address, bool table, const char **note) {
  uint64_t pad = (4 - address % 4) % 4;
  uint64_t header = 1 + pad + (table ? 12 : 8);
  if (header > available) return one_byte(note, kBeyondBytes);
  const uint8_t *words = bytes + 1 + pad;
  int64_t length;
  if (table) {
    int64_t low = big_endian_word(words + 4);
    int64_t high = big_endian_word(words + 8);
    if (high < low) return one_byte(note, kBadSwitch);
    length = static_cast<int64_t>(header) + 4 * (high - low + 1);
  } else {
    int64_t pairs = big_endian_word(words + 4);
    if (pairs < 0) return one_byte(note, kBadSwitch);
    length = static_cast<int64_t>(header) + 8 * pairs;
  }
  if (static_cast<uint64_t>(length) > available) return one_byte(note, kBeyondBytes);
  return static_cast<unsigned>(length);
}

}  // namespace

unsigned brisa_length(const uint8_t *bytes, size_t available, uint32_t address, const char **note) {
  if (note != nullptr) *note = nullptr;
  if (bytes == nullptr || available == 0) return one_byte(note, kBeyondBytes);
  uint8_t op = bytes[0];
  unsigned length;
  switch (op) {
    case brisa::OpcodeTableswitch: return switch_length(bytes, available, address, true, note);
    case brisa::OpcodeLookupswitch: return switch_length(bytes, available, address, false, note);
    case brisa::OpcodeWide:
      if (available < 2) return one_byte(note, kBeyondBytes);
      if (!brisa::widenable(bytes[1])) return 1;  // an unknown wide operation
      length = bytes[1] == brisa::OpcodeIinc ? 6 : 4;
      break;
    default: length = brisa::kOpcodes[op].length; break;
  }
  if (length > available) return one_byte(note, kBeyondBytes);
  return length;
}

unsigned decode_brisa(const uint8_t *bytes, size_t available, uint32_t address, DisasmInsn *insn) {
  const char *note;
  unsigned length = brisa_length(bytes, available, address, &note);
  if (note != nullptr) {
    // Shown as one byte: the mnemonic alone (none when there is no byte).
    if (bytes != nullptr && available != 0)
      disasm_opcode_column(insn, brisa::kOpcodes[bytes[0]].mnemonic, Disasm_BrisaOperandColumn);
    insn_note(insn, note);
    return length;
  }
  uint8_t op = bytes[0];
  disasm_opcode_column(insn, brisa::kOpcodes[op].mnemonic, Disasm_BrisaOperandColumn);
  switch (op) {
    case brisa::OpcodeTableswitch:
    case brisa::OpcodeLookupswitch: return length;  // the mnemonic only
    case brisa::OpcodeWide:
      if (length == 1) {
        insn_text(insn, "***Unknown wide operation***");
      } else {
        insn_text(insn, brisa::kOpcodes[bytes[1]].mnemonic);
        insn_pad(insn, Disasm_BrisaOperandColumn);
      }
      return length;
    default: break;
  }
  for (unsigned i = 1; i < length; ++i) {
    insn_text(insn, "0x");
    insn_hex_digits(insn, bytes[i], 2);
    insn_char(insn, ' ');
  }
  return length;
}

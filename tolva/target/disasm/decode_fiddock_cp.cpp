// The Fiddock forms of coprocessors 8 and 9: control operations, special and
// Fiddock register transfers, and the Fiddock loads and stores.  What is not
// a Fiddock form is left to the next decoder with the note "Undefined Fiddock".
#include "disasm_decode.h"
#include "disasm_tables.h"

namespace {

const char kUndefinedFiddock[] = "Undefined Fiddock";

// Callers return this result directly, so the note and the refusal that sends the word on to the
// next decoder stay together.
int not_fiddock(DisasmInsn *insn) {
  insn_note(insn, kUndefinedFiddock);
  return 0;
}

void special_register(DisasmInsn *insn, uint32_t number) {
  // The number comes from a four-bit field, so the table needs 16 entries. A null entry is still
  // printed, as S and the number, with a note.
  const char *name = kFiddockSpecialRegisterNames[number];
  if (name != nullptr) {
    insn_text(insn, name);
    return;
  }
  insn_char(insn, 'S');
  insn_decimal(insn, static_cast<long>(number));
  insn_note(insn, "Bad special register");
}

// Called for the transfers that print alike for both coprocessors. MPR does not call it, because
// there coprocessor 9 is a form of its own with the suffix W.
void wrong_coprocessor_note(unsigned cp, DisasmInsn *insn) {
  if (cp == 9) insn_note(insn, "Should be CP#8");
}

int control_operation(uint32_t w, DisasmInsn *insn) {
  static const char *const kNames[6] = {"PSTATE", "PENABLE", "PDISABLE", "PRESET", "PHALT", "PALIGN"};
  insn_note_field(insn, "major opcode", bits_of(w, 24, 20), 0);
  uint32_t op2 = bits_of(w, 7, 5);
  // Guards the index into kNames, which has no entry for 6 and 7.
  if (op2 > 5) return not_fiddock(insn);
  disasm_opcode(insn, kNames[op2], qor_condition(w), "");
  if (op2 == 5) {
    static const char *const kBanks[3] = {"X", "Y", "Z"};
    insn_char(insn, '{');
    bool first = true;
    // Bits 1, 2 and 3 stand for X, Y and Z, so low bits 1010 print {X,Z}. Bit 0 has no letter in
    // the list and gets a note instead.
    for (unsigned b = 1; b <= 3; ++b) {
      if (!bit_of(w, b)) continue;
      if (!first) insn_char(insn, ',');
      insn_text(insn, kBanks[b - 1]);
      first = false;
    }
    insn_char(insn, '}');
    if (bit_of(w, 0)) insn_note(insn, "Cannot specify 'A' in banklist");
  } else {
    // For PALIGN bits 3-0 are the bank list, so they are checked as a plain field for the other
    // operations only.
    insn_note_field(insn, "0-3", bits_of(w, 3, 0), 0);
  }
  insn_note_field(insn, "12-15", bits_of(w, 15, 12), 0);
  insn_note_field(insn, "16-19", bits_of(w, 19, 16), 0);
  return 1;
}

int fiddock_register_transfer(unsigned cp, uint32_t w, DisasmInsn *insn) {
  const char *cond = qor_condition(w);
  uint32_t rd = bits_of(w, 15, 12);
  uint32_t crn = bits_of(w, 19, 16);
  uint32_t op2 = bits_of(w, 7, 5);
  // Register pairs also arrive as transfers. Their bits 24-21 are 0010, which makes this value 4
  // or 5, so they reach the default and are declined.
  switch (bits_of(w, 24, 20)) {
    case 0:
      // The minor opcode matters for register 2 alone: 0 is PRUN, 1 is PSTART, 2 is a plain MPSR
      // and 3-7 are declined. Other registers print MPSR whatever the minor opcode is.
      if (crn == 2 && op2 == 0) {
        disasm_opcode(insn, "PRUN", cond, "");
      } else if (crn == 2 && op2 == 1) {
        disasm_opcode(insn, "PSTART", cond, "");
      } else if (crn == 2 && op2 != 2) {
        return not_fiddock(insn);
      } else {
        if (crn == 2) insn_note_field(insn, "minor opcode", op2, 0);
        disasm_opcode(insn, "MPSR", cond, "");
        special_register(insn, crn);
        insn_char(insn, ',');
      }
      disasm_register(insn, rd);
      wrong_coprocessor_note(cp, insn);
      insn_note_field(insn, "0-3", bits_of(w, 3, 0), 0);
      return 1;
    case 1:
      if (op2 != 0) return not_fiddock(insn);
      disasm_opcode(insn, "MRPS", cond, "");
      disasm_register(insn, rd);
      insn_char(insn, ',');
      special_register(insn, crn);
      wrong_coprocessor_note(cp, insn);
      insn_note_field(insn, "0-3", bits_of(w, 3, 0), 0);
      return 1;
    case 2:
      if (op2 != 0) return not_fiddock(insn);
      disasm_opcode(insn, "MPR", cond, cp == 9 ? "W" : "");
      insn_fiddock_reg(insn, crn);
      insn_char(insn, ',');
      disasm_register(insn, rd);
      insn_note_field(insn, "0-3", bits_of(w, 3, 0), 0);
      return 1;
    case 3:
      if (op2 != 0) return not_fiddock(insn);
      disasm_opcode(insn, "MRP", cond, "");
      disasm_register(insn, rd);
      wrong_coprocessor_note(cp, insn);
      insn_note_field(insn, "0-3", bits_of(w, 3, 0), 0);
      insn_note_field(insn, "16-19", crn, 0);
      return 1;
    default: return not_fiddock(insn);
  }
}

void base_register(uint32_t w, DisasmInsn *insn) {
  disasm_register(insn, bits_of(w, 19, 16));
  if (bit_of(w, 21)) insn_char(insn, '!');
}

int load_store_cp8(uint32_t w, uint32_t address, DisasmInsn *insn) {
  const char *cond = qor_condition(w);
  uint32_t op = bits_of(w, 24, 20);
  int bank = bit_of(w, 24) ? 'D' : 'A';
  int size = bit_of(w, 22) ? 32 : 16;
  uint32_t offset = bits_of(w, 7, 0) * 4;
  uint32_t rd = bits_of(w, 15, 12);
  // Bit 20 makes the odd values loads and the even ones stores. The cases listed here have bits 24
  // and 23 equal; 0, 1, 4 and 5 are declined because bit 21 is clear as well.
  switch (op) {
    case 0:
    case 1:
    case 4:
    case 5: return not_fiddock(insn);
    case 2:
    case 6:
    case 24:
    case 26:
    case 28:
    case 30:
      disasm_opcode_template(insn, "STP$%d", cond, size);
      decode_transfer_address(w, address, offset, 0, Transfer_Immediate, insn);
      // STP prints no Fiddock register, so bits 15-12 are reported through a note, while LDP below
      // uses them as its destination.
      insn_note_field(insn, "12-15", rd, 0);
      return 1;
    case 3:
    case 7:
    case 25:
    case 27:
    case 29:
    case 31:
      disasm_opcode_template(insn, "LDP$%d", cond, size);
      insn_fiddock_reg(insn, rd);
      insn_char(insn, ',');
      decode_transfer_address(w, address, offset, 0, Transfer_Immediate, insn);
      return 1;
    default: break;
  }
  // What remains is 8-23, where exactly one of bits 24 and 23 is set. These are the program memory
  // forms, with bit 24 choosing bank letter D or A.
  if ((op & 1) == 0) {
    disasm_opcode_template(insn, "SPM$%c%d", cond, bank, size);
    base_register(w, insn);
    insn_char(insn, ',');
    insn_decimal_immediate(insn, static_cast<long>(offset));
    return 1;
  }
  disasm_opcode_template(insn, "LPM$%c%d", cond, bank, size);
  base_register(w, insn);
  insn_text(insn, ",{");
  // A count of 0 prints an empty list. Without this test the range would run from the first
  // register to the one before it.
  if (bits_of(w, 7, 0) != 0) {
    insn_fiddock_reg(insn, rd);
    insn_char(insn, '-');
    // The list wraps after register 15: first register 14 with a count of 4 gives (14 + 4 - 1) &
    // 15 = 1. The low four bits of the count are enough, since the result is taken modulo 16.
    insn_fiddock_reg(insn, (rd + bits_of(w, 3, 0) - 1) & 15);
  }
  insn_char(insn, '}');
  return 1;
}

// The bank letter and "," of an LDPU or LDP..U form, with its notes.
void bank_operand(uint32_t bank, DisasmInsn *insn) {
  if (bank == 0) insn_note(insn, "accumulator bank");
  insn_text(insn, kFiddockBankLetters[bank]);
  insn_char(insn, ',');
}

int load_store_cp9(uint32_t w, uint32_t address, DisasmInsn *insn) {
  const char *cond = qor_condition(w);
  uint32_t op = bits_of(w, 24, 20);
  uint32_t bank = bits_of(w, 15, 14);
  uint32_t count = bits_of(w, 7, 0);
  uint32_t wrap = bits_of(w, 13, 12);
  // Store counterparts of these values are not accepted for coprocessor 9; an even value is
  // refused by the test further down.
  if (op == 3 || op == 25 || op == 27) {
    insn_note_field(insn, "12-13", wrap, 1);
    disasm_opcode_template(insn, "LDPU$16", cond);
    bank_operand(bank, insn);
    decode_transfer_address(w, address, count * 4, 0, Transfer_Immediate, insn);
    return 1;
  }
  // Leaves the odd values 9-23, so each word past this point is a load.
  if (op < 9 || op > 23 || (op & 1) == 0) return not_fiddock(insn);
  if (count == 0) insn_note(insn, "count==0");
  // A single word with a wrap field of 1 has its own form, printed with an ordinary transfer
  // address. The constant 4 is count * 4 for a count of 1.
  if (wrap == 1 && count == 1) {
    disasm_opcode_template(insn, "LDP$16U", cond);
    bank_operand(bank, insn);
    decode_transfer_address(w, address, 4, 0, Transfer_Immediate, insn);
    return 1;
  }
  // Wrap 2 covers two registers and wrap 3 covers four, so the note appears when the count does
  // not exceed that number: counts 0-2 for the first and 0-4 for the second.
  if ((wrap == 2 && count < 3) || (wrap == 3 && count < 5)) insn_note(insn, "count<=wrap");
  const char *letter = kFiddockBankLetters[bank];
  disasm_opcode_template(insn, "LPM$%c%d", cond, bit_of(w, 24) ? 'D' : 'A', bit_of(w, 22) ? 32 : 16);
  base_register(w, insn);
  insn_char(insn, ',');
  // The wrap field sets the printed register range: 0 is the low part of register 0, 1 is register
  // 0, 2 is registers 0-1 and 3 is registers 0-3, each after the bank letter.
  switch (wrap) {
    case 0:
      insn_text(insn, letter);
      insn_text(insn, "0.l");
      break;
    case 1:
      insn_char(insn, '{');
      insn_text(insn, letter);
      insn_text(insn, "0}");
      break;
    case 2:
      insn_char(insn, '{');
      insn_text(insn, letter);
      insn_text(insn, "0-");
      insn_text(insn, letter);
      insn_text(insn, "1}");
      break;
    default:
      insn_char(insn, '{');
      insn_text(insn, letter);
      insn_text(insn, "0-");
      insn_text(insn, letter);
      insn_text(insn, "3}");
      break;
  }
  insn_char(insn, ',');
  insn_decimal_immediate(insn, static_cast<long>(count * 4));
  return 1;
}

}  // namespace

// Returning 0 lets decode_coprocessor offer the word to the next decoder. The transfer branch
// needs the coprocessor number because its forms differ in suffix and notes between 8 and 9.
extern "C" int disasm_fiddock_cp(unsigned cp, int kind, uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (cp != 8 && cp != 9) return 0;
  switch (kind) {
    case Disasm_CpData: return control_operation(w, insn);
    case Disasm_CpTransfer: return fiddock_register_transfer(cp, w, insn);
    default: return cp == 8 ? load_store_cp8(w, address, insn) : load_store_cp9(w, address, insn);
  }
}

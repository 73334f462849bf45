// The Kyn floating-point forms of coprocessors 10 and 11: data and extension
// operations with short-vector marks, register transfers, loads, stores and
// block transfers.
#include "disasm_decode.h"
#include "disasm_settings.h"
#include "disasm_tables.h"

namespace {

// Register codes (a single-precision register number; doubles print half).
uint32_t code_fd(uint32_t w) { return bits_of(w, 15, 12) * 2 + bit_of(w, 22); }
// The single bit is the lowest bit of the code: a field of 5 with bit 7 set gives 11, printed as
// s11, or as d5 for a double. data_operation also uses this value as the number of an extension
// operation.
uint32_t code_fn(uint32_t w) { return bits_of(w, 19, 16) * 2 + bit_of(w, 7); }
uint32_t code_fm(uint32_t w) { return bits_of(w, 3, 0) * 2 + bit_of(w, 5); }

void kyn_reg(DisasmInsn *insn, long code, bool is_double) {
  if (is_double) {
    insn_char(insn, 'd');
    // Halving drops the low bit, so codes 10 and 11 both print d5. load_store relies on this for
    // odd word counts.
    insn_decimal(insn, code / 2);
  } else {
    insn_char(insn, 's');
    insn_decimal(insn, code);
  }
}

// "<" length ":" stride ">" after a vector operand.
void vector_mark(DisasmInsn *insn) {
  int length = disasm_kyn_vector_length();
  int stride = disasm_kyn_vector_stride();
  insn_char(insn, '<');
  // A zero length or stride is left out, so length 4 and stride 2 print <4:2>, while length 4 and
  // stride 0 print <4>.
  if (length > 0) insn_decimal(insn, static_cast<long>(length));
  if (stride > 0) {
    insn_char(insn, ':');
    insn_decimal(insn, static_cast<long>(stride));
  }
  insn_char(insn, '>');
}

// Whether operand `position` (0 first) carries a vector mark.
bool marked(unsigned position, uint32_t fd, uint32_t own_code) {
  // A length setting of 0 turns the marks off altogether. Otherwise the destination code governs:
  // with fd at 7 or below no operand is marked, whatever its own code.
  if (disasm_kyn_vector_length() == 0) return false;
  switch (position) {
    case 0: return fd > 7;
    case 1: return own_code >= 8 && fd > 7;
    default: return fd > 7;
  }
}

// One operand of a data or extension operation.
void operand(DisasmInsn *insn, unsigned position, uint32_t code, bool is_double, uint32_t fd, bool vector) {
  if (position > 0) insn_char(insn, ',');
  kyn_reg(insn, code, is_double);
  if (vector && marked(position, fd, code)) vector_mark(insn);
}

int data_operation(uint32_t w, DisasmInsn *insn) {
  bool is_double = bit_of(w, 8) != 0;
  const char *precision = is_double ? "D" : "S";
  // Gathers four scattered bits into 0-15, with bit 23 weighing 8, bits 21-20 weighing 4 and 2,
  // and bit 6 weighing 1. Bits 21-20 = 3 with the others clear give 6. The value 15 selects the
  // extension operations.
  uint32_t op = bit_of(w, 23) * 8 + bits_of(w, 21, 20) * 2 + bit_of(w, 6);
  uint32_t fd = code_fd(w);
  if (op < 15) {
    const char *name = kKynDataNames[op];
    if (name == nullptr) return 0;
    disasm_opcode(insn, name, qor_condition(w), "");
    insn_name_append(insn, precision);
    operand(insn, 0, fd, is_double, fd, true);
    operand(insn, 1, code_fn(w), is_double, fd, true);
    operand(insn, 2, code_fm(w), is_double, fd, true);
    return 1;
  }
  // Here the second operand field is no register but the operation number, 0-31, so the name table
  // needs 32 entries.
  uint32_t e = code_fn(w);
  const char *name = kKynExtensionNames[e];
  if (name == nullptr) return 0;
  bool convert = e == 15;
  disasm_opcode(insn, name, qor_condition(w), "");
  // A conversion carries two precision letters, destination first and source second. With bit 8
  // set the name ends in "SD", the destination prints as single and the source as double.
  if (convert) insn_name_append(insn, is_double ? "S" : "D");
  insn_name_append(insn, precision);
  bool vector = e <= 3;
  // Operations 24-27 print a single-precision destination even when bit 8 is set, and 16 and 17
  // likewise print a single-precision source below.
  bool fd_double = convert ? !is_double : (e >= 24 && e <= 27 ? false : is_double);
  operand(insn, 0, fd, fd_double, fd, vector);
  // Operations 10 and 11 have one operand, so the line ends after the destination.
  if (e == 10 || e == 11) return 1;
  bool fm_double = (e == 16 || e == 17) ? false : is_double;
  operand(insn, 1, code_fm(w), fm_double, fd, vector);
  return 1;
}

// Both callers in register_transfer look up the name before they write a mnemonic, so a word with
// an unnamed register is declined with no text written.
int system_register(DisasmInsn *insn, uint32_t number) {
  const char *name = kKynSystemRegisterNames[number];
  if (name == nullptr) return 0;
  insn_text(insn, name);
  return 1;
}

int register_transfer(uint32_t w, DisasmInsn *insn) {
  bool is_double = bit_of(w, 8) != 0;
  const char *cond = qor_condition(w);
  uint32_t rd = bits_of(w, 15, 12);
  uint32_t rn = bits_of(w, 19, 16);
  uint32_t fn = code_fn(w);
  uint32_t fm = code_fm(w);
  // Even values move core registers into Kyn registers and odd values move them back, which is why
  // the operand order is reversed between neighbouring cases. Values 4 and 5 are the register
  // pairs.
  switch (bits_of(w, 23, 20)) {
    case 0:
    case 2:
      // The high-half moves exist for doubles alone, so with bit 8 clear the word is left to the
      // next decoder.
      if (bits_of(w, 23, 20) == 2 && !is_double) return 0;
      disasm_opcode(insn, bits_of(w, 23, 20) == 2 ? "FMDHR" : (is_double ? "FMDLR" : "FMSR"), cond, "");
      kyn_reg(insn, fn, is_double);
      insn_char(insn, ',');
      disasm_register(insn, rd);
      return 1;
    case 1:
    case 3:
      if (bits_of(w, 23, 20) == 3 && !is_double) return 0;
      disasm_opcode(insn, bits_of(w, 23, 20) == 3 ? "FMRDH" : (is_double ? "FMRDL" : "FMRS"), cond, "");
      disasm_register(insn, rd);
      insn_char(insn, ',');
      kyn_reg(insn, fn, is_double);
      return 1;
    case 4:
      disasm_opcode(insn, is_double ? "FMDRR" : "FMSRR", cond, "");
      if (is_double) {
        kyn_reg(insn, fm, true);
      } else {
        insn_char(insn, '{');
        kyn_reg(insn, fm, false);
        insn_char(insn, ',');
        // A pair of singles is the coded register and the one after it: code 6 prints {s6,s7}. A
        // double needs just one name.
        kyn_reg(insn, fm + 1, false);
        insn_char(insn, '}');
      }
      insn_char(insn, ',');
      disasm_register(insn, rd);
      insn_char(insn, ',');
      disasm_register(insn, rn);
      return 1;
    case 5:
      disasm_opcode(insn, is_double ? "FMRRD" : "FMRRS", cond, "");
      disasm_register(insn, rd);
      insn_char(insn, ',');
      disasm_register(insn, rn);
      insn_char(insn, ',');
      if (is_double) {
        kyn_reg(insn, fm, true);
      } else {
        insn_char(insn, '{');
        kyn_reg(insn, fm, false);
        insn_char(insn, ',');
        kyn_reg(insn, fm + 1, false);
        insn_char(insn, '}');
      }
      return 1;
    case 14:
      if (is_double || kKynSystemRegisterNames[rn] == nullptr) return 0;
      disasm_opcode(insn, "FMXR", cond, "");
      system_register(insn, rn);
      insn_char(insn, ',');
      disasm_register(insn, rd);
      return 1;
    case 15:
      if (is_double) return 0;
      // Must come before the general FMRX case, which would otherwise print core register 15 as an
      // ordinary destination. The form has no operands, hence the column of 0.
      if (rd == 15 && rn == 1) {
        disasm_opcode(insn, "FMSTAT", cond, "");
        insn->operand_column = 0;
        return 1;
      }
      if (kKynSystemRegisterNames[rn] == nullptr) return 0;
      disasm_opcode(insn, "FMRX", cond, "");
      disasm_register(insn, rd);
      insn_char(insn, ',');
      system_register(insn, rn);
      return 1;
    default: return 0;
  }
}

int load_store(uint32_t w, uint32_t address, DisasmInsn *insn) {
  bool is_double = bit_of(w, 8) != 0;
  bool load = bit_of(w, 20) != 0;
  uint32_t select = bits_of(w, 24, 21);
  uint32_t fd = code_fd(w);
  // The four bits are, from the top, bits 24, 23, 22 and 21. Bit 22 is also the low bit of the
  // register code, so values that differ in it are handled alike. After the switch 4-7, 9 and 11
  // remain, the block transfers.
  switch (select) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 13:
    case 15: return 0;
    case 8:
    case 10:
    case 12:
    case 14:
      disasm_opcode(insn, load ? "FLD" : "FST", qor_condition(w), "");
      insn_name_append(insn, is_double ? "D" : "S");
      kyn_reg(insn, fd, is_double);
      insn_char(insn, ',');
      decode_transfer_address(w, address, bits_of(w, 7, 0) * 4, 0, Transfer_Immediate, insn);
      return 1;
    default: break;
  }
  bool writeback = bit_of(w, 21) != 0;
  disasm_opcode(insn, load ? "FLDM" : "FSTM", qor_condition(w), "");
  // The IA or DB suffix is added for write-back forms only; without write-back the plain FLDM or
  // FSTM is printed.
  if (writeback) insn_name_append(insn, bit_of(w, 24) ? "DB" : "IA");
  // For doubles an odd word count selects the X form, an even one the D form.
  insn_name_append(insn, !is_double ? "S" : (bit_of(w, 0) ? "X" : "D"));
  disasm_register(insn, bits_of(w, 19, 16));
  if (writeback) insn_char(insn, '!');
  insn_text(insn, ",{");
  kyn_reg(insn, fd, is_double);
  insn_char(insn, '-');
  // The count is in words and a double takes two. From d2, code 4, a count of 6 gives 4 + 6 - 2 =
  // 8, or d4. An odd count of 7 gives 9, which also prints d4. For singles, code 4 with a count of
  // 3 ends at s6.
  long last = static_cast<long>(fd) + static_cast<long>(bits_of(w, 7, 0)) - 1 - (is_double ? 1 : 0);
  kyn_reg(insn, last, is_double);
  insn_char(insn, '}');
  return 1;
}

}  // namespace

// Both coprocessor numbers share one path; the helpers take the precision from bit 8 of the word
// and not from cp.
extern "C" int disasm_kyn(unsigned cp, int kind, uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (cp != 10 && cp != 11) return 0;
  switch (kind) {
    case Disasm_CpData: return data_operation(w, insn);
    case Disasm_CpTransfer: return register_transfer(w, insn);
    default: return load_store(w, address, insn);
  }
}

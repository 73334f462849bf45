// The Ostra floating-point forms: data operations and register transfers on
// coprocessor 1, LDF/STF on coprocessor 1 and LFM/SFM on coprocessor 2.
#include "disasm_decode.h"
#include "disasm_tables.h"

namespace {

// Fm: a constant when bit 3 is set, else a register.
void ostra_fm(uint32_t w, DisasmInsn *insn) {
  // The low three bits carry the constant itself from 0 to 5, while 6 and 7 stand for 0.5 and 10.
  // With bits 3-0 = 1110, low is 6 and the text is #0.5.
  uint32_t low = bits_of(w, 2, 0);
  if (!bit_of(w, 3))
    insn_ostra_reg(insn, low);
  else if (low <= 5)
    insn_decimal_immediate(insn, static_cast<long>(low));
  else
    insn_text(insn, low == 6 ? "#0.5" : "#10");
}

// Joins two separated bits into a table index from 0 to 3, with high_bit as the upper one. Data
// operations keep the pair in bits 19 and 7, LDF and STF in bits 22 and 15.
const char *precision(uint32_t w, unsigned high_bit, unsigned low_bit) {
  return kOstraPrecisionLetters[bit_of(w, high_bit) * 2 + bit_of(w, low_bit)];
}

const char *rounding(uint32_t w) { return kOstraRoundingLetters[bits_of(w, 6, 5)]; }

void ostra_data_operation(uint32_t w, DisasmInsn *insn) {
  bool monadic = bit_of(w, 15) != 0;
  uint32_t op = bits_of(w, 23, 20);
  disasm_opcode(insn, monadic ? kOstraMonadicNames[op] : kOstraDyadicNames[op], qor_condition(w),
                precision(w, 19, 7));
  insn_suffix_append(insn, rounding(w));
  insn_ostra_reg(insn, bits_of(w, 14, 12));
  insn_char(insn, ',');
  // A monadic operation has no first source, so bits 18-16 go to a note instead of the operand
  // list.
  if (monadic) {
    insn_note_field(insn, "Fn", bits_of(w, 18, 16), 0);
  } else {
    insn_ostra_reg(insn, bits_of(w, 18, 16));
    insn_char(insn, ',');
  }
  ostra_fm(w, insn);
}

// Returns 0 when the name table has no entry for the operation. That test comes before any output,
// so a rejected word leaves insn as it was.
int ostra_register_transfer(uint32_t w, DisasmInsn *insn) {
  uint32_t op = bits_of(w, 23, 20);
  uint32_t rd = bits_of(w, 15, 12);
  if (rd == 15) {
    const char *name = kOstraCompareNames[op];
    if (name == nullptr) return 0;
    disasm_opcode(insn, name, qor_condition(w), "");
    insn_ostra_reg(insn, bits_of(w, 18, 16));
    insn_char(insn, ',');
    ostra_fm(w, insn);
    return 1;
  }
  const char *name = kOstraTransferNames[op];
  if (name == nullptr) return 0;
  // Operation 0 prints Fn then Rd, operation 1 prints Rd then Fm, and the other named ones print
  // Rd alone.
  bool is_float = op == 0;
  bool is_fix = op == 1;
  disasm_opcode(insn, name, qor_condition(w), is_float ? precision(w, 19, 7) : "");
  if (is_float || is_fix) insn_suffix_append(insn, rounding(w));
  if (is_float) {
    insn_ostra_reg(insn, bits_of(w, 18, 16));
    insn_char(insn, ',');
  }
  disasm_register(insn, rd);
  if (is_fix) {
    insn_char(insn, ',');
    ostra_fm(w, insn);
  }
  return 1;
}

void ostra_load_store(unsigned cp, uint32_t w, uint32_t address, DisasmInsn *insn) {
  bool load = bit_of(w, 20) != 0;
  if (cp == 1) {
    disasm_opcode(insn, load ? "LDF" : "STF", qor_condition(w), precision(w, 22, 15));
    insn_ostra_reg(insn, bits_of(w, 14, 12));
    insn_char(insn, ',');
  } else {
    // Two bits hold the register count, and 0 stands for 4: bits 22 and 15 = 1, 0 give 2.
    uint32_t count = bit_of(w, 22) * 2 + bit_of(w, 15);
    disasm_opcode(insn, load ? "LFM" : "SFM", qor_condition(w), "");
    insn_ostra_reg(insn, bits_of(w, 14, 12));
    insn_char(insn, ',');
    insn_decimal(insn, static_cast<long>(count == 0 ? 4 : count));
    insn_char(insn, ',');
  }
  // The 8-bit offset counts words, so 3 becomes 12 bytes. Transfer_Immediate keeps the operand out
  // of the braces form that Transfer_Coprocessor can take.
  decode_transfer_address(w, address, bits_of(w, 7, 0) * 4, 0, Transfer_Immediate, insn);
  if (!bit_of(w, 24) && !bit_of(w, 21)) insn_note(insn, "Postindexed, no WB");
}

}  // namespace

extern "C" int disasm_ostra(unsigned cp, int kind, uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (kind == Disasm_CpLoadStore && (cp == 1 || cp == 2)) {
    ostra_load_store(cp, w, address, insn);
    return 1;
  }
  if (cp != 1) return 0;
  if (kind == Disasm_CpData) {
    ostra_data_operation(w, insn);
    return 1;
  }
  return ostra_register_transfer(w, insn);
}

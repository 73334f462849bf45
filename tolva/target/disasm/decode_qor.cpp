// The Qor decoder: dispatch on bits 27-24, multiplies, the miscellaneous
// space, data processing, branches and software interrupts, and the rewrite
// of condition-15 words.
#include "disasm_decode.h"
#include "disasm_tables.h"
#include "isa/conditions.h"
#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"

namespace qor = isa::qor;

namespace {

const char *const kStatusFieldTexts[4] = {"c", "x", "s", "f"};

void decode_undefined(uint32_t w, DisasmInsn *insn) { insn_undefined(insn, w); }

void decode_multiply(uint32_t w, DisasmInsn *insn) {
  static const unsigned kShort[] = {16, 0, 8, 12};
  static const unsigned kLong[] = {12, 16, 0, 8};
  const char *cond = qor_condition(w);
  const char *s = qor::sets_flags(w) ? "S" : "";
  if (bits_of(w, 23, 22) == 0) {
    bool accumulate = bit_of(w, 21) != 0;
    disasm_opcode(insn, accumulate ? "MLA" : "MUL", cond, s);
    disasm_registers(insn, w, kShort, accumulate ? 4 : 3);
  } else if (bit_of(w, 23)) {
    static const char *const kNames[4] = {"UMULL", "UMLAL", "SMULL", "SMLAL"};
    disasm_opcode(insn, kNames[bit_of(w, 22) * 2 + bit_of(w, 21)], cond, s);
    disasm_registers(insn, w, kLong, 4);
  } else if (bits_of(w, 27, 20) == 0x04) {
    disasm_opcode(insn, "UMAAL", cond, "");
    disasm_registers(insn, w, kLong, 4);
  } else {
    decode_undefined(w, insn);
  }
}

void decode_exclusive(uint32_t w, bool load, DisasmInsn *insn) {
  disasm_opcode(insn, load ? "LDREX" : "STREX", qor_condition(w), "");
  disasm_register(insn, qor::rd(w));
  insn_text(insn, ",");
  if (!load) {
    disasm_register(insn, qor::rm(w));
    insn_text(insn, ",");
  }
  insn_text(insn, "[");
  disasm_register(insn, qor::rn(w));
  insn_text(insn, "]");
  if (load) insn_note_field(insn, "SBO", qor::rm(w), 15);
  insn_note_field(insn, "SBO", bits_of(w, 11, 8), 15);
}

void decode_swap(uint32_t w, DisasmInsn *insn) {
  disasm_opcode(insn, "SWP", qor_condition(w), qor::byte_transfer(w) ? "B" : "");
  disasm_register(insn, qor::rd(w));
  insn_text(insn, ",");
  disasm_register(insn, qor::rm(w));
  insn_text(insn, ",[");
  disasm_register(insn, qor::rn(w));
  insn_text(insn, "]");
}

// Second operand of data processing: a shifted register, or an immediate
// rotated right; ADD and SUB from pc offer the address to the callback.
void decode_second_operand(uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (!qor::immediate_form(w)) {
    decode_shifted_register(w, insn);
    return;
  }
  uint32_t opcode = qor::opcode(w);
  uint32_t rotation = qor::rotation(w);
  uint32_t value = qor::rotated_immediate(w);
  bool pc_relative = (opcode == qor::OpADD || opcode == qor::OpSUB) && qor::rn(w) == 15;
  uint32_t target = opcode == qor::OpADD ? address + 8 + value : address + 8 - value;
  if (pc_relative)
    insn_symbol_begin(insn, opcode == qor::OpADD ? Disasm_SymAddressAdd : Disasm_SymAddressSub,
                      static_cast<int32_t>(value), target, 0);
  insn_immediate(insn, value);
  if (value == 0 && rotation != 0) insn_format(insn, ", %ld", static_cast<long>(rotation));
  if (pc_relative) {
    insn_text(insn, " ; ");
    insn_immediate(insn, target);
    insn_symbol_end(insn);
  }
}

void decode_data_processing(uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (w == 0xE1A00000) {
    disasm_opcode(insn, "NOP", "", "");
    return;
  }
  uint32_t opcode = qor::opcode(w);
  uint32_t rd = qor::rd(w);
  uint32_t rn = qor::rn(w);
  bool compare = qor::is_comparison(opcode);
  bool move = qor::is_move(opcode);
  const char *suffix = "";
  if (qor::sets_flags(w)) suffix = compare ? (rd == 15 ? "P" : "") : "S";

  bool adr = false;
  if (rn == 15 && rd != 15 && qor::immediate_form(w) && (opcode == qor::OpADD || opcode == qor::OpSUB))
    adr = insn_symbol_accepts(insn, opcode == qor::OpADD ? Disasm_SymAddressAdd : Disasm_SymAddressSub, 0,
                              address + 8, 0);

  disasm_opcode(insn, adr ? "ADR" : kQorDataProcessingNames[opcode], qor_condition(w), suffix);
  if (!compare) {
    disasm_register(insn, rd);
    insn_text(insn, ",");
  } else if (rd != 0 && rd != 15) {
    insn_note_field(insn, "Rd", rd, 0);
  }
  if (move) {
    insn_note_field(insn, "Rn", rn, 0);
  } else if (!adr) {
    disasm_register(insn, rn);
    insn_text(insn, ",");
  }
  decode_second_operand(w, address, insn);
}

void decode_signed_halfword_multiply(uint32_t w, DisasmInsn *insn) {
  static const unsigned kAccumulate[] = {16, 0, 8, 12};
  static const unsigned kLong[] = {12, 16, 0, 8};
  const char *x = bit_of(w, 5) ? "T" : "B";
  const char *y = bit_of(w, 6) ? "T" : "B";
  const char *cond = qor_condition(w);
  switch (qor::miscellaneous_op(w)) {
    case 0:
      disasm_opcode(insn, "SMLA", cond, "");
      insn_name_append(insn, x);
      insn_name_append(insn, y);
      disasm_registers(insn, w, kAccumulate, 4);
      break;
    case 1:
      disasm_opcode(insn, bit_of(w, 5) ? "SMULW" : "SMLAW", cond, "");
      insn_name_append(insn, y);
      disasm_registers(insn, w, kAccumulate, bit_of(w, 5) ? 3 : 4);
      break;
    case 2:
      disasm_opcode(insn, "SMLAL", cond, "");
      insn_name_append(insn, x);
      insn_name_append(insn, y);
      disasm_registers(insn, w, kLong, 4);
      break;
    default:
      disasm_opcode(insn, "SMUL", cond, "");
      insn_name_append(insn, x);
      insn_name_append(insn, y);
      disasm_registers(insn, w, kAccumulate, 3);
      break;
  }
}

void decode_status_write(uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (qor::rd(w) != 15 || !(qor::immediate_form(w) || bits_of(w, 11, 4) == 0)) {
    decode_undefined(w, insn);
    return;
  }
  disasm_opcode(insn, "MSR", qor_condition(w), "");
  insn_text(insn, (w & qor::StatusBit) ? "SPSR" : "CPSR");
  insn_text(insn, "_");
  for (unsigned i = 0; i < 4; ++i)
    if (bit_of(qor::status_fields(w), i)) insn_text(insn, kStatusFieldTexts[i]);
  insn_text(insn, ",");
  decode_second_operand(w, address, insn);
  if (qor::status_fields(w) == 0) insn_note(insn, "field-mask = 0");
}

void decode_status_read(uint32_t w, DisasmInsn *insn) {
  if (bits_of(w, 19, 16) != 15) {
    decode_undefined(w, insn);
    return;
  }
  disasm_opcode(insn, "MRS", qor_condition(w), "");
  disasm_register(insn, qor::rd(w));
  insn_text(insn, ",");
  insn_text(insn, (w & qor::StatusBit) ? "SPSR" : "CPSR");
  insn_note_field(insn, "0-11", bits_of(w, 11, 0), 0);
}

// Bits 24-23 = 10 with bit 20 clear, other than the register forms with bits
// 7 and 4 set.
void decode_miscellaneous(uint32_t w, uint32_t address, DisasmInsn *insn) {
  bool immediate = qor::immediate_form(w);
  uint32_t b74 = bits_of(w, 7, 4);
  const char *cond = qor_condition(w);
  if (!immediate && b74 != 0 && bits_of(w, 19, 8) == 0xFFF && qor::miscellaneous_op(w) == 1) {
    const char *name = b74 < 4 ? kBranchExchangeNames[b74] : nullptr;
    if (name == nullptr) {
      decode_undefined(w, insn);
      return;
    }
    disasm_opcode(insn, name, cond, "");
    disasm_register(insn, qor::rm(w));
  } else if (bits_of(w, 27, 20) == 0x16 && b74 == 1) {
    static const unsigned kFields[] = {12, 0};
    disasm_opcode(insn, "CLZ", cond, "");
    disasm_registers(insn, w, kFields, 2);
  } else if (bits_of(w, 27, 23) == 2 && bits_of(w, 11, 4) == 0x05) {
    static const unsigned kFields[] = {12, 0, 16};
    disasm_opcode(insn, kSaturatingArithmeticNames[qor::miscellaneous_op(w)], cond, "");
    disasm_registers(insn, w, kFields, 3);
  } else if (bits_of(w, 27, 23) == 2 && bit_of(w, 7) && !bit_of(w, 4)) {
    decode_signed_halfword_multiply(w, insn);
  } else if (immediate && !bit_of(w, 21)) {
    decode_undefined(w, insn);
  } else if (bit_of(w, 21)) {
    decode_status_write(w, address, insn);
  } else {
    decode_status_read(w, insn);
  }
}

void decode_branch(uint32_t w, uint32_t address, int address32, DisasmInsn *insn) {
  int32_t offset;
  if ((w & 0xFE000000) == 0xFA000000) {
    offset = static_cast<int32_t>(qor::exchange_displacement(w));
    disasm_opcode(insn, "BLX", "", "");
  } else {
    offset = static_cast<int32_t>(qor::branch_displacement(w));
    disasm_opcode(insn, qor::links(w) ? "BL" : "B", qor_condition(w), "");
  }
  uint32_t target = address + 8 + static_cast<uint32_t>(offset);
  if (!address32) target &= 0x3FFFFFF;
  insn_symbol_begin(insn, Disasm_SymBranch, offset, target, 0);
  insn_hex(insn, target);
  insn_symbol_end(insn);
}

void decode_software_interrupt(uint32_t w, DisasmInsn *insn) {
  uint32_t number = qor::swi_number(w);
  disasm_opcode(insn, "SWI", qor_condition(w), "");
  insn_symbol_begin(insn, Disasm_SymSwi, static_cast<int32_t>(number), 0, 0);
  insn_hex(insn, number);
  insn_symbol_end(insn);
}

// Bits 27-24 = 0 to 3 after the multiplies and the exclusive forms.
void decode_data_space(uint32_t w, uint32_t address, DisasmInsn *insn) {
  bool immediate = qor::immediate_form(w);
  bool b7 = bit_of(w, 7) != 0;
  bool b4 = bit_of(w, 4) != 0;
  bool miscellaneous = bits_of(w, 24, 23) == 2 && !bit_of(w, 20) && !(!immediate && b7 && b4);
  if (miscellaneous)
    decode_miscellaneous(w, address, insn);
  else if (immediate || !b7 || !b4)
    decode_data_processing(w, address, insn);
  else if (bits_of(w, 24, 23) == 2 && bits_of(w, 21, 20) == 0 && bits_of(w, 11, 4) == 0x09)
    decode_swap(w, insn);
  else if (qor::halfword_form(w) != 0)
    decode_extra_transfer(w, insn);
  else
    decode_undefined(w, insn);
}

void decode_qor_word(uint32_t w, uint32_t address, int address32, DisasmInsn *insn) {
  uint32_t group = qor::group(w);
  if (group == 0 && bits_of(w, 7, 4) == 9) {
    decode_multiply(w, insn);
    return;
  }
  if (group <= 1) {
    if (bits_of(w, 31, 20) == 0xE12 && bits_of(w, 7, 4) == 7) {
      disasm_opcode(insn, "BKPT", "", "");
      insn_number(insn, bits_of(w, 19, 8) << 4 | bits_of(w, 3, 0));
      return;
    }
    if ((w & 0x0FF000F0) == 0x01900090) {
      decode_exclusive(w, true, insn);
      return;
    }
    if ((w & 0x0FF000F0) == 0x01800090) {
      decode_exclusive(w, false, insn);
      return;
    }
  }
  switch (group) {
    case 0:
    case 1:
    case 2:
    case 3: decode_data_space(w, address, insn); break;
    case 4:
    case 5: decode_single_transfer(w, address, insn); break;
    case 6:
    case 7:
      if (bit_of(w, 4))
        decode_qor_media(w, insn);
      else
        decode_single_transfer(w, address, insn);
      break;
    case 8:
    case 9: decode_block_transfer(w, insn); break;
    case 10:
    case 11: decode_branch(w, address, address32, insn); break;
    case 12:
    case 13:
    case 14: decode_coprocessor(w, address, insn); break;
    default: decode_software_interrupt(w, insn); break;
  }
}

// Condition-15 words kept as decoded: PLD (0xF4-0xF7 with Rd 15), BLX and the
// coprocessor forms (0xFA-0xFE).
bool kept_unconditional(uint32_t w) {
  uint32_t top = w >> 24;
  return (top >= 0xF4 && top <= 0xF7 && qor::rd(w) == 15) || (top >= 0xFA && top <= 0xFE);
}

}  // namespace

const char *qor_condition(uint32_t w) {
  uint32_t cond = qor::condition(w);
  uint32_t group = qor::group(w);
  if (cond == isa::ConditionNV && group >= 0xC && group <= 0xE) return "2";
  return kQorConditionNames[cond];
}

void decode_qor(uint32_t w, uint32_t address, int address32, DisasmInsn *insn) {
  if (qor::condition(w) != isa::ConditionNV || kept_unconditional(w)) {
    decode_qor_word(w, address, address32, insn);
    return;
  }
  // The first pass only gathers the notes that an undefined result keeps;
  // its operands are thrown away, so the callback is not asked.
  DisasmSymbolProc symbol = insn->symbol;
  insn->symbol = nullptr;
  decode_qor_word(w, address, address32, insn);
  insn->symbol = symbol;
  decode_qor_unconditional(w, insn);
}

// The Qor decoder: dispatch by the class table, multiplies, the miscellaneous
// space, data processing, branches and software interrupts, and the rewrite
// of condition-15 words.
#include "decode_classes.h"
#include "disasm_decode.h"
#include "disasm_tables.h"
#include "isa/conditions.h"
#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"

namespace qor = isa::qor;

namespace {

// Indexed by bit number within the status field mask, lowest bit first, so a mask of 9 prints
// "cf".
const char *const kStatusFieldTexts[4] = {"c", "x", "s", "f"};

void decode_undefined(uint32_t w, DisasmInsn *insn) { insn_undefined(insn, w); }

// Lowest bit of each register field, in printing order. The accumulator at bit 12 stands last so
// that MUL can use the same list with a count of 3.
const unsigned kMultiplyFields[] = {16, 0, 8, 12};
// The long forms print two result registers first, from bits 12 and 16, then the two factors.
// UMAAL and SMLAL by halfwords share this order.
const unsigned kLongMultiplyFields[] = {12, 16, 0, 8};

void decode_multiply(uint32_t w, DisasmInsn *insn) {
  bool accumulate = bit_of(w, 21) != 0;
  disasm_opcode(insn, accumulate ? "MLA" : "MUL", qor_condition(w), qor::sets_flags(w) ? "S" : "");
  disasm_registers(insn, w, kMultiplyFields, accumulate ? 4 : 3);
}

void decode_multiply_long(uint32_t w, DisasmInsn *insn) {
  static const char *const kNames[4] = {"UMULL", "UMLAL", "SMULL", "SMLAL"};
  // Bit 22 selects signed and bit 21 accumulate, so bits 1, 0 give index 2, SMULL.
  disasm_opcode(insn, kNames[bit_of(w, 22) * 2 + bit_of(w, 21)], qor_condition(w), qor::sets_flags(w) ? "S" : "");
  disasm_registers(insn, w, kLongMultiplyFields, 4);
}

void decode_multiply_accumulate_accumulate(uint32_t w, DisasmInsn *insn) {
  disasm_opcode(insn, "UMAAL", qor_condition(w), "");
  disasm_registers(insn, w, kLongMultiplyFields, 4);
}

// Both directions print Rd and the bracketed base. The store has one more register between them,
// taken from bits 3-0; in the load those bits carry no operand and are passed to a note with the
// expected value 15.
void decode_exclusive(uint32_t w, bool load, DisasmInsn *insn) {
  disasm_opcode(insn, load ? "LDREX" : "STREX", qor_condition(w), "");
  disasm_register(insn, qor::rd(w));
  insn_char(insn, ',');
  if (!load) {
    disasm_register(insn, qor::rm(w));
    insn_char(insn, ',');
  }
  insn_char(insn, '[');
  disasm_register(insn, qor::rn(w));
  insn_char(insn, ']');
  if (load) insn_note_field(insn, "SBO", qor::rm(w), 15);
  insn_note_field(insn, "SBO", bits_of(w, 11, 8), 15);
}

void decode_swap(uint32_t w, DisasmInsn *insn) {
  disasm_opcode(insn, "SWP", qor_condition(w), qor::byte_transfer(w) ? "B" : "");
  disasm_register(insn, qor::rd(w));
  insn_char(insn, ',');
  disasm_register(insn, qor::rm(w));
  insn_text(insn, ",[");
  disasm_register(insn, qor::rn(w));
  insn_char(insn, ']');
}

// Second operand of data processing: a shifted register, or an immediate
// rotated right; ADD and SUB from pc offer the address to the callback.
void decode_second_operand(uint32_t w, uint32_t address, DisasmInsn *insn) {
  // Also serves MSR, whose operand has the same two forms. The register form ends here, since the
  // pc-relative handling below concerns constants alone.
  if (!qor::immediate_form(w)) {
    decode_shifted_register(w, insn);
    return;
  }
  uint32_t opcode = qor::opcode(w);
  uint32_t rotation = qor::rotation(w);
  uint32_t value = qor::rotated_immediate(w);
  bool pc_relative = (opcode == qor::OpADD || opcode == qor::OpSUB) && qor::rn(w) == 15;
  // The pc reads as the instruction's address plus 8. At address 0x8000, a SUB of 0x10 gives
  // 0x8000 + 8 - 0x10 = 0x7FF8. The value is meaningful only when pc_relative holds, and it is
  // used only then.
  uint32_t target = opcode == qor::OpADD ? address + 8 + value : address + 8 - value;
  // When the callback takes the address it has supplied the whole operand, so neither the constant
  // nor the target comment may follow.
  if (pc_relative && insn_symbol(insn, opcode == qor::OpADD ? Disasm_SymAddressAdd : Disasm_SymAddressSub,
                                 static_cast<int32_t>(value), target, 0))
    return;
  insn_immediate(insn, value);
  // Zero stays zero under any rotation, so the printed constant alone would hide a nonzero
  // rotation field. It is written out to keep such encodings distinguishable.
  if (value == 0 && rotation != 0) {
    insn_text(insn, ", ");
    insn_decimal(insn, static_cast<long>(rotation));
  }
  if (pc_relative) {
    insn_text(insn, " ; ");
    insn_immediate(insn, target);
  }
}

void decode_data_processing(uint32_t w, uint32_t address, DisasmInsn *insn) {
  // This exact word is MOV r0,r0 with condition AL. The test compares all 32 bits, so the same
  // move under another condition still prints as a move.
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
  // Comparisons set the flags by nature, so they get no S; with Rd 15 they take P instead.
  if (qor::sets_flags(w)) suffix = compare ? (rd == 15 ? "P" : "") : "S";

  // The mnemonic must be settled before the operands are printed, so the callback is first asked
  // whether it would accept an address here, with offset 0 and the bare pc value. On acceptance
  // the name becomes ADR and Rn is left out below; the real value is offered later by
  // decode_second_operand. Rd 15 is excluded and keeps the ADD or SUB name.
  bool adr = false;
  if (rn == 15 && rd != 15 && qor::immediate_form(w) && (opcode == qor::OpADD || opcode == qor::OpSUB))
    adr = insn_symbol_accepts(insn, opcode == qor::OpADD ? Disasm_SymAddressAdd : Disasm_SymAddressSub, 0,
                              address + 8, 0);

  disasm_opcode(insn, adr ? "ADR" : kQorDataProcessingNames[opcode], qor_condition(w), suffix);
  if (!compare) {
    disasm_register(insn, rd);
    insn_char(insn, ',');
  } else if (rd != 0 && rd != 15) {
    insn_note_field(insn, "Rd", rd, 0);
  }
  // Moves take no first operand, so the Rn field goes to a note. For ADR the pc base is already
  // implied by the printed address.
  if (move) {
    insn_note_field(insn, "Rn", rn, 0);
  } else if (!adr) {
    disasm_register(insn, rn);
    insn_char(insn, ',');
  }
  decode_second_operand(w, address, insn);
}

// Builds the name in pieces: bit 5 picks the top or bottom half of the first factor and bit 6 that
// of the second. For operation 0 with bit 5 set and bit 6 clear, the pieces are SMLA, T and B.
void decode_signed_halfword_multiply(uint32_t w, DisasmInsn *insn) {
  const char *x = bit_of(w, 5) ? "T" : "B";
  const char *y = bit_of(w, 6) ? "T" : "B";
  const char *cond = qor_condition(w);
  switch (qor::miscellaneous_op(w)) {
    case 0:
      disasm_opcode(insn, "SMLA", cond, "");
      insn_name_append(insn, x);
      insn_name_append(insn, y);
      disasm_registers(insn, w, kMultiplyFields, 4);
      break;
    case 1:
      // In this operation bit 5 tells the multiply from the multiply-accumulate, so only y is
      // appended. SMULW has no accumulator and prints three registers, SMLAW four.
      disasm_opcode(insn, bit_of(w, 5) ? "SMULW" : "SMLAW", cond, "");
      insn_name_append(insn, y);
      disasm_registers(insn, w, kMultiplyFields, bit_of(w, 5) ? 3 : 4);
      break;
    case 2:
      disasm_opcode(insn, "SMLAL", cond, "");
      insn_name_append(insn, x);
      insn_name_append(insn, y);
      disasm_registers(insn, w, kLongMultiplyFields, 4);
      break;
    default:
      disasm_opcode(insn, "SMUL", cond, "");
      insn_name_append(insn, x);
      insn_name_append(insn, y);
      disasm_registers(insn, w, kMultiplyFields, 3);
      break;
  }
}

void decode_status_write(uint32_t w, uint32_t address, DisasmInsn *insn) {
  // The Rd field must be all ones. Bits 11-4 must be zero only in the register form, because in
  // the immediate form they hold the rotation and part of the constant.
  if (qor::rd(w) != 15 || !(qor::immediate_form(w) || bits_of(w, 11, 4) == 0)) {
    decode_undefined(w, insn);
    return;
  }
  disasm_opcode(insn, "MSR", qor_condition(w), "");
  insn_text(insn, (w & qor::StatusBit) ? "SPSR" : "CPSR");
  insn_char(insn, '_');
  for (unsigned i = 0; i < 4; ++i)
    if (bit_of(qor::status_fields(w), i)) insn_text(insn, kStatusFieldTexts[i]);
  insn_char(insn, ',');
  decode_second_operand(w, address, insn);
  // A zero mask prints nothing after the underscore, so the note explains the bare name.
  if (qor::status_fields(w) == 0) insn_note(insn, "field-mask = 0");
}

void decode_status_read(uint32_t w, DisasmInsn *insn) {
  // The field that would hold Rn must be all ones, otherwise the word is undefined.
  if (bits_of(w, 19, 16) != 15) {
    decode_undefined(w, insn);
    return;
  }
  disasm_opcode(insn, "MRS", qor_condition(w), "");
  disasm_register(insn, qor::rd(w));
  insn_char(insn, ',');
  insn_text(insn, (w & qor::StatusBit) ? "SPSR" : "CPSR");
  insn_note_field(insn, "0-11", bits_of(w, 11, 0), 0);
}

// The BX family: bits 19-8 all set in a register form with bits 22-21 = 01.
bool exchange_form(uint32_t w) { return bits_of(w, 19, 8) == 0xFFF; }

void decode_branch_exchange(uint32_t w, DisasmInsn *insn) {
  uint32_t b74 = bits_of(w, 7, 4);
  // The range test guards the table index, as bits 7-4 can reach 15. A null entry inside the range
  // is treated as undefined too.
  const char *name = b74 < 4 ? kBranchExchangeNames[b74] : nullptr;
  if (name == nullptr) {
    decode_undefined(w, insn);
    return;
  }
  disasm_opcode(insn, name, qor_condition(w), "");
  disasm_register(insn, qor::rm(w));
}

// QADD, QSUB, QDADD and QDSUB: bits 7-4 = 0101 with bits 11-8 clear.
bool saturating_form(uint32_t w) { return bits_of(w, 11, 8) == 0; }

void decode_saturating(uint32_t w, DisasmInsn *insn) {
  // The register at bit 0 prints before the one at bit 16, unlike the usual order of data
  // processing.
  static const unsigned kFields[] = {12, 0, 16};
  disasm_opcode(insn, kSaturatingArithmeticNames[qor::miscellaneous_op(w)], qor_condition(w), "");
  disasm_registers(insn, w, kFields, 3);
}

void decode_count_leading_zeros(uint32_t w, DisasmInsn *insn) {
  static const unsigned kFields[] = {12, 0};
  disasm_opcode(insn, "CLZ", qor_condition(w), "");
  disasm_registers(insn, w, kFields, 2);
}

void decode_exchange_or_status_write(uint32_t w, uint32_t address, DisasmInsn *insn) {
  if (exchange_form(w))
    decode_branch_exchange(w, insn);
  else
    decode_status_write(w, address, insn);
}

void decode_breakpoint(uint32_t w, uint32_t address, DisasmInsn *insn) {
  // Only condition AL makes a breakpoint. Under other conditions the word falls back to the
  // reading its class shares with BX and MSR.
  if (qor::condition(w) != isa::ConditionAL) {
    decode_exchange_or_status_write(w, address, insn);
    return;
  }
  disasm_opcode(insn, "BKPT", "", "");
  // The 16-bit number is split around bits 7-4: 0x123 in bits 19-8 and 4 in bits 3-0 join to
  // 0x1234.
  insn_number(insn, bits_of(w, 19, 8) << 4 | bits_of(w, 3, 0));
}

void decode_branch(uint32_t w, uint32_t address, int address32, DisasmInsn *insn) {
  int32_t offset;
  // The mask leaves out bit 24, so top bytes 0xFA and 0xFB both become BLX. The top four bits are
  // used up by the encoding, hence the empty condition.
  if ((w & 0xFE000000) == 0xFA000000) {
    offset = static_cast<int32_t>(qor::exchange_displacement(w));
    disasm_opcode(insn, "BLX", "", "");
  } else {
    offset = static_cast<int32_t>(qor::branch_displacement(w));
    disasm_opcode(insn, qor::links(w) ? "BL" : "B", qor_condition(w), "");
  }
  // Unsigned arithmetic lets backward branches wrap correctly: at 0x8000 an offset of -8 gives
  // 0x8000, a branch to itself.
  uint32_t target = address + 8 + static_cast<uint32_t>(offset);
  // Without 32-bit addressing the target wraps within 26 bits, so 0x4000004 becomes 4.
  if (!address32) target &= 0x3FFFFFF;
  if (!insn_symbol(insn, Disasm_SymBranch, offset, target, 0)) insn_hex(insn, target);
}

void decode_software_interrupt(uint32_t w, DisasmInsn *insn) {
  uint32_t number = qor::swi_number(w);
  disasm_opcode(insn, "SWI", qor_condition(w), "");
  if (!insn_symbol(insn, Disasm_SymSwi, static_cast<int32_t>(number), 0, 0)) insn_hex(insn, number);
}

// One word by its class (decode_classes.h).
void decode_qor_word(uint32_t w, uint32_t address, int address32, DisasmInsn *insn) {
  // The class index does not separate every encoding. Classes with "Or" in their name cover
  // several, and their cases look at further bits of the word to choose; words that fit no reading
  // end as undefined.
  switch (kQorClassTable.classes[qor_class_index(w)]) {
    case QorClass_Multiply: decode_multiply(w, insn); break;
    case QorClass_MultiplyLong: decode_multiply_long(w, insn); break;
    case QorClass_MultiplyAccumulateAccumulate: decode_multiply_accumulate_accumulate(w, insn); break;
    case QorClass_BreakpointOrExchangeOrStatusWrite: decode_breakpoint(w, address, insn); break;
    case QorClass_LoadExclusive: decode_exclusive(w, true, insn); break;
    case QorClass_StoreExclusive: decode_exclusive(w, false, insn); break;
    case QorClass_SwapOrUndefined:
      if (bits_of(w, 11, 8) == 0)
        decode_swap(w, insn);
      else
        decode_undefined(w, insn);
      break;
    case QorClass_ExtraTransfer: decode_extra_transfer(w, insn); break;
    case QorClass_StatusRead: decode_status_read(w, insn); break;
    case QorClass_StatusWrite: decode_status_write(w, address, insn); break;
    case QorClass_SaturatingOrStatusRead:
      if (saturating_form(w))
        decode_saturating(w, insn);
      else
        decode_status_read(w, insn);
      break;
    case QorClass_SaturatingOrStatusWrite:
      if (saturating_form(w))
        decode_saturating(w, insn);
      else
        decode_status_write(w, address, insn);
      break;
    case QorClass_ExchangeOrStatusWrite: decode_exchange_or_status_write(w, address, insn); break;
    case QorClass_ExchangeOrSaturatingOrStatusWrite:
      // At most one of the two tests can hold, since bits 19-8 all set rules out bits 11-8 clear.
      // The status write takes what is left and checks its own fixed bits.
      if (exchange_form(w))
        decode_branch_exchange(w, insn);
      else if (saturating_form(w))
        decode_saturating(w, insn);
      else
        decode_status_write(w, address, insn);
      break;
    case QorClass_ExchangeOrSignedMultiply:
      if (exchange_form(w))
        decode_branch_exchange(w, insn);
      else
        decode_signed_halfword_multiply(w, insn);
      break;
    case QorClass_SignedMultiply: decode_signed_halfword_multiply(w, insn); break;
    case QorClass_CountLeadingZeros: decode_count_leading_zeros(w, insn); break;
    case QorClass_DataProcessing: decode_data_processing(w, address, insn); break;
    case QorClass_SingleTransfer: decode_single_transfer(w, address, insn); break;
    case QorClass_Media: decode_qor_media(w, insn); break;
    case QorClass_BlockTransfer: decode_block_transfer(w, insn); break;
    case QorClass_Branch: decode_branch(w, address, address32, insn); break;
    case QorClass_Coprocessor: decode_coprocessor(w, address, insn); break;
    case QorClass_SoftwareInterrupt: decode_software_interrupt(w, insn); break;
    default: decode_undefined(w, insn); break;
  }
}

// Condition-15 words kept as decoded: PLD (0xF4-0xF7 with Rd 15), BLX and the
// coprocessor forms (0xFA-0xFE).
bool kept_unconditional(uint32_t w) {
  uint32_t top = w >> 24;
  // The Rd test matches the one in decode_single_transfer that prints PLD. Top bytes 0xF8, 0xF9
  // and 0xFF are left out, as are 0xF0 to 0xF3.
  return (top >= 0xF4 && top <= 0xF7 && qor::rd(w) == 15) || (top >= 0xFA && top <= 0xFE);
}

}  // namespace

// Supplies the condition text for the decoders here and in the other files. In coprocessor groups
// 0xC to 0xE, condition 15 marks the second instruction set, so the text is "2", as in CDP2. Group
// 0xF keeps the table's entry.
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
  // The callback must be back in place before the second decoder runs, and so that the caller
  // finds its structure unchanged in this respect.
  insn->symbol = symbol;
  decode_qor_unconditional(w, insn);
}

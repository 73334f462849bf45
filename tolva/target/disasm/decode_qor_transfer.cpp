// Qor transfers: single, halfword/signed/doubleword and block transfers, the
// shifted-register operand and the address operand shared with the
// coprocessor loads and stores.
#include "disasm_decode.h"
#include "disasm_tables.h"
#include "isa/conditions.h"
#include "isa/qor_fields.h"

namespace qor = isa::qor;

// Shared by data processing and by single transfers with a register offset.
void decode_shifted_register(uint32_t w, DisasmInsn *insn) {
  disasm_register(insn, qor::rm(w));
  uint32_t type = qor::shift_type(w);
  if (qor::shifts_by_register(w)) {
    insn_char(insn, ',');
    insn_text(insn, kQorShiftNames[type]);
    insn_char(insn, ' ');
    disasm_register(insn, qor::rs(w));
    return;
  }
  uint32_t amount = qor::shift_amount(w);
  // A zero amount is special for each shift type: LSL #0 is the plain register, ROR #0 encodes
  // RRX, and LSR and ASR mean a shift by 32.
  if (type == 0 && amount == 0) return;
  if (type == 3 && amount == 0) {
    insn_text(insn, ",RRX");
    return;
  }
  if ((type == 1 || type == 2) && amount == 0) amount = 32;
  insn_char(insn, ',');
  insn_text(insn, kQorShiftNames[type]);
  insn_char(insn, ' ');
  insn_decimal_immediate(insn, static_cast<long>(amount));
}

// Takes the offset as a magnitude in bytes and reads its direction from the word. The callback is
// offered the address first; if it declines, the operand is printed here.
void decode_transfer_address(uint32_t w, uint32_t address, uint32_t offset, int size, enum TransferAddressForm form,
                             DisasmInsn *insn) {
  bool pre = qor::pre_indexed(w);
  bool up = qor::up(w);
  bool writeback = qor::writes_back(w);
  bool load = qor::loads(w);
  // In single transfers the immediate bit has the opposite sense to data processing: set means a
  // register offset.
  bool register_offset = form == Transfer_Single && qor::immediate_form(w);
  uint32_t rn = qor::rn(w);
  int32_t signed_offset = up ? static_cast<int32_t>(offset) : -static_cast<int32_t>(offset);

  // A pc base gives a fixed address, printed in place of the brackets. At 0x1000 with offset 4
  // downwards it is 0x1000 + 8 - 4 = 0x1004.
  if (rn == 15 && pre && !register_offset) {
    uint32_t target = address + 8 + static_cast<uint32_t>(signed_offset);
    if (!insn_symbol(insn, load ? Disasm_SymPcLoad : Disasm_SymPcStore, signed_offset, target, size))
      insn_hex(insn, target);
    return;
  }

  // For other bases the callback receives the register number where the pc case passes a target.
  if (pre && !register_offset &&
      insn_symbol(insn, load ? Disasm_SymRegLoad : Disasm_SymRegStore, signed_offset, rn, size))
    return;
  insn_char(insn, '[');
  disasm_register(insn, rn);
  if (!pre) insn_char(insn, ']');
  insn_char(insn, ',');
  if (register_offset) {
    if (!up) insn_char(insn, '-');
    decode_shifted_register(w, insn);
  } else if (form == Transfer_Coprocessor && !pre && !writeback && up) {
    insn_char(insn, '{');
    insn_number(insn, offset / 4);
    insn_char(insn, '}');
  } else {
    insn_signed_immediate(insn, up, offset);
  }
  if (pre) {
    insn_char(insn, ']');
    if (writeback) insn_char(insn, '!');
  }
}

void decode_single_transfer(uint32_t w, uint32_t address, DisasmInsn *insn) {
  bool load = qor::loads(w);
  bool byte = qor::byte_transfer(w);
  uint32_t rd = qor::rd(w);
  if (qor::condition(w) == isa::ConditionNV && rd == 15) {
    disasm_opcode(insn, "PLD", "", "");
  } else {
    disasm_opcode(insn, load ? "LDR" : "STR", qor_condition(w), byte ? "B" : "");
    // Post-indexing writes the base back anyway, so the writeback bit marks the T variant here.
    if (!qor::pre_indexed(w) && qor::writes_back(w)) insn_suffix_append(insn, "T");
    disasm_register(insn, rd);
    insn_char(insn, ',');
  }
  // In the register form the 0 is a filler, since decode_transfer_address prints the register from
  // the word.
  uint32_t offset = qor::immediate_form(w) ? 0 : qor::offset12(w);
  decode_transfer_address(w, address, offset, byte ? 1 : 4, Transfer_Single, insn);
}

void decode_extra_transfer(uint32_t w, DisasmInsn *insn) {
  bool pre = qor::pre_indexed(w);
  bool up = qor::up(w);
  bool writeback = qor::writes_back(w);
  bool load = qor::loads(w);
  uint32_t b74 = bits_of(w, 7, 4);
  if (!pre && writeback) {
    insn_undefined(insn, w);
    return;
  }
  const char *suffix;
  // Doubleword transfers have the load bit clear in both directions: 0xD is LDRD and 0xF is STRD.
  // With the load bit set, the same values mean LDRSB and LDRSH.
  if (!load && (b74 == 0xD || b74 == 0xF))
    suffix = "D";
  else if (bit_of(w, 6))
    suffix = bit_of(w, 5) ? "SH" : "SB";
  else
    suffix = "H";
  disasm_opcode(insn, load || b74 == 0xD ? "LDR" : "STR", qor_condition(w), suffix);
  disasm_register(insn, qor::rd(w));
  insn_text(insn, ",[");
  disasm_register(insn, qor::rn(w));
  if (!pre) insn_char(insn, ']');
  insn_char(insn, ',');
  if (w & qor::ImmediateOffsetBit) {
    insn_signed_immediate(insn, up, qor::split_offset(w));
  } else {
    if (!up) insn_char(insn, '-');
    disasm_register(insn, qor::rm(w));
  }
  if (pre) {
    insn_char(insn, ']');
    if (writeback) insn_char(insn, '!');
  }
}

void decode_block_transfer(uint32_t w, DisasmInsn *insn) {
  bool load = qor::loads(w);
  bool writeback = qor::writes_back(w);
  uint32_t rn = qor::rn(w);
  uint32_t mode = qor::block_mode(w);
  const char *letters = kBlockLettersPlain[mode];
  // With r13 as a base that is written back, the stack names apply. They depend on direction, so
  // loads and stores have separate tables.
  if (rn == 13 && writeback) letters = load ? kBlockLettersStackLoad[mode] : kBlockLettersStackStore[mode];
  disasm_opcode(insn, load ? "LDM" : "STM", qor_condition(w), letters);
  disasm_register(insn, rn);
  if (writeback) insn_char(insn, '!');
  insn_char(insn, ',');
  insn_core_list(insn, qor::register_list(w));
  // The bit that picks SPSR in MRS and MSR adds the caret in block transfers.
  if (w & qor::StatusBit) insn_char(insn, '^');
}

// Qor transfers: single, halfword/signed/doubleword and block transfers, the
// shifted-register operand and the address operand shared with the
// coprocessor loads and stores.
#include "disasm_decode.h"
#include "disasm_tables.h"

void decode_shifted_register(uint32_t w, DisasmInsn *insn) {
  disasm_register(insn, bits_of(w, 3, 0));
  uint32_t type = bits_of(w, 6, 5);
  if (bit_of(w, 4)) {
    insn_text(insn, ",");
    insn_text(insn, kQorShiftNames[type]);
    insn_text(insn, " ");
    disasm_register(insn, bits_of(w, 11, 8));
    return;
  }
  if (bits_of(w, 11, 5) == 0) return;
  uint32_t amount = bits_of(w, 11, 7);
  if (type == 3 && amount == 0) {
    insn_text(insn, ",RRX");
    return;
  }
  if ((type == 1 || type == 2) && amount == 0) amount = 32;
  insn_text(insn, ",");
  insn_text(insn, kQorShiftNames[type]);
  insn_text(insn, " ");
  insn_format(insn, "#%ld", static_cast<long>(amount));
}

void decode_transfer_address(uint32_t w, uint32_t address, uint32_t offset, int size,
                             enum TransferAddressForm form, DisasmInsn *insn) {
  bool pre = bit_of(w, 24) != 0;
  bool up = bit_of(w, 23) != 0;
  bool writeback = bit_of(w, 21) != 0;
  bool load = bit_of(w, 20) != 0;
  bool register_offset = form == TRANSFER_SINGLE && bit_of(w, 25);
  uint32_t rn = bits_of(w, 19, 16);
  int32_t signed_offset = up ? static_cast<int32_t>(offset) : -static_cast<int32_t>(offset);

  if (rn == 15 && pre && !register_offset) {
    uint32_t target = address + 8 + static_cast<uint32_t>(signed_offset);
    insn_symbol_begin(insn, load ? DISASM_SYM_PC_LOAD : DISASM_SYM_PC_STORE, signed_offset, target, size);
    insn_hex(insn, target);
    insn_symbol_end(insn);
    return;
  }

  bool offered = pre && !register_offset;
  if (offered) insn_symbol_begin(insn, load ? DISASM_SYM_REG_LOAD : DISASM_SYM_REG_STORE, signed_offset, rn, size);
  insn_text(insn, "[");
  disasm_register(insn, rn);
  if (!pre) insn_text(insn, "]");
  insn_text(insn, ",");
  if (register_offset) {
    if (!up) insn_text(insn, "-");
    decode_shifted_register(w, insn);
  } else if (form == TRANSFER_COPROCESSOR && !pre && !writeback && up) {
    insn_text(insn, "{");
    insn_number(insn, offset / 4);
    insn_text(insn, "}");
  } else {
    insn_signed_immediate(insn, up, offset);
  }
  if (pre) {
    insn_text(insn, "]");
    if (writeback) insn_text(insn, "!");
  }
  if (offered) insn_symbol_end(insn);
}

void decode_single_transfer(uint32_t w, uint32_t address, DisasmInsn *insn) {
  bool load = bit_of(w, 20) != 0;
  bool byte = bit_of(w, 22) != 0;
  uint32_t rd = bits_of(w, 15, 12);
  if ((w >> 28) == 15 && rd == 15) {
    disasm_opcode(insn, "PLD", "", "");
  } else {
    disasm_opcode(insn, load ? "LDR" : "STR", qor_condition(w), byte ? "B" : "");
    if (!bit_of(w, 24) && bit_of(w, 21)) insn_suffix_append(insn, "T");
    disasm_register(insn, rd);
    insn_text(insn, ",");
  }
  uint32_t offset = bit_of(w, 25) ? 0 : bits_of(w, 11, 0);
  decode_transfer_address(w, address, offset, byte ? 1 : 4, TRANSFER_SINGLE, insn);
}

void decode_extra_transfer(uint32_t w, DisasmInsn *insn) {
  bool pre = bit_of(w, 24) != 0;
  bool up = bit_of(w, 23) != 0;
  bool writeback = bit_of(w, 21) != 0;
  bool load = bit_of(w, 20) != 0;
  uint32_t b74 = bits_of(w, 7, 4);
  if (!pre && writeback) {
    insn_undefined(insn, w);
    return;
  }
  const char *suffix;
  if (!load && (b74 == 0xD || b74 == 0xF)) suffix = "D";
  else if (bit_of(w, 6)) suffix = bit_of(w, 5) ? "SH" : "SB";
  else suffix = "H";
  disasm_opcode(insn, load || b74 == 0xD ? "LDR" : "STR", qor_condition(w), suffix);
  disasm_register(insn, bits_of(w, 15, 12));
  insn_text(insn, ",[");
  disasm_register(insn, bits_of(w, 19, 16));
  if (!pre) insn_text(insn, "]");
  insn_text(insn, ",");
  if (bit_of(w, 22)) {
    insn_signed_immediate(insn, up, bits_of(w, 11, 8) << 4 | bits_of(w, 3, 0));
  } else {
    if (!up) insn_text(insn, "-");
    disasm_register(insn, bits_of(w, 3, 0));
  }
  if (pre) {
    insn_text(insn, "]");
    if (writeback) insn_text(insn, "!");
  }
}

void decode_block_transfer(uint32_t w, DisasmInsn *insn) {
  bool load = bit_of(w, 20) != 0;
  bool writeback = bit_of(w, 21) != 0;
  uint32_t rn = bits_of(w, 19, 16);
  uint32_t mode = bit_of(w, 24) * 2 + bit_of(w, 23);
  const char *letters = kBlockLettersPlain[mode];
  if (rn == 13 && writeback) letters = load ? kBlockLettersStackLoad[mode] : kBlockLettersStackStore[mode];
  disasm_opcode(insn, load ? "LDM" : "STM", qor_condition(w), letters);
  disasm_register(insn, rn);
  if (writeback) insn_text(insn, "!");
  insn_text(insn, ",");
  insn_core_list(insn, bits_of(w, 15, 0));
  if (bit_of(w, 22)) insn_text(insn, "^");
}

// The Lisk decoder: one 16-bit instruction, or a branch-with-link pair of two.
#include "disasm_decode.h"
#include "disasm_tables.h"
#include "isa/conditions.h"
#include "isa/lisk_fields.h"

namespace lisk = isa::lisk;

namespace {

const char kR13[] = "r13";

void low_regs(DisasmInsn *insn, uint32_t h) {
  disasm_register(insn, lisk::low_register(h));
  insn_text(insn, ",");
  disasm_register(insn, lisk::second_register(h));
}

void undefined(uint32_t h, DisasmInsn *insn) { insn_undefined(insn, h); }

void shift_immediate(uint32_t h, DisasmInsn *insn) {
  uint32_t type = lisk::shift_type(h);
  uint32_t amount = lisk::imm5(h);
  if (type != 0 && amount == 0) amount = 32;
  disasm_opcode(insn, kLiskShiftNames[type], "", "");
  low_regs(insn, h);
  insn_text(insn, ",");
  insn_format(insn, "#%ld", static_cast<long>(amount));
}

void add_subtract(uint32_t h, DisasmInsn *insn) {
  if (!bit_of(h, 9) && bit_of(h, 10) && lisk::third_field(h) == 0) {
    disasm_opcode(insn, "MOV", "", "");
    low_regs(insn, h);
    return;
  }
  disasm_opcode(insn, bit_of(h, 9) ? "SUB" : "ADD", "", "");
  low_regs(insn, h);
  insn_text(insn, ",");
  if (bit_of(h, 10))
    insn_immediate(insn, lisk::third_field(h));
  else
    disasm_register(insn, lisk::third_field(h));
}

void immediate_operation(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, kLiskImmediateNames[bits_of(h, 12, 11)], "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_text(insn, ",");
  insn_immediate(insn, lisk::imm8(h));
}

void high_register_operation(uint32_t h, DisasmInsn *insn) {
  uint32_t rd = lisk::high_rd(h);
  uint32_t rm = lisk::high_rm(h);
  bool both_low = lisk::h1(h) == 0 && lisk::h2(h) == 0;
  const char *name;
  switch (lisk::high_operation(h)) {
    case 0: name = both_low ? nullptr : "ADD"; break;
    case 1: name = both_low ? nullptr : "CMP"; break;
    case 2:
      if (!both_low && rd == 8 && rm == 8) {
        disasm_opcode(insn, "NOP", "", "");
        return;
      }
      name = both_low ? "CPY" : "MOV";
      break;
    default:
      if (lisk::low_register(h) != 0) {
        undefined(h, insn);
        return;
      }
      disasm_opcode(insn, lisk::h1(h) ? "BLX" : "BX", "", "");
      disasm_register(insn, rm);
      return;
  }
  if (name == nullptr) {
    undefined(h, insn);
    return;
  }
  disasm_opcode(insn, name, "", "");
  disasm_register(insn, rd);
  insn_text(insn, ",");
  disasm_register(insn, rm);
}

// Word-aligned pc + 4 plus bits 7-0 x 4: LDR literal and ADR.
void literal_address(uint32_t h, uint32_t address, int kind, int size, DisasmInsn *insn) {
  uint32_t offset = lisk::imm8(h) * 4;
  uint32_t target = ((address + 4) & ~3u) + offset;
  disasm_opcode(insn, kind == Disasm_SymPcLoad ? "LDR" : "ADR", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_text(insn, ",");
  insn_symbol_begin(insn, kind, static_cast<int32_t>(offset), target, size);
  insn_hex(insn, target);
  insn_symbol_end(insn);
}

void register_offset_transfer(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, kLiskRegisterOffsetNames[lisk::transfer_operation(h)], "", "");
  disasm_register(insn, lisk::low_register(h));
  insn_text(insn, ",[");
  disasm_register(insn, lisk::second_register(h));
  insn_text(insn, ",");
  disasm_register(insn, lisk::third_field(h));
  insn_text(insn, "]");
}

void immediate_offset_transfer(uint32_t h, uint32_t group, DisasmInsn *insn) {
  uint32_t scale = group <= 13 ? 4 : group <= 15 ? 1 : 2;
  uint32_t offset = lisk::imm5(h) * scale;
  uint32_t base = lisk::second_register(h);
  bool word = group <= 13;
  disasm_opcode(insn, kLiskImmediateOffsetNames[group - 12], "", "");
  disasm_register(insn, lisk::low_register(h));
  insn_text(insn, ",");
  if (word)
    insn_symbol_begin(insn, group == 13 ? Disasm_SymRegLoad : Disasm_SymRegStore, static_cast<int32_t>(offset), base,
                      4);
  insn_text(insn, "[");
  disasm_register(insn, base);
  insn_text(insn, ",");
  insn_immediate(insn, offset);
  insn_text(insn, "]");
  if (word) insn_symbol_end(insn);
}

void stack_transfer(uint32_t h, DisasmInsn *insn) {
  bool load = lisk::loads(h);
  uint32_t offset = lisk::imm8(h) * 4;
  disasm_opcode(insn, load ? "LDR" : "STR", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_text(insn, ",");
  insn_symbol_begin(insn, load ? Disasm_SymRegLoad : Disasm_SymRegStore, static_cast<int32_t>(offset), 13, 4);
  insn_text(insn, "[");
  insn_text(insn, kR13);
  insn_text(insn, ",");
  insn_immediate(insn, offset);
  insn_text(insn, "]");
  insn_symbol_end(insn);
}

void address_computation(uint32_t h, uint32_t address, DisasmInsn *insn) {
  if (!bit_of(h, 11)) {
    literal_address(h, address, Disasm_SymAddressAdd, 0, insn);
    return;
  }
  disasm_opcode(insn, "ADD", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_text(insn, ",");
  insn_text(insn, kR13);
  insn_text(insn, ",");
  insn_immediate(insn, lisk::imm8(h) * 4);
}

void miscellaneous(uint32_t h, DisasmInsn *insn) {
  uint32_t high = bits_of(h, 15, 8);
  if (bits_of(h, 11, 8) == 0) {
    disasm_opcode(insn, bit_of(h, 7) ? "SUB" : "ADD", "", "");
    insn_text(insn, kR13);
    insn_text(insn, ",");
    insn_immediate(insn, lisk::imm7(h) * 4);
  } else if (high == 0xB2) {
    disasm_opcode(insn, kLiskExtendNames[bits_of(h, 7, 6)], "", "");
    low_regs(insn, h);
  } else if (high == 0xBA) {
    const char *name = kLiskReverseNames[bits_of(h, 7, 6)];
    if (name == nullptr) {
      undefined(h, insn);
      return;
    }
    disasm_opcode(insn, name, "", "");
    low_regs(insn, h);
  } else if (bit_of(h, 10) && !bit_of(h, 9)) {
    bool pop = lisk::loads(h);
    uint32_t list = lisk::register_list(h);
    if (lisk::list_extra(h)) list |= pop ? 1u << 15 : 1u << 14;
    disasm_opcode(insn, pop ? "POP" : "PUSH", "", "");
    insn_core_list(insn, list);
  } else if (high == 0xBE) {
    disasm_opcode(insn, "BKPT", "", "");
    insn_number(insn, bits_of(h, 7, 0));
  } else if ((h & 0xFFF0) == 0xB650) {
    disasm_opcode(insn, "SETEND", "", "");
    insn_text(insn, bit_of(h, 3) ? "BE" : "LE");
    insn_note_field(insn, "SBZ", bits_of(h, 2, 0), 0);
  } else if ((h & 0xFFE0) == 0xB660) {
    disasm_opcode(insn, bit_of(h, 4) ? "CPSID" : "CPSIE", "", "");
    if (bit_of(h, 2)) insn_text(insn, "a");
    if (bit_of(h, 1)) insn_text(insn, "i");
    if (bit_of(h, 0)) insn_text(insn, "f");
    insn_note_field(insn, "SBZ", bit_of(h, 3), 0);
  } else {
    undefined(h, insn);
  }
}

void block_transfer(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, lisk::loads(h) ? "LDMIA" : "STMIA", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_text(insn, "!,");
  insn_core_list(insn, lisk::register_list(h));
}

void branch_to(int32_t offset, uint32_t target, DisasmInsn *insn) {
  insn_symbol_begin(insn, Disasm_SymBranch, offset, target, 0);
  insn_hex(insn, target);
  insn_symbol_end(insn);
}

void conditional_branch(uint32_t h, uint32_t address, DisasmInsn *insn) {
  uint32_t cond = lisk::condition(h);
  if (cond == isa::ConditionNV) {
    disasm_opcode(insn, "SWI", "", "");
    insn_symbol_begin(insn, Disasm_SymSwi, static_cast<int32_t>(lisk::imm8(h)), 0, 0);
    insn_hex(insn, lisk::imm8(h));
    insn_symbol_end(insn);
    return;
  }
  if (cond == isa::ConditionAL) {
    undefined(h, insn);
    return;
  }
  int32_t offset = static_cast<int32_t>(lisk::conditional_displacement(h));
  disasm_opcode(insn, "B", kQorConditionNames[cond], "");
  branch_to(offset, address + 4 + static_cast<uint32_t>(offset), insn);
}

unsigned branch_with_link(uint32_t h, uint32_t next, uint32_t address, DisasmInsn *insn) {
  bool exchange = lisk::is_long_branch_exchange(next);
  if (!exchange && !lisk::is_long_branch_link(next)) {
    undefined(h, insn);
    return 2;
  }
  int32_t offset = static_cast<int32_t>(lisk::long_branch_high(h) + lisk::long_branch_low(next));
  uint32_t target = address + 4 + static_cast<uint32_t>(offset);
  if (exchange && (target & 2) != 0) {
    target -= 2;
    offset -= 2;
  }
  disasm_opcode(insn, exchange ? "BLX" : "BL", "", "");
  branch_to(offset, target, insn);
  return 4;
}

}  // namespace

unsigned decode_lisk(uint32_t h, uint32_t next, uint32_t address, DisasmInsn *insn) {
  h &= 0xFFFF;
  next &= 0xFFFF;
  uint32_t group = lisk::format(h);
  switch (group) {
    case 0:
    case 1:
    case 2: shift_immediate(h, insn); break;
    case 3: add_subtract(h, insn); break;
    case 4:
    case 5:
    case 6:
    case 7: immediate_operation(h, insn); break;
    case 8:
      if (bit_of(h, 10)) {
        high_register_operation(h, insn);
      } else {
        disasm_opcode(insn, kLiskRegisterOperations[lisk::register_operation(h)], "", "");
        low_regs(insn, h);
      }
      break;
    case 9: literal_address(h, address, Disasm_SymPcLoad, 4, insn); break;
    case 10:
    case 11: register_offset_transfer(h, insn); break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: immediate_offset_transfer(h, group, insn); break;
    case 18:
    case 19: stack_transfer(h, insn); break;
    case 20:
    case 21: address_computation(h, address, insn); break;
    case 22:
    case 23: miscellaneous(h, insn); break;
    case 24:
    case 25: block_transfer(h, insn); break;
    case 26:
    case 27: conditional_branch(h, address, insn); break;
    case lisk::FormatBranch: {
      int32_t offset = static_cast<int32_t>(lisk::branch_displacement(h));
      disasm_opcode(insn, "B", "", "");
      branch_to(offset, address + 4 + static_cast<uint32_t>(offset), insn);
      break;
    }
    case lisk::FormatLongBranchPrefix: return branch_with_link(h, next, address, insn);
    default: undefined(h, insn); break;
  }
  return 2;
}

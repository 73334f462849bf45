// The Lisk decoder: one 16-bit instruction, or a branch-with-link pair of two,
// dispatched by the class table.
#include "decode_classes.h"
#include "disasm_decode.h"
#include "disasm_tables.h"
#include "isa/lisk_fields.h"

namespace lisk = isa::lisk;

namespace {

// The stack forms print this fixed text for their base instead of going through disasm_register.
const char kR13[] = "r13";

// Leaves no trailing comma, so a caller with a third operand adds the comma itself.
void low_regs(DisasmInsn *insn, uint32_t h) {
  disasm_register(insn, lisk::low_register(h));
  insn_char(insn, ',');
  disasm_register(insn, lisk::second_register(h));
}

void undefined(uint32_t h, DisasmInsn *insn) { insn_undefined(insn, h); }

void shift_immediate(uint32_t h, DisasmInsn *insn) {
  uint32_t type = lisk::shift_type(h);
  uint32_t amount = lisk::imm5(h);
  // An amount of 0 stands for 32 in each shift type except type 0, where it remains a shift by 0.
  if (type != 0 && amount == 0) amount = 32;
  disasm_opcode(insn, kLiskShiftNames[type], "", "");
  low_regs(insn, h);
  insn_char(insn, ',');
  insn_decimal_immediate(insn, static_cast<long>(amount));
}

void add_subtract(uint32_t h, DisasmInsn *insn) {
  // Adding an immediate 0 is a plain copy and is printed as MOV. Bit 9 must be clear for an add
  // and bit 10 set for an immediate; with bit 10 clear a zero field would be register 0.
  if (!bit_of(h, 9) && bit_of(h, 10) && lisk::third_field(h) == 0) {
    disasm_opcode(insn, "MOV", "", "");
    low_regs(insn, h);
    return;
  }
  disasm_opcode(insn, bit_of(h, 9) ? "SUB" : "ADD", "", "");
  low_regs(insn, h);
  insn_char(insn, ',');
  if (bit_of(h, 10))
    insn_immediate(insn, lisk::third_field(h));
  else
    disasm_register(insn, lisk::third_field(h));
}

void immediate_operation(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, kLiskImmediateNames[bits_of(h, 12, 11)], "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_char(insn, ',');
  insn_immediate(insn, lisk::imm8(h));
}

void high_register_operation(uint32_t h, DisasmInsn *insn) {
  uint32_t rd = lisk::high_rd(h);
  uint32_t rm = lisk::high_rm(h);
  // ADD and CMP on two low registers are undefined in this encoding, and the copy is then named
  // CPY instead of MOV. At least one high register gives the usual names.
  bool both_low = lisk::h1(h) == 0 && lisk::h2(h) == 0;
  const char *name;
  switch (lisk::high_operation(h)) {
    case 0: name = both_low ? nullptr : "ADD"; break;
    case 1: name = both_low ? nullptr : "CMP"; break;
    case 2:
      // Copying register 8 to itself is shown as NOP, so this test has to come before the name is
      // chosen.
      if (!both_low && rd == 8 && rm == 8) {
        disasm_opcode(insn, "NOP", "", "");
        return;
      }
      name = both_low ? "CPY" : "MOV";
      break;
    default:
      // The branch forms have no destination, so a nonzero low register field makes the word
      // undefined. The h1 bit, elsewhere part of the destination, separates BLX from BX.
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
  insn_char(insn, ',');
  disasm_register(insn, rm);
}

// Word-aligned pc + 4 plus bits 7-0 x 4: LDR literal and ADR.
void literal_address(uint32_t h, uint32_t address, int kind, int size, DisasmInsn *insn) {
  uint32_t offset = lisk::imm8(h) * 4;
  // The pc value is rounded down to a word before the offset is added. Address 0x1002 with a field
  // of 3 gives 0x1006, rounded to 0x1004, plus 12, so 0x1010.
  uint32_t target = ((address + 4) & ~3u) + offset;
  disasm_opcode(insn, kind == Disasm_SymPcLoad ? "LDR" : "ADR", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_char(insn, ',');
  // insn_symbol gets the first chance to write the operand; the bare target is printed when it
  // returns false.
  if (!insn_symbol(insn, kind, static_cast<int32_t>(offset), target, size)) insn_hex(insn, target);
}

void register_offset_transfer(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, kLiskRegisterOffsetNames[lisk::transfer_operation(h)], "", "");
  disasm_register(insn, lisk::low_register(h));
  insn_text(insn, ",[");
  disasm_register(insn, lisk::second_register(h));
  insn_char(insn, ',');
  disasm_register(insn, lisk::third_field(h));
  insn_char(insn, ']');
}

void immediate_offset_transfer(uint32_t h, uint32_t group, DisasmInsn *insn) {
  // The field counts units of the transfer size: for groups 12-13 a field of 5 means 20, for 14-15
  // it means 5, and for higher groups 10. The group must be at least 12, because group - 12
  // indexes the name table.
  uint32_t scale = group <= 13 ? 4 : group <= 15 ? 1 : 2;
  uint32_t offset = lisk::imm5(h) * scale;
  uint32_t base = lisk::second_register(h);
  bool word = group <= 13;
  disasm_opcode(insn, kLiskImmediateOffsetNames[group - 12], "", "");
  disasm_register(insn, lisk::low_register(h));
  insn_char(insn, ',');
  // Symbols are tried for word transfers alone. When one is written it takes the place of the
  // whole bracketed operand, so the function returns at once. The lookup gets the base register's
  // number, not an address.
  if (word &&
      insn_symbol(insn, group == 13 ? Disasm_SymRegLoad : Disasm_SymRegStore, static_cast<int32_t>(offset), base, 4))
    return;
  insn_char(insn, '[');
  disasm_register(insn, base);
  insn_char(insn, ',');
  insn_immediate(insn, offset);
  insn_char(insn, ']');
}

void stack_transfer(uint32_t h, DisasmInsn *insn) {
  bool load = lisk::loads(h);
  uint32_t offset = lisk::imm8(h) * 4;
  disasm_opcode(insn, load ? "LDR" : "STR", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_char(insn, ',');
  // 13 is the number of the base register, passed in the same position as the base in
  // immediate_offset_transfer.
  if (insn_symbol(insn, load ? Disasm_SymRegLoad : Disasm_SymRegStore, static_cast<int32_t>(offset), 13, 4)) return;
  insn_char(insn, '[');
  insn_text(insn, kR13);
  insn_char(insn, ',');
  insn_immediate(insn, offset);
  insn_char(insn, ']');
}

void stack_address(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, "ADD", "", "");
  disasm_register(insn, lisk::high_register(h));
  insn_char(insn, ',');
  insn_text(insn, kR13);
  insn_char(insn, ',');
  insn_immediate(insn, lisk::imm8(h) * 4);
}

void stack_adjust(uint32_t h, DisasmInsn *insn) {
  // Bit 7 acts as the sign and is shown through the mnemonic, so the amount is printed as a
  // positive number of bytes: a field of 3 is 12 for both ADD and SUB.
  disasm_opcode(insn, bit_of(h, 7) ? "SUB" : "ADD", "", "");
  insn_text(insn, kR13);
  insn_char(insn, ',');
  insn_immediate(insn, lisk::imm7(h) * 4);
}

void extend(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, kLiskExtendNames[bits_of(h, 7, 6)], "", "");
  low_regs(insn, h);
}

void reverse(uint32_t h, DisasmInsn *insn) {
  // One of the four possible selections may have no name; a null entry is reported as undefined
  // before anything is printed.
  const char *name = kLiskReverseNames[bits_of(h, 7, 6)];
  if (name == nullptr) {
    undefined(h, insn);
    return;
  }
  disasm_opcode(insn, name, "", "");
  low_regs(insn, h);
}

void push_pop(uint32_t h, DisasmInsn *insn) {
  bool pop = lisk::loads(h);
  uint32_t list = lisk::register_list(h);
  // The extra list bit means a different register in each direction: register 15 for POP and
  // register 14 for PUSH. It is merged into the list so that one call prints the whole set.
  if (lisk::list_extra(h)) list |= pop ? 1u << 15 : 1u << 14;
  disasm_opcode(insn, pop ? "POP" : "PUSH", "", "");
  insn_core_list(insn, list);
}

// 0xB6: SETEND with bits 7-4 = 0101, CPSIE and CPSID with bits 7-5 = 011.
void endian_or_interrupt_state(uint32_t h, DisasmInsn *insn) {
  // This comparison fixes bits 15-4, while the next one leaves bit 4 free because it separates
  // CPSIE from CPSID. So 0xB658 is SETEND BE, and 0xB672 is CPSID with the letter i.
  if ((h & 0xFFF0) == 0xB650) {
    disasm_opcode(insn, "SETEND", "", "");
    insn_text(insn, bit_of(h, 3) ? "BE" : "LE");
    insn_note_field(insn, "SBZ", bits_of(h, 2, 0), 0);
  } else if ((h & 0xFFE0) == 0xB660) {
    disasm_opcode(insn, bit_of(h, 4) ? "CPSID" : "CPSIE", "", "");
    if (bit_of(h, 2)) insn_char(insn, 'a');
    if (bit_of(h, 1)) insn_char(insn, 'i');
    if (bit_of(h, 0)) insn_char(insn, 'f');
    insn_note_field(insn, "SBZ", bit_of(h, 3), 0);
  } else {
    undefined(h, insn);
  }
}

void block_transfer(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, lisk::loads(h) ? "LDMIA" : "STMIA", "", "");
  disasm_register(insn, lisk::high_register(h));
  // The base is printed with '!' in every case, as this encoding has no form without write-back.
  insn_text(insn, "!,");
  insn_core_list(insn, lisk::register_list(h));
}

void branch_to(int32_t offset, uint32_t target, DisasmInsn *insn) {
  // The offset and target describe the same destination in two ways, so a caller that adjusts one
  // must adjust the other, as branch_with_link does.
  if (!insn_symbol(insn, Disasm_SymBranch, offset, target, 0)) insn_hex(insn, target);
}

void software_interrupt(uint32_t h, DisasmInsn *insn) {
  disasm_opcode(insn, "SWI", "", "");
  if (!insn_symbol(insn, Disasm_SymSwi, static_cast<int32_t>(lisk::imm8(h)), 0, 0)) insn_hex(insn, lisk::imm8(h));
}

// Conditions 0-13; 14 is undefined and 15 the software interrupt.
void conditional_branch(uint32_t h, uint32_t address, DisasmInsn *insn) {
  int32_t offset = static_cast<int32_t>(lisk::conditional_displacement(h));
  // The class table must keep conditions 14 and 15 away from here, since the condition number is
  // used as an index without a check.
  disasm_opcode(insn, "B", kQorConditionNames[lisk::condition(h)], "");
  // The displacement counts from the instruction's address plus 4. The sum is unsigned, so a
  // backward branch works by wrapping: address 0x100 with -8 gives 0xFC.
  branch_to(offset, address + 4 + static_cast<uint32_t>(offset), insn);
}

unsigned branch_with_link(uint32_t h, uint32_t next, uint32_t address, DisasmInsn *insn) {
  bool exchange = lisk::is_long_branch_exchange(next);
  // A first half without a matching second half is undefined and consumes 2 bytes, so the
  // following halfword is decoded as an instruction of its own.
  if (!exchange && !lisk::is_long_branch_link(next)) {
    undefined(h, insn);
    return 2;
  }
  int32_t offset = static_cast<int32_t>(lisk::long_branch_high(h) + lisk::long_branch_low(next));
  uint32_t target = address + 4 + static_cast<uint32_t>(offset);
  // BLX goes to a word-aligned target, so bit 1 is removed: 0x1006 becomes 0x1004. The offset
  // drops by the same 2 to stay in step with the target.
  if (exchange && (target & 2) != 0) {
    target -= 2;
    offset -= 2;
  }
  disasm_opcode(insn, exchange ? "BLX" : "BL", "", "");
  branch_to(offset, target, insn);
  return 4;
}

}  // namespace

// Gives the length without decoding and must agree with what decode_lisk returns: 4 for a first
// half followed by either kind of second half, otherwise 2.
unsigned lisk_length(uint32_t h, uint32_t next) {
  if (kLiskClassTable.classes[(h >> 8) & 0xFF] != LiskClass_BranchWithLink) return 2;
  next &= 0xFFFF;
  return lisk::is_long_branch_exchange(next) || lisk::is_long_branch_link(next) ? 4 : 2;
}

// Returns the number of bytes used, 2 or 4. The next halfword matters for branch-with-link alone,
// but the caller has to supply it for each call.
unsigned decode_lisk(uint32_t h, uint32_t next, uint32_t address, DisasmInsn *insn) {
  // The masks keep the table index below within 0-255 and discard whatever the caller left in the
  // upper halves.
  h &= 0xFFFF;
  next &= 0xFFFF;
  // The high byte alone selects the class, so encodings that differ in lower bits share an entry
  // and are told apart, or rejected, by the function called.
  switch (kLiskClassTable.classes[h >> 8]) {
    case LiskClass_ShiftImmediate: shift_immediate(h, insn); break;
    case LiskClass_AddSubtract: add_subtract(h, insn); break;
    case LiskClass_ImmediateOperation: immediate_operation(h, insn); break;
    case LiskClass_RegisterOperation:
      disasm_opcode(insn, kLiskRegisterOperations[lisk::register_operation(h)], "", "");
      low_regs(insn, h);
      break;
    case LiskClass_HighRegisterOperation: high_register_operation(h, insn); break;
    case LiskClass_LiteralLoad: literal_address(h, address, Disasm_SymPcLoad, 4, insn); break;
    case LiskClass_RegisterOffsetTransfer: register_offset_transfer(h, insn); break;
    case LiskClass_ImmediateOffsetTransfer: immediate_offset_transfer(h, lisk::format(h), insn); break;
    case LiskClass_StackTransfer: stack_transfer(h, insn); break;
    case LiskClass_LiteralAddress: literal_address(h, address, Disasm_SymAddressAdd, 0, insn); break;
    case LiskClass_StackAddress: stack_address(h, insn); break;
    case LiskClass_StackAdjust: stack_adjust(h, insn); break;
    case LiskClass_Extend: extend(h, insn); break;
    case LiskClass_Reverse: reverse(h, insn); break;
    case LiskClass_PushPop: push_pop(h, insn); break;
    case LiskClass_Breakpoint:
      disasm_opcode(insn, "BKPT", "", "");
      insn_number(insn, bits_of(h, 7, 0));
      break;
    case LiskClass_EndianOrInterruptState: endian_or_interrupt_state(h, insn); break;
    case LiskClass_BlockTransfer: block_transfer(h, insn); break;
    case LiskClass_ConditionalBranch: conditional_branch(h, address, insn); break;
    case LiskClass_SoftwareInterrupt: software_interrupt(h, insn); break;
    case LiskClass_Branch: {
      // Uses the same base of address plus 4 as the conditional branch, with its own displacement
      // field.
      int32_t offset = static_cast<int32_t>(lisk::branch_displacement(h));
      disasm_opcode(insn, "B", "", "");
      branch_to(offset, address + 4 + static_cast<uint32_t>(offset), insn);
      break;
    }
    case LiskClass_BranchWithLink: return branch_with_link(h, next, address, insn);
    default: undefined(h, insn); break;
  }
  return 2;
}

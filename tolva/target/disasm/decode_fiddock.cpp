// The Fiddock instruction decoder: class selection, the operands described by
// the class's attribute_forms, and the output steps driven by the class's flags.
#include "disasm_decode.h"
#include "disasm_tables.h"

namespace {

// Output flags of a class.
enum : uint32_t {
  // decode_fiddock tests these flags in a fixed sequence, and that sequence is the print order,
  // not the numeric order. ListRefill, for example, has a lower value than ShowRegisterList but
  // its '^' is printed after the list.
  ShowCondition = 0x4,
  ShowDestination = 0x10,
  CommaAfterDestination = 0x20,
  ShowOperandA = 0x80,
  CommaAfterA = 0x100,
  ShowOperandB = 0x200,
  ShowLoopCount = 0x800,
  CommaAfterCount = 0x1000,
  ShowScale = 0x4000,
  ShowLoopEnd = 0x8000,
  ShowImmediate = 0x10000,
  ShowBranchTarget = 0x20000,
  CommaBeforeAccumulator = 0x40000,
  ShowAccumulator = 0x80000,
  ListRefill = 0x100000,
  ShowRegisterList = 0x1000000,
  ShowFieldTriple = 0x2000000,
  ShowRename = 0x4000000,
  // Permits an "N" after the mnemonic; it is printed when bit 27 of the word is also set.
  NegateLetter = 0x8000000
};

// Class of a word, or -1 when undefined.
int select_class(uint32_t w) {
  // A top digit below 8 means bit 31 is clear, and bits 30-26 then settle the class. For example
  // 0x4C000000 has bits 30, 27 and 26 set and gives 11, and 0x6C000000 adds bit 29 and gives 12.
  uint32_t top = w >> 28;
  if (top < 8) {
    if (bit_of(w, 30)) {
      if (!bit_of(w, 26)) return 0;
      if (bit_of(w, 28)) return bit_of(w, 29) ? 17 : 10;
      return bit_of(w, 27) ? 11 + static_cast<int>(bit_of(w, 29)) : 3;
    }
    if (!bit_of(w, 28)) return 15 + static_cast<int>(bit_of(w, 29));
    if (!bit_of(w, 27)) return 7 + static_cast<int>(bit_of(w, 26));
    if (!bit_of(w, 29)) return 4;
    return bit_of(w, 26) ? 3 : 1;
  }
  uint32_t b2726 = bits_of(w, 27, 26);
  switch (top) {
    case 8: return 9;
    case 9: return bit_of(w, 27) ? -1 : 2;
    case 10: return 13;
    case 11:
      if (b2726 == 0) return 18;
      return bit_of(w, 27) ? 19 : -1;
    case 12: return 5;
    case 13: return (b2726 == 1 || b2726 == 3) ? 6 : -1;
    case 14: return -1;
    default: break;
  }
  // Only a top digit of 15 gets this far, since each other value has returned above.
  uint32_t c = bits_of(w, 24, 22);
  switch (b2726) {
    case 0: return 14;
    case 2: return bit_of(w, 25) ? 21 : 22;
    case 3:
      if (bit_of(w, 25)) return bit_of(w, 24) ? 26 : (bit_of(w, 23) ? 23 : 20);
      // 5 and 7 both have bits 24 and 22 set, so bit 23 does not affect this choice.
      return (c == 5 || c == 7) ? 25 : 24;
    default: return -1;
  }
}

// Starts zeroed, so what a class does not use stays false or 0. When has_b is set, b_immediate
// tells whether immediate or b_code holds the operand. The scale begins as bits 3-0 and is turned
// into a signed shift by decode_fiddock.
struct Operands {
  bool has_a;
  uint32_t a_code;
  bool has_b;
  bool b_immediate;
  uint32_t b_code;
  uint32_t immediate;
  int scale;
  bool has_destination;
  bool output_form;
  uint32_t accumulator;
};

// The low part bit of a register operand: from the operand selector when it has bit 1,
// else from the word.
uint32_t low_part_bit(uint32_t selector, uint32_t word_bit) {
  // With selector bit 1 set the result is the inverse of selector bit 2: selector 2 gives 1 and
  // selector 6 gives 0, whatever the word holds.
  return (selector & 2) ? 1 - ((selector >> 2) & 1) : word_bit;
}

void decode_operand_b(uint32_t w, uint32_t b, Operands &ops) {
  // Taken before the early return, because the scale doubles as the condition number and is needed
  // by classes without operand B.
  ops.scale = static_cast<int>(bits_of(w, 3, 0));
  ops.has_b = (b & 1) == 0;
  if (!ops.has_b) return;
  // Bit 3 of the spec means that the class fixes the operand kind, with bit 4 set for an
  // immediate. Otherwise bit 11 of the word decides.
  ops.b_immediate = (b & 8) ? (b & 0x10) != 0 : bit_of(w, 11) != 0;
  if (!ops.b_immediate) {
    // The code is the register number times 4 plus a part number, which source_register splits
    // again. Bits 8-4 = 13 with a low part of 1 give 27, that is register 6, part 3.
    ops.b_code = bits_of(w, 8, 4) * 2 + low_part_bit(b, bit_of(w, 10));
    return;
  }
  // The spec is consulted first: 0x100 leaves bit 18 to choose 8 or 16 bits, 0x20 fixes the width
  // through 0x40, and with neither set bit 10 chooses 6 or 8.
  int width;
  if (b & 0x100)
    width = bit_of(w, 18) ? 8 : 16;
  else if (!(b & 0x20))
    width = bit_of(w, 10) ? 6 : 8;
  else
    width = (b & 0x40) ? 6 : 8;
  if (width == 8) {
    if (b & 0x200) {
      ops.immediate = 0xDEADBEEF;
      ops.scale = 15;
    } else {
      uint32_t shift = bits_of(w, 9, 8);
      ops.immediate = bits_of(w, 7, 0) << (8 * shift);
      // A byte placed in the upper half is copied to the lower half. With byte 0x12 and shift 3,
      // 0x12000000 becomes 0x12001200. Shifts 0 and 1 leave the upper half empty, so there is
      // nothing to copy.
      if ((b & 0x80) && shift >= 2) ops.immediate |= ops.immediate >> 16;
      // Zero stops ShowScale from printing a shift. It also becomes the condition number, which
      // decode_fiddock reads from this field afterwards.
      ops.scale = 0;
    }
  } else if (width == 16) {
    ops.immediate = static_cast<uint32_t>(sign_extend(bits_of(w, 15, 0), 16));
    ops.scale = 0;  // not used by any class with a 16-bit immediate
  } else {
    // Six bits without sign extension; bits 3-0 stay in use as the scale. Spec bit 0x80 repeats
    // the value in the upper half, so 0x21 becomes 0x00210021.
    ops.immediate = bits_of(w, 9, 4);
    if (b & 0x80) ops.immediate |= ops.immediate << 16;
  }
}

Operands decode_operands(uint32_t w, const FiddockInstrClass &c) {
  Operands ops = {};
  ops.has_a = (c.a_spec & 1) == 0;
  ops.a_code = bits_of(w, 16, 12) * 2 + low_part_bit(c.a_spec, bit_of(w, 18));
  decode_operand_b(w, c.b_spec, ops);
  uint32_t form = bits_of(w, 25, 23);
  // Form 3 means no destination even when the class allows one, and form 7 is printed without a
  // register by destination().
  ops.has_destination = (c.d_spec & 1) == 0 && form != 3;
  ops.output_form = ops.has_destination && form == 7;
  // Spec bit 1 marks a class with an accumulator and bit 2 tells where its two-bit number lies.
  // Either source gives 0-3.
  if (c.d_spec & 2) ops.accumulator = (c.d_spec & 4) ? bits_of(w, 20, 19) : bit_of(w, 18) * 2 + bit_of(w, 10);
  return ops;
}

// Refill test fields: {bit 6 low part, bit 5 refill, bits 4-1 register, bit 0 high part}.
bool fields_match(uint32_t x, uint32_t y) {
  // If either field has bit 6 set, bits 6 and 0 stop mattering and the refill bit and register
  // decide. For example 0x61 and 0x20 both become 0x60 and match. With bit 6 clear in both, the
  // fields must be equal, so 0x20 and 0x21 differ.
  if ((x | y) & 0x40) {
    x |= 0x40;
    y |= 0x40;
  }
  if ((x & 0x41) == 0x41) x &= ~1u;
  if ((y & 0x41) == 0x41) y &= ~1u;
  return x == y;
}

uint32_t field_a(uint32_t w) { return bits_of(w, 18, 12); }
uint32_t field_b(uint32_t w) { return bits_of(w, 10, 4); }
uint32_t field_destination(uint32_t w) {
  // Rearranges the destination into the layout of field_a and field_b. Bit 5 is forced on, so it
  // can match only a source that has its refill bit set.
  return bit_of(w, 24) << 6 | 0x20 | bits_of(w, 22, 19) << 1 | bit_of(w, 23);
}

bool refills_destination(uint32_t w, uint32_t flags) {
  // Bits 24-23 are both set in form 3, which has no destination, and in form 7, which names no
  // register, so neither can collide with a source.
  if (!(flags & (ShowOperandA | ShowOperandB)) || bits_of(w, 24, 23) == 3) return false;
  uint32_t d = field_destination(w);
  if ((flags & ShowOperandA) && bit_of(w, 17) && fields_match(d, field_a(w))) return true;
  return (flags & ShowOperandB) && bit_of(w, 9) && !bit_of(w, 11) && fields_match(d, field_b(w));
}

void source_register(DisasmInsn *insn, uint32_t code, bool refill) {
  insn_fiddock_reg(insn, code >> 2);
  insn_text(insn, kFiddockSourceParts[code & 3]);
  if (refill) insn_char(insn, '^');
}

void destination(uint32_t w, const Operands &ops, DisasmInsn *insn) {
  if (!ops.has_destination) return;
  // This form reads the same bits differently: bit 22 is the '^' mark and bit 21 the part, whereas
  // below bits 22-19 are the register and bit 25 the mark.
  if (ops.output_form) {
    if (!bit_of(w, 21)) insn_text(insn, ".l");
    if (bit_of(w, 22)) insn_char(insn, '^');
    return;
  }
  insn_fiddock_reg(insn, bits_of(w, 22, 19));
  insn_text(insn, kFiddockDestinationParts[bit_of(w, 23) * 2 + bit_of(w, 24)]);
  if (bit_of(w, 25)) insn_char(insn, '^');
}

// Writes its own leading comma, so code 0 adds nothing to the line. Codes 2-15 go through the
// table, where -1 marks a value that is printed as a plain number with a note.
void rename(uint32_t w, DisasmInsn *insn) {
  uint32_t code = bits_of(w, 24, 21);
  if (code == 0) return;
  if (code == 1) {
    insn_text(insn, ",User");
    return;
  }
  int32_t value = kFiddockRenameTable[code];
  if (value == -1) {
    insn_text(insn, ",Rename ");
    insn_decimal(insn, static_cast<long>(code));
    insn_note(insn, "Bad rename value");
    return;
  }
  insn_char(insn, ',');
  insn_field_triple(insn, static_cast<uint32_t>(value));
}

const char *class_mnemonic(uint32_t w, const FiddockInstrClass &c) {
  // A width of 0 needs its own case, because the upper bit would otherwise lie below the lower
  // one.
  uint32_t index = c.index_width == 0 ? 0 : bits_of(w, c.index_low_bit + c.index_width - 1u, c.index_low_bit);
  uint32_t entry = c.first_mnemonic + index;
  // An index past the table, a null entry and an empty name all yield null, which decode_fiddock
  // prints as "Undefined".
  if (entry >= kFiddockMnemonicCount) return nullptr;
  const char *name = kFiddockMnemonics[entry];
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

}  // namespace

void decode_fiddock(uint32_t w, uint32_t address, DisasmInsn *insn) {
  int cls = select_class(w);
  const char *name = cls < 0 ? nullptr : class_mnemonic(w, kFiddockClasses[cls]);
  if (name == nullptr) {
    disasm_opcode_column(insn, "Undefined", 0);
    return;
  }
  const FiddockInstrClass &c = kFiddockClasses[cls];
  uint32_t flags = c.output_flags;
  Operands ops = decode_operands(w, c);
  // The condition must be saved before the scale is rewritten. A raw 9 becomes 16, and 16 & 15
  // would then pick name 0 instead of name 9.
  int condition = ops.scale;
  // Raw 7 becomes -1, printed as ASL by 1, and raw 9 becomes 16, printed as ASR by 16. Other
  // values stay as they are, and 0 prints no shift.
  if (ops.scale == 7)
    ops.scale = -1;
  else if (ops.scale == 9)
    ops.scale = 16;

  disasm_opcode(insn, name, (flags & ShowCondition) ? kFiddockConditionNames[condition & 15] : "",
                (flags & NegateLetter) && bit_of(w, 27) ? "N" : "");
  // Commas follow the class flags even when the operand beside them prints nothing, as with a
  // scale of 0, so one can be left at the end of the line.
  insn->trim_trailing_comma = 1;

  if (flags & ShowDestination) {
    destination(w, ops, insn);
    if (refills_destination(w, flags)) insn_note(insn, "Refills destination");
  }
  if (flags & CommaAfterDestination) insn_char(insn, ',');
  if ((flags & ShowOperandA) && ops.has_a) source_register(insn, ops.a_code, bit_of(w, 17) != 0);
  if (flags & CommaAfterA) insn_char(insn, ',');
  if ((flags & ShowOperandB) && ops.has_b) {
    if (ops.b_immediate) {
      insn_text(insn, "#0x");
      insn_hex_digits(insn, ops.immediate, 8);
    } else {
      source_register(insn, ops.b_code, bit_of(w, 9) != 0);
    }
    // Two marked sources that name the same register get a note. An immediate is excluded because
    // its bits would be misread as a register field.
    if ((flags & ShowOperandA) && ops.has_a && !ops.b_immediate && bit_of(w, 17) && bit_of(w, 9) &&
        fields_match(field_a(w), field_b(w)))
      insn_note(insn, "Refills register twice");
  }
  if (flags & ShowRegisterList) insn_fiddock_list(insn, bits_of(w, 19, 4));
  if (flags & ListRefill) insn_char(insn, '^');
  if (flags & CommaBeforeAccumulator) insn_char(insn, ',');
  if (flags & ShowAccumulator) {
    insn_char(insn, 'A');
    insn_decimal(insn, static_cast<long>(ops.accumulator));
  }
  if (flags & ShowLoopCount) insn_decimal_immediate(insn, static_cast<long>(bits_of(w, 20, 8)));
  if (flags & CommaAfterCount) insn_char(insn, ',');
  if (flags & ShowFieldTriple) insn_field_triple(insn, w & 0xFFFFFF);
  if (flags & ShowScale) {
    if (ops.scale > 0) {
      insn_text(insn, "ASR ");
      insn_decimal_immediate(insn, static_cast<long>(ops.scale));
    } else if (ops.scale < 0) {
      insn_text(insn, "ASL ");
      insn_decimal_immediate(insn, static_cast<long>(-ops.scale));
    }
  }
  if (flags & ShowLoopEnd) {
    insn_text(insn, "0x");
    // The end is counted in words from the instruction after this one: address 0x100 with a field
    // of 3 gives 0x100 + 12 + 4 = 0x110.
    insn_hex_digits(insn, static_cast<uint32_t>(address + bits_of(w, 7, 0) * 4 + 4), 4);
  }
  if (flags & ShowImmediate) {
    insn_text(insn, "#0x");
    if (bit_of(w, 24))
      insn_hex_digits(insn, ops.immediate, 8);
    else
      insn_hex_digits(insn, ops.immediate & 0xFFFF, 4);
  }
  if (flags & ShowBranchTarget) {
    // A signed word count relative to this instruction itself. A field of 0xFFFE is -2, so the
    // offset is -8 and address 0x100 leads to 0xF8.
    int32_t offset = sign_extend(bits_of(w, 19, 4), 16) * 4;
    insn_text(insn, "0x");
    insn_hex_digits(insn, static_cast<uint32_t>(address + static_cast<uint32_t>(offset)), 4);
  }
  if (flags & ShowRename) rename(w, insn);
}

// DWARF 2 numbers: tags, attributes, forms, base-type encodings, languages,
// location operations, line-program opcodes and call-frame instructions.
#pragma once

#include <cstdint>

namespace testkit::image::dw {

// Tags.
constexpr std::uint32_t TAG_array_type = 0x01;
constexpr std::uint32_t TAG_class_type = 0x02;
constexpr std::uint32_t TAG_enumeration_type = 0x04;
constexpr std::uint32_t TAG_formal_parameter = 0x05;
constexpr std::uint32_t TAG_lexical_block = 0x0B;
constexpr std::uint32_t TAG_member = 0x0D;
constexpr std::uint32_t TAG_pointer_type = 0x0F;
constexpr std::uint32_t TAG_reference_type = 0x10;
constexpr std::uint32_t TAG_compile_unit = 0x11;
constexpr std::uint32_t TAG_structure_type = 0x13;
constexpr std::uint32_t TAG_subroutine_type = 0x15;
constexpr std::uint32_t TAG_typedef = 0x16;
constexpr std::uint32_t TAG_union_type = 0x17;
constexpr std::uint32_t TAG_inheritance = 0x1C;
constexpr std::uint32_t TAG_inlined_subroutine = 0x1D;
// Each dimension of an array is its own subrange child of the array entry, so a two-dimensional
// array has two of them.
constexpr std::uint32_t TAG_subrange_type = 0x21;
constexpr std::uint32_t TAG_base_type = 0x24;
constexpr std::uint32_t TAG_const_type = 0x26;
constexpr std::uint32_t TAG_enumerator = 0x28;
constexpr std::uint32_t TAG_subprogram = 0x2E;
constexpr std::uint32_t TAG_variable = 0x34;
constexpr std::uint32_t TAG_volatile_type = 0x35;

// Attributes.
constexpr std::uint32_t AT_sibling = 0x01;
constexpr std::uint32_t AT_location = 0x02;
constexpr std::uint32_t AT_name = 0x03;
constexpr std::uint32_t AT_byte_size = 0x0B;
// A 3-bit field in the lowest bits of a 4-byte container has offset 32 - 3 = 29, because the count
// starts at the top bit.
constexpr std::uint32_t AT_bit_offset = 0x0C;
constexpr std::uint32_t AT_bit_size = 0x0D;
constexpr std::uint32_t AT_stmt_list = 0x10;
constexpr std::uint32_t AT_low_pc = 0x11;
// The first address past the code: low_pc 0x1000 with high_pc 0x1010 covers 16 bytes.
constexpr std::uint32_t AT_high_pc = 0x12;
constexpr std::uint32_t AT_language = 0x13;
constexpr std::uint32_t AT_const_value = 0x1C;
constexpr std::uint32_t AT_inline = 0x20;
constexpr std::uint32_t AT_lower_bound = 0x22;
constexpr std::uint32_t AT_producer = 0x25;
constexpr std::uint32_t AT_abstract_origin = 0x31;
// The last valid index, not a count: int a[10] has bounds 0 and 9.
constexpr std::uint32_t AT_upper_bound = 0x2F;
constexpr std::uint32_t AT_accessibility = 0x32;
constexpr std::uint32_t AT_artificial = 0x34;
constexpr std::uint32_t AT_data_member_location = 0x38;
constexpr std::uint32_t AT_decl_file = 0x3A;
constexpr std::uint32_t AT_decl_line = 0x3B;
constexpr std::uint32_t AT_declaration = 0x3C;
constexpr std::uint32_t AT_encoding = 0x3E;
constexpr std::uint32_t AT_external = 0x3F;
constexpr std::uint32_t AT_frame_base = 0x40;
constexpr std::uint32_t AT_specification = 0x47;
constexpr std::uint32_t AT_type = 0x49;
constexpr std::uint32_t AT_virtuality = 0x4C;
// The maker's own attribute: the base address of the location lists of this and
// later procedures of the unit.
constexpr std::uint32_t AT_location_list_base = 0x2002;

// Forms.
constexpr std::uint32_t FORM_addr = 0x01;
// This form and those up to FORM_string keep their DWARF 1 numbers. Number 2, the DWARF 1
// reference, has no counterpart here; references use the ref forms below.
constexpr std::uint32_t FORM_block2 = 0x03;
constexpr std::uint32_t FORM_block4 = 0x04;
constexpr std::uint32_t FORM_data2 = 0x05;
constexpr std::uint32_t FORM_data4 = 0x06;
constexpr std::uint32_t FORM_data8 = 0x07;
constexpr std::uint32_t FORM_string = 0x08;
constexpr std::uint32_t FORM_block = 0x09;
constexpr std::uint32_t FORM_block1 = 0x0A;
constexpr std::uint32_t FORM_data1 = 0x0B;
constexpr std::uint32_t FORM_flag = 0x0C;
// Signed LEB128 takes its sign from bit 6 of the last byte: -2 is the single byte 0x7E, while 127
// needs 0xFF 0x00.
constexpr std::uint32_t FORM_sdata = 0x0D;
constexpr std::uint32_t FORM_strp = 0x0E;
constexpr std::uint32_t FORM_udata = 0x0F;
// Counts from the start of .debug_info, so it can reach another unit; the other ref forms count
// from the start of their own unit's header.
constexpr std::uint32_t FORM_ref_addr = 0x10;
constexpr std::uint32_t FORM_ref1 = 0x11;
constexpr std::uint32_t FORM_ref2 = 0x12;
constexpr std::uint32_t FORM_ref4 = 0x13;
constexpr std::uint32_t FORM_ref_udata = 0x15;
// The real form is stored as an unsigned LEB128 number in the entry itself, just before the value,
// so a reader must fetch it there.
constexpr std::uint32_t FORM_indirect = 0x16;
// Of version 5: an offset into .debug_line_str, where compilers put unit and
// directory names.
constexpr std::uint32_t FORM_line_strp = 0x1F;

// Base-type encodings.
constexpr std::uint32_t ATE_address = 1;
constexpr std::uint32_t ATE_boolean = 2;
constexpr std::uint32_t ATE_complex_float = 3;
constexpr std::uint32_t ATE_float = 4;
constexpr std::uint32_t ATE_signed = 5;
constexpr std::uint32_t ATE_signed_char = 6;
constexpr std::uint32_t ATE_unsigned = 7;
constexpr std::uint32_t ATE_unsigned_char = 8;

// Languages.
constexpr std::uint32_t LANG_C89 = 1;
constexpr std::uint32_t LANG_C = 2;
constexpr std::uint32_t LANG_C_plus_plus = 4;
constexpr std::uint32_t LANG_Fortran77 = 7;
constexpr std::uint32_t LANG_Fortran90 = 8;
constexpr std::uint32_t LANG_Pascal83 = 9;

// Values of DW_AT_inline.
constexpr std::uint32_t INL_not_inlined = 0;
// Bit 0 says the procedure was inlined and bit 1 that it was declared inline, so 3 is both and 2
// is declared but not inlined.
constexpr std::uint32_t INL_inlined = 1;
constexpr std::uint32_t INL_declared_not_inlined = 2;
constexpr std::uint32_t INL_declared_inlined = 3;

// Accessibility.
constexpr std::uint32_t ACCESS_public = 1;
constexpr std::uint32_t ACCESS_protected = 2;
constexpr std::uint32_t ACCESS_private = 3;

// Location operations.
constexpr std::uint8_t OP_addr = 0x03;
constexpr std::uint8_t OP_deref = 0x06;
// The suffix gives the operand's size in bytes and its sign: operand 0xFF pushes 255 here and -1
// with OP_const1s.
constexpr std::uint8_t OP_const1u = 0x08;
constexpr std::uint8_t OP_const1s = 0x09;
constexpr std::uint8_t OP_const2u = 0x0A;
constexpr std::uint8_t OP_const2s = 0x0B;
constexpr std::uint8_t OP_const4u = 0x0C;
constexpr std::uint8_t OP_const4s = 0x0D;
constexpr std::uint8_t OP_constu = 0x10;
constexpr std::uint8_t OP_consts = 0x11;
constexpr std::uint8_t OP_dup = 0x12;
constexpr std::uint8_t OP_drop = 0x13;
constexpr std::uint8_t OP_over = 0x14;
// The one-byte operand indexes the stack from the top: 0 acts as OP_dup and 1 as OP_over.
constexpr std::uint8_t OP_pick = 0x15;
constexpr std::uint8_t OP_swap = 0x16;
constexpr std::uint8_t OP_rot = 0x17;
constexpr std::uint8_t OP_xderef = 0x18;
constexpr std::uint8_t OP_abs = 0x19;
constexpr std::uint8_t OP_and = 0x1A;
constexpr std::uint8_t OP_div = 0x1B;
// Subtracts the top entry from the one below it, so pushing 10 and then 3 leaves 7; OP_div and
// OP_mod take their operands in the same order.
constexpr std::uint8_t OP_minus = 0x1C;
constexpr std::uint8_t OP_mod = 0x1D;
constexpr std::uint8_t OP_mul = 0x1E;
constexpr std::uint8_t OP_neg = 0x1F;
constexpr std::uint8_t OP_not = 0x20;
constexpr std::uint8_t OP_or = 0x21;
constexpr std::uint8_t OP_plus = 0x22;
// The operand is unsigned LEB128: adding 300 is 0x23 0xAC 0x02.
constexpr std::uint8_t OP_plus_uconst = 0x23;
constexpr std::uint8_t OP_shl = 0x24;
constexpr std::uint8_t OP_shr = 0x25;
// Copies the sign bit in, where OP_shr fills with zeros: 0x80000000 shifted by 4 gives 0xF8000000
// here and 0x08000000 there.
constexpr std::uint8_t OP_shra = 0x26;
constexpr std::uint8_t OP_xor = 0x27;
// Pops the top entry and jumps when it is not zero. The signed two-byte distance counts from the
// byte after the operand, as it does for OP_skip.
constexpr std::uint8_t OP_bra = 0x28;
constexpr std::uint8_t OP_eq = 0x29;
constexpr std::uint8_t OP_ge = 0x2A;
constexpr std::uint8_t OP_gt = 0x2B;
constexpr std::uint8_t OP_le = 0x2C;
constexpr std::uint8_t OP_lt = 0x2D;
constexpr std::uint8_t OP_ne = 0x2E;
constexpr std::uint8_t OP_skip = 0x2F;
constexpr std::uint8_t OP_lit0 = 0x30;
// The value is in the register itself, not in memory. Register n is 0x50 + n up to 31; higher
// numbers need OP_regx.
constexpr std::uint8_t OP_reg0 = 0x50;
// Register n is 0x70 + n, followed by a signed LEB128 offset: register 5 minus 8 is 0x75 0x78.
constexpr std::uint8_t OP_breg0 = 0x70;
constexpr std::uint8_t OP_regx = 0x90;
constexpr std::uint8_t OP_fbreg = 0x91;
constexpr std::uint8_t OP_bregx = 0x92;
constexpr std::uint8_t OP_piece = 0x93;
constexpr std::uint8_t OP_deref_size = 0x94;
constexpr std::uint8_t OP_xderef_size = 0x95;
constexpr std::uint8_t OP_nop = 0x96;

// Line-number program.
constexpr std::uint8_t LNS_extended = 0;
constexpr std::uint8_t LNS_copy = 1;
// The operand is multiplied by the minimum instruction length of the program's header, unlike that
// of LNS_fixed_advance_pc, which is a plain two-byte number of bytes.
constexpr std::uint8_t LNS_advance_pc = 2;
constexpr std::uint8_t LNS_advance_line = 3;
constexpr std::uint8_t LNS_set_file = 4;
constexpr std::uint8_t LNS_set_column = 5;
constexpr std::uint8_t LNS_negate_stmt = 6;
constexpr std::uint8_t LNS_set_basic_block = 7;
// Advances the address as special opcode 255 would, but adds no row and leaves the line alone.
constexpr std::uint8_t LNS_const_add_pc = 8;
constexpr std::uint8_t LNS_fixed_advance_pc = 9;
// Extended opcodes have their own numbering, so 1 is not LNS_copy here. They follow a zero byte
// and a length that counts the opcode: LNE_set_address with a 4-byte address has length 5.
constexpr std::uint8_t LNE_end_sequence = 1;
constexpr std::uint8_t LNE_set_address = 2;

// Call-frame instructions (the first three carry an operand in their low six bits).
constexpr std::uint8_t CFA_advance_loc = 0x40;
// The low bits hold the register and a LEB128 operand the offset divided by the data alignment
// factor: with factor -4, 0x85 0x02 puts register 5 at CFA - 8.
constexpr std::uint8_t CFA_offset = 0x80;
constexpr std::uint8_t CFA_restore = 0xC0;
constexpr std::uint8_t CFA_nop = 0x00;
constexpr std::uint8_t CFA_set_loc = 0x01;
constexpr std::uint8_t CFA_advance_loc1 = 0x02;
constexpr std::uint8_t CFA_advance_loc2 = 0x03;
constexpr std::uint8_t CFA_advance_loc4 = 0x04;
constexpr std::uint8_t CFA_offset_extended = 0x05;
constexpr std::uint8_t CFA_restore_extended = 0x06;
constexpr std::uint8_t CFA_undefined = 0x07;
constexpr std::uint8_t CFA_same_value = 0x08;
constexpr std::uint8_t CFA_register = 0x09;
// Pushes the current register rules on a stack, from which CFA_restore_state pops them, so the two
// must be paired.
constexpr std::uint8_t CFA_remember_state = 0x0A;
constexpr std::uint8_t CFA_restore_state = 0x0B;
constexpr std::uint8_t CFA_def_cfa = 0x0C;
constexpr std::uint8_t CFA_def_cfa_register = 0x0D;
constexpr std::uint8_t CFA_def_cfa_offset = 0x0E;

// Marks a CIE in .debug_frame, in the field where an FDE holds its CIE's offset; 0 could not
// serve, being the offset of a CIE at the section's start.
constexpr std::uint32_t kCieId = 0xFFFFFFFF;

}  // namespace testkit::image::dw

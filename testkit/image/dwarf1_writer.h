// DWARF 1 debug data: the entries of .debug (written from the same Die
// records as DWARF 2, with DWARF 1 tags, attribute names and forms) and the
// line tables of .line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "byte_order.h"
#include "dwarf_description.h"
#include "dwarf_die.h"
#include "dwarf_emitter.h"

namespace testkit::image {

namespace dw1 {
// Tags.
constexpr std::uint32_t TAG_array_type = 0x01, TAG_class_type = 0x02, TAG_enumeration_type = 0x04,
                        TAG_formal_parameter = 0x05, TAG_global_subroutine = 0x06, TAG_global_variable = 0x07,
                        TAG_lexical_block = 0x0b, TAG_local_variable = 0x0c, TAG_member = 0x0d,
                        TAG_compile_unit = 0x11, TAG_structure_type = 0x13, TAG_subroutine = 0x14,
                        TAG_subroutine_type = 0x15, TAG_typedef = 0x16, TAG_union_type = 0x17,
                        TAG_inheritance = 0x1c;
// Attribute names (the high 12 bits of an attribute code).
constexpr std::uint32_t AT_sibling = 0x01, AT_location = 0x02, AT_name = 0x03, AT_fund_type = 0x05,
                        AT_mod_fund_type = 0x06, AT_user_def_type = 0x07, AT_mod_u_d_type = 0x08,
                        AT_subscr_data = 0x0a, AT_byte_size = 0x0b, AT_bit_offset = 0x0c, AT_bit_size = 0x0d,
                        AT_element_list = 0x0f, AT_stmt_list = 0x10, AT_low_pc = 0x11, AT_high_pc = 0x12,
                        AT_language = 0x13, AT_producer = 0x25;
// Forms (the low 4 bits).
constexpr std::uint32_t FORM_addr = 1, FORM_ref = 2, FORM_block2 = 3, FORM_block4 = 4, FORM_data2 = 5,
                        FORM_data4 = 6, FORM_data8 = 7, FORM_string = 8;
// Location atoms.
constexpr std::uint8_t OP_reg = 1, OP_basereg = 2, OP_addr = 3, OP_const = 4, OP_deref2 = 5, OP_deref4 = 6,
                       OP_add = 7;
// Fundamental types.
constexpr std::uint32_t FT_char = 0x1, FT_signed_char = 0x2, FT_unsigned_char = 0x3, FT_short = 0x4,
                        FT_signed_short = 0x5, FT_unsigned_short = 0x6, FT_integer = 0x7, FT_signed_integer = 0x8,
                        FT_unsigned_integer = 0x9, FT_long = 0xa, FT_signed_long = 0xb, FT_unsigned_long = 0xc,
                        FT_pointer = 0xd, FT_float = 0xe, FT_dbl_prec_float = 0xf, FT_ext_prec_float = 0x10,
                        FT_complex = 0x11, FT_dbl_prec_complex = 0x12, FT_void = 0x14, FT_boolean = 0x15,
                        FT_long_long = 0x8008, FT_signed_long_long = 0x8108, FT_unsigned_long_long = 0x8208;
// Type modifiers.
constexpr std::uint8_t MOD_pointer_to = 1, MOD_reference_to = 2, MOD_const = 3, MOD_volatile = 4;
// Subscript formats.
constexpr std::uint8_t FMT_FT_C_C = 0, FMT_FT_C_X = 1, FMT_UT_C_C = 4, FMT_ET = 8;
}  // namespace dw1

struct Dwarf1Debug {
  std::vector<std::uint8_t> debug;
  std::vector<std::uint32_t> unit_offsets;
  std::map<int, std::uint32_t> label_offsets;  // .debug offset of each labelled entry
};

// Writes each root entry as a compile unit and every entry after its parent
// in depth-first order.  Each entry is {length, tag, attributes}; attribute
// codes are (name << 4) | form.  An entry with children, and every unit, gets
// AT_sibling first, naming the entry after its children; a null entry (length
// 4) ends each list of children.  References (FORM_ref, target set) are the
// .debug offset of the labelled entry; a block attribute with a target has
// the offset in its last four bytes.  False with a message on an unknown
// label or form, or a value that does not fit its form.
bool encode_dwarf1(const std::vector<Die> &units, ByteOrder order, Dwarf1Debug &out, std::string &error);

struct Dwarf1LineEntry {
  std::uint32_t line = 0;
  std::uint16_t position = 0xFFFF;  // 0xFFFF: no position in the line
  std::uint32_t offset = 0;         // from the table's base address
};

struct Dwarf1LineTable {
  std::uint32_t base = 0;
  std::vector<Dwarf1LineEntry> entries;
};

// The tables one after the other: {length, base address} and 10-byte
// entries.  The offset of each table goes into `offsets` when given.
std::vector<std::uint8_t> encode_dwarf1_lines(const std::vector<Dwarf1LineTable> &tables, ByteOrder order,
                                              std::vector<std::uint32_t> *offsets = nullptr);

// The DWARF 1 sections of a description, which otherwise becomes DWARF 2:
// .debug, .line when a unit has a line program, and .debug_frame when there
// is call-frame data (DWARF 1 has no call-frame rules of its own).
//
// Each unit's entry holds its types, its globals and its procedures, as the
// DWARF 2 emitter orders them.  Base types are fundamental types by encoding
// and size; pointers, const and volatile become modifiers of the type they
// lead to; the other types are entries referred to by AT_user_def_type.
// Locations become atoms: DW_OP_addr an address, DW_OP_regN a register,
// DW_OP_bregN and DW_OP_fbreg a base register and an offset (a frame base
// given as a list takes its last range, the body's).  A unit's line table
// holds the statement rows of its first file, the last entry (line 0) at the
// end of the last sequence.  False in `error` of the result when the
// description cannot be written.
DwarfResult emit_dwarf1(const DebugInfo &info, ByteOrder order);

}  // namespace testkit::image

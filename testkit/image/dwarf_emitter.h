// Turns a DebugInfo description into the DWARF 2 sections of an image.
#pragma once

#include <string>
#include <vector>

#include "byte_order.h"
#include "dwarf_description.h"
#include "image_description.h"

namespace testkit::image {

struct DwarfResult {
  std::vector<DebugSection> sections;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Writes .debug_info and .debug_abbrev, .debug_str when names are kept there,
// .debug_line when a unit has a line
// program, .debug_loc when a location list is used, .debug_frame when there is
// call-frame data, and .debug_aranges and .debug_pubnames.
//
// Each unit's entry holds, in this order, its types, its globals and its
// procedures.  Forms: names and producers FORM_string (FORM_strp with
// names_in_string_section); addresses FORM_addr;
// DW_AT_stmt_list and location-list offsets FORM_data4; type references
// FORM_ref4; flags FORM_flag; other constants the smallest of FORM_data1 (values
// 0 to 127, or down to -128 where signed), FORM_data2, FORM_sdata (other negative
// values) and FORM_data4; location expressions FORM_block1 (FORM_block2 when
// longer than 255 bytes).  Location lists are written relative to the unit's low
// pc, or to a procedure's location_list_base from that procedure on.
DwarfResult emit_dwarf(const DebugInfo &info, ByteOrder order);

}  // namespace testkit::image

// Debugging information entries (DIEs) with explicit attribute forms, and the
// encoder that writes them as .debug_info units with their .debug_abbrev tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "byte_order.h"

namespace testkit::image {

struct DieAttribute {
  std::uint32_t attribute = 0;
  std::uint32_t form = 0;
  std::int64_t value = 0;           // constants, addresses, flags, data8
  std::vector<std::uint8_t> block;  // block forms
  std::string text;                 // FORM_string and FORM_strp
  int target = -1;                  // reference forms: label of the DIE referred to
  std::uint32_t indirect_form = 0;  // FORM_indirect: the form the value is written in

  static DieAttribute constant(std::uint32_t attribute, std::uint32_t form, std::int64_t value);
  static DieAttribute string(std::uint32_t attribute, const std::string &text);
  // A text kept in .debug_str, the entry holding its offset there.
  static DieAttribute string_pointer(std::uint32_t attribute, const std::string &text);
  // A text kept in .debug_line_str (FORM_line_strp, a form of version 5).
  static DieAttribute line_string_pointer(std::uint32_t attribute, const std::string &text);
  static DieAttribute bytes(std::uint32_t attribute, std::uint32_t form, std::vector<std::uint8_t> block);
  static DieAttribute reference(std::uint32_t attribute, std::uint32_t form, int target);
};

struct Die {
  std::uint32_t tag = 0;
  std::vector<DieAttribute> attributes;
  std::vector<Die> children;  // a DIE has children exactly when this is not empty
  int label = -1;             // names the DIE for references; unique over all units
  std::uint16_t version = 2;  // of a unit's root: the version its header carries
};

struct InfoSections {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> abbrev;
  std::vector<std::uint8_t> str;               // .debug_str: the texts of FORM_strp, empty when none
  std::vector<std::uint8_t> line_str;          // .debug_line_str: the texts of FORM_line_strp
  std::vector<std::uint32_t> unit_offsets;     // .debug_info offset of each unit header
  std::vector<std::uint32_t> unit_sizes;       // bytes of each unit, header included
  std::map<int, std::uint32_t> label_offsets;  // .debug_info offset of each labelled DIE
};

// Writes each root DIE as one unit: header (length, the root's version,
// abbreviation offset, address size 4; from version 5 on length, version,
// unit type 1 (a compile unit), address size 4, abbreviation offset), the entries in depth-first order with a null
// entry ending each list of children.  Each unit gets its own abbreviation table, codes numbered from 1 in order of
// first use.  References: ref1, ref2, ref4 and ref_udata count from the referring unit's header, ref_addr from the
// section start.  FORM_strp texts go to .debug_str, each text once, in order of first use.  False with a message on
// an unknown label, an unsupported form or a value that does not fit its form.
bool encode_info(const std::vector<Die> &units, ByteOrder order, InfoSections &out, std::string &error);

}  // namespace testkit::image

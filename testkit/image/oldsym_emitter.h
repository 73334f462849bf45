// The declarative description of a program's debug data written as the older
// debug tables: one C$$debug area a compile unit (its line program as line
// fragments of table version 2 or 3, its types, globals, procedures with
// their blocks and locals, and its macros), then the frame maps asked for in
// a C$$fpmap area, and the .debug_frame of the description so that a stack
// can still be walked.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "dwarf_description.h"
#include "dwarf_emitter.h"

namespace testkit::image {

struct OlderFrameMap {
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> entries;
};

struct OlderOptions {
  std::uint8_t version = 3;  // 2 or 3 (3 adds columns)
  std::vector<OlderFrameMap> frame_maps;
};

DwarfResult emit_older(const DebugInfo &info, ByteOrder order, const OlderOptions &options = {});

// The areas of the older-table sections of a result one after the other: the
// debug area of a QIF image without a symbol table.
std::vector<std::uint8_t> older_debug_area(const DwarfResult &emitted);

}  // namespace testkit::image

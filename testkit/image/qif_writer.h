// Writes an ImageSpec as a QIF image: a 128-byte header, the read-only and
// read-write parts, a debug area and a chain of extra areas.
#pragma once

#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::image {

// How the entry word (header word 3) is written.
enum class QifEntryForm {
  branch,  // a BL to the entry: the header is the first 128 bytes of the image in memory
  offset,  // the entry's offset from the image base: the header is not loaded
};

// The identification word (header word 2).
enum class QifMarker {
  branch_with_link,  // a BL to the header's zero-initialisation code (a bare return)
  alternative_word,  // the word 0x0FB00000
  nop,               // MOV r0, r0
};

enum class QifDebugForm {
  none,          // no debug area
  sections,      // the debug sections, then a low-level symbol table naming them
  older_tables,  // `older_tables` bytes as the whole area, with no symbol table
};

struct QifOptions {
  QifEntryForm entry_form = QifEntryForm::branch;
  QifMarker marker = QifMarker::branch_with_link;
  bool address_mode_26 = false;
  QifDebugForm debug_form = QifDebugForm::sections;
  std::vector<std::uint8_t> older_tables;
  // Sections written as extra area records after the debug area instead of in the
  // image body; an extra area holds the section's bytes and its zero tail as zeros.
  std::vector<std::string> extra_areas;
};

// Layout: the non-writable sections, in address order and with zero bytes in the
// gaps, form the read-only part; with the branch entry form the first of them must
// start 128 bytes above the image base, which the header occupies.  The writable
// sections form the read-write part the same way; the zero-initialised tail of the
// last one is the zero-initialised size, others' tails are written as zeros.  When
// the read-write part does not start at the end of the read-only part, the address
// mode has the separate-data-base bit and the data base word holds its address.
// The debug area holds each debug section (4-byte aligned) and then the symbol
// table, whose entries are the image's symbols followed by "<name>$$DbgOffset" (the
// section's offset in the area) and "<name>$$Limit" (its size) for each section.
WriteResult write_qif(const ImageSpec &described, const QifOptions &options = {});

}  // namespace testkit::image

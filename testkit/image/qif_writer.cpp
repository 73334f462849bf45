// The QIF image writer: header, image body, debug area, symbol table and extra areas.
#include "qif_writer.h"

#include <algorithm>

#include "byte_writer.h"
#include "image_check.h"
#include "qif_format.h"
#include "string_table.h"

namespace testkit::image {
namespace {

// Turns an ImageSpec into the bytes of a QIF image. write_qif checks the description, sorts the
// sections into read-only, read-write and extra lists, and lays out the two body parts, whose
// sizes and addresses decide the header words. The debug area is built in its own buffer, with a
// symbol table at its end when the debug sections are written. The header comes after these
// because it needs their sizes, and the extra areas are then chained behind the debug area. A
// failed check returns early with the error set and no bytes.
bool is_extra_area(const QifOptions &options, const Section &s) {
  return std::find(options.extra_areas.begin(), options.extra_areas.end(), s.name) != options.extra_areas.end();
}

// Lays sections out from `base` with zeros in the gaps; the last section's zero
// tail is left out when `keep_last_tail` is false and reported in `tail`.
std::vector<std::uint8_t> lay_out(const ImageSpec &described, const std::vector<const Section *> &parts,
                                  std::uint32_t base, bool keep_last_tail, std::uint32_t &tail) {
  ByteWriter out(described.order);
  tail = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Section &s = *parts[i];
    // Fills the gap up to the section's address. With base 0x8000 and 0x10 bytes written, a
    // section at 0x8020 gets 0x10 zeros. The parts must be in address order without overlap, or
    // this unsigned difference wraps.
    out.zeros(s.address - base - out.size());
    out.append(s.bytes);
    if (i + 1 == parts.size() && !keep_last_tail)
      tail = s.zero_size;
    else
      out.zeros(s.zero_size);
  }
  out.align(4);
  return out.take();
}

// Picks the class bits that share a word with the name offset. A symbol without a section is
// absolute whatever its type. Functions give 0x02000000, lisk code 0x12000000 and objects
// 0x04000000; other types follow the code flag of their section, and an unknown section name
// counts as data.
std::uint32_t symbol_class(const ImageSpec &described, const Symbol &sym) {
  if (sym.section.empty()) return qif::kSymbolClassAbsolute << qif::kSymbolClassShift;
  switch (sym.type) {
    case SymbolType::function: return qif::kSymbolClassCode << qif::kSymbolClassShift;
    case SymbolType::lisk_code: return qif::kSymbolClassCode << qif::kSymbolClassShift | qif::kSymbolLisk;
    case SymbolType::object: return qif::kSymbolClassData << qif::kSymbolClassShift;
    default: break;
  }
  for (const Section &s : described.sections)
    if (s.name == sym.section)
      return (s.code ? qif::kSymbolClassCode : qif::kSymbolClassData) << qif::kSymbolClassShift;
  return qif::kSymbolClassData << qif::kSymbolClassShift;
}

// The flags must leave the low bits clear, since symbol_area puts the name offset there.
struct TableSymbol {
  std::string name;
  std::uint32_t flags;
  std::uint32_t value;
};

std::vector<std::uint8_t> symbol_area(ByteOrder order, const std::vector<TableSymbol> &symbols) {
  StringTable names;
  std::vector<std::uint32_t> offsets;
  // The names are collected first because the records precede the strings in the area but hold
  // offsets into them.
  for (const TableSymbol &t : symbols) offsets.push_back(names.add(t.name));
  ByteWriter out(order);
  out.u32(1 | 32u << 16);  // section item, code 1
  out.zeros(qif::kSymbolAreaSizeWord - 4);
  out.u32(0);  // area size, patched below
  out.u32(static_cast<std::uint32_t>(symbols.size()));
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    out.u32(symbols[i].flags | offsets[i]);
    out.u32(symbols[i].value);
  }
  out.append(names.bytes());
  out.align(4);
  out.patch_u32(qif::kSymbolAreaSizeWord, static_cast<std::uint32_t>(out.size()));
  return out.take();
}

}  // namespace

WriteResult write_qif(const ImageSpec &described, const QifOptions &options) {
  WriteResult result;
  result.error = check_image_description(described);
  if (!result.error.empty()) return result;
  // A name that matches no section would otherwise be ignored without notice, since is_extra_area
  // just compares names.
  for (const std::string &name : options.extra_areas) {
    bool found = std::any_of(described.sections.begin(), described.sections.end(),
                             [&](const Section &s) { return s.name == name; });
    if (!found) {
      result.error = "extra area '" + name + "' is not a section";
      return result;
    }
  }

  std::vector<const Section *> read_only, read_write, extra;
  // Walking the sections by address keeps each list sorted, as lay_out needs. The extra area test
  // comes first, so a writable extra section stays out of the read-write part.
  for (std::size_t i : sections_by_address(described)) {
    const Section &s = described.sections[i];
    if (is_extra_area(options, s))
      extra.push_back(&s);
    else
      (s.writable ? read_write : read_only).push_back(&s);
  }
  if (read_only.empty()) {
    result.error = "a QIF image needs a read-only section";
    return result;
  }

  bool branch_entry = options.entry_form == QifEntryForm::branch;
  std::uint32_t base = read_only.front()->address;
  if (branch_entry) {
    // Tested before the subtraction, which would wrap below zero. A first section at 0x8080 gives
    // an image base of 0x8000.
    if (base < qif::kHeaderSize) {
      result.error = "the first read-only section must lie 128 bytes or more above address 0";
      return result;
    }
    base -= qif::kHeaderSize;
  }
  std::uint32_t unused_tail = 0;
  // In both entry forms the layout starts at the first section's address, so no gap precedes it.
  // The last zero tail is kept, as the header has a zero-initialised size just for the read-write
  // part.
  std::vector<std::uint8_t> ro_body =
      lay_out(described, read_only, branch_entry ? base + qif::kHeaderSize : base, true, unused_tail);
  // The branch form counts the header as part of the read-only size: a body of 0x100 bytes gives
  // 0x180, and with base 0x8000 the limit is 0x8180.
  std::uint32_t ro_size = static_cast<std::uint32_t>(ro_body.size()) + (branch_entry ? qif::kHeaderSize : 0);
  std::uint32_t ro_limit = base + ro_size;

  std::uint32_t zero_init = 0;
  // Without writable sections the limit stands in for the data base, so no separate data base is
  // reported later.
  std::uint32_t data_base = read_write.empty() ? ro_limit : read_write.front()->address;
  std::vector<std::uint8_t> rw_body = lay_out(described, read_write, data_base, false, zero_init);
  if (!read_write.empty() && data_base < ro_limit) {
    result.error = "the read-write part must lie above the read-only part";
    return result;
  }

  std::uint32_t entry_word;
  if (branch_entry) {
    // A BL counts from its own address plus 8. With base 0x8000 and entry 0x8080 the distance is
    // 0x8080 - 0x8014 = 0x6C, or 27 words, giving 0xEB00001B. The signed 64-bit type lets a
    // backward branch come out negative.
    std::int64_t distance = static_cast<std::int64_t>(described.entry) - (base + qif::kEntryWord + 8);
    // The 24-bit signed word offset reaches from -2^25 up to, but not including, 2^25 bytes, in
    // steps of four.
    if (distance % 4 != 0 || distance < -(1 << 25) || distance >= (1 << 25)) {
      result.error = "the entry address cannot be reached by the header's branch";
      return result;
    }
    entry_word = qif::kBranchWithLink | (static_cast<std::uint32_t>(distance / 4) & 0xFFFFFF);
  } else {
    entry_word = described.entry - base;
  }

  // The debug area.
  ByteWriter debug(described.order);
  // Stays 0 without a debug area and also for the older tables, which bring no low-level symbol
  // table.
  std::uint32_t debug_type = 0;
  if (options.debug_form == QifDebugForm::older_tables) {
    debug.append(options.older_tables);
  } else if (options.debug_form == QifDebugForm::sections) {
    std::vector<TableSymbol> table;
    for (const Symbol &sym : described.symbols) {
      if (sym.type == SymbolType::section || sym.type == SymbolType::file) continue;
      table.push_back({sym.name, symbol_class(described, sym), sym.value});
    }
    for (const DebugSection &d : described.debug_sections) {
      // Aligned before the offset is recorded, so the symbol names the section's real start: after
      // a first section of 10 bytes the second starts at 12.
      debug.align(4);
      std::uint32_t absolute = qif::kSymbolClassAbsolute << qif::kSymbolClassShift;
      table.push_back({d.name + qif::kDebugOffsetSuffix, absolute, static_cast<std::uint32_t>(debug.size())});
      table.push_back({d.name + qif::kDebugLimitSuffix, absolute, static_cast<std::uint32_t>(d.bytes.size())});
      debug.append(d.bytes);
    }
    debug.align(4);
    std::vector<std::uint8_t> symbols = symbol_area(described.order, table);
    debug.append(symbols);
    // The table's size is a multiple of four and goes above the low four bits. An empty table of
    // 36 bytes gives 0x241 without debug sections.
    debug_type = static_cast<std::uint32_t>(symbols.size()) << qif::kDebugSizeShift | qif::kDebugLowLevel |
                 (described.debug_sections.empty() ? 0 : qif::kDebugSourceLevel);
  }

  // Header.
  ByteWriter out(described.order);
  out.zeros(qif::kHeaderSize);
  std::uint32_t marker = qif::kNop;
  // The branch goes from byte 8 to byte 0x40 of the header: (0x40 - 0x10) / 4 = 12, so the word is
  // 0xEB00000C. The return it lands on is written below for this marker alone.
  if (options.marker == QifMarker::branch_with_link)
    marker = qif::kBranchWithLink | ((qif::kZeroInitCode - (qif::kMarkerWord + 8)) / 4);
  else if (options.marker == QifMarker::alternative_word)
    marker = qif::kMarkerAlternative;
  out.patch_u32(qif::kFirstWord, qif::kNop);
  out.patch_u32(qif::kSecondWord, qif::kNop);
  out.patch_u32(qif::kMarkerWord, marker);
  out.patch_u32(qif::kEntryWord, entry_word);
  out.patch_u32(qif::kReadOnlySize, ro_size);
  out.patch_u32(qif::kReadWriteSize, static_cast<std::uint32_t>(rw_body.size()));
  out.patch_u32(qif::kDebugSize, static_cast<std::uint32_t>(debug.size()));
  out.patch_u32(qif::kZeroInitSize, zero_init);
  out.patch_u32(qif::kDebugType, debug_type);
  out.patch_u32(qif::kImageBase, base);
  // With a limit of 0x8180, data at 0x9000 sets the bit and stores 0x9000, while data at 0x8180
  // leaves both at 0.
  bool separate_data = !read_write.empty() && data_base != ro_limit;
  out.patch_u32(qif::kAddressMode, (options.address_mode_26 ? qif::kAddressMode26 : qif::kAddressMode32) |
                                       (separate_data ? qif::kSeparateDataBase : 0));
  out.patch_u32(qif::kDataBase, separate_data ? data_base : 0);
  if (options.marker == QifMarker::branch_with_link) out.patch_u32(qif::kZeroInitCode, qif::kReturn);

  out.append(ro_body);
  out.append(rw_body);
  out.append(debug.bytes());

  // Extra areas, chained from header word 0x38.
  std::size_t link_at = qif::kFirstExtraArea;
  // link_at is the place of the pending link: header word 0x38 first, then the first word of the
  // latest record. Each record patches its own offset in the image there, and the last one's zero
  // ends the chain. The order is by address, not that of the options.
  for (const Section *s : extra) {
    // Older tables are appended as given and an extra area can have any length, so the next record
    // has to be aligned here.
    out.align(4);
    out.patch_u32(link_at, static_cast<std::uint32_t>(out.size()));
    link_at = out.size();
    out.u32(0);
    out.u32(s->address);
    out.u32(static_cast<std::uint32_t>(memory_size(*s)));
    out.zeros(qif::kExtraAreaRecordSize - 12);
    out.append(s->bytes);
    out.zeros(s->zero_size);
  }
  result.bytes = out.take();
  return result;
}

}  // namespace testkit::image

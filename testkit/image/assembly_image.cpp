// The conversion from the assembler's result to an ImageSpec and a line program.
#include "assembly_image.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace testkit::image {
namespace {

// Turns an assembler result into an image description with symbols and line rows, and cuts a
// single unit's line program out of a linked one. convert_assembly copies the sections, writes
// symbols in the chosen style with the help of the two functions before it, then sorts the line
// marks into one sequence per section. unit_line_program works on such a line program afterwards.
// Both number files from 1 in order of first use, and both report failure through an error text,
// which callers must check before using the result.
SymbolType mapping_type(const std::string &name) {
  if (name == "$a") return SymbolType::function;
  if (name == "$t" || name == "$b") return SymbolType::lisk_code;
  return SymbolType::object;
}

// Scans all mapping symbols, so they need not be sorted. With "$a" at 0x100 and "$t" at 0x120,
// address 0x124 is Lisk code and 0x110 is not; an address before the first mapping symbol of its
// section is not either.
bool in_lisk_code(const asm_::Result &assembled, int section, std::uint32_t address) {
  const asm_::MappingSymbol *nearest = nullptr;
  for (const asm_::MappingSymbol &m : assembled.mapping_symbols) {
    if (m.section != section || m.address > address) continue;
    // With >= the later of two symbols at the same address wins.
    if (nearest == nullptr || m.address >= nearest->address) nearest = &m;
  }
  return nearest != nullptr && (nearest->name == "$t" || nearest->name == "$b");
}

}  // namespace

AssembledImage convert_assembly(const asm_::Result &assembled, ByteOrder order, std::uint32_t entry,
                                SymbolStyle style) {
  const bool standard = style == SymbolStyle::standard;
  AssembledImage out;
  // On failure only the error is set and the image stays empty. The first of the assembler's
  // errors is the one reported.
  if (!assembled.ok()) {
    const asm_::Error &first = assembled.errors.front();
    out.error = "the assembly failed: line " + std::to_string(first.line) + ": " + first.message;
    return out;
  }
  // An index outside the section list gives an empty name, which is how a symbol without a section
  // is passed on.
  auto section_name = [&](int index) -> std::string {
    if (index < 0 || index >= static_cast<int>(assembled.sections.size())) return "";
    return assembled.sections[static_cast<std::size_t>(index)].name;
  };

  ImageSpec &image = out.image;
  image.order = order;
  image.entry = entry;
  for (const asm_::Section &s : assembled.sections)
    image.sections.push_back({s.name, s.address, s.bytes, s.code, s.writable, 0});
  std::map<std::string, int> mapping_names_met;
  for (const asm_::MappingSymbol &m : assembled.mapping_symbols) {
    if (!standard) {
      image.symbols.push_back({m.name, m.address, 0, section_name(m.section), false, mapping_type(m.name)});
      continue;
    }
    // The count is taken before it is raised, so the first "$d" keeps its plain name, the second
    // becomes "$d.1" and the third "$d.2". Each name has its own count.
    int repeat = mapping_names_met[m.name]++;
    std::string name = repeat == 0 ? m.name : m.name + "." + std::to_string(repeat);
    image.symbols.push_back({name, m.address, 0, section_name(m.section), false, SymbolType::none});
  }
  for (const asm_::Symbol &s : assembled.symbols) {
    SymbolType type = SymbolType::none;
    std::uint32_t value = s.value;
    if (s.type == asm_::SymbolType::object) type = SymbolType::object;
    if (s.type == asm_::SymbolType::function) {
      // Must look up the unchanged address: bit 0 is set only afterwards, and only in the copy
      // that goes into the image.
      bool lisk = in_lisk_code(assembled, s.section, s.value);
      type = lisk && !standard ? SymbolType::lisk_code : SymbolType::function;
      // A Lisk function at 0x120 is written as 0x121. The maker style leaves the address alone and
      // says the same through the symbol type.
      if (lisk && standard) value |= 1u;
    }
    image.symbols.push_back({s.name, value, s.size, section_name(s.section), s.global, type});
  }

  // Line marks: one sequence per section, rows in address order (stable, so marks
  // at one address keep their order).
  std::map<std::string, std::uint32_t> file_numbers;
  std::map<int, LineSequence> sequences;
  // Pointers are sorted instead of the marks, since the assembler's result is const.
  std::vector<const asm_::LineMark *> marks;
  for (const asm_::LineMark &m : assembled.line_marks) marks.push_back(&m);
  std::stable_sort(marks.begin(), marks.end(), [](const asm_::LineMark *a, const asm_::LineMark *b) {
    return a->section != b->section ? a->section < b->section : a->address < b->address;
  });
  for (const asm_::LineMark *m : marks) {
    // Checked before the index is used as a map key, because the loop at the end uses every key to
    // index the section list.
    if (m->section < 0 || m->section >= static_cast<int>(assembled.sections.size())) {
      out.error = "a line mark for " + m->file + " lies outside every section";
      return out;
    }
    if (m->line < 0 || m->column < 0) {
      out.error = "a line mark for " + m->file + " has a negative line or column";
      return out;
    }
    auto number = file_numbers.find(m->file);
    if (number == file_numbers.end()) {
      out.lines.files.push_back({m->file, 0, 0, 0});
      // The size is read after the push, so the first file gets number 1 and number n stands for
      // files[n - 1].
      number = file_numbers.emplace(m->file, static_cast<std::uint32_t>(out.lines.files.size())).first;
    }
    LineSequence &sequence = sequences[m->section];
    sequence.rows.push_back({m->address, number->second, static_cast<std::uint32_t>(m->line),
                             static_cast<std::uint32_t>(m->column), true});
  }
  // The map is ordered by key, so sequences come out in section order; sections without marks have
  // no entry and get none.
  for (auto &[index, sequence] : sequences) {
    const asm_::Section &s = assembled.sections[static_cast<std::size_t>(index)];
    // A section at 0x1000 with 0x20 bytes ends its sequence at 0x1020, even if its last mark lies
    // well before that.
    sequence.end_address = s.address + static_cast<std::uint32_t>(s.bytes.size());
    out.lines.sequences.push_back(std::move(sequence));
  }
  return out;
}

LineProgram unit_line_program(const LineProgram &linked, const std::vector<InputSection> &sections,
                              std::string &error) {
  // Copying first keeps the linked program's other settings; only files and sequences are rebuilt.
  LineProgram unit = linked;
  unit.files.clear();
  unit.sequences.clear();
  std::map<std::uint32_t, std::uint32_t> numbers;  // the linked program's file number to the unit's
  for (const InputSection &section : sections) {
    LineSequence sequence;
    sequence.end_address = section.end;
    for (const LineSequence &from : linked.sequences) {
      // Each row is a copy, so giving it a new file number leaves the linked program untouched.
      for (LineRow row : from.rows) {
        // The end is exclusive: for [0x100, 0x120) a row at 0x11e is taken and one at 0x120 is
        // not.
        if (row.address < section.start || row.address >= section.end) continue;
        // File numbers start at 1, so 0 is as invalid as a number past the list, and
        // files[row.file - 1] below relies on both checks.
        if (row.file == 0 || row.file > linked.files.size()) {
          error = "a line row names a file that does not exist";
          return {};
        }
        auto number = numbers.find(row.file);
        // If the unit's rows use linked files 3, 1 and 3, file 3 becomes 1 and file 1 becomes 2.
        // The map spans all input sections, so they share one file list.
        if (number == numbers.end()) {
          unit.files.push_back(linked.files[row.file - 1]);
          number = numbers.emplace(row.file, static_cast<std::uint32_t>(unit.files.size())).first;
        }
        row.file = number->second;
        sequence.rows.push_back(row);
      }
    }
    if (sequence.rows.empty()) {
      char start[16];
      std::snprintf(start, sizeof start, "0x%x", static_cast<unsigned>(section.start));
      error = std::string("no line row lies in the input section at ") + start;
      return {};
    }
    unit.sequences.push_back(std::move(sequence));
  }
  return unit;
}

}  // namespace testkit::image

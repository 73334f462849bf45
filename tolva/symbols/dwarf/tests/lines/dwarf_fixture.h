// What the DWARF 2 line, frame and location tests run against: the hand-built
// toolbox records, and helpers that read line programs the way the
// information reader hands them over.
#ifndef TOLVA_DWARF_LINE_TESTS_DWARF_FIXTURE_H
#define TOLVA_DWARF_LINE_TESTS_DWARF_FIXTURE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "dwarf2_line.h"
#include "scripted_agent.h"
#include "symtab.h"
#include "target_records.h"
#include "test_toolbox.h"

namespace dwarf_test {

using Bytes = symtest::Bytes;

using Toolbox = symtest::Toolbox;

// One compile unit that names a line program.
struct UnitLines {
  std::string file_name;
  uint32_t program_offset;
  uint32_t unit_cursor;
  bool maker = false;  // the unit's producer is the maker's compiler
};

// The outcome of reading .debug_line for some units.
struct LinesRead {
  int result = 0;
  int32_t warning = 0;
  std::vector<Dbg_SourceFile *> unit_files;  // one per unit, in order
};

// Makes the units' source files as the information reader does (reader data
// a node of the line-table list, DWARF 2 operations) and reads the section.
// The section must outlive the table.
LinesRead read_lines(Toolbox &toolbox, Dbg_SymTable *table, const Bytes &section,
                     const std::vector<UnitLines> &units);

// The source file of the table with that exact name, or null.
Dbg_SourceFile *find_file(Dbg_SymTable *table, const std::string &name);

// The sequences of a file as a vector.
std::vector<Dbg_LineSequence *> sequences_of(const Dbg_SourceFile *file);

// A word in the given byte order.
Bytes word_bytes(uint32_t value, bool big_endian = false);

}  // namespace dwarf_test

#endif

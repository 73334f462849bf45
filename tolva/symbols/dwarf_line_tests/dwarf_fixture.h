// A controller, task and processor state built in code for the DWARF 2 line,
// frame and location tests: memory behind the scripted agent, core registers
// from a table, prints captured, and helpers that read line programs the way
// the information reader hands them over.
#ifndef TOLVA_DWARF_LINE_TESTS_DWARF_FIXTURE_H
#define TOLVA_DWARF_LINE_TESTS_DWARF_FIXTURE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "dbg_target.h"
#include "dwarf2_line.h"
#include "scripted_agent.h"
#include "symtab.h"

namespace dwarf_test {

using Bytes = std::vector<uint8_t>;

class Toolbox {
 public:
  explicit Toolbox(bool big_endian = false);
  ~Toolbox();
  Toolbox(const Toolbox &) = delete;
  Toolbox &operator=(const Toolbox &) = delete;

  DbgProcessorState *state() { return &state_; }
  DbgController *controller() { return &controller_; }
  testkit::ScriptedAgent &agent() { return *agent_; }
  std::string printed() const { return host_.text(); }
  void clear_printed() { host_.clear(); }

  // A table on the task's image list (deleted with the toolbox).
  Dbg_SymTable *new_table(const char *name);

  // Core registers as the module kind reads them; the stack pointer is r13.
  std::map<int, uint32_t> registers;

 private:
  testkit::CapturingHostIF host_;
  std::unique_ptr<testkit::ScriptedAgent> agent_;
  DbgController controller_{};
  DbgTask task_{};
  DbgProcessorState state_{};
};

// One compile unit that names a line program.
struct UnitLines {
  std::string file_name;
  uint32_t program_offset;
  uint32_t unit_cursor;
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

// A controller, a task and one processor state built in code for the symbol
// tests, with the scripted agent's module behind the state when a test
// downloads images.
#ifndef TOLVA_SYMBOLS_TESTS_TOOLBOX_RECORDS_H
#define TOLVA_SYMBOLS_TESTS_TOOLBOX_RECORDS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "point_instances.h"
#include "scripted_agent.h"
#include "symtab.h"
#include "target_records.h"

namespace symbols_test {

class ToolboxRecords {
 public:
  // Target byte order little-endian (0) or big-endian (1); the host is little-endian.
  explicit ToolboxRecords(int target_order = DbgOrder_Little);
  ~ToolboxRecords();
  ToolboxRecords(const ToolboxRecords &) = delete;
  ToolboxRecords &operator=(const ToolboxRecords &) = delete;

  DbgProcessorState *state() { return &state_; }
  DbgController *controller() { return &controller_; }
  DbgTask *task() { return &task_; }
  testkit::ScriptedAgent &agent() { return *agent_; }

  // A table made through Dbg_NewSymTable.
  Dbg_SymTable *new_table(const char *name);
  // The names of the task's tables, newest first.
  std::vector<std::string> table_names() const;
  // The same without the debugger's own "$" and "#" tables.
  std::vector<std::string> image_table_names() const;

  // A breakpoint set at the agent and carried by one point instance of the state.
  DbgPointInstance *set_breakpoint(uint32_t address);

  // What the state's operations were asked.
  int discard_calls = 0;
  uint32_t pc = 0;

 private:
  DbgController controller_{};
  DbgTask task_{};
  DbgProcessorState state_{};
  std::unique_ptr<testkit::ScriptedAgent> agent_;
  std::vector<std::unique_ptr<DbgBreakpoint>> breakpoints_;
  std::vector<std::unique_ptr<DbgPointInstance>> instances_;
};

// A file in the test program's directory that is removed again.
class ScratchFile {
 public:
  ScratchFile(const std::string &name, const std::vector<uint8_t> &bytes);
  ~ScratchFile();
  const char *path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// A little- or big-endian word as bytes.
std::vector<uint8_t> word_bytes(uint32_t value, bool big_endian);

}  // namespace symbols_test

#endif

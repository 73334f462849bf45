// A controller, task and processor state built in code for the symbol-table
// tests: memory behind the scripted agent, core registers from a table or the
// Qor core module kind, prints captured, images read from files the tests write.
#ifndef TOLVA_TEST_TOOLBOX_H
#define TOLVA_TEST_TOOLBOX_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "scripted_agent.h"
#include "symtab.h"
#include "target_records.h"

namespace symtest {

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

  // Writes the image into a file and reads its symbols into a new table.
  Dbg_SymTable *read_image(const std::string &name, const Bytes &image);
  // A table on the task's image list, made through Dbg_NewSymTable.
  Dbg_SymTable *new_table(const char *name);

  // Sets the state up with the Qor core module kind, whose registers are the
  // agent's: the table's registers (current mode) and the pc are given to the
  // agent first.  False when the set-up fails.
  bool use_core_kind();

  // A word of target memory in the target's byte order.
  void store_word(uint32_t address, uint32_t value) { agent_->store_word(address, value); }

  // Core registers as the module kind reads them (the stack pointer is r13)
  // and the program counter.
  std::map<int, uint32_t> registers;
  uint32_t pc = 0;

 private:
  testkit::CapturingHostIF host_;
  std::unique_ptr<testkit::ScriptedAgent> agent_;
  DbgController controller_{};
  DbgTask task_{};
  DbgProcessorState state_{};
  bool core_kind_ = false;
};

}  // namespace symtest

#endif

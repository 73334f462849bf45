// A controller, task and processor state built in code for the environment,
// stack-frame and text-decoder tests: memory behind the scripted agent, core
// registers from a table, images read from files the tests write.
#ifndef TOLVA_ENV_TESTS_ENV_FIXTURE_H
#define TOLVA_ENV_TESTS_ENV_FIXTURE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "assembler.h"
#include "capturing_hostif.h"
#include "dbg_target.h"
#include "dwarf_description.h"
#include "image_description.h"
#include "scripted_agent.h"
#include "decl_items.h"
#include "symtab.h"

namespace env_test {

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

// The address of a symbol of an image description (a failure when it has none).
uint32_t symbol_address(const testkit::image::ImageSpec &image, const std::string &name);

// A program assembled from source, described in DWARF 2 by describe (given
// the assembled labels and the line program of the source's .line marks) and
// written as an ELF image.
struct BuiltImage {
  testkit::image::ImageSpec image;
  Bytes elf;
  std::string error;
  uint32_t at(const std::string &label) const { return symbol_address(image, label); }
};
using Describe = std::function<void(const BuiltImage &labels, const testkit::image::LineProgram &lines,
                                    testkit::image::DebugInfo &debug)>;
BuiltImage build_image(const std::string &source, testkit::image::ByteOrder order, const Describe &describe);

// A procedure item of a table by name (the newest of the name), or null.
Dbg_DeclItem *procedure_named(const Dbg_SymTable *table, const char *name);

}  // namespace env_test

#endif

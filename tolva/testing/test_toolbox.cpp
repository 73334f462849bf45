// The hand-built toolbox records of the symbol-table tests.
#include "test_toolbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "controller_internal.h"
#include "controller_services.h"
#include "core_kind.h"
#include "dbg_callback.h"
#include "dbg_environment.h"
#include "install_services.h"
#include "scope_text.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace symtest {

namespace {

// Wires one controller, one task and one processor state together by hand over a scripted agent,
// so that symbol code can run without a toolbox start-up. Until use_core_kind is called,
// state_.kind_data points at the Toolbox itself and the register slots read its public map and pc.
// After it, the core kind's set-up owns that field and the values live in the agent. The
// destructor takes the records apart in a fixed order, while the state is still usable.
const int kStackPointer = 13;

// A number absent from the map gives 0x102A and leaves the value unwritten, so a test makes a
// register unreadable by not adding it.
int read_register(DbgProcessorState *state, uint32_t *value, int number) {
  Toolbox *toolbox = static_cast<Toolbox *>(state->kind_data);
  auto found = toolbox->registers.find(number);
  if (found == toolbox->registers.end()) return 0x102A;
  *value = found->second;
  return 0;
}

int stack_pointer_number(DbgProcessorState *) { return kStackPointer; }

uint32_t current_pc(DbgProcessorState *state) { return static_cast<Toolbox *>(state->kind_data)->pc; }

}  // namespace

Toolbox::Toolbox(bool big_endian) : agent_(new testkit::ScriptedAgent) {
  dbg_install_services();
  agent_->add_module(testkit::ModuleSetup{});
  agent_->set_big_endian(big_endian);

  // The records hold the addresses of one another's members, so the Toolbox must stay where it was
  // built.
  controller_.first_task = &task_;
  controller_.byte_order = big_endian ? DbgOrder_Big : DbgOrder_Little;
  // Both flags follow the target's order alone, which takes the host to be little-endian.
  controller_.byte_order_differs = big_endian ? 1 : 0;
  controller_.image_byte_order_differs = big_endian ? 1 : 0;
  controller_.agent = agent_->vector();
  controller_.agent_handle = agent_->handle();
  controller_.hostif = host_.hostif();
  controller_.symbols.line_index_switch = 1;
  controller_.radix = 10;

  task_.controller = &controller_;
  task_.first_state = &state_;
  task_.download_block_size = 64;

  state_.task = &task_;
  state_.controller = &controller_;
  state_.kind_data = this;
  // The module's own call vector is used when it has one, otherwise the agent's.
  state_.rdi = agent_->module_entry(0).rdi ? agent_->module_entry(0).rdi : agent_->vector();
  state_.handle = agent_->module_handle(0);
  state_.hostif = host_.hostif();
  state_.ops.read_core_register = read_register;
  state_.ops.sp_register_number = stack_pointer_number;
  state_.ops.current_pc = current_pc;
  state_.program_state = DbgState_Stopped;
  state_.long_operation = 1;
  dbg_state_reset_frame_regs(&state_, 0);
  // As Dbg_Initialise does: the breakpoint records go when the toolbox ends.
  if (const auto register_point_finaliser = dbg_controller_services()->register_point_finaliser)
    register_point_finaliser(&state_);
}

Toolbox::~Toolbox() {
  // As ending a task does: a target call that stopped before it returned is
  // abandoned with its breakpoint.  Then as Dbg_Finalise does: the
  // finalisation procedures (they free the breakpoints and what the
  // debugger's variables hold).
  dbg_task_discard_calls(&task_);
  dbg_run_finalise_list(&controller_);
  // The head is fetched afresh on each pass; the loop ends because deleting a table takes its
  // image off the list.
  while (task_.symbols.images) {
    Dbg_SymTable *table = task_.symbols.images->table;
    Dbg_DeleteSymbols(&state_, &table);
  }
  dbg_env_forget_state(&state_);
  dbg_dec_clear_line_cache();
  dbg_state_free_frame_records(&state_);
  free(controller_.error_detail.text);
  // Without use_core_kind the field points at this Toolbox, which must not be given to free.
  if (core_kind_) free(state_.kind_data);
  state_.kind_data = nullptr;
}

bool Toolbox::use_core_kind() {
  // The values are copied once: later changes to registers or pc do not reach the agent.
  for (const auto &reg : registers) agent_->set_register(0, 255, unsigned(reg.first), reg.second);
  agent_->set_register(0, 255, testkit::AgentReg_PC, pc);
  state_.kind_data = nullptr;
  // Set before the set-up runs, so the destructor also frees what a failed set-up left; a null
  // pointer there is harmless.
  core_kind_ = true;
  return modkind_qor_setup(&state_) == 0;
}

Dbg_SymTable *Toolbox::read_image(const std::string &name, const Bytes &image) {
  const std::string path = "env_" + name;
  FILE *file = std::fopen(path.c_str(), "wb");
  // A file that cannot be created gives null with no test failure recorded, unlike a failed read
  // below.
  if (!file) return nullptr;
  std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);
  Dbg_SymTable *table = nullptr;
  int result = Dbg_ReadSymbols(&state_, path.c_str(), &table);
  // Removed before the result is checked, so a failed read leaves no file behind.
  std::remove(path.c_str());
  EXPECT_EQ(0, result) << name;
  return result == 0 ? table : nullptr;
}

Dbg_SymTable *Toolbox::new_table(const char *name) { return Dbg_NewSymTable(&state_, name); }

}  // namespace symtest

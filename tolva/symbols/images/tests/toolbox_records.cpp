// The controller, task and processor state the symbol tests run against.
#include "toolbox_records.h"

#include <cstdio>
#include <cstdlib>

#include "controller_internal.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace symbols_test {

namespace {

// Needs a state whose kind_data is the ToolboxRecords, as its constructor sets it.
int count_discard(DbgProcessorState *state) {
  ++static_cast<ToolboxRecords *>(state->kind_data)->discard_calls;
  return 0;
}

// Reads the public field pc each time, so a test can move the program counter by assigning to it.
uint32_t report_pc(DbgProcessorState *state) { return static_cast<ToolboxRecords *>(state->kind_data)->pc; }

}  // namespace

ToolboxRecords::ToolboxRecords(int target_order) : agent_(new testkit::ScriptedAgent) {
  dbg_install_services();
  // The module must be there before module_entry(0) and module_handle(0) are asked for below.
  agent_->add_module(testkit::ModuleSetup{});
  agent_->set_big_endian(target_order == DbgOrder_Big);

  controller_.first_task = &task_;
  controller_.byte_order = target_order;
  // The host is little-endian, so the orders differ exactly when the target is big-endian. The
  // images follow the target's order.
  controller_.byte_order_differs = target_order == DbgOrder_Big ? 1 : 0;
  controller_.image_byte_order_differs = controller_.byte_order_differs;
  controller_.fp_kind = 1;
  controller_.agent = agent_->vector();
  controller_.agent_handle = agent_->handle();
  controller_.symbols.line_index_switch = 1;

  // The records point at each other as members of one object, which is why the class cannot be
  // copied.
  task_.controller = &controller_;
  task_.first_state = &state_;
  task_.download_block_size = 64;

  state_.task = &task_;
  state_.controller = &controller_;
  state_.kind_data = this;
  // The module's own procedure vector is used when it has one, otherwise the agent's.
  state_.rdi = agent_->module_entry(0).rdi ? agent_->module_entry(0).rdi : agent_->vector();
  state_.handle = agent_->module_handle(0);
  state_.ops.discard_calls = count_discard;
  state_.ops.current_pc = report_pc;
  state_.program_state = DbgState_Stopped;
}

// The two vectors own the records; the controller's lists only link them. Growing a vector moves
// the unique_ptrs but not the records, so the returned pointer stays good as long as this object.
DbgPointInstance *ToolboxRecords::set_breakpoint(uint32_t address) {
  auto breakpoint = std::make_unique<DbgBreakpoint>();
  auto instance = std::make_unique<DbgPointInstance>();
  instance->address = address;
  instance->state = &state_;
  instance->owner = breakpoint.get();
  breakpoint->first_instance = instance.get();
  breakpoint->position.kind = DbgBreak_Address;
  breakpoint->position.words[0] = address;
  state_.rdi->set_break(state_.handle, address, RDIPoint_Exact, 0, nullptr, &instance->handle);
  // Both records go to the head of their lists, so the newest comes first.
  instance->next = controller_.points.instances;
  controller_.points.instances = instance.get();
  breakpoint->next = controller_.points.breakpoints;
  controller_.points.breakpoints = breakpoint.get();
  breakpoints_.push_back(std::move(breakpoint));
  instances_.push_back(std::move(instance));
  return instances_.back().get();
}

// The body runs before the members are destroyed, so the controller, task, state and agent are
// still whole for the calls below.
ToolboxRecords::~ToolboxRecords() {
  // As Dbg_Finalise does: the finalisation procedures first (they free what
  // the debugger's variables hold).
  dbg_run_finalise_list(&controller_);
  // Takes the head until the list is empty, so it depends on Dbg_DeleteSymbols unlinking the table
  // from this task. The local variable is the handle whose address the call wants.
  while (task_.symbols.images) {
    Dbg_SymTable *table = task_.symbols.images->table;
    Dbg_DeleteSymbols(&state_, &table);
  }
  dbg_state_free_frame_records(&state_);
  free(controller_.error_detail.text);
  dbg_callback_clear(&controller_.on_image_load);
  // Cleared last, because count_discard and report_pc reach this object through it.
  state_.kind_data = nullptr;
}

Dbg_SymTable *ToolboxRecords::new_table(const char *name) { return Dbg_NewSymTable(&state_, name); }

std::vector<std::string> ToolboxRecords::table_names() const {
  std::vector<std::string> names;
  // The names are copied, so the result may be kept after the tables are deleted.
  for (const DbgImageNode *node = task_.symbols.images; node; node = node->next) names.push_back(node->table->name);
  return names;
}

std::vector<std::string> ToolboxRecords::image_table_names() const {
  // The task's list also holds the debugger's own "$" and "#" tables, made when
  // first needed (the current environment points at "#" when no image covers
  // the pc).
  std::vector<std::string> names;
  for (const std::string &name : table_names())
    if (name != "#" && name != "$") names.push_back(name);
  return names;
}

// The name is relative to the working directory: "task.elf" becomes "symbols_task.elf". Two files
// alive at once need different names, or the second overwrites the first.
ScratchFile::ScratchFile(const std::string &name, const std::vector<uint8_t> &bytes) : path_("symbols_" + name) {
  FILE *file = std::fopen(path_.c_str(), "wb");
  if (file) {
    // An empty vector may have a null data(), so nothing is written, but the empty file is still
    // made.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

// 0x8000 becomes 00 80 00 00 in little-endian order and 00 00 80 00 in big-endian order.
std::vector<uint8_t> word_bytes(uint32_t value, bool big_endian) {
  std::vector<uint8_t> bytes(4);
  for (int i = 0; i < 4; ++i) bytes[big_endian ? 3 - i : i] = uint8_t(value >> (8 * i));
  return bytes;
}

}  // namespace symbols_test

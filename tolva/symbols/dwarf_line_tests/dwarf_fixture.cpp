// The toolbox records the DWARF 2 line, frame and location tests run against.
#include "dwarf_fixture.h"

#include <cstring>

#include "containers.h"
#include "dbg_callback.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_readers.h"
#include "symbols_api.h"
#include "symtab_tasks.h"

namespace dwarf_test {

namespace {

// Finds the register in the table of the toolbox that kind_data points at, which the constructor
// sets. A number the test did not enter fails with 0x102A and leaves *value untouched.
int read_register(DbgProcessorState *state, uint32_t *value, int number) {
  Toolbox *toolbox = static_cast<Toolbox *>(state->kind_data);
  auto found = toolbox->registers.find(number);
  if (found == toolbox->registers.end()) return 0x102A;
  *value = found->second;
  return 0;
}

int stack_pointer_number(DbgProcessorState *) { return 13; }

}  // namespace

// Wires agent, controller, task and state to each other by hand. The module is added first because
// the state's rdi and handle are taken from module 0 further down.
Toolbox::Toolbox(bool big_endian) : agent_(new testkit::ScriptedAgent) {
  agent_->add_module(testkit::ModuleSetup{});
  agent_->set_big_endian(big_endian);

  controller_.first_task = &task_;
  controller_.byte_order = big_endian ? DbgOrder_Big : DbgOrder_Little;
  controller_.byte_order_differs = big_endian ? 1 : 0;
  controller_.image_byte_order_differs = big_endian ? 1 : 0;
  controller_.agent = agent_->vector();
  controller_.agent_handle = agent_->handle();
  controller_.hostif = host_.hostif();
  controller_.line_index_switch = 1;

  task_.controller = &controller_;
  task_.first_state = &state_;
  task_.download_block_size = 64;

  state_.task = &task_;
  state_.controller = &controller_;
  state_.kind_data = this;
  // Module 0's own vector is preferred; the agent's stands in when its entry has none.
  state_.rdi = agent_->module_entry(0).rdi ? agent_->module_entry(0).rdi : agent_->vector();
  state_.handle = agent_->module_handle(0);
  state_.hostif = host_.hostif();
  state_.ops.read_core_register = read_register;
  state_.ops.sp_register_number = stack_pointer_number;
  state_.program_state = DbgState_Stopped;
  state_.long_operation = 1;
  // Starts with nothing saved and the registers live, so register values come from the test's
  // table until a test selects a frame.
  dbg_frame_regs_reset(&state_, 0);
}

// The tables go first, while state and controller are still connected. The loop relies on
// Dbg_DeleteSymbols taking the table off task_.images, since nothing here advances the list.
Toolbox::~Toolbox() {
  while (task_.images) {
    Dbg_SymTable *table = task_.images->table;
    Dbg_DeleteSymbols(&state_, &table);
  }
  dbg_state_free_frame_records(&state_);
  dbg_callback_clear(&controller_.on_finalise);
  state_.kind_data = nullptr;
}

Dbg_SymTable *Toolbox::new_table(const char *name) { return Dbg_NewSymTable(&state_, name); }

// Builds the two inputs dwarf2_read_lines needs: a linked list of line-file nodes, one per unit,
// and an array pairing each program offset with its unit cursor.
LinesRead read_lines(Toolbox &toolbox, Dbg_SymTable *table, const Bytes &section,
                     const std::vector<UnitLines> &units) {
  LinesRead out;
  dwarf2_line_file *head = nullptr;
  dwarf2_line_file **tail = &head;
  dynarr *programs = dynarr_new(Dwarf2_LineProgramChunk, sizeof(struct dwarf2_line_program));
  for (const UnitLines &unit : units) {
    Dbg_SourceFile *file = srcfile_find_or_add(table, unit.file_name.c_str(), sizeof(dwarf2_line_file), 0);
    file->flags = 3;
    file->line_info = &dwarf2_line_info;
    // The node is storage inside the source file's reader data, sized by the srcfile_find_or_add
    // call, so it is not freed here.
    dwarf2_line_file *node = static_cast<dwarf2_line_file *>(file->reader_data);
    node->program_offset = unit.program_offset;
    node->file = file;
    *tail = node;
    tail = &node->next;
    // The array is passed by address because adding may replace it; the returned record is
    // therefore used just within this round.
    struct dwarf2_line_program *program = static_cast<struct dwarf2_line_program *>(dynarr_add(&programs));
    program->program_offset = unit.program_offset;
    program->unit_cursor = unit.unit_cursor;
    out.unit_files.push_back(file);
  }
  // The information reader clears the reader data once every unit is read.
  for (Dbg_SourceFile *file : out.unit_files) file->reader_data = nullptr;
  // The nodes are still reached through head, although the files' reader_data no longer points at
  // them.
  out.result = dwarf2_read_lines(toolbox.state(), table, section.data(), uint32_t(section.size()), head,
                                 &out.warning, programs);
  dynarr_free(programs);
  return out;
}

Dbg_SourceFile *find_file(Dbg_SymTable *table, const std::string &name) {
  for (Dbg_SourceFile *file = table->source_files; file; file = file->next)
    if (name == file->name) return file;
  return nullptr;
}

std::vector<Dbg_LineSequence *> sequences_of(const Dbg_SourceFile *file) {
  std::vector<Dbg_LineSequence *> out;
  // A file without a sequence list gives an empty vector.
  Dbg_LineSequenceList *list = dwarf2_line_sequences(file);
  for (Dbg_LineSequence *s = list ? list->first : nullptr; s; s = s->next) out.push_back(s);
  return out;
}

Bytes word_bytes(uint32_t value, bool big_endian) {
  Bytes bytes(4);
  // Takes the value from its lowest byte up: for 0x12345678, i = 0 yields 0x78, stored at index 0
  // in little-endian order and at index 3 in big-endian order.
  for (int i = 0; i < 4; ++i) bytes[big_endian ? 3 - i : i] = uint8_t(value >> (8 * i));
  return bytes;
}

}  // namespace dwarf_test

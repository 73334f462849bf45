// The target the expression tests evaluate against, and its operations.
#include "expr_target.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "decl_api.h"
#include "eval_target_call.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace expr_test {

namespace {

// Builds a controller, a task and one processor state that point at each other over a scripted
// agent, and gives the state operations that answer from an ExprTarget. Each operation that needs
// the target finds it through the state's kind_data, so what a test writes into the registers or
// the stack pointer is what the evaluator reads back. A procedure call runs no target code: it is
// recorded and answered with results set beforehand. Tests usually load an image, take an
// environment at its file scope and evaluate texts there; the destructor then takes symbols,
// controller data and image files apart in that order.
const uint32_t kCurrentPc = 0x8000;
const int StackRegister = 13;
const int kIntegerClass = 8;
// The processor feature that lets numbers be read as doubles.
const uint32_t kFloatLiteralFeature = 0x2;

// Valid only while kind_data holds the ExprTarget, from the constructor's assignment until the
// destructor clears it.
ExprTarget *target_of(DbgProcessorState *state) { return static_cast<ExprTarget *>(state->kind_data); }

uint32_t current_pc(DbgProcessorState *) { return kCurrentPc; }
uint32_t current_sp(DbgProcessorState *state) { return target_of(state)->sp; }
void set_sp(DbgProcessorState *state, uint32_t value) { target_of(state)->sp = value; }
int register_class(int) { return kIntegerClass; }
int sp_register_number(DbgProcessorState *) { return StackRegister; }

// Register 13 comes from sp, so registers[13] is never read here: with sp at 0x80000 the answer is
// 0x80000 whatever the array holds. A number outside 0 to 15 returns 0x102A and leaves *value
// untouched.
int read_core_register(DbgProcessorState *state, uint32_t *value, int number) {
  ExprTarget *target = target_of(state);
  if (number < 0 || number > 15) return 0x102A;
  *value = number == StackRegister ? target->sp : target->registers[number];
  return 0;
}

// The environment is ignored, so every frame shows the same registers. The value must have room
// for a 32-bit word.
int read_frame_register(DbgProcessorState *state, Dbg_Environment *, int number, void *value) {
  return read_core_register(state, static_cast<uint32_t *>(value), number);
}

int call_procedure(DbgProcessorState *state, uint32_t address, int return_kind, void *arguments, int instruction_set,
                   uint32_t) {
  ExprTarget *target = target_of(state);
  const DbgCallArguments *block = static_cast<const DbgCallArguments *>(arguments);
  TargetCall call;
  call.address = address;
  call.return_kind = return_kind;
  // The words are copied, so the record stays readable after the caller's argument block is gone.
  call.words.assign(block->words, block->words + block->count);
  call.instruction_set = instruction_set;
  call.restored_sp = block->stack_pointer;
  call.sp_at_call = target->sp;
  target->calls.push_back(call);
  // All eight result words are copied even when call_answer reports a failure.
  memcpy(state->task->calls.results, target->call_results, sizeof target->call_results);
  return target->call_answer;
}

// No target calls are pending when an image is loaded.
int discard_calls(DbgProcessorState *) { return 0; }

// The first word is the low half whatever the target's byte order: {0, 0x3FF80000} gives 1.5.
int fp_to_double(DbgProcessorState *, double *value, const void *image) {
  const uint32_t *words = static_cast<const uint32_t *>(image);
  uint64_t bits = uint64_t(words[0]) | (uint64_t(words[1]) << 32);
  memcpy(value, &bits, sizeof *value);
  return 0;
}

// Shared by all targets in the process, so two alive at once never write the same image file.
int file_number;

}  // namespace

ExprTarget::ExprTarget(const TargetOptions &options)
    : agent_(new testkit::ScriptedAgent), config_(ToolConf_New(-1)) {
  dbg_install_services();
  // The module must exist before its entry and handle, both at index 0, are read below.
  agent_->add_module(testkit::ModuleSetup{});
  agent_->set_big_endian(options.order == DbgOrder_Big);

  controller_.first_task = &task_;
  controller_.byte_order = options.order;
  // Big-endian counts as differing, which takes the host to be little-endian.
  controller_.byte_order_differs = options.order == DbgOrder_Big ? 1 : 0;
  controller_.image_byte_order_differs = controller_.byte_order_differs;
  controller_.mixed_long_long = options.mixed_long_long ? 1 : 0;
  controller_.mixed_doubles = options.mixed_doubles ? 1 : 0;
  controller_.fp_kind = 1;
  controller_.radix = 10;
  controller_.agent = agent_->vector();
  controller_.agent_handle = agent_->handle();
  controller_.config = config_;
  controller_.symbols.line_index_switch = 1;

  task_.controller = &controller_;
  task_.first_state = &state_;
  task_.download_block_size = 64;

  state_.task = &task_;
  state_.controller = &controller_;
  state_.kind_data = this;
  state_.config = config_;
  // A module without an operation vector of its own falls back to the agent's.
  state_.rdi = agent_->module_entry(0).rdi ? agent_->module_entry(0).rdi : agent_->vector();
  state_.handle = agent_->module_handle(0);
  state_.capabilities.features = options.float_literals ? kFloatLiteralFeature : 0;
  state_.program_state = DbgState_Stopped;
  state_.ops.current_pc = current_pc;
  state_.ops.current_sp = current_sp;
  state_.ops.set_sp = set_sp;
  state_.ops.register_class = register_class;
  state_.ops.read_core_register = read_core_register;
  state_.ops.sp_register_number = sp_register_number;
  state_.ops.read_frame_register = read_frame_register;
  state_.ops.call_procedure = call_procedure;
  state_.ops.fp_to_double = fp_to_double;
  state_.ops.discard_calls = discard_calls;

  dbg_hl_enter_base_types(&state_);
}

ExprTarget::~ExprTarget() {
  // The head of the list is read afresh on each pass, so the loop ends only because deleting a
  // table's symbols takes its image off the list.
  while (task_.symbols.images) {
    Dbg_SymTable *table = task_.symbols.images->table;
    Dbg_DeleteSymbols(&state_, &table);
  }
  dbg_env_forget_state(&state_);
  dbg_state_free_frame_records(&state_);
  dbg_run_finalise_list(&controller_);
  dbg_callback_clear(&controller_.on_image_load);
  free(controller_.error_detail.text);
  // Cleared only after the cleanup calls above, which are handed the state and may still use its
  // operations.
  state_.kind_data = nullptr;
  ToolConf_Reset(config_);
  for (const std::string &file : files_) remove(file.c_str());
}

Dbg_SymTable *ExprTarget::load(const std::vector<uint8_t> &elf) {
  std::string path = "expr_image_" + std::to_string(++file_number) + ".elf";
  FILE *file = fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  fwrite(elf.data(), 1, elf.size(), file);
  // Closing flushes the bytes, which the loader then reads back by path.
  fclose(file);
  // Noted before the load, so the destructor removes the file even when loading fails.
  files_.push_back(path);
  Dbg_SymTable *table = nullptr;
  load_result = Dbg_LoadFile(&state_, path.c_str(), &table);
  if (load_result != 0) return nullptr;
  return table;
}

Dbg_Environment ExprTarget::file_scope(Dbg_SymTable *table) {
  Dbg_Environment env = {};
  dbg_env_set_file_scope(&env, table);
  // Set after the file scope call, so that call cannot overwrite it.
  env.position.line = -1;
  return env;
}

// The writable copy gets the terminating zero the parser needs and lasts only until the return.
// *value is cleared first, so nothing from an earlier evaluation remains in it.
int eval_text(DbgProcessorState *state, Dbg_Environment *env, const std::string &text, Dbg_Value *value, int flags) {
  std::vector<char> writable(text.begin(), text.end());
  writable.push_back('\0');
  *value = Dbg_Value{};
  return Dbg_EvalExpr(state, env, writable.data(), flags, value);
}

}  // namespace expr_test

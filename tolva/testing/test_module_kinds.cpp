// The set-ups of the test module kinds: the core and unknown kinds get the
// test core; Prizm's set-up fails; XSTRACE leaves a mandatory slot empty;
// Fiddock has no set-up at all.
#include "test_module_kinds.h"

#include <stdlib.h>

#include "module_kind_setups.h"
#include "module_kinds.h"

int test_core_discard_result = 0;
// Consulted at each set-up, so it must be set before the state is set up. It reaches the XsTrace
// kind too, whose set-up goes through setup_test_core.
DbgKindSetupProc *test_core_setup_override = nullptr;

namespace {

// The cast is unchecked: it holds only after allocate_core_data has succeeded, or after an
// override that stores the same record.
TestCoreData *data(DbgProcessorState *state) { return static_cast<TestCoreData *>(state->kind_data); }

int disassemble(DbgProcessorState *, uint32_t, int, const uint8_t *, size_t, uint32_t *length, char *text,
                size_t text_size, DbgDisasmSymbolProc *, void *) {
  *length = 4;
  // With a size of 0 there is no byte for the terminator, so the text is left alone while the
  // length is still set.
  if (text_size > 0) text[0] = '\0';
  return 0;
}
uint32_t current_pc(DbgProcessorState *state) { return data(state)->pc; }
uint32_t current_sp(DbgProcessorState *state) { return data(state)->sp; }
void set_sp(DbgProcessorState *state, uint32_t value) { data(state)->sp = value; }
// The stack is taken to grow downwards with no upper bound: with sp at 0x8000, address 0x8000 is
// live and 0x7FFC is not.
int in_live_stack(DbgProcessorState *state, uint32_t address) { return address >= data(state)->sp; }
int register_class(int) { return 8; }
int instruction_size(DbgProcessorState *) { return 32; }
// A forced refresh raises both counters, so the unforced ones are refreshes minus
// forced_refreshes.
int refresh_registers(DbgProcessorState *state, int force) {
  ++data(state)->refreshes;
  if (force) ++data(state)->forced_refreshes;
  return 0;
}
int flush_registers(DbgProcessorState *) { return 0; }
void invalidate_registers(DbgProcessorState *) {}
// Reports success without writing the buffer, so the caller's words keep their earlier values.
int read_registers(DbgProcessorState *, uint32_t *, int, int) { return 0; }
int write_register(DbgProcessorState *, int, const void *, int) { return 0; }
int write_current_register(DbgProcessorState *, int, const void *) { return 0; }
int string_to_mode(DbgProcessorState *, const char *) { return -1; }
int register_number(DbgProcessorState *, const char *, int) { return -1; }
int current_mode(DbgProcessorState *) { return 0x13; }
// The descriptor pointer is not written; a caller must go by the count of 0.
int registers_of_mode(DbgProcessorState *, const RegisterDescriptor **, int *count, const char *, int, int) {
  *count = 0;
  return 0;
}
int modes(DbgProcessorState *, const Dbg_ModeDesc **, int *count) {
  *count = 0;
  return 0;
}
int declare_registers(DbgProcessorState *state) {
  ++data(state)->declarations;
  return 0;
}
int fp_flush(DbgProcessorState *state) {
  ++data(state)->fp_flushes;
  return 0;
}
int reload_coprocessors(DbgProcessorState *state) {
  ++data(state)->coprocessor_reloads;
  return 0;
}
// Reads 0 for any number, 13 included, so it does not follow the value set_sp stores.
int read_core_register(DbgProcessorState *, uint32_t *value, int) {
  *value = 0;
  return 0;
}
int sp_register_number(DbgProcessorState *) { return 13; }
int write_frame_register(DbgProcessorState *, Dbg_Environment *, int, const void *) { return 0; }
int read_frame_register(DbgProcessorState *, Dbg_Environment *, int, void *) { return 0; }
int read_frame_fp_register(DbgProcessorState *, Dbg_Environment *, int, void *) { return 0; }
int read_frame_register_as(DbgProcessorState *, Dbg_Environment *, int, int, void *) { return 0; }
int return_position(DbgProcessorState *, Dbg_Environment *, DbgStepOutBreak *) { return 0; }
// The call is counted even when the chosen result is a failure code.
int discard_calls(DbgProcessorState *state) {
  ++data(state)->discards;
  return test_core_discard_result;
}

void fill_core_slots(DbgOperationSlots &ops) {
  ops.disassemble = disassemble;
  ops.current_pc = current_pc;
  ops.current_sp = current_sp;
  ops.set_sp = set_sp;
  ops.in_live_stack = in_live_stack;
  ops.register_class = register_class;
  ops.instruction_size = instruction_size;
  ops.refresh_registers = refresh_registers;
  ops.flush_registers = flush_registers;
  ops.invalidate_registers = invalidate_registers;
  ops.read_registers = read_registers;
  ops.write_register = write_register;
  ops.write_current_register = write_current_register;
  ops.string_to_mode = string_to_mode;
  ops.register_number = register_number;
  ops.current_mode = current_mode;
  ops.registers_of_mode = registers_of_mode;
  ops.modes = modes;
  ops.declare_registers = declare_registers;
  ops.fp_flush = fp_flush;
  ops.reload_coprocessors = reload_coprocessors;
  ops.read_core_register = read_core_register;
  ops.sp_register_number = sp_register_number;
  ops.write_frame_register = write_frame_register;
  ops.read_frame_register = read_frame_register;
  ops.read_frame_fp_register = read_frame_fp_register;
  ops.read_frame_register_as = read_frame_register_as;
  ops.return_position = return_position;
  ops.discard_calls = discard_calls;
}

// calloc starts pc, sp and the counters at 0. When it fails, kind_data is null and kind_data_size
// keeps its old value.
int allocate_core_data(DbgProcessorState *state) {
  state->kind_data = calloc(1, sizeof(TestCoreData));
  if (!state->kind_data) return 0x1005;
  state->kind_data_size = sizeof(TestCoreData);
  return 0;
}

int setup_test_core(DbgProcessorState *state) {
  if (test_core_setup_override) return test_core_setup_override(state);
  int result = allocate_core_data(state);
  // The slots dereference kind_data, so they are installed only once it exists.
  if (result == 0) fill_core_slots(state->ops);
  return result;
}

int setup_failing(DbgProcessorState *) { return kTestPrizmSetupFailure; }

int setup_missing_slot(DbgProcessorState *state) {
  int result = setup_test_core(state);
  // Cleared after the set-up, which would otherwise fill it again. The result is passed on
  // unchanged, so a successful set-up still returns 0 and only the empty slot shows the fault.
  state->ops.return_position = nullptr;
  return result;
}

}  // namespace

TestCoreData *test_core_data(DbgProcessorState *state) { return data(state); }

DbgKindSetupProc *dbg_kind_setup(int device_type) {
  // Indexed by device type, so the rows must stay in the order of the DbgDevice_ values.
  static DbgKindSetupProc *const setups[] = {
      setup_test_core,     // DbgDevice_Unknown
      setup_test_core,     // DbgDevice_QorCore
      nullptr,             // DbgDevice_Fiddock
      setup_failing,       // DbgDevice_Prizm
      setup_missing_slot,  // DbgDevice_XsTrace
  };
  // Five rows accept types 0 to 4; 5 or -1 gives null, the same answer as the empty Fiddock row.
  if (device_type < 0 || device_type >= int(sizeof setups / sizeof setups[0])) return nullptr;
  return setups[device_type];
}

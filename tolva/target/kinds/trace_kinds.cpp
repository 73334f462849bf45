// The two trace kinds, XSTRACE (a trace buffer) and the Prizm trace
// macrocell: inert modules without a pc, a stack or execution of their own.
// Only the Prizm has registers, its trace control registers in groups.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "exec_control.h"
#include "other_kinds.h"
#include "rdi_layer.h"
#include "text_compare.h"
#include "tolva/registers.h"

namespace {

// Fills the operation slots of trace modules that do not execute code. trace_setup reads one
// layout word into kind_data, installs the slots both kinds share and picks the register slots by
// its flag. The Prizm's reads, writes and register lookups pass the sign bit of that word and a
// group number to prizm_group, and the rows it returns decide which registers exist, which are
// read and how they are numbered. The XSTRACE slots report no registers and refuse writes. The
// layout word must be in place before those Prizm slots run.
enum { TraceRegisterClass = 9 };
enum { LayoutRegister = 1, LayoutMask = 1u << LayoutRegister };

// Valid only after trace_setup has stored the word; kind_data is not tested for null here.
uint32_t layout_word(const DbgProcessorState *state) { return *static_cast<const uint32_t *>(state->kind_data); }
// Bit 31 picks the table variant: 0x80000000 gives true, 0x00000001 false.
bool write_only_layout(const DbgProcessorState *state) { return (layout_word(state) & 0x80000000u) != 0; }

// Serves as both the pc and the sp slot.
uint32_t no_pc(DbgProcessorState *) { return 0; }
void trace_no_set_sp(DbgProcessorState *, uint32_t) {}
int trace_not_in_stack(DbgProcessorState *, uint32_t) { return 0; }
int trace_register_class(int) { return TraceRegisterClass; }
int no_instructions(DbgProcessorState *) { return 0; }
int answer_zero(DbgProcessorState *) { return 0; }
int refresh(DbgProcessorState *, int) { return 0; }
void invalidate(DbgProcessorState *) {}
int trace_current_mode(DbgProcessorState *) { return 0; }

// ---- XSTRACE: one nameless mode without registers ----

const Dbg_ModeDesc kXsTraceModes[] = {{"", 0}};

// With mask 0 the call still goes through the RDI layer, and the layer's result is the answer.
int xstrace_read_registers(DbgProcessorState *state, uint32_t *block, int mode, int) {
  // The mask of the readable descriptors: it has none, so the read asks for nothing.
  return dbg_rdi_cpu_read(state, unsigned(mode), 0, block);
}

// No register number lies in its (empty) table.
int xstrace_write_register(DbgProcessorState *, int, const void *, int) { return ErrMess_BadReg; }
int xstrace_write_current(DbgProcessorState *, int, const void *) { return ErrMess_BadReg; }
int no_mode(DbgProcessorState *, const char *) { return -1; }
int no_register(DbgProcessorState *, const char *, int) { return -1; }

// Success with a null table and count 0, so a caller that loops up to the count touches nothing.
int xstrace_registers_of_mode(DbgProcessorState *, const RegisterDescriptor **table, int *count, const char *, int,
                              int) {
  if (!table || !count) return ErrMess_Internal;
  *table = nullptr;
  *count = 0;
  return 0;
}

int xstrace_modes(DbgProcessorState *, const Dbg_ModeDesc **table, int *count) {
  if (!table || !count) return ErrMess_Internal;
  *table = kXsTraceModes;
  *count = 1;
  return 0;
}

// ---- Prizm: eight named groups and the reduced control group 8 ----

const Dbg_ModeDesc kPrizmModes[] = {{"control", 0},  {"addr", 1},  {"addrtype", 2}, {"data", 3},
                                    {"datamask", 4}, {"count", 5}, {"seq", 6},      {"extend", 7}};

// Sets one bit per readable row at the row's number, not its index: readable rows 0, 1, 4 and 5
// give 0x33. A group without a table is a bad mode and leaves the mask as it was.
int prizm_readable_mask(DbgProcessorState *state, int group, uint32_t *mask) {
  int count = 0;
  const RegisterDescriptor *rows = prizm_group(write_only_layout(state), group, &count);
  if (!rows) return ErrMess_BadMode;
  *mask = 0;
  for (int i = 0; i < count; ++i)
    if (rows[i].access & 1u) *mask |= 1u << rows[i].number;
  return 0;
}

// A failing read of group 0 is made once more with the reduced control
// group's registers, and that read's result is the answer.
int prizm_read_registers(DbgProcessorState *state, uint32_t *block, int mode, int) {
  uint32_t mask = 0;
  int result = prizm_readable_mask(state, mode, &mask);
  // A group that does not exist fails here, before anything is asked of the target.
  if (result != 0) return result;
  result = dbg_rdi_cpu_read(state, unsigned(mode), mask, block);
  // Only group 0 has a second attempt; other groups return their first error.
  if (result == 0 || mode != 0) return result;
  prizm_readable_mask(state, PrizmFallbackGroup, &mask);
  // The group number sent stays 0. Only the mask comes from the reduced group, for example 0xff0f
  // in place of 0xffff.
  return dbg_rdi_cpu_read(state, 0, mask, block);
}

// Looks the number up among the rows because the numbering has gaps, which a comparison with the
// count would miss. A group without rows has no registers.
bool prizm_has_register(DbgProcessorState *state, int group, int number) {
  int count = 0;
  const RegisterDescriptor *rows = prizm_group(write_only_layout(state), group, &count);
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].number == number) return true;
  return false;
}

int prizm_write_register(DbgProcessorState *state, int number, const void *value, int mode) {
  if (!value) return ErrMess_Internal;
  // This check must come before the shift below: it turns away numbers such as -1 or 40, for which
  // 1u << number is undefined.
  if (!prizm_has_register(state, mode, number)) return ErrMess_BadReg;
  uint32_t word;
  // Copies four bytes, so value needs no alignment but must point to a whole word.
  memcpy(&word, value, sizeof word);
  return dbg_rdi_cpu_write(state, unsigned(mode), 1u << number, &word);
}

// Group 0 is also what trace_current_mode reports as the current mode.
int prizm_write_current(DbgProcessorState *state, int number, const void *value) {
  return prizm_write_register(state, number, value, 0);
}

// Compares without regard to case and answers the entry's number, so "DataMask" gives 4. An
// unlisted or null name gives -1.
int prizm_string_to_mode(DbgProcessorState *, const char *name) {
  if (!name) return -1;
  for (const Dbg_ModeDesc &mode : kPrizmModes)
    if (text_icmp(mode.name, name) == 0) return mode.number;
  return -1;
}

// Answers the row's own number, which may differ from its index. Where a name occurs twice in a
// group, as cv0 does in group 5, the first row wins.
int prizm_register_number(DbgProcessorState *state, const char *name, int mode) {
  int count = 0;
  const RegisterDescriptor *rows = prizm_group(write_only_layout(state), mode, &count);
  if (!name || !rows) return -1;
  for (int i = 0; i < count; ++i)
    if (text_icmp(rows[i].name, name) == 0) return rows[i].number;
  return -1;
}

// Groups 0 to 8; a higher group answers 0 with no rows.
int prizm_registers_of_mode(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *,
                            int mode, int) {
  if (!table || !count) return ErrMess_Internal;
  int rows = 0;
  const RegisterDescriptor *group = prizm_group(write_only_layout(state), mode, &rows);
  *table = group;
  *count = group ? rows : 0;
  return 0;
}

// Group 8 is not in this table, so a caller that lists the modes sees eight while
// registers_of_mode still answers for 8.
int prizm_modes(DbgProcessorState *, const Dbg_ModeDesc **table, int *count) {
  if (!table || !count) return ErrMess_Internal;
  *table = kPrizmModes;
  *count = int(sizeof kPrizmModes / sizeof kPrizmModes[0]);
  return 0;
}

// ---- The frame and stepping slots the two share ----

int no_core_register(DbgProcessorState *, uint32_t *, int) { return 0; }
int no_stack_register(DbgProcessorState *) { return 0; }
// Goes through the installed slot, so one function serves both kinds: the Prizm writes group 0 and
// XSTRACE answers ErrMess_BadReg.
int trace_write_frame_register(DbgProcessorState *state, Dbg_Environment *, int number, const void *value) {
  return state->ops.write_current_register(state, number, value);
}
// Answers 0 and leaves the caller's buffer as it was.
int trace_read_frame_register(DbgProcessorState *, Dbg_Environment *, int, void *) { return 0; }
int trace_read_frame_register_as(DbgProcessorState *, Dbg_Environment *, int, int, void *) { return 0; }
int no_return(DbgProcessorState *, Dbg_Environment *, DbgStepOutBreak *) { return ErrMess_BadStatusForGo; }
int no_pending_call(DbgProcessorState *, void *) { return 0; }
int no_call(DbgProcessorState *, uint32_t, int, void *, int, uint32_t) { return DbgStep_CallStopped; }
int no_stop(DbgProcessorState *, int, RDI_PointHandle) { return 0; }
int no_frame(DbgProcessorState *, Dbg_Environment *) { return ErrMess_Lost; }

// The common part: the layout word read without the hook, slots 0 to 6 and
// the vectors, the register slots by kind.
int trace_setup(DbgProcessorState *state, bool prizm) {
  // Zeroed memory matters because the result of the read below is not examined: until a value is
  // stored, the word is 0 and selects the layout with the sign bit clear.
  uint32_t *word = static_cast<uint32_t *>(calloc(1, sizeof(uint32_t)));
  if (!word) return ErrMess_OutOfStore;
  state->kind_data = word;
  state->kind_data_size = sizeof(uint32_t);
  dbg_rdi_cpu_read_nohook(state, 0, LayoutMask, word);
  // Cleared first, since the register bit is added with |= further down.
  state->installed_vectors = 0;

  DbgOperationSlots &ops = state->ops;
  ops.disassemble = trace_disassemble;
  ops.current_pc = no_pc;
  ops.current_sp = no_pc;
  ops.set_sp = trace_no_set_sp;
  ops.in_live_stack = trace_not_in_stack;
  ops.register_class = trace_register_class;
  ops.instruction_size = no_instructions;

  // These kinds keep no register cache, so refreshing, flushing and invalidating have nothing to
  // do.
  ops.refresh_registers = refresh;
  ops.flush_registers = answer_zero;
  ops.invalidate_registers = invalidate;
  ops.current_mode = trace_current_mode;
  ops.check_register_location = [](DbgProcessorState *, void *, const void *) { return 0; };
  if (prizm) {
    ops.read_registers = prizm_read_registers;
    ops.write_register = prizm_write_register;
    ops.write_current_register = prizm_write_current;
    ops.string_to_mode = prizm_string_to_mode;
    ops.register_number = prizm_register_number;
    ops.registers_of_mode = prizm_registers_of_mode;
    ops.modes = prizm_modes;
  } else {
    ops.read_registers = xstrace_read_registers;
    ops.write_register = xstrace_write_register;
    ops.write_current_register = xstrace_write_current;
    ops.string_to_mode = no_mode;
    ops.register_number = no_register;
    ops.registers_of_mode = xstrace_registers_of_mode;
    ops.modes = xstrace_modes;
  }
  state->installed_vectors |= DbgVector_Registers;

  ops.read_core_register = no_core_register;
  ops.sp_register_number = no_stack_register;
  ops.write_frame_register = trace_write_frame_register;
  ops.read_frame_register = trace_read_frame_register;
  ops.read_frame_fp_register = trace_read_frame_register;
  ops.read_frame_register_as = trace_read_frame_register_as;
  ops.return_position = no_return;

  ops.restore_after_call = no_pending_call;
  ops.prepare_execute = answer_zero;
  ops.call_procedure = no_call;
  ops.finish_call = answer_zero;
  ops.classify_stop = no_stop;
  ops.discard_calls = answer_zero;
  ops.return_to_frame = no_frame;
  return 0;
}

}  // namespace

// Prints the data as a hexadecimal number and stores how many bytes it used. Form 1 or 2 with too
// few bytes falls through to the word branch, whose size check then fails it: form 2 with one byte
// gives ErrMess_Internal.
int trace_disassemble(DbgProcessorState *, uint32_t, int form, const uint8_t *code, size_t code_size,
                      uint32_t *length, char *text, size_t text_size, DbgDisasmSymbolProc *, void *) {
  if (!code || !length || !text) return ErrMess_Internal;
  unsigned long value;
  if (form == 1 && code_size >= 1) {
    value = code[0];
    snprintf(text, text_size, "0x%02lx", value);
    *length = 1;
  } else if (form == 2 && code_size >= 2) {
    uint16_t half;
    // memcpy allows any alignment and keeps the host's byte order, so 78 56 reads as 0x5678 on a
    // little-endian host.
    memcpy(&half, code, sizeof half);
    value = half;
    snprintf(text, text_size, "0x%04lx", value);
    *length = 2;
  } else {
    if (code_size < 4) return ErrMess_Internal;
    uint32_t word;
    memcpy(&word, code, sizeof word);
    value = word;
    snprintf(text, text_size, "0x%08lx", value);
    *length = 4;
  }
  return 0;
}

int modkind_xstrace_setup(DbgProcessorState *state) { return trace_setup(state, false); }
int modkind_prizm_setup(DbgProcessorState *state) { return trace_setup(state, true); }

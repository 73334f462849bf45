// Evaluating a DWARF 2 location for a pc: a location expression as it is, or
// the entry of a location list that covers the pc; and the registers of the
// selected frame the expressions read.
#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_loc.h"
#include "memory_access.h"
#include "target_records.h"

// Resolves a variable's or frame base's location at a pc, with the sign of the length choosing the
// path. A plain expression goes straight to the machine; a list is first searched for the entry
// covering the pc, whose expression then runs on the same machine. Both paths share one value
// stack, so evaluations must not overlap. The register lookup supplies frame-relative operations
// from the walk's saved-register record, which must describe the selected frame beforehand.
int dwarf2_eval_location(DbgProcessorState *state, const uint8_t *expression, int32_t length, uint32_t pc,
                         uint32_t base, int32_t *count, DbgLocPiece *pieces) {
  if (length < 0) return dwarf2_eval_loclist(state, expression, length, pc, base, count, pieces);
  DbgLocStack *stack = dwarf2_loc_stack();
  if (!stack) return ErrMess_OutOfStore;
  return dwarf2_loc_machine(state, stack, expression, length, count, pieces);
}

int dwarf2_eval_loclist(DbgProcessorState *state, const uint8_t *expression, int32_t length, uint32_t pc,
                        uint32_t base, int32_t *count, DbgLocPiece *pieces) {
  if (!count) return ErrMess_OutOfStore;
  int32_t capacity = *count;
  *count = 0;
  if (!expression || length == 0) return ErrMess_VarRemoved;
  if (pc < base) return ErrMess_VarUninitialised;
  const uint32_t offset = pc - base;
  // The list is read no further than the end of its section.
  uint32_t available = length < 0 ? 0u - uint32_t(length) : uint32_t(length);
  // The unsigned negation holds even for INT32_MIN; a length of -40 allows 40 bytes.
  DbgCursor cursor = dbg_cursor(expression, available);
  bool first = true;
  uint32_t lowest_begin = 0;
  for (;;) {
    uint32_t begin = dbgread_word(state, &cursor);
    uint32_t end = dbgread_word(state, &cursor);
    if (cursor.overrun) return ErrMess_DbgTableFormat;
    if (begin == 0 && end == 0) {
      if (first) return ErrMess_VarRemoved;
      // With entries 0x10-0x20 and 0x30-0x40, offset 0x08 counts as before the list, while 0x24,
      // in the gap, counts as after it.
      return offset < lowest_begin ? ErrMess_VarUninitialised : ErrMess_VarUnused;
    }
    uint32_t size = dbgread_half(state, &cursor);
    const uint8_t *entry_expression = dbg_cursor_take(&cursor, size);
    if (cursor.overrun) return ErrMess_DbgTableFormat;
    if (first || begin < lowest_begin) lowest_begin = begin;
    first = false;
    // The end is exclusive, so an entry with equal bounds covers nothing; the first match wins.
    if (begin <= offset && offset < end) {
      DbgLocStack *stack = dwarf2_loc_stack();
      if (!stack) return ErrMess_OutOfStore;
      *count = capacity;
      return dwarf2_loc_machine(state, stack, entry_expression, int32_t(size), count, pieces);
    }
  }
}

int dwarf2_reg_value(DbgProcessorState *state, uint32_t reg, uint32_t *value) {
  if (!state || !value) return ErrMess_BadReg;
  const Dbg_FrameRegs *regs = &state->frames.regs;
  // The range test must precede the index, as expressions can name registers beyond the table.
  if (reg < DbgFrame_Registers && regs->saved[reg] != 0) return dbg_read_word(state, value, regs->saved[reg]);
  int sp = state->ops.sp_register_number ? state->ops.sp_register_number(state) : -1;
  if (sp >= 0 && reg == uint32_t(sp) && regs->frame_address != 0) {
    *value = regs->frame_address;
    return 0;
  }
  if (!state->ops.read_core_register) return ErrMess_BadReg;
  return state->ops.read_core_register(state, value, int(reg));
}

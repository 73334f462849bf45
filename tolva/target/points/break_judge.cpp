// The hit judgement of breakpoints: what the stop classification reads of an
// instance and its breakpoint, whether a condition's value reads as false,
// and the rule by which a hit stops the program or is passed over.
#include <string.h>

#include "break_internal.h"
#include "break_services.h"
#include "memory_access.h"
#include "type_records.h"

namespace {

// Qor words at and above this are unconditional forms.
constexpr uint32_t UnconditionalSpace = 0xF0000000u;

bool double_is_zero(uint32_t low, uint32_t high) {
  uint64_t bits = uint64_t(low) | (uint64_t(high) << 32);
  double value;
  memcpy(&value, &bits, sizeof value);
  return value == 0.0;
}

// Whether an immediate is zero as its type reads: integers by all their
// bytes, floating values (held as doubles) against 0.0, complex values by
// both parts, anything else by every word.
bool immediate_is_zero(const Dbg_ImmediateValue &immediate) {
  const uint32_t *words = immediate.contents;
  if (immediate.type.sort != DbgSort_Primitive || immediate.type.pointer_depth != 0)
    return words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0;
  switch (immediate.type.detail) {
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong: return words[0] == 0 && words[1] == 0;
    case DbgPrim_Float:
    case DbgPrim_Double:
    case DbgPrim_LongDouble: return double_is_zero(words[0], words[1]);
    case DbgPrim_ComplexFloat:
    case DbgPrim_ComplexDouble: return double_is_zero(words[0], words[1]) && double_is_zero(words[2], words[3]);
    case DbgPrim_Bool:
    case DbgPrim_SignedChar:
    case DbgPrim_Short:
    case DbgPrim_Int:
    case DbgPrim_Char:
    case DbgPrim_UnsignedShort:
    case DbgPrim_UnsignedInt:
    case DbgPrim_Function: return words[0] == 0;
    case DbgPrim_String: return dbg_contents_text(words) == nullptr;
    default: return words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0;
  }
}

}  // namespace

uint32_t dbg_point_address(const DbgPointInstance *instance) { return instance->address; }

DbgBreakpoint *dbg_point_owner(const DbgPointInstance *instance) { return instance->owner; }

int dbg_point_is_lisk(const DbgPointInstance *instance) { return (instance->flags & DbgPoint_Lisk) ? 1 : 0; }

int32_t *dbg_breakpoint_number_address(DbgBreakpoint *breakpoint) { return &breakpoint->number; }

int dbg_is_exit_breakpoint(const DbgBreakpoint *breakpoint) {
  return breakpoint && breakpoint->position.kind == DbgBreak_ProcExit ? 1 : 0;
}

bool dbg_condition_is_false(DbgProcessorState *state, const Dbg_Value *value) {
  Dbg_ImmediateValue immediate;
  memset(&immediate, 0, sizeof immediate);
  if (dbg_point_services()->dereference(state, value, &immediate) != 0) return false;
  return immediate_is_zero(immediate);
}

int dbg_judge_break_hit(DbgProcessorState *state, DbgPointInstance *instance, DbgConditionTest *condition_passes,
                        int skip_conditional) {
  if (!state || !instance || !instance->owner) return 0;
  if (state->task) state->task->points.stop_instance = instance;
  DbgBreakpoint *breakpoint = instance->owner;
  uint32_t pc = instance->address;
  bool lisk = (instance->flags & DbgPoint_Lisk) != 0;

  // The instruction word at the pc, read once and only when a test needs it.
  bool word_read = false;
  bool word_known = false;
  uint32_t word = 0;
  auto fails_its_condition = [&](bool unconditional_space_passes) {
    if (lisk || !condition_passes) return false;
    if (!word_read) {
      word_read = true;
      word_known = dbg_read_word(state, &word, pc) == 0;
    }
    if (!word_known) return false;
    if (unconditional_space_passes && word >= UnconditionalSpace) return false;
    return condition_passes(state, word) == 0;
  };

  // A procedure exit is not reached through a conditional return whose
  // condition fails.
  if (dbg_is_exit_breakpoint(breakpoint) && fails_its_condition(false)) return 0;
  if (breakpoint->parsed_condition) {
    dbg_point_services()->remake_environment(state, pc);
    Dbg_Value value;
    memset(&value, 0, sizeof value);
    if (dbg_eval_bp_condition(state, breakpoint, &value) == 0 && dbg_condition_is_false(state, &value)) return 0;
  }
  if (skip_conditional && fails_its_condition(true)) return 0;
  if (breakpoint->current_count < 1) breakpoint->current_count = breakpoint->initial_count;
  if (--breakpoint->current_count > 0) return 0;
  if (!breakpoint->hit_proc) return 1;
  return breakpoint->hit_proc(state, breakpoint->hit_arg, &breakpoint->position) != 0 ? 1 : 0;
}

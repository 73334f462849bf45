// The accessors of the "$" variables that are toolbox settings or special
// requests: vector catch (with its flag letters), command line, floating-point
// kind, memory-cache mode, clock, top of memory and system reset.
#include "dbg_errors.h"
#include "debugger_variables_accessors.h"
#include "debugger_variables_internal.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "regfmt.h"
#include "tolva/execution.h"

namespace {

// The floating-point kinds a controller knows; any other becomes the first.
enum : uint32_t { FirstFpKind = 1, LastFpKind = 5 };
// Memory-cache modes above the last one turn the cache off.
enum : uint32_t { LastCacheMode = 2, CacheOff = 0 };
enum : uint32_t { NanosecondsPerMicrosecond = 1000, MicrosecondsPerSecond = 1000000 };

// The vector catch as text: "%", then a letter per vector, bit 0 first,
// upper case for a vector that is caught.
const Dbg_RegFormatItem kVectorCatchFormat[] = {
    {"%", RegFmt_Literal, 0, 0, 0, 0, {0, 0, 0}},
    {"ruspdaife", RegFmt_LettersLowFirst, 0, 0, 8, 0, {0, 0, 0}},
    {nullptr, RegFmt_End, 0, 0, 0, 0, {0, 0, 0}},
};
// The longest text the list makes ("%" and nine letters) with its end.
enum { VectorCatchTextSize = 16 };

}  // namespace

int dbgvar_vector_catch(DbgProcessorState *state, int direction, void *location, void *immediate) {
  DbgTask *task = state ? state->task : nullptr;
  if (!task) return ErrMess_DeviceNotFound;
  if (direction == DbgAccess_Read) {
    dbgvar_give_word(location, uint32_t(task->vector_catch));
    return 0;
  }
  task->vector_catch = int32_t(dbgvar_written_word(immediate));
  uint32_t scratch = 0;
  dbg_rdi_info(state, RDIVector_Catch, &task->vector_catch, &scratch);
  return 0;
}

// The printer asks for text only (the contents are its own immediate).
int dbgvar_print_vector_catch(DbgProcessorState *state, int, char *text, const void *contents, uintptr_t) {
  uint32_t words[1] = {static_cast<const uint32_t *>(contents)[0]};
  return regfmt_default_format(state, 1, text, VectorCatchTextSize, words, 1, kVectorCatchFormat);
}

int dbgvar_cmdline(DbgProcessorState *state, int direction, void *location, void *immediate) {
  DbgTask *task = state ? state->task : nullptr;
  if (!task) return ErrMess_DeviceNotFound;
  if (direction == DbgAccess_Read) {
    dbgvar_give_text(location, task->command_line);
    return 0;
  }
  return Dbg_SetCommandline(state, dbgvar_written_text(immediate));
}

// Every processor of the task whose kind offers a choice (the Qor core)
// takes the floating-point registers of the new kind.
int dbgvar_target_fpu(DbgProcessorState *state, int direction, void *location, void *immediate) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller || !state->task) return ErrMess_DeviceNotFound;
  if (direction == DbgAccess_Read) {
    dbgvar_give_word(location, uint32_t(controller->fp_kind));
    return 0;
  }
  uint32_t kind = dbgvar_written_word(immediate);
  if (kind < FirstFpKind || kind > LastFpKind) kind = FirstFpKind;
  controller->fp_kind = int32_t(kind);
  int result = 0;
  for (DbgProcessorState *each = state->task->first_state; each; each = each->next) {
    if (!each->ops.select_fp_registers) continue;
    int selected = each->ops.select_fp_registers(each);
    if (result == 0) result = selected;
  }
  return result;
}

int dbgvar_image_cache_enable(DbgProcessorState *state, int direction, void *location, void *immediate) {
  if (!state) return ErrMess_DeviceNotFound;
  if (direction == DbgAccess_Read) {
    dbgvar_give_word(location, state->cache.mode);
    return 0;
  }
  uint32_t mode = dbgvar_written_word(immediate);
  state->cache.mode = mode > LastCacheMode ? uint32_t(CacheOff) : mode;
  return 0;
}

// The agent gives a nanosecond part and a seconds part; the variable is in
// microseconds, wrapping at 32 bits.
int dbgvar_clock(DbgProcessorState *state, int direction, void *location, void *) {
  if (!state || !(state->capabilities.features & DbgFeature_Clock)) return ErrMess_NotAvailable;
  if (direction != DbgAccess_Read) return ErrMess_VarReadOnly;
  uint32_t nanoseconds = 0;
  uint32_t seconds = 0;
  dbg_rdi_info(state, RDIRead_Clock, &nanoseconds, &seconds);
  dbgvar_give_word(location, seconds * MicrosecondsPerSecond + nanoseconds / NanosecondsPerMicrosecond);
  return 0;
}

int dbgvar_top_of_memory(DbgProcessorState *state, int direction, void *location, void *immediate) {
  DbgTask *task = state ? state->task : nullptr;
  if (!task) return ErrMess_DeviceNotFound;
  if (direction == DbgAccess_Read) {
    dbgvar_give_word(location, task->top_of_memory);
    return 0;
  }
  task->top_of_memory = dbgvar_written_word(immediate);
  uint32_t scratch = 0;
  dbg_rdi_info(state, RDIInfo_TopOfMemory, &task->top_of_memory, &scratch);
  return 0;
}

// Reads as 0; storing anything but 0 resets the system.
int dbgvar_system_reset(DbgProcessorState *state, int direction, void *location, void *immediate) {
  if (direction == DbgAccess_Read) {
    dbgvar_give_word(location, 0);
    return 0;
  }
  if (dbgvar_written_word(immediate) != 0) {
    uint32_t scratch[2] = {0, 0};
    dbg_rdi_info(state, RDIInfo_SystemReset, &scratch[0], &scratch[1]);
  }
  return 0;
}

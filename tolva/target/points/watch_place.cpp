// Placing a watchpoint: its item resolved, the copies of its old value and of
// the value waited for made, plain target memory offered to the agent as an
// RDI watchpoint, and the watchpoint counted as software, special or hardware.
#include <stdlib.h>
#include <string.h>

#include "break_services.h"
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "invariant.h"
#include "memory_access.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"
#include "type_records.h"
#include "watch_internal.h"

namespace {

// Points-word bits: watchpoints at all, masked (address-and-mask) and range
// watchpoints.
enum : uint32_t { PointsWatch = 0xE0, PointsMasked = 0x100, PointsRange = 0x2 };
// Items up to this size keep their copies inside the record.
enum { InRecordLimit = 8 };

// Register value classes that are copied: integers and floating values.
bool place_integer_class(int value_class) {
  // Classes outside both sets, such as 5 or 9, get no copy. The sets must agree with those in
  // watch_check.cpp, or a register copied here would not be compared there in the same form.
  return (value_class >= 1 && value_class <= 4) || (value_class >= 6 && value_class <= 8);
}
bool place_floating_class(int value_class) { return value_class >= 10 && value_class <= 12; }

Dbg_Environment place_frame_of(uint32_t frame_address) {
  Dbg_Environment frame = {};
  frame.frame_known = 1;
  frame.frame_address = frame_address;
  return frame;
}

// A debugger-side value of a type at a host address.
Dbg_Value debugger_value(const Dbg_TypeSpec &type, void *area) {
  // The value holds just the host address of `area`, so the area must outlive each use of the
  // value.
  Dbg_Value value = {};
  value.type = type;
  value.kind = DbgValue_DebuggerMemory;
  value.location[0] = reinterpret_cast<uintptr_t>(area);
  return value;
}

// The value waited for, converted to the type into the wait-for copy.
int convert_wait_value(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_TypeSpec &type) {
  // Each caller sees to the copies first, in the record or as a block, because the conversion
  // writes straight into the wait-for area.
  if (!watchpoint->has_wait_value) return 0;
  Dbg_Value destination = debugger_value(type, dbg_watch_wait_area(watchpoint));
  return dbg_point_services()->assign(state, &destination, &watchpoint->wait_value);
}

// The copies of an item of `size` bytes: inside the record, or a heap block.
int make_copies(DbgWatchpoint *watchpoint, uint32_t size) {
  // Eight bytes still fit in the record. An item of 12 bytes takes one block of 24, with the old
  // value at offset 0 and the value waited for at offset 12.
  if (size > InRecordLimit) {
    uint8_t *block = static_cast<uint8_t *>(calloc(2, size));
    if (!block) return ErrMess_OutOfStore;
    // This pointer owns the whole block; the one in wait_copy points into its middle and must not
    // be freed.
    watchpoint->old_value.block = block;
    watchpoint->wait_copy.block = block + size;
  } else {
    watchpoint->placement |= DbgWatchPlace_InRecord;
  }
  return 0;
}

int place_register(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_Value &item) {
  DbgProcessorState *processor = dbg_watch_item_processor(state, item);
  // Set before any step can fail, so that free_copies on the failure path does not take register
  // bytes for a heap block.
  watchpoint->placement |= DbgWatchPlace_Software | DbgWatchPlace_InRecord;
  // The watchpoint still counts as placed, with nothing copied; the check after a stop likewise
  // reports no change without this operation.
  if (!processor->ops.register_class) return 0;
  int number = int(item.location[0]);
  int value_class = processor->ops.register_class(number);
  Dbg_Environment frame = place_frame_of(uint32_t(item.location[1]));
  if (place_integer_class(value_class)) {
    // A mandatory slot: every processor state that started has it.
    if (!QOR_INVARIANT(processor->ops.read_frame_register)) return ErrMess_Internal;
    uint32_t word = 0;
    int result = processor->ops.read_frame_register(processor, &frame, number, &word);
    if (result != 0) return result;
    memcpy(watchpoint->old_value.bytes, &word, sizeof word);
    watchpoint->compare_count = sizeof word;
    return convert_wait_value(state, watchpoint, dbg_primitive_type(DbgPrim_UnsignedInt));
  }
  if (place_floating_class(value_class)) {
    if (!processor->ops.read_frame_fp_register) return ErrMess_NoFP;
    int result = processor->ops.read_frame_fp_register(processor, &frame, number, watchpoint->old_value.bytes);
    if (result != 0) return result;
    watchpoint->compare_count = DbgWatchCopySize;
    if (!watchpoint->has_wait_value) return 0;
    if (!processor->ops.double_to_fp) return ErrMess_NoFP;
    // Done in two steps, first to a host double and then to the processor's register image,
    // because the check compares two such images with fp_equal.
    double wanted = 0;
    Dbg_Value destination = debugger_value(dbg_primitive_type(DbgPrim_Double), &wanted);
    result = dbg_point_services()->assign(state, &destination, &watchpoint->wait_value);
    if (result != 0) return result;
    return processor->ops.double_to_fp(processor, watchpoint->wait_copy.bytes, wanted);
  }
  return 0;
}

// Target memory and number addresses: copies made, old value read, and the
// agent asked to watch the item unless it lives on the live stack or moves.
int place_memory(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_Value &item, bool moving) {
  const DbgPointServices *services = dbg_point_services();
  bool number_address = item.kind == DbgValue_Immediate;
  DbgProcessorState *processor = watchpoint->processor;
  uint32_t address = uint32_t(item.location[0]);
  uint32_t size = 0;
  int result = services->type_size(state, &item.type, &size);
  if (result != 0) return result;
  // Tested before the copies are made, so the size also bounds the block allocated for them.
  if (size > DbgWatchMaxSize) return ErrMess_WatchTooLarge;
  // A size of 12 gives 3 words and a size of 6 gives 6 bytes. Four bytes at number address 0x8002
  // are compared as bytes, since that address is not word-aligned. The check reads the item by
  // this same choice.
  bool words = size % 4 == 0 && (!number_address || address % 4 == 0);
  if (words) watchpoint->placement |= DbgWatchPlace_Words;
  watchpoint->compare_count = int32_t(words ? size / 4 : size);
  // Must come before the read and the conversion, which write into these copies.
  if ((result = make_copies(watchpoint, size)) != 0) return result;
  if ((result = dbg_watch_read_item(processor, address, words, uint32_t(watchpoint->compare_count),
                                    dbg_watch_old_area(watchpoint))) != 0)
    return result;
  // At a number address the value waited for is converted as an unsigned int, whatever type the
  // item carries.
  Dbg_TypeSpec wait_type = number_address ? dbg_primitive_type(DbgPrim_UnsignedInt) : item.type;
  if ((result = convert_wait_value(state, watchpoint, wait_type)) != 0) return result;
  bool on_stack =
      !number_address && processor->ops.in_live_stack && processor->ops.in_live_stack(processor, address) == 1;
  // A moving variable is resolved anew at each check, so a watch set at today's address could be
  // left behind. For an item on the stack, the software flag makes the check ask whether its frame
  // is still live.
  if (moving || on_stack) {
    watchpoint->placement |= DbgWatchPlace_Software;
    return 0;
  }
  // Set whether or not the agent accepts the watch: a refused item is counted as software but not
  // as special.
  watchpoint->placement |= DbgWatchPlace_TargetMemory;
  // Getting no handle is not a failure, since the check compares the item after each stop with or
  // without one.
  watchpoint->hardware_handle = dbg_set_hw_watch(processor, address, size);
  return 0;
}

int place_accessor(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_Value &item) {
  DbgAccessorProc *accessor = reinterpret_cast<DbgAccessorProc *>(item.location[0]);
  if (!accessor) return ErrMess_Internal;
  // The accessor takes a writable value, so it gets a copy and the item itself stays unchanged for
  // the type lookup below.
  Dbg_Value copy = item;
  Dbg_ImmediateValue value;
  memset(&value, 0, sizeof value);
  int result = accessor(dbg_watch_item_processor(state, item), DbgAccess_Read, &copy, &value);
  if (result != 0) return result;
  uint32_t size = 0;
  if ((result = dbg_point_services()->type_size(state, &item.type, &size)) != 0) return result;
  // Must stand before the copy, which writes `size` bytes into the fixed area of the record.
  if (size > DbgWatchCopySize) return ErrMess_BufferFull;
  watchpoint->placement |= DbgWatchPlace_InRecord;
  memcpy(watchpoint->old_value.bytes, value.contents, size);
  watchpoint->accessor_size = int32_t(size);
  return convert_wait_value(state, watchpoint, item.type);
}

// The flag lets a watchpoint raise a counter once, however often it is placed: a moving variable
// left unresolved at three stops in a row adds 1, not 3.
void count(int32_t *flag, int32_t *counter) {
  if (*flag) return;
  *flag = 1;
  ++*counter;
}

// Relies on `placement` still describing the copies held, so it must run before that word is
// reset. Clearing the pointers makes a second call harmless, because free takes null.
void free_copies(DbgWatchpoint *watchpoint) {
  if (!(watchpoint->placement & DbgWatchPlace_InRecord)) free(watchpoint->old_value.block);
  memset(&watchpoint->old_value, 0, sizeof watchpoint->old_value);
  memset(&watchpoint->wait_copy, 0, sizeof watchpoint->wait_copy);
}

}  // namespace

int dbg_watch_read_item(DbgProcessorState *processor, uint32_t address, bool words, uint32_t count, uint8_t *out) {
  uint32_t size = words ? count * 4 : count;
  // Goes in as the number of bytes wanted and comes back as the number read; a short read is
  // turned into a failure, so half-filled data is not compared.
  uint32_t read = size;
  int result = Dbg_ReadBytesCheck(processor, out, address, &read, dbg_access_for(address));
  if (result == 0 && read != size) result = ErrMess_TargetReadFail;
  // The words are converted in place, which is why `out` has to be word-aligned. The old copy and
  // later reads both pass through here, so they are compared in the same byte order.
  if (result == 0 && words) Dbg_HostWords(processor, reinterpret_cast<uint32_t *>(out), int(count));
  return result;
}

RDI_PointHandle dbg_set_hw_watch(DbgProcessorState *state, uint32_t address, uint32_t size) {
  uint32_t points = state->capabilities.points;
  // Every bit of the group must be present; having some of them is not enough.
  if ((points & PointsWatch) != PointsWatch) return RDI_NoPointHandle;
  RDI_PointHandle handle = RDI_NoPointHandle;
  // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero is
  // ruled out separately, which also keeps the remainder below from dividing by it.
  bool power_of_two = size != 0 && (size & (size - 1)) == 0;
  int result;
  // The mask is the negated size: 8 bytes at 0x1000 give 0xFFFFFFF8, which covers 0x1000 to
  // 0x1007. This holds only for an aligned power of two, so 12 bytes at 0x1000 need a range watch
  // instead.
  if (power_of_two && address % size == 0 && (points & PointsMasked))
    result = dbg_rdi_set_watch(state, address, RDIPoint_Masked, RDIWatch_DataWrites, 0u - size, &handle);
  else if (points & PointsRange)
    result = dbg_rdi_set_watch(state, address, RDIPoint_Range, RDIWatch_DataWrites, size, &handle);
  else
    return RDI_NoPointHandle;
  return result == 0 ? handle : RDI_NoPointHandle;
}

// Also called again from the check after a stop for each watchpoint not yet placed, so it must
// cope with a record that has been through it before. On failure the record is left without copies
// or handle and the error is returned.
int dbg_place_watchpoint(DbgProcessorState *state, DbgWatchpoint *watchpoint) {
  DbgController *controller = state->controller;
  Dbg_Value item = watchpoint->location;
  bool moving = item.kind == DbgValue_Moving;
  // Not an error: the watchpoint stays listed with `placed` 0 and is tried again at the next stop.
  // It is counted already now, as software and special.
  if (moving && dbg_point_services()->resolve_moving(state, &watchpoint->location, &item) != 0) {
    count(&watchpoint->counted_software, &controller->points.software_watchpoints);
    count(&watchpoint->counted_special, &controller->points.special_watchpoints);
    watchpoint->placed = 0;
    return 0;
  }
  // Frees what an earlier placement left; it has to precede the reset of `placement`, which tells
  // whether there is a block to free.
  free_copies(watchpoint);
  // A number address lives on the processor the watchpoint was set on.
  if (item.kind != DbgValue_Immediate) watchpoint->processor = dbg_watch_item_processor(state, item);
  watchpoint->placement = watchpoint->has_wait_value ? 0u : uint32_t(DbgWatchPlace_NoWaitValue);
  watchpoint->compare_count = 0;
  watchpoint->accessor_size = 0;
  // Cleared first so that the failure path and the counting below see just the handle obtained by
  // this placement.
  watchpoint->hardware_handle = RDI_NoPointHandle;
  int result;
  switch (item.kind) {
    case DbgValue_Register: result = place_register(state, watchpoint, item); break;
    case DbgValue_TargetMemory:
    case DbgValue_Immediate: result = place_memory(state, watchpoint, item, moving); break;
    case DbgValue_Accessor: result = place_accessor(state, watchpoint, item); break;
    case DbgValue_DebuggerMemory: result = 0; break;
    default: result = ErrMess_BadWatchPointSort; break;
  }
  if (result != 0) {
    if (watchpoint->hardware_handle != RDI_NoPointHandle) {
      dbg_rdi_clear_watch(watchpoint->processor, watchpoint->hardware_handle);
      watchpoint->hardware_handle = RDI_NoPointHandle;
    }
    // Again before `placement` is cleared, for otherwise copies kept in the record would be freed
    // as a block.
    free_copies(watchpoint);
    watchpoint->placement = 0;
    return result;
  }
  // From here on the check compares the item instead of trying to place it.
  watchpoint->placed = 1;
  if (watchpoint->hardware_handle == RDI_NoPointHandle) {
    // Without a handle the watchpoint is software: plain memory the agent refused raises this
    // counter alone, while a register, a stack item or an accessor raises the special one too.
    count(&watchpoint->counted_software, &controller->points.software_watchpoints);
    if (!(watchpoint->placement & DbgWatchPlace_TargetMemory))
      count(&watchpoint->counted_special, &controller->points.special_watchpoints);
  } else {
    ++controller->points.hardware_watchpoints;
  }
  return 0;
}

// The check after every stop: each placed watchpoint's item compared with its
// old value (and the value waited for), watchpoints that wait placed, the
// ones whose frame has gone removed, and the task's list of hits made.
#include <string.h>

#include <vector>

#include "break_services.h"
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "watch_internal.h"

namespace {

bool integer_class(int value_class) {
  return (value_class >= 1 && value_class <= 4) || (value_class >= 6 && value_class <= 8);
}
bool floating_class(int value_class) { return value_class >= 10 && value_class <= 12; }

Dbg_Environment frame_of(uint32_t frame_address) {
  Dbg_Environment frame = {};
  frame.frame_known = 1;
  frame.frame_address = frame_address;
  return frame;
}

// The frame of the item has gone: reported as a lost watch when the client
// wants lost watches reported, else the item is simply not looked at.
int frame_gone(DbgProcessorState *state, int *kind) {
  if (!state->controller->points.lost_watch_control) return 0;
  *kind = DbgWatchKind_Lost;
  return 1;
}

// A register of a named frame is taken as changed only while that frame is
// the current environment's: its new value then replaces the old one, so
// that one change is one hit.
bool frame_is_current(DbgProcessorState *state, uint32_t frame_address) {
  return frame_address == 0 || frame_address == dbg_point_services()->current_frame_address(state);
}

// A changed value counts when nothing is waited for, or when it is the value
// waited for.
int counts(DbgWatchpoint *watchpoint, const uint8_t *value, size_t size) {
  if (!watchpoint->has_wait_value) return 1;
  return memcmp(value, dbg_watch_wait_area(watchpoint), size) == 0 ? 1 : 0;
}

int register_changed(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_Value &item, int *kind) {
  DbgProcessorState *processor = dbg_watch_item_processor(state, item);
  if (!processor->ops.register_class) return 0;
  int number = int(item.location[0]);
  uint32_t frame_address = uint32_t(item.location[1]);
  int value_class = processor->ops.register_class(number);
  if (frame_address != 0 && processor->ops.in_live_stack &&
      processor->ops.in_live_stack(processor, frame_address) == 0)
    return frame_gone(state, kind);
  Dbg_Environment frame = frame_of(frame_address);
  uint8_t *old_value = watchpoint->old_value.bytes;
  if (integer_class(value_class)) {
    uint32_t word = 0;
    if (!processor->ops.read_frame_register ||
        processor->ops.read_frame_register(processor, &frame, number, &word) != 0)
      return 0;
    if (memcmp(old_value, &word, sizeof word) == 0 || !frame_is_current(state, frame_address)) return 0;
    memcpy(old_value, &word, sizeof word);
    return counts(watchpoint, old_value, sizeof word);
  }
  if (floating_class(value_class)) {
    uint8_t image[DbgWatchCopySize] = {};
    if (!processor->ops.read_frame_fp_register || !processor->ops.fp_equal ||
        processor->ops.read_frame_fp_register(processor, &frame, number, image) != 0)
      return 0;
    if (processor->ops.fp_equal(processor, old_value, image) || !frame_is_current(state, frame_address)) return 0;
    memcpy(old_value, image, sizeof image);
    if (!watchpoint->has_wait_value) return 1;
    return processor->ops.fp_equal(processor, image, watchpoint->wait_copy.bytes) ? 1 : 0;
  }
  return 0;
}

int accessor_changed(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_Value &item) {
  DbgAccessorProc *accessor = reinterpret_cast<DbgAccessorProc *>(item.location[0]);
  if (!accessor) return 0;
  Dbg_Value copy = item;
  Dbg_ImmediateValue value;
  memset(&value, 0, sizeof value);
  if (accessor(dbg_watch_item_processor(state, item), DbgAccess_Read, &copy, &value) != 0) return 0;
  size_t size = size_t(watchpoint->accessor_size);
  if (memcmp(watchpoint->old_value.bytes, value.contents, size) == 0) return 0;
  memcpy(watchpoint->old_value.bytes, value.contents, size);
  return counts(watchpoint, watchpoint->old_value.bytes, size);
}

// The whole item is read in blocks and compared with the old copy, which a
// change replaces; an item that cannot be read is taken as unchanged.
int memory_changed(DbgProcessorState *state, DbgWatchpoint *watchpoint, const Dbg_Value &item, int *kind) {
  DbgProcessorState *processor = watchpoint->processor ? watchpoint->processor : state;
  uint32_t address = uint32_t(item.location[0]);
  if ((watchpoint->placement & DbgWatchPlace_Software) && processor->ops.in_live_stack &&
      processor->ops.in_live_stack(processor, address) == 0)
    return frame_gone(state, kind);
  uint8_t *old_value = dbg_watch_old_area(watchpoint);
  if (!old_value) return 0;
  uint32_t count = uint32_t(watchpoint->compare_count);
  bool words = (watchpoint->placement & DbgWatchPlace_Words) != 0;
  size_t size = size_t(count) * (words ? 4 : 1);
  // Words, so that the words read are aligned for their conversion.
  std::vector<uint32_t> current;
  try {
    current.resize((size + 3) / 4);
  } catch (...) {
    return 0;
  }
  uint8_t *bytes = reinterpret_cast<uint8_t *>(current.data());
  if (size == 0 || dbg_watch_read_item(processor, address, words, count, bytes) != 0) return 0;
  if (memcmp(old_value, bytes, size) == 0) return 0;
  memcpy(old_value, bytes, size);
  return counts(watchpoint, old_value, size);
}

}  // namespace

int dbg_watch_changed(DbgProcessorState *state, DbgWatchpoint *watchpoint, int *kind) {
  Dbg_Value item = watchpoint->location;
  if (item.kind == DbgValue_Moving && dbg_point_services()->resolve_moving(state, &watchpoint->location, &item) != 0)
    return 0;
  switch (item.kind) {
    case DbgValue_Register: return register_changed(state, watchpoint, item, kind);
    case DbgValue_Accessor: return accessor_changed(state, watchpoint, item);
    case DbgValue_TargetMemory:
    case DbgValue_Immediate: return memory_changed(state, watchpoint, item, kind);
    default: return 0;
  }
}

int dbg_check_watchpoints(DbgProcessorState *state, int *kind) {
  if (kind) *kind = DbgWatchKind_Changed;
  if (!state || !state->controller) return 1;
  DbgWatchpoint *hits = nullptr;
  bool lost = false;
  DbgWatchpoint *predecessor = nullptr;
  for (DbgWatchpoint *watchpoint = state->controller->points.watchpoints; watchpoint;) {
    DbgWatchpoint *next = watchpoint->next;
    if (!watchpoint->placed) {
      // Placed now, tested from the next stop on.
      dbg_place_watchpoint(state, watchpoint);
    } else {
      int found = DbgWatchKind_Changed;
      if (dbg_watch_changed(state, watchpoint, &found)) {
        if (found == DbgWatchKind_Lost) {
          dbg_remove_watchpoint(state, watchpoint, predecessor, nullptr, true);
          lost = true;
          watchpoint = next;
          continue;
        }
        watchpoint->ignored_hit = 0;
        watchpoint->next_hit = hits;
        hits = watchpoint;
      }
    }
    predecessor = watchpoint;
    watchpoint = next;
  }
  if (state->task) state->task->points.watch_hits = hits;
  if (kind) *kind = lost ? DbgWatchKind_Lost : DbgWatchKind_Changed;
  return hits || lost ? 0 : 1;
}

DbgWatchpoint *dbg_watch_of_hit(DbgWatchpoint *hit) { return hit; }

DbgWatchpoint *dbg_next_hit(DbgWatchpoint *hit) { return hit ? hit->next_hit : nullptr; }

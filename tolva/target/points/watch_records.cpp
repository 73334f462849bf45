// Watchpoint records: the copies they keep, the one removal path of a
// watchpoint that goes, the free list, the status the agent reports, and the
// notices to the watch-altered procedures.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"
#include "watch_internal.h"

// Clients hold the status record: 128 bytes in the 32-bit configuration, 240
// in the 64-bit one (its pointers and values grown, each aligned to 8).
static_assert(sizeof(Dbg_WatchStatus) == (sizeof(void *) == 4 ? 128 : 240), "the status record is 128 bytes (240)");

namespace {

// Location words naming a processor: target memory word 1; register and
// accessor word 2; moving variable word 3.
enum { MemoryProcessorWord = 1, RegisterProcessorWord = 2, AccessorProcessorWord = 2, MovingProcessorWord = 3 };

// The agent's watchpoint status: the handle in, the resource word out
// through it, and a second word telling whether it is in hardware.
enum { WatchStatusFeature = 0x1000 };

void take_out_of_hit_lists(DbgController *controller, DbgWatchpoint *watchpoint) {
  for (DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgWatchpoint **link = &task->points.watch_hits; *link; link = &(*link)->next_hit)
      if (*link == watchpoint) {
        *link = watchpoint->next_hit;
        break;
      }
  watchpoint->next_hit = nullptr;
}

// Off the target and out of the counters it was counted in.
void unplace(DbgController *controller, DbgWatchpoint *watchpoint) {
  if (watchpoint->hardware_handle != RDI_NoPointHandle) {
    // A clear the agent refuses does not keep the watchpoint.
    if (watchpoint->processor) dbg_rdi_clear_watch(watchpoint->processor, watchpoint->hardware_handle);
    watchpoint->hardware_handle = RDI_NoPointHandle;
    --controller->points.hardware_watchpoints;
  }
  if (watchpoint->counted_software) {
    watchpoint->counted_software = 0;
    --controller->points.software_watchpoints;
  }
  if (watchpoint->counted_special) {
    watchpoint->counted_special = 0;
    --controller->points.special_watchpoints;
  }
  watchpoint->placed = 0;
}

// Texts and copies freed; the record on the free list.
void release_record(DbgController *controller, DbgWatchpoint *watchpoint) {
  if (!(watchpoint->placement & DbgWatchPlace_InRecord)) free(watchpoint->old_value.block);
  free(watchpoint->expression);
  free(watchpoint->wait_text);
  free(watchpoint->hit_condition);
  memset(watchpoint, 0, sizeof *watchpoint);
  watchpoint->next = controller->points.free_watchpoints;
  controller->points.free_watchpoints = watchpoint;
}

void unlink(DbgController *controller, DbgWatchpoint *watchpoint, DbgWatchpoint *predecessor) {
  DbgWatchpoint **link = predecessor ? &predecessor->next : &controller->points.watchpoints;
  if (*link != watchpoint)
    for (link = &controller->points.watchpoints; *link && *link != watchpoint; link = &(*link)->next) {
    }
  if (*link) *link = watchpoint->next;
  watchpoint->next = nullptr;
}

void free_chain(DbgWatchpoint *watchpoint) {
  while (watchpoint) {
    DbgWatchpoint *next = watchpoint->next;
    if (!(watchpoint->placement & DbgWatchPlace_InRecord)) free(watchpoint->old_value.block);
    free(watchpoint->expression);
    free(watchpoint->wait_text);
    free(watchpoint->hit_condition);
    free(watchpoint);
    watchpoint = next;
  }
}

}  // namespace

DbgProcessorState *dbg_watch_item_processor(DbgProcessorState *state, const Dbg_Value &item) {
  uintptr_t word = 0;
  switch (item.kind) {
    case DbgValue_TargetMemory: word = item.location[MemoryProcessorWord]; break;
    case DbgValue_Register: word = item.location[RegisterProcessorWord]; break;
    case DbgValue_Accessor: word = item.location[AccessorProcessorWord]; break;
    case DbgValue_Moving: word = item.location[MovingProcessorWord]; break;
    default: break;
  }
  return word ? reinterpret_cast<DbgProcessorState *>(word) : state;
}

uint8_t *dbg_watch_old_area(DbgWatchpoint *watchpoint) {
  return (watchpoint->placement & DbgWatchPlace_InRecord) ? watchpoint->old_value.bytes
                                                          : watchpoint->old_value.block;
}

uint8_t *dbg_watch_wait_area(DbgWatchpoint *watchpoint) {
  return (watchpoint->placement & DbgWatchPlace_InRecord) ? watchpoint->wait_copy.bytes
                                                          : watchpoint->wait_copy.block;
}

void dbg_remove_watchpoint(DbgProcessorState *state, DbgWatchpoint *watchpoint, DbgWatchpoint *predecessor,
                           const Dbg_Value *named_by, bool frame_gone) {
  DbgController *controller = state->controller;
  unplace(controller, watchpoint);
  unlink(controller, watchpoint, predecessor);
  take_out_of_hit_lists(controller, watchpoint);
  if (frame_gone && controller->points.watch_removal_proc)
    controller->points.watch_removal_proc(controller->points.watch_removal_arg, watchpoint);
  // The location that named it is told; the watchpoint's own is copied
  // first, the record being about to go.
  Dbg_Value location = named_by ? *named_by : watchpoint->location;
  dbg_tell_watch_altered(state, &location, 0);
  release_record(controller, watchpoint);
}

void dbg_discard_watch_record(DbgProcessorState *state, DbgWatchpoint *watchpoint) {
  unplace(state->controller, watchpoint);
  release_record(state->controller, watchpoint);
}

void dbg_free_watchpoints(DbgController *controller) {
  for (DbgTask *task = controller->first_task; task; task = task->next) task->points.watch_hits = nullptr;
  free_chain(controller->points.watchpoints);
  controller->points.watchpoints = nullptr;
  free_chain(controller->points.free_watchpoints);
  controller->points.free_watchpoints = nullptr;
  controller->points.software_watchpoints = controller->points.special_watchpoints =
      controller->points.hardware_watchpoints = 0;
}

void dbg_refresh_watch_status(DbgWatchpoint *watchpoint) {
  if (watchpoint->hardware_handle == RDI_NoPointHandle) {
    watchpoint->status = DbgWatchStatus_Software;
    return;
  }
  watchpoint->status = DbgWatchStatus_Unknown;
  DbgProcessorState *processor = watchpoint->processor;
  if (!processor || !(processor->capabilities.points & WatchStatusFeature)) return;
  RDI_PointHandle handle_word = watchpoint->hardware_handle;  // pointer-sized, as point handles are
  uint32_t hardware = 0;
  if (dbg_rdi_info(processor, RDIInfo_WatchStatus, &handle_word, &hardware) != 0) return;
  if (hardware == 0) {
    watchpoint->status = DbgWatchStatus_Set;
  } else {
    watchpoint->status = DbgWatchStatus_Hardware;
    // The word came back holding the resource number, a 32-bit value.
    watchpoint->hardware_resource = uint32_t(handle_word);
  }
}

void dbg_watch_status_of(const DbgWatchpoint *watchpoint, Dbg_WatchStatus *status) {
  status->number = watchpoint->number;
  status->initial_count = watchpoint->initial_count;
  status->current_count = watchpoint->current_count;
  status->location = watchpoint->location;
  status->expression = watchpoint->expression;
  status->wait_value = watchpoint->wait_value;
  status->wait_text = watchpoint->wait_text;
  status->has_wait_value = watchpoint->has_wait_value;
  status->hit_condition = watchpoint->hit_condition;
  status->hit_proc = watchpoint->hit_proc;
  status->hit_arg = watchpoint->hit_arg;
  status->status = watchpoint->status;
  status->hardware_resource = watchpoint->hardware_resource;
  status->ignored_hit = watchpoint->ignored_hit;
}

void dbg_tell_watch_altered(DbgProcessorState *state, Dbg_Value *location, int set) {
  struct Notice {
    DbgProcessorState *state;
    Dbg_Value *location;
    int set;
  } notice{state, location, set};
  dbg_callback_call_each(
      &state->controller->on_watch_altered,
      [](const DbgCallbackEntry *entry, void *context) {
        const Notice *n = static_cast<const Notice *>(context);
        reinterpret_cast<Dbg_WatchAlteredProc *>(entry->proc)(n->state, entry->arg, n->location, n->set);
        return 0;
      },
      &notice);
}

// The operations the watchpoint files share among themselves: placing a
// watchpoint, finding whether its item changed, the one removal path of a
// deleted or lost watchpoint, the list, status and the watch-altered notices.
#ifndef TOLVA_WATCH_INTERNAL_H
#define TOLVA_WATCH_INTERNAL_H

#include <stdint.h>

#include "watchpoints.h"

// The processor an item lives on: the one its location names, else the
// calling one.
DbgProcessorState *dbg_watch_item_processor(DbgProcessorState *state, const Dbg_Value &item);
// The copies of the old value and of the value waited for (null when the
// item keeps no copy).
uint8_t *dbg_watch_old_area(DbgWatchpoint *watchpoint);
uint8_t *dbg_watch_wait_area(DbgWatchpoint *watchpoint);

// ---- Placing ----
// Reads the item's old value, converts the value waited for and offers plain
// target memory to the agent; counts the watchpoint.  A moving variable that
// cannot be resolved now leaves the watchpoint waiting (placed 0, answer 0).
int dbg_place_watchpoint(DbgProcessorState *state, DbgWatchpoint *watchpoint);
// Reads a watched item of `count` words (host order) or bytes (target order)
// into `out` (word-aligned), in the blocks the agent takes.  0, or the
// failure of the read (0x1024 when the target gave fewer bytes).
int dbg_watch_read_item(DbgProcessorState *processor, uint32_t address, bool words, uint32_t count, uint8_t *out);
// An RDI watchpoint over [address, address + size): its point handle, or -1
// when the agent cannot watch it.
RDI_PointHandle dbg_set_hw_watch(DbgProcessorState *state, uint32_t address, uint32_t size);

// ---- Checking ----
// 1 when the item changed (kind 8 with it when its frame has gone and lost
// watches are reported), else 0.
int dbg_watch_changed(DbgProcessorState *state, DbgWatchpoint *watchpoint, int *kind);

// ---- Removal ----
// The one path by which a watchpoint goes (deleted, replaced, lost or with a
// new image): taken off the target and the counters, unlinked
// (predecessor null: searched for) and out of every hit list; the removal
// procedure is called when its frame has gone; the watch-altered procedures
// are told with `named_by` (the watchpoint's own location when null); the
// record goes to the free list.
void dbg_remove_watchpoint(DbgProcessorState *state, DbgWatchpoint *watchpoint, DbgWatchpoint *predecessor,
                           const Dbg_Value *named_by, bool frame_gone);
// Gives a record that was never listed back to the free list with its texts
// and copies freed (the counters it was counted in lowered).
void dbg_discard_watch_record(DbgProcessorState *state, DbgWatchpoint *watchpoint);

// ---- Status and notices ----
void dbg_refresh_watch_status(DbgWatchpoint *watchpoint);
void dbg_watch_status_of(const DbgWatchpoint *watchpoint, Dbg_WatchStatus *status);
void dbg_tell_watch_altered(DbgProcessorState *state, Dbg_Value *location, int set);

#endif

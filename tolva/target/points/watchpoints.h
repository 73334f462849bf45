// Watchpoints of a controller: the record, the exported calls, the setting
// core, the check after every stop with the list of hits it leaves in the
// task, and the judgement of those hits.
#ifndef TOLVA_WATCHPOINTS_H
#define TOLVA_WATCHPOINTS_H

#include <stddef.h>
#include <stdint.h>

#include "dbg_value.h"
#include "target_records.h"
#include "tolva/points.h"

struct Dbg_Environment;

// The client's procedures, the status codes, the status record and the
// exported calls are public (tolva/points.h).

// Placement flags.
enum : uint32_t {
  DbgWatchPlace_NoWaitValue = 0x1,   // no value to wait for
  DbgWatchPlace_Words = 0x2,         // compared by words
  DbgWatchPlace_Software = 0x4,      // on the live stack or moving with a frame
  DbgWatchPlace_InRecord = 0x8,      // the copies are held inside the record
  DbgWatchPlace_TargetMemory = 0x10  // plain target memory, offered to the agent
};

// Kinds of a stop the check reports: a watchpoint changed, a watch was lost.
enum { DbgWatchKind_Changed = 2, DbgWatchKind_Lost = 8 };

enum { DbgWatchCopySize = 16 };

// The copies of a watched item's old value and of the value waited for: in
// the record up to 16 bytes, else a heap block of twice the size, the old
// value in its first half and the wait-for value in its second.
union DbgWatchCopy {
  uint8_t bytes[DbgWatchCopySize];
  uint8_t *block;
};

struct DbgWatchpoint {
  int32_t number;
  int32_t initial_count;
  int32_t current_count;
  Dbg_Value location;
  char *expression;
  Dbg_Value wait_value;  // valid when has_wait_value is 1
  char *wait_text;
  int32_t has_wait_value;
  char *hit_condition;
  Dbg_WatchHitProc *hit_proc;
  void *hit_arg;
  int32_t status;
  uint32_t hardware_resource;  // valid with status 3
  int32_t ignored_hit;         // 1 when the last hit does not count
  DbgWatchpoint *next;         // the controller's list, or the free list
  DbgWatchpoint *next_hit;     // the task's list of hits at the last stop
  uint32_t placement;          // DbgWatchPlace_ flags
  DbgWatchCopy old_value;
  int32_t compare_count;   // words with DbgWatchPlace_Words, else bytes
  DbgWatchCopy wait_copy;  // with a heap block: its pointer into the block
  int32_t accessor_size;
  RDI_PointHandle hardware_handle;  // -1 when watched in software
  int32_t placed;                   // 0 while waiting for a moving variable to resolve
  int32_t counted_software;
  int32_t counted_special;
  DbgProcessorState *processor;  // the processor it was set on (a number address names none)
};

// ---- The setting core and lookups ----
// Sets a watchpoint without deleting one on the same location; number out.
int dbg_set_watchpoint(DbgProcessorState *state, const char *expression, const Dbg_Value *location,
                       const char *wait_text, const Dbg_Value *wait_value, int count, const char *hit_condition,
                       Dbg_WatchHitProc *proc, void *arg, int *number);
// The watchpoint on a location (null when none) and the one before it:
// 0, 0x1093 for a moving variable, 0x1022 for a kind that cannot be watched.
int dbg_find_watchpoint(DbgProcessorState *state, const Dbg_Value *location, DbgWatchpoint **found,
                        DbgWatchpoint **predecessor);
int dbg_find_watchpoint_by_number(DbgProcessorState *state, int number, DbgWatchpoint **found,
                                  DbgWatchpoint **predecessor);

// ---- After a stop ----
// 1 when no watchpoint was hit; else 0 with the task's hit list filled and
// kind 2, or 8 when a watch was lost.
int dbg_check_watchpoints(DbgProcessorState *state, int *kind);
// The hit list: the watchpoint of an entry, and the next entry.
DbgWatchpoint *dbg_watch_of_hit(DbgWatchpoint *hit);
DbgWatchpoint *dbg_next_hit(DbgWatchpoint *hit);
// Checks the watchpoints and judges every hit (hit condition, count, client
// procedure; the ignored-hit flags written): 0 nothing was hit; 1 hits were
// found, none counts and no watch was lost; 2 at least one hit counts or a
// watch was lost, kind then 2 or 8.
int dbg_judge_watch_hits(DbgProcessorState *state, int *kind);

// Frees every watchpoint record of the controller, listed or free.
void dbg_free_watchpoints(DbgController *controller);

#endif

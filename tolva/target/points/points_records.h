// What breakpoints and watchpoints keep in the controller, its tasks and
// their processor states.
#ifndef TOLVA_POINTS_RECORDS_H
#define TOLVA_POINTS_RECORDS_H

#include <stdint.h>

#include "containers.h"
#include "rdi.h"
#include "tolva/points.h"

struct DbgPointInstance;
struct DbgProcessorState;
struct DbgWatchpoint;
struct Dbg_Expr;

// The most bytes one watched item of target memory may hold; a larger one is
// refused with ErrMess_WatchTooLarge (whose text names this limit) and
// nothing is set.  The watch keeps two copies of the item (its old value and
// the value waited for), and while it is watched in software the whole item
// is read again after every instruction the target runs.  At 64 KB the copies
// take 128 KB and each check reads 64 KB in the agent's blocks; beyond that
// watching in software is too slow to be of use, and an object the size of
// the target's memory would take gigabytes.
enum { DbgWatchMaxSize = 0x10000 };

// A breakpoint: its instances at the target (for a procedure exit, one per
// return address, chained by next_same; for a breakpoint set at several
// addresses, one at each, found by their owner), its number, counts,
// position, condition (the text and its parsed tree) and hit procedure.
// A breakpoint set at several addresses keeps them all as its places: one
// that another breakpoint takes over is still its place and comes back to
// it when that one goes.
struct DbgBreakpoint {
  DbgPointInstance *first_instance;
  int32_t number;
  int32_t initial_count;
  int32_t current_count;
  DbgBreakPosition position;
  char *condition;
  Dbg_BreakHitProc *hit_proc;
  void *hit_arg;
  int32_t reserved;
  int32_t status;
  uint32_t hardware_resource;
  int32_t instruction_set;
  Dbg_Expr *parsed_condition;
  DbgBreakpoint *next;  // the controller's list, by number
  uint32_t *places;     // several addresses: all of them (bit 0 clear), the first its position; else null
  int32_t place_count;  // 0 with one address
};

enum { DbgPoint_Lisk = 0x1, DbgPoint_Unresolved = 0x2 };

// A point instance: one RDI breakpoint at one address of one processor,
// shared by the breakpoints set there.
struct DbgPointInstance {
  DbgPointInstance *next;       // the controller's instances, or the free list
  DbgPointInstance *next_same;  // the next instance of the same breakpoint
  DbgBreakpoint *owner;
  DbgBreakpoint *second_owner;
  uint32_t address;  // bit 0 clear
  uint32_t flags;
  int32_t reserved;
  DbgProcessorState *state;
  RDI_PointHandle handle;
  int32_t lift_count;  // 0 while set at the target
};

// The processor state's `points`: its temporary breaks by address (7
// buckets).
struct DbgStatePoints {
  ihash_table *temp_breaks;
};

// The task's `points`: the breakpoint instance the processor stopped at, and
// the watchpoints hit at the last stop, last found first.
struct DbgTaskPoints {
  DbgPointInstance *stop_instance;
  DbgWatchpoint *watch_hits;
};

// The controller's `points`: the point instances at the target with the free
// list of their records, the breakpoints, whether the client wants a watched
// item whose frame has gone reported as a lost watch; the watchpoints (by
// number), the free
// list of their records, the procedure told when one goes with its frame,
// and the counters of those watched in software, of the special ones among
// them (registers, accessors, stack and moving items, waiting ones) and of
// hardware ones.
struct DbgControllerPoints {
  DbgPointInstance *instances;
  DbgPointInstance *free_instances;
  DbgBreakpoint *breakpoints;
  int32_t lost_watch_control;

  DbgWatchpoint *watchpoints;
  DbgWatchpoint *free_watchpoints;
  void (*watch_removal_proc)(void *arg, DbgWatchpoint *watchpoint);
  void *watch_removal_arg;
  int32_t software_watchpoints;
  int32_t special_watchpoints;
  int32_t hardware_watchpoints;
};

#endif

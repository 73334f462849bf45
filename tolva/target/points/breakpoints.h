// Breakpoints of a controller: the exported calls, the setting core, the
// accessors and the hit judgement that the stop classification uses, and the
// re-resolution of every breakpoint after an image load.
#ifndef TOLVA_BREAKPOINTS_H
#define TOLVA_BREAKPOINTS_H

#include <stdint.h>

#include "point_instances.h"
#include "tolva/points.h"

struct Dbg_Value;

// The exported calls and the status record handed to clients are public
// (tolva/points.h).

// Registers on the finalisation list the deletion of every breakpoint and the
// freeing of the breakpoint, watchpoint and instance records.
int dbg_register_point_free_list(DbgProcessorState *state);

// ---- Setting ----
// Sets a breakpoint, replacing one of this processor at the same position:
// 0, 0x1053 when a count below 1 was taken as 1, or the error (the earlier
// breakpoint then stays as it was).
int dbg_set_breakpoint(DbgProcessorState *state, const DbgBreakPosition *position, int count, const char *condition,
                       Dbg_BreakHitProc *hit_proc, void *hit_arg, int instruction_set);
// The same breakpoint carried at further addresses besides its position's
// (one breakpoint, one count, at every place); the addresses are its
// places.  A breakpoint of one address at one of another's places takes
// that address over while it exists.
int dbg_set_breakpoint_at(DbgProcessorState *state, const DbgBreakPosition *position, const uint32_t *more,
                          int more_count, int count, const char *condition, Dbg_BreakHitProc *hit_proc,
                          void *hit_arg, int instruction_set);
int dbg_set_breakpoint_qor(DbgProcessorState *state, const DbgBreakPosition *position, int count,
                           const char *condition, Dbg_BreakHitProc *hit_proc, void *hit_arg);
int dbg_set_breakpoint_lisk(DbgProcessorState *state, const DbgBreakPosition *position, int count,
                            const char *condition, Dbg_BreakHitProc *hit_proc, void *hit_arg);
int dbg_set_breakpoint_any(DbgProcessorState *state, const DbgBreakPosition *position, int count,
                           const char *condition, Dbg_BreakHitProc *hit_proc, void *hit_arg);

// ---- Finding and removing ----
// The breakpoint of this processor whose position matches, and the one
// before it in the list (null at the head); null when none matches.  An
// address names a breakpoint set at several addresses by each of them that
// it carries itself (not one another breakpoint took over).
DbgBreakpoint *dbg_find_breakpoint(DbgProcessorState *state, const DbgBreakPosition *position,
                                   DbgBreakpoint **predecessor);
// The same by the breakpoints' own positions alone: the breakpoint a new
// one at the position replaces (spread: the new one is set at several
// addresses; only such a one replaces one set at several addresses, from
// the same first address).
DbgBreakpoint *dbg_find_breakpoint_at_position(DbgProcessorState *state, const DbgBreakPosition *position,
                                               bool spread, DbgBreakpoint **predecessor);
// Releases the breakpoint's instances, unlinks it (predecessor may be null)
// and frees it; nobody is told.
int dbg_remove_breakpoint(DbgProcessorState *state, DbgBreakpoint *breakpoint, DbgBreakpoint *predecessor);

// After every image load and reload: conditions parsed again, counts reset,
// procedure positions and exits looked up again, everything reinstated.
int dbg_reresolve_breakpoints(DbgProcessorState *state);

// ---- What the stop classification reads ----
uint32_t dbg_point_address(const DbgPointInstance *instance);
DbgBreakpoint *dbg_point_owner(const DbgPointInstance *instance);
int dbg_point_is_lisk(const DbgPointInstance *instance);
int32_t *dbg_breakpoint_number_address(DbgBreakpoint *breakpoint);
int dbg_is_exit_breakpoint(const DbgBreakpoint *breakpoint);
// Evaluates the parsed condition in the processor's current environment.
int dbg_eval_bp_condition(DbgProcessorState *state, DbgBreakpoint *breakpoint, Dbg_Value *value);

// The module kind's test of an instruction's condition: 1 passes, 0 fails.
typedef int DbgConditionTest(DbgProcessorState *state, uint32_t instruction_word);

// Judges a breakpoint hit at the instance (which lies at the pc): 1 when the
// program stops there, 0 when the hit is passed over.  The task's stop
// instance becomes the instance whatever the outcome; with a condition the
// current environment is made anew at the pc.  condition_passes may be null
// (no instruction is then taken as failing its condition).
int dbg_judge_break_hit(DbgProcessorState *state, DbgPointInstance *instance, DbgConditionTest *condition_passes,
                        int skip_conditional);

// Whether a condition's value reads as false: its immediate is zero by its
// type (every byte of an integer, a floating value equal to 0.0).  A value
// that cannot be read is not false.
bool dbg_condition_is_false(DbgProcessorState *state, const Dbg_Value *value);

#endif

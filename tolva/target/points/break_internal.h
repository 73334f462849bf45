// The operations the breakpoint files share among themselves: resolving
// positions, making and releasing point instances, the breakpoint records
// and their list, conditions, status and the break-altered notices.
#ifndef TOLVA_BREAK_INTERNAL_H
#define TOLVA_BREAK_INTERNAL_H

#include <stdint.h>

#include "breakpoints.h"
#include "decl_api.h"

// ---- Positions ----
// The procedure position held by a position of kind 0 or 1.
Dbg_ProcPos dbg_break_proc_pos(const DbgBreakPosition *position);
void dbg_break_set_proc_pos(DbgBreakPosition *position, const Dbg_ProcPos &procedure);
// The one address of a procedure or address position; a procedure exit has
// none (0x1089).
int dbg_break_address(DbgProcessorState *state, const DbgBreakPosition *position, uint32_t *address);
// The return addresses of the procedure an exit position names: 0x1066 when
// they are not known.
int dbg_break_exit_addresses(DbgProcessorState *state, const DbgBreakPosition *position, int32_t *count,
                             const uint32_t **addresses);

// ---- Instances ----
// (dbg_each_break_instance visits a breakpoint's instances: point_instances.h)
// Whether a new instance at the address is set in the Lisk form: by the
// instruction set, or for "either" by what the low-level symbols say.
bool dbg_break_lisk_at(DbgProcessorState *state, uint32_t address, int instruction_set);
// The processor a breakpoint belongs to: that of its first instance, or null.
DbgProcessorState *dbg_breakpoint_processor(const DbgBreakpoint *breakpoint);
// Carries the breakpoint at the address: a new instance, or one shared with a
// procedure-exit breakpoint.  Another breakpoint holding the address alone
// goes (the break-altered procedures are told).
int dbg_attach_point(DbgProcessorState *state, uint32_t address, DbgBreakpoint *breakpoint);
// A new instance at the address, set at the target.
int dbg_new_point(DbgProcessorState *state, uint32_t address, DbgBreakpoint *breakpoint);
// Releases every instance the breakpoint is carried by (all of a procedure
// exit's chain, the first of other kinds).  With hand_over an instance at
// another breakpoint's place (one set at several addresses) goes back to
// that one instead of leaving the target.
int dbg_release_points(DbgProcessorState *state, DbgBreakpoint *breakpoint, bool hand_over = true);
// Whether the breakpoint was set at several addresses, and whether the
// address (bit 0 ignored) is one of them.
bool dbg_is_spread_breakpoint(const DbgBreakpoint *breakpoint);
bool dbg_breakpoint_has_place(const DbgBreakpoint *breakpoint, uint32_t address);
// What an instance was at the target before dbg_make_point_active, to put
// it back.
struct DbgPointWas {
  DbgPointInstance *instance;
  uint32_t flags;
  int32_t lift_count;
};
// Makes an existing instance set at the target in the given form, not
// lifted: a new breakpoint takes it over.  On failure it is as it was.
int dbg_make_point_active(DbgProcessorState *state, DbgPointInstance *instance, bool lisk, DbgPointWas *was);
// Puts an instance back as it was before dbg_make_point_active.
void dbg_put_point_back(DbgProcessorState *state, const DbgPointWas &was);
// Lifts or restores every instance the breakpoint is carried by.
int dbg_lift_breakpoint(DbgBreakpoint *breakpoint);
int dbg_restore_breakpoint(DbgBreakpoint *breakpoint);

// ---- Records and the list ----
// Unlinks the breakpoint (predecessor null: searched for): 0 or 0x107D.
int dbg_unlink_breakpoint(DbgController *controller, DbgBreakpoint *breakpoint, DbgBreakpoint *predecessor);
// Links the breakpoint in number order.
void dbg_link_breakpoint(DbgController *controller, DbgBreakpoint *breakpoint);
// The lowest number no breakpoint of the list has.
int32_t dbg_free_breakpoint_number(const DbgController *controller);
// Frees the record with its texts and parsed condition, and clears the
// second-owner references to it (controller null: a record never linked).
void dbg_free_breakpoint(DbgController *controller, DbgBreakpoint *breakpoint);

// ---- Conditions ----
// Parses the condition text into the parsed condition (freeing an earlier
// tree); an empty condition is dropped.  On an error the texts are dropped.
int dbg_parse_bp_condition(DbgProcessorState *state, DbgBreakpoint *breakpoint);

// ---- Status and notices ----
void dbg_refresh_bp_status(DbgBreakpoint *breakpoint);
void dbg_break_status_of(const DbgBreakpoint *breakpoint, Dbg_BreakStatus *status);
// Tells every break-altered procedure: (state, argument, address, set, kind).
void dbg_tell_break_altered(DbgProcessorState *state, uint32_t address, int set, int kind);

#endif

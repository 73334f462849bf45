// Internal operations of the controller, tasks and processor states shared by
// start-up, shut-down, task management and the module kinds.
#ifndef TOLVA_CONTROLLER_INTERNAL_H
#define TOLVA_CONTROLLER_INTERNAL_H

#include "target_records.h"

// ---- Finalisation list ----
int dbg_on_finalise(DbgProcessorState *state, void (*proc)(void *arg), void *arg);
int dbg_remove_on_finalise(DbgProcessorState *state, void (*proc)(void *arg), void *arg);
// Runs the list from its head: each entry is unlinked, called and freed.
void dbg_run_finalise_list(DbgController *controller);

// ---- Records ----
// A zero-filled processor state linked to the controller and its first task.
DbgProcessorState *dbg_state_new(DbgController *controller);
// Frees a state's own storage (kind data, temporary-break table, memory
// cache, DWARF frame records) and the state; it must be unlinked already.
void dbg_state_free(DbgProcessorState *state);
// Frees a state's DWARF frame records (call-frame cache and address set) and
// leaves them empty.
void dbg_state_free_frame_records(DbgProcessorState *state);
// Empties a state's saved-register record: no frame, nothing saved, live.
void dbg_state_reset_frame_regs(DbgProcessorState *state, uint32_t frame_address);
// Resets a state for a new start: program state, temporary-break table.
int dbg_state_reset(DbgProcessorState *state);
// Abandons the task's target calls that stopped before they returned: each
// record freed and the call breakpoint deleted, through the module kind of
// the processor that made them.  Ending a task does it first.
void dbg_task_discard_calls(DbgTask *task);
// Unlinks a task from its controller and frees it with its states.
void dbg_task_free(DbgTask *task);
// Frees everything a controller holds and the controller itself (closing no
// modules and no agent).
void dbg_controller_free(DbgController *controller);
// Closes every module of every task and the agent, then frees everything:
// the undoing of a start-up that did not complete.
void dbg_controller_discard(DbgController *controller);

// ---- Modules ----
int dbg_enumerate_modules(DbgController *controller);
// Reads the capability, points and step words and the feature bits.
int dbg_read_capabilities(DbgProcessorState *state);
// The byte order an open result states; other results take BYTESEX.
int dbg_order_from_open_result(int result, ToolConf *config);

// ---- Message files, shared by all live controllers ----
void dbg_messages_attach(DbgController *controller);
void dbg_messages_detach(DbgController *controller);

// ---- System description ----
int dbg_apply_sdm_settings(DbgProcessorState *state, ToolConf *config);

#endif

// The registration pairs of the controller's callback lists and of its
// finalisation list.
#include "controller_internal.h"
#include "dbg_callback.h"
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Registers and removes client procedures on the callback lists held in a controller. Every public
// pair passes its list as a pointer to member to one of two templates, which check the state, find
// the controller through it and hand the procedure and its argument to the generic list code.
// Registrations thus belong to the controller, not to the processor state used to reach it.
template <typename Proc>
int add_to(DbgProcessorState *state, Dbg_CallbackList DbgController::*list, Proc *proc, void *arg) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!proc) return ErrMess_Internal;
  // The procedure is stored under a generic function type. Whoever runs the list must cast it back
  // to the type that list was registered with, because calling it through another type is
  // undefined.
  return dbg_callback_add(&(state->controller->*list), reinterpret_cast<DbgCallbackProc>(proc), arg);
}

// Takes the same pair of procedure and argument as the registration. Unlike add_to it does not
// test the procedure for null but passes it on to the list code.
template <typename Proc>
int remove_from(DbgProcessorState *state, Dbg_CallbackList DbgController::*list, Proc *proc, void *arg) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return dbg_callback_remove(&(state->controller->*list), reinterpret_cast<DbgCallbackProc>(proc), arg);
}

}  // namespace

extern "C" {

// The typed parameter is the only check that a procedure suits its list, since the type is erased
// further down. A new pair must name the same member in both functions, or removal would search a
// different list.
int Dbg_OnImageLoad(DbgProcessorState *state, Dbg_ImageLoadProc *proc, void *arg) {
  return add_to(state, &DbgController::on_image_load, proc, arg);
}
int Dbg_RemoveOnImageLoad(DbgProcessorState *state, Dbg_ImageLoadProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_image_load, proc, arg);
}
int Dbg_OnExecute(DbgProcessorState *state, Dbg_ExecuteProc *proc, void *arg) {
  return add_to(state, &DbgController::on_execute, proc, arg);
}
int Dbg_RemoveOnExecute(DbgProcessorState *state, Dbg_ExecuteProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_execute, proc, arg);
}
int Dbg_OnBreakAltered(DbgProcessorState *state, Dbg_BreakAlteredProc *proc, void *arg) {
  return add_to(state, &DbgController::on_break_altered, proc, arg);
}
int Dbg_RemoveOnBreakAltered(DbgProcessorState *state, Dbg_BreakAlteredProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_break_altered, proc, arg);
}
int Dbg_OnWatchAltered(DbgProcessorState *state, Dbg_WatchAlteredProc *proc, void *arg) {
  return add_to(state, &DbgController::on_watch_altered, proc, arg);
}
int Dbg_RemoveOnWatchAltered(DbgProcessorState *state, Dbg_WatchAlteredProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_watch_altered, proc, arg);
}
int Dbg_OnObjectWrite(DbgProcessorState *state, Dbg_ObjectWriteProc *proc, void *arg) {
  return add_to(state, &DbgController::on_object_write, proc, arg);
}
int Dbg_RemoveOnObjectWrite(DbgProcessorState *state, Dbg_ObjectWriteProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_object_write, proc, arg);
}
// The procedure receives the table, the directory and a change code; for a cleared list the
// directory is null.
int Dbg_OnPathAlteration(DbgProcessorState *state, Dbg_PathAlterationProc *proc, void *arg) {
  return add_to(state, &DbgController::on_path_alteration, proc, arg);
}
int Dbg_RemoveOnPathAlteration(DbgProcessorState *state, Dbg_PathAlterationProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_path_alteration, proc, arg);
}
int Dbg_OnTaskSwitch(DbgProcessorState *state, Dbg_TaskSwitchProc *proc, void *arg) {
  return add_to(state, &DbgController::on_task_switch, proc, arg);
}
int Dbg_RemoveOnTaskSwitch(DbgProcessorState *state, Dbg_TaskSwitchProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_task_switch, proc, arg);
}
int Dbg_OnRestart(DbgProcessorState *state, Dbg_RestartProc *proc, void *arg) {
  return add_to(state, &DbgController::on_restart, proc, arg);
}
int Dbg_RemoveOnRestart(DbgProcessorState *state, Dbg_RestartProc *proc, void *arg) {
  return remove_from(state, &DbgController::on_restart, proc, arg);
}

}  // extern "C"

// These procedures receive nothing but their argument, so whatever they need, the state included,
// must be reachable through it and still exist when the controller's finalisers run.
int dbg_on_finalise(DbgProcessorState *state, void (*proc)(void *arg), void *arg) {
  return add_to(state, &DbgController::on_finalise, proc, arg);
}

// Lets an owner that goes away before the controller withdraw its procedure, so that the
// finalisers do not use an argument already freed.
int dbg_remove_on_finalise(DbgProcessorState *state, void (*proc)(void *arg), void *arg) {
  return remove_from(state, &DbgController::on_finalise, proc, arg);
}

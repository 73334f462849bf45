// Dbg_Finalise: the undoing of a start-up — finalisation procedures, the
// dead-target notice, every module and the agent closed, every task and the
// controller freed.
#include "controller_internal.h"
#include "memory_cache.h"
#include "rdi_layer.h"
#include "sdm_register_map.h"
#include "target_records.h"
#include "tolva/target.h"
#include "variable_services.h"

extern "C" void Dbg_Finalise(DbgProcessorState *state, int target_dead) {
  if (!state || !state->controller) return;
  DbgController *controller = state->controller;
  memcache_free(state);
  controller->target_dead = target_dead;
  dbg_run_finalise_list(controller);
  if (const auto free_target_variables = dbg_variable_services()->free_target_variables)
    free_target_variables(state);
  if (target_dead) dbg_rdi_target_is_dead(controller);
  if (state->task)
    for (DbgProcessorState *each = state->task->first_state; each; each = each->next) {
      dbg_sdm_forget_state(each);
      dbg_rdi_close_module(each);
    }
  dbg_rdi_close_agent(controller);
  dbg_controller_free(controller);
}

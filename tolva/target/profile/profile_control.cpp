// The profile record of a task and the exports that start, load, stop and
// clear a profile: the region map goes to the agent once per image, before
// the program runs; sampling runs between start and stop; clearing zeroes
// the agent's counts and every call-graph counter in target memory.
#include <stdlib.h>

#include <vector>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "profile.h"
#include "rdi_layer.h"
#include "symtab.h"
#include "tolva/execution.h"
#include "tolva/target.h"

namespace {

// Each node and site is unlinked before it is freed, so the list head never points at freed
// memory. Afterwards nodes is null and the count is 0, which makes a second call harmless.
void free_nodes(DbgProfile *profile) {
  while (DbgCallNode *node = profile->nodes) {
    profile->nodes = node->next;
    while (DbgCallSite *site = node->sites) {
      node->sites = site->next;
      free(site);
    }
    free(node->address_taken);
    free(node);
  }
  profile->node_count = 0;
}

// The procedures registered for a record get the record itself: a task
// that is deleted leaves its record to the end of the toolbox, and a record
// whose task is gone is never found again.
void on_image_load(DbgProcessorState *state, void *arg, Dbg_SymTable *) {
  DbgProfile *profile = static_cast<DbgProfile *>(arg);
  if (state && state->task && state->task->profile == profile) dbg_profile_reset(state, profile);
}

// Runs when the toolbox finalises. Every task of the controller that still points at this record
// is detached first, so none keeps a pointer to the freed memory.
void free_profile(void *arg) {
  DbgProfile *profile = static_cast<DbgProfile *>(arg);
  for (DbgTask *task = profile->controller ? profile->controller->first_task : nullptr; task; task = task->next)
    if (task->profile == profile) task->profile = nullptr;
  dbg_region_table_free(profile->regions);
  free_nodes(profile);
  free(profile->code_kinds);
  free(profile->qor_slots);
  free(profile->lisk_slots);
  free(profile);
}

// The checks and map sending shared by a start and a load.
int ensure_map(DbgProcessorState *state, DbgProfile *profile) {
  // Once the map has been sent, the program state no longer matters: sampling can be stopped and
  // started again while the program is part-way through. Only the first sending needs a program
  // that is loaded but has not yet run.
  if (profile->map_sent) return 0;
  Dbg_SymTable *image = state->task ? state->task->symbols.last_image : nullptr;
  if (!image) return ErrMess_Profile_NoMap;
  if (state->program_state != DbgState_Loaded) return ErrMess_Profile_AlreadyStarted;
  return dbg_send_profile_map(state, profile, image);
}

bool has_nodes(const DbgProfile *profile) { return profile && profile->nodes; }

// Zeroes count words of target memory.
int clear_words(DbgProcessorState *state, uint32_t address, int32_t count) {
  // A count of zero or less writes nothing and succeeds. Otherwise one write covers the whole run,
  // so 3 counters become 12 zero bytes.
  if (count <= 0) return 0;
  std::vector<uint8_t> zeros(size_t(count) * 4, 0);
  return Dbg_WriteBytes(state, address, zeros.data(), uint32_t(zeros.size()), 0);
}

}  // namespace

DbgProfile *dbg_profile_of(DbgProcessorState *state, bool make) {
  DbgTask *task = state ? state->task : nullptr;
  if (!task) return nullptr;
  // An existing record is returned whatever make says; with make unset, a task without one gives
  // null.
  if (task->profile || !make) return task->profile;
  DbgProfile *profile = static_cast<DbgProfile *>(calloc(1, sizeof(DbgProfile)));
  if (!profile) return nullptr;
  profile->controller = state->controller;
  // Both registrations hold the bare record pointer. If the second fails, the first is withdrawn
  // before the record is freed, or the next image load would call back with freed memory. The task
  // gets the record only when both have succeeded.
  if (Dbg_OnImageLoad(state, on_image_load, profile) != 0) {
    free(profile);
    return nullptr;
  }
  if (dbg_on_finalise(state, free_profile, profile) != 0) {
    Dbg_RemoveOnImageLoad(state, on_image_load, profile);
    free(profile);
    return nullptr;
  }
  task->profile = profile;
  return profile;
}

void dbg_profile_reset(DbgProcessorState *state, DbgProfile *profile) {
  // The call-graph loader sets callg_loading around its own load, and the record must survive that
  // load.
  if (!profile || profile->callg_loading) return;
  // Sampling is stopped while the record is still intact. The result is ignored, since the reset
  // must go on even when the agent refuses.
  if (profile->sampling) Dbg_ProfileStop(state);
  profile->map_sent = 0;
  dbg_region_table_free(profile->regions);
  profile->regions = nullptr;
  profile->image = nullptr;
  free_nodes(profile);
  free(profile->qor_slots);
  free(profile->lisk_slots);
  profile->qor_slots = profile->lisk_slots = nullptr;
  profile->qor_slot_count = profile->lisk_slot_count = 0;
}

int dbg_send_profile_map(DbgProcessorState *state, DbgProfile *profile, Dbg_SymTable *image) {
  // A table already built for this image, for example by the scanning writer of a call-graph load,
  // is kept. Only a missing table or another image causes a rebuild.
  if (!profile->regions || profile->image != image) {
    dbg_region_table_free(profile->regions);
    profile->regions = nullptr;
    int result = dbg_region_table_build(image, &profile->regions);
    if (result != 0) return result;
    profile->image = image;
  }
  const DbgRegionTable *regions = profile->regions;
  // The first word is the number of regions and the starts follow it: regions at 0x8000 and 0x8040
  // are sent as 2, 0x8000, 0x8040.
  std::vector<uint32_t> map(size_t(regions->count) + 1);
  map[0] = uint32_t(regions->count);
  for (int32_t i = 0; i < regions->count; ++i) map[size_t(i) + 1] = regions->entries[i].start;
  int result = dbg_rdi_info(state, RDIProfile_SetMap, map.data(), nullptr);
  if (result != 0) {
    dbg_region_table_free(profile->regions);
    profile->regions = nullptr;
    profile->image = nullptr;
    return result;
  }
  profile->map_sent = 1;
  return 0;
}

extern "C" {

int Dbg_ProfileStart(DbgProcessorState *state, int interval) {
  if (!state) return ErrMess_DeviceNotFound;
  if (!(state->capabilities.target & DbgCapability_Profiling)) return ErrMess_InadequateTarget;
  DbgProfile *profile = dbg_profile_of(state, true);
  if (!profile) return ErrMess_OutOfStore;
  int result = ensure_map(state, profile);
  if (result != 0) return result;
  int32_t word = interval;
  result = dbg_rdi_info(state, RDIProfile_Start, &word, nullptr);
  if (result != 0) return result;
  // Set only after the agent has accepted the start, so a refused start leaves the record as not
  // sampling and keeps the previous interval.
  profile->sampling = 1;
  profile->interval = interval;
  return 0;
}

// Sends the map without starting to sample. Calling it before the program runs lets
// Dbg_ProfileStart succeed later, when the program is no longer in its loaded state.
int Dbg_ProfileLoad(DbgProcessorState *state) {
  if (!state) return ErrMess_DeviceNotFound;
  if (!(state->capabilities.target & DbgCapability_Profiling)) return ErrMess_InadequateTarget;
  DbgProfile *profile = dbg_profile_of(state, true);
  if (!profile) return ErrMess_OutOfStore;
  return ensure_map(state, profile);
}

int Dbg_ProfileStop(DbgProcessorState *state) {
  DbgProfile *profile = dbg_profile_of(state, false);
  if (!profile || !profile->sampling) return ErrMess_Profile_NotGoing;
  // Cleared before the request, so the record counts as stopped even when the agent reports an
  // error, and a second stop returns ErrMess_Profile_NotGoing.
  profile->sampling = 0;
  return dbg_rdi_info(state, RDIProfile_Stop, nullptr, nullptr);
}

int Dbg_ProfileClear(DbgProcessorState *state) {
  DbgProfile *profile = dbg_profile_of(state, false);
  // Either half is enough: a sent map means there are agent counts to clear, and nodes mean there
  // are counters in target memory.
  if (!profile || (!profile->map_sent && !has_nodes(profile))) return ErrMess_Profile_NotLoaded;
  if (profile->map_sent) {
    int result = dbg_rdi_info(state, RDIProfile_Clear, nullptr, nullptr);
    if (result != 0) return result;
  }
  for (const DbgCallNode *node = profile->nodes; node; node = node->next) {
    if (const DbgAddressTaken *taken = node->address_taken) {
      // An address-taken procedure has one counter per caller slot, and its kind selects which
      // slot list sizes that array. gather_arcs makes the same choice when it reads the counters,
      // so the two must stay in step.
      int32_t slots = taken->kind == 2 ? profile->lisk_slot_count : profile->qor_slot_count;
      int result = clear_words(state, taken->counters, slots);
      if (result != 0) return result;
    }
    for (const DbgCallSite *site = node->sites; site; site = site->next) {
      int result = clear_words(state, site->counter, 1);
      if (result != 0) return result;
    }
  }
  return 0;
}

}  // extern "C"

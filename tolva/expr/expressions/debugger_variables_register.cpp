// Registering the debugger's "$" variables when the "$" table is made: the
// order of the groups, and the table of the settings and Info-request
// variables with the condition under which each one exists.
#include "debugger_variables.h"

#include <stdlib.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "debugger_variables_accessors.h"
#include "debugger_variables_internal.h"
#include "invariant.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_variables.h"

namespace {

// When a variable exists.
enum Condition {
  Always,
  Features,          // every feature bit of the mask is set
  FeaturesAndProbe,  // those, and the probe is answered
  Probe,             // the probe is answered
  ProbeTopOfMemory   // the probe is answered, filling the task's top-of-memory word
};

// A row fills in just what its condition reads: features is 0 under Always and the two plain
// probes, probe is 0 under Always and Features.
struct Registration {
  const char *name;
  // Turned into a type by dbg_primitive_type, so a row can describe only a primitive type; the
  // struct-typed variables are entered by their own groups.
  int32_t type_code;
  Condition condition;
  uint32_t features;
  unsigned probe;
  DbgAccessorProc *accessor;  // null: the Info-request accessor of info_variable
  DbgInfoVariable info_variable;
  Dbg_PrintProc *print_proc;
};

const uint32_t kSemihosting = DbgFeature_Semihosting;
const uint32_t kSwiNumbers = DbgFeature_SwiNumbers;
const uint32_t kFloemark = DbgFeature_Floemark;
// One past the last valid DbgInfoVariable, for which dbgvar_info_accessor answers null, so a row
// holding it must give an accessor.
const DbgInfoVariable kOwn = DbgInfoVar_Count;  // the row names its own accessor

// Rows are tried and entered from top to bottom. semihosting_qor_swi and qor_swi make the same
// requests, as do the two lisk_swi names; the first of each pair needs both feature bits and the
// second only kSwiNumbers, so a target with both features shows both names.
// belvo_restart_code_address and cp_access_code_address are probed with the request that also
// reads them.
const Registration kRegistrations[] = {
    {"vector_catch", DbgPrim_UnsignedInt, Always, 0, 0, dbgvar_vector_catch, kOwn, dbgvar_print_vector_catch},
    {"cmdline", DbgPrim_String, Always, 0, 0, dbgvar_cmdline, kOwn, nullptr},
    {"rdi_log", DbgPrim_UnsignedInt, Always, 0, 0, nullptr, DbgInfoVar_RdiLog, nullptr},
    {"target_fpu", DbgPrim_UnsignedInt, Always, 0, 0, dbgvar_target_fpu, kOwn, nullptr},
    {"image_cache_enable", DbgPrim_UnsignedInt, Always, 0, 0, dbgvar_image_cache_enable, kOwn, nullptr},
    {"semihosting_enabled", DbgPrim_UnsignedInt, Features, kSemihosting, 0, nullptr, DbgInfoVar_SemihostingEnabled,
     nullptr},
    {"semihosting_vector", DbgPrim_UnsignedInt, Features, kSemihosting, 0, nullptr, DbgInfoVar_SemihostingVector,
     nullptr},
    {"semihosting_qor_swi", DbgPrim_UnsignedInt, Features, kSemihosting | kSwiNumbers, 0, nullptr,
     DbgInfoVar_SemihostingQorSwi, nullptr},
    {"semihosting_lisk_swi", DbgPrim_UnsignedInt, Features, kSemihosting | kSwiNumbers, 0, nullptr,
     DbgInfoVar_SemihostingLiskSwi, nullptr},
    {"semihosting_dcchandler_address", DbgPrim_UnsignedInt, FeaturesAndProbe, kSemihosting,
     RDIInfo_HasDCCHandlerAddress, nullptr, DbgInfoVar_DccHandlerAddress, nullptr},
    {"qor_swi", DbgPrim_UnsignedInt, Features, kSwiNumbers, 0, nullptr, DbgInfoVar_QorSwi, nullptr},
    {"lisk_swi", DbgPrim_UnsignedInt, Features, kSwiNumbers, 0, nullptr, DbgInfoVar_LiskSwi, nullptr},
    {"floemark_lockedpoints", DbgPrim_UnsignedInt, Features, kFloemark, 0, nullptr, DbgInfoVar_FloemarkLockedPoints,
     nullptr},
    {"safe_non_vector_address", DbgPrim_UnsignedInt, Features, kFloemark, 0, nullptr,
     DbgInfoVar_SafeNonVectorAddress, nullptr},
    {"clock", DbgPrim_UnsignedInt, Features, DbgFeature_Clock, 0, dbgvar_clock, kOwn, nullptr},
    {"top_of_memory", DbgPrim_UnsignedInt, ProbeTopOfMemory, 0, RDIInfo_TopOfMemory, dbgvar_top_of_memory, kOwn,
     nullptr},
    {"vector_address", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasVectorAddress, nullptr, DbgInfoVar_VectorAddress,
     nullptr},
    {"cp15_cache_selected", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasCP15CacheSelected, nullptr,
     DbgInfoVar_Cp15CacheSelected, nullptr},
    {"cp15_current_memory_area", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasCP15CurrentMemoryArea, nullptr,
     DbgInfoVar_Cp15CurrentMemoryArea, nullptr},
    {"system_reset", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasSystemReset, dbgvar_system_reset, kOwn, nullptr},
    {"belvo_restart_code_address", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_GetRestartCodeAddress, nullptr,
     DbgInfoVar_RestartCodeAddress, nullptr},
    {"cp_access_code_address", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_GetCPAccessCodeAddress, nullptr,
     DbgInfoVar_CpAccessCodeAddress, nullptr},
    {"user_input_bit1", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasUserIOBits, nullptr, DbgInfoVar_UserInputBit1,
     nullptr},
    {"user_input_bit2", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasUserIOBits, nullptr, DbgInfoVar_UserInputBit2,
     nullptr},
    {"user_output_bit1", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasUserIOBits, nullptr, DbgInfoVar_UserOutputBit1,
     nullptr},
    {"user_output_bit2", DbgPrim_UnsignedInt, Probe, 0, RDIInfo_HasUserIOBits, nullptr, DbgInfoVar_UserOutputBit2,
     nullptr},
};

// Comparing with the mask, not with 0, demands all the bits: for kSemihosting | kSwiNumbers, a
// target with only the semihosting bits fails. A mask of 0 holds for every target.
bool has_features(const DbgProcessorState *state, uint32_t mask) {
  return (state->capabilities.features & mask) == mask;
}

// Apart from Always and Features, this asks the agent, so each call can cost a request.
bool holds(DbgProcessorState *state, const Registration &row) {
  switch (row.condition) {
    case Always: return true;
    case Features: return has_features(state, row.features);
    // The features are tested first, so a target without them is not sent the probe.
    case FeaturesAndProbe: return has_features(state, row.features) && dbgvar_probe(state, row.probe);
    case Probe: return dbgvar_probe(state, row.probe);
    case ProbeTopOfMemory: {
      uint32_t scratch = 0;
      // The agent is handed the task's own word, so its answer stays there; dbgvar_top_of_memory
      // later reads that word without asking again.
      return dbg_rdi_info(state, row.probe, &state->task->top_of_memory, &scratch) == 0;
    }
  }
  // Reached only by a value with no case above: a new Condition must get its own case, or its rows
  // never appear.
  return false;
}

}  // namespace

int dbgvar_add_settings(DbgProcessorState *state, Dbg_SymTable *table) {
  // The skip-conditional option and the text of the instructions it passed
  // over start again with the variables.
  state->exec.skip_conditional = 0;
  free(state->exec.skipped_instructions);
  // Cleared because this runs again for a later "$" table, which would otherwise free the same
  // text twice.
  state->exec.skipped_instructions = nullptr;
  for (const Registration &row : kRegistrations) {
    // A variable the target lacks is simply left out and does not count as a failure.
    if (!holds(state, row)) continue;
    DbgAccessorProc *accessor = row.accessor ? row.accessor : dbgvar_info_accessor(row.info_variable);
    // The accessor argument is 0 because an Info-request accessor has its row number built in as a
    // template argument.
    int result =
        dbgvar_enter(table, state, row.name, dbg_primitive_type(row.type_code), accessor, 0, row.print_proc);
    // Rows entered before the failure stay in the table.
    if (result != 0) return result;
  }
  return 0;
}

int dbg_add_internal_variables(DbgProcessorState *state, Dbg_SymTable *table) {
  // The groups follow state->task and state->controller without testing them, so they are checked
  // here once.
  if (!QOR_INVARIANT(state && state->task && state->controller && table)) return ErrMess_Internal;
  // Registered before the statistics buffers are kept, so that it runs
  // before the statistics records are forgotten at finalisation.
  dbg_on_finalise(state, dbgvar_free_storage, state->controller);
  // The answers of these three are not looked at: a group that stops early leaves out its
  // remaining variables and the next one still runs.
  dbgvar_add_statistics(state, table);
  dbgvar_add_formats(state, table);
  dbgvar_add_settings(state, table);
  // A controller without memory regions answers 0 here and the registration goes on.
  if (dbgvar_add_memstats(state, table) != 0) return ErrMess_OutOfStore;
  return dbg_add_target_variables(state, table);
}

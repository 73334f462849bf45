// Dbg_Initialise: the controller and first task of an agent, the agent's
// open and byte order, the modules as processor states, the configuration
// data file and the start state of every processor.
#include <stdlib.h>
#include <string.h>

#include "byte_order.h"
#include "controller_internal.h"
#include "controller_services.h"
#include "dbg_errors.h"
#include "kind_services.h"
#include "memory_cache.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "startup_services.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

enum : uint32_t {
  OpenTypeBits = 0xFF00,
  OpenColdAgent = 0x0A,
  InitialTopOfMemory = 0x80000,
  ErrorDetailSize = 32,
  InputRadix = 10
};

DbgServiceInstaller *service_installer = nullptr;

bool agent_open_accepted(int result) {
  return dbg_open_result_accepted(result) || result == RDIError_SoftInitialiseError;
}

bool flag_setting(ToolConf *config, const char *tag) { return config && ToolConf_DLookupBool(config, tag, 0); }

void write_setting(ToolConf *config, const char *tag, const char *value) {
  if (config) ToolConf_UpdateTagged(config, tag, value);
}

// A start-up that cannot complete: its text goes into the last-error text,
// everything made is closed and freed and the client gets no state.
int fail_start(DbgController *controller, uintptr_t *state_inout, int result) {
  DbgProcessorState provisional = {};
  provisional.controller = controller;
  Dbg_ErrorToChars(&provisional, result, nullptr);
  *state_inout = 0;
  dbg_controller_discard(controller);
  return result;
}

DbgController *new_controller(ToolConf *config, const HostIF *hostif, DbgResultHook hook, const RDI_ProcVec *agent) {
  DbgController *controller = static_cast<DbgController *>(calloc(1, sizeof(DbgController)));
  DbgTask *task = static_cast<DbgTask *>(calloc(1, sizeof(DbgTask)));
  if (!controller || !task) {
    free(controller);
    free(task);
    return nullptr;
  }
  dbg_messages_attach(controller);
  controller->first_task = task;
  task->controller = controller;
  task->vector_catch = -1;
  task->top_of_memory = InitialTopOfMemory;
  controller->result_hook = hook;
  controller->hostif = hostif;
  controller->agent = agent;
  controller->config = config;
  controller->agent_handle = nullptr;
  controller->agent_opened = 0;
  controller->symbols.line_index_switch = 1;
  return controller;
}

void read_start_settings(DbgController *controller, ToolConf *config) {
  controller->mixed_long_long = flag_setting(config, "MIXEDENDLONGLONG");
  controller->mixed_doubles = flag_setting(config, "MIXEDENDDOUBLE");
  controller->strict_dwarf2 = flag_setting(config, "STRICTDWARF2");
  controller->fp_kind = controller->mixed_doubles ? 2 : 1;
  if (config) ToolConf_UpdateTyped(config, "CONTROLLER_STARTEDNONSTOP", ToolConf_TypeBool, 0);
}

// The configuration data file named by CONFIGTOLOAD: its failure, or the
// lack of configuration support, becomes the kept status.
int load_start_config(DbgProcessorState *first, ToolConf *config, int kept) {
  const char *file = config ? ToolConf_Lookup(config, "CONFIGTOLOAD") : nullptr;
  if (!file || !file[0]) return kept;
  if (!(first->capabilities.features & DbgFeature_Configs)) return ErrMess_InadequateTarget;
  int loaded = Dbg_LoadConfigData(first, file);
  return loaded != 0 ? loaded : kept;
}

}  // namespace

void dbg_set_service_installer(DbgServiceInstaller *installer) { service_installer = installer; }

extern "C" int Dbg_Initialise(ToolConf *config, const HostIF *hostif, DbgResultHook hook, const RDI_ProcVec *agent,
                              uintptr_t *state_inout, void *extra) {
  // Every service table is filled before anything can ask one.
  if (service_installer) service_installer();
  if (!state_inout) return ErrMess_Internal;
  // On the way in the word carries the open-type bits (bits 8-15), not a
  // pointer: its low 32 bits hold all of them.
  unsigned open_bits = unsigned(*state_inout) & OpenTypeBits;
  *state_inout = 0;
  DbgController *controller = new_controller(config, hostif, hook, agent);
  if (!controller) return ErrMess_OutOfStore;
  DbgTask *task = controller->first_task;

  // Until a processor state exists, failures are described through this one.
  DbgProcessorState provisional = {};
  provisional.controller = controller;
  *state_inout = reinterpret_cast<uintptr_t>(&provisional);

  int opened = dbg_rdi_open(controller, open_bits + OpenColdAgent);
  if (!agent_open_accepted(opened)) return fail_start(controller, state_inout, opened);

  int order = dbg_order_from_open_result(opened, config);
  if (order == DbgOrder_Unknown) {
    order = DbgOrder_Little;
    write_setting(config, "BYTESEX", "L");
  }
  controller->byte_order = order;
  read_start_settings(controller, config);

  int enumerated = dbg_enumerate_modules(controller);
  if (!dbg_open_result_accepted(enumerated)) return fail_start(controller, state_inout, enumerated);
  write_setting(config, "BYTESEX", controller->byte_order == DbgOrder_Big ? "B" : "L");
  dbg_set_target_byte_order(controller, controller->byte_order);

  DbgProcessorState *first = task->first_state;
  if (!first) return fail_start(controller, state_inout, ErrMess_DeviceNotFound);
  *state_inout = reinterpret_cast<uintptr_t>(first);

  int result = dbg_apply_sdm_settings(first, config);
  if (result != 0) return fail_start(controller, state_inout, result);
  for (DbgProcessorState *state = first; state; state = state->next)
    if ((result = dbg_state_reset(state)) != 0) return fail_start(controller, state_inout, result);

  controller->error_detail.text = static_cast<char *>(calloc(ErrorDetailSize, 1));
  if (!controller->error_detail.text) return fail_start(controller, state_inout, ErrMess_OutOfStore);
  controller->error_detail.capacity = ErrorDetailSize;
  controller->radix = InputRadix;

  if (const auto register_point_finaliser = dbg_controller_services()->register_point_finaliser)
    if ((result = register_point_finaliser(first)) != 0) return fail_start(controller, state_inout, result);
  if (first->program_state != DbgState_Deselected && memcache_init(first) != 0)
    return fail_start(controller, state_inout, ErrMess_OutOfStore);
  if (first->ops.reload_coprocessors) first->ops.reload_coprocessors(first);

  int kept = load_start_config(first, config, enumerated);

  for (DbgProcessorState *state = first; state; state = state->next) {
    state->call_layer.access_argument = 1;
    if (state->program_state != DbgState_Deselected &&
        dbg_rdi_info(state, RDIInfo_StoppedOnConnect, nullptr, nullptr) == 0)
      state->program_state = DbgState_Interrupted;
  }
  uint32_t pc = 0;
  if (dbg_rdi_cpu_read(first, RDIMode_Current, RDIReg_PC, &pc) == 0) {
    if (const auto set_current = dbg_kind_services()->set_current_environment) set_current(first, pc);
  }
  if (dbg_rdi_info(first, RDIInfo_HasInitialiseExtra, nullptr, nullptr) == 0 && extra)
    dbg_rdi_info(first, RDIInfo_InitialiseExtra, extra, nullptr);

  // The devices declare their registers; with the symbols area present it
  // does that itself before it enters the base type names.
  if (const auto enter_base_types = dbg_kind_services()->enter_base_types) {
    if ((result = enter_base_types(first)) != 0) return fail_start(controller, state_inout, result);
  } else {
    for (DbgProcessorState *state = first; state; state = state->next)
      if (state->ops.declare_registers && (result = state->ops.declare_registers(state)) != 0)
        return fail_start(controller, state_inout, result);
  }

  first->init_status = kept;
  return kept != 0 ? ErrMess_InitStatus : 0;
}

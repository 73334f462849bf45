// The RDI call layer: the one place that calls the entries of the agent's and
// the modules' procedure vectors, supplying the handle, answering a fixed
// code for an empty entry and passing results through the client's hook.
#ifndef TOLVA_RDI_LAYER_H
#define TOLVA_RDI_LAYER_H

#include <stdint.h>

#include "target_records.h"

// Opening and closing.
int dbg_rdi_open(DbgController *controller, unsigned type);
int dbg_rdi_open_module(DbgProcessorState *state, unsigned type);
int dbg_rdi_close_module(DbgProcessorState *state);
int dbg_rdi_close_agent(DbgController *controller);

// Memory and registers.
int dbg_rdi_read(DbgProcessorState *state, uint32_t address, void *buffer, uint32_t *count, unsigned access);
int dbg_rdi_write(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t *count, unsigned access);
int dbg_rdi_cpu_read(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values);
int dbg_rdi_cpu_write(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values);
int dbg_rdi_cpu_read_nohook(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values);
int dbg_rdi_cpu_write_nohook(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values);
int dbg_rdi_cp_read(DbgProcessorState *state, unsigned coprocessor, uint32_t mask, uint32_t *values);
int dbg_rdi_cp_write(DbgProcessorState *state, unsigned coprocessor, uint32_t mask, const uint32_t *values);

// Points.
int dbg_rdi_set_break(DbgProcessorState *state, uint32_t address, unsigned type, uint32_t bound,
                      RDI_PointHandle *point);
int dbg_rdi_clear_break(DbgProcessorState *state, RDI_PointHandle point);
int dbg_rdi_set_watch(DbgProcessorState *state, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
                      RDI_PointHandle *point);
int dbg_rdi_clear_watch(DbgProcessorState *state, RDI_PointHandle point);
int dbg_rdi_point_inquiry(DbgProcessorState *state, uint32_t *address, unsigned type, unsigned data_type,
                          uint32_t *bound);

// Execution: both return the result of the stop handling (168 and 200 to
// 202 at once, without it).
int dbg_rdi_execute(DbgProcessorState *state, int stop_others, int plain_run);
int dbg_rdi_step(DbgProcessorState *state, int stop_others, unsigned count);
// Stop handling after an execution request (result, returned module handle,
// returned point handle): the stopped module's state becomes current, the
// client yields, and every module kind classifies the stop; the answer is
// that of the classification.
int dbg_handle_stop(DbgProcessorState *state, int result, RDI_ModuleHandle module, RDI_PointHandle point);
// The classification of a stop by every processor's module kind (the
// current processor's last): the last non-zero answer, else the stop code
// when it is an agent's own (256-4094), else 0.
int dbg_stop_all_modules(DbgProcessorState *state, int stop_code, RDI_PointHandle point);

// Information requests: through the hook, without it, and of the agent.
int dbg_rdi_info(DbgProcessorState *state, unsigned code, void *arg1, void *arg2);
int dbg_rdi_info_nohook(DbgProcessorState *state, unsigned code, void *arg1, void *arg2);
int dbg_rdi_agent_info(DbgController *controller, unsigned code, void *arg1, void *arg2);

// Agent calls.
int dbg_rdi_add_config(DbgController *controller, uint32_t size);
int dbg_rdi_load_config_data(DbgController *controller, uint32_t size, const char *data);
int dbg_rdi_select_config(DbgController *controller, unsigned aspect, const char *name, unsigned version_kind,
                          unsigned requested, unsigned *actual);
int dbg_rdi_load_agent(DbgProcessorState *state, uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
                       void *read_argument);
int dbg_rdi_target_is_dead(DbgController *controller);
const RDI_NameList *dbg_rdi_driver_names(DbgController *controller);
const RDI_NameList *dbg_rdi_cpu_names(DbgController *controller);
int dbg_rdi_errmess(DbgController *controller, int code, char *buffer, int length);

// Modules.
int dbg_link_child_modules(DbgTask *task);
DbgProcessorState *dbg_state_of_module(DbgProcessorState *state, RDI_ModuleHandle module);

// Whether an open (or module-list) result means the agent or module opened.
bool dbg_open_result_accepted(int result);

#endif

// Making and freeing the trace-model pipeline of a variant-4 instance: the
// pipeline record, the library TM names with its entry points (looked up by
// its base name), the statistics extension, the memory-packet pool and the
// wrappers of the core's three memory entries.  A library that cannot be
// used fails the instance's creation; nothing here ends the process.
#include "trace_model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "config_numbers.h"
#include "console.h"
#include "hook_lists.h"
#include "instance_errors.h"
#include "sordi_target.h"

namespace {

const SkivNumberKey kMaxInPipeKey = {"MaxInPipe", SkivNumber_Unsigned, 1, 0xFFFFFFFFu, false};
const SkivNumberKey kMaxInMemPipeKey = {"MaxInMemPipe", SkivNumber_Unsigned, 1, 0xFFFFFFFFu, false};

// Longer names are cut by snprintf rather than overrunning the buffers, so an overlong base name
// shows up as an entry that cannot be found.
enum { EntryNameSize = 512 };

// The TM value after its last separator, cut at its first '.'.
void base_name(const char *library, char *base, size_t size) {
  const char *start = library;
  for (const char *p = library; *p; ++p)
    if (*p == '/' || *p == '\\') start = p + 1;
  // The cut at the dot comes after the directory is gone, so dots in the path do no harm:
  // "./models.d/core.v2.so" first becomes "core.v2.so", then "core". An entry is then looked up as
  // "core_init".
  snprintf(base, size, "%s", start);
  if (char *dot = strchr(base, '.')) *dot = '\0';
}

// Leaves the full entry name in the caller's buffer, which missing_entry prints. bind_library
// reuses one buffer for its lookups, so a failed lookup has to be reported before the next one
// overwrites the name.
void *find_entry(void *library, const char *base, const char *suffix, char *name, size_t size) {
  snprintf(name, size, "%s_%s", base, suffix);
  return DynLib_GetProc(library, name);
}

// Nothing checks the type here: the caller must name the signature that the looked-up entry really
// has.
template <typename Proc>
Proc *as_proc(void *address) {
  return reinterpret_cast<Proc *>(address);
}

// The constant false lets bind_library report and fail in one return statement.
bool missing_entry(SkivState *state, const char *name, const char *library) {
  Skiv_Error(state, "\nError finding function %s, in dynamic library %s :%s\n", name, library, DynLib_LastError());
  return false;
}

bool not_elaborated(SkivState *state, const char *library) {
  Skiv_Error(state, "\nCould not elaborate Trace Model %s\n", library);
  return false;
}

// Loads the library and binds its entries; false after the report.
bool bind_library(TraceModelInstance *instance, const char *library_name) {
  SkivState *state = instance->state;
  TraceModelPipeline *pipeline = &instance->pipeline;
  char directory[DynLib_PathSize];
  // The handle goes straight into the instance, so each later failure can simply return false:
  // TraceModel_Free then unloads the library.
  instance->library = DynLib_Load(nullptr, library_name, directory);
  if (!instance->library) {
    Skiv_Error(state, "\nError opening Dynamic Library %s : %s \n", library_name, DynLib_LastError());
    return false;
  }
  char base[EntryNameSize], name[EntryNameSize];
  base_name(library_name, base, sizeof base);

  // Elaboration gets the pipeline with the callbacks, state, pool and limits filled in, but before
  // execute_a and execute_b are bound. The handle it answers is what init receives, so this order
  // is fixed.
  void *elaborate = find_entry(instance->library, base, "elaborate", name, sizeof name);
  if (!elaborate) return missing_entry(state, name, library_name);
  pipeline->handle = as_proc<TraceModel_ElaborateProc>(elaborate)(pipeline);
  if (!pipeline->handle) return not_elaborated(state, library_name);

  void *init = find_entry(instance->library, base, "init", name, sizeof name);
  if (!init) return missing_entry(state, name, library_name);
  as_proc<TraceModel_HandleProc>(init)(pipeline->handle);
  // Both execute entries are required, and both are checked before either pointer is stored.
  void *execute_a = find_entry(instance->library, base, "execute_A", name, sizeof name);
  if (!execute_a) return missing_entry(state, name, library_name);
  void *execute_b = find_entry(instance->library, base, "execute_B", name, sizeof name);
  if (!execute_b) return missing_entry(state, name, library_name);
  pipeline->execute_a = as_proc<TraceModel_HandleProc>(execute_a);
  pipeline->execute_b = as_proc<TraceModel_HandleProc>(execute_b);

  // These three entries are optional: a failed lookup is neither reported nor fails the load, so
  // whoever calls through the pointers must test them for null first.
  pipeline->getnames =
      as_proc<TraceModel_GetNamesProc>(find_entry(instance->library, base, "getnames", name, sizeof name));
  pipeline->getstate =
      as_proc<TraceModel_GetStateProc>(find_entry(instance->library, base, "getstate", name, sizeof name));
  pipeline->vcd_switch =
      as_proc<TraceModel_VcdSwitchProc>(find_entry(instance->library, base, "vcd_switch", name, sizeof name));

  Skiv_ConsolePrint(state->Host, ", loaded DLL %s", base);
  if (pipeline->max_in_pipe != TraceModel_DefaultMaxInPipe)
    Skiv_ConsolePrint(state->Host, " (max in pipe %u)", pipeline->max_in_pipe);
  return true;
}

// Frees nodes, packets and extra blocks. The entries of a packet's memory_packets point into
// packets owned by the memory pool, so they are left to free_memory_list.
void free_instruction_list(TraceModelNode *list) {
  while (list) {
    TraceModelNode *next = list->next;
    InstructionPacket *packet = static_cast<InstructionPacket *>(list->packet);
    if (packet) free(packet->extra);
    free(packet);
    free(list);
    list = next;
  }
}

void free_memory_list(TraceModelNode *list) {
  while (list) {
    TraceModelNode *next = list->next;
    MemoryPacket *packet = static_cast<MemoryPacket *>(list->packet);
    // The data buffer is allocated by TraceModel_FindMemPacket and stays with its packet, so it
    // can be present on any of the pool's lists.
    if (packet) free(packet->data);
    free(packet);
    free(list);
    list = next;
  }
}

}  // namespace

TraceModelPipeline *TraceModel_Load(SkivState *state) {
  // The zeroed record means empty lists, zero counters and null library and wrapped pointers,
  // which is what lets TraceModel_Free work from any point of a half-finished load.
  TraceModelInstance *instance = static_cast<TraceModelInstance *>(calloc(1, sizeof(TraceModelInstance)));
  if (!instance) {
    Skiv_OutOfMemory(state, "the trace-model pipeline");
    return nullptr;
  }
  TraceModelPipeline *pipeline = &instance->pipeline;
  instance->state = state;
  pipeline->retire_instruction = TraceModel_RetireInstruction;
  pipeline->issue_packet = TraceModel_IssuePacket;
  pipeline->retire_mem_packet = TraceModel_RetireMemPacket;
  pipeline->find_mem_packet = TraceModel_FindMemPacket;
  pipeline->describe_packet = TraceModel_DescribePacket;
  pipeline->state = state;
  pipeline->pool = &instance->pool;
  ToolConf *config = state->ProcessorConfig;
  pipeline->max_in_pipe = Skiv_ConfigNumber(state->Host, config, &kMaxInPipeKey, TraceModel_DefaultMaxInPipe);
  instance->pool.max_in_mem_pipe =
      Skiv_ConfigNumber(state->Host, config, &kMaxInMemPipeKey, TraceModel_DefaultMaxInPipe);
  // The instance is reachable from the state at once, so that the library's
  // calls during elaboration, and the free after a failure, find it.
  state->TraceModel = instance;

  // Without a configuration, or with TM absent or empty, the load still succeeds, and the pipeline
  // has a null handle and null execute entries.
  const char *library = config ? ToolConf_Lookup(config, "TM") : nullptr;
  if (library && *library && !bind_library(instance, library)) {
    // At this point neither the statistics extension nor the wrappers are in place, so the free
    // has no memory entries to restore. It also clears state->TraceModel.
    TraceModel_Free(state);
    return nullptr;
  }
  Skiv_AddInfoExtension(state, TraceModel_Statistics, state);

  // The core's memory entries are wrapped with or without a library.
  MemoryInterface *memory = state->CachedMemory;
  if (memory) {
    // The entries must be saved before they are replaced: the wrappers call through the saved
    // pointers, and saving afterwards would make each wrapper call itself without end.
    instance->wrapped = memory;
    instance->pool.saved_fetch = memory->fetch;
    instance->pool.saved_data_read = memory->data_read;
    instance->pool.saved_data_write = memory->data_write;
    memory->fetch = TraceModel_WrapFetch;
    memory->data_read = TraceModel_WrapDataRead;
    memory->data_write = TraceModel_WrapDataWrite;
  }
  return pipeline;
}

void TraceModel_Free(SkivState *state) {
  TraceModelInstance *instance = TraceModel_OfState(state);
  // A state without a pipeline is accepted, so a second call does nothing.
  if (!instance) return;
  // The wrappers reach their pool through state->TraceModel, so the core's own entries go back
  // before the record is taken apart. The pointer is null when the load failed before wrapping.
  if (MemoryInterface *memory = instance->wrapped) {
    memory->fetch = instance->pool.saved_fetch;
    memory->data_read = instance->pool.saved_data_read;
    memory->data_write = instance->pool.saved_data_write;
  }
  TraceModelPipeline *pipeline = &instance->pipeline;
  free_instruction_list(pipeline->issued);
  free_instruction_list(pipeline->empties);
  // The prepared node is on neither list and would otherwise leak. Its next pointer was cleared
  // when it was taken, so this frees exactly one node, or none.
  free_instruction_list(instance->prepared_node);
  free_memory_list(instance->pool.to_issue);
  free_memory_list(instance->pool.issued);
  free_memory_list(instance->pool.empties);
  if (instance->library) DynLib_Free(instance->library);
  // The executor's fetch record lives in a packet: no link may outlive it.
  state->FetchRecordLink = nullptr;
  state->TraceModel = nullptr;
  free(instance);
}

// The trace-model pipeline of processor variant 4: an outside cycle model
// (the library named by TM) asks the simulator, packet by packet, for the
// instructions it pushes through its pipeline; the simulator executes each one
// when it is first asked for (SkivPipe_Run), records its memory accesses as
// memory packets through wrappers of the core's three memory entries, and the
// model issues and retires the packets and counts the cycles.
#ifndef SKIV_TRACEMODEL_TRACE_MODEL_H
#define SKIV_TRACEMODEL_TRACE_MODEL_H

#include <stdint.h>

#include "skiv_state.h"
#include "trace_model_library.h"

// What the simulator keeps beside the record it hands the model: the record
// comes first, so the model's pipeline pointer is the instance's.
struct TraceModelInstance {
  TraceModelPipeline pipeline;
  MemoryPacketPool pool;
  SkivState *state;
  void *library;                  // null without TM
  MemoryInterface *wrapped;       // the interface whose entries the wrappers replaced
  TraceModelNode *prepared_node;  // the node of the prepared packet while it is off the lists
  uint32_t failed;                // a protocol error or pool overflow stopped the current run
  uint32_t unrecorded_accesses;   // accesses past an instruction's twenty list entries
};

inline TraceModelInstance *TraceModel_Instance(TraceModelPipeline *pipeline) {
  return reinterpret_cast<TraceModelInstance *>(pipeline);
}
inline TraceModelInstance *TraceModel_OfState(SkivState *state) {
  return static_cast<TraceModelInstance *>(state->TraceModel);
}
inline uint64_t TraceModel_Join(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }
inline void TraceModel_Split(uint64_t value, uint32_t *low, uint32_t *high) {
  *low = uint32_t(value);
  *high = uint32_t(value >> 32);
}

// ---- Loading and freeing (trace_model_load.cpp) ----
// Makes the pipeline for a variant-4 instance: loads and binds the library
// TM names (a failure is reported on the console and answers null), registers
// the statistics and wraps the memory entries.  Kept in SkivState::TraceModel.
TraceModelPipeline *TraceModel_Load(SkivState *state);
// Restores the memory entries and frees packets, pools, record and library.
void TraceModel_Free(SkivState *state);

// ---- Packets (trace_model_packets.cpp) ----
InstructionPacket *TraceModel_NewInstructionPacket(TraceModelPipeline *pipeline, uint32_t extra_size);
MemoryPacket *TraceModel_NewMemPacket(MemoryPacketPool *pool);
void TraceModel_ReleaseMemPackets(TraceModelPipeline *pipeline, InstructionPacket *packet);
InstructionPacket *TraceModel_IssuePacket(TraceModelPipeline *pipeline, const TraceModelIssueRequest *request,
                                          uint32_t extra_size);
void TraceModel_RetireInstruction(TraceModelPipeline *pipeline, InstructionPacket *packet);
MemoryPacket *TraceModel_FindMemPacket(TraceModelPipeline *pipeline, uint32_t *side_word, uint32_t buffer_size);
void TraceModel_RetireMemPacket(TraceModelPipeline *pipeline, MemoryPacket *packet);
const char *TraceModel_DescribePacket(InstructionPacket *packet);
// Reports a protocol error or a pool overflow: the text through the fatal
// report (the run stops with 129) and the pipeline stops issuing.
void TraceModel_Fail(TraceModelInstance *instance, const char *text);
// Packets on a list, and how many of them are dummies.
uint32_t TraceModel_CountList(const TraceModelNode *list, uint32_t *dummies);

// ---- Memory-entry wrappers (trace_model_memory.cpp) ----
int TraceModel_WrapFetch(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time);
int TraceModel_WrapDataRead(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time);
int TraceModel_WrapDataWrite(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time);

// ---- Run loop and statistics (trace_model_run.cpp) ----
// The run loop of variant 4, once per execute or step.
int TraceModel_Run(SkivState *state);
// The Info extension with the SkivState as context.
int TraceModel_Statistics(void *context, unsigned code, void *argument1, void *argument2);
int Skiv_AddCycleValue(void *context, uint32_t *values, uint32_t *index, uint32_t low, uint32_t high);
int Skiv_AddCycleDescription(void *context, uint32_t *count, uint8_t *buffer, const char *name);

#endif

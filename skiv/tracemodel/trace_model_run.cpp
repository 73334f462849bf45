// The run loop of processor variant 4 and its statistics: with a library the
// model's two execute entries are called in turn, one cycle per call, until the
// run has stopped and the model has drained its pipeline; without one every
// instruction is issued and retired at once, one per cycle.  The statistics
// add the model's own counters, the cycle count, the instructions retired and
// the cycles per hundred instructions to the processor's counters.
#include "trace_model.h"

#include <stdlib.h>
#include <string.h>

#include "console.h"
#include "rdi_info.h"

namespace {

// Calls the model may need after the run stopped before its pipeline is empty.
constexpr uint32_t kMaxDrainCalls = 1000;
constexpr int kNotAnswered = 254;
constexpr int kBufferFull = 153;
constexpr uint32_t kNameSlotSize = 32;
constexpr uint32_t kNameSlotLength = 31;
constexpr uint32_t kLogFlagsForModel = 0x18;
const char *const kPipelineCounterNames[] = {"Cycle Count", "Instructions Retired", "CPI %"};

void add_cycle(TraceModelPipeline *pipeline) {
  TraceModel_Split(TraceModel_Join(pipeline->cycles_low, pipeline->cycles_high) + 1, &pipeline->cycles_low,
                   &pipeline->cycles_high);
}

void run_with_library(TraceModelInstance *instance) {
  TraceModelPipeline *pipeline = &instance->pipeline;
  uint32_t drain = 0;
  while (pipeline->running || pipeline->issued) {
    if (pipeline->phase == 1)
      pipeline->execute_b(pipeline->handle);
    else
      pipeline->execute_a(pipeline->handle);
    if (pipeline->running) add_cycle(pipeline);
    pipeline->phase ^= 1u;
    // A fatal report stopped the run: the model is not asked to drain.
    if (instance->failed) break;
    if (!pipeline->running && ++drain > kMaxDrainCalls) {
      Skiv_ConsoleWrite(instance->state->Host, "Warning, pipe did not fully drain!\n");
      break;
    }
  }
}

void run_without_library(TraceModelInstance *instance) {
  TraceModelPipeline *pipeline = &instance->pipeline;
  while (pipeline->running) {
    InstructionPacket *packet = TraceModel_IssuePacket(pipeline, nullptr, 0);
    if (!packet) break;
    TraceModel_RetireInstruction(pipeline, packet);
    add_cycle(pipeline);
  }
}

// The model's counter names, at most the array's size.
int model_names(TraceModelPipeline *pipeline, char **names) {
  int count = 0;
  pipeline->getnames(pipeline->handle, &count, names, TraceModel_NameArraySize);
  if (count < 0) return 0;
  return count > TraceModel_NameArraySize ? int(TraceModel_NameArraySize) : count;
}

int cycles(TraceModelInstance *instance, uint32_t *values, uint32_t *index) {
  if (!values || !index) return kNotAnswered;
  TraceModelPipeline *pipeline = &instance->pipeline;
  void *context = instance->state;
  if (pipeline->getnames) {
    char **names = static_cast<char **>(calloc(TraceModel_NameArraySize, sizeof(char *)));
    if (names) {
      const int count = model_names(pipeline, names);
      for (int i = 0; i < count; ++i) {
        const int *value =
            (pipeline->getstate && names[i]) ? pipeline->getstate(pipeline->handle, names[i]) : nullptr;
        const uint64_t wide = value ? uint64_t(int64_t(*value)) : 0;
        Skiv_AddCycleValue(context, values, index, uint32_t(wide), uint32_t(wide >> 32));
      }
      free(names);
    }
  }
  const uint64_t cycle_count = TraceModel_Join(pipeline->cycles_low, pipeline->cycles_high);
  const uint64_t retired = TraceModel_Join(pipeline->retired_low, pipeline->retired_high);
  const uint64_t cpi = retired ? cycle_count * 100u / retired : 0;
  Skiv_AddCycleValue(context, values, index, uint32_t(cycle_count), uint32_t(cycle_count >> 32));
  Skiv_AddCycleValue(context, values, index, uint32_t(retired), uint32_t(retired >> 32));
  Skiv_AddCycleValue(context, values, index, uint32_t(cpi), uint32_t(cpi >> 32));
  return kNotAnswered;
}

int describe(TraceModelInstance *instance, uint32_t *count, uint8_t *buffer) {
  if (!count) return 0;
  TraceModelPipeline *pipeline = &instance->pipeline;
  void *context = instance->state;
  if (pipeline->getnames) {
    char **names = static_cast<char **>(calloc(TraceModel_NameArraySize, sizeof(char *)));
    if (names) {
      const int found = model_names(pipeline, names);
      for (int i = 0; i < found; ++i) {
        const int answer = Skiv_AddCycleDescription(context, count, buffer, names[i] ? names[i] : "");
        if (answer != kNotAnswered) {
          free(names);
          return answer;
        }
      }
      free(names);
    }
  }
  for (const char *name : kPipelineCounterNames) {
    const int answer = Skiv_AddCycleDescription(context, count, buffer, name);
    if (answer != kNotAnswered) return answer;
  }
  return kNotAnswered;
}

}  // namespace

int TraceModel_Run(SkivState *state) {
  TraceModelInstance *instance = TraceModel_OfState(state);
  if (!instance) return 0;
  TraceModelPipeline *pipeline = &instance->pipeline;
  instance->failed = 0;
  pipeline->running = 1;
  if (pipeline->handle && pipeline->execute_a && pipeline->execute_b)
    run_with_library(instance);
  else
    run_without_library(instance);
  pipeline->running = 0;
  // The last packet's fetch record is no longer the executing one.
  state->FetchRecordLink = nullptr;
  return 0;
}

int TraceModel_Statistics(void *context, unsigned code, void *argument1, void *argument2) {
  SkivState *state = static_cast<SkivState *>(context);
  TraceModelInstance *instance = state ? TraceModel_OfState(state) : nullptr;
  if (!instance) return kNotAnswered;
  TraceModelPipeline *pipeline = &instance->pipeline;
  switch (code) {
    case RDIInfo_Cycles:
      return cycles(instance, static_cast<uint32_t *>(argument1), static_cast<uint32_t *>(argument2));
    case RDIInfo_RequestCyclesDesc:
      return describe(instance, static_cast<uint32_t *>(argument1), static_cast<uint8_t *>(argument2));
    case RDIInfo_HasCycleDescs: return 0;
    case RDIInfo_SetLog:
      if (pipeline->vcd_switch) pipeline->vcd_switch(pipeline->handle, state->RdiLogFlags & kLogFlagsForModel);
      return kNotAnswered;
    default: return kNotAnswered;
  }
}

int Skiv_AddCycleValue(void *, uint32_t *values, uint32_t *index, uint32_t low, uint32_t high) {
  values[*index] = high;
  values[*index + 1] = low;
  *index += 2;
  return kNotAnswered;
}

int Skiv_AddCycleDescription(void *, uint32_t *count, uint8_t *buffer, const char *name) {
  if (!buffer) {
    *count += 1;
    return kNotAnswered;
  }
  for (uint32_t i = 0; i < *count; ++i) {
    uint8_t *entry = buffer + i * kNameSlotSize;
    if (entry[0] != 0) continue;
    size_t length = strlen(name);
    if (length > kNameSlotLength) length = kNameSlotLength;
    entry[0] = uint8_t(length);
    memcpy(entry + 1, name, length);
    return kNotAnswered;
  }
  return kBufferFull;
}

// A small trace model of our own for the simulator's trace-model pipeline: a
// pipeline that takes one instruction on every first-half call (execute_A),
// claims the instruction's memory packets, and retires each instruction with
// its memory packets a fixed number of calls later on a second-half call
// (execute_B).  It offers two counters of its own (instructions it issued
// and retired) and records the calls of its vcd_switch entry.  The source is
// built several times: MODEL_BASE names the entry points, and a behaviour
// define makes a model that asks down a path not taken (dummies), retires
// every instruction twice, never retires, lacks an entry or fails to elaborate.
#include <stdint.h>
#include <string.h>

#include "trace_model_library.h"

#if defined(_WIN32)
#define MODEL_EXPORT extern "C" __attribute__((dllexport))
#else
#define MODEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#define MODEL_JOIN2(base, suffix) base##_##suffix
#define MODEL_JOIN(base, suffix)  MODEL_JOIN2(base, suffix)
#define MODEL_ENTRY(suffix)       MODEL_JOIN(MODEL_BASE, suffix)

namespace {

// Calls an instruction stays in the pipeline before it retires.
constexpr uint32_t kLatency = 4;
constexpr uint32_t kSlots = 64;
#if defined(MODEL_ASKS_DUMMIES)
// The model asks down a wrong path before every this-many-th instruction.
constexpr uint32_t kDummyEvery = 3;
constexpr uint32_t kWrongPathOffset = 0x40;
#endif

struct InFlight {
  InstructionPacket *packet;
  uint32_t due;
  MemoryPacket *memory[TraceModel_MemoryListSize];
  uint32_t memory_count;
};

struct Model {
  TraceModelPipeline *pipeline;
  uint32_t calls;
  InFlight slots[kSlots];
  uint32_t head, count;
  int issued, retired;
  int vcd_calls, vcd_flags;
  int initialised;
  // What the last real packet said comes next (for requests).
  int next_known;
  TraceModelIssueRequest next;
};

Model model;
char issued_name[] = "Model Issued";
char retired_name[] = "Model Retired";

#if !defined(MODEL_NEVER_RETIRES)
void retire(InFlight &entry) {
  TraceModelPipeline *pipeline = model.pipeline;
  for (uint32_t i = 0; i < entry.memory_count; ++i)
    if (entry.memory[i]) pipeline->retire_mem_packet(pipeline, entry.memory[i]);
  pipeline->retire_instruction(pipeline, entry.packet);
#if defined(MODEL_RETIRE_TWICE)
  pipeline->retire_instruction(pipeline, entry.packet);
#endif
  ++model.retired;
}

void retire_due() {
  while (model.count && model.slots[model.head].due <= model.calls) {
    retire(model.slots[model.head]);
    model.head = (model.head + 1) % kSlots;
    --model.count;
  }
}
#else
void retire_due() {}
#endif

InstructionPacket *ask(const TraceModelIssueRequest *request) {
  return model.pipeline->issue_packet(model.pipeline, request, 0);
}

void issue_one() {
  if (model.count == kSlots) return;
  TraceModelPipeline *pipeline = model.pipeline;
#if defined(MODEL_ASKS_DUMMIES)
  if (model.next_known && (model.issued + 1) % kDummyEvery == 0) {
    // A wrong path first: the simulator answers with a dummy, which retires
    // with the next real instruction.
    TraceModelIssueRequest wrong = model.next;
    wrong.address += kWrongPathOffset;
    ask(&wrong);
  }
#endif
  InstructionPacket *packet = ask(model.next_known ? &model.next : nullptr);
  if (packet && packet->dummy) {
    // The simulator went elsewhere (the debugger moved the pc between runs):
    // the dummy retires with the instruction that really comes next.
    model.next_known = 0;
    packet = ask(nullptr);
  }
  if (!packet) return;
  InFlight &entry = model.slots[(model.head + model.count) % kSlots];
  entry.packet = packet;
  entry.due = model.calls + kLatency;
  entry.memory_count = 0;
  for (uint32_t i = 0; i < packet->memory_count && i < TraceModel_MemoryListSize; ++i)
    if (packet->memory_packets[i])
      entry.memory[entry.memory_count++] = pipeline->find_mem_packet(pipeline, packet->memory_packets[i], 8);
  ++model.count;
  ++model.issued;
  model.next_known = 1;
  model.next.id_low = packet->next_id_low;
  model.next.id_high = packet->next_id_high;
  model.next.address = packet->next_address;
  model.next.instruction_set = packet->next_instruction_set;
}

}  // namespace

MODEL_EXPORT uint32_t MODEL_ENTRY(elaborate)(TraceModelPipeline *pipeline) {
  memset(&model, 0, sizeof model);
  model.pipeline = pipeline;
#if defined(MODEL_ELABORATE_FAILS)
  return 0;
#else
  return 1;
#endif
}

MODEL_EXPORT void MODEL_ENTRY(init)(uint32_t) { model.initialised = 1; }

MODEL_EXPORT void MODEL_ENTRY(execute_A)(uint32_t) {
  ++model.calls;
  retire_due();
  issue_one();
}

#if !defined(MODEL_LACKS_EXECUTE_B)
MODEL_EXPORT void MODEL_ENTRY(execute_B)(uint32_t) {
  ++model.calls;
  retire_due();
}
#endif

MODEL_EXPORT void MODEL_ENTRY(getnames)(uint32_t, int *count, char **names, int size) {
  if (size < 2) {
    *count = 0;
    return;
  }
  names[0] = issued_name;
  names[1] = retired_name;
  *count = 2;
}

MODEL_EXPORT int *MODEL_ENTRY(getstate)(uint32_t, const char *name) {
  if (!strcmp(name, issued_name)) return &model.issued;
  if (!strcmp(name, retired_name)) return &model.retired;
  // Not offered through getnames: what a test asks of the model itself.
  if (!strcmp(name, "vcd_switch calls")) return &model.vcd_calls;
  if (!strcmp(name, "vcd_switch flags")) return &model.vcd_flags;
  if (!strcmp(name, "initialised")) return &model.initialised;
  return nullptr;
}

MODEL_EXPORT void MODEL_ENTRY(vcd_switch)(uint32_t, uint32_t flags) {
  ++model.vcd_calls;
  model.vcd_flags = int(flags);
}

#undef MODEL_EXPORT
#undef MODEL_JOIN2
#undef MODEL_JOIN
#undef MODEL_ENTRY

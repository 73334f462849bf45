// A small model library for the tests: opened as a sub-agent of the simulator
// core, it installs what the core's services allow (an event listener, an Info
// extension, a bus region, coprocessor 10, timed callbacks, hooks) and records
// what it sees, which the tests read back through its private Info requests.
#include <stdlib.h>
#include <string.h>

#include "bus.h"
#include "coprocessor.h"
#include "core_bus.h"
#include "core_requests.h"
#include "rdi.h"
#include "rdi_info.h"
#include "sordi.h"
#include "test_model_protocol.h"

#ifdef _WIN32
// C linkage keeps the symbol name unmangled, so a lookup by the plain string "QuerySORDI" finds
// it.
#define EXPORT extern "C" __attribute__((dllexport))
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

enum { MaximumRecords = 2048, InfoCodesSeen = 8 };

// A timed callback receives one pointer, so this pairs the test's number with the model that
// on_timer must record into. A null model marks a free slot.
struct ScheduledTag {
  struct ModelState *model;
  uint32_t tag;
};

// One block per opened agent, allocated zeroed in open_agent and freed in close_agent. The zeroes
// carry meaning: counts start at 0, a code_seen of 0 is a free slot, and a null region.bus means
// that no region is registered.
struct ModelState {
  RDIModuleEntry core;
  uint32_t event_count;
  // Once this is full, event_count stays at 2048 and later events are dropped, so the earliest
  // ones are kept.
  CoreEvent events[MaximumRecords];
  // Runs parallel to code_counts: entry i of both belongs to one code. Slots fill from the front
  // in order of first sight, and a ninth distinct code is not counted.
  unsigned code_seen[InfoCodesSeen];
  uint32_t code_counts[InfoCodesSeen];
  BusRegion region;
  TestModelWrites writes;
  uint32_t callback_count;
  TestModelCallback callbacks[MaximumRecords];
  // A slot stays taken for the life of the model, even after its callback has run or been
  // descheduled, so a seventeenth schedule call answers RDIError_OutOfStore.
  ScheduledTag tags[16];
  // Word 0 is register 0; words 1 and 2 together are register 1.
  uint32_t cp_registers[3];
};

int core_info(ModelState *model, unsigned code, void *argument1, void *argument2) {
  return model->core.rdi->info(model->core.handle, code, argument1, argument2);
}

// Carries a number in the pointer itself, for requests that take a value and not an address. Going
// through uintptr_t widens it cleanly where pointers have 64 bits.
void *value(uint32_t word) { return reinterpret_cast<void *>(uintptr_t(word)); }

int on_event(void *data, const CoreEvent *event) {
  ModelState *model = static_cast<ModelState *>(data);
  if (model->event_count < MaximumRecords) model->events[model->event_count++] = *event;
  return 0;
}

int on_info(void *context, unsigned code, void *, void *) {
  ModelState *model = static_cast<ModelState *>(context);
  // The search stops at the code's own slot or at the first free one. As slots fill in order, a
  // known code is met before any free slot: codes A, B, A leave A with 2 in slot 0 and B with 1 in
  // slot 1.
  for (int i = 0; i < InfoCodesSeen; ++i) {
    if (model->code_seen[i] == code || model->code_seen[i] == 0) {
      model->code_seen[i] = code;
      model->code_counts[i]++;
      break;
    }
  }
  // The buses go with the agent: the region is no longer on one.
  if (code == RDIInfo_AgentClosing) model->region.bus = nullptr;
  return code == TestModel_Answer ? 5 : RDIError_UnimplementedMessage;
}

// A write is only recorded, not stored, so a later read of the same address still answers the
// pattern.
int on_region(void *state, BusTransaction *transaction) {
  ModelState *model = static_cast<ModelState *>(state);
  const uint32_t address = transaction->address;
  if (transaction->kind & MemAccess_Write) {
    model->writes.count++;
    model->writes.last_address = address;
    model->writes.last_value = *transaction->data;
    model->writes.last_kind = transaction->kind;
    return MemAccess_Done;
  }
  // The word is built from the aligned offset and narrower reads take their little-endian part of
  // it. At 0x40001235 the word is 0xC0DE1234; a byte read shifts by 8 and answers 0x12, while a
  // halfword read at 0x40001236 shifts by 16 and answers 0xC0DE.
  const uint32_t word = TestModel_RegionPattern | (address & 0xFFFCu);
  switch (transaction->kind & MemAccess_WidthMask) {
    case MemAccess_Byte: *transaction->data = (word >> (8 * (address & 3u))) & 0xFFu; break;
    case MemAccess_Halfword: *transaction->data = (word >> (8 * (address & 2u))) & 0xFFFFu; break;
    default: *transaction->data = word; break;
  }
  return MemAccess_Done;
}

// Asks the core for its time while the callback is running, so the record shows when it really ran
// and not when it was due. Only the low word is kept.
void on_timer(void *argument) {
  ScheduledTag *tag = static_cast<ScheduledTag *>(argument);
  ModelState *model = tag->model;
  uint32_t now[2] = {0, 0};
  core_info(model, RDIInfo_ReadCoreValue, value(RDIReadCore_CurrentTime), now);
  if (model->callback_count < MaximumRecords) model->callbacks[model->callback_count++] = {tag->tag, now[0]};
}

// ---- coprocessor 10: two registers, of one and of two words ----
ModelState *cp_model = nullptr;

// The answer is the return value itself: two registers, with sizes counted in words. This must
// agree with how cp_read and cp_write divide cp_registers.
int cp_describe(void *context, unsigned request, uint32_t reg, uint32_t *) {
  (void)context;
  if (request == CoprocessorRequest_RegisterCount) return 2;
  if (request == CoprocessorRequest_RegisterSize) return reg == 0 ? 1 : 2;
  if (request == CoprocessorRequest_CheckDescription) return 0;
  return RDIError_UnimplementedType;
}

// The caller's buffer needs room for two words unless register 0 is read.
int cp_read(void *context, unsigned, uint32_t reg, uint32_t *data) {
  ModelState *model = static_cast<ModelState *>(context);
  if (reg == 0) {
    data[0] = model->cp_registers[0];
  } else {
    data[0] = model->cp_registers[1];
    data[1] = model->cp_registers[2];
  }
  return CoprocessorResult_Done;
}

int cp_write(void *context, unsigned, uint32_t reg, uint32_t *data) {
  ModelState *model = static_cast<ModelState *>(context);
  if (reg == 0) {
    model->cp_registers[0] = data[0];
  } else {
    model->cp_registers[1] = data[0];
    model->cp_registers[2] = data[1];
  }
  return CoprocessorResult_Done;
}

// Ended by the pair with tag 0 and a null function. The table is static, so it outlasts the
// install record, which is a local of open_agent.
const CoprocessorHandlerPair kCpTable[] = {
    {CoprocessorTag_Describe, cp_describe},
    {CoprocessorTag_DebugRead, cp_read},
    {CoprocessorTag_DebugWrite, cp_write},
    {0x0F000000u, cp_describe},  // an unknown tag: the core warns and skips it
    {0, nullptr},
};

// Runs add, find and remove in that order on a single key and stores each answer for the test to
// judge.
void keyed_hooks(ModelState *model, TestModelKeyedHooks *out) {
  uint32_t key[2] = {0x1234, 0};
  CoreHookRecord *record = static_cast<CoreHookRecord *>(calloc(1, sizeof(CoreHookRecord)));
  out->add = core_info(model, RDIInfo_AddCoreHook, key, record);
  // Starts null so that a find which fills in nothing gives found_own_record as false and is not
  // followed.
  CoreHookRecord **head = nullptr;
  out->find = core_info(model, RDIInfo_FindCoreHook, key, &head);
  out->found_own_record = head && *head == record;
  out->remove = core_info(model, RDIInfo_RemoveCoreHook, key, record);  // frees the record
  out->remove_again = core_info(model, RDIInfo_RemoveCoreHook, key, record);
  // This list belongs to the core, so it is only looked up and nothing is added or removed.
  uint32_t pass_through_key[2] = {10, 0};
  CoreHookRecord **pass_through = nullptr;
  out->find_pass_through = core_info(model, RDIInfo_FindCoreHook, pass_through_key, &pass_through);
  out->pass_through_present = pass_through && *pass_through;
}

// ---- the agent ----

int open_agent(RDI_AgentHandle *agent, unsigned, ToolConf *, const HostIF *, void *open_argument) {
  const ModelOpenRecord *record = static_cast<const ModelOpenRecord *>(open_argument);
  // The size is compared before core is read, so a record of another layout is refused first.
  // Nothing has been allocated at this point.
  if (!agent || !record || record->size != ModelOpenRecord_Size || !record->core) return RDIError_UnableToInitialise;
  ModelState *model = static_cast<ModelState *>(calloc(1, sizeof(ModelState)));
  if (!model) return RDIError_OutOfStore;
  // Must come before the installs below, as they all reach the core through this copy of its
  // entry.
  model->core = *record->core;
  *agent = model;

  Core_InstallEventHandler(&model->core, 48, on_event, model);
  core_info(model, RDIInfo_RegisterInfoExtension, reinterpret_cast<void *>(on_info), model);

  CoreBus *bus = nullptr;
  core_info(model, RDIInfo_GetBus, const_cast<char *>("A"), &bus);
  // Without a usable bus region.bus stays null, and remove_region later has nothing to do. The
  // region lies in the model, not on the stack, because the bus is handed its address.
  if (bus && bus->request) {
    model->region.handler = on_region;
    model->region.handler_state = model;
    model->region.bus = bus;
    model->region.criteria_count = 1;
    model->region.criteria[0] = {0xFFFFFFFFu, TestModel_RegionLow, TestModel_RegionHigh};
    bus->request(BusRequest_Register, &model->region);
  }

  cp_model = model;
  CoreHookRequest install = {CoreHook_InstallCoprocessor, 0};
  // The model given here is the context that cp_read and cp_write cast back to ModelState.
  CoprocessorInstallRecord install_record = {0, TestModel_Coprocessor, model, kCpTable};
  core_info(model, RDIInfo_AddCoreHook, &install, &install_record);
  return RDIError_NoError;
}

// Can be called repeatedly: the bus is cleared after the first removal. on_info clears it too when
// the core announces its closing, which keeps close_agent from calling a bus that has gone.
void remove_region(ModelState *model) {
  if (model->region.bus) model->region.bus->request(BusRequest_Remove, &model->region);
  model->region.bus = nullptr;
}

int close_agent(RDI_AgentHandle agent) {
  ModelState *model = static_cast<ModelState *>(agent);
  if (!model) return RDIError_NotInitialised;
  // The region and its handler state lie inside the model, so it must leave the bus before the
  // memory is freed.
  remove_region(model);
  free(model);
  return RDIError_NoError;
}

// The callback's argument is the address of a slot in the model, so it stays valid after this call
// returns. A null handle from the core becomes RDIError_UnableToInitialise.
int schedule(ModelState *model, const TestModelSchedule *plan, void **handle) {
  ScheduledTag *tag = nullptr;
  for (ScheduledTag &slot : model->tags)
    if (!slot.model) {
      tag = &slot;
      break;
    }
  if (!tag) return RDIError_OutOfStore;
  *tag = {model, plan->tag};
  if (plan->how == TestModelSchedule_At)
    *handle = Core_ScheduleCallbackAt(&model->core, on_timer, tag, plan->due, 0, plan->period, 0);
  else
    *handle = Core_ScheduleCallback(&model->core, on_timer, tag, plan->due, 0, plan->period, 0);
  return *handle ? RDIError_NoError : RDIError_UnableToInitialise;
}

int deschedule(ModelState *model, void *handle) {
  // The core fills this in through a plain pointer, so the order matters: function first, then its
  // state.
  struct {
    int (*function)(void *state, void *handle);
    void *state;
  } service = {nullptr, nullptr};
  int result = core_info(model, RDIInfo_GetCoreService, const_cast<char *>("Core:Descheduler"), &service);
  // On a failed lookup the function pointer may still be null, so the error is returned before the
  // call.
  if (result != RDIError_NoError) return result;
  return service.function(service.state, handle);
}

// The first answer is 0 if the hook was added and -1 if not; the second is the core's answer to
// the removal, or -1 when there was no hook to remove.
int kind_hook(ModelState *model, int *answers) {
  CountingHook *hook = Core_AddHook(&model->core, 5, reinterpret_cast<void *>(on_timer), model);
  answers[0] = hook ? 0 : -1;
  answers[1] = hook ? Core_RemoveHook(&model->core, 5, hook) : -1;
  return RDIError_NoError;
}

int info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2) {
  ModelState *model = static_cast<ModelState *>(handle);
  if (!model) return RDIError_NotInitialised;
  // The model's own requests pass an index as argument 1 itself: a 32-bit
  // number, all the argument word holds.
  const uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(argument1));
  switch (code) {
    case TestModel_EventCount: *static_cast<uint32_t *>(argument1) = model->event_count; return RDIError_NoError;
    case TestModel_Event:
      // event_count never exceeds the array size, so this one test also keeps the index inside the
      // array.
      if (index >= model->event_count) return RDIError_NoSuchHandle;
      *static_cast<CoreEvent *>(argument2) = model->events[index];
      return RDIError_NoError;
    case TestModel_CodeSeen:
      *static_cast<uint32_t *>(argument2) = 0;
      for (int i = 0; i < InfoCodesSeen; ++i)
        if (model->code_seen[i] == index) *static_cast<uint32_t *>(argument2) = model->code_counts[i];
      return RDIError_NoError;
    case TestModel_Writes: *static_cast<TestModelWrites *>(argument1) = model->writes; return RDIError_NoError;
    case TestModel_Schedule:
      return schedule(model, static_cast<const TestModelSchedule *>(argument1), static_cast<void **>(argument2));
    case TestModel_CallbackCount:
      *static_cast<uint32_t *>(argument1) = model->callback_count;
      return RDIError_NoError;
    case TestModel_Callback:
      if (index >= model->callback_count) return RDIError_NoSuchHandle;
      *static_cast<TestModelCallback *>(argument2) = model->callbacks[index];
      return RDIError_NoError;
    case TestModel_Deschedule: return deschedule(model, argument1);
    case TestModel_KeyedHooks:
      keyed_hooks(model, static_cast<TestModelKeyedHooks *>(argument1));
      return RDIError_NoError;
    case TestModel_KindHook: return kind_hook(model, static_cast<int *>(argument1));
    case TestModel_RemoveRegion: remove_region(model); return RDIError_NoError;
    default: return RDIError_UnimplementedMessage;
  }
}

// Entries are found by position: dropping or adding a null would move info away from entry 16.
const RDI_ProcVec kAgentVector = {
    "TESTMODEL", open_agent, close_agent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,                                                                   // entries 2-8
    nullptr,     nullptr,    nullptr,     nullptr, nullptr, nullptr, nullptr,  // entries 9-15
    info,                                                                      // entry 16
    nullptr,     nullptr,    nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int is_valid(void) { return 1; }
int version(void) { return SORDI_Version; }
const char *description(void) { return "Test model"; }
const RDI_ProcVec *get_vector(void) { return &kAgentVector; }

const SORDIVector table = {SORDIVector_Size, nullptr, is_valid, nullptr, version, description,
                           get_vector,       nullptr, nullptr,  nullptr, nullptr, nullptr};

}  // namespace

// The library's one deliberate export; all else sits in the unnamed namespace. The caller gets a
// pointer to static data, which is good only while the library stays loaded.
EXPORT const SORDIVector *QuerySORDI(void) { return &table; }

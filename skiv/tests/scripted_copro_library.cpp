// The scripted coprocessor library: a model that starts up as a floating-point
// model does and whose instruction handlers answer what the test scripted:
// busy, done, cannot, more data or last data.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console.h"
#include "coproc_description.h"
#include "coprocessor.h"
#include "core_bus.h"
#include "core_requests.h"
#include "rdi.h"
#include "rdi_info.h"
#include "scripted_copro_protocol.h"
#include "sordi.h"
#include "toolconf.h"

#ifdef _WIN32
// C linkage keeps the exported names unmangled, so they can be looked up by name in the loaded
// library.
#define EXPORT extern "C" __attribute__((dllexport))
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// InstructionKinds sizes the table of scripts and bounds the kind that set_script accepts.
// NoAnswerCount means that a module request is refused, which differs from a count of 0.
enum { InstructionKinds = CoprocessorKind_LDC + 2, MaximumModules = 8, NoAnswerCount = 0xFFFFFFFFu };
enum : uint32_t { IrqLatchSignal = 206 };

// The script of one instruction kind. Answers and data words have their own positions because a
// busy answer uses up an answer but no data.
struct KindScript {
  uint32_t answer_count;
  uint32_t next_answer;
  int32_t answers[Scripted_MaximumAnswers];
  uint32_t data_count;
  uint32_t next_data;
  uint32_t data[Scripted_MaximumAnswers];
};

// The record is made with calloc and released with free, so its members must need no constructor
// or destructor. Zeroed scripts are empty, and an empty script answers done to everything.
struct ModelState {
  RDIModuleEntry core;
  CoreBus *cp_bus;
  uint32_t coprocessor;
  uint32_t modules;        // NoAnswerCount: Info 28 is not served
  uint32_t child_modules;  // NoAnswerCount: Info 56 is not served
  bool own_vector;
  KindScript scripts[InstructionKinds];
  uint32_t call_count;
  ScriptedCall calls[Scripted_MaximumCalls];
  uint32_t registers[Scripted_RegisterCount][2];
  uint32_t events;
  // The first half holds the names of modules, the second those of child modules, so the two lists
  // never overwrite each other. The longest, CHILD7, fits in eight characters with its terminator.
  char names[2 * MaximumModules][8];
};

// Kept outside the model so that the values can still be read after the model has been closed and
// freed.
ScriptedCounters counters;

// Register sizes in bytes: 4, 4, 8, like the one before, none.
const uint32_t kRegisterSizes[1 + Scripted_RegisterCount] = {Scripted_RegisterCount,       4, 4, 8,
                                                             CoprocessorSize_LikePrevious, 0};

int core_info(ModelState *model, unsigned code, void *argument1, void *argument2) {
  return model->core.rdi->info(model->core.handle, code, argument1, argument2);
}

uint32_t words_passed(uint32_t kind) { return kind == CoprocessorKind_MCRR || kind == CoprocessorKind_MRRC ? 2 : 1; }

// The kinds for which the model fills the data words. For the others the words come from the core
// and are left untouched.
bool hands_out_data(uint32_t kind) {
  return kind == CoprocessorKind_MRC || kind == CoprocessorKind_MRRC || kind == CoprocessorKind_STC;
}

void record(ModelState *model, uint32_t kind, unsigned phase, uint32_t instruction, const uint32_t *data,
            int answer) {
  // Once the log is full further calls go unrecorded, while the script goes on answering them.
  if (model->call_count >= Scripted_MaximumCalls) return;
  ScriptedCall &call = model->calls[model->call_count++];
  memset(&call, 0, sizeof call);
  call.kind = kind;
  call.phase = phase;
  call.instruction = instruction;
  call.data_present = data != nullptr;
  // The words are copied before the model fills any in, so for a kind that hands out data the log
  // shows what the caller's buffer held on entry.
  if (data)
    for (uint32_t i = 0; i < words_passed(kind); ++i) call.data[i] = data[i];
  call.answer = answer;
  call.bus_cycles = model->cp_bus ? model->cp_bus->cycles_low : 0;
}

// Takes the next scripted answer, logs the call, then hands out data. With the answers busy, done
// and one data word, the first call returns busy without data, the second returns done with the
// word, and a third returns done with 0.
int scripted_answer(ModelState *model, uint32_t kind, unsigned phase, uint32_t instruction, uint32_t *data) {
  KindScript &script = model->scripts[kind];
  // Abandoning an instruction is logged but uses up no answer, so the script goes on with the next
  // instruction where it stood.
  if (phase == CoprocessorPhase_Abandon) {
    record(model, kind, phase, instruction, data, CoprocessorResult_Done);
    return CoprocessorResult_Done;
  }
  int answer = CoprocessorResult_Done;
  if (script.next_answer < script.answer_count) answer = script.answers[script.next_answer++];
  // This scripted value is an order to the model and not a result the core knows. It raises the
  // IRQ latch through the core and is then logged and returned as an ordinary busy, so an
  // interrupt arrives while the instruction waits.
  if (answer == Scripted_BusyRaisingIrq) {
    uint32_t raised = 1;
    core_info(model, RDIInfo_WriteCoreValue, reinterpret_cast<void *>(uintptr_t(IrqLatchSignal)), &raised);
    answer = CoprocessorResult_Busy;
  }
  record(model, kind, phase, instruction, data, answer);
  // A busy instruction is offered again, so handing out words now would use up data meant for the
  // later call. Words beyond the end of the script are 0.
  if (answer != CoprocessorResult_Busy && data && hands_out_data(kind)) {
    for (uint32_t i = 0; i < words_passed(kind); ++i)
      data[i] = script.next_data < script.data_count ? script.data[script.next_data++] : 0;
  }
  return answer;
}

// A handler is not told which kind it serves, so there is one instantiation per kind for the table
// to point at. The context is the model given in the install record.
template <uint32_t Kind>
int instruction_handler(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  return scripted_answer(static_cast<ModelState *>(context), Kind, phase, instruction, data);
}

// Request 12 answers the size in words of the register as the table gives it.
uint32_t register_words(uint32_t reg) {
  // Entry 0 of the table is the register count, so register n is at n + 1. Entries marked as like
  // the one before are skipped backwards: register 3 takes the 8 bytes of register 2 and has two
  // words. The rounding up turns a size of 0 into 0 words.
  for (uint32_t r = reg + 1; r > 0; --r)
    if (kRegisterSizes[r] != CoprocessorSize_LikePrevious) return (kRegisterSizes[r] + 3) / 4;
  return 0;
}

// The context is unused because the answers come from the fixed size table, the same for every
// model.
int describe(void *, unsigned request, uint32_t reg, uint32_t *data) {
  switch (request) {
    case CoprocessorRequest_RegisterSize: return reg < Scripted_RegisterCount ? int(register_words(reg)) : 0;
    case CoprocessorRequest_RegisterCount: return Scripted_RegisterCount;
    case CoprocessorRequest_CheckDescription: return Copro_CheckDescription(kRegisterSizes, data);
    case CoprocessorRequest_Describe: return Copro_DescribeRegisters(kRegisterSizes, data);
    default: return RDIError_UnimplementedType;
  }
}

int debug_read(void *context, unsigned, uint32_t reg, uint32_t *data) {
  ModelState *model = static_cast<ModelState *>(context);
  if (reg >= Scripted_RegisterCount) return CoprocessorResult_Cannot;
  // The length comes from the size table, so a register of size 0 copies nothing and still answers
  // done. The largest size there, 8 bytes, just fills the two words kept per register.
  for (uint32_t w = 0; w < register_words(reg); ++w) data[w] = model->registers[reg][w];
  return CoprocessorResult_Done;
}

int debug_write(void *context, unsigned, uint32_t reg, uint32_t *data) {
  ModelState *model = static_cast<ModelState *>(context);
  if (reg >= Scripted_RegisterCount) return CoprocessorResult_Cannot;
  for (uint32_t w = 0; w < register_words(reg); ++w) model->registers[reg][w] = data[w];
  return CoprocessorResult_Done;
}

// The list has no count and ends with the zero tag, so new handlers belong before that entry.
const CoprocessorHandlerPair kHandlerTable[] = {
    {CoprocessorTag_CDP, instruction_handler<CoprocessorKind_CDP>},
    {CoprocessorTag_MCR, instruction_handler<CoprocessorKind_MCR>},
    {CoprocessorTag_MRC, instruction_handler<CoprocessorKind_MRC>},
    {CoprocessorTag_MCRR, instruction_handler<CoprocessorKind_MCRR>},
    {CoprocessorTag_MRRC, instruction_handler<CoprocessorKind_MRRC>},
    {CoprocessorTag_LDC, instruction_handler<CoprocessorKind_LDC>},
    {CoprocessorTag_STC, instruction_handler<CoprocessorKind_STC>},
    {CoprocessorTag_Describe, describe},
    {CoprocessorTag_DebugRead, debug_read},
    {CoprocessorTag_DebugWrite, debug_write},
    {0, nullptr},
};

int on_event(void *data, const CoreEvent *) {
  static_cast<ModelState *>(data)->events++;
  return 0;
}

// A missing key gives NoAnswerCount, so the request is refused, while a key set to 0 reports an
// empty list. Larger numbers are cut to MaximumModules because the name table has no more room: 12
// becomes 8.
uint32_t count_key(ToolConf *config, const char *tag) {
  if (!ToolConf_Lookup(config, tag)) return NoAnswerCount;
  const uint32_t count = uint32_t(ToolConf_DLookupUInt(config, tag, 0));
  return count < MaximumModules ? count : MaximumModules;
}

// The text is cut to fit the buffer, and a missing key is written as a visible marker so that a
// test can tell it from an empty value.
void copy_key(ToolConf *config, const char *tag, char *out, size_t size) {
  const char *value = ToolConf_FlatLookup(config, tag);
  snprintf(out, size, "%s", value ? value : "<none>");
}

// ---- the agent ----

extern const RDI_ProcVec kAgentVector;

// Checks the open record, allocates the model, reads its configuration, then connects it to the
// core by bus, coprocessor handlers and event handler. The final answer is scripted too, so a test
// can make an open fail after the model has already installed itself.
int open_agent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *host, void *open_argument) {
  const ModelOpenRecord *record = static_cast<const ModelOpenRecord *>(open_argument);
  // The size field must match exactly before the core entry is read, as a record of another layout
  // would hold something else there.
  if (!agent || !record || record->size != ModelOpenRecord_Size || !record->core) return RDIError_UnableToInitialise;
  ModelState *model = static_cast<ModelState *>(calloc(1, sizeof(ModelState)));
  if (!model) return RDIError_OutOfStore;
  *agent = model;
  // Counted before the later steps, so opens that go on to fail are included, while a rejected
  // record or a failed allocation is not.
  counters.opens++;
  counters.open_type = type;
  copy_key(config, "_TAG_", counters.tag, sizeof counters.tag);
  copy_key(config, "_VALUE_", counters.value, sizeof counters.value);
  copy_key(config, "TARGET_CONTROLLER_IS_AGENT", counters.is_agent, sizeof counters.is_agent);
  // Copied by value, so the model does not depend on the caller's open record after this call.
  model->core = *record->core;
  model->coprocessor = uint32_t(ToolConf_DLookupUInt(config, "SCRIPTED_COPROCESSOR", 10));
  model->modules = count_key(config, "SCRIPTED_MODULES");
  model->child_modules = count_key(config, "SCRIPTED_CHILD_MODULES");
  model->own_vector = ToolConf_DLookupBool(config, "SCRIPTED_OWN_VECTOR", 0) != 0;

  // The bus name goes through a plain void pointer, which is why the const has to be cast away.
  int result = core_info(model, RDIInfo_GetBus, const_cast<char *>("C"), &model->cp_bus);
  if (result != RDIError_NoError) {  // a model that did not open is not closed: nothing is kept
    free(model);
    *agent = nullptr;
    return result;
  }
  CoreHookRequest install = {CoreHook_InstallCoprocessor, 0};
  // The model itself is the context, so the handlers reach the scripts and registers of the
  // instance they were installed for.
  CoprocessorInstallRecord install_record = {0, model->coprocessor, model, kHandlerTable};
  core_info(model, RDIInfo_AddCoreHook, &install, &install_record);
  Core_InstallEventHandler(&model->core, 48, on_event, model);
  Skiv_ConsoleWrapPrintf(host, config, ", SCRIPTED");
  int answer = int(ToolConf_DLookupUInt(config, "SCRIPTED_OPEN_RESULT", 0));
  // A model whose open fails is never closed: it keeps nothing.  (The core it
  // was opened on goes too, with the hooks it installed there.)
  if (answer != RDIError_NoError && answer != RDIError_LittleEndian && answer != RDIError_BigEndian) {
    free(model);
    *agent = nullptr;
  }
  return answer;
}

int close_agent(RDI_AgentHandle agent) {
  if (!agent) return RDIError_NotInitialised;
  counters.closes++;
  // The core must still be there while its models close.
  ModelState *model = static_cast<ModelState *>(agent);
  CoreBus *bus = nullptr;
  // The request is made for its result code alone, which is saved in the counters because the
  // model is freed on the next line.
  counters.close_core_answer = core_info(model, RDIInfo_GetBus, const_cast<char *>("C"), &bus);
  free(agent);
  return RDIError_NoError;
}

// Info 28 and 56: the count, and the entries when an array is given.
int modules(ModelState *model, uint32_t reported, const char *prefix, uint32_t name_base, uint32_t *count,
            RDIModuleEntry *array) {
  // Refused before the count pointer is looked at, so a model without the key gives the same
  // answer whatever the arguments.
  if (reported == NoAnswerCount) return RDIError_UnimplementedMessage;
  if (!count) return RDIError_BadValue;
  if (*count != 0 && array) {
    // Fills no more entries than the caller has room for, yet the full number is reported
    // afterwards. With three modules and room for two, two entries are written and the count
    // becomes 3. A count of 0 therefore asks for the size alone.
    for (uint32_t i = 0; i < reported && i < *count; ++i) {
      RDIModuleEntry &entry = array[i];
      memset(&entry, 0, sizeof entry);
      memcpy(entry.type, "SCRIPTED", sizeof entry.type);  // eight letters fill the field
      char *name = model->names[name_base + i];
      snprintf(name, sizeof model->names[0], "%s%u", prefix, unsigned(i));
      memcpy(entry.name, name, sizeof entry.name);
      // A null vector leaves the module without one of its own. The handle is the same model in
      // either case, for modules and child modules alike.
      entry.rdi = model->own_vector ? &kAgentVector : nullptr;
      entry.handle = model;
    }
  }
  *count = reported;
  return RDIError_NoError;
}

// Replaces the whole script of one kind and leaves the other kinds alone. Clearing it first also
// puts both positions back to the start.
int set_script(ModelState *model, const ScriptedScript *script) {
  // The counts are checked here because scripted_answer later trusts them as the limits when it
  // reads the two arrays.
  if (!script || script->kind >= InstructionKinds || script->answer_count > Scripted_MaximumAnswers ||
      script->data_count > Scripted_MaximumAnswers)
    return RDIError_BadValue;
  KindScript &kind = model->scripts[script->kind];
  memset(&kind, 0, sizeof kind);
  kind.answer_count = script->answer_count;
  memcpy(kind.answers, script->answers, sizeof kind.answers);
  kind.data_count = script->data_count;
  memcpy(kind.data, script->data, sizeof kind.data);
  return RDIError_NoError;
}

// Argument 1 is a pointer for some codes and a plain number for others. The index taken from it
// has a meaning just for Scripted_Call and Scripted_Register.
int info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2) {
  ModelState *model = static_cast<ModelState *>(handle);
  if (!model) return RDIError_NotInitialised;
  // The model's own requests pass an index as argument 1 itself: a 32-bit
  // number, all the argument word holds.
  const uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(argument1));
  switch (code) {
    case RDIInfo_Modules:
      return modules(model, model->modules, "SCR", 0, static_cast<uint32_t *>(argument1),
                     static_cast<RDIModuleEntry *>(argument2));
    case RDIInfo_ChildModules:
      return modules(model, model->child_modules, "CHILD", MaximumModules, static_cast<uint32_t *>(argument1),
                     static_cast<RDIModuleEntry *>(argument2));
    case Scripted_SetScript: return set_script(model, static_cast<const ScriptedScript *>(argument1));
    case Scripted_CallCount: *static_cast<uint32_t *>(argument1) = model->call_count; return RDIError_NoError;
    case Scripted_Call:
      // An index past the last logged call is refused, so a test can also walk the log until it
      // gets this answer.
      if (index >= model->call_count) return RDIError_NoSuchHandle;
      *static_cast<ScriptedCall *>(argument2) = model->calls[index];
      return RDIError_NoError;
    // Forgets the log and the scripts, after which instructions answer done again. Registers and
    // the event count are kept.
    case Scripted_Clear:
      model->call_count = 0;
      memset(model->scripts, 0, sizeof model->scripts);
      return RDIError_NoError;
    case Scripted_Register:
      if (index >= Scripted_RegisterCount) return RDIError_BadValue;
      // Copies both words whatever the register's size, so the caller's buffer must hold two
      // words.
      memcpy(argument2, model->registers[index], sizeof model->registers[index]);
      return RDIError_NoError;
    case Scripted_Events: *static_cast<uint32_t *>(argument1) = model->events; return RDIError_NoError;
    default: return RDIError_UnimplementedMessage;
  }
}

// The initialiser is positional, so info has to stay at entry 16. Entries left null are services
// this agent does not offer.
const RDI_ProcVec kAgentVector = {
    "SCRIPTED", open_agent, close_agent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,                                                                  // entries 2-8
    nullptr,    nullptr,    nullptr,     nullptr, nullptr, nullptr, nullptr,  // entries 9-15
    info,                                                                     // entry 16
    nullptr,    nullptr,    nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int is_valid(void) { return 1; }
int version(void) { return SORDI_Version; }
const char *description(void) { return "Scripted coprocessor"; }
const RDI_ProcVec *get_vector(void) { return &kAgentVector; }

// Remembers the latest code and value and counts the calls. The caller's value is read but not
// changed, and a missing one is noted as 0.
int capabilities(ToolConf *, int code, uint32_t *in_out, uint32_t *) {
  counters.capability_calls++;
  counters.capability_code = code;
  counters.capability_value = in_out ? *in_out : 0;
  return RDIError_NoError;
}

// Also positional, starting with the table's own size. It has static storage, so the pointer
// returned by QuerySORDI stays good while the library is loaded.
const SORDIVector table = {SORDIVector_Size, nullptr, is_valid, nullptr, version, description,
                           get_vector,       nullptr, nullptr,  nullptr, nullptr, capabilities};

}  // namespace

EXPORT const SORDIVector *QuerySORDI(void) { return &table; }
// Gives the test direct access to the counters, without a model handle, so it works before the
// first open and after the last close.
EXPORT const ScriptedCounters *ScriptedModel_Counters(void) { return &counters; }

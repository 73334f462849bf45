// The stand-in core, the collecting host, and the instruction encoders of the
// model's tests.
#include "stand_in_core.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "rdi_info.h"
#include "sordi.h"

namespace kyn_model_test {

StandInCore::StandInCore() {
  memset(&vector_, 0, sizeof vector_);
  memcpy(vector_.name, "STANDIN", 8);
  vector_.info = info;
  vector_.cpu_read = cpu_read;
  memset(&entry_, 0, sizeof entry_);
  memcpy(entry_.type, "Qor", 3);
  entry_.rdi = &vector_;
  entry_.handle = this;
}

// A tag that was not installed gives null, which call and request turn into -1.
CoprocessorHandler *StandInCore::handler(uint32_t coprocessor, uint32_t tag) const {
  for (const InstalledPair &pair : pairs[coprocessor])
    if (pair.tag == tag) return pair.handler;
  return nullptr;
}

int StandInCore::info(RDI_ModuleHandle handle, unsigned code, void *argument1, void *argument2) {
  StandInCore *core = static_cast<StandInCore *>(handle);
  switch (code) {
    case RDIInfo_ReadCoreValue: {
      // The first argument is a code carried in a pointer, not an address.
      if (uintptr_t(argument1) != RDIReadCore_CurrentTime || !core->answers_time)
        return RDIError_UnimplementedMessage;
      uint32_t *words = static_cast<uint32_t *>(argument2);
      // Low word first: a time of 0x100000005 gives 5 and then 1.
      words[0] = uint32_t(core->time);
      words[1] = uint32_t(core->time >> 32);
      return RDIError_NoError;
    }
    case RDIInfo_GetBus:
      if (strcmp(static_cast<const char *>(argument1), "C") != 0) return RDIError_UnimplementedMessage;
      // The bus pointer is written only on success, so a model cannot pick up a bus from a failed
      // request.
      if (core->bus_answer == RDIError_NoError) *static_cast<CoreBus **>(argument2) = &core->bus;
      return core->bus_answer;
    case RDIInfo_AddCoreHook: {
      const CoreHookRequest *request = static_cast<const CoreHookRequest *>(argument1);
      if (request->sub_code == CoreHook_InstallCoprocessor) {
        const CoprocessorInstallRecord *record = static_cast<const CoprocessorInstallRecord *>(argument2);
        core->install_count++;
        core->contexts[record->coprocessor] = record->context;
        // A second install for the same coprocessor replaces the first list, though install_count
        // still goes up.
        core->pairs[record->coprocessor].clear();
        // The table has no length; the first pair with a null handler ends it. The pairs are
        // copied, so the model's table is not needed afterwards.
        for (const CoprocessorHandlerPair *pair = record->table; pair->handler; ++pair)
          core->pairs[record->coprocessor].push_back({pair->tag, pair->handler});
        return RDIError_NoError;
      }
      if (request->sub_code == CoreHook_EventListener) {
        const CoreHookRecord *record = static_cast<const CoreHookRecord *>(argument2);
        core->event_handler = reinterpret_cast<CoreEventHandler *>(record->function);
        core->event_data = record->data;
        core->event_class = request->parameter;
        return RDIError_NoError;
      }
      return RDIError_UnimplementedMessage;
    }
    default: return RDIError_UnimplementedMessage;
  }
}

// Answers a read of exactly the CPSR in the current mode; other requests fail and leave values
// untouched.
int StandInCore::cpu_read(RDI_ModuleHandle handle, unsigned mode, uint32_t mask, uint32_t *values) {
  if (mode != RDIMode_Current || mask != RDIReg_CPSR) return RDIError_BadValue;
  values[0] = static_cast<StandInCore *>(handle)->cpsr;
  return RDIError_NoError;
}

CollectingHost::CollectingHost() {
  memset(&host_, 0, sizeof host_);
  host_.print = print;
  host_.pause = pause;
  host_.print_handle = this;
  host_.write_char = write_char;
  host_.console_handle = this;
}

void CollectingHost::print(void *handle, const char *format, va_list args) {
  char buffer[1024];
  // Longer messages are cut to 1023 characters, so a test cannot find text beyond that.
  vsnprintf(buffer, sizeof buffer, format, args);
  static_cast<CollectingHost *>(handle)->text += buffer;
}

// Returns at once, so that a pause request cannot hold up a test run.
void CollectingHost::pause(void *) {}

// Appends to the same text as print, which keeps both kinds of output in the order they arrive.
void CollectingHost::write_char(void *handle, int character) {
  static_cast<CollectingHost *>(handle)->text += char(character);
}

Config::Config(std::initializer_list<std::pair<const char *, const char *>> entries) : tree_(ToolConf_New(-1)) {
  for (const auto &entry : entries) ToolConf_UpdateTagged(tree_, entry.first, entry.second);
}

Config::~Config() { ToolConf_Reset(tree_); }

// Opens the model as part of construction. A failure is kept in open_result for the test to check,
// and the handle starts as null so that state is null if the open fails without setting it.
OpenModel::OpenModel(std::initializer_list<std::pair<const char *, const char *>> entries) : config(entries) {
  ModelOpenRecord record = {ModelOpenRecord_Size, core.entry(), core.entry(), nullptr};
  RDI_AgentHandle handle = nullptr;
  open_result = kKynAgentVector.open_agent(&handle, 0, config.tree(), host.host(), &record);
  state = static_cast<KynState *>(handle);
}

OpenModel::~OpenModel() {
  // A model that failed to open has no state to close.
  if (state) kKynAgentVector.close_agent(state);
}

// The reverse of tag_of. Both tables follow the order of CoprocessorKind and must change together;
// an unknown tag gives CoprocessorKind_Count.
CoprocessorKind kind_of_tag(uint32_t tag) {
  static const uint32_t kTags[CoprocessorKind_Count] = {CoprocessorTag_CDP,       CoprocessorTag_MCR,
                                                        CoprocessorTag_MRC,       CoprocessorTag_MCRR,
                                                        CoprocessorTag_MRRC,      CoprocessorTag_LDC,
                                                        CoprocessorTag_STC,       CoprocessorTag_Describe,
                                                        CoprocessorTag_DebugRead, CoprocessorTag_DebugWrite};
  for (uint32_t kind = 0; kind < CoprocessorKind_Count; ++kind)
    if (kTags[kind] == tag) return CoprocessorKind(kind);
  return CoprocessorKind_Count;
}

namespace {

// The kind is used as an index, so CoprocessorKind_Count itself must not be passed.
uint32_t tag_of(CoprocessorKind kind) {
  static const uint32_t kTags[CoprocessorKind_Count] = {CoprocessorTag_CDP,       CoprocessorTag_MCR,
                                                        CoprocessorTag_MRC,       CoprocessorTag_MCRR,
                                                        CoprocessorTag_MRRC,      CoprocessorTag_LDC,
                                                        CoprocessorTag_STC,       CoprocessorTag_Describe,
                                                        CoprocessorTag_DebugRead, CoprocessorTag_DebugWrite};
  return kTags[kind];
}

}  // namespace

int OpenModel::call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data) {
  // Bits 11:8 name the coprocessor: a word ending in 0xA10 goes to 10, one ending in 0xB10 to 11.
  const uint32_t coprocessor = (instruction >> 8) & 0xF;
  CoprocessorHandler *handler = core.handler(coprocessor, tag_of(kind));
  if (!handler) return -1;
  return handler(core.contexts[coprocessor], phase, instruction, data);
}

// The coprocessor is passed separately because a register number, unlike an instruction word, does
// not contain it.
int OpenModel::request(uint32_t coprocessor, CoprocessorKind kind, unsigned request, uint32_t number,
                       uint32_t *data) {
  CoprocessorHandler *handler = core.handler(coprocessor, tag_of(kind));
  if (!handler) return -1;
  return handler(core.contexts[coprocessor], request, number, data);
}

int OpenModel::run(CoprocessorKind kind, uint32_t instruction, uint32_t *data, uint32_t *busy) {
  uint32_t busy_answers = 0;
  int answer = call(kind, CoprocessorPhase_First, instruction, data);
  // The limit makes a model that stays busy fail its test with a busy answer instead of hanging
  // it.
  while (answer == CoprocessorResult_Busy && busy_answers < 100000) {
    ++busy_answers;
    // Time has to move before the repeat call, or the model would see the same moment again and
    // stay busy.
    ++core.time;
    answer = call(kind, CoprocessorPhase_Repeat, instruction, data);
  }
  if (busy) *busy = busy_answers;
  return answer;
}

// The four opcode bits go to 23, 21, 20 and 6. A single register number is split, its upper four
// bits in the register field and its lowest bit in 22, 7 or 5. For example opcode 6 with S0, S1,
// S2 gives 0xEE300A81, FADDS s0, s1, s2.
uint32_t cdp_single(uint32_t opcode, uint32_t sd, uint32_t sn, uint32_t sm) {
  return 0xEE000A00u | ((opcode >> 3) & 1) << 23 | (sd & 1) << 22 | ((opcode >> 2) & 1) << 21 |
         ((opcode >> 1) & 1) << 20 | (sn >> 1) << 16 | (sd >> 1) << 12 | (sn & 1) << 7 | (opcode & 1) << 6 |
         (sm & 1) << 5 | (sm >> 1);
}

// Double numbers go whole into their four-bit fields and must stay below 16, or they spill into
// neighbouring bits.
uint32_t cdp_double(uint32_t opcode, uint32_t dd, uint32_t dn, uint32_t dm) {
  return 0xEE000B00u | ((opcode >> 3) & 1) << 23 | ((opcode >> 2) & 1) << 21 | ((opcode >> 1) & 1) << 20 | dn << 16 |
         dd << 12 | (opcode & 1) << 6 | dm;
}

// Opcode 15 selects the extension operations, whose number takes the place of Sn: 3 puts 1 in bits
// 19:16 and sets bit 7.
uint32_t extension_single(uint32_t extension, uint32_t sd, uint32_t sm) { return cdp_single(15, sd, extension, sm); }

// Built separately because cdp_double would put the whole number in bits 19:16, while the lowest
// bit of an extension belongs in bit 7.
uint32_t extension_double(uint32_t extension, uint32_t dd, uint32_t dm) {
  return 0xEE000B00u | 1u << 23 | 1u << 21 | 1u << 20 | (extension >> 1) << 16 | dd << 12 | (extension & 1) << 7 |
         1u << 6 | dm;
}

// Register 1 with Rd 15 gives 0xEEF1FA10, the FMSTAT encoding.
uint32_t fmrx(uint32_t system_register, uint32_t rd) { return 0xEEF00A10u | system_register << 16 | rd << 12; }
uint32_t fmxr(uint32_t system_register, uint32_t rd) { return 0xEEE00A10u | system_register << 16 | rd << 12; }
// The direction bit, 20, stays clear. The tests use the same word for FMRS, where the kind passed
// along selects the read handler.
uint32_t fmsr(uint32_t sn, uint32_t rd) { return 0xEE000A10u | (sn >> 1) << 16 | rd << 12 | (sn & 1) << 7; }
uint32_t fmdlr(uint32_t dn, uint32_t rd) { return 0xEE000B10u | dn << 16 | rd << 12; }
uint32_t fmdhr(uint32_t dn, uint32_t rd) { return 0xEE200B10u | dn << 16 | rd << 12; }

// first_s counts single registers even for doubles, so D2 is 4. Its lowest bit shares bit 22 with
// the second-lowest bit of pudw, so an odd register also changes the form.
uint32_t transfer(bool dbl, uint32_t pudw, uint32_t first_s, uint32_t offset) {
  return 0xEC000A00u | (dbl ? 0x100u : 0) | pudw << 21 | (first_s & 1) << 22 | (first_s >> 1) << 12 | offset;
}

}  // namespace kyn_model_test

// The Kyn_nosup model on the stand-in core.
#include "nosup_model.h"

#include <string.h>

#include "sordi.h"

namespace kyn_nosup_test {

namespace {

// Uses the enum value directly as the table index, so the table must keep the order of
// CoprocessorKind and kind must stay below CoprocessorKind_Count.
uint32_t tag_of(CoprocessorKind kind) {
  static const uint32_t kTags[CoprocessorKind_Count] = {CoprocessorTag_CDP,       CoprocessorTag_MCR,
                                                        CoprocessorTag_MRC,       CoprocessorTag_MCRR,
                                                        CoprocessorTag_MRRC,      CoprocessorTag_LDC,
                                                        CoprocessorTag_STC,       CoprocessorTag_Describe,
                                                        CoprocessorTag_DebugRead, CoprocessorTag_DebugWrite};
  return kTags[kind];
}

}  // namespace

NosupModel::NosupModel(std::initializer_list<std::pair<const char *, const char *>> entries, bool clear_scoreboard)
    : config(entries) {
  // The scoreboard is reached without a model handle, so it is not tied to one model. Passing
  // false lets a new model start from what an earlier one left there.
  if (clear_scoreboard) memset(KynNosup_Scoreboard(), 0, sizeof(KynNosupScoreboard));
  ModelOpenRecord record = {ModelOpenRecord_Size, core.entry(), core.entry(), nullptr};
  RDI_AgentHandle handle = nullptr;
  // If the open leaves handle null, state is null too and the destructor has nothing to close.
  // Direct uses of state, such as s(), need an open that succeeded.
  open_result = kKynNosupAgentVector.open_agent(&handle, 0, config.tree(), host.host(), &record);
  state = static_cast<KynNosupState *>(handle);
}

NosupModel::~NosupModel() {
  if (state) kKynNosupAgentVector.close_agent(state);
}

uint64_t NosupModel::bus() const { return (uint64_t(core.bus.cycles_high) << 32) | core.bus.cycles_low; }

void NosupModel::set_bus(uint64_t time) {
  core.bus.cycles_low = uint32_t(time);
  core.bus.cycles_high = uint32_t(time >> 32);
}

int NosupModel::call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data) {
  // Bits 11:8 name the coprocessor: 0xEE302A20 gives 0xA, so the handler of coprocessor 10 is
  // called. With no handler installed the answer is -1.
  const uint32_t coprocessor = (instruction >> 8) & 0xF;
  CoprocessorHandler *handler = core.handler(coprocessor, tag_of(kind));
  if (!handler) return -1;
  return handler(core.contexts[coprocessor], phase, instruction, data);
}

int NosupModel::debug(uint32_t coprocessor, CoprocessorKind kind, uint32_t number, uint32_t *data) {
  CoprocessorHandler *handler = core.handler(coprocessor, tag_of(kind));
  if (!handler) return -1;
  return handler(core.contexts[coprocessor], 0, number, data);
}

void NosupModel::enable() { mcr(kyn_model_test::fmxr(8, 0), 0x40000000u); }
void NosupModel::set_fpscr(uint32_t word) { mcr(kyn_model_test::fmxr(1, 0), word); }

void NosupModel::set_s(uint32_t s, uint32_t value) { debug(10, CoprocessorKind_DebugWrite, s, &value); }

void NosupModel::set_d(uint32_t d, uint32_t high, uint32_t low) {
  // The low word goes first: for D3, words[0] lands in S6 and words[1] in S7.
  uint32_t words[2] = {low, high};
  debug(11, CoprocessorKind_DebugWrite, d, words);
}

uint32_t NosupModel::fpexc() {
  // Preset so that a refused read, whose answer is dropped here, does not look like a register
  // holding zero.
  uint32_t word = 0xDEADBEEFu;
  mrc(kyn_model_test::fmrx(8, 0), &word);
  return word;
}

uint32_t NosupModel::fpinst() {
  uint32_t word = 0xDEADBEEFu;
  mrc(kyn_model_test::fmrx(9, 0), &word);
  return word;
}

void NosupModel::event(uint32_t code, uint32_t argument) {
  CoreEvent record = {};
  record.code = code;
  record.argument1 = argument;
  // Called without a check, so the model must have opened: a failed open leaves event_handler
  // null.
  core.event_handler(core.event_data, &record);
}

}  // namespace kyn_nosup_test

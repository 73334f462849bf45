// The Kynv2 model on the stand-in core.
#include "kynv2_model.h"

#include <string.h>

#include "sordi.h"

namespace kynv2_test {

namespace {

// The kind's numeric value is the index, so the table must keep the order of CoprocessorKind; a
// kind without an entry would silently get tag 0.
uint32_t tag_of(CoprocessorKind kind) {
  static const uint32_t kTags[CoprocessorKind_Count] = {CoprocessorTag_CDP,       CoprocessorTag_MCR,
                                                        CoprocessorTag_MRC,       CoprocessorTag_MCRR,
                                                        CoprocessorTag_MRRC,      CoprocessorTag_LDC,
                                                        CoprocessorTag_STC,       CoprocessorTag_Describe,
                                                        CoprocessorTag_DebugRead, CoprocessorTag_DebugWrite};
  return kTags[kind];
}

}  // namespace

Kynv2Model::Kynv2Model(std::initializer_list<std::pair<const char *, const char *>> entries) : config(entries) {
  // A cold open keeps ready_times and flags_ready_at, so without this, times left by an earlier
  // model would stall this one.
  memset(Kynv2_Scoreboard(), 0, sizeof(Kynv2Scoreboard));
  RDI_AgentHandle handle = nullptr;
  open_result = reopen(0, &handle);
  state = static_cast<Kynv2State *>(handle);
}

Kynv2Model::~Kynv2Model() {
  // A failed open clears the handle, which leaves state null and nothing to close.
  if (state) kKynv2AgentVector.close_agent(state);
}

int Kynv2Model::reopen(unsigned type, RDI_AgentHandle *handle) {
  ModelOpenRecord record = {ModelOpenRecord_Size, core.entry(), core.entry(), nullptr};
  return kKynv2AgentVector.open_agent(handle, type, config.tree(), host.host(), &record);
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t Kynv2Model::bus() const { return (uint64_t(core.bus.cycles_high) << 32) | core.bus.cycles_low; }

void Kynv2Model::set_bus(uint64_t time) {
  core.bus.cycles_low = uint32_t(time);
  core.bus.cycles_high = uint32_t(time >> 32);
}

int Kynv2Model::call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data) {
  // Bits 11:8 select the coprocessor: 0xEC500B10 gives 11, 0xEC400A10 gives 10.
  const uint32_t coprocessor = (instruction >> 8) & 0xF;
  CoprocessorHandler *handler = core.handler(coprocessor, tag_of(kind));
  if (!handler) return -1;
  return handler(core.contexts[coprocessor], phase, instruction, data);
}

// The register number travels in the handler's instruction argument and names no coprocessor, so
// the caller passes that separately.
int Kynv2Model::debug(uint32_t coprocessor, CoprocessorKind kind, uint32_t number, uint32_t *data) {
  CoprocessorHandler *handler = core.handler(coprocessor, tag_of(kind));
  if (!handler) return -1;
  return handler(core.contexts[coprocessor], 0, number, data);
}

uint32_t Kynv2Model::debug_read(uint32_t coprocessor, uint32_t number) {
  // This value comes back when no handler is installed or the handler leaves the word alone.
  // Double registers fill two words and need debug() with a larger buffer.
  uint32_t word = 0xDEADBEEFu;
  debug(coprocessor, CoprocessorKind_DebugRead, number, &word);
  return word;
}

void Kynv2Model::debug_write(uint32_t coprocessor, uint32_t number, uint32_t value) {
  debug(coprocessor, CoprocessorKind_DebugWrite, number, &value);
}

void Kynv2Model::event(uint32_t code, uint32_t argument) {
  CoreEvent record = {};
  record.code = code;
  record.argument1 = argument;
  // Needs a successful open, which installs event_handler.
  core.event_handler(core.event_data, &record);
}

}  // namespace kynv2_test

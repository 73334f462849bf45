// The statistics variable: the counters of the target as a struct of 64-bit
// fields named by the agent (or the six built-in names), read into the
// processor's current-sample buffer.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "debugger_variables_internal.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "symtab.h"

namespace {

const char *const kBuiltInCounters[] = {"Instructions", "S_Cycles", "N_Cycles", "I_Cycles", "C_Cycles", "F_Cycles"};
const int32_t kBuiltInCount = int32_t(sizeof kBuiltInCounters / sizeof kBuiltInCounters[0]);

// A target whose capability word has this bit keeps no counters to show.
const uint32_t kNoStatistics = 0x10;
enum { CounterSize = 8 };

uint8_t *slot(DbgProcessorState *state, int32_t index) { return state->variables.counter_names[index]; }
const char *slot_text(DbgProcessorState *state, int32_t index) {
  return reinterpret_cast<const char *>(slot(state, index) + 1);
}

void put_built_in_names(DbgProcessorState *state) {
  memset(state->variables.counter_names, 0, sizeof state->variables.counter_names);
  for (int32_t i = 0; i < kBuiltInCount; ++i) {
    size_t length = strlen(kBuiltInCounters[i]);
    slot(state, i)[0] = uint8_t(length);
    memcpy(slot(state, i) + 1, kBuiltInCounters[i], length);
  }
}

// The agent's names when it describes its counters, else the built-in ones.
// The agent is told how many slots there are and never gets more counted
// than that; every slot keeps its last byte as the end of its text.
int32_t read_counter_names(DbgProcessorState *state) {
  if (dbgvar_probe(state, RDIInfo_HasCycleDescs)) {
    memset(state->variables.counter_names, 0, sizeof state->variables.counter_names);
    uint32_t count = DbgCounterNameSlots;
    if (dbg_rdi_info(state, RDIInfo_RequestCyclesDesc, &count, state->variables.counter_names) == 0) {
      for (auto &name : state->variables.counter_names) name[DbgCounterNameSize - 1] = 0;
      return int32_t(count < uint32_t(DbgCounterNameSlots) ? count : uint32_t(DbgCounterNameSlots));
    }
  }
  put_built_in_names(state);
  return kBuiltInCount;
}

// A struct of `count` unsigned 64-bit fields, field i at 8i named by slot i.
bool make_struct_type(Dbg_SymTable *table, DbgProcessorState *state, int32_t count, Dbg_TypeSpec *type) {
  DbgAggregateRecord *record = static_cast<DbgAggregateRecord *>(symtab_alloc(table, sizeof(DbgAggregateRecord)));
  DbgMemberRecord **members = static_cast<DbgMemberRecord **>(
      symtab_alloc(table, uint32_t(sizeof(DbgMemberRecord *)) * uint32_t(count + 1)));
  if (!record || !members) return false;
  for (int32_t i = 0; i < count; ++i) {
    DbgMemberRecord *member = static_cast<DbgMemberRecord *>(symtab_alloc(table, sizeof(DbgMemberRecord)));
    if (!member) return false;
    member->kind = DbgMember_Plain;
    member->byte_offset = CounterSize * i;
    member->type = dbg_primitive_type(DbgPrim_UnsignedLongLong);
    member->name = slot_text(state, i);
    members[i] = member;
  }
  record->member_count = count;
  record->byte_size = uint32_t(CounterSize * count);
  record->members = members;
  *type = dbg_type_of(DbgSort_Structure, 0, reinterpret_cast<uintptr_t>(record));
  return true;
}

// The current sample, read afresh: the agent sends each counter high word
// first, the variable holds it low word first.
int statistics_access(DbgProcessorState *state, int direction, void *location, void *) {
  if (direction != DbgAccess_Read) return ErrMess_VarReadOnly;
  DbgStatisticsBuffers buffers = dbg_hl_statistics(state);
  if (!buffers.current) return ErrMess_NotAvailable;
  uint32_t scratch = 0;
  dbg_rdi_info(state, RDIInfo_Cycles, buffers.current, &scratch);
  for (int32_t i = 0; i < buffers.count; ++i) {
    uint32_t words[2];
    memcpy(words, buffers.current + CounterSize * i, sizeof words);
    uint32_t exchanged[2] = {words[1], words[0]};
    memcpy(buffers.current + CounterSize * i, exchanged, sizeof exchanged);
  }
  dbgvar_give_block(location, buffers.current);
  return 0;
}

}  // namespace

int dbgvar_add_statistics(DbgProcessorState *state, Dbg_SymTable *table) {
  int32_t count = read_counter_names(state);
  Dbg_TypeSpec type;
  if (!make_struct_type(table, state, count, &type)) return ErrMess_OutOfStore;

  // One block holds both samples; the buffers of an earlier "$" table go.
  free(dbg_hl_statistics(state).current);
  dbg_hl_set_statistics(state, DbgStatisticsBuffers{0, nullptr, nullptr});
  size_t sample = size_t(CounterSize) * size_t(count);
  uint8_t *block = static_cast<uint8_t *>(calloc(1, 2 * sample + 1));
  if (!block) return ErrMess_OutOfStore;
  dbg_hl_set_statistics(state, DbgStatisticsBuffers{count, block, block + sample});

  uint32_t capabilities = 0;
  uint32_t scratch = 0;
  if (dbg_rdi_info(state, RDIInfo_Target, &capabilities, &scratch) != 0 || (capabilities & kNoStatistics)) return 0;
  return dbgvar_enter(table, state, "statistics", type, statistics_access);
}

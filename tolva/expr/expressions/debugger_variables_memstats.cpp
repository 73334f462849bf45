// The memstats variable: one element per memory region of the controller
// (the region's name and description, then the statistics the agent fills),
// and the freeing of the blocks the variables keep.
#include <stddef.h>
#include <stdlib.h>

#include "dbg_errors.h"
#include "debugger_variables_internal.h"
#include "debugger_variables_regions.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "symtab.h"

namespace {

enum : uint32_t {
  ElementSize = DbgMemstats_ElementSize,
  NameSize = DbgMemstats_NameSize,
  DescriptionOffset = DbgMemstats_DescriptionOffset,
  StatisticsOffset = DbgMemstats_StatisticsOffset
};

enum MemberType { UnsignedWord, Character, Name };

struct Member {
  const char *name;
  int32_t offset;
  MemberType type;
};

// A member of the description part, by its field.
constexpr int32_t described(size_t field) { return int32_t(DescriptionOffset + field); }
// A member of the statistics part, by its word.
constexpr int32_t counted(int32_t word) { return int32_t(StatisticsOffset) + 4 * word; }

// In the 32-bit configuration "start" is at 20 and "Nreads" at 48; the 64-bit
// one moves every member after the name by the handle's four more bytes and
// the statistics by eight.
const Member kMembers[] = {
    {"name", 0, Name},
    {"start", described(offsetof(DbgMemRegionDesc, base)), UnsignedWord},
    {"limit", described(offsetof(DbgMemRegionDesc, size)), UnsignedWord},
    {"width", described(offsetof(DbgMemRegionDesc, width)), Character},
    {"access", described(offsetof(DbgMemRegionDesc, access)), Character},
    {"Nread_ns", described(offsetof(DbgMemRegionDesc, read_time)), UnsignedWord},
    {"Nwrite_ns", described(offsetof(DbgMemRegionDesc, write_time)), UnsignedWord},
    {"Sread_ns", described(offsetof(DbgMemRegionDesc, sequential_read_time)), UnsignedWord},
    {"Swrite_ns", described(offsetof(DbgMemRegionDesc, sequential_write_time)), UnsignedWord},
    {"Nreads", counted(0), UnsignedWord},
    {"Nwrites", counted(1), UnsignedWord},
    {"Sreads", counted(2), UnsignedWord},
    {"Swrites", counted(3), UnsignedWord},
    {"ns", counted(4), UnsignedWord},
    {"s", counted(5), UnsignedWord},
};
static_assert(described(offsetof(DbgMemRegionDesc, base)) == (sizeof(void *) == 4 ? 20 : 24), "start");
static_assert(counted(0) == (sizeof(void *) == 4 ? 48 : 56), "Nreads");
const int32_t kMemberCount = int32_t(sizeof kMembers / sizeof kMembers[0]);

Dbg_TypeSpec array_of(Dbg_SymTable *table, Dbg_TypeSpec element, int32_t upper) {
  DbgArrayRecord *record = static_cast<DbgArrayRecord *>(symtab_alloc(table, sizeof(DbgArrayRecord)));
  if (!record) return dbg_primitive_type(DbgPrim_Void);
  *record = DbgArrayRecord{DbgArray_LowerConstant | DbgArray_UpperConstant, element, 0, upper};
  return dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(record));
}

bool is_array(const Dbg_TypeSpec &type) { return type.sort == DbgSort_Array; }

// An array of `count` elements of the struct.
bool make_type(Dbg_SymTable *table, uint32_t count, Dbg_TypeSpec *type) {
  Dbg_TypeSpec name_type = array_of(table, dbg_primitive_type(DbgPrim_Char), int32_t(NameSize) - 1);
  DbgAggregateRecord *record = static_cast<DbgAggregateRecord *>(symtab_alloc(table, sizeof(DbgAggregateRecord)));
  DbgMemberRecord **members =
      static_cast<DbgMemberRecord **>(symtab_alloc(table, uint32_t(sizeof(DbgMemberRecord *)) * kMemberCount));
  if (!is_array(name_type) || !record || !members) return false;
  for (int32_t i = 0; i < kMemberCount; ++i) {
    DbgMemberRecord *member = static_cast<DbgMemberRecord *>(symtab_alloc(table, sizeof(DbgMemberRecord)));
    if (!member) return false;
    member->kind = DbgMember_Plain;
    member->byte_offset = kMembers[i].offset;
    member->type = kMembers[i].type == Name        ? name_type
                   : kMembers[i].type == Character ? dbg_primitive_type(DbgPrim_Char)
                                                   : dbg_primitive_type(DbgPrim_UnsignedInt);
    member->name = kMembers[i].name;
    members[i] = member;
  }
  record->member_count = kMemberCount;
  record->byte_size = ElementSize;
  record->members = members;
  *type =
      array_of(table, dbg_type_of(DbgSort_Structure, 0, reinterpret_cast<uintptr_t>(record)), int32_t(count) - 1);
  return is_array(*type);
}

// Each element's statistics are asked for afresh, in index order.
int memstats_access(DbgProcessorState *state, int direction, void *location, void *) {
  if (direction != DbgAccess_Read) return ErrMess_VarReadOnly;
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller || !(state->capabilities.features & DbgFeature_MemoryMap) || !controller->variables.memstats_block)
    return ErrMess_NotAvailable;
  for (uint32_t i = 0; i < controller->variables.memstats_count; ++i) {
    uint8_t *element = controller->variables.memstats_block + size_t(ElementSize) * i;
    dbg_rdi_info(state, RDIInfo_MemoryStats, element + StatisticsOffset, element + DescriptionOffset);
  }
  dbgvar_give_block(location, controller->variables.memstats_block);
  return 0;
}

}  // namespace

int dbgvar_add_memstats(DbgProcessorState *state, Dbg_SymTable *table) {
  DbgController *controller = state->controller;
  uint32_t count = dbgvar_region_count(controller);
  if (count == 0) return 0;

  // The block of an earlier "$" table goes.
  free(controller->variables.memstats_block);
  controller->variables.memstats_block = nullptr;
  controller->variables.memstats_count = 0;
  uint8_t *block = static_cast<uint8_t *>(calloc(count, ElementSize));
  if (!block) return ErrMess_OutOfStore;
  dbgvar_fill_region_elements(controller, block);
  controller->variables.memstats_block = block;
  controller->variables.memstats_count = count;

  Dbg_TypeSpec type;
  if (!make_type(table, count, &type)) return ErrMess_OutOfStore;
  return dbgvar_enter(table, state, "memstats", type, memstats_access);
}

void dbgvar_free_storage(void *arg) {
  DbgController *controller = static_cast<DbgController *>(arg);
  free(controller->variables.memstats_block);
  controller->variables.memstats_block = nullptr;
  controller->variables.memstats_count = 0;
  for (DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgProcessorState *state = task->first_state; state; state = state->next) {
      // Each "$" table made registers this procedure once: the buffers go once.
      free(dbg_hl_statistics(state).current);
      dbg_hl_set_statistics(state, DbgStatisticsBuffers{0, nullptr, nullptr});
    }
}

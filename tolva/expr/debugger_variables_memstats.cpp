// The memstats variable: one 72-byte element per memory region of the
// controller (the region's name and description, then the statistics the
// agent fills), and the freeing of the blocks the variables keep.
#include <stdlib.h>

#include "dbg_errors.h"
#include "debugger_variables_internal.h"
#include "debugger_variables_regions.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "symtab.h"

namespace {

// Builds the memstats array from the controller's memory regions and keeps its statistics current.
// Adding the variable allocates one block with an element for each region, fills in the region
// parts, describes the layout as a type in the symbol table and enters the variable with its
// access procedure. Each read then has the agent write the statistics into that same block before
// it is given out. The controller owns the block, so it is replaced when the variable is added
// again and released with the rest of the variables' storage.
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

// The offsets must agree with the element layout: 16 bytes of name, 32 of description from 16, and
// 24 of statistics from 48, which are the six words from Nreads to s. Bytes 16 to 19, 30 and 31
// belong to the description but have no member.
const Member kMembers[] = {
    {"name", 0, Name},           {"start", 20, UnsignedWord},     {"limit", 24, UnsignedWord},
    {"width", 28, Character},    {"access", 29, Character},       {"Nread_ns", 32, UnsignedWord},
    {"Nwrite_ns", 36, UnsignedWord}, {"Sread_ns", 40, UnsignedWord}, {"Swrite_ns", 44, UnsignedWord},
    {"Nreads", 48, UnsignedWord},    {"Nwrites", 52, UnsignedWord},  {"Sreads", 56, UnsignedWord},
    {"Swrites", 60, UnsignedWord},   {"ns", 64, UnsignedWord},       {"s", 68, UnsignedWord},
};
const int32_t kMemberCount = int32_t(sizeof kMembers / sizeof kMembers[0]);

// The upper bound is inclusive, so 16 characters are 0 to 15. When the table has no room the
// answer is the void type, which callers detect with is_array.
Dbg_TypeSpec array_of(Dbg_SymTable *table, Dbg_TypeSpec element, int32_t upper) {
  Dbg_ArrayRecord *record = static_cast<Dbg_ArrayRecord *>(symtab_alloc(table, sizeof(Dbg_ArrayRecord)));
  if (!record) return dbg_primitive_type(DbgPrim_Void);
  *record = Dbg_ArrayRecord{DbgArray_LowerConstant | DbgArray_UpperConstant, element, 0, upper};
  return dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(record));
}

bool is_array(const Dbg_TypeSpec &type) { return type.sort == DbgSort_Array; }

// An array of `count` elements of the 72-byte struct.
bool make_type(Dbg_SymTable *table, uint32_t count, Dbg_TypeSpec *type) {
  Dbg_TypeSpec name_type = array_of(table, dbg_primitive_type(DbgPrim_Char), int32_t(NameSize) - 1);
  Dbg_AggregateRecord *record = static_cast<Dbg_AggregateRecord *>(symtab_alloc(table, sizeof(Dbg_AggregateRecord)));
  Dbg_MemberRecord **members =
      static_cast<Dbg_MemberRecord **>(symtab_alloc(table, uint32_t(sizeof(Dbg_MemberRecord *)) * kMemberCount));
  // The three allocations are checked together, before any of them is used.
  if (!is_array(name_type) || !record || !members) return false;
  for (int32_t i = 0; i < kMemberCount; ++i) {
    Dbg_MemberRecord *member = static_cast<Dbg_MemberRecord *>(symtab_alloc(table, sizeof(Dbg_MemberRecord)));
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
  *type = array_of(table, dbg_type_of(DbgSort_Structure, 0, reinterpret_cast<uintptr_t>(record)), int32_t(count) - 1);
  // The bound is count - 1, so the count must be at least one. dbgvar_add_memstats sees to that by
  // returning early when there are no regions.
  return is_array(*type);
}

// Each element's statistics are asked for afresh, in index order.
int memstats_access(DbgProcessorState *state, int direction, void *location, void *) {
  if (direction != DbgAccess_Read) return ErrMess_VarReadOnly;
  DbgController *controller = state ? state->controller : nullptr;
  // The block is missing when no regions were found or its allocation failed, and the variable is
  // then not available.
  if (!controller || !(state->features & DbgFeature_MemoryMap) || !controller->memstats_block)
    return ErrMess_NotAvailable;
  for (uint32_t i = 0; i < controller->memstats_count; ++i) {
    uint8_t *element = controller->memstats_block + size_t(ElementSize) * i;
    // The element's description tells the agent which region is meant. The result is not looked
    // at, so the loop goes on to the later regions whatever the answer.
    dbg_rdi_info(state, RDIInfo_MemoryStats, element + StatisticsOffset, element + DescriptionOffset);
  }
  dbgvar_give_block(location, controller->memstats_block);
  return 0;
}

}  // namespace

int dbgvar_add_memstats(DbgProcessorState *state, Dbg_SymTable *table) {
  DbgController *controller = state->controller;
  uint32_t count = dbgvar_region_count(controller);
  // Having no regions is no error: the variable is simply not entered.
  if (count == 0) return 0;

  // The block of an earlier "$" table goes.
  free(controller->memstats_block);
  // Pointer and count are cleared together before the new allocation, so a failure leaves neither
  // a freed block nor a count without its elements.
  controller->memstats_block = nullptr;
  controller->memstats_count = 0;
  uint8_t *block = static_cast<uint8_t *>(calloc(count, ElementSize));
  if (!block) return ErrMess_OutOfStore;
  dbgvar_fill_region_elements(controller, block);
  controller->memstats_block = block;
  controller->memstats_count = count;

  Dbg_TypeSpec type;
  // The block stays with the controller if the type cannot be made. The next call or
  // dbgvar_free_storage releases it.
  if (!make_type(table, count, &type)) return ErrMess_OutOfStore;
  return dbgvar_enter(table, state, "memstats", type, memstats_access);
}

void dbgvar_free_storage(void *arg) {
  DbgController *controller = static_cast<DbgController *>(arg);
  free(controller->memstats_block);
  controller->memstats_block = nullptr;
  controller->memstats_count = 0;
  // The task and state lists are walked to reach each state's statistics, so this must run while
  // they are still intact.
  for (DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgProcessorState *state = task->first_state; state; state = state->next)
      free(dbg_hl_statistics(state).current);
}

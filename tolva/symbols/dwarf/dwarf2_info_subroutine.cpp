// Subroutine types: the function record with its result type and the types
// and names of its parameters in declaration order.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t { AtSibling = 0x01, AtName = 0x03 };

// Takes each next pointer before its node is freed. Names belong to the table's string pool, so
// only the nodes go; an empty list is fine.
void free_params(DbgreadParamNode *node) {
  while (node) {
    DbgreadParamNode *next = node->next;
    free(node);
    node = next;
  }
}

}  // namespace

// Adds one parameter to the front of the list whose head dbgread_subroutine_type hands to
// read_dies. A missing type attribute leaves the parameter void, and a missing name leaves it
// null.
int dbgread_param_type(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  DbgreadParamNode **list = static_cast<DbgreadParamNode **>(entry->collector);
  if (!list) return dbgread_bad_item(reader, entry->offset);
  Dbg_TypeSpec type = dbg_primitive_type(DbgPrim_Void);
  const char *name = nullptr;
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute attribute = info.attributes[i];
    int result = 0;
    if (dbgread_is_type_attribute(attribute.code))
      result = reader->callbacks.read_type_attr(reader, &attribute, &type);
    else if (attribute.code == AtName)
      name = dbgread_string_of(reader, &attribute);
    else if (attribute.code != AtSibling)
      result = dbgread_strict_check(&info);
    // Nothing has been allocated yet, so leaving here needs no cleanup.
    if (result != 0) return result;
  }
  const char *pooled = name ? dbgread_pool_string(info.table, name) : nullptr;
  DbgreadParamNode *node = static_cast<DbgreadParamNode *>(calloc(1, sizeof *node));
  // A null pooled string means failure only when there was a name to pool; an unnamed parameter is
  // accepted.
  if (!node || (name && !pooled)) {
    free(node);
    return ErrMess_OutOfStore;
  }
  node->type = type;
  node->name = pooled;
  node->next = *list;
  *list = node;
  return 0;
}

int dbgread_subroutine_type(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  Dbg_TypeSpec function;
  // An earlier type reference may already have created this record. The lookup by entry offset
  // returns the same one, so filling it in place also completes the type for those users.
  int result = dbgread_type_for_entry(reader, entry->tag, entry->offset, &function);
  if (result != 0) return result;
  DbgFunctionRecord *record = static_cast<DbgFunctionRecord *>(dbg_type_record(function));
  if (!record) return dbgread_bad_item(reader, entry->offset);
  record->result = dbg_primitive_type(DbgPrim_Void);
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute attribute = info.attributes[i];
    if (dbgread_is_type_attribute(attribute.code))
      result = reader->callbacks.read_type_attr(reader, &attribute, &record->result);
    else if (attribute.code != AtSibling)
      result = dbgread_strict_check(&info);
    if (result != 0) return result;
  }

  DbgreadParamNode *params = nullptr;
  entry->children_read = 1;
  if (entry->has_children)
    result = reader->callbacks.read_dies(reader, entry->owner, entry->scope, DbgCtx_SubroutineType, &params);
  int32_t count = 0;
  // Counted first because the parameters go into a single block; with none, the array stays null
  // and the count 0.
  for (DbgreadParamNode *node = params; node; node = node->next) ++count;
  DbgFunctionParam *array = nullptr;
  if (result == 0 && count > 0) {
    array = static_cast<DbgFunctionParam *>(
        symtab_alloc(info.table, uint32_t(count) * uint32_t(sizeof(DbgFunctionParam))));
    if (!array) result = ErrMess_OutOfStore;
  }
  if (result == 0) {
    // The nodes were pushed: the list runs from the last parameter back.
    int32_t index = count;
    // For parameters a, b, c the list reads c, b, a; index runs 2, 1, 0 and the array ends up as
    // a, b, c.
    for (DbgreadParamNode *node = params; node; node = node->next) array[--index] = {node->type, node->name};
    record->parameter_count = count;
    record->parameters = array;
  }
  // Runs on failure too, since read_dies may have pushed nodes before it stopped.
  free_params(params);
  return result;
}

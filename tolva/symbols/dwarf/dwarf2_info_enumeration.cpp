// Enumeration types: the record with its base code, chosen by the byte size
// and the signs of the values, and one enumerator item per value in the
// enclosing scope.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

// Base primitive codes by byte size 0 to 4, for signed and unsigned values.
const int32_t kSignedBase[] = {DbgPrim_Void, DbgPrim_SignedChar, DbgPrim_Short, DbgPrim_Void, DbgPrim_Int};
const int32_t kUnsignedBase[] = {DbgPrim_Void, DbgPrim_Char, DbgPrim_UnsignedShort, DbgPrim_Void,
                                 DbgPrim_UnsignedInt};
const uint32_t kWideSize = 8;

int32_t base_code(uint32_t byte_size, bool negative) {
  if (byte_size < sizeof kSignedBase / sizeof kSignedBase[0])
    return negative ? kSignedBase[byte_size] : kUnsignedBase[byte_size];
  if (byte_size == kWideSize) return negative ? DbgPrim_LongLong : DbgPrim_UnsignedLongLong;
  return DbgPrim_Void;
}

void free_nodes(DbgreadEnumeratorNode *node) {
  while (node) {
    DbgreadEnumeratorNode *next = node->next;
    free(node);
    node = next;
  }
}

}  // namespace

int dbgread_enumeration(DbgreadReader *reader, DbgreadEntry *entry, const char *name, uint32_t byte_size,
                        DbgreadEnumeratorNode *enumerators) {
  Dbg_SymTable *table = reader->info.table;
  Dbg_TypeSpec type;
  int result = dbgread_type_for_entry(reader, entry->tag, entry->offset, &type);
  DbgEnumerationRecord *record = result == 0 ? static_cast<DbgEnumerationRecord *>(dbg_type_record(type)) : nullptr;
  if (result == 0 && !record) result = dbgread_bad_item(reader, entry->offset);

  // The nodes were pushed, so the list runs from the last enumerator back.
  int32_t count = 0;
  bool negative = false;
  for (DbgreadEnumeratorNode *node = enumerators; node; node = node->next) {
    ++count;
    if (node->value < 0) negative = true;
  }
  Dbg_DeclItem **items = nullptr;
  if (result == 0 && count > 0) {
    items = static_cast<Dbg_DeclItem **>(symtab_alloc(table, uint32_t(count) * uint32_t(sizeof(Dbg_DeclItem *))));
    if (!items) result = ErrMess_OutOfStore;
  }
  if (result == 0) {
    record->base_code = base_code(byte_size, negative);
    record->name = name ? dbgread_pool_string(table, name) : nullptr;
    if (name && !record->name) result = ErrMess_OutOfStore;
  }
  // Items are made in declaration order: the array is filled from its end
  // with the nodes first, then each node gives way to its item.
  bool qualify = dbgread_cplusplus(reader) && !reader->maker && name && *name;
  int32_t index = count;
  for (DbgreadEnumeratorNode *node = enumerators; result == 0 && node; node = node->next)
    items[--index] = reinterpret_cast<Dbg_DeclItem *>(node);
  for (index = 0; result == 0 && index < count; ++index) {
    const DbgreadEnumeratorNode *node = reinterpret_cast<const DbgreadEnumeratorNode *>(items[index]);
    const char *text = dbgread_pool_string(table, node->name ? node->name : "");
    items[index] = text ? dbg_hl_new_enumerator(table, text, entry->scope, type, node->value) : nullptr;
    if (!items[index])
      result = ErrMess_OutOfStore;
    else
      record->count = index + 1;
    // Other producers' C++ enumerators are also named by their enumeration,
    // as C++ names those of a scoped one (DWARF 2 does not tell them apart).
    if (result == 0 && qualify && node->name) {
      const char *qualified = dbgread_pool_concat(table, name, "::", node->name);
      if (!qualified || !dbg_hl_new_enumerator(table, qualified, entry->scope, type, node->value))
        result = ErrMess_OutOfStore;
    }
  }
  // ... and the enumeration's name is a type name, as a class's is.
  if (result == 0 && qualify) {
    const char *type_name = dbgread_pool_string(table, name);
    Dbg_DeclItem *item = type_name ? dbg_hl_new_typename(table, type_name, entry->scope, type, nullptr) : nullptr;
    if (item)
      item->flags |= DbgDeclFlag_Artificial;
    else
      result = ErrMess_OutOfStore;
  }
  if (result == 0)
    record->enumerators = items;
  else if (record)
    record->count = 0;
  free_nodes(enumerators);
  return result;
}

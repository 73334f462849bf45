// Typedef entries: the typedef's own record becomes the type-name item of its
// name in the enclosing scope.
#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {
enum : uint32_t { AtName = 0x03 };
}

int dbgread_typedef(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  Dbg_TypeSpec typedef_type;
  int result = dbgread_type_for_entry(reader, entry->tag, entry->offset, &typedef_type);
  if (result != 0) return result;
  Dbg_DeclItem *record = static_cast<Dbg_DeclItem *>(dbg_type_record(typedef_type));
  if (!record) return dbgread_bad_item(reader, entry->offset);

  Dbg_TypeSpec named = dbg_primitive_type(DbgPrim_Void);
  const char *name = nullptr;
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute attribute = info.attributes[i];
    if (dbgread_is_type_attribute(attribute.code))
      result = reader->callbacks.read_type_attr(reader, &attribute, &named);
    else if (attribute.code == AtName)
      name = dbgread_string_of(reader, &attribute);
    else
      result = dbgread_strict_check(&info);
    if (result != 0) return result;
  }
  if (!name) {
    // No item; the record still says what it names for the types that refer to it.
    record->type = named;
    return dbgread_strict_check(&info);
  }
  const char *pooled = dbgread_pool_string(info.table, name);
  if (!pooled || !dbg_hl_new_typename(info.table, pooled, entry->scope, named, record)) return ErrMess_OutOfStore;
  return 0;
}

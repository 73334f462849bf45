// Variables of the DWARF 2 reader: where a location attribute puts a variable
// (an expression copied into the table's pools, or a location list in the
// kept .debug_loc) and the making of the variable item.
#include <string.h>

#include "dbg_errors.h"
#include "dbg_value.h"
#include "dwarf2_info.h"

int dwarf2_location_attr(DbgreadReader *reader, const DbgreadAttribute *attribute, DbgreadLocation *location) {
  *location = DbgreadLocation{DbgStorage_Expression, {0, 0}, 0};
  if (!attribute) return 0;
  if (attribute->is_block) {
    if (attribute->value > 0) {
      uint8_t *copy = static_cast<uint8_t *>(symtab_alloc_uncleared(reader->info.table, attribute->value));
      if (!copy) return ErrMess_OutOfStore;
      memcpy(copy, attribute->data, attribute->value);
      location->words[0] = reinterpret_cast<uintptr_t>(copy);
    }
    location->words[1] = attribute->value;
    return 0;
  }
  // A constant is the offset of a location list.
  uint32_t offset = attribute->value;
  if (!reader->loc_buffer || offset >= reader->loc_size) return dbgread_bad_item(reader, reader->entry_offset);
  location->storage = DbgStorage_List;
  location->words[0] = reinterpret_cast<uintptr_t>(reader->loc_buffer + offset);
  location->words[1] = reader->loc_base;
  location->cached = reader->loc_size - offset;
  return 0;
}

int dwarf2_make_variable(DbgreadReader *reader, const DbgreadNewVariable *variable, DbgVarItem **item) {
  *item = nullptr;
  if (!variable->name) return 0;
  DbgreadLocation location;
  uint32_t storage;
  const DbgreadAttribute *constant = variable->const_value;
  if (constant && !constant->is_block) {
    storage = DbgStorage_Constant;
    location = DbgreadLocation{storage, {constant->value, 0}, 0};
  } else {
    int result = reader->callbacks.location_attr(reader, variable->location, &location);
    if (result != 0) return result;
    storage = location.storage | variable->scope_bits;
  }
  Dbg_Value descriptor = {};
  descriptor.type = variable->type;
  DbgVarItem *made = dbg_hl_new_var(reader->info.table, variable->name, variable->scope, &descriptor, storage);
  if (!made) return ErrMess_OutOfStore;
  made->location[0] = location.words[0];
  made->location[1] = location.words[1];
  made->cached_location = location.cached;
  made->flags = variable->flags;
  made->position = variable->position;
  made->scope_start = variable->scope_start;
  *item = made;
  return 0;
}

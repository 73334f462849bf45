// Structure, class and union entries: the type record with its members, the
// class scope item the members are read under, and the type names that find
// the type ("struct$", "class$", "union$" and, for the maker's later C++
// compilers, the plain name).
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

// Turns the entry of a structure, class or union into a filled type record. The attributes are
// gathered first, then a class item is opened in the entry's scope, and the children are read
// under it through the reader's read_dies callback. That callback is handed a list for the
// members, which is afterwards flattened into the record's array. The type names are entered last,
// so an error on the way returns before a name leads to a half-filled record.
enum : uint32_t {
  TagUnion = 0x17,
  AtName = 0x03,
  AtByteSize = 0x0B,
  AtAccessibility = 0x32,
  AtArtificial = 0x34,
  AtDeclFile = 0x3A,
  AtDeclLine = 0x3B
};

// From this build on the maker's C++ compiler lets a class be named without its keyword.
const uint32_t kPlainNameBuild = 629;

struct AggregateAttributes {
  const char *name;
  uint32_t byte_size;
  uint32_t flags;
  uint32_t decl_file;
  uint32_t decl_line;
};

// Starts from defaults, so an absent attribute leaves "<NULL>" or zero. A repeated attribute
// overwrites the earlier value, while flags only accumulate.
void read_attributes(const DbgreadReader *reader, AggregateAttributes *aggregate) {
  const dbgread_context &info = reader->info;
  *aggregate = AggregateAttributes{"<NULL>", 0, 0, 0, 0};
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute &attribute = info.attributes[i];
    switch (attribute.code) {
      case AtName:
        // A string that cannot be had keeps "<NULL>", so the name is never null when strncmp reads
        // it later.
        if (const char *name = dbgread_string_of(reader, &attribute)) aggregate->name = name;
        break;
      case AtByteSize: aggregate->byte_size = attribute.value; break;
      case AtAccessibility: aggregate->flags |= dbgread_access_flags(attribute.value); break;
      case AtArtificial:
        if (attribute.value == 1) aggregate->flags |= DbgDeclFlag_Artificial;
        break;
      case AtDeclFile: aggregate->decl_file = attribute.value; break;
      case AtDeclLine: aggregate->decl_line = attribute.value; break;
      default: break;
    }
  }
}

int add_type_name(DbgreadReader *reader, Dbg_Block *scope, const char *prefix, const char *name, Dbg_TypeSpec type) {
  Dbg_SymTable *table = reader->info.table;
  const char *text = dbgread_pool_concat(table, prefix, name);
  Dbg_DeclItem *item = text ? dbg_hl_new_typename(table, text, scope, type, nullptr) : nullptr;
  if (!item) return ErrMess_OutOfStore;
  item->flags |= DbgDeclFlag_Artificial;
  return 0;
}

// In a C++ unit a class Point is entered as "class$Point" and also as "struct$Point", so either
// keyword finds it. The plain name may follow. The build test is strict: maker build 630 gets the
// plain name, 629 does not, nor does a maker unit whose build stayed 0.
int add_type_names(DbgreadReader *reader, const DbgreadEntry *entry, const char *name, Dbg_TypeSpec type) {
  bool cplusplus = dbgread_cplusplus(reader);
  int result = 0;
  if (!cplusplus) return add_type_name(reader, entry->scope, "struct$", name, type);
  if (entry->tag == TagUnion) {
    result = add_type_name(reader, entry->scope, "union$", name, type);
  } else {
    result = add_type_name(reader, entry->scope, "class$", name, type);
    if (result == 0) result = add_type_name(reader, entry->scope, "struct$", name, type);
  }
  // In C++ a class name is a type name: the maker's compilers say so from a
  // build on, other producers' units always.
  bool plain_name = reader->maker ? reader->build_number > kPlainNameBuild : strcmp(name, "<NULL>") != 0;
  const char *scope = entry->context == DbgCtx_Unit ? reader->name_prefix : nullptr;  // a namespace's
  if (result == 0 && plain_name) result = add_type_name(reader, entry->scope, scope, name, type);
  return result;
}

}  // namespace

int dbgread_aggregate(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  Dbg_TypeSpec type;
  int result = dbgread_type_for_entry(reader, entry->tag, entry->offset, &type);
  if (result != 0) return result;
  DbgAggregateRecord *record = static_cast<DbgAggregateRecord *>(dbg_type_record(type));
  if (!record) return dbgread_bad_item(reader, entry->offset);
  AggregateAttributes aggregate;
  read_attributes(reader, &aggregate);

  bool cplusplus = dbgread_cplusplus(reader);
  if (cplusplus) dbgread_mark_nested(entry->owner);
  // A name such as "__K_Foo" gives the record the name "Foo" and opens no class item. Its children
  // are then read under the entry's own owner and scope.
  bool keyword_name = cplusplus && strncmp(aggregate.name, "__K_", 4) == 0;
  const char *record_name = dbgread_pool_string(info.table, keyword_name ? aggregate.name + 4 : aggregate.name);
  if (!record_name) return ErrMess_OutOfStore;

  Dbg_DeclItem *owner = entry->owner;
  Dbg_Block *scope = entry->scope;
  if (!keyword_name) {
    // Only a class directly at unit level goes through dbgread_scoped_name; one in any other
    // context keeps its bare name.
    const char *class_name = entry->context == DbgCtx_Unit ? dbgread_scoped_name(reader, aggregate.name)
                                                           : dbgread_pool_string(info.table, aggregate.name);
    DbgClassItem *item = class_name ? dbg_hl_new_class(info.table, class_name, entry->scope, type) : nullptr;
    if (!item) return ErrMess_OutOfStore;
    item->position = dbgread_position_word(aggregate.decl_file, aggregate.decl_line);
    item->flags |= aggregate.flags;
    owner = item;
    scope = &item->block;
  }
  record->byte_size = aggregate.byte_size;
  record->name = record_name;

  DbgreadMemberList members = {nullptr, nullptr, 0};
  // The tail points at the head link, so appending to an empty list needs no special case. The
  // list must therefore stay where it is while it is being filled.
  members.tail = &members.first;
  // Set before the read, and also for an entry without children.
  entry->children_read = 1;
  if (entry->has_children) {
    result = reader->callbacks.read_dies(reader, owner, scope, DbgCtx_Aggregate, &members);
    if (result != 0) return result;
  }
  // The array is sized by the count but filled by following the links, so whoever appends a member
  // must keep both in step. With no members nothing is allocated and only the count of 0 is
  // stored.
  if (members.count > 0) {
    DbgMemberRecord **array = static_cast<DbgMemberRecord **>(
        symtab_alloc(info.table, uint32_t(members.count) * uint32_t(sizeof(DbgMemberRecord *))));
    if (!array) return ErrMess_OutOfStore;
    int32_t i = 0;
    for (DbgMemberRecord *member = members.first; member; member = member->next) array[i++] = member;
    record->members = array;
  }
  record->member_count = members.count;
  return add_type_names(reader, entry, record_name, type);
}

// Member and inheritance entries of an aggregate: the member record with its
// byte offset and type, bit fields with their storage unit, the C++ spellings
// of compiler-made member names, and static members with their values and as
// variables.
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t {
  TagInheritance = 0x1C,
  AtSibling = 0x01,
  AtLocationOld = 0x02,
  AtName = 0x03,
  AtByteSize = 0x0B,
  AtBitOffset = 0x0C,
  AtBitSize = 0x0D,
  AtConstValue = 0x1C,
  AtVirtualOld = 0x30,
  AtAccessibility = 0x32,
  AtDataMemberLocation = 0x38,
  AtDeclFile = 0x3A,
  AtDeclLine = 0x3B,
  kAtDeclaration = 0x3C,
  AtVirtuality = 0x4C
};

const uint8_t kOpPlusUconst = 0x23;
const uint8_t kOpConstantWord = 0x04;

// Storage units of bit fields by their byte size.
struct Container {
  uint32_t byte_size;
  uint8_t code;
};
const Container kContainers[] = {{1, 6}, {2, 7}, {4, 8}, {8, 9}};
const Container kDefaultContainer = {4, 8};

struct MemberAttributes {
  const char *name;
  Dbg_TypeSpec type;
  bool has_offset;
  int32_t byte_offset;
  bool has_byte_size;
  uint32_t byte_size;
  uint32_t bit_offset;
  bool has_bit_size;
  uint32_t bit_size;
  uint32_t flags;
  uint32_t decl_file;
  uint32_t decl_line;
  bool declaration;
  const DbgreadAttribute *location;     // a location block that is no plain offset
  const DbgreadAttribute *const_value;  // other producers' static member's value
};

// The byte offset a member location block gives.
bool offset_of(const DbgreadReader *reader, const DbgreadAttribute &attribute, int32_t *offset) {
  if (!attribute.is_block || attribute.value < 1) return false;
  DbgCursor cursor = dbg_cursor(attribute.data + 1, attribute.value - 1);
  uint32_t value = 0;
  if (attribute.data[0] == kOpPlusUconst)
    value = dbgread_uleb(&cursor);
  else if (attribute.data[0] == kOpConstantWord)
    value = dbgread_word(reader->info.state, &cursor);
  else
    return false;
  if (cursor.overrun) return false;
  *offset = int32_t(value);
  return true;
}

int read_attributes(DbgreadReader *reader, MemberAttributes *member) {
  dbgread_context &info = reader->info;
  *member = MemberAttributes{};
  member->type = dbg_primitive_type(DbgPrim_Void);
  member->byte_offset = -1;
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute attribute = info.attributes[i];
    int result = 0;
    if (dbgread_is_type_attribute(attribute.code)) {
      result = reader->callbacks.read_type_attr(reader, &attribute, &member->type);
      if (result != 0) return result;
      continue;
    }
    switch (attribute.code) {
      case AtSibling:
      case AtVirtualOld:
      case AtVirtuality: break;
      case AtBitOffset: member->bit_offset = attribute.value; break;
      case AtBitSize: member->has_bit_size = true, member->bit_size = attribute.value; break;
      case AtByteSize: member->has_byte_size = true, member->byte_size = attribute.value; break;
      case AtLocationOld:
      case AtDataMemberLocation:
        if (offset_of(reader, attribute, &member->byte_offset))
          member->has_offset = true;
        else if (attribute.is_block && attribute.value > 0)
          member->location = &info.attributes[i];
        break;
      case AtName: member->name = dbgread_string_of(reader, &attribute); break;
      case AtAccessibility: member->flags |= dbgread_access_flags(attribute.value); break;
      case AtDeclFile: member->decl_file = attribute.value; break;
      case AtDeclLine: member->decl_line = attribute.value; break;
      case kAtDeclaration: member->declaration = true; break;
      case AtConstValue:
        // Other producers give a static member initialised in its class its
        // value here (the maker's units do not).
        if (reader->maker)
          result = dbgread_strict_check(&info);
        else
          member->const_value = &info.attributes[i];
        break;
      default: result = dbgread_strict_check(&info); break;
    }
    if (result != 0) return result;
  }
  return 0;
}

int bit_field_type(DbgreadReader *reader, const MemberAttributes &member, Dbg_TypeSpec *type) {
  DbgBitFieldRecord *record =
      static_cast<DbgBitFieldRecord *>(symtab_alloc(reader->info.table, sizeof(DbgBitFieldRecord)));
  if (!record) return ErrMess_OutOfStore;
  Container container = kDefaultContainer;
  uint32_t byte_offset = 0;
  if (member.has_byte_size && member.has_offset) {
    for (const Container &candidate : kContainers)
      if (candidate.byte_size == member.byte_size) container = candidate;
    byte_offset = uint32_t(member.byte_offset);
  }
  int32_t position = int32_t(container.byte_size * 8) - int32_t(member.bit_offset) - int32_t(member.bit_size);
  record->declared = member.type;
  record->container_code = container.code;
  record->container_size = uint8_t(container.byte_size);
  record->byte_offset = byte_offset;
  record->bit_size = uint8_t(member.bit_size > 0xFF ? 0xFF : member.bit_size);
  record->bit_position = uint8_t(position > 0 ? position : 0);
  *type = dbg_type_of(DbgSort_BitField, 0, reinterpret_cast<uintptr_t>(record));
  return 0;
}

// The C++ spelling of a member's name.
const char *member_name(DbgreadReader *reader, const DbgreadEntry *entry, const MemberAttributes &member) {
  Dbg_SymTable *table = reader->info.table;
  if (dbgread_cplusplus(reader)) {
    if (entry->tag == TagInheritance) {
      const Dbg_TypeSpec &base = member.type;
      const DbgAggregateRecord *record = nullptr;
      if (base.sort == DbgSort_Structure || base.sort == DbgSort_Class || base.sort == DbgSort_Union)
        record = static_cast<const DbgAggregateRecord *>(dbg_type_record(base));
      return dbgread_pool_concat(table, "::", record && record->name ? record->name : "BASECLASS");
    }
    if (member.name && (strncmp(member.name, "__P_", 4) == 0 || strncmp(member.name, "__K_", 4) == 0))
      return dbgread_pool_concat(table, "::", member.name + 4);
    if (member.name && strncmp(member.name, "__C_", 4) == 0) return dbgread_pool_string(table, "::CORE_OF_CLASS");
  }
  return member.name ? dbgread_pool_string(table, member.name) : nullptr;
}

// The kind of a static member: the maker's units read it at the address its
// record holds; other producers' is a constant when its declaration gives a
// value that fits a word (as a variable's does), else it has none until a
// definition places it.
int32_t static_kind(const DbgreadReader *reader, const MemberAttributes &member) {
  if (reader->maker) return DbgMember_Static;
  return member.const_value && !member.const_value->is_block ? DbgMember_Constant : DbgMember_NoValue;
}

}  // namespace

int dbgread_member(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  DbgreadMemberList *list = static_cast<DbgreadMemberList *>(entry->collector);
  if (!list) return dbgread_bad_item(reader, entry->offset);
  MemberAttributes member;
  int result = read_attributes(reader, &member);
  if (result != 0) return result;

  DbgMemberRecord *node = static_cast<DbgMemberRecord *>(symtab_alloc(info.table, sizeof(DbgMemberRecord)));
  if (!node) return ErrMess_OutOfStore;
  node->kind = member.declaration ? static_kind(reader, member) : DbgMember_Plain;
  node->byte_offset = member.byte_offset;
  if (node->kind == DbgMember_Constant) node->constant = member.const_value->value;
  node->type = member.type;
  if (member.has_bit_size) {
    result = bit_field_type(reader, member, &node->type);
    if (result != 0) return result;
  }
  node->name = member_name(reader, entry, member);
  bool named = member.name || (dbgread_cplusplus(reader) && entry->tag == TagInheritance);
  if (named && !node->name) return ErrMess_OutOfStore;
  node->position = dbgread_position_word(member.decl_file, member.decl_line);
  node->flags = member.flags;
  if (entry->tag == TagInheritance) node->flags |= DbgMemberFlag_Base;
  // Other producers place a virtual base by an expression over the object's
  // address: it is kept, to be run over each object.
  if (member.location && !reader->maker) {
    uint8_t *copy = static_cast<uint8_t *>(symtab_alloc_uncleared(info.table, member.location->value));
    if (!copy) return ErrMess_OutOfStore;
    memcpy(copy, member.location->data, member.location->value);
    node->location = copy;
    node->location_size = member.location->value;
  }

  if (member.declaration) {
    DbgreadNewVariable variable = {};
    variable.name = node->name;
    variable.type = member.type;
    variable.scope = entry->scope;
    variable.scope_bits = dbgread_scope_bits(entry->scope, false);
    variable.flags = member.flags | DbgDeclFlag_Declaration;
    variable.position = node->position;
    variable.const_value = member.const_value;
    DbgVarItem *item = nullptr;
    result = reader->callbacks.make_variable(reader, &variable, &item);
    if (result != 0) return result;
    if (item) {
      result = dbgread_decl_map_add(&info.decl_map, entry->offset, item, 0, 0);
      if (result != 0) return result;
    }
  }
  *list->tail = node;
  list->tail = &node->next;
  ++list->count;
  return 0;
}

// Variable and parameter entries: their names, types, locations and flags,
// the argument count of their procedure, and the incomplete mark of a
// structure that an external declaration names without members.
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t {
  TagFormalParameter = 0x05,
  AtSibling = 0x01,
  AtLocation = 0x02,
  AtName = 0x03,
  AtMemberRef = 0x14,
  AtConstValue = 0x1C,
  AtDefaultValue = 0x1E,
  AtStartScope = 0x2C,
  AtAccessibility = 0x32,
  AtArtificial = 0x34,
  AtDeclFile = 0x3A,
  AtDeclLine = 0x3B,
  kAtDeclaration = 0x3C,
  AtExternal = 0x3F,
  AtSpecification = 0x47
};

const uint8_t kOpAddr = 0x03;

struct VarAttributes {
  const char *name;
  Dbg_TypeSpec type;
  const DbgreadAttribute *location;
  const DbgreadAttribute *const_value;
  uint32_t scope_start;
  uint32_t flags;
  uint32_t decl_file;
  uint32_t decl_line;
  bool declaration;
  bool external;
  bool specification;
  bool name_in_pool;        // the name came from the declaration it completes
  bool reference;           // the type attribute names a C++ reference type
  Dbg_DeclItem *specified;  // the declaration DW_AT_specification names, when read
};

// The address of a location that is a plain DW_OP_addr, else 0.
uint32_t address_of(const DbgreadReader *reader, const DbgreadAttribute *location) {
  if (!location || !location->is_block || location->value < 5 || location->data[0] != kOpAddr) return 0;
  DbgCursor cursor = dbg_cursor(location->data + 1, 4);
  return dbgread_word(reader->info.state, &cursor);
}

int read_attributes(DbgreadReader *reader, VarAttributes *variable) {
  dbgread_context &info = reader->info;
  *variable = VarAttributes{};
  variable->type = dbg_primitive_type(DbgPrim_Void);
  variable->location = dbgread_find_attribute(&info, AtLocation);
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute &attribute = info.attributes[i];
    int result = 0;
    if (dbgread_is_type_attribute(attribute.code)) {
      result = reader->callbacks.read_type_attr(reader, &attribute, &variable->type);
      if (result != 0) return result;
      variable->reference = !attribute.is_block && reader->callbacks.is_reference_type &&
                            reader->callbacks.is_reference_type(reader, attribute.value);
      continue;
    }
    switch (attribute.code) {
      case AtSibling:
      case AtDefaultValue: break;
      case AtLocation: variable->location = &attribute; break;
      case AtName:
        variable->name = dbgread_string_of(reader, &attribute);
        variable->name_in_pool = false;
        break;
      case AtMemberRef: {
        Dbg_TypeSpec member;
        result = attribute.is_block ? 0 : reader->callbacks.type_of_ref(reader, attribute.value, &member);
        if (result == ErrMess_OutOfStore) return result;
        result = 0;
        break;
      }
      case AtConstValue: variable->const_value = &attribute; break;
      case AtStartScope: variable->scope_start = attribute.value; break;
      case AtAccessibility: variable->flags |= dbgread_access_flags(attribute.value); break;
      case AtArtificial:
        if (attribute.value == 1) variable->flags |= DbgDeclFlag_Artificial;
        break;
      case AtDeclFile: variable->decl_file = attribute.value; break;
      case AtDeclLine: variable->decl_line = attribute.value; break;
      case kAtDeclaration: variable->declaration = true; break;
      case AtExternal:
        if (attribute.value != 0) variable->external = true;
        break;
      case AtSpecification: {
        Dbg_DeclItem *declaration = nullptr;
        int nested = 0;
        variable->external = true;
        variable->specification = true;
        result = dbgread_specification(reader, attribute.value, address_of(reader, variable->location),
                                       &variable->name, &variable->type, &declaration, &nested);
        variable->name_in_pool = true;
        variable->specified = declaration;
        break;
      }
      default: result = dbgread_strict_check(&info); break;
    }
    if (result != 0) return result;
  }
  return 0;
}

// An external declaration of a structure or union whose members are given
// elsewhere marks the record incomplete.
void mark_incomplete(const VarAttributes &variable) {
  if (!variable.declaration || !variable.external || variable.specification) return;
  const Dbg_TypeSpec &type = variable.type;
  if (type.pointer_depth != 0 || (type.sort != DbgSort_Structure && type.sort != DbgSort_Union)) return;
  DbgAggregateRecord *record = static_cast<DbgAggregateRecord *>(dbg_type_record(type));
  if (record && record->member_count == 0) record->incomplete = 1;
}

// The definition of a static data member gives the member its address: the
// member then lies there, never in the object's own storage.
void place_static_member(const DbgreadReader *reader, const VarAttributes &variable) {
  if (!variable.specified || reader->maker) return;
  const Dbg_DeclItem *owner = dbg_hl_owner(variable.specified);
  uint32_t address = address_of(reader, variable.location);
  if (!owner || owner->kind != DbgDecl_ClassScope || address == 0) return;
  const Dbg_TypeSpec &type = owner->type;
  if (type.sort != DbgSort_Structure && type.sort != DbgSort_Class && type.sort != DbgSort_Union) return;
  const DbgAggregateRecord *record = static_cast<const DbgAggregateRecord *>(dbg_type_record(type));
  if (!record || !record->members) return;
  for (int32_t i = 0; i < record->member_count; ++i) {
    DbgMemberRecord *member = record->members[i];
    if (member && (member->kind == DbgMember_NoValue || member->kind == DbgMember_Constant) && member->name &&
        variable.specified->name && strcmp(member->name, variable.specified->name) == 0) {
      member->kind = DbgMember_AtAddress;
      member->byte_offset = int32_t(address);
    }
  }
}

}  // namespace

int dbgread_variable(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  if (!entry->scope || !entry->scope->owner) return ErrMess_DbgTableFormat;
  VarAttributes variable;
  int result = read_attributes(reader, &variable);
  if (result != 0) return result;

  bool parameter = entry->tag == TagFormalParameter;
  Dbg_DeclItem *owner = entry->owner;
  const char *name = variable.name;
  if (dbgread_cplusplus(reader) && name) {
    if (parameter && strcmp(name, "___this") == 0 && owner && owner->name && strstr(owner->name, "::"))
      name = "this";
    if (strncmp(name, "<Anon", 5) == 0) name = nullptr;
  }
  if (parameter) {
    bool counted = !name || strcmp(name, "__struct_result") != 0;
    if (counted && owner && entry->context == DbgCtx_Procedure) ++static_cast<DbgProcItem *>(owner)->argument_count;
    if (!name) name = "";
  }

  DbgreadNewVariable made = {};
  bool pooled = variable.name_in_pool && name == variable.name;
  made.name = name && !pooled ? dbgread_pool_string(info.table, name) : name;
  // Other producers' C++ variables of the top level go by their qualified
  // names: those of the namespaces read around them, or their symbols'.
  if (name && !pooled && !parameter && entry->context == DbgCtx_Unit) {
    const char *qualified = dbgread_symbol_qualified_name(reader, name, address_of(reader, variable.location));
    made.name = qualified ? qualified : dbgread_scoped_name(reader, name);
  }
  if (name && !made.name) return ErrMess_OutOfStore;
  made.type = variable.type;
  // Other producers' references are used as the object they refer to, as in
  // C++: the variable takes the referred type and reads its address from its
  // location (the maker's units read a reference as a pointer).
  bool reference = variable.reference && !reader->maker && variable.type.pointer_depth > 0;
  if (reference) --made.type.pointer_depth;
  made.scope = entry->scope;
  made.location = variable.location;
  made.const_value = variable.const_value;
  made.scope_bits = dbgread_scope_bits(entry->scope, variable.external);
  made.flags = variable.flags | (parameter ? uint32_t(DbgDeclFlag_Parameter) : 0u) |
               (variable.declaration ? uint32_t(DbgDeclFlag_Declaration) : 0u) |
               (reference ? uint32_t(DbgDeclFlag_Reference) : 0u);
  made.position = dbgread_position_word(variable.decl_file, variable.decl_line);
  made.scope_start = variable.scope_start;
  DbgVarItem *item = nullptr;
  result = reader->callbacks.make_variable(reader, &made, &item);
  if (result != 0) return result;
  mark_incomplete(variable);
  place_static_member(reader, variable);
  // Other producers complete a declaration (a global declared extern, then
  // defined) by an entry whose DW_AT_specification refers back to it; the
  // definition then stands for the declaration of its own scope in lookups
  // by name (a static member's declaration stays its class's).
  if (reader->maker) return 0;
  Dbg_DeclItem *declared = variable.specified;
  if (item && declared && declared->kind == DbgDecl_Variable && declared->scope == entry->scope &&
      (declared->flags & DbgDeclFlag_Declaration))
    declared->kind = DbgDecl_Hidden;
  if (item && variable.declaration && !variable.specification)
    return dbgread_decl_map_add(&info.decl_map, entry->offset, item, 0, 0);
  return 0;
}

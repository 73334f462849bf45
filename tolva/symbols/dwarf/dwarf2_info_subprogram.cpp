// Procedure entries (subprograms and inlined subroutines): the procedure item
// with its range, entry address and flags, its parameters and locals, and
// the hiding of declarations and of C++ members the user never names.
#include <string.h>

#include "dbg_errors.h"
#include "decl_member_names.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t {
  AtSibling = 0x01,
  AtName = 0x03,
  AtMemberRef = 0x14,
  AtLowPc = 0x11,
  AtHighPc = 0x12,
  AtInline = 0x20,
  AtVirtualOld = 0x30,
  AtAbstractOrigin = 0x31,
  AtAccessibility = 0x32,
  AtArtificial = 0x34,
  AtDeclFile = 0x3A,
  AtDeclLine = 0x3B,
  kAtDeclaration = 0x3C,
  AtExternal = 0x3F,
  AtFrameBase = 0x40,
  AtSpecification = 0x47,
  AtVirtuality = 0x4C,
  AtEntryOffset = 0x2000,
  AtBodyOffset = 0x2001,
  AtListBase = 0x2002,
  AtMakerFlag = 0x202,
  AtEntryAddress = 0x203
};

const uint32_t kTagSubprogram = 0x2E;

// Names a C++ user never calls by name.
const char *const kHiddenPrefixes[] = {"__ct__", "__dt__", "__as__", "<Anon"};

struct ProcAttributes {
  const char *name;
  bool name_from_specification;
  int nested_specification;
  Dbg_TypeSpec type;
  uint32_t low_pc;
  uint32_t high_pc;
  bool has_low;
  bool has_high;
  uint32_t flags;
  uint32_t decl_file;
  uint32_t decl_line;
  bool declaration;
  bool inlined;
  bool has_origin;          // DW_AT_abstract_origin: the attributes of the origin follow the entry's own
  uint32_t origin_offset;   // the entry's own DW_AT_abstract_origin
  Dbg_DeclItem *specified;  // the declaration DW_AT_specification names, when read
  int entry_kind;           // 0 low pc, 1 low pc + offset, 2 absolute
  uint32_t entry_value;
};

int read_attributes(DbgreadReader *reader, ProcAttributes *proc) {
  dbgread_context &info = reader->info;
  *proc = ProcAttributes{};
  proc->name = "<NULL>";
  proc->type = dbg_primitive_type(DbgPrim_Void);
  proc->low_pc = proc->high_pc = 0xFFFFFFFFu;
  // The low pc is read first, wherever it stands among the attributes, so that
  // the message about a DW_AT_specification entry can name it.
  if (const DbgreadAttribute *low = dbgread_find_attribute(&info, AtLowPc)) proc->low_pc = low->value;
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute attribute = info.attributes[i];
    int result = 0;
    if (dbgread_is_type_attribute(attribute.code)) {
      result = reader->callbacks.read_type_attr(reader, &attribute, &proc->type);
      if (result != 0) return result;
      continue;
    }
    switch (attribute.code) {
      case AtSibling:
      case AtExternal:
      case AtFrameBase:
      case AtBodyOffset:
      case AtListBase:
      case AtMakerFlag: break;
      case AtName:
        if (const char *name = dbgread_string_of(reader, &attribute)) proc->name = name;
        break;
      case AtLowPc: proc->low_pc = attribute.value, proc->has_low = true; break;
      case AtHighPc: proc->high_pc = attribute.value, proc->has_high = true; break;
      case AtMemberRef: {
        Dbg_TypeSpec member;
        result = attribute.is_block ? 0 : reader->callbacks.type_of_ref(reader, attribute.value, &member);
        if (result == ErrMess_OutOfStore) return result;
        break;
      }
      case AtInline:
        if (attribute.value == 1 || attribute.value == 3) proc->inlined = true;
        break;
      case AtAbstractOrigin:
        if (!proc->has_origin && !attribute.is_block) proc->origin_offset = attribute.value;
        proc->has_origin = true;
        break;
      case AtVirtualOld:
      case AtVirtuality:
        if (attribute.value != 0) proc->flags |= DbgDeclFlag_Virtual;
        break;
      case AtAccessibility: proc->flags |= dbgread_access_flags(attribute.value); break;
      case AtArtificial:
        if (attribute.value == 1) proc->flags |= DbgDeclFlag_Artificial;
        break;
      case AtDeclFile: proc->decl_file = attribute.value; break;
      case AtDeclLine: proc->decl_line = attribute.value; break;
      case kAtDeclaration: proc->declaration = true; break;
      case AtSpecification: {
        Dbg_DeclItem *declaration = nullptr;
        result = dbgread_specification(reader, attribute.value, proc->low_pc, &proc->name, &proc->type, &declaration,
                                       &proc->nested_specification);
        if (result != 0) return result;
        proc->name_from_specification = true;
        proc->specified = declaration;
        break;
      }
      case AtEntryOffset: proc->entry_kind = 1, proc->entry_value = attribute.value; break;
      case AtEntryAddress: proc->entry_kind = 2, proc->entry_value = attribute.value; break;
      default: result = dbgread_strict_check(&info); break;
    }
    if (result != 0) return result;
  }
  return 0;
}

// The abstract instance at an offset, read before; null when it was not
// (the declaration map also holds the declarations DW_AT_specification names).
DbgProcItem *origin_of(DbgreadReader *reader, uint32_t offset) {
  void *found = nullptr;
  if (dbgread_decl_map_lookup(reader->info.decl_map, offset, &found, nullptr, nullptr) != 0 || !found)
    return nullptr;
  Dbg_DeclItem *item = static_cast<Dbg_DeclItem *>(found);
  bool abstract = item->kind == DbgDecl_Hidden && (item->flags & DbgDeclFlag_Inlined) &&
                  !(item->flags & DbgDeclFlag_Declaration);
  return abstract ? static_cast<DbgProcItem *>(item) : nullptr;
}

// A copy of the function joins it; the copy that stands for the function in
// lookups by name is its first out-of-line copy, else its first copy.
void note_copy(DbgProcItem *origin, DbgProcItem *copy, bool inlined) {
  copy->origin = origin;
  if (copy->kind != DbgDecl_Procedure) return;
  DbgProcItem *current = origin->stand_in;
  if (!current || (!inlined && (current->flags & DbgDeclFlag_Inlined))) origin->stand_in = copy;
}

// A copy whose abstract instance lies further on in the section waits for
// it; false when memory runs out.
bool wait_for_origin(DbgreadReader *reader, DbgProcItem *copy, uint32_t origin_offset) {
  DbgreadPendingCopy *pending =
      static_cast<DbgreadPendingCopy *>(symtab_alloc(reader->info.table, uint32_t(sizeof(DbgreadPendingCopy))));
  if (!pending) return false;
  pending->copy = copy;
  pending->origin_offset = origin_offset;
  pending->next = reader->pending_copies;
  reader->pending_copies = pending;
  return true;
}

// The abstract instance at an offset, just read, takes the copies that were
// read before it: they join the function, and the qualified name an
// out-of-line copy's symbol gave becomes the name of the function and of
// all its copies.  False when memory runs out.
bool join_waiting_copies(DbgreadReader *reader, DbgProcItem *origin, uint32_t offset) {
  const char *qualified = nullptr;
  for (DbgreadPendingCopy **link = &reader->pending_copies; *link;) {
    DbgreadPendingCopy *pending = *link;
    if (pending->origin_offset != offset) {
      link = &pending->next;
      continue;
    }
    *link = pending->next;
    DbgProcItem *copy = pending->copy;
    bool inlined = (copy->flags & DbgDeclFlag_Inlined) != 0;
    if (!inlined && copy->name && origin->name && strcmp(copy->name, origin->name) != 0) qualified = copy->name;
    note_copy(origin, copy, inlined);
  }
  return !qualified || dbg_hl_rename_function(reader->info.table, origin, qualified);
}

bool hidden_cplusplus_name(const char *name) {
  for (const char *prefix : kHiddenPrefixes)
    if (strncmp(name, prefix, strlen(prefix)) == 0) return true;
  bool qualified = strstr(name, "::") != nullptr;
  return qualified && (dbg_decl_is_ctor_name(name) || dbg_decl_is_dtor_name(name) || dbg_decl_is_assign_name(name));
}

}  // namespace

int dbgread_subprogram(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  ProcAttributes proc;
  int result = read_attributes(reader, &proc);
  if (result != 0) return result;
  bool cplusplus = dbgread_cplusplus(reader);
  bool in_class_body = entry->context == DbgCtx_Aggregate;
  // A subprogram entry with a pc range whose abstract origin is an inlined
  // procedure is that procedure's out-of-line copy: a real procedure, named
  // and typed by its origin, whose frame is unwound like any other.
  if (entry->tag == kTagSubprogram && proc.has_origin && (proc.has_low || proc.has_high)) proc.inlined = false;

  // Copies of one function (its out-of-line copies and the calls inlined
  // into other procedures) name the abstract instance they were made from,
  // and go by its name (the maker's units keep their reading).
  bool abstract_instance = entry->tag == kTagSubprogram && proc.inlined && !proc.has_origin && !proc.has_low &&
                           !proc.has_high && !reader->maker;
  DbgProcItem *origin = proc.has_origin && !reader->maker ? origin_of(reader, proc.origin_offset) : nullptr;

  // Other producers' C++ procedures go by their qualified names: those of
  // the namespaces read around them, or those their symbols give (a strict
  // DWARF 2 unit writes no namespaces, and names a member function by its
  // classes alone).  An out-of-line copy's symbol names the whole function.
  const char *qualified = nullptr;
  if (entry->tag == kTagSubprogram && proc.has_low)
    qualified = dbgread_symbol_scope_name(reader, proc.name, proc.low_pc);
  const char *name = proc.name;
  if (origin) {
    if (qualified && strcmp(qualified, origin->name) != 0 && !dbg_hl_rename_function(info.table, origin, qualified))
      return ErrMess_OutOfStore;
    name = origin->name;
  } else if (qualified) {
    name = qualified;
  } else if (!proc.name_from_specification) {
    name = in_class_body || (proc.inlined && !abstract_instance) ? dbgread_pool_string(info.table, proc.name)
                                                                 : dbgread_scoped_name(reader, proc.name);
  }
  DbgProcItem *item = name ? dbg_hl_new_proc(info.table, name, entry->scope, -1, proc.type) : nullptr;
  if (!item) return ErrMess_OutOfStore;
  item->argument_count = 0;
  // Other producers write a member function's definition outside its class,
  // named only by DW_AT_specification: a real procedure under the qualified
  // name of its declaration, in that declaration's class (an abstract
  // instance without code stays hidden; its out-of-line copies are the
  // procedures).  The maker's definitions so named stay hidden.
  bool defines_declaration = proc.name_from_specification && proc.specified && !reader->maker && !proc.declaration &&
                             (proc.has_low || proc.has_high);
  Dbg_DeclItem *declared_class = nullptr;
  if (defines_declaration) {
    Dbg_DeclItem *owner = dbg_hl_owner(proc.specified);
    if (owner && owner->kind == DbgDecl_ClassScope) declared_class = owner;
  }
  if ((in_class_body && cplusplus) || (proc.name_from_specification && !defines_declaration) || proc.declaration ||
      (proc.inlined && !proc.has_low && !proc.has_high))
    item->kind = DbgDecl_Hidden;

  if (entry->has_children) {
    entry->children_read = 1;
    result = reader->callbacks.read_dies(reader, item, &item->block, DbgCtx_Procedure, nullptr);
    if (result != 0) return result;
  }
  if (cplusplus && item->kind == DbgDecl_Procedure && item->argument_count == 0 && hidden_cplusplus_name(item->name))
    item->kind = DbgDecl_Hidden;
  if (proc.nested_specification) dbgread_mark_nested(entry->owner);

  switch (proc.entry_kind) {
    case 1: item->entry = proc.entry_value + proc.low_pc; break;
    case 2: item->entry = proc.entry_value; break;
    default: item->entry = proc.low_pc; break;
  }
  item->block.start = proc.low_pc;
  item->block.end = proc.high_pc;
  item->file = info.unit_file;
  item->class_scope = in_class_body ? entry->owner : declared_class;
  item->position = dbgread_position_word(proc.decl_file, proc.decl_line);
  if (defines_declaration && item->position == 0) item->position = proc.specified->position;
  item->flags |= proc.flags;
  if (proc.inlined) item->flags |= DbgDeclFlag_Inlined;
  if (proc.declaration) item->flags |= DbgDeclFlag_Declaration;
  if (proc.high_pc <= proc.low_pc) item->flags |= DbgDeclFlag_EmptyRange;
  if (origin) note_copy(origin, item, proc.inlined);
  if (!origin && proc.has_origin && !reader->maker && proc.origin_offset > entry->offset &&
      (proc.has_low || proc.has_high) && !wait_for_origin(reader, item, proc.origin_offset))
    return ErrMess_OutOfStore;
  if (abstract_instance && !join_waiting_copies(reader, item, entry->offset)) return ErrMess_OutOfStore;
  if (proc.declaration || abstract_instance) return dbgread_decl_map_add(&info.decl_map, entry->offset, item, 0, 0);
  return 0;
}

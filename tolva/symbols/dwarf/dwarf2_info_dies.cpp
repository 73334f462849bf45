// The walk over the debug entries of one level: reading each entry's
// attributes (with those of its abstract origin), dispatching it by its tag
// and context, and passing over the children nobody reads.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

const uint32_t kAtDeclaration = 0x3C;
const uint32_t kAtAbstractOrigin = 0x31;

// The entries a walk reads in the contexts it allows.
typedef int EntryRoutine(DbgreadReader *reader, DbgreadEntry *entry);

int read_array(DbgreadReader *reader, DbgreadEntry *entry);
int read_enumeration(DbgreadReader *reader, DbgreadEntry *entry);
int read_subrange(DbgreadReader *reader, DbgreadEntry *entry);
int read_enumerator(DbgreadReader *reader, DbgreadEntry *entry);
int read_cached_type(DbgreadReader *reader, DbgreadEntry *entry);
int read_procedure(DbgreadReader *reader, DbgreadEntry *entry);
int read_nothing(DbgreadReader *, DbgreadEntry *) { return 0; }

enum : uint32_t {
  AnyContext = 0xFF,
  InSubroutineType = 1u << DbgCtx_SubroutineType,
  InProcedure = 1u << DbgCtx_Procedure,
  InAggregate = 1u << DbgCtx_Aggregate,
  InEnumeration = 1u << DbgCtx_Enumeration,
  InArray = 1u << DbgCtx_Array
};

// What an entry of a known tag met outside its contexts becomes.
enum Misplaced { Misplaced_Bad, Misplaced_Ignored };

struct TagRule {
  uint32_t tag;
  uint32_t contexts;
  EntryRoutine *routine;
  Misplaced misplaced;
};

const TagRule kTagRules[] = {
    {0x01, AnyContext, read_array, Misplaced_Bad},                    // array type
    {0x02, AnyContext, dbgread_aggregate, Misplaced_Bad},             // class type
    {0x04, AnyContext, read_enumeration, Misplaced_Bad},              // enumeration type
    {0x05, InSubroutineType, dbgread_param_type, Misplaced_Ignored},  // formal parameter
    {0x05, InProcedure, dbgread_variable, Misplaced_Ignored},
    {0x0A, AnyContext, read_nothing, Misplaced_Bad},             // label
    {0x0B, AnyContext, dbgread_lexical_block, Misplaced_Bad},    // lexical block
    {0x0C, AnyContext, dbgread_variable, Misplaced_Bad},         // variable of the older tag
    {0x0D, InAggregate, dbgread_member, Misplaced_Bad},          // member
    {0x0F, AnyContext, read_cached_type, Misplaced_Bad},         // pointer type
    {0x10, AnyContext, read_cached_type, Misplaced_Bad},         // reference type
    {0x13, AnyContext, dbgread_aggregate, Misplaced_Bad},        // structure type
    {0x15, AnyContext, dbgread_subroutine_type, Misplaced_Bad},  // subroutine type
    {0x16, AnyContext, dbgread_typedef, Misplaced_Bad},          // typedef
    {0x17, AnyContext, dbgread_aggregate, Misplaced_Bad},        // union type
    {0x18, AnyContext, read_nothing, Misplaced_Bad},             // unspecified parameters
    {0x1C, InAggregate, dbgread_member, Misplaced_Bad},          // inheritance
    {0x1D, AnyContext, read_procedure, Misplaced_Bad},           // inlined subroutine
    {0x1F, AnyContext, read_nothing, Misplaced_Bad},             // pointer to member type
    {0x20, AnyContext, read_nothing, Misplaced_Bad},             // set type
    {0x21, InArray, read_subrange, Misplaced_Bad},               // subrange type
    {0x24, AnyContext, read_cached_type, Misplaced_Bad},         // base type
    {0x26, AnyContext, read_cached_type, Misplaced_Bad},         // const type
    {0x28, InEnumeration, read_enumerator, Misplaced_Bad},       // enumerator
    {0x2E, AnyContext, read_procedure, Misplaced_Bad},           // subprogram
    {0x2F, AnyContext, read_nothing, Misplaced_Bad},             // template type parameter
    {0x30, AnyContext, read_nothing, Misplaced_Bad},             // template value parameter
    {0x34, AnyContext, dbgread_variable, Misplaced_Bad},         // variable
    {0x35, AnyContext, read_cached_type, Misplaced_Bad},         // volatile type
};

int walk_children(DbgreadReader *reader, DbgreadEntry *entry, Dbg_DeclItem *owner, Dbg_Block *scope, int context,
                  void *collector) {
  entry->children_read = 1;
  if (!entry->has_children) return 0;
  return reader->callbacks.read_dies(reader, owner, scope, context, collector);
}

// The array records an array entry's subranges fill: one subrange bounds the
// entry's own record; each further one is the dimension inside the one
// before (the rows of a C array are its first subrange), a record of its own
// that takes over the element type.  The maker's compiler writes one array
// entry per dimension: in its units each subrange bounds the entry's own
// record, and the last one stands.
struct ArrayDimensions {
  DbgArrayRecord *outermost;
  DbgArrayRecord *innermost;
  int32_t count;
};

int read_array(DbgreadReader *reader, DbgreadEntry *entry) {
  Dbg_TypeSpec array;
  int result = dbgread_type_for_entry(reader, entry->tag, entry->offset, &array);
  if (result != 0) return result;
  DbgArrayRecord *record = static_cast<DbgArrayRecord *>(dbg_type_record(array));
  const DbgreadAttribute *type = dbgread_find_attribute(&reader->info, 0x49);
  if (!type || !record || !entry->has_children) return dbgread_bad_item(reader, entry->offset);
  result = reader->callbacks.read_type_attr(reader, type, &record->element);
  if (result != 0) return result;
  ArrayDimensions dimensions = {record, record, 0};
  return walk_children(reader, entry, entry->owner, entry->scope, DbgCtx_Array, &dimensions);
}

int read_subrange(DbgreadReader *reader, DbgreadEntry *entry) {
  ArrayDimensions *dimensions = static_cast<ArrayDimensions *>(entry->collector);
  if (!dimensions) return dbgread_bad_item(reader, entry->offset);
  DbgArrayRecord *record = dimensions->outermost;
  if (dimensions->count > 0 && !reader->maker) {
    record = static_cast<DbgArrayRecord *>(symtab_alloc(reader->info.table, sizeof(DbgArrayRecord)));
    if (!record) return ErrMess_OutOfStore;
    record->element = dimensions->innermost->element;
    dimensions->innermost->element = dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(record));
    dimensions->innermost = record;
  }
  ++dimensions->count;
  const DbgreadAttribute *lower = dbgread_find_attribute(&reader->info, 0x22);
  const DbgreadAttribute *upper = dbgread_find_attribute(&reader->info, 0x2F);
  record->lower = lower && !lower->is_block ? int32_t(lower->value) : 0;
  bool upper_given = upper && !upper->is_block;
  record->upper = upper_given ? int32_t(upper->value) : 0;
  record->bound_flags = upper_given ? DbgArray_LowerConstant | DbgArray_UpperConstant
                                    : DbgArray_LowerConstant | DbgArray_UpperUndefined;
  return 0;
}

int read_enumeration(DbgreadReader *reader, DbgreadEntry *entry) {
  const char *name = dbgread_string_of(reader, dbgread_find_attribute(&reader->info, 0x03));
  const DbgreadAttribute *size = dbgread_find_attribute(&reader->info, 0x0B);
  uint32_t byte_size = size && !size->is_block ? size->value : 0;
  // The name lives in .debug_info, which the walk below leaves in place.
  DbgreadEnumeratorNode *enumerators = nullptr;
  int result = walk_children(reader, entry, entry->owner, entry->scope, DbgCtx_Enumeration, &enumerators);
  if (result == 0) return dbgread_enumeration(reader, entry, name, byte_size, enumerators);
  while (enumerators) {
    DbgreadEnumeratorNode *next = enumerators->next;
    free(enumerators);
    enumerators = next;
  }
  return result;
}

int read_enumerator(DbgreadReader *reader, DbgreadEntry *entry) {
  DbgreadEnumeratorNode **list = static_cast<DbgreadEnumeratorNode **>(entry->collector);
  if (!list) return dbgread_bad_item(reader, entry->offset);
  DbgreadEnumeratorNode *node = static_cast<DbgreadEnumeratorNode *>(calloc(1, sizeof *node));
  if (!node) return ErrMess_OutOfStore;
  node->name = dbgread_string_of(reader, dbgread_find_attribute(&reader->info, 0x03));
  const DbgreadAttribute *value = dbgread_find_attribute(&reader->info, 0x1C);
  node->value = value && !value->is_block ? int32_t(value->value) : 0;
  node->next = *list;
  *list = node;
  return 0;
}

int read_cached_type(DbgreadReader *reader, DbgreadEntry *entry) {
  Dbg_TypeSpec type;
  return reader->callbacks.type_of_ref(reader, entry->offset, &type);
}

int read_procedure(DbgreadReader *reader, DbgreadEntry *entry) {
  int result = dwarf2_frame_base_record(reader, entry->offset);
  return result != 0 ? result : dbgread_subprogram(reader, entry);
}

const TagRule *rule_for(uint32_t tag, int context, bool *known) {
  *known = false;
  const TagRule *first = nullptr;
  for (const TagRule &rule : kTagRules) {
    if (rule.tag != tag) continue;
    *known = true;
    if (!first) first = &rule;
    if (rule.contexts & (1u << context)) return &rule;
  }
  return first;
}

// DW_TAG_namespace, which other producers write in C++ units (DWARF 2 has
// no such tag, and the maker's units and C units read it as unknown): its
// entries are read as the level's own, their names qualified by it.
const uint32_t kTagNamespace = 0x39;

int read_namespace(DbgreadReader *reader, DbgreadEntry *entry) {
  const char *name = dbgread_string_of(reader, dbgread_find_attribute(&reader->info, 0x03));
  const char *outer = reader->name_prefix;
  if (name && *name) {
    reader->name_prefix = dbgread_pool_concat(reader->info.table, outer, name, "::");
    if (!reader->name_prefix) {
      reader->name_prefix = outer;
      return ErrMess_OutOfStore;
    }
  }
  int result = walk_children(reader, entry, entry->owner, entry->scope, entry->context, entry->collector);
  reader->name_prefix = outer;
  return result;
}

int dispatch(DbgreadReader *reader, DbgreadEntry *entry) {
  if (entry->tag == kTagNamespace && !reader->maker && dbgread_cplusplus(reader) && entry->context == DbgCtx_Unit)
    return read_namespace(reader, entry);
  bool known = false;
  const TagRule *rule = rule_for(entry->tag, entry->context, &known);
  if (!known) {
    int result = dbgread_strict_check(&reader->info);
    if (result != 0) return result;
    return walk_children(reader, entry, entry->owner, entry->scope, DbgCtx_PassedOver, nullptr);
  }
  if (!(rule->contexts & (1u << entry->context)))
    return rule->misplaced == Misplaced_Bad ? dbgread_bad_item(reader, entry->offset) : 0;
  return rule->routine(reader, entry);
}

// One attribute value at the cursor into the record.  A DW_FORM_strp offset
// that names no text of .debug_str is reported and reads as no text; other
// failures are the attribute reader's.
int read_value(DbgreadReader *reader, uint32_t attribute, uint32_t form, DbgreadAttribute *record,
               DbgCursor *cursor) {
  int result = dbgread_attribute_value(&reader->info, attribute, form, record, cursor);
  if (result != ErrMess_BadDbgDataItem || cursor->overrun) return result;
  dbgread_report(reader, ErrMess_DbgTable_Corrupt, "ERROR: Text offset at position 0x%lx lies outside .debug_str\n",
                 (unsigned long)(cursor->position - reader->info.buffer - 4));
  return 0;
}

// Appends the attribute values of the entry's abstract origin.
int read_origin_attributes(DbgreadReader *reader, uint32_t entry_offset) {
  dbgread_context &info = reader->info;
  const DbgreadAttribute *origin = dbgread_find_attribute(&info, kAtAbstractOrigin);
  if (!origin || origin->is_block) return 0;
  uint32_t offset = origin->value;
  if (offset >= info.size) return dbgread_bad_item(reader, entry_offset);
  const Dwarf2AbbrevTable *table = dwarf2_unit_abbrevs(reader, offset);
  DbgCursor cursor = dbg_cursor(info.buffer, info.size);
  cursor.position += offset;
  uint32_t code = dbgread_uleb(&cursor);
  const Dwarf2Abbrev *abbrev = nullptr;
  if (cursor.overrun || dwarf2_abbrev_of_code(table, code, &abbrev) != 0 || abbrev->tag == 0)
    return dbgread_bad_item(reader, offset);
  for (const uint32_t *pair = abbrev->attribute_forms; pair[0] != 0; pair += 2) {
    if (info.attribute_count >= DbgRead_MaxAttributes) return ErrMess_BufferFull;
    if (read_value(reader, pair[0], pair[1], &info.attributes[info.attribute_count], &cursor) != 0)
      return dbgread_bad_item(reader, offset);
    ++info.attribute_count;
  }
  return 0;
}

}  // namespace

int dwarf2_read_entry_attributes(DbgreadReader *reader, const Dwarf2Abbrev *abbrev) {
  dbgread_context &info = reader->info;
  uint32_t entry_offset = info.offset;
  uint32_t end = reader->unit_end < info.size ? reader->unit_end : info.size;
  DbgCursor cursor = dbg_cursor(info.buffer, end);
  cursor.position += info.offset < end ? info.offset : end;
  info.attribute_count = 0;
  for (const uint32_t *pair = abbrev->attribute_forms; pair[0] != 0; pair += 2) {
    if (info.attribute_count >= DbgRead_MaxAttributes) return ErrMess_BufferFull;
    int result = read_value(reader, pair[0], pair[1], &info.attributes[info.attribute_count], &cursor);
    if (result != 0) {
      if (cursor.overrun) return dbgread_bad_item(reader, entry_offset);
      // A form whose size is not known: the rest of the unit cannot be read.
      reader->unit_abandoned = 1;
      info.warning = ErrMess_DbgTable_Corrupt;
      return ErrMess_DbgTable_Corrupt;
    }
    ++info.attribute_count;
  }
  info.offset = uint32_t(cursor.position - info.buffer);
  return read_origin_attributes(reader, entry_offset);
}

int dwarf2_skip_children(DbgreadReader *reader) {
  dbgread_context &info = reader->info;
  int32_t depth = 1;
  while (depth > 0) {
    if (info.offset == reader->unit_end) return 0;
    if (info.offset > reader->unit_end) return dbgread_bad_item(reader, info.offset);
    uint32_t entry_offset = info.offset;
    uint32_t code = dbgread_ctx_uleb(&info);
    const Dwarf2Abbrev *abbrev = nullptr;
    if (info.overrun || dwarf2_abbrev_of_code(reader->abbrevs, code, &abbrev) != 0)
      return dbgread_bad_item(reader, entry_offset);
    if (abbrev->tag == 0) {
      --depth;
      continue;
    }
    // The values are read only to step over them.
    DbgreadAttribute value;
    uint32_t end = reader->unit_end < info.size ? reader->unit_end : info.size;
    DbgCursor cursor = dbg_cursor(info.buffer, end);
    cursor.position += info.offset < end ? info.offset : end;
    for (const uint32_t *pair = abbrev->attribute_forms; pair[0] != 0; pair += 2) {
      // A text that is not there does not matter to an entry passed over.
      int result = dbgread_attribute_value(&info, pair[0], pair[1], &value, &cursor);
      if (result == 0 || (result == ErrMess_BadDbgDataItem && !cursor.overrun)) continue;
      if (cursor.overrun) return dbgread_bad_item(reader, entry_offset);
      reader->unit_abandoned = 1;
      info.warning = ErrMess_DbgTable_Corrupt;
      return ErrMess_DbgTable_Corrupt;
    }
    info.offset = uint32_t(cursor.position - info.buffer);
    if (abbrev->has_children) ++depth;
  }
  return 0;
}

int dwarf2_read_dies(DbgreadReader *reader, Dbg_DeclItem *owner, Dbg_Block *scope, int context, void *collector) {
  dbgread_context &info = reader->info;
  if (reader->nesting >= DbgRead_NestingLimit) return dbgread_bad_item(reader, info.offset);
  ++reader->nesting;
  int result = 0;
  for (;;) {
    if (info.offset == reader->unit_end) break;
    if (info.offset > reader->unit_end) {
      result = dbgread_bad_item(reader, info.offset);
      break;
    }
    DbgreadEntry entry = {};
    entry.offset = info.offset;
    uint32_t code = dbgread_ctx_uleb(&info);
    const Dwarf2Abbrev *abbrev = nullptr;
    if (info.overrun || dwarf2_abbrev_of_code(reader->abbrevs, code, &abbrev) != 0) {
      result = dbgread_bad_item(reader, entry.offset);
      break;
    }
    if (abbrev->tag == 0) break;
    reader->abbrev = abbrev;
    reader->entry_offset = entry.offset;
    result = dwarf2_read_entry_attributes(reader, abbrev);
    if (result != 0) break;

    entry.tag = abbrev->tag;
    entry.has_children = abbrev->has_children;
    entry.owner = owner;
    entry.scope = scope;
    entry.context = context;
    entry.collector = collector;
    bool declaration = dbgread_find_attribute(&info, kAtDeclaration) != nullptr;
    if (context == DbgCtx_PassedOver && !declaration)
      result = walk_children(reader, &entry, owner, scope, DbgCtx_PassedOver, nullptr);
    else
      result = dispatch(reader, &entry);
    if (result == 0 && entry.has_children && !entry.children_read) result = dwarf2_skip_children(reader);
    if (result != 0) break;
  }
  --reader->nesting;
  return result;
}

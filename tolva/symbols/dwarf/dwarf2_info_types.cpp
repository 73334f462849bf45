// Types of the DWARF 2 reader: a type attribute read by the offset it names,
// the entry at that offset decoded on the spot (derived and base types) or
// given its type record, and every result kept in the type map.
#include <string.h>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t {
  TagArray = 0x01,
  TagClass = 0x02,
  TagEnumeration = 0x04,
  TagPointer = 0x0F,
  TagReference = 0x10,
  TagStructure = 0x13,
  TagSubroutineType = 0x15,
  TagTypedef = 0x16,
  TagUnion = 0x17,
  TagSet = 0x20,
  TagSubrange = 0x21,
  TagBase = 0x24,
  TagConst = 0x26,
  TagVolatile = 0x35
};

enum : uint32_t { AtName = 0x03, AtByteSize = 0x0B, AtEncoding = 0x3E, AtType = 0x49 };

// Primitive codes of the base-type encodings by byte size 1, 2, 4, 8 and any other.
struct EncodingRow {
  // Matched against the DW_AT_encoding value by base_type.
  uint32_t encoding;
  // Indexed by size_column, so the order here must match its return values.
  int32_t codes[5];
};

const EncodingRow kEncodings[] = {
    {1, {8, 8, 8, 8, 8}},       // address
    {2, {2, 3, 4, 5, 5}},       // boolean
    {3, {14, 14, 14, 13, 14}},  // complex float
    {4, {12, 12, 10, 11, 12}},  // float
    {5, {2, 3, 4, 5, 5}},       // signed
    {6, {2, 2, 2, 2, 2}},       // signed char
    {7, {6, 7, 8, 9, 9}},       // unsigned
    {8, {6, 6, 6, 6, 6}},       // unsigned char
};

// Any size without a column of its own, such as 16, falls to the last one.
int size_column(uint32_t byte_size) {
  switch (byte_size) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 4;
  }
}

const uint32_t kTextRoom = 1024;
const uint8_t kMaxPointerDepth = 0xFF;

// The attribute values of the entry at an offset, read without touching the
// reader's attribute array.
struct EntryValues {
  const Dwarf2Abbrev *abbrev;
  bool has_type;
  uint32_t type;
  bool has_byte_size;
  uint32_t byte_size;
  bool has_encoding;
  uint32_t encoding;
  // Set for every attribute without a case in read_entry_values; base_type then runs the strict
  // check.
  bool other_attributes;
  const char *name;  // DW_AT_name, null when none
};

// Decodes through a cursor of its own, so a reference can be followed in the middle of another
// entry's attributes without moving info.offset.
int read_entry_values(DbgreadReader *reader, uint32_t offset, EntryValues *values) {
  dbgread_context &info = reader->info;
  *values = EntryValues{};
  // The table is looked up by the entry's offset, because a reference may lead into a different
  // unit from the one being read.
  const Dwarf2AbbrevTable *table = dwarf2_unit_abbrevs(reader, offset);
  DbgCursor cursor = dbg_cursor(info.buffer, info.size);
  cursor.position += offset;
  uint32_t code = dbgread_uleb(&cursor);
  if (cursor.overrun || dwarf2_abbrev_of_code(table, code, &values->abbrev) != 0 || values->abbrev->tag == 0)
    return dbgread_bad_item(reader, offset);
  // The list holds attribute and form pairs ended by a zero attribute. Values nobody wants must be
  // decoded as well, since that is what moves the cursor to the next one.
  for (const uint32_t *pair = values->abbrev->attribute_forms; pair[0] != 0; pair += 2) {
    DbgreadAttribute value;
    int result = dbgread_attribute_value(&info, pair[0], pair[1], &value, &cursor);
    // A name whose text is not in .debug_str leaves the type as it is.
    if (result == ErrMess_BadDbgDataItem && !cursor.overrun) result = 0;
    if (result != 0) return cursor.overrun ? dbgread_bad_item(reader, offset) : ErrMess_DbgTable_Corrupt;
    // A block cannot serve as a reference, size or encoding, so such an attribute counts as
    // absent.
    bool constant = !value.is_block;
    switch (pair[0]) {
      case AtType:
        values->has_type = constant;
        values->type = value.value;
        break;
      case AtByteSize:
        values->has_byte_size = constant;
        values->byte_size = value.value;
        break;
      case AtEncoding:
        values->has_encoding = constant;
        values->encoding = value.value;
        break;
      case AtName: values->name = dbgread_string_of(reader, &value); break;
      default: values->other_attributes = true; break;
    }
  }
  return 0;
}

// Only running out of memory is passed on. After any other result of the map the decoded type is
// still good for the caller.
int remember(DbgreadReader *reader, uint32_t offset, const Dbg_TypeSpec &type) {
  int result = dbgread_type_map_add(reader->info.type_map, offset, &type);
  return result == ErrMess_OutOfStore ? result : 0;
}

// Resolves the target first and then adds this entry's own level. Const and volatile add nothing,
// so a const pointer to a const int is the int type with pointer depth 1. Without a type attribute
// the target is void, which makes a plain pointer entry a pointer to void.
int derived_type(DbgreadReader *reader, uint32_t offset, const EntryValues &values, Dbg_TypeSpec *type) {
  Dbg_TypeSpec target = dbg_primitive_type(DbgPrim_Void);
  if (values.has_type) {
    if (values.type >= reader->info.size) return dbgread_bad_item(reader, offset);
    // A chain of references that comes back to an entry being decoded never ends.
    for (int32_t i = 0; i < reader->type_chain_depth; ++i)
      if (reader->type_chain[i] == offset) return ErrMess_DbgTable_Corrupt;
    if (reader->type_chain_depth >= DbgRead_TypeChainLimit) return ErrMess_DbgTable_Corrupt;
    reader->type_chain[reader->type_chain_depth++] = offset;
    int result = dwarf2_type_of_ref(reader, values.type, &target);
    // Popped before the result is tested, so a failed target leaves the chain balanced for the
    // next type.
    --reader->type_chain_depth;
    if (result != 0) return result;
  }
  uint32_t tag = values.abbrev->tag;
  // A reference counts as one pointer level, which dbgread_variable takes off again for some
  // units. Depth 255 is the limit; one more level is refused.
  if (tag == TagPointer || tag == TagReference) {
    if (target.pointer_depth == kMaxPointerDepth) return ErrMess_DbgTable_Corrupt;
    ++target.pointer_depth;
  }
  *type = target;
  return remember(reader, offset, target);
}

int base_type(DbgreadReader *reader, uint32_t offset, const EntryValues &values, Dbg_TypeSpec *type) {
  if (values.other_attributes) {
    int result = dbgread_strict_check(&reader->info);
    if (result != 0) return result;
  }
  // The size is mandatory. The encoding may be missing only when the size is 0, and that entry
  // becomes void.
  if (!values.has_byte_size || (values.byte_size != 0 && !values.has_encoding))
    return dbgread_bad_item(reader, offset);
  int32_t code = DbgPrim_Void;
  if (values.byte_size != 0) {
    const EncodingRow *row = nullptr;
    for (const EncodingRow &candidate : kEncodings)
      if (candidate.encoding == values.encoding) row = &candidate;
    if (row) {
      // Encoding 5 with 4 bytes uses column 2 and gives code 4; with 16 bytes it uses column 4 and
      // gives code 5.
      code = row->codes[size_column(values.byte_size)];
    } else {
      // An unknown encoding is left to the strict check; if that lets it pass, the type stays
      // void.
      int result = dbgread_strict_check(&reader->info);
      if (result != 0) return result;
    }
  }
  *type = dbg_primitive_type(code);
  return remember(reader, offset, *type);
}

// Returns the address as a number, ready to be the detail of a type, or 0 when the allocation
// fails.
template <typename Record>
uintptr_t pool_record(DbgreadReader *reader) {
  return reinterpret_cast<uintptr_t>(symtab_alloc(reader->info.table, sizeof(Record)));
}

}  // namespace

// Gives an entry its type before its contents are read. References and the entry's own reader
// share one record through the map, whichever comes first, and the reader fills it in later.
int dbgread_type_for_entry(DbgreadReader *reader, uint32_t tag, uint32_t position, Dbg_TypeSpec *type) {
  if (const Dbg_TypeSpec *known = dbgread_type_map_lookup(reader->info.type_map, position)) {
    *type = *known;
    return 0;
  }
  uint8_t sort = DbgSort_Primitive;
  uintptr_t detail = 0;
  bool needs_record = true;
  switch (tag) {
    case TagArray: sort = DbgSort_Array, detail = pool_record<DbgArrayRecord>(reader); break;
    case TagClass: sort = DbgSort_Class, detail = pool_record<DbgAggregateRecord>(reader); break;
    case TagEnumeration: sort = DbgSort_Enumeration, detail = pool_record<DbgEnumerationRecord>(reader); break;
    case TagStructure: sort = DbgSort_Structure, detail = pool_record<DbgAggregateRecord>(reader); break;
    case TagSubroutineType: sort = DbgSort_Function, detail = pool_record<DbgFunctionRecord>(reader); break;
    case TagTypedef:
      sort = DbgSort_Typedef;
      detail = reinterpret_cast<uintptr_t>(dbg_hl_new_typename_record(reader->info.table));
      break;
    case TagUnion: sort = DbgSort_Union, detail = pool_record<DbgAggregateRecord>(reader); break;
    case TagSet: sort = DbgSort_Set, needs_record = false; break;
    case TagSubrange: sort = DbgSort_Subrange, needs_record = false; break;
    default: needs_record = false; break;
  }
  // Sets, subranges and unlisted tags have detail 0 on purpose; for the others 0 means the
  // allocation failed.
  if (needs_record && !detail) return ErrMess_OutOfStore;
  *type = dbg_type_of(sort, 0, detail);
  // Stored before any member is read, so a structure holding a pointer to itself finds its own
  // record here instead of recursing.
  return remember(reader, position, *type);
}

// Looks in the type map first and decodes the entry only on a miss. Pointers, references,
// qualifiers and base types are finished here; other tags get a type whose record may still be
// empty.
int dwarf2_type_of_ref(DbgreadReader *reader, uint32_t offset, Dbg_TypeSpec *type) {
  if (const Dbg_TypeSpec *known = dbgread_type_map_lookup(reader->info.type_map, offset)) {
    *type = *known;
    return 0;
  }
  if (offset >= reader->info.size) return dbgread_bad_item(reader, offset);
  EntryValues values;
  int result = read_entry_values(reader, offset, &values);
  if (result != 0) return result;
  switch (values.abbrev->tag) {
    case TagPointer:
    case TagReference:
    case TagConst:
    case TagVolatile: return derived_type(reader, offset, values, type);
    case TagBase: return base_type(reader, offset, values, type);
    default: break;
  }
  result = dbgread_type_for_entry(reader, values.abbrev->tag, offset, type);
  if (result != 0) return result;
  // A class named before its own entry is read (a derived class's base, say)
  // has its name from the start.
  if ((type->sort == DbgSort_Structure || type->sort == DbgSort_Class || type->sort == DbgSort_Union) &&
      values.name) {
    DbgAggregateRecord *record = static_cast<DbgAggregateRecord *>(dbg_type_record(*type));
    // A name already in the record is kept.
    if (record && !record->name) {
      // In C++ the four-character prefix is dropped, so "__K_list" is pooled as "list".
      bool keyword_name = dbgread_cplusplus(reader) && strncmp(values.name, "__K_", 4) == 0;
      record->name = dbgread_pool_string(reader->info.table, keyword_name ? values.name + 4 : values.name);
      if (!record->name) return ErrMess_OutOfStore;
    }
  }
  return 0;
}

// Decodes just the abbreviation code, and every failure counts as false. Only the entry itself is
// tested: a const around a reference yields false.
bool dwarf2_is_reference_type(DbgreadReader *reader, uint32_t offset) {
  const dbgread_context &info = reader->info;
  if (offset >= info.size) return false;
  const Dwarf2AbbrevTable *table = dwarf2_unit_abbrevs(reader, offset);
  DbgCursor cursor = dbg_cursor(info.buffer, info.size);
  cursor.position += offset;
  uint32_t code = dbgread_uleb(&cursor);
  const Dwarf2Abbrev *abbrev = nullptr;
  if (cursor.overrun || !table || dwarf2_abbrev_of_code(table, code, &abbrev) != 0) return false;
  return abbrev->tag == TagReference;
}

// An unreadable type does not end the reading: it is reported, the type becomes primitive code -1,
// and the result is 0. Only lack of memory and an interrupt reach the caller.
int dwarf2_read_type_attr(DbgreadReader *reader, const DbgreadAttribute *attribute, Dbg_TypeSpec *type) {
  int result = attribute->is_block ? dbgread_bad_item(reader, reader->info.offset)
                                   : dwarf2_type_of_ref(reader, attribute->value, type);
  if (result == 0 || result == ErrMess_OutOfStore || result == ErrMess_Interrupted) return result;
  // Starts as an empty string, so the report has valid text even if no message is written.
  char text[kTextRoom] = "";
  Dbg_Buf buffer = {text, int32_t(sizeof text), 0, nullptr, 0};
  Dbg_ErrorToChars(reader->info.state, result, &buffer);
  dbgread_report(reader, ErrMess_DbgTable_Corrupt, "ERROR: Cannot read type specification - %s\n", text);
  *type = dbg_primitive_type(-1);
  return 0;
}

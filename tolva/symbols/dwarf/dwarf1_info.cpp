// The DWARF 1 reader of .debug: a first pass that finds every entry, then
// the compile units one after the other, each entry's attributes read in
// place and handed to the entry routines shared with the DWARF 2 reader,
// whose callbacks here read DWARF 1 types (fundamental, modified and
// user-defined) and location atoms.  Every length, sibling and reference is
// checked against the section and the entries found, so that corrupt data
// ends with 0x1038 rather than a walk without end or a read past the buffer.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "dbg_errors.h"
#include "dbg_value.h"
#include "dwarf1_reader.h"
#include "dwarf2_info.h"
#include "image_load.h"
#include "image_readers.h"

namespace {

// Entry tags as they stand in the 2-byte field after an entry's length. dispatch handles the ones
// below the compile unit; dwarf1_read_unit expects TagCompileUnit itself.
enum : uint32_t {
  TagArray = 0x01,
  TagClass = 0x02,
  TagEnumeration = 0x04,
  TagFormalParameter = 0x05,
  TagGlobalSubroutine = 0x06,
  TagGlobalVariable = 0x07,
  TagLexicalBlock = 0x0B,
  TagLocalVariable = 0x0C,
  TagMember = 0x0D,
  TagCompileUnit = 0x11,
  TagStructure = 0x13,
  TagSubroutine = 0x14,
  TagSubroutineType = 0x15,
  TagTypedef = 0x16,
  TagUnion = 0x17,
  TagInheritance = 0x1C
};

// Attribute names without their form. The 2-byte code in the section holds the name above the low
// four bits: 0x0012 splits into name 0x01 (AtSibling) and form 2 (a reference).
enum : uint32_t {
  AtSibling = 0x01,
  AtLocation = 0x02,
  AtName = 0x03,
  AtFundType = 0x05,
  AtModFundType = 0x06,
  AtUserDefType = 0x07,
  AtModUserDefType = 0x08,
  AtSubscrData = 0x0A,
  AtByteSize = 0x0B,
  AtElementList = 0x0F,
  AtLowPc = 0x11,
  AtHighPc = 0x12,
  // Not DWARF 1: they stand, to the shared routines, for what DWARF 1 says
  // otherwise (the global tags, and the frame pointer as frame base).
  AtExternal = 0x3F,
  AtFrameBase = 0x40
};

// The one form this reader decodes itself, as a 4-byte section offset; the other forms go to
// dbgread_attribute_value.
enum : uint32_t { FormReference = 2 };

// Location atoms.
enum : uint8_t { OpReg = 1, OpBaseReg = 2, OpAddr = 3, OpConst = 4 };

// Subscript formats of AT_subscr_data.
enum : uint8_t { FmtElementType = 8, FmtUserIndex = 4, FmtLowerLocation = 2, FmtUpperLocation = 1 };

// It is also the size of the entry header, 4 bytes of length and 2 of tag, so the attributes start
// this far into an entry.
const uint32_t kNullEntry = 6;  // an entry shorter than a length and a tag ends a level
// The largest depth the 8-bit pointer_depth of a type reference can hold.
const uint8_t kMaxPointerDepth = 0xFF;
// Bounds the walk in read_typedef when a loop of typedefs does not pass through the typedef it
// started from.
const int kTypedefChainLimit = 64;

// Adds to the shared reader what the callbacks need but do not get as arguments: dwarf1_read_dies
// takes the end of its level from level_end, and dwarf1_location_attr chooses the storage class by
// tag. Both are set before an entry is dispatched.
struct Dwarf1Reader : DbgreadReader {
  std::vector<uint32_t> entries;  // the offset of every entry, ascending
  uint32_t level_end = 0;         // where the children of the entry being read end
  uint32_t tag = 0;               // the tag of the entry being read
};

// The cast holds because dwarf1_read creates the reader as a Dwarf1Reader and hands it on through
// the base type.
Dwarf1Reader *dwarf1(DbgreadReader *reader) { return static_cast<Dwarf1Reader *>(reader); }

// The binary search relies on the ascending order in which find_entries adds the offsets. An
// offset in the middle of an entry is not found.
bool at_entry(const Dwarf1Reader *reader, uint32_t offset) {
  return std::binary_search(reader->entries.begin(), reader->entries.end(), offset);
}

// The length and tag of the entry at an offset: 0x1038 for a length below 4
// or past the section.
int entry_head(DbgreadReader *reader, uint32_t offset, uint32_t *length, uint32_t *tag) {
  dbgread_context &info = reader->info;
  // The offset is compared with the size first, so the subtraction cannot wrap around.
  if (offset > info.size || info.size - offset < 4) return dbgread_bad_item(reader, offset);
  DbgCursor cursor = dbg_cursor(info.buffer + offset, info.size - offset);
  *length = dbgread_word(info.state, &cursor);
  // A length of at least 4 also guarantees that a walk stepping by lengths moves forward; a length
  // of 0 would hold it in place.
  if (*length < 4 || *length > info.size - offset) return dbgread_bad_item(reader, offset);
  *tag = *length >= kNullEntry ? dbgread_half(info.state, &cursor) : 0;
  // An entry of 4 or 5 bytes has no room for a tag and comes back with tag 0.
  return 0;
}

// Reads the attributes of the entry at an offset into the attribute array,
// none of them past the entry's end.
int read_attributes(DbgreadReader *reader, uint32_t offset, uint32_t length) {
  dbgread_context &info = reader->info;
  // The cursor covers this entry alone, so a damaged attribute cannot run into the next one. The
  // length has to be at least kNullEntry, which the callers check before the header is skipped
  // below.
  DbgCursor cursor = dbg_cursor(info.buffer + offset, length);
  cursor.position += kNullEntry;
  info.attribute_count = 0;
  while (dbg_cursor_left(&cursor) > 0) {
    uint32_t code = dbgread_half(info.state, &cursor);
    // More attributes than the array holds counts as corrupt data, the same as a code cut off by
    // the end of the entry.
    if (cursor.overrun || info.attribute_count >= DbgRead_MaxAttributes) return dbgread_bad_item(reader, offset);
    DbgreadAttribute &attribute = info.attributes[info.attribute_count];
    uint32_t name = code >> 4;
    uint32_t form = code & 0xF;
    if (form == FormReference) {
      attribute = DbgreadAttribute{name, 0, dbgread_word(info.state, &cursor), nullptr};
      if (cursor.overrun) return dbgread_bad_item(reader, offset);
    } else if (dbgread_attribute_value(&info, name, form, &attribute, &cursor) != 0) {
      return dbgread_bad_item(reader, offset);
    }
    // Counted after the value was read in full, so a failed attribute does not appear in the
    // array.
    ++info.attribute_count;
  }
  return 0;
}

// Global tags carry their meaning in the tag itself. The added attribute with value 1 tells the
// shared routines the same thing; when the array is full, it is left out.
void add_external_mark(DbgreadReader *reader) {
  dbgread_context &info = reader->info;
  if (info.attribute_count < DbgRead_MaxAttributes)
    info.attributes[info.attribute_count++] = DbgreadAttribute{AtExternal, 0, 1, nullptr};
}

// A procedure's frame offsets count from register 11 (the frame pointer):
// its frame base is that register, given to the shared frame-base record as
// the location expression DW_OP_reg11, so that the environments of its
// frames carry the base the offsets are added to.
const uint8_t kFramePointerBase[] = {0x5B};

int read_procedure(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  // The frame base is recorded for a procedure that has both ends of its code range; one without
  // them goes straight to dbgread_subprogram.
  if (info.attribute_count < DbgRead_MaxAttributes && dbgread_find_attribute(&info, AtLowPc) &&
      dbgread_find_attribute(&info, AtHighPc)) {
    // The attribute exists for the one call that follows. It is a block of one byte holding the
    // register expression, and the count is lowered again before the procedure itself is read.
    info.attributes[info.attribute_count++] =
        DbgreadAttribute{AtFrameBase, 1, uint32_t(sizeof kFramePointerBase), kFramePointerBase};
    int result = dwarf2_frame_base_record(reader, entry->offset);
    --info.attribute_count;
    if (result != 0) return result;
  }
  return dbgread_subprogram(reader, entry);
}

// The sibling of an entry whose attributes are read: 0 when it names none;
// 0x1038 when it lies at or before the entry, past the section, past the
// level, or at no entry.
int sibling_of(DbgreadReader *reader, uint32_t offset, uint32_t limit, uint32_t *sibling) {
  *sibling = 0;
  const DbgreadAttribute *attribute = dbgread_find_attribute(&reader->info, AtSibling);
  // With no sibling, or one that is not a plain value, the caller takes the next entry to begin
  // where this one ends.
  if (!attribute || attribute->is_block) return 0;
  uint32_t value = attribute->value;
  uint32_t size = reader->info.size;
  // Requiring a later offset keeps the walk from turning back. The section's end is accepted
  // without a lookup, because no entry starts there: in a section of 100 bytes, 100 is valid for
  // the last entry.
  if (value <= offset || value > size || value > limit || (value < size && !at_entry(dwarf1(reader), value)))
    return dbgread_bad_item(reader, offset);
  *sibling = value;
  return 0;
}

// ---- Types ----

int32_t fundamental_code(uint32_t fund, uint8_t *depth) {
  switch (fund) {
    case 1:
    case 3: return 6;
    case 2: return 2;
    case 4:
    case 5: return 3;
    case 6: return 7;
    case 7:
    case 8:
    case 10:
    case 11: return 4;
    case 9:
    case 12: return 8;
    // A pointer without a named target: the depth goes up by one and the base code is 0. Unknown
    // types also give 0, but leave the depth alone.
    case 13: ++*depth; return 0;
    case 14: return 10;
    case 15: return 11;
    case 16: return 12;
    case 17: return 13;
    case 18: return 14;
    case 21: return 1;
    case 0x8008:
    case 0x8108: return 5;
    case 0x8208: return 9;
    default: return 0;
  }
}

// The depth starts at 0 and is raised by the pointer type alone, so type 13 yields code 0 at depth
// 1, and type 7 yields code 4 at depth 0.
Dbg_TypeSpec fundamental_type(uint32_t fund) {
  uint8_t depth = 0;
  Dbg_TypeSpec type = dbg_primitive_type(fundamental_code(fund, &depth));
  type.pointer_depth = depth;
  return type;
}

// The pointer levels a modifier list adds: one for each "pointer to" (1) and
// "reference to" (2).
uint32_t modifier_depth(const uint8_t *modifiers, uint32_t count) {
  // Other modifiers, such as const and volatile, add no level: the list {1, 3, 1} gives 2.
  uint32_t depth = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (modifiers[i] == 1 || modifiers[i] == 2) ++depth;
  return depth;
}

int add_depth(DbgreadReader *reader, Dbg_TypeSpec *type, uint32_t depth) {
  // Added in 32 bits before the result is narrowed: 250 levels and 10 more give 260, which is over
  // 255 and would otherwise be stored as 4.
  if (uint32_t(type->pointer_depth) + depth > kMaxPointerDepth) {
    dbgread_report(reader, ErrMess_DbgTable_Corrupt, "ERROR: Pointer depth too large at position 0x%lx\n",
                   (unsigned long)reader->info.offset);
    *type = dbg_primitive_type(DbgPrim_Void);
    // The fault is reported and the type becomes void, but the answer is 0, so that one bad type
    // does not end the reading of the table.
    return 0;
  }
  type->pointer_depth = uint8_t(type->pointer_depth + depth);
  return 0;
}

// Resolves a reference to a user-defined type. An offset already in the type map is answered from
// there; otherwise the entry's tag decides, and dbgread_type_for_entry supplies the reference. The
// target may lie further on in the section and need not have been read yet.
int dwarf1_type_of_ref(DbgreadReader *reader, uint32_t offset, Dbg_TypeSpec *type) {
  if (const Dbg_TypeSpec *known = dbgread_type_map_lookup(reader->info.type_map, offset)) {
    *type = *known;
    return 0;
  }
  // The target has to be the start of an entry found by the first pass; an offset that merely lies
  // inside the section is not enough.
  if (offset >= reader->info.size || !at_entry(dwarf1(reader), offset)) return dbgread_bad_item(reader, offset);
  uint32_t length = 0;
  uint32_t tag = 0;
  int result = entry_head(reader, offset, &length, &tag);
  if (result != 0) return result;
  switch (tag) {
    case TagArray:
    case TagClass:
    case TagEnumeration:
    case TagStructure:
    case TagSubroutineType:
    case TagTypedef:
    case TagUnion: return dbgread_type_for_entry(reader, tag, offset, type);
    default:
      // An entry that defines no type.
      dbgread_report(reader, ErrMess_DbgTable_Corrupt, "ERROR: Entry at 0x%lx is not a type\n",
                     (unsigned long)offset);
      *type = dbg_primitive_type(DbgPrim_Void);
      // The reference is reported and read as void, and the walk goes on, unlike a reference that
      // meets no entry at all.
      return 0;
  }
}

// Reads the four type attributes of DWARF 1. The plain ones hold a value and the modified ones a
// block, and an attribute of the wrong shape is corrupt data. Whatever else is passed in gives
// void.
int dwarf1_read_type_attr(DbgreadReader *reader, const DbgreadAttribute *attribute, Dbg_TypeSpec *type) {
  DbgProcessorState *state = reader->info.state;
  switch (attribute->code) {
    case AtFundType:
      if (attribute->is_block) return dbgread_bad_item(reader, reader->info.offset);
      *type = fundamental_type(attribute->value);
      return 0;
    case AtModFundType: {
      // The modifiers, then a 2-byte fundamental type, all inside the block.
      if (!attribute->is_block || attribute->value < 2) return dbgread_bad_item(reader, reader->info.offset);
      // The type is in the last two bytes: a block of 4 bytes has 2 modifiers, and the type starts
      // at offset 2.
      uint32_t count = attribute->value - 2;
      DbgCursor cursor = dbg_cursor(attribute->data + count, 2);
      *type = fundamental_type(dbgread_half(state, &cursor));
      return add_depth(reader, type, modifier_depth(attribute->data, count));
    }
    case AtUserDefType:
      if (attribute->is_block) return dbgread_bad_item(reader, reader->info.offset);
      return dwarf1_type_of_ref(reader, attribute->value, type);
    case AtModUserDefType: {
      if (!attribute->is_block || attribute->value < 4) return dbgread_bad_item(reader, reader->info.offset);
      // The same layout with a 4-byte reference at the end: a block of 5 bytes has 1 modifier, and
      // the reference starts at offset 1.
      uint32_t count = attribute->value - 4;
      DbgCursor cursor = dbg_cursor(attribute->data + count, 4);
      int result = dwarf1_type_of_ref(reader, dbgread_word(state, &cursor), type);
      if (result != 0) return result;
      return add_depth(reader, type, modifier_depth(attribute->data, count));
    }
    default: *type = dbg_primitive_type(DbgPrim_Void); return 0;
  }
}

// ---- Locations ----

int dwarf1_location_attr(DbgreadReader *reader, const DbgreadAttribute *attribute, DbgreadLocation *location) {
  *location = DbgreadLocation{DbgStorage_Expression, {0, 0}, 0};
  // The shortest usable location is an atom byte with a 4-byte operand. A missing or shorter one
  // keeps the expression storage set above and is not an error.
  if (!attribute || !attribute->is_block || attribute->value < 5) return 0;
  // The location does not tell a global variable from a local one, so the tag of the entry being
  // read decides.
  bool global = dwarf1(reader)->tag == TagGlobalVariable;
  DbgProcessorState *state = reader->info.state;
  DbgCursor cursor = dbg_cursor(attribute->data + 1, attribute->value - 1);
  uint32_t operand = dbgread_word(state, &cursor);
  switch (attribute->data[0]) {
    case OpAddr:
      *location = DbgreadLocation{global ? DbgStorage_Static : DbgStorage_StaticAddress, {operand, 0}, 0};
      return 0;
    case OpReg:
      *location = DbgreadLocation{global ? DbgStorage_Register : DbgStorage_FrameRegister, {operand, 0}, 0};
      return 0;
    case OpBaseReg: {
      // A base register has to be followed by a constant atom that holds the offset. If that atom
      // is missing, cut off or of another kind, the expression storage stays.
      const uint8_t *op = dbg_cursor_take(&cursor, 1);
      uint32_t offset = dbgread_word(state, &cursor);
      if (!op || cursor.overrun || *op != OpConst) return 0;
      // Register 13 is taken as the stack pointer and 11 as the frame pointer: register 11 with
      // the constant 8 becomes a frame offset of 8. Other base registers keep the expression
      // storage.
      if (operand == 13)
        *location = DbgreadLocation{DbgStorage_StackOffset, {offset, 0}, 0};
      else if (operand == 11)
        *location = DbgreadLocation{DbgStorage_FrameOffset, {offset, 0}, 0};
      return 0;
    }
    default: return 0;
  }
}

// Makes the variable item from what the shared routines collected. A variable without a name or
// without storage is passed over: the answer is 0 and the item stays null, so a caller has to test
// both.
int dwarf1_make_variable(DbgreadReader *reader, const DbgreadNewVariable *variable, DbgVarItem **item) {
  *item = nullptr;
  if (!variable->name) return 0;
  DbgreadLocation location;
  int result = reader->callbacks.location_attr(reader, variable->location, &location);
  if (result != 0) return result;
  uint32_t storage = location.storage;
  if (storage == 0) return 0;
  DbgProcessorState *state = reader->info.state;
  // The processor may number its registers differently for some types. Its hook gets the type and
  // the number read; when it clears ok, the number stays as it was.
  if (storage == DbgStorage_FrameRegister && state && state->ops.fp_number_for_type) {
    int ok = 1;
    int number = state->ops.fp_number_for_type(state, &variable->type, int(location.words[0]), &ok);
    // The number goes through 32 unsigned bits so that a negative one is not sign-extended in a
    // wider location word.
    if (ok) location.words[0] = uintptr_t(uint32_t(number));
  }
  // Global entries already got static storage by their tag. This covers a variable whose scope
  // bits say external although its location was read as a local address.
  if (storage == DbgStorage_StaticAddress && (variable->scope_bits & DbgScope_Mask) == DbgScope_External)
    storage = DbgStorage_Static;
  Dbg_Value descriptor = {};
  descriptor.type = variable->type;
  DbgVarItem *made = dbg_hl_new_var(reader->info.table, variable->name, variable->scope, &descriptor,
                                    storage | variable->scope_bits);
  if (!made) return ErrMess_OutOfStore;
  // The descriptor carries the type alone, so the location words and the remaining fields are
  // filled in on the finished item.
  made->location[0] = location.words[0];
  made->location[1] = location.words[1];
  made->cached_location = location.cached;
  made->flags = variable->flags;
  made->position = variable->position;
  made->scope_start = variable->scope_start;
  *item = made;
  return 0;
}

// ---- Entries ----

// An array: AT_subscr_data lists a format for each dimension, then the
// element type.  Constant bounds are taken; a bound given by a location is
// undefined.  Each dimension beyond the first is an array record of its own,
// the element of the one before.
int read_array(DbgreadReader *reader, DbgreadEntry *entry) {
  Dbg_TypeSpec array;
  // Gives the record that belongs to this entry, which earlier references may already point to. It
  // is filled in place for that reason.
  int result = dbgread_type_for_entry(reader, entry->tag, entry->offset, &array);
  if (result != 0) return result;
  DbgArrayRecord *record = static_cast<DbgArrayRecord *>(dbg_type_record(array));
  const DbgreadAttribute *subscripts = dbgread_find_attribute(&reader->info, AtSubscrData);
  if (!record || !subscripts || !subscripts->is_block) return dbgread_bad_item(reader, entry->offset);
  DbgProcessorState *state = reader->info.state;
  DbgCursor cursor = dbg_cursor(subscripts->data, subscripts->value);
  DbgArrayRecord *current = nullptr;
  // The list has no count. The element type ends it, and since each round takes at least the
  // format byte, a list without one runs out of data and is rejected.
  while (true) {
    const uint8_t *format = dbg_cursor_take(&cursor, 1);
    if (!format || *format > FmtElementType) return dbgread_bad_item(reader, entry->offset);
    if (*format == FmtElementType) {
      // An element type before the first dimension has no record to go into.
      if (!current) return dbgread_bad_item(reader, entry->offset);
      // The element type is written like an attribute of an entry, a code with name and form and
      // then the value, so it is decoded the same way and handed to dwarf1_read_type_attr.
      uint32_t code = dbgread_half(state, &cursor);
      DbgreadAttribute element = {};
      if (cursor.overrun) return dbgread_bad_item(reader, entry->offset);
      if ((code & 0xF) == FormReference) {
        element = DbgreadAttribute{code >> 4, 0, dbgread_word(state, &cursor), nullptr};
      } else if (dbgread_attribute_value(&reader->info, code >> 4, code & 0xF, &element, &cursor) != 0) {
        return dbgread_bad_item(reader, entry->offset);
      }
      if (cursor.overrun) return dbgread_bad_item(reader, entry->offset);
      // The element type belongs to the innermost dimension, which is the one read last.
      return dwarf1_read_type_attr(reader, &element, &current->element);
    }
    // The index type is skipped: 4 bytes for a reference to a user type, 2 for a fundamental type.
    dbg_cursor_take(&cursor, (*format & FmtUserIndex) ? 4 : 2);
    // The first dimension uses the entry's own record, and later ones get new records from the
    // table's storage.
    DbgArrayRecord *dimension = record;
    if (current) {
      dimension = static_cast<DbgArrayRecord *>(symtab_alloc(reader->info.table, sizeof(DbgArrayRecord)));
      if (!dimension) return ErrMess_OutOfStore;
      // For bounds 0 to 1 and then 0 to 2, the entry's record holds 0 to 1, and its element is an
      // array of 0 to 2 that receives the element type.
      current->element = dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(dimension));
    }
    *dimension = DbgArrayRecord{0, dbg_primitive_type(DbgPrim_Void), 0, 0};
    for (int bound = 0; bound < 2; ++bound) {
      // The format bits choose per bound: format 0 has two constant bounds, while format 1 has a
      // constant lower bound and a located upper one.
      bool located = (*format & (bound == 0 ? FmtLowerLocation : FmtUpperLocation)) != 0;
      if (located) {
        // A located bound is a 2-byte length and that many bytes. They have to be skipped to reach
        // the next bound; the bound itself stays 0 and is flagged as undefined.
        uint32_t length = dbgread_half(state, &cursor);
        dbg_cursor_take(&cursor, length);
        dimension->bound_flags |= bound == 0 ? DbgArray_LowerUndefined : DbgArray_UpperUndefined;
      } else {
        int32_t value = int32_t(dbgread_word(state, &cursor));
        (bound == 0 ? dimension->lower : dimension->upper) = value;
        dimension->bound_flags |= bound == 0 ? DbgArray_LowerConstant : DbgArray_UpperConstant;
      }
    }
    // One test covers the reads of the whole dimension, because the cursor remembers an overrun.
    if (cursor.overrun) return dbgread_bad_item(reader, entry->offset);
    current = dimension;
  }
}

// An enumeration: AT_element_list holds {4-byte value, name} pairs, the last
// enumerator first, which is the order the shared routine takes them in.
int read_enumeration(DbgreadReader *reader, DbgreadEntry *entry) {
  const char *name = dbgread_string_of(reader, dbgread_find_attribute(&reader->info, AtName));
  const DbgreadAttribute *size = dbgread_find_attribute(&reader->info, AtByteSize);
  // A missing size is passed on as 0.
  uint32_t byte_size = size && !size->is_block ? size->value : 0;
  const DbgreadAttribute *elements = dbgread_find_attribute(&reader->info, AtElementList);
  DbgreadEnumeratorNode *first = nullptr;
  // Points at the link to fill next, so nodes are appended and the list keeps the order of the
  // section.
  DbgreadEnumeratorNode **tail = &first;
  int result = 0;
  if (elements && elements->is_block) {
    DbgCursor cursor = dbg_cursor(elements->data, elements->value);
    while (result == 0 && dbg_cursor_left(&cursor) > 0) {
      int32_t value = int32_t(dbgread_word(reader->info.state, &cursor));
      size_t left = dbg_cursor_left(&cursor);
      // The terminator is looked for within the block, so a name without one is rejected rather
      // than read past the end.
      const void *nul = left ? memchr(cursor.position, '\0', left) : nullptr;
      if (cursor.overrun || !nul) {
        result = dbgread_bad_item(reader, entry->offset);
        break;
      }
      DbgreadEnumeratorNode *node = static_cast<DbgreadEnumeratorNode *>(calloc(1, sizeof *node));
      if (!node) {
        result = ErrMess_OutOfStore;
        break;
      }
      // The node points at the name in the section's buffer and makes no copy.
      node->name = reinterpret_cast<const char *>(cursor.position);
      node->value = value;
      *tail = node;
      tail = &node->next;
      // Steps over the name and its terminator to the next value: "red" takes 4 bytes.
      dbg_cursor_take(&cursor, size_t(static_cast<const uint8_t *>(nul) - cursor.position) + 1);
    }
  }
  // On success the list is handed over to dbgread_enumeration. The loop below frees it when
  // reading failed before that.
  if (result == 0) return dbgread_enumeration(reader, entry, name, byte_size, first);
  while (first) {
    DbgreadEnumeratorNode *next = first->next;
    free(first);
    first = next;
  }
  return result;
}

// A typedef whose chain of typedefs comes back to itself would never end
// when its type is stripped: such a typedef names no type.
int read_typedef(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  // A plain user type is looked for first, then a modified one. A typedef of a fundamental type
  // has neither and needs no check.
  DbgreadAttribute *target = dbgread_find_attribute(&info, AtUserDefType);
  if (!target) target = dbgread_find_attribute(&info, AtModUserDefType);
  if (target) {
    DbgProcessorState *state = info.state;
    uint32_t next = 0;
    bool follow = true;
    if (target->is_block) {
      // A block too short for a reference is not followed here, and goes on to dbgread_typedef
      // unchanged.
      follow = target->value >= 4;
      if (follow) {
        DbgCursor cursor = dbg_cursor(target->data + target->value - 4, 4);
        next = dbgread_word(state, &cursor);
      }
    } else {
      next = target->value;
    }
    bool cyclic = false;
    // Follows the chain one typedef per round. It ends at an entry that is not a typedef, or at a
    // typedef without a user-defined target.
    for (int steps = 0; follow && !cyclic; ++steps) {
      uint32_t length = 0;
      uint32_t tag = 0;
      // If A names B and B names A, the second round finds A's own offset. If B and C name each
      // other, A does not come up again, and the limit ends the walk. A straight chain that
      // reaches the limit is treated as cyclic too.
      if (next == entry->offset || steps >= kTypedefChainLimit) {
        cyclic = true;
        break;
      }
      if (!at_entry(dwarf1(reader), next) || entry_head(reader, next, &length, &tag) != 0 || tag != TagTypedef)
        break;
      // The next typedef's own target, read without disturbing the attributes.
      DbgCursor cursor = dbg_cursor(info.buffer + next, length);
      // The header can be skipped because a typedef tag is reported only for an entry of at least
      // 6 bytes.
      cursor.position += kNullEntry;
      // Cleared before the attributes are read and set again by a user-defined target, so a chain
      // that ends in a fundamental type stops.
      follow = false;
      while (dbg_cursor_left(&cursor) > 0) {
        uint32_t code = dbgread_half(state, &cursor);
        DbgreadAttribute value = {};
        if (cursor.overrun) break;
        if ((code & 0xF) == FormReference) {
          value = DbgreadAttribute{code >> 4, 0, dbgread_word(state, &cursor), nullptr};
        } else if (dbgread_attribute_value(&info, code >> 4, code & 0xF, &value, &cursor) != 0) {
          break;
        }
        if (value.code == AtUserDefType && !value.is_block) {
          next = value.value;
          follow = true;
        } else if (value.code == AtModUserDefType && value.is_block && value.value >= 4) {
          DbgCursor inner = dbg_cursor(value.data + value.value - 4, 4);
          next = dbgread_word(state, &inner);
          follow = true;
        }
      }
    }
    // The target attribute is overwritten in place with fundamental type 0, which has no pointer
    // level. dbgread_typedef then enters the name without following the loop.
    if (cyclic) {
      dbgread_report(reader, ErrMess_DbgTable_Corrupt, "ERROR: Typedef at 0x%lx names itself\n",
                     (unsigned long)entry->offset);
      *target = DbgreadAttribute{AtFundType, 0, 0, nullptr};
    }
  }
  return dbgread_typedef(reader, entry);
}

// Sends an entry to the routine for its tag. The attributes are already in the array and the walk
// stands at the entry's first child, where the shared routines expect it when they read a level
// below through the callbacks.
int dispatch(DbgreadReader *reader, DbgreadEntry *entry) {
  switch (entry->tag) {
    case TagArray: return read_array(reader, entry);
    case TagClass:
    case TagStructure:
    case TagUnion: return dbgread_aggregate(reader, entry);
    case TagEnumeration: return read_enumeration(reader, entry);
    case TagFormalParameter:
      // A parameter of a subroutine type is just a type, while one of a procedure is a variable.
      // In other contexts the entry is misplaced.
      if (entry->context == DbgCtx_SubroutineType) return dbgread_param_type(reader, entry);
      if (entry->context == DbgCtx_Procedure) return dbgread_variable(reader, entry);
      return dbgread_bad_item(reader, entry->offset);
    // The mark has to be in the array before the routine reads it.
    case TagGlobalSubroutine: add_external_mark(reader); return read_procedure(reader, entry);
    case TagSubroutine: return read_procedure(reader, entry);
    case TagGlobalVariable: add_external_mark(reader); return dbgread_variable(reader, entry);
    case TagLocalVariable: return dbgread_variable(reader, entry);
    case TagLexicalBlock: return dbgread_lexical_block(reader, entry);
    case TagMember:
    case TagInheritance:
      if (entry->context != DbgCtx_Aggregate) return dbgread_bad_item(reader, entry->offset);
      return dbgread_member(reader, entry);
    case TagSubroutineType: return dbgread_subroutine_type(reader, entry);
    case TagTypedef: return read_typedef(reader, entry);
    // An unknown tag is not an error. The walk moves on to the sibling, which passes over the
    // children as well.
    default: return 0;
  }
}

// The walk over one level of entries: from the cursor to the end of the
// level (the sibling of the entry that owns it), or to an entry of length 4.
int dwarf1_read_dies(DbgreadReader *base, Dbg_DeclItem *owner, Dbg_Block *scope, int context, void *collector) {
  Dwarf1Reader *reader = dwarf1(base);
  dbgread_context &info = reader->info;
  // Kept locally because level_end is changed for the children of each entry dispatched below.
  uint32_t end = reader->level_end;
  // Levels are read by recursion, so the limit protects the stack from deeply nested corrupt data.
  if (reader->nesting >= DbgRead_NestingLimit) return dbgread_bad_item(reader, info.offset);
  ++reader->nesting;
  int result = 0;
  while (result == 0 && info.offset < end) {
    uint32_t offset = info.offset;
    uint32_t length = 0;
    uint32_t tag = 0;
    result = entry_head(reader, offset, &length, &tag);
    if (result != 0) break;
    // A short entry closes the level, and the position moves past it.
    if (length < kNullEntry) {
      info.offset = offset + length;
      break;
    }
    // The entry fits the section, as entry_head checked, but it also has to fit the level it is
    // in.
    if (offset + length > end) {
      result = dbgread_bad_item(reader, offset);
      break;
    }
    result = read_attributes(reader, offset, length);
    uint32_t sibling = 0;
    if (result == 0) result = sibling_of(reader, offset, end, &sibling);
    if (result != 0) break;
    // An entry at 100 of length 20 with sibling 180 has its children from 120 to 180, and the walk
    // goes on at 180. Without a sibling it goes on at 120, and the entry has no children.
    uint32_t next = sibling ? sibling : offset + length;
    // A longer entry with tag 0 is filler and is stepped over without ending the level.
    if (tag != 0) {
      DbgreadEntry entry = {offset, tag, next > offset + length, owner, scope, context, collector, 0};
      // The position and level_end together mark out the children, and have to be set before the
      // entry's routine runs.
      info.offset = offset + length;
      reader->level_end = next;
      reader->tag = tag;
      result = dispatch(reader, &entry);
      // Put back for this level, on failure too.
      reader->level_end = end;
    }
    // The walk continues here however much of the children the entry's routine read.
    info.offset = next;
  }
  --reader->nesting;
  return result;
}

// Reads one compile unit from the current position and leaves the position at its end. The fields
// of the previous unit are reset first, since the reader is shared by all units.
int dwarf1_read_unit(Dwarf1Reader *reader) {
  dbgread_context &info = reader->info;
  uint32_t offset = info.offset;
  uint32_t length = 0;
  uint32_t tag = 0;
  int result = entry_head(reader, offset, &length, &tag);
  if (result != 0) return result;
  if (length < kNullEntry) {
    // Padding between units.
    info.offset = offset + length;
    return 0;
  }
  if (tag != TagCompileUnit) return dbgread_bad_item(reader, offset);
  info.unit_start = offset;
  // Equal bounds make an empty range, so a unit that states no addresses does not match the
  // producer's entry in note_language.
  info.unit_low_pc = 0xFFFFFFFFu;
  info.unit_high_pc = 0xFFFFFFFFu;
  info.unit_language = 0;
  info.unit_file = nullptr;
  reader->unit_item = nullptr;
  reader->nesting = 0;
  reader->type_chain_depth = 0;
  result = read_attributes(reader, offset, length);
  uint32_t sibling = 0;
  if (result == 0) result = sibling_of(reader, offset, info.size, &sibling);
  if (result != 0) return result;
  uint32_t unused = 0;
  result = dbgread_compile_unit(reader, &kDwarf1LineInfo, &unused);
  if (result != 0) return result;
  // A unit without a sibling extends to the end of the section.
  uint32_t end = sibling ? sibling : info.size;
  info.offset = offset + length;
  // Without a unit item there is nothing to attach the children to, and they are skipped.
  if (end > info.offset && reader->unit_item) {
    reader->level_end = end;
    reader->tag = TagCompileUnit;
    result = dwarf1_read_dies(reader, reader->unit_item, &reader->unit_item->block, DbgCtx_Unit, nullptr);
    if (result != 0) return result;
  }
  // Set even when the level ended early at a short entry, so the next unit starts at the right
  // place.
  info.offset = end;
  return 0;
}

// The first pass: the offset of every entry, stepping by the lengths.
int find_entries(Dwarf1Reader *reader) {
  uint32_t offset = 0;
  while (offset < reader->info.size) {
    uint32_t length = 0;
    uint32_t tag = 0;
    int result = entry_head(reader, offset, &length, &tag);
    if (result != 0) return result;
    // Short closing entries are recorded as well: lengths 30, 4 and 20 give the offsets 0, 30 and
    // 34.
    reader->entries.push_back(offset);
    offset += length;
  }
  return 0;
}

void note_language(const DbgreadReader *reader, DbgProducerRecord *producer) {
  if (!producer) return;
  const dbgread_context &info = reader->info;
  // The upper bound is exclusive. The unit whose code holds the program's entry gives the producer
  // its language.
  if (producer->entry >= info.unit_low_pc && producer->entry < info.unit_high_pc)
    producer->language = info.unit_language;
  // Collects the languages of the units as bits: language 2 sets 0x4. The range test is needed
  // because a shift by 32 or more is undefined.
  if (info.unit_language >= 0 && info.unit_language < 32) producer->languages |= 1u << info.unit_language;
}

// Through this table the shared entry routines come back for what DWARF 1 stores in its own way:
// child levels, types, locations and variables.
const DbgreadCallbacks kDwarf1Callbacks = {
    dwarf1_read_dies, dwarf1_read_type_attr, dwarf1_location_attr, dwarf1_type_of_ref, dwarf1_make_variable,
    nullptr,  // no reference types
};

// Gives the first section of that name, passing over sections without one, or null.
const DbgDebugSection *section_named(DbgDebugSection *sections, const char *name) {
  for (const DbgDebugSection *section = sections; section; section = section->next)
    if (section->name && strcmp(section->name, name) == 0) return section;
  return nullptr;
}

// The units' line tables by their offsets in .line.
struct LineFiles {
  const Dwarf2LineFile *list;
};

// Called back by the line reader with a table's offset; null tells it that no unit named that
// table.
Dbg_SourceFile *file_of_table(void *arg, uint32_t offset) {
  for (const Dwarf2LineFile *node = static_cast<LineFiles *>(arg)->list; node; node = node->next)
    if (node->program_offset == offset) return node->file;
  return nullptr;
}

int read_info(DbgProcessorState *state, Dbg_SymTable *table, Dwarf1Reader *reader, DbgProducerRecord *producer) {
  dbgread_context &info = reader->info;
  info.state = state;
  info.table = table;
  info.section_name = ".debug";
  reader->callbacks = kDwarf1Callbacks;
  // Maps made before a failure are freed by dwarf1_read.
  if (dbgread_decl_map_new(&info.decl_map) != 0 || dbgread_type_map_new(&info.type_map) != 0)
    return ErrMess_OutOfStore;
  // The first pass has to be complete before a unit is read, because siblings and type references
  // can point forward and are checked against its list.
  int result = find_entries(reader);
  info.offset = 0;
  while (result == 0 && info.offset < info.size) {
    result = dwarf1_read_unit(reader);
    // Asked between units, so a user can stop the reading of a large table.
    if (result == 0) result = dbg_check_interrupted(state);
    if (result == 0) note_language(reader, producer);
  }
  return result;
}

}  // namespace

// Reads .debug and then .line, and gives 0 when the image has no .debug section. The order
// matters: the units collect the list of source files by which the line tables are matched
// afterwards.
int dwarf1_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                DbgProducerRecord *producer) {
  const DbgDebugSection *debug = section_named(sections, ".debug");
  const DbgDebugSection *line = section_named(sections, ".line");
  if (!debug) return 0;
  std::unique_ptr<Dwarf1Reader> reader(new (std::nothrow) Dwarf1Reader());
  if (!reader) return ErrMess_OutOfStore;
  uint8_t *buffer = nullptr;
  int result = image_read_block(file, debug->file_offset, debug->size, &buffer);
  if (result == 0) {
    reader->info.buffer = buffer;
    reader->info.size = debug->size;
    // The vector of entry offsets can throw when memory runs out; the exception becomes an error
    // code here, so the cleanup below still runs.
    try {
      result = read_info(state, table, reader.get(), producer);
    } catch (const std::bad_alloc &) {
      result = ErrMess_OutOfStore;
    }
  }
  dbgread_decl_map_free(reader->info.decl_map);
  dbgread_type_map_free(reader->info.type_map);
  free(buffer);
  reader->info.buffer = nullptr;
  if (result == 0 && line) {
    uint8_t *lines = nullptr;
    int64_t length = image_file_length(file);
    // Added in 64 bits, so a large offset and size cannot wrap around and pass the test.
    if (length < 0 || int64_t(line->file_offset) + int64_t(line->size) > length) result = ErrMess_FileTooShort;
    if (result == 0) {
      // One byte is asked for when the section is empty, because malloc(0) may return null, which
      // would be taken for lack of memory.
      lines = static_cast<uint8_t *>(malloc(line->size ? line->size : 1));
      if (!lines) result = ErrMess_OutOfStore;
    }
    if (result == 0) result = image_read_at(file, line->file_offset, line->size, lines);
    LineFiles files = {reader->line_files};
    if (result == 0) result = dwarf1_read_lines(state, table, lines, line->size, file_of_table, &files);
    free(lines);
  }
  // The files whose units named no table that was read keep no line data.
  for (const Dwarf2LineFile *node = reader->line_files; node; node = node->next)
    if (node->file && node->file->reader_data == node) {
      // Reached when reader_data still points at the file's own list node. This runs after a
      // failed read as well, so the file does not keep the reader's data.
      node->file->reader_data = nullptr;
      node->file->line_info = &kDbgNoLineInfo;
    }
  // A warning noted while reading is returned when no error came before it.
  if (result == 0) result = reader->info.warning;
  return result;
}

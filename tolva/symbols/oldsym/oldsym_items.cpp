// One area of the older tables: the section item, the file information with
// its line fragments, the compile-unit procedure, and the items in two
// passes (the first makes every type record and sizes the name block, the
// second makes the declarations, so a type word may name a later item).
#include <string.h>

#include <new>
#include <unordered_map>
#include <vector>

#include "byte_cursor.h"
#include "byte_order.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "decl_items.h"
#include "host_print.h"
#include "image_readers.h"
#include "macro_records.h"
#include "oldsym_reader.h"
#include "type_records.h"

namespace {

// Item codes.
enum : uint32_t {
  // These are matched against the low half of an item's first word. A code that is not listed is
  // no error: both passes step over it by its length.
  Item_Section = 1,
  Item_Procedure = 2,
  Item_EndProcedure = 3,
  Item_Variable = 4,
  Item_TypeName = 5,
  Item_Structure = 6,
  Item_Array = 7,
  Item_Subrange = 8,
  Item_Unused = 9,
  // Stops both walks; whatever follows it in the area is not read as items.
  Item_End = 10,
  Item_EnumConsecutive = 11,
  Item_EnumListed = 12,
  Item_FunctionType = 13,
  Item_BlockStart = 14,
  Item_BlockEnd = 15,
  Item_BitField = 16,
  Item_MacroDefine = 17,
  Item_MacroUndefine = 18,
  Item_Class = 19,
  Item_Union = 20,
  Item_FrameMap = 32
};

// Section item fields.
enum : uint32_t {
  // Byte offsets within the section item. Language, flags and version are single bytes and are
  // read without order conversion; the code start, code size and file information are words.
  Section_Language = 4,
  Section_Flags = 5,
  Section_Version = 7,
  Section_CodeStart = 8,
  Section_CodeSize = 16,
  Section_FileInfo = 24,
  Section_AreaSize = 28,
  // A counted name: the length byte stands here and the text follows it.
  Section_Name = 32
};

// A later version is refused before any item is read. Version 3 itself adds a longer kind of line
// entry, see copy_fragments.
const int kHighestVersion = 3;

// The first word of an item, split up. 0x00280002 is code 2 with length 40; the length counts this
// word too and cannot exceed 65535. The offset is from the start of the area.
struct ItemHead {
  uint32_t offset;
  uint32_t code;
  uint32_t length;
};

// A type-defining item's code and record.
struct TypeEntry {
  // Kept beside the record because sort_of derives the sort of a type word from it.
  uint32_t code;
  void *record;
};

// What the two passes share while one area is read. Offsets count from base, whose bytes are only
// borrowed; names and most records come from the table's pools, so they do not depend on this
// object afterwards.
struct Area {
  DbgProcessorState *state;
  Dbg_SymTable *table;
  const uint8_t *base;
  uint32_t size;
  int version;
  uint32_t first_item;
  // Keyed by the area offset of the defining item, which is what a type word carries when negated.
  std::unordered_map<uint32_t, TypeEntry> types;  // grows with the area
  // The area offset of each file entry with its source file; the file is null until the second
  // loop of read_files reaches the entry.
  std::vector<std::pair<uint32_t, Dbg_SourceFile *>> files;
  // One block for the names of the whole area. The first pass adds up its size, and take_name
  // hands out pieces from the front.
  char *names = nullptr;
  uint32_t names_size = 0;
  uint32_t names_used = 0;
  // The procedure being read, at first the compile unit's; null when none is open. block is where
  // new declarations go: this procedure's own block or one nested in it.
  DbgProcItem *procedure = nullptr;
  Dbg_Block *block = nullptr;
  int32_t nested = 0;
  // The newest macro node, linked to the older ones. A procedure's start_node and stop_node mark
  // off a stretch of this chain.
  DbgMacroNode *macros = nullptr;
  // Set when a type word leads nowhere. Reading goes on, and the code is returned only if no error
  // follows.
  int warning = 0;

  // Does no bounds check: the caller must know that the word lies inside the area.
  uint32_t word(uint32_t offset) const { return dbg_image_word(state, dbg_raw_word(base + offset)); }
  uint16_t half(uint32_t offset) const { return dbg_image_half(state, dbg_raw_half(base + offset)); }
  ItemHead head(uint32_t offset) const {
    uint32_t header = word(offset);
    return ItemHead{offset, header & 0xFFFF, header >> 16};
  }
};

// Leaves the item's offset in the error detail and returns the code, so that callers can return
// its result directly.
int bad_item(const ItemHead &item) {
  dbg_set_error_detail("C$$debug", int(item.offset));
  return ErrMess_BadDbgDataItem;
}

// The end (item offset) of the counted name at `at` in the item, or 0 when
// it does not end inside the item; `padded` gives the offset after its pad.
uint32_t name_end(const Area &area, const ItemHead &item, uint32_t at, bool padded) {
  if (at >= item.length) return 0;
  uint32_t length = area.base[item.offset + at];
  // A name of length 5 at offset 12 ends at 18, or at 20 with its padding. With length 3 both are
  // 16, since the length byte and text fill a word. A real end is at least 1, which leaves 0 free
  // to mean failure.
  uint32_t end = padded ? at + (length & ~3u) + 4 : at + 1 + length;
  return end <= item.length ? end : 0;
}

uint32_t name_length(const Area &area, uint32_t offset) { return area.base[offset]; }

// The counted name at an area offset copied into the name block.
const char *take_name(Area &area, uint32_t offset) {
  // A name takes its length plus 2 bytes: the count, the text and a terminating zero. "main" uses
  // 6, and the returned pointer is to the 'm', one byte after the count.
  uint32_t length = area.base[offset];
  // The first pass counted each name once at this same size, so the second pass must take a name
  // no more than once.
  if (!area.names || area.names_used + length + 2 > area.names_size) return "";
  char *piece = area.names + area.names_used;
  piece[0] = char(length);
  memcpy(piece + 1, area.base + offset + 1, length);
  piece[1 + length] = '\0';
  area.names_used += length + 2;
  return piece + 1;
}

// The offset must be the exact start of a file entry. Entries start at 4 or later, so 0 finds
// nothing and the declaration is left without a file.
Dbg_SourceFile *file_at(const Area &area, uint32_t offset) {
  for (size_t i = area.files.size(); i > 0; --i)
    if (area.files[i - 1].first == offset) return area.files[i - 1].second;
  return nullptr;
}

// ---- Type words ----

uint8_t sort_of(uint32_t code) {
  // Both enumeration codes share one sort. The cases cover the codes that make_type_record enters
  // in the map.
  switch (code) {
    case Item_TypeName: return DbgSort_Typedef;
    case Item_Structure: return DbgSort_Structure;
    case Item_Array: return DbgSort_Array;
    case Item_Subrange: return DbgSort_Subrange;
    case Item_EnumConsecutive:
    case Item_EnumListed: return DbgSort_Enumeration;
    case Item_FunctionType: return DbgSort_Function;
    case Item_BitField: return DbgSort_BitField;
    case Item_Class: return DbgSort_Class;
    case Item_Union: return DbgSort_Union;
    default: return DbgSort_Primitive;
  }
}

// A word names a base type (0 or above) or the area offset of the item
// that defines the type (below 0).  A word naming no type-defining item
// reads as primitive 0 with the corrupt-data warning.
Dbg_TypeSpec type_word(Area &area, uint32_t word) {
  uint8_t depth = uint8_t(word & 0xFF);
  // The low byte is the depth and the signed upper 24 bits are the type. 0x00000C01 is base code
  // 12 at depth 1; 0xFFFFC002 gives -64, the item at area offset 64, at depth 2.
  int32_t high = int32_t(word) >> 8;
  if (high >= 0) return dbg_type_of(DbgSort_Primitive, depth, uintptr_t(oldsym_base_type(area.state, high)));
  uint32_t offset = uint32_t(-int64_t(high));
  // The first pass entered the type items of the whole area, so a later item is found as well. Its
  // fields may still be unfilled; only the record's address is used here.
  auto found = area.types.find(offset);
  if (found == area.types.end() || !found->second.record) {
    area.warning = ErrMess_DbgTable_Corrupt;
    return dbg_type_of(DbgSort_Primitive, depth, DbgPrim_Void);
  }
  return dbg_type_of(sort_of(found->second.code), depth, reinterpret_cast<uintptr_t>(found->second.record));
}

// The depth byte is shifted out. A negative word, which would name an item, matches no base code
// and so gives 0 with a message.
int32_t base_code_of(Area &area, uint32_t word) { return oldsym_base_type(area.state, int32_t(word) >> 8); }

// The width in bytes of an integer primitive (0 for any other).
uint32_t integer_width(int32_t primitive) {
  switch (primitive) {
    case DbgPrim_SignedChar:
    case DbgPrim_Char: return 1;
    case DbgPrim_Short:
    case DbgPrim_UnsignedShort: return 2;
    case DbgPrim_Int:
    case DbgPrim_UnsignedInt: return 4;
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong: return 8;
    default: return 0;
  }
}

// The storage code of a subrange: the integer primitive of the base
// primitive's width and signedness (0 for a base that is no integer).
int32_t subrange_storage(int32_t base) {
  // Depends on the numbering of the primitives: the signed integers must lie below DbgPrim_Char
  // and the unsigned ones not below it. A primitive that is no integer has width 0 and ends in the
  // default case, whatever this test says.
  bool is_unsigned = base >= DbgPrim_Char;
  switch (integer_width(base)) {
    case 1: return is_unsigned ? DbgPrim_Char : DbgPrim_SignedChar;
    case 2: return is_unsigned ? DbgPrim_UnsignedShort : DbgPrim_Short;
    case 4: return is_unsigned ? DbgPrim_UnsignedInt : DbgPrim_Int;
    case 8: return is_unsigned ? DbgPrim_UnsignedLongLong : DbgPrim_LongLong;
    default: return 0;
  }
}

// ---- The first pass: bounds, type records and the size of the name block ----

// Checks the fields and names the item's code reads; adds the lengths of
// its names (L + 2 each) to *names.  0 or 0x1038.
int check_item(const Area &area, const ItemHead &item, uint64_t *names) {
  // True when the item reaches at least to the given offset, so the fixed fields before it can be
  // read.
  auto fixed = [&](uint32_t end) { return end <= item.length; };
  auto name_at = [&](uint32_t at) {
    if (!name_end(area, item, at, false)) return false;
    *names += name_length(area, item.offset + at) + 2;
    return true;
  };
  // A list of `count` entries of `head` bytes, each followed by a counted
  // name, from `at`: false when it leaves the item.
  auto list = [&](uint32_t at, uint32_t count, uint32_t head) {
    // An entry takes at least 4 bytes, so a huge count soon runs past the item and fails instead
    // of looping long. With a head of 4, an entry at 12 with a one-letter name has its name at 16,
    // and the next entry is at 20.
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t end = name_end(area, item, at + head, true);
      if (!end || !name_end(area, item, at + head, false)) return false;
      *names += name_length(area, item.offset + at + head) + 2;
      at = end;
    }
    return true;
  };
  // The number given to fixed is the end of the item's fixed part. It must be tested first,
  // because the counts passed to list are read from that part.
  switch (item.code) {
    case Item_Procedure: return fixed(32) && name_at(32) ? 0 : bad_item(item);
    case Item_EndProcedure:
      // Worked out in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
      return fixed(20) && uint64_t(20) + 4ull * area.word(item.offset + 16) <= item.length ? 0 : bad_item(item);
    case Item_Variable: return fixed(20) && name_at(20) ? 0 : bad_item(item);
    case Item_TypeName: return fixed(8) && name_at(8) ? 0 : bad_item(item);
    case Item_Structure:
    case Item_Class:
    // A member has two words, its offset and its type, before the name.
    case Item_Union: return fixed(12) && list(12, area.word(item.offset + 4), 8) ? 0 : bad_item(item);
    case Item_Array: return fixed(24) ? 0 : bad_item(item);
    case Item_Subrange: return fixed(16) ? 0 : bad_item(item);
    case Item_Unused: return fixed(8) ? 0 : bad_item(item);
    // The word at 12 is the first value, so the names start at 16 with nothing between them. In
    // the listed form a value stands before each name and the list starts at 12.
    case Item_EnumConsecutive: return fixed(16) && list(16, area.word(item.offset + 8), 0) ? 0 : bad_item(item);
    case Item_EnumListed:
    case Item_FunctionType: return fixed(12) && list(12, area.word(item.offset + 8), 4) ? 0 : bad_item(item);
    case Item_BlockStart:
    case Item_BlockEnd: return fixed(8) ? 0 : bad_item(item);
    case Item_BitField: return fixed(14) ? 0 : bad_item(item);
    case Item_MacroDefine: {
      if (!fixed(24) || !name_at(24)) return bad_item(item);
      // Signed: zero or below means no parameter list, and the offset at 20 is then not looked at.
      // read_macro makes the same test.
      int32_t count = int32_t(area.word(item.offset + 16));
      uint32_t parameters = area.word(item.offset + 20);
      if (count > 0) {
        // The parameter list is given as an area offset but has to lie in this very item. After
        // this test the subtraction cannot wrap and yields the offset that list expects.
        if (parameters < item.offset || parameters - item.offset >= item.length) return bad_item(item);
        if (!list(parameters - item.offset, uint32_t(count), 0)) return bad_item(item);
      }
      // The body starts inside the area and its terminator lies inside it.
      uint32_t body = area.word(item.offset + 12);
      if (body >= area.size || !memchr(area.base + body, '\0', area.size - body)) return bad_item(item);
      return 0;
    }
    case Item_MacroUndefine: return fixed(12) && name_at(12) ? 0 : bad_item(item);
    case Item_FrameMap:
      // The entries follow the 24 fixed bytes. The 64-bit sum keeps a large size from wrapping.
      return fixed(24) && uint64_t(24) + area.word(item.offset + 4) <= item.length ? 0 : bad_item(item);
    default: return 0;
  }
}

// The type record of a type-defining item, from the pools (a typedef's
// from the heap as the makers want it).  0 or 0x1005; null for other codes.
int make_type_record(Area &area, const ItemHead &item) {
  Dbg_SymTable *table = area.table;
  void *record = nullptr;
  switch (item.code) {
    // Made now so that type words can refer to it; read_type_name hands it over when the
    // declaration is made.
    case Item_TypeName: record = dbg_hl_new_typename_record(table); break;
    case Item_Structure:
    case Item_Class:
    case Item_Union: {
      // One allocation holds the record, then count pointers, then count member records.
      // fill_aggregate sets its pointers by this same layout, so the two must change together.
      uint32_t count = area.word(item.offset + 4);
      uint64_t bytes = sizeof(DbgAggregateRecord) + uint64_t(count) * (sizeof(void *) + sizeof(DbgMemberRecord));
      // symtab_alloc takes a 32-bit size, so a larger sum must be refused before the cast cuts it
      // short.
      if (bytes > UINT32_MAX) return bad_item(item);
      record = symtab_alloc(table, uint32_t(bytes));
      break;
    }
    case Item_Array: record = symtab_alloc(table, sizeof(DbgArrayRecord)); break;
    case Item_Subrange: record = symtab_alloc(table, sizeof(DbgSubrangeRecord)); break;
    case Item_EnumConsecutive:
    case Item_EnumListed:
      // One pointer per enumerator follows the record. check_item has made sure that the list fits
      // the item; with at least 4 bytes per entry that is at most 16383 entries, so the cast loses
      // nothing.
      record = symtab_alloc(table, uint32_t(sizeof(DbgEnumerationRecord) +
                                            uint64_t(area.word(item.offset + 8)) * sizeof(Dbg_DeclItem *)));
      break;
    case Item_FunctionType:
      // The parameters follow the record, and the list check bounds their number in the same way.
      record = symtab_alloc(table, uint32_t(sizeof(DbgFunctionRecord) +
                                            uint64_t(area.word(item.offset + 8)) * sizeof(DbgFunctionParam)));
      break;
    case Item_BitField: record = symtab_alloc(table, sizeof(DbgBitFieldRecord)); break;
    default: return 0;
  }
  if (!record) return ErrMess_OutOfStore;
  area.types[item.offset] = TypeEntry{item.code, record};
  return 0;
}

// Steps over the items from the first after the section item: the item at
// each step lies inside the area; a length of 0 is allowed for code 10 only.
template <typename Visit>
int walk_items(const Area &area, Visit visit) {
  uint32_t offset = area.first_item;
  while (offset < area.size) {
    // One to three bytes left over cannot hold a header. They are an error unless an end item came
    // before them.
    if (area.size - offset < 4) return bad_item(ItemHead{offset, 0, 0});
    ItemHead item = area.head(offset);
    if (item.code == Item_End) return 0;
    // The lower limit also guarantees progress: a length of 0 would keep the walk at the same item
    // for ever.
    if (item.length < 4 || item.length > area.size - offset) return bad_item(item);
    int result = visit(item);
    if (result != 0) return result;
    // No rounding here: an item's length has to include its own padding.
    offset += item.length;
  }
  // An area that ends exactly after an item needs no end item.
  return 0;
}

// ---- The second pass ----

int fill_aggregate(Area &area, const ItemHead &item) {
  // The record was made in the first pass and other types may already point at it, so it is filled
  // in place.
  DbgAggregateRecord *record = static_cast<DbgAggregateRecord *>(area.types[item.offset].record);
  uint32_t count = area.word(item.offset + 4);
  record->member_count = int32_t(count);
  record->byte_size = area.word(item.offset + 8);
  // The pointer array starts right behind the record, and the member records right behind the
  // array.
  record->members = reinterpret_cast<DbgMemberRecord **>(record + 1);
  DbgMemberRecord *members = reinterpret_cast<DbgMemberRecord *>(record->members + count);
  uint32_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    DbgMemberRecord *member = &members[i];
    member->kind = DbgMember_Plain;
    member->byte_offset = int32_t(area.word(item.offset + at));
    member->type = type_word(area, area.word(item.offset + at + 4));
    member->name = take_name(area, item.offset + at + 8);
    // The members can be reached in two ways, by index through the array and in order through
    // next.
    if (i > 0) members[i - 1].next = member;
    record->members[i] = member;
    // The same padded step as in check_item, so it was found to stay inside the item. A one-letter
    // name at 20 leads to the next member at 24.
    at = name_end(area, item, at + 8, true);
  }
  return 0;
}

int fill_enumeration(Area &area, const ItemHead &item) {
  DbgEnumerationRecord *record = static_cast<DbgEnumerationRecord *>(area.types[item.offset].record);
  uint32_t count = area.word(item.offset + 8);
  int32_t base = base_code_of(area, area.word(item.offset + 4) & ~0xFFu);
  record->base_code = base;
  record->count = int32_t(count);
  record->enumerators = reinterpret_cast<Dbg_DeclItem **>(record + 1);
  Dbg_TypeSpec type;
  // The enumerators get the primitive base type itself, not the enumeration.
  Dbg_PrimitiveTypeToTypeSpec(&type, base);
  bool listed = item.code == Item_EnumListed;
  // Without listed values the names count up from the word at 12: starting at 5, three names get
  // 5, 6 and 7. With them this 0 is replaced before its first use.
  int32_t value = listed ? 0 : int32_t(area.word(item.offset + 12));
  uint32_t at = listed ? 12 : 16;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t name_at = listed ? at + 4 : at;
    if (listed) value = int32_t(area.word(item.offset + at));
    const char *name = take_name(area, item.offset + name_at);
    // The enumerator is declared in the current block and is also kept in the type's record.
    DbgEnumeratorItem *made = dbg_hl_new_enumerator(area.table, name, area.block, type, value);
    if (!made) return ErrMess_OutOfStore;
    record->enumerators[i] = made;
    at = name_end(area, item, name_at, true);
    if (!listed) ++value;
  }
  return 0;
}

int fill_function(Area &area, const ItemHead &item) {
  DbgFunctionRecord *record = static_cast<DbgFunctionRecord *>(area.types[item.offset].record);
  uint32_t count = area.word(item.offset + 8);
  record->result = type_word(area, area.word(item.offset + 4));
  record->parameter_count = int32_t(count);
  // The parameters lie right behind the record, as make_type_record sized it.
  record->parameters = reinterpret_cast<DbgFunctionParam *>(record + 1);
  uint32_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    // A type word comes before each name, so the name starts 4 bytes into the entry.
    record->parameters[i].type = type_word(area, area.word(item.offset + at));
    record->parameters[i].name = take_name(area, item.offset + at + 4);
    at = name_end(area, item, at + 4, true);
  }
  return 0;
}

// A unit that is no integer gets size 0.
uint8_t container_size(int32_t primitive) {
  uint32_t width = integer_width(primitive);
  return width == 0 ? 0 : uint8_t(width);
}

void fill_small_type(Area &area, const ItemHead &item) {
  void *record = area.types[item.offset].record;
  switch (item.code) {
    case Item_Array: {
      DbgArrayRecord *array = static_cast<DbgArrayRecord *>(record);
      // Only the low byte is kept; the bounds themselves are taken as they stand in the two words
      // at 16 and 20.
      array->bound_flags = area.word(item.offset + 8) & 0xFF;
      array->element = type_word(area, area.word(item.offset + 12));
      array->lower = int32_t(area.word(item.offset + 16));
      array->upper = int32_t(area.word(item.offset + 20));
      break;
    }
    case Item_Subrange: {
      DbgSubrangeRecord *subrange = static_cast<DbgSubrangeRecord *>(record);
      // Here the base code is in the upper half of the word, not above a depth byte as in other
      // type words: 0x000C0000 is code 12, primitive 4.
      int32_t base = oldsym_base_type(area.state, int32_t(area.word(item.offset + 4)) >> 16);
      subrange->storage_code = subrange_storage(base);
      subrange->base_code = base;
      subrange->lower = int32_t(area.word(item.offset + 8));
      subrange->upper = int32_t(area.word(item.offset + 12));
      break;
    }
    case Item_BitField: {
      DbgBitFieldRecord *field = static_cast<DbgBitFieldRecord *>(record);
      field->declared = type_word(area, area.word(item.offset + 4));
      int32_t unit = base_code_of(area, area.word(item.offset + 8));
      field->container_code = uint8_t(unit);
      field->container_size = container_size(unit);
      field->byte_offset = 0;
      // Two single bytes, so no order conversion. They are the reason check_item wants 14 bytes.
      field->bit_size = area.base[item.offset + 12];
      field->bit_position = area.base[item.offset + 13];
      break;
    }
    default: break;
  }
}

int read_procedure(Area &area, const ItemHead &item) {
  const char *name = take_name(area, item.offset + 32);
  Dbg_TypeSpec result = type_word(area, area.word(item.offset + 4));
  // The end item: one of code 3 inside the area, long enough for its
  // return addresses.
  uint32_t end = area.word(item.offset + 24);
  // Stays -1 when the item names no end item; make_unit passes the same value for the compile
  // unit.
  int32_t returns = -1;
  if (end != 0) {
    // The offset comes from the item and may point anywhere, also where the first pass found no
    // item. So the room for the fixed part is tested before the header and the count are read.
    if (end >= area.size || area.size - end < 20) return bad_item(item);
    ItemHead end_item = area.head(end);
    if (end_item.code != Item_EndProcedure || end_item.length > area.size - end) return bad_item(item);
    uint32_t count = area.word(end + 16);
    if (uint64_t(20) + 4ull * count > end_item.length) return bad_item(item);
    returns = int32_t(count);
  }
  // Made in the current block, so this must come before area.block is moved to the procedure's own
  // block.
  DbgProcItem *procedure = dbg_hl_new_proc(area.table, name, area.block, returns, result);
  if (!procedure) return ErrMess_OutOfStore;
  procedure->argument_count = int32_t(area.word(item.offset + 8));
  // The addresses follow the 20 fixed bytes, the second at end + 24. With returns at -1 the loop
  // does not run.
  for (int32_t i = 0; i < returns; ++i) procedure->returns[i] = area.word(end + 20 + 4 * uint32_t(i));
  procedure->position = area.word(item.offset + 12);
  procedure->block.start = area.word(item.offset + 16);
  procedure->entry = area.word(item.offset + 20);
  procedure->file = file_at(area, area.word(item.offset + 28));
  // The newest macro at the start of the procedure. The nodes from start_node back to this one are
  // those that came inside it.
  procedure->stop_node = area.macros;
  // A procedure without an end item does not become the current one: the items after it stay in
  // the enclosing block, and no end item is expected.
  if (end == 0) {
    procedure->kind = DbgDecl_OpenProcedure;
    return 0;
  }
  area.procedure = procedure;
  area.block = &procedure->block;
  // Nested blocks are numbered from 1 again in this procedure.
  area.nested = 0;
  return 0;
}

// A procedure's frame offsets count from register 11 (the frame pointer),
// as in the DWARF 1 tables: its frame base is that register, given to the
// frame-base list as the location expression DW_OP_reg11 over the
// procedure's code, so that the environments of its frames carry the base
// the offsets are added to.
const uint8_t kFramePointerBase[] = {0x5B};

// Called once the end address is known, since the record covers the range from start to end. The
// new link goes to the head of the table's list.
int push_frame_base(Area &area, const DbgProcItem *procedure) {
  Dbg_FrameBaseRecord *record =
      static_cast<Dbg_FrameBaseRecord *>(symtab_alloc(area.table, sizeof(Dbg_FrameBaseRecord)));
  DbgFrameBaseLink *link = static_cast<DbgFrameBaseLink *>(symtab_alloc(area.table, sizeof(DbgFrameBaseLink)));
  if (!record || !link) return ErrMess_OutOfStore;
  record->start = procedure->block.start;
  record->size = procedure->block.end - procedure->block.start;
  // Points at the constant array, so there is nothing to copy or free.
  record->expression = kFramePointerBase;
  record->expression_length = int32_t(sizeof kFramePointerBase);
  link->record = record;
  link->next = area.table->frame_bases;
  area.table->frame_bases = link;
  return 0;
}

int end_procedure(Area &area, const ItemHead &item) {
  // The current block must be the procedure's own. An end item that comes while a nested block is
  // open, or with no procedure open, is bad data.
  if (!area.procedure || area.block != &area.procedure->block) return bad_item(item);
  DbgProcItem *procedure = area.procedure;
  procedure->start_node = area.macros;
  procedure->block.end = area.word(item.offset + 8);
  // An empty or reversed range gets no frame base; its size would be zero or wrap.
  if (procedure->block.end > procedure->block.start) {
    int result = push_frame_base(area, procedure);
    if (result != 0) return result;
  }
  // Back in the block the procedure is declared in; its owner is the current
  // procedure unless it is the table's $root, which no item may end.
  area.block = procedure->scope;
  // When a function in the unit ends, the owner is the unit's procedure, which becomes current
  // again. When the unit's own procedure ends, the owner is the root and no procedure is current.
  Dbg_DeclItem *owner = area.block ? area.block->owner : nullptr;
  area.procedure = owner && owner->kind == DbgDecl_Procedure && !dbg_hl_is_root(owner)
                       ? static_cast<DbgProcItem *>(owner)
                       : nullptr;
  return 0;
}

int block_start(Area &area, const ItemHead &item) {
  if (!area.procedure) return bad_item(item);
  Dbg_Block *block = static_cast<Dbg_Block *>(symtab_alloc(area.table, sizeof(Dbg_Block)));
  if (!block) return ErrMess_OutOfStore;
  block->enclosing = area.block;
  // The owner is the procedure even when the block lies in another block; enclosing records that
  // nesting.
  block->owner = area.procedure;
  block->start = area.word(item.offset + 4);
  // Not known yet; block_end fills it in.
  block->end = 0;
  block->block_number = ++area.nested;
  // The tails start at the list heads, so that the first declaration can be appended like a later
  // one.
  block->procedure_tail = &block->procedures;
  block->declaration_tail = &block->declarations;
  // The blocks of a procedure form one flat chain in the order they start, however deeply they are
  // nested. The new one goes to its end.
  Dbg_Block *last = &area.procedure->block;
  while (last->next) last = last->next;
  last->next = block;
  area.block = block;
  return 0;
}

int block_end(Area &area, const ItemHead &item) {
  // The procedure's own block is closed by end_procedure, so a block end needs a nested block to
  // be open.
  if (!area.procedure || !area.block || area.block == &area.procedure->block) return bad_item(item);
  // The stored end lies 4 bytes past the address in the item: 0x800C gives 0x8010.
  area.block->end = area.word(item.offset + 4) + 4;
  area.block = area.block->enclosing;
  return 0;
}

int read_variable(Area &area, const ItemHead &item) {
  // The descriptor only carries the type; the rest stays zero, and the location is set on the
  // finished item below.
  Dbg_Value descriptor = {};
  descriptor.type = type_word(area, area.word(item.offset + 4));
  const char *name = take_name(area, item.offset + 20);
  DbgVarItem *variable = dbg_hl_new_var(area.table, name, area.block, &descriptor, area.word(item.offset + 12));
  if (!variable) return ErrMess_OutOfStore;
  variable->location[0] = area.word(item.offset + 16);
  variable->position = area.word(item.offset + 8);
  return 0;
}

int read_type_name(Area &area, const ItemHead &item) {
  Dbg_TypeSpec type = type_word(area, area.word(item.offset + 4));
  const char *name = take_name(area, item.offset + 8);
  // The record from the first pass becomes the declaration, so type words resolved earlier point
  // at the same typedef.
  Dbg_DeclItem *record = static_cast<Dbg_DeclItem *>(area.types[item.offset].record);
  return dbg_hl_new_typename(area.table, name, area.block, type, record) ? 0 : ErrMess_OutOfStore;
}

// Definitions and undefinitions both add a node, which keeps their order in the chain. Undefining
// fills in just the name, the place and the cleared defined mark.
int read_macro(Area &area, const ItemHead &item) {
  bool define = item.code == Item_MacroDefine;
  DbgMacroRecord *record = static_cast<DbgMacroRecord *>(symtab_alloc(area.table, sizeof(DbgMacroRecord)));
  DbgMacroNode *node = static_cast<DbgMacroNode *>(symtab_alloc(area.table, sizeof(DbgMacroNode)));
  if (!record || !node) return ErrMess_OutOfStore;
  // A definition has three more words before its name: the body's offset, the parameter count and
  // the parameters' offset.
  record->name = take_name(area, item.offset + (define ? 24 : 12));
  record->line = int32_t(area.word(item.offset + 8));
  record->file = file_at(area, area.word(item.offset + 4));
  record->defined = define ? 1 : 0;
  if (define) {
    record->enabled = 1;
    record->parameter_count = int32_t(area.word(item.offset + 16));
    if (record->parameter_count > 0) {
      uint32_t count = uint32_t(record->parameter_count);
      record->parameters = static_cast<const char **>(symtab_alloc(area.table, count * uint32_t(sizeof(char *))));
      record->argument_offsets = static_cast<uint32_t *>(symtab_alloc(area.table, count * 4));
      if (!record->parameters || !record->argument_offsets) return ErrMess_OutOfStore;
      // An area offset, as take_name expects. check_item has found that the list lies inside the
      // item.
      uint32_t at = area.word(item.offset + 20);
      for (uint32_t i = 0; i < count; ++i) {
        record->parameters[i] = take_name(area, at);
        // On to the next name past the padding: a length of 5 moves on by 8 bytes.
        at += (name_length(area, at) & ~3u) + 4;
      }
    }
    const char *text = reinterpret_cast<const char *>(area.base + area.word(item.offset + 12));
    // check_item has found the terminating zero inside the area, so strlen stops there. The text
    // is copied because the area's bytes are only borrowed.
    size_t length = strlen(text);
    char *body = static_cast<char *>(symtab_alloc(area.table, uint32_t(length + 1)));
    if (!body) return ErrMess_OutOfStore;
    memcpy(body, text, length + 1);
    record->body = body;
  }
  node->record = record;
  // Newest first. The second pass updates the current procedure's start_node after this item.
  node->next = area.macros;
  area.macros = node;
  return 0;
}

// A frame map: the record with its entries behind it, in host order (a
// pair of zero bytes is followed by two halfwords), on the frame-base list.
int read_frame_map(Area &area, const ItemHead &item, OldsymUnitRange *range) {
  // Tells the caller that the area held a frame map and not a unit in some language.
  range->language = 0;
  uint32_t size = area.word(item.offset + 4);
  Dbg_FrameBaseRecord *record =
      static_cast<Dbg_FrameBaseRecord *>(symtab_alloc(area.table, uint32_t(sizeof(Dbg_FrameBaseRecord) + size)));
  DbgFrameBaseLink *link = static_cast<DbgFrameBaseLink *>(symtab_alloc(area.table, sizeof(DbgFrameBaseLink)));
  if (!record || !link) return ErrMess_OutOfStore;
  record->entry_size = int32_t(size);
  record->start = area.word(item.offset + 8);
  record->body = area.word(item.offset + 12);
  record->size = area.word(item.offset + 16);
  // No location expression here: the entries behind the record describe the frame, unlike the
  // records from push_frame_base.
  record->expression = nullptr;
  record->expression_length = 0;
  record->list_base = 0;
  record->first_operand = int32_t(area.word(item.offset + 20));
  uint8_t *entries = reinterpret_cast<uint8_t *>(record + 1);
  const uint8_t *from = area.base + item.offset + 24;
  // The bytes 04 01 00 00 12 34 56 78 are one plain pair, then a zero pair with two halfwords:
  // steps of 2 and 6.
  for (uint32_t i = 0; i + 2 <= size;) {
    entries[i] = from[i];
    entries[i + 1] = from[i + 1];
    // A zero pair with fewer than four bytes after it is copied as a plain pair, so the read stays
    // inside the entries.
    if (from[i] == 0 && from[i + 1] == 0 && i + 6 <= size) {
      for (uint32_t h = i + 2; h < i + 6; h += 2) {
        // The halfwords are converted to host order here, so a reader of the record need not know
        // the image's order.
        uint16_t half = area.half(item.offset + 24 + h);
        memcpy(entries + h, &half, 2);
      }
      i += 6;
    } else {
      i += 2;
    }
  }
  link->record = record;
  link->next = area.table->frame_bases;
  area.table->frame_bases = link;
  return 0;
}

int second_pass_item(Area &area, const ItemHead &item, OldsymUnitRange *range) {
  switch (item.code) {
    case Item_Procedure: return read_procedure(area, item);
    case Item_EndProcedure: return end_procedure(area, item);
    case Item_Variable: return read_variable(area, item);
    case Item_TypeName: return read_type_name(area, item);
    case Item_Structure:
    case Item_Class:
    case Item_Union: return fill_aggregate(area, item);
    case Item_EnumConsecutive:
    case Item_EnumListed: return fill_enumeration(area, item);
    case Item_FunctionType: return fill_function(area, item);
    case Item_Array:
    case Item_Subrange:
    // Filling these records cannot fail: the space exists and a bad type word only sets the
    // warning.
    case Item_BitField: fill_small_type(area, item); return 0;
    case Item_BlockStart: return block_start(area, item);
    case Item_BlockEnd: return block_end(area, item);
    case Item_MacroDefine:
    case Item_MacroUndefine: return read_macro(area, item);
    case Item_FrameMap: return read_frame_map(area, item, range);
    // The unused code and unknown codes make nothing.
    default: return 0;
  }
}

// ---- File information ----

// The fragments of one file entry, from `at` (its first fragment) to the
// entry's end: each inside the entry, its entries ending exactly at its
// end.  Copies them to `out` in host order.
int copy_fragments(const Area &area, uint32_t at, uint32_t entry_end, int32_t count, uint8_t *out) {
  uint32_t start = at;
  for (int32_t i = 0; i < count; ++i) {
    // Carries the fragment's offset for the error detail; it is not an item, so code and length
    // are 0.
    ItemHead where{at, 0, 0};
    if (at > entry_end || entry_end - at < OldsymFragmentHeader) return bad_item(where);
    uint32_t length = area.word(at);
    if (length < OldsymFragmentHeader || length > entry_end - at) return bad_item(where);
    // A fragment keeps its distance from the first one, so the lengths in the copy still lead from
    // one to the next.
    uint8_t *copy = out + (at - start);
    for (uint32_t w = 0; w < OldsymFragmentHeader; w += 4) {
      uint32_t word = area.word(at + w);
      memcpy(copy + w, &word, 4);
    }
    uint32_t offset = OldsymFragmentHeader;
    while (offset < length) {
      uint8_t a = area.base[at + offset];
      // If a single byte is left, b reads as 0, and the size test below then refuses the entry
      // because it needs at least 2 bytes.
      uint32_t b = offset + 1 < length ? area.base[at + offset + 1] : 0;
      // A pair 00 00 is followed by two halfwords, 6 bytes in all. From version 3 on, 00 40 (hex)
      // is followed by three, 8 bytes in all. Other pairs stand alone.
      uint32_t halves = (a == 0 && b == 0) ? 2 : (area.version >= 3 && a == 0 && b == 64) ? 3 : 0;
      uint32_t bytes = 2 + 2 * halves;
      if (bytes > length - offset) return bad_item(where);
      copy[offset] = a;
      copy[offset + 1] = uint8_t(b);
      for (uint32_t h = 0; h < halves; ++h) {
        uint16_t half = area.half(at + offset + 2 + 2 * h);
        memcpy(copy + offset + 2 + 2 * h, &half, 2);
      }
      offset += bytes;
    }
    // Fragments start on word steps: length 13 moves on by 16. The last one may lack its padding,
    // so the step stops at the entry's end.
    uint32_t next = (length + 3) & ~3u;
    at = next > entry_end - at ? entry_end : at + next;
  }
  return 0;
}

// Reads the file entries: 0, 0x1082 for an entry that ends outside the area
// (the area's reading ends), 0x1005 or 0x1038.
int read_files(Area &area, uint32_t info, uint8_t flags, int32_t language) {
  if (info >= area.size || area.size - info < 4) return ErrMess_FileInfo_Corrupt;
  uint32_t first = info + 4;
  // This loop only finds where the entries start, up to a word of 0. It checks that each one lies
  // inside the area, so the second loop can read within an entry's length. Since at never passes
  // area.size, the subtractions cannot wrap.
  for (uint32_t at = first;;) {
    if (area.size - at < 4) return ErrMess_FileInfo_Corrupt;
    uint32_t length = area.word(at);
    if (length == 0) break;
    if (length > area.size - at) return ErrMess_FileInfo_Corrupt;
    area.files.emplace_back(at, nullptr);
    at += length;
  }
  for (auto &pair : area.files) {
    uint32_t at = pair.first;
    uint32_t end = at + area.word(at);
    ItemHead where{at, 0, 0};
    // Nine bytes reach up to the name's length byte at offset 8.
    if (end - at < 9) return bad_item(where);
    uint32_t name_length = area.base[at + 8];
    // The name is padded to a word: "older.c" has 7 letters, fills 8 bytes with its count, and
    // puts the fragment count at offset 16.
    uint32_t count_at = at + 8 + (name_length & ~3u) + 4;
    if (at + 9 + name_length > end || count_at + 4 > end) return bad_item(where);
    // Only the low half counts, as a signed number; zero or below means that the file has no line
    // fragments.
    int32_t count = int16_t(area.word(count_at) & 0xFFFF);
    // The length is one byte, at most 255, so the name and its terminator fit.
    char name[256];
    memcpy(name, area.base + at + 9, name_length);
    name[name_length] = '\0';
    // Room for the line data is asked for only when there are fragments, counted from the count
    // word to the end of the entry.
    uint32_t data_size = count > 0 ? end - count_at : 0;
    Dbg_SourceFile *file = srcfile_find_or_add(area.table, name, data_size, 0);
    if (!file) return ErrMess_OutOfStore;
    // Set before the fragments are looked at, so that file_at also finds files without lines.
    pair.second = file;
    if (count <= 0) continue;
    OldsymLines *lines = static_cast<OldsymLines *>(file->reader_data);
    lines->zero = 0;
    lines->fragment_count = int16_t(count);
    int result = copy_fragments(area, count_at + 4, end, count, lines->fragments);
    if (result != 0) return result;
    file->count = area.version;
    file->flags = flags;
    file->language = language;
    // Set only after the fragments were copied. make_unit uses it to tell which files have lines
    // from this reader.
    file->line_info = &kOldsymLineInfo;
  }
  return 0;
}

// The compile-unit procedure in the table's root block.
int make_unit(Area &area, OldsymUnitRange *range) {
  char buffer[256];
  uint32_t length = area.base[Section_Name];
  // The name must end before the first item; 64 bits keep the sum from wrapping.
  if (uint64_t(Section_Name) + 1 + length > area.first_item) return bad_item(ItemHead{0, Item_Section, 0});
  symtab_base_name(reinterpret_cast<const char *>(area.base + Section_Name + 1), int(length), buffer, sizeof buffer);
  // The buffer is local, so the unit needs a copy from the table's pool.
  const char *name = dbgread_pool_string(area.table, buffer);
  if (!name) return ErrMess_OutOfStore;
  DbgProcItem *root = dbg_hl_root(area.table);
  DbgProcItem *unit = dbg_hl_new_proc(area.table, name, root ? &root->block : nullptr, -1, dbg_primitive_type(0));
  if (!unit) return ErrMess_OutOfStore;
  Dbg_SourceFile *file = nullptr;
  // Prefers the first file that has lines from this reader. If there is none, the first file entry
  // is taken.
  for (const auto &pair : area.files)
    if (pair.second && pair.second->line_info == &kOldsymLineInfo && pair.second->reader_data) {
      file = pair.second;
      break;
    }
  if (!file && !area.files.empty()) file = area.files.front().second;
  unit->file = file;
  // Null, so the unit's stretch of the macro chain reaches back to the first macro of the area.
  unit->stop_node = nullptr;
  uint32_t start = area.word(Section_CodeStart);
  unit->block.start = start;
  // Exclusive: 0x8000 with size 0x10 ends at 0x8010. The caller gets the same range.
  unit->block.end = start + area.word(Section_CodeSize);
  range->start = unit->block.start;
  range->end = unit->block.end;
  // Only the maker's compilers write these tables: call-frame data over the
  // unit's code reads in their convention.
  if (start < unit->block.end && symtab_add_unit_range(area.table, start, unit->block.end, true) != 0)
    return ErrMess_OutOfStore;
  for (const auto &pair : area.files)
    if (pair.second && pair.second->line_info == &kOldsymLineInfo) pair.second->unit_item = unit;
  // The unit is the current procedure when the items are read, so declarations at the top level
  // land in its block.
  area.procedure = unit;
  area.block = &unit->block;
  return 0;
}

int read_area(Area &area, OldsymUnitRange *range) {
  uint8_t flags = area.base[Section_Flags];
  int32_t language = area.base[Section_Language];
  int result = 0;
  // Zero means that there is no file information: no unit is made, and items are read with no
  // current procedure or block.
  uint32_t info = area.word(Section_FileInfo);
  if (info != 0) {
    result = read_files(area, info, flags, language);
    if (result != 0) return result;
    // Needs the files from read_files, since the unit picks one of them as its own.
    result = make_unit(area, range);
    if (result != 0) return result;
  }
  uint64_t names = 0;
  // The order matters: check_item must accept an item before make_type_record uses its count. No
  // declaration is made until the whole area has passed.
  result = walk_items(area, [&](const ItemHead &item) {
    int checked = check_item(area, item, &names);
    return checked != 0 ? checked : make_type_record(area, item);
  });
  if (result != 0) return result;
  // The sum is kept in 64 bits because the pool's sizes are 32-bit.
  if (names > UINT32_MAX) return ErrMess_OutOfStore;
  if (names > 0) {
    area.names = static_cast<char *>(symtab_alloc(area.table, uint32_t(names)));
    if (!area.names) return ErrMess_OutOfStore;
    area.names_size = uint32_t(names);
  }
  return walk_items(area, [&](const ItemHead &item) {
    int done = second_pass_item(area, item, range);
    // Done after each item, so a procedure that is still open when the area ends also has the
    // newest macro as its start_node.
    if (area.procedure) area.procedure->start_node = area.macros;
    return done;
  });
}

}  // namespace

// Turns a base code of the tables into a primitive code, as 12 into 4. An unknown code prints a
// message and reads as 0; it does not stop the reading.
int32_t oldsym_base_type(DbgProcessorState *state, int32_t code) {
  static const int32_t kCodes[][2] = {{0, 0},   {10, 2},  {11, 3},  {12, 4},  {13, 5},  {20, 6},
                                      {21, 7},  {22, 8},  {23, 9},  {30, 10}, {31, 11}, {32, 12},
                                      {40, 13}, {41, 14}, {50, 15}, {100, 16}};
  for (const auto &pair : kCodes)
    if (pair[0] == code) return pair[1];
  dbg_host_printf(state, "Bad typecode %ld", long(code));
  return 0;
}

int oldsym_read_items(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *base, uint32_t size,
                      OldsymUnitRange *range) {
  Area area{state, table, base, size, 0, 0, {}, {}};
  ItemHead section = area.head(0);
  if (section.code != Item_Section || size <= Section_Name) return ErrMess_DbgTableFormat;
  // A single byte, so it is the same in either byte order.
  area.version = base[Section_Version];
  if (area.version > kHighestVersion) return ErrMess_BadDbgTableVersion;
  *range = OldsymUnitRange{0, 0, int32_t(base[Section_Language])};
  // Language 0 marks an area of low-level symbols, which has no items for the two passes.
  if (range->language == 0) return oldsym_read_symbols(state, table, base, size);
  // The item must at least reach past the name's length byte, which make_unit reads.
  if (section.length < Section_Name + 1 || section.length > size) return bad_item(section);
  // The items start right behind the section item; make_unit also takes this as the limit for the
  // unit's name.
  area.first_item = section.length;
  // The map and the vector in Area may throw; callers get the same code as for a failed pool
  // allocation.
  try {
    int result = read_area(area, range);
    // An error comes before the warning, which is returned only when the whole area was read.
    return result != 0 ? result : area.warning;
  } catch (const std::bad_alloc &) {
    return ErrMess_OutOfStore;
  }
}

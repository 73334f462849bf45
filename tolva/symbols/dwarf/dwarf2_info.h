// The DWARF 2 debug information reader: the reader state around the shared
// reading context, abbreviation tables, the entry walk, and the entry
// routines that turn debug entries into declarations and types (shared with
// the DWARF 1 reader, which calls them with its own callbacks).
#ifndef TOLVA_DWARF2_INFO_H
#define TOLVA_DWARF2_INFO_H

#include <stdint.h>
#include <stdio.h>

#include "dbgread.h"
#include "decl_items.h"
#include "dwarf2_readers.h"
#include "symtab.h"
#include "type_records.h"

struct DbgDebugSection;
struct DbgProducerRecord;

// ---- Abbreviation tables ----

// One abbreviation code of a table.
struct Dwarf2Abbrev {
  uint32_t tag;  // 0 for a code the table does not define
  uint8_t has_children;
  const uint32_t *attribute_forms;  // pairs {attribute, form}, ending with attribute 0
};

struct Dwarf2AbbrevTable {
  Dwarf2AbbrevTable *next;
  uint32_t position;      // offset in .debug_abbrev
  uint32_t count;         // largest code + 1
  Dwarf2Abbrev *entries;  // indexed by code
};

// ---- The entry being read ----

// Contexts of the entry walk.
enum {
  DbgCtx_Unit = 0,
  DbgCtx_LexicalBlock = 1,
  DbgCtx_Procedure = 2,
  DbgCtx_SubroutineType = 3,
  DbgCtx_Aggregate = 4,
  DbgCtx_Enumeration = 5,
  DbgCtx_Array = 6,
  DbgCtx_PassedOver = 7
};

struct DbgreadEntry {
  uint32_t offset;  // .debug_info offset of the entry
  uint32_t tag;
  int32_t has_children;
  Dbg_DeclItem *owner;
  Dbg_Block *scope;
  int32_t context;
  void *collector;        // what the walk of the entry's level fills
  int32_t children_read;  // set by a routine that walked the children
};

// What a location attribute gives a variable.
struct DbgreadLocation {
  uint32_t storage;  // DbgStorage_Expression or DbgStorage_List (no scope bits)
  uintptr_t words[2];
  uint32_t cached;
};

// A variable to be made by the make-variable callback.
struct DbgreadNewVariable {
  const char *name;  // null: no item
  Dbg_TypeSpec type;
  Dbg_Block *scope;
  const DbgreadAttribute *location;     // null when none
  const DbgreadAttribute *const_value;  // null when none
  uint32_t scope_bits;
  uint32_t flags;
  uint32_t position;
  uint32_t scope_start;
};

struct DbgreadReader;

// The collectors of the walks below an entry.
struct DbgreadMemberList {
  DbgMemberRecord *first;
  DbgMemberRecord **tail;
  int32_t count;
};

struct DbgreadEnumeratorNode {
  DbgreadEnumeratorNode *next;
  const char *name;
  int32_t value;
};

struct DbgreadParamNode {
  DbgreadParamNode *next;
  Dbg_TypeSpec type;
  const char *name;
};

// The reader in charge sets these.
struct DbgreadCallbacks {
  // Walks the entries of one level below an entry.
  int (*read_dies)(DbgreadReader *reader, Dbg_DeclItem *owner, Dbg_Block *scope, int context, void *collector);
  // A type attribute into a type reference (reading goes on when it fails).
  int (*read_type_attr)(DbgreadReader *reader, const DbgreadAttribute *attribute, Dbg_TypeSpec *type);
  // A location attribute into the storage class and location words.
  int (*location_attr)(DbgreadReader *reader, const DbgreadAttribute *attribute, DbgreadLocation *location);
  // The type of the entry at an offset.
  int (*type_of_ref)(DbgreadReader *reader, uint32_t offset, Dbg_TypeSpec *type);
  // Makes a variable item (none for a nameless variable: *item null, result 0).
  int (*make_variable)(DbgreadReader *reader, const DbgreadNewVariable *variable, DbgVarItem **item);
  // Whether the entry at an offset is a C++ reference type (null: the format has none).
  bool (*is_reference_type)(DbgreadReader *reader, uint32_t offset);
};

// How deep the reader goes into data that nests, before taking it as corrupt:
// chains of derived types (pointer, reference, const, volatile) decoded one
// inside the other, and entries nested in the entries that own them.  Both
// are read by recursion: a level of entries costs up to about 500 bytes of
// machine stack (64-bit build, a procedure inside a procedure), a link of a
// type chain about 230, so an image at both bounds at once is read in about
// 50 KB and a thread with a 64 KB stack can load it.  Compilers nest units,
// namespaces, classes, procedures and blocks a few tens of levels at most.
enum { DbgRead_TypeChainLimit = 64, DbgRead_NestingLimit = 64 };

// A copy of a function (out of line, or inlined) read before the abstract
// instance it names: joined to it when that is read.
struct DbgreadPendingCopy {
  DbgreadPendingCopy *next;
  DbgProcItem *copy;
  uint32_t origin_offset;
};

// The reader state of one call of dwarf2_read: the shared reading context
// (buffer, cursor, unit, attribute array, maps, warning) and what the DWARF 2
// reader adds to it.
struct DbgreadReader {
  dbgread_context info;
  Dwarf2LineFile *line_files;  // the line-table list
  DbgreadCallbacks callbacks;
  dynarr *line_programs;  // dwarf2_line_program elements
  int32_t maker;          // the unit's producer is the maker's compiler
  uint32_t build_number;
  const uint8_t *abbrev_buffer;
  uint32_t abbrev_size;
  const Dwarf2AbbrevTable *abbrevs;  // the current unit's table
  const Dwarf2Abbrev *abbrev;        // the current entry's abbreviation
  uint32_t entry_offset;             // .debug_info offset of the current entry
  Dwarf2AbbrevTable *parsed;         // every table parsed so far
  // The parsed tables by position (open addressing, a power-of-two slot
  // count), so that finding one does not walk the list of every unit's table.
  Dwarf2AbbrevTable **parsed_slots;
  uint32_t parsed_slot_count;
  uint32_t parsed_count;
  const uint8_t *loc_buffer;  // the kept .debug_loc, or null
  uint32_t loc_size;
  uint32_t unit_end;
  uint32_t loc_base;  // base address of location lists
  DbgProcItem *unit_item;
  int32_t unit_abandoned;              // a value of an unknown form ended the unit
  int32_t nesting;                     // depth of the entry walk
  const char *name_prefix;             // the namespaces being read ("geom::"), null outside every one
  int32_t reported;                    // a message was printed under the load-problem header
  DbgreadPendingCopy *pending_copies;  // copies read before the abstract instance they name
  int32_t type_chain_depth;
  uint32_t type_chain[DbgRead_TypeChainLimit];  // derived-type entries being decoded
};

// ---- DWARF 2 reading ----

int dwarf2_read_info(DbgProcessorState *state, Dbg_SymTable *table, DbgreadReader *reader,
                     DbgProducerRecord *producer);
int dwarf2_read_abbrevs(DbgreadReader *reader, uint32_t position);
// The parsed table at a position, or null.
const Dwarf2AbbrevTable *dwarf2_find_abbrevs(const DbgreadReader *reader, uint32_t position);
// The abbreviation table of the unit holding a .debug_info offset (the
// unit's offset corrected as in the first pass), or null.
const Dwarf2AbbrevTable *dwarf2_unit_abbrevs(DbgreadReader *reader, uint32_t offset);
// The offset moved back to the start of the table it lies in (1 to 3 bytes),
// or unchanged.
uint32_t dwarf2_correct_abbrev_offset(const DbgreadReader *reader, uint32_t offset);
void dwarf2_free_abbrevs(DbgreadReader *reader);
int dwarf2_read_unit(DbgreadReader *reader);
int dwarf2_read_dies(DbgreadReader *reader, Dbg_DeclItem *owner, Dbg_Block *scope, int context, void *collector);

// Reads the attribute values of the entry at the cursor (behind its code)
// into the attribute array, then those of its abstract origin: 0, 0x1007
// (more than 128), 0x1038 (cut by the unit end) or 0x101E (unknown form).
int dwarf2_read_entry_attributes(DbgreadReader *reader, const Dwarf2Abbrev *abbrev);
// Passes over the children of an entry whose attributes were read.
int dwarf2_skip_children(DbgreadReader *reader);
// Looks an abbreviation code up: 0x1038 when it is not defined.
int dwarf2_abbrev_of_code(const Dwarf2AbbrevTable *table, uint32_t code, const Dwarf2Abbrev **abbrev);

int dwarf2_read_type_attr(DbgreadReader *reader, const DbgreadAttribute *attribute, Dbg_TypeSpec *type);
int dwarf2_type_of_ref(DbgreadReader *reader, uint32_t offset, Dbg_TypeSpec *type);
bool dwarf2_is_reference_type(DbgreadReader *reader, uint32_t offset);
int dwarf2_location_attr(DbgreadReader *reader, const DbgreadAttribute *attribute, DbgreadLocation *location);
int dwarf2_make_variable(DbgreadReader *reader, const DbgreadNewVariable *variable, DbgVarItem **item);

// The frame-base record of a procedure entry whose attributes are read.
int dwarf2_frame_base_record(DbgreadReader *reader, uint32_t entry_offset);

// Sets up the callbacks and maps of a reader for DWARF 2: 0 or 0x1005.
int dwarf2_reader_init(DbgreadReader *reader, DbgProcessorState *state, Dbg_SymTable *table);
void dwarf2_reader_free(DbgreadReader *reader);

// ---- Entry routines shared with the DWARF 1 reader ----

int dbgread_compile_unit(DbgreadReader *reader, const Dbg_LineInfoOps *line_info, uint32_t *sibling);
int dbgread_subprogram(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_variable(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_aggregate(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_member(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_enumeration(DbgreadReader *reader, DbgreadEntry *entry, const char *name, uint32_t byte_size,
                        DbgreadEnumeratorNode *enumerators);
int dbgread_subroutine_type(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_param_type(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_typedef(DbgreadReader *reader, DbgreadEntry *entry);
int dbgread_lexical_block(DbgreadReader *reader, DbgreadEntry *entry);
// Resolves DW_AT_specification: the name and type of the declaration at the
// offset (qualified by its classes), the declaration, and whether two or more
// class names were put in front.  0, 0x1005, or 0 with the unresolved name
// and warning 0x1085 when the declaration was not read before.
int dbgread_specification(DbgreadReader *reader, uint32_t offset, uint32_t address, const char **name,
                          Dbg_TypeSpec *type, Dbg_DeclItem **declaration, int *nested);
int dbgread_type_for_entry(DbgreadReader *reader, uint32_t tag, uint32_t position, Dbg_TypeSpec *type);

// ---- Small services of the entry routines ----

// The name an entry of the unit's top level declares, qualified by the
// namespaces being read (other producers' units; the name itself outside
// every namespace); null when memory runs out.
const char *dbgread_scoped_name(DbgreadReader *reader, const char *name);
// The qualified name of a C++ procedure or variable of another producer's
// unit, from the mangled name of the symbol at its address ("scale" at
// _ZN4geom5scaleERK3Vecf gives "geom::scale", a pool string): null when the
// name is qualified already, or the symbol gives no qualified name ending
// in it.
const char *dbgread_symbol_qualified_name(DbgreadReader *reader, const char *name, uint32_t address);
// The same for a procedure, whose name may be qualified by its classes
// already ("Vec::operator*" at _ZNK4geom3VecmlERKS0_ gives
// "geom::Vec::operator*"): the name with the namespaces and classes the
// symbol puts in front of it; null when it puts none, or names another
// procedure.
const char *dbgread_symbol_scope_name(DbgreadReader *reader, const char *name, uint32_t address);
// Whether the current unit is a C++ unit.
inline bool dbgread_cplusplus(const DbgreadReader *reader) { return reader->info.unit_language == 5; }
// The position word (file << 16) | line, each half 0 when 0x10000 or more.
uint32_t dbgread_position_word(uint32_t file, uint32_t line);
// Whether an attribute code is one of the type attributes (0x05 to 0x08, 0x49).
bool dbgread_is_type_attribute(uint32_t code);
// Accessibility flag bits of a DW_AT_accessibility value.
uint32_t dbgread_access_flags(uint32_t value);
// Sets the nested-type mark on an item and the owners above it, stopping at
// the first that has it.
void dbgread_mark_nested(Dbg_DeclItem *item);
// The scope bits of a variable declared in a block.
uint32_t dbgread_scope_bits(const Dbg_Block *scope, bool external);
// Records the bad-item detail at an offset and returns 0x1038.
int dbgread_bad_item(DbgreadReader *reader, uint32_t offset);
// Prints a reader message under the load-problem header and keeps a warning.
void dbgread_report(DbgreadReader *reader, int warning, const char *format, ...);
// A pool string made of up to four parts (null parts are passed over).
const char *dbgread_pool_concat(Dbg_SymTable *table, const char *a, const char *b, const char *c = nullptr,
                                const char *d = nullptr);
// The text of a string attribute (terminated inside the buffer read), or null.
const char *dbgread_string_of(const DbgreadReader *reader, const DbgreadAttribute *attribute);

#endif

// The symbol table record of one program image, the image description the
// readers fill, source-file records, and the table operations other areas use.
#ifndef TOLVA_SYMTAB_H
#define TOLVA_SYMTAB_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "containers.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/symbols.h"

struct DbgProcessorState;
struct DbgController;
struct DbgTask;
struct Dbg_SymTable;
struct Dbg_SourceFile;
struct Dbg_LLSymIndex;
struct Dbg_NameIndex;
struct Dbg_FrameIndex;
struct DbgSearchPath;
struct Dbg_LineInfoOps;

// The image areas returned to clients by Dbg_ImageAreas are public
// (tolva/symbols.h), as are the address range and the line-range procedure
// of the line operations (tolva/declarations.h).

// One executable section: it executes at [start + displacement, end + displacement).
struct DbgSectionRange {
  uint32_t start;
  uint32_t end;
  int32_t displacement;
};

// One piece of the image file that is downloaded.
struct DbgLoadRegion {
  uint32_t start;
  uint32_t limit;
  uint32_t file_offset;
  uint32_t file_size;
};

// ---- The readers' description of an image while it is opened ----

struct DbgLoadArea {
  DbgLoadArea *next;
  uint32_t file_offset;
  uint32_t address;
  uint32_t file_size;
  uint32_t memory_size;
};

struct DbgExecSection {
  DbgExecSection *next;
  uint32_t mapped_address;   // where the section lies in memory as loaded
  uint32_t section_address;  // the address the section was linked for
  uint32_t size;
};

enum { DbgImageReader_Qif = 0, DbgImageReader_Elf = 1 };

struct Dbg_ImageInfo {
  int32_t reader;  // DbgImageReader_ of the reader that recognised the image
  uint32_t entry;
  int32_t has_entry;
  uint8_t address_width;  // 32, or 26 for a QIF image of the 26-bit address mode
  int32_t load_area_count;
  DbgLoadArea *load_areas;  // newest first
  int32_t header_loaded;
  uint32_t ro_base;  // -1 until the reader knows them
  uint32_t ro_limit;
  uint32_t rw_base;
  uint32_t rw_limit;
  void *header_copy;              // the reader's copy of the file header while the image is read
  DbgExecSection *exec_sections;  // sorted by section address
};

// ---- Frame-base records (made by the debug readers, read by stack frames) ----

struct Dbg_FrameBaseRecord {
  int32_t entry_size;  // bytes of frame-map entries that follow (0 for DWARF 2 records)
  uint32_t start;
  uint32_t body;
  uint32_t size;  // the record covers [start, start + size)
  const uint8_t *expression;
  int32_t expression_length;  // -1 for a location list
  uint32_t list_base;
  int32_t first_operand;
};

struct DbgFrameBaseLink {
  DbgFrameBaseLink *next;
  Dbg_FrameBaseRecord *routine;  // the record of the routine that contains this one
  Dbg_FrameBaseRecord *record;
};

// ---- Source files ----

// Flag bits of a source file: bit 0 a reader owns its reader data; the
// DWARF readers set bit 2 for a file of a unit the maker's compiler produced.
enum { DbgSourceFile_ReaderOwned = 0x01, DbgSourceFile_FromMaker = 0x04 };

struct Dbg_SourceFile {
  Dbg_SourceFile *next;
  char *name;  // the text at the end of the record
  int32_t count;
  uint8_t flags;
  int32_t language;
  void *unit_item;
  const Dbg_LineInfoOps *line_info;
  uint8_t extension;  // first character of the extension; 0 for a "<...>" name
  void *reader_data;
  uint8_t name_length;
  char name_text[1];
};

// A source position as the line operations take it.
struct DbgLineInfoPos {
  Dbg_SourceFile *file;
  int32_t line;
  uint16_t statement;
  uint16_t column;
  uint16_t end_column;
};

// The line-information operations every source file carries.
struct Dbg_LineInfoOps {
  int (*address_to_pos)(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address, int nearest,
                        DbgLineInfoPos *position, Dbg_AddressRange *range, int end_column);
  int (*pos_to_address)(DbgProcessorState *state, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address);
  int (*address_ranges)(DbgProcessorState *state, Dbg_SourceFile *file, int32_t first_line, int32_t last_line,
                        Dbg_LineRangeProc *proc, void *arg, void *address_set);
  int (*holds_line)(DbgProcessorState *state, Dbg_SourceFile *file, int32_t line);
  int (*holds_address)(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address);
  int (*declaration_file)(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t position, int32_t *line,
                          struct Dbg_Buf *buffer);
};

// The vector of a source file without line information.
extern const Dbg_LineInfoOps kDbgNoLineInfo;

// ---- The symbol table ----

// A node of a task's table list (the task's image list).
struct DbgImageNode {
  DbgImageNode *next;
  Dbg_SymTable *table;
};

typedef void DbgSourceReleaseHook(Dbg_SourceFile *files);

// The table's source files by name: for each name the newest record of the
// list, in an open-addressed table of at least twice as many slots (a power
// of two), so that finding a file does not walk the list.  The list stays
// the record of the files; the table describes the list whose head is
// `head` and is made again from the list when the head differs.  `slots` is
// null until the first search, and after memory ran out for it (the list is
// then walked).
struct DbgSourceNameSlot {
  uint32_t hash;  // llsym_hash of the name
  Dbg_SourceFile *file;
};
struct DbgSourceNames {
  DbgSourceNameSlot *slots;
  uint32_t slot_count;
  uint32_t count;  // names held
  Dbg_SourceFile *head;
};

// The code range of one compile unit and whether its producer is the maker's
// compiler, whose call-frame data reads differently (the frame index reads
// each FDE by the unit that covers it).  Nodes from the table's pools.
struct DbgUnitRange {
  DbgUnitRange *next;
  uint32_t start;
  uint32_t end;  // the address after the last
  int32_t maker;
};

struct Dbg_SymTable {
  DbgSearchPath *search_paths;
  DbgSearchPath **search_tail;  // points at search_paths while the list is empty
  Dbg_ImageAreaInfo areas;
  char *name;  // the text at the end of the record
  int32_t section_range_count;
  DbgSectionRange *section_ranges;
  Dbg_LLSymIndex *llsyms;
  Dbg_NameIndex *name_index;
  DbgFrameBaseLink *frame_bases;
  Dbg_FrameIndex *frame_index;
  Dbg_SourceFile *source_files;  // newest first
  DbgSourceNames source_names;   // finds source_files by name
  dynarr *unit_files;            // pairs {compile-unit key, source file}
  DbgUnitRange *unit_ranges;     // every compile unit read, newest first
  mempool *small_pool;           // pieces of up to 16 bytes
  mempool *middle_pool;          // pieces of 17 to 256 bytes
  mempool *large_pool;           // pieces above 256 bytes
  ihash_table *data_breaks;      // data addresses where the client allowed a breakpoint
  int32_t image_time;            // modification time of the image file, -1 until read
  Dbg_ImageInfo *info;           // copy of the reader's description
  int32_t load_region_count;
  DbgLoadRegion *load_regions;
  int32_t reference_count;
  DbgSourceReleaseHook *release_hook;
  uint8_t name_length;
  char name_text[1];
};

// The pairs of the unit file table: the unit's item, and its file.
struct DbgUnitFile {
  void *unit_key;
  Dbg_SourceFile *file;
};

// ---- Table operations ----

// A zeroed piece of the table's pools (the pool is chosen by size); null when
// memory runs out.
void *symtab_alloc(Dbg_SymTable *table, uint32_t size);
// As symtab_alloc, but the piece is not cleared: for a caller that writes
// every byte it will read before reading any (copies of texts, expressions
// and sections).
void *symtab_alloc_uncleared(Dbg_SymTable *table, uint32_t size);

// Raises the table's use count (a second task shares it).
void symtab_retain(Dbg_SymTable *table);

// Lowers the use count; at 0 empties the table and returns it for the caller
// to free (count back at 1), otherwise null.
Dbg_SymTable *symtab_release(Dbg_SymTable *table);

// Frees the record of a table that symtab_release emptied.
void symtab_free_record(Dbg_SymTable *table);

// Whether the pointer is a table that exists (made and not yet freed).
bool symtab_is_live(const Dbg_SymTable *table);

// The name part of length characters of text (no directory, no extension
// "c C s S o O"), left in buffer; returns buffer.
char *symtab_base_name(const char *text, int length, char *buffer, size_t size);

// Notes a compile unit's code range and producer: 0 or 0x1005.
int symtab_add_unit_range(Dbg_SymTable *table, uint32_t start, uint32_t end, bool maker);

// Source files.
Dbg_SourceFile *srcfile_new(Dbg_SymTable *table, const char *name);
Dbg_SourceFile *srcfile_find_or_add(Dbg_SymTable *table, const char *name, uint32_t data_size, int force);

// Registers the symbol-table finalisation procedure on the controller's
// finalisation list (a second registration is ignored).  Making a table
// registers it too.
void symtab_register_finalise(DbgProcessorState *state);

// The processor's "#" table, made when first asked for.
Dbg_SymTable *symtab_hash_table(DbgProcessorState *state);

#endif

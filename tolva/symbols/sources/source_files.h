// Source files on the host: finding a source file of an image (by its own
// name, then along the image's search paths), its line index and text pages
// in the task's cache, reading its lines, the search paths, and the
// enumeration of a table's source files.
#ifndef TOLVA_SOURCE_FILES_H
#define TOLVA_SOURCE_FILES_H

#include <stdint.h>
#include <stdio.h>

#include "symtab.h"
#include "target_records.h"
#include "tolva/sources.h"

// ---- Records ----

// One directory of a table's search-path list (one heap block): the text is
// normalised and has no trailing backslash.
struct DbgSearchPath {
  DbgSearchPath *next;
  char directory[1];
};

// A source file the task has indexed (one heap block: the fixed fields, then
// the name as asked and the full path, each terminated).
struct Dbg_FileAccess {
  Dbg_FileAccess *next;  // cache list link
  int32_t use_count;     // raised by Dbg_GetFileDetails, lowered by Dbg_FinishedWithFile
  int32_t line_count;
  uint32_t **line_index;  // blocks of 64 line start offsets: line n at block (n-1)/64, slot (n-1)%64
  uint32_t file_size;     // the offset just behind the last line
  DbgSearchPath *path;    // the entry it was found through; null when found under its own name
  int64_t file_time;      // modification time when indexed
  Dbg_SymTable *table;    // the table that asked
  int32_t in_use;         // between Dbg_StartFileAccess and Dbg_EndFileAccess
  uint8_t **pages;        // the whole text in 4096-byte pages, or null
  int32_t page_count;
  uint32_t use_stamp;  // the task's counter when made or last accessed
  char *name;          // the name as asked
  char *full_path;
  int32_t index_room;  // block pointers line_index has room for
  int32_t retired;     // found stale while the client still held it
  char text[1];
};

// A free text page (4096 bytes) on the task's list for reuse.
struct DbgSourcePage {
  DbgSourcePage *next;
};

enum {
  DbgSource_PageSize = 4096,
  DbgSource_LinesPerBlock = 64,
  DbgSource_PathLength = 256,  // longest directory or built path
  DbgSource_LinePiece = 2047,  // longest line piece read at once
  DbgSource_Caching = 0x1      // bit of the task's source access flags
};

// What the client exchanges with the source-file operations, and the
// exported operations, are public (tolva/sources.h).

// ---- Inside the source-file area ----

// Splits the name (assuming backslashes; extensions as fname_parse takes
// them) and writes it back in the style (fname_unparse's), cut to 256
// characters: false when the name cannot be split or written.
bool srcfile_rewrite_name(const char *name, const char *extensions, int style,
                          char (&out)[DbgSource_PathLength + 1]);
// Normalises a directory as the search paths keep it (cut to 256
// characters, split and written back, no trailing backslash).
void srcpath_normalise(const char *directory, char (&out)[DbgSource_PathLength + 1]);
// Whether the entry is on the table's list (a null table has none).
bool srcpath_listed(const Dbg_SymTable *table, const DbgSearchPath *entry);

// Indexes the file read from `file` into the record (whose index and pages
// are empty), in text pages when the task's byte limit allows: 0, 0x1005
// when pages cannot be had, 0x1034 when the index cannot grow, 0x1003 when
// the file cannot be read.  On failure the record holds no index or pages.
int srcfile_index(DbgTask *task, Dbg_FileAccess *record, FILE *file);
// Frees the record's index and hands its pages back to the task (its line
// count becomes 0).
void srcfile_drop_index(DbgTask *task, Dbg_FileAccess *record);
// The start offset of line n (1 to the line count) and the offset behind it.
uint32_t srcfile_line_start(const Dbg_FileAccess *record, int32_t line);
uint32_t srcfile_line_end(const Dbg_FileAccess *record, int32_t line);
// Copies count bytes of the record's text pages from the offset.
void srcfile_copy_from_pages(const Dbg_FileAccess *record, uint32_t offset, char *out, uint32_t count);
// Frees every free page of the task.
void srcfile_free_pages(DbgTask *task);

// The task's record of the client's pointer, null when the task has none such.
Dbg_FileAccess *srcfile_held(DbgTask *task, const Dbg_FileAccess *file);
// Makes the record the task's open file: opens it unless its text is in
// pages and it did not change on disk, and indexes it again when it changed
// (0x1019).  0x1003 when it cannot be opened.
int srcfile_make_open(DbgTask *task, Dbg_FileAccess *record);
// Closes the task's open file, if any.
void srcfile_close_open(DbgTask *task);
// With caching on, closes the open file unless the record is in use.
void srcfile_after_access(DbgTask *task, const Dbg_FileAccess *record);
// Frees a record with its index and pages (it must be off the cache list).
void srcfile_free_record(DbgTask *task, Dbg_FileAccess *record);
// Takes a record found stale out of the cache: freed at once, or, while the
// client still holds it, without its index until the client lets go.
void srcfile_discard_stale(DbgTask *task, Dbg_FileAccess *record);
// Closes the task's open file and frees every record and page of its cache
// (at finalisation, and when the task is deleted).
void srcfile_release_task(DbgTask *task);
// Registers the cache finaliser on the controller's finalisation list once.
void srcfile_register_finalise(DbgProcessorState *state);

// The source files of a name whose line information holds the line, with
// their compile-unit items, in list order.  *count holds the room and
// receives the number found: 0, 0x103D when more were found than there is
// room for (nothing stored), 0x100E when none, 0x1005 when memory runs out.
int dbg_file_line_addresses(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name, int line,
                            Dbg_SourceFile **files, Dbg_DeclItem **units, int *count);

// Empties the table's list of source search paths.
void symtab_search_paths_free(Dbg_SymTable *table);

#endif

/* tolva.dll's exports of source files: finding an image's source file and
 * reading its lines, the task's source-file cache, the tables' search paths
 * and the enumeration of a table's source files. */
#ifndef QOR_TOLVA_SOURCES_H
#define QOR_TOLVA_SOURCES_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A source file asked for by table and name. */
typedef struct Dbg_FileRequest {
  Dbg_SymTable *table;
  const char *file_name;
} Dbg_FileRequest;

/* The answer of Dbg_GetFileDetails. */
typedef struct Dbg_FileDetails {
  int32_t line_count;
  Dbg_FileAccess *access;
  const char *full_path;
} Dbg_FileDetails;

/* The area a line is copied into: the text area and its size in bytes; the
 * length copied (without the terminator) is written back. */
typedef struct Dbg_LineBuffer {
  char *text;
  int32_t size;
  int32_t length;
} Dbg_LineBuffer;

static_assert(sizeof(Dbg_FileRequest) == QOR_TOLVA_LAYOUT(8, 16), "a file request is two words");
static_assert(offsetof(Dbg_FileRequest, file_name) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_FileRequest.file_name");
static_assert(sizeof(Dbg_FileDetails) == QOR_TOLVA_LAYOUT(12, 24), "file details are 12 bytes (24)");
static_assert(offsetof(Dbg_FileDetails, access) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_FileDetails.access");
static_assert(offsetof(Dbg_FileDetails, full_path) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_FileDetails.full_path");
static_assert(sizeof(Dbg_LineBuffer) == QOR_TOLVA_LAYOUT(12, 16), "a line buffer is 12 bytes (16)");
static_assert(offsetof(Dbg_LineBuffer, size) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_LineBuffer.size");
static_assert(offsetof(Dbg_LineBuffer, length) == QOR_TOLVA_LAYOUT(8, 12), "Dbg_LineBuffer.length");

/* Called for each source file of a table: a non-zero answer stops the walk. */
typedef int Dbg_SourceFileProc(DbgProcessorState *state, const char *name, Dbg_SourceFile *handle, void *arg);

/* Finds and indexes the file and raises its use count: 0, or 0x1019 with the
 * details filled when the file is newer than the table's image; 0x1003 when
 * it is not found, 0x1005 without memory, 0x1034 when the index cannot grow. */
int Dbg_GetFileDetails(DbgProcessorState *state, const Dbg_FileRequest *request, Dbg_FileDetails *out);
/* Lowers the use count: 0. */
int Dbg_FinishedWithFile(DbgProcessorState *state, Dbg_FileAccess *file);
/* With caching on the record becomes the open file (re-indexed when it
 * changed on disk: 0x1019) and is marked in use; its use stamp is raised. */
int Dbg_StartFileAccess(DbgProcessorState *state, Dbg_FileAccess *file);
/* Clears the in-use mark; with caching on the open file is closed. */
int Dbg_EndFileAccess(DbgProcessorState *state, Dbg_FileAccess *file);
/* The bytes of line `line` up to the start of the next (its terminator
 * included); 0x100E out of range. */
int Dbg_FileLineLength(DbgProcessorState *state, Dbg_FileAccess *file, int line, int32_t *length);
/* Copies line `line` (at most size - 1 characters, terminated): 0, 0x1019
 * when the file changed on disk and was indexed again, 0x100E out of range,
 * 0x1003 when the file cannot be read. */
int Dbg_GetFileLine_fr(DbgProcessorState *state, Dbg_FileAccess *file, int line, Dbg_LineBuffer *buffer);
/* The byte limit of text pages (0: none) and the caching flag of the task. */
int Dbg_ControlSourceFileAccess(DbgProcessorState *state, uint32_t byte_limit, int caching);

/* Search paths of a table: 0, 0x1005 without memory, 0x103C for a table
 * that does not exist; Dbg_DeletePath 0x1010 when the directory is absent. */
int Dbg_AddPath(DbgProcessorState *state, Dbg_SymTable *table, const char *directory);
int Dbg_DeletePath(DbgProcessorState *state, Dbg_SymTable *table, const char *directory);
int Dbg_ClearPaths(DbgProcessorState *state, Dbg_SymTable *table);

/* The source files of the compile units directly under the table's root
 * scope, and every source file with reader data once per distinct name:
 * proc's first non-zero answer, or 0; 0x103C for a table that does not exist. */
int Dbg_EnumerateFiles(DbgProcessorState *state, Dbg_SymTable *table, Dbg_SourceFileProc *proc, void *arg);
int Dbg_EnumerateSources(DbgProcessorState *state, Dbg_SymTable *table, Dbg_SourceFileProc *proc, void *arg);
/* The name the image gives a source file handed out by the enumerations;
 * null for a null state or a handle that is no source file of its task. */
const char *Dbg_GetImagePath(DbgProcessorState *state, const Dbg_SourceFile *handle);

#ifdef __cplusplus
}
#endif

#endif

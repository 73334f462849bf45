// Opening an image file and handing it to the image readers (QIF, then ELF),
// each a vector of identify, read-header and read-debug-data entries.
#ifndef TOLVA_IMAGE_READERS_H
#define TOLVA_IMAGE_READERS_H

#include <stdint.h>
#include <stdio.h>

#include "controller_services.h"
#include "host_services.h"
#include "symtab.h"

struct DbgProcessorState;

enum { DbgImage_IdentifySize = 32 };

struct DbgImageReader {
  // Recognition is signalled by setting the info's header copy.
  int (*identify)(DbgProcessorState *state, Dbg_ImageInfo *info, const uint8_t *first, FILE *file);
  int (*read_header)(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file);
  int (*read_debug)(Dbg_ImageInfo *info, DbgProcessorState *state, FILE *file, Dbg_SymTable *table);
};

// The readers in the order a file is offered to them: QIF, then ELF.
extern const DbgImageReader kDbgImageReaders[2];

// Seeks and reads: 0x1035 when the seek fails or the file ends first,
// 0x1036 on another read error.
int image_read_at(FILE *file, uint32_t offset, uint32_t length, void *buffer);
// Reads at the current position, with the same results.
int image_read(FILE *file, uint32_t length, void *buffer);
// The file's length in bytes (the position is kept); -1 when unknown.
int64_t image_file_length(FILE *file);
// Reads [offset, offset + length) into a new heap buffer; a range that does
// not lie inside the file gives 0x1035 without reading.
int image_read_block(FILE *file, uint32_t offset, uint32_t length, uint8_t **buffer);

// Bytes of the image file that a reader uses for one pass and then drops: a
// read-only view of the file where the host makes one (no fresh memory is
// touched to hold them), else a heap copy.  Never written through.
struct DbgImageBytes {
  const uint8_t *bytes;  // null until read
  uint8_t *copy;         // the heap copy, or null for a view
  HostFileView view;
};
// As image_read_block, into the record (cleared first); the same results.
int image_read_bytes(FILE *file, uint32_t offset, uint32_t length, DbgImageBytes *out);
// Drops the view or the copy and clears the record.
void image_bytes_free(DbgImageBytes *bytes);

// Opens the file and lets the readers recognise it; the open file is handed
// back in every case (null when it could not be opened).
int image_open(DbgProcessorState *state, const char *path, Dbg_ImageInfo *info, FILE **file);

// Recognises a new agent's file as an image of one loadable piece whose file
// size equals its memory size (the controller's agent_image_piece service):
// 0 with the piece, 157 for another recognised image, else image_open's
// failure (4147 for a file no reader recognises).
int image_agent_piece(DbgProcessorState *state, const char *path, DbgAgentImagePiece *piece);

// Frees the info's load-area and executable-section lists and its header copy.
void image_info_free(Dbg_ImageInfo *info);

// The readers' entries.
int image_qif_identify(DbgProcessorState *state, Dbg_ImageInfo *info, const uint8_t *first, FILE *file);
int image_qif_read_header(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file);
int image_qif_read_debug(Dbg_ImageInfo *info, DbgProcessorState *state, FILE *file, Dbg_SymTable *table);
int image_elf_identify(DbgProcessorState *state, Dbg_ImageInfo *info, const uint8_t *first, FILE *file);
int image_elf_read_header(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file);
int image_elf_read_debug(Dbg_ImageInfo *info, DbgProcessorState *state, FILE *file, Dbg_SymTable *table);

// Builds the table's areas and load regions from the info (after the
// low-level symbols were read).
int image_find_areas(DbgProcessorState *state, Dbg_SymTable *table, Dbg_ImageInfo *info);

// Enters a low-level symbol-table area held in memory (the older tables'
// layout, also at the end of a QIF debug area): 0 or 0x1038.
int oldsym_read_symbols(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *area, uint32_t size);

#endif

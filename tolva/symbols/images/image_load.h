// Loading an image: reading it into a new table and handing its load
// regions to a writer (the target for a load, the memory cache when only
// the symbols are read, the call-graph scanner for a call-graph load).
#ifndef TOLVA_IMAGE_LOAD_H
#define TOLVA_IMAGE_LOAD_H

#include <stdint.h>
#include <stdio.h>

#include "symtab.h"
#include "symtab_tasks.h"

struct DbgProcessorState;

// Called once per load region with the file positioned at the region's data.
typedef int DbgImageWriter(DbgProcessorState *state, void *arg, uint32_t start, uint32_t file_size, FILE *file,
                           uint8_t *buffer, uint32_t buffer_size);

int image_load(DbgProcessorState *state, const char *path, Dbg_SymTable **out, DbgImageWriter *writer,
               void *writer_arg);

// Seeks to each load region of the table in order and calls the writer;
// the first nonzero result ends it.
int image_download(DbgProcessorState *state, Dbg_SymTable *table, DbgImageWriter *writer, FILE *file,
                   uint8_t *buffer, uint32_t buffer_size, void *writer_arg);

// Writes count bytes of the buffer at address as image data, as often as the
// target takes fewer than all of them.
int image_write_piece(DbgProcessorState *state, const uint8_t *buffer, uint32_t address, uint32_t count);

// The writers: to target memory, and into the memory cache only.
int image_write_target(DbgProcessorState *state, void *arg, uint32_t start, uint32_t file_size, FILE *file,
                       uint8_t *buffer, uint32_t buffer_size);
int image_write_cache(DbgProcessorState *state, void *arg, uint32_t start, uint32_t file_size, FILE *file,
                      uint8_t *buffer, uint32_t buffer_size);

// ---- Steps shared by loading, reading symbols and reloading ----

// The transfer buffer: the task's download block size, else 256 bytes;
// null when neither can be had.
uint8_t *image_transfer_buffer(DbgProcessorState *state, uint32_t *size);
// Drops pending target calls, suspends the breakpoints and deletes the
// watchpoints; on failure nothing stays suspended.
int image_prepare_target(DbgProcessorState *state);
// After a load or reload: every breakpoint looked up again in the new
// symbols (which reinstates them), or only reinstated when no area above
// looks them up.
int image_reinstate_breakpoints(DbgProcessorState *state);
// Tells the target that an image is about to be loaded (when it asks for that).
void image_notify_target(DbgProcessorState *state, const Dbg_SymTable *table);
// Re-opens the target after a load of an image with an entry point.
void image_reopen_target(DbgProcessorState *state);
// Calls the image-load procedures of the controller.
void image_tell_client(DbgProcessorState *state, Dbg_SymTable *table);
// Records what the image says about the stack chunks and its read-only base.
void image_record_in_task(DbgTask *task, const Dbg_SymTable *table);
// Remakes the current environment for the processor's pc.
void image_env_at_pc(DbgProcessorState *state);

// 0 while the long-operation flag is set, 0x1001 once it was cleared.
int dbg_check_interrupted(DbgProcessorState *state);

#endif

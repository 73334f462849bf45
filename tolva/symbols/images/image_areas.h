// What an image occupies: its areas and load regions, overlaps with the
// images already loaded, its executable-section ranges and its
// floating-point library kind.
#ifndef TOLVA_IMAGE_AREAS_H
#define TOLVA_IMAGE_AREAS_H

#include <stdint.h>

#include "symtab.h"

struct DbgProcessorState;

// Whether [start, limit) overlaps an area of another table of the task; an
// overlapped table is deleted (and the check starts again) unless the client
// installed an overlap procedure, which is told instead.
bool image_check_overlap(DbgProcessorState *state, Dbg_SymTable *table, uint32_t start, uint32_t limit);

// After the reader's debug entry: the header-loaded flag, the section
// ranges, the floating-point kind and the frame-base records' routines.
void image_set_ranges(DbgProcessorState *state, Dbg_SymTable *table, Dbg_ImageInfo *info);

// The floating-point library kind of the image and whether it suits the target.
void image_fp_config(DbgProcessorState *state, Dbg_SymTable *table, Dbg_ImageAreaInfo *areas);

#endif

// The areas and load regions of an image, overlaps with other images of the
// task, executable-section ranges, frame-base routines and the image's
// floating-point library kind.
#include "image_areas.h"

#include <stdlib.h>

#include "dbg_errors.h"
#include "image_readers.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

// The floating-point library kinds, by the first of these symbols present.
struct FpLibrary {
  const char *symbol;
  int32_t kind;
};
const FpLibrary kFpLibraries[] = {
    {"__fplib_config_fpu_ostra", 4},       {"__fplib_config_fpu_kyn", 3},          {"__fplib_config_fpu_sa1500", 5},
    {"__fplib_config_pureend_doubles", 1}, {"__fplib_config_mixedend_doubles", 2}, {"__fp_exception", 2},
};

// Image kinds a controller kind accepts besides its own.
struct FpCompatible {
  int32_t controller_kind;
  int32_t image_kind;
};
const FpCompatible kFpCompatible[] = {{3, 1}, {4, 2}};

// Whether the ranges [a, a + a_size) and [b, b + b_size) share an address.
bool ranges_overlap(uint32_t a, uint32_t a_size, uint32_t b, uint32_t b_size) {
  if (a_size == 0 || b_size == 0) return false;
  return uint64_t(a) < uint64_t(b) + b_size && uint64_t(b) < uint64_t(a) + a_size;
}

}  // namespace

bool image_check_overlap(DbgProcessorState *state, Dbg_SymTable *table, uint32_t start, uint32_t limit) {
  bool met = false;
  bool restart;
  do {
    restart = false;
    // A table deleted frees its node: the walk starts again without reading it.
    for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
      Dbg_SymTable *other = node->table;
      if (other == table) continue;
      for (int32_t i = 0; i < other->areas.area_count; ++i) {
        uint32_t c = other->areas.areas[i].start, f = other->areas.areas[i].limit;
        if (!ranges_overlap(start, limit - start, c, f - c)) continue;
        met = true;
        if (!state->symbols.image_overlap) {
          Dbg_DeleteSymbols(state, &other);
          restart = true;
          break;
        }
        state->symbols.image_overlap(state->symbols.image_callback_arg, state, other, c, f, table, start, limit);
      }
      if (restart) break;
    }
  } while (restart);
  return met;
}

int image_find_areas(DbgProcessorState *state, Dbg_SymTable *table, Dbg_ImageInfo *info) {
  // Every load area becomes an area and a load region, whether or not the
  // image has symbols: an image stripped of them still loads and runs from
  // all of its segments.
  int32_t count = 0;
  for (const DbgLoadArea *area = info->load_areas; area; area = area->next) ++count;
  if (count > 0) {
    Dbg_ImageArea *areas = static_cast<Dbg_ImageArea *>(calloc(size_t(count), sizeof(Dbg_ImageArea)));
    DbgLoadRegion *regions = static_cast<DbgLoadRegion *>(calloc(size_t(count), sizeof(DbgLoadRegion)));
    if (!areas || !regions) {
      free(areas);
      free(regions);
      return ErrMess_OutOfStore;
    }
    // The info's list is newest first: fill from the end so that the areas
    // stand in the order the reader met them.
    int32_t i = count;
    for (const DbgLoadArea *area = info->load_areas; area && i > 0; area = area->next) {
      --i;
      uint32_t limit = area->address + area->memory_size;
      areas[i] = Dbg_ImageArea{area->address, limit};
      regions[i] = DbgLoadRegion{area->address, limit, area->file_offset, area->file_size};
    }
    free(table->areas.areas);
    free(table->load_regions);
    table->areas.areas = areas;
    table->areas.area_count = count;
    table->load_regions = regions;
    table->load_region_count = count;
  }

  bool overlapped = false;
  for (int32_t i = 0; i < table->load_region_count; ++i)
    if (image_check_overlap(state, table, table->load_regions[i].start, table->load_regions[i].limit))
      overlapped = true;

  table->areas.ro_base = info->ro_base;
  table->areas.ro_limit = info->ro_limit;
  table->areas.rw_base = info->rw_base;
  table->areas.rw_limit = info->rw_limit;

  int result = 0;
  if (overlapped && state->symbols.image_confirm &&
      !state->symbols.image_confirm(state->symbols.image_callback_arg, state, table))
    result = ErrMess_NoImage;

  while (info->load_areas) {
    DbgLoadArea *next = info->load_areas->next;
    free(info->load_areas);
    info->load_areas = next;
  }
  info->load_area_count = 0;
  return result;
}

void image_fp_config(DbgProcessorState *state, Dbg_SymTable *table, Dbg_ImageAreaInfo *areas) {
  areas->fp_kind = 0;
  for (const FpLibrary &library : kFpLibraries) {
    if (llsym_find(table, library.symbol)) {
      areas->fp_kind = library.kind;
      break;
    }
  }
  int32_t target_kind = state && state->controller ? state->controller->fp_kind : 0;
  bool suits = areas->fp_kind == 0 || areas->fp_kind == target_kind;
  for (const FpCompatible &pair : kFpCompatible)
    if (pair.controller_kind == target_kind && pair.image_kind == areas->fp_kind) suits = true;
  areas->fp_mismatch = suits ? 0 : 1;
}

void image_set_ranges(DbgProcessorState *state, Dbg_SymTable *table, Dbg_ImageInfo *info) {
  table->areas.header_loaded = info->header_loaded;

  int32_t count = 0;
  for (const DbgExecSection *section = info->exec_sections; section; section = section->next) ++count;
  DbgSectionRange *ranges = count ? static_cast<DbgSectionRange *>(calloc(size_t(count), sizeof *ranges)) : nullptr;
  int32_t i = 0;
  while (info->exec_sections) {
    DbgExecSection *section = info->exec_sections;
    if (ranges)
      ranges[i++] = DbgSectionRange{section->mapped_address, section->mapped_address + section->size,
                                    int32_t(section->section_address - section->mapped_address)};
    info->exec_sections = section->next;
    free(section);
  }
  free(table->section_ranges);
  table->section_ranges = ranges;
  table->section_range_count = ranges ? count : 0;

  image_fp_config(state, table, &table->areas);

  // Back into the order the reader made the records, each tied to the record
  // of the routine that contains it.
  DbgFrameBaseLink *reversed = nullptr;
  while (table->frame_bases) {
    DbgFrameBaseLink *link = table->frame_bases;
    table->frame_bases = link->next;
    link->next = reversed;
    reversed = link;
  }
  table->frame_bases = reversed;
  Dbg_FrameBaseRecord *current = nullptr;
  for (DbgFrameBaseLink *link = table->frame_bases; link; link = link->next) {
    uint32_t symbol_address;
    if (link->record && llsym_nearest_named(state, link->record->start, &symbol_address, nullptr) &&
        symbol_address == link->record->start)
      current = link->record;
    link->routine = current;
  }
}

// The DWARF 2 reader of one image: takes .debug_info, .debug_abbrev,
// .debug_loc, .debug_line and .debug_frame from the image reader's section
// list, reads the information, then hands the line programs to the line
// reader and .debug_frame to the frame index.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "debug_sections.h"
#include "dwarf2_info.h"
#include "dwarf2_readers.h"
#include "image_load.h"
#include "image_readers.h"
#include "source_files.h"

namespace {

enum SectionRole { Role_Info, Role_Abbrev, Role_Loc, Role_Line, Role_Frame, Role_Macros, Role_Str, Role_Count };

struct SectionName {
  const char *name;
  SectionRole role;
};

// Section names are compared exactly; .debug_macinfo is recognised and not
// read.  .debug_str holds the texts that DW_FORM_strp values point to; it is
// read with .debug_info and goes with it (names are copied into the table).
const SectionName kSectionNames[] = {
    {".debug_info", Role_Info}, {".debug_abbrev", Role_Abbrev}, {".debug_loc", Role_Loc},
    {".debug_line", Role_Line}, {".debug_frame", Role_Frame},   {".debug_macinfo", Role_Macros},
    {".debug_str", Role_Str},
};

void find_sections(DbgDebugSection *sections, const DbgDebugSection *found[Role_Count]) {
  for (int role = 0; role < Role_Count; ++role) found[role] = nullptr;
  for (const DbgDebugSection *section = sections; section; section = section->next) {
    if (!section->name) continue;
    for (const SectionName &known : kSectionNames)
      if (strcmp(section->name, known.name) == 0 && !found[known.role]) found[known.role] = section;
  }
}

// A section kept for the table's life, in its pools.
int read_into_pools(FILE *file, Dbg_SymTable *table, const DbgDebugSection *section, uint8_t **buffer) {
  *buffer = nullptr;
  int64_t length = image_file_length(file);
  if (length < 0 || int64_t(section->file_offset) + int64_t(section->size) > length) return ErrMess_FileTooShort;
  // Every byte of it is read from the file before any is used: not cleared.
  *buffer = static_cast<uint8_t *>(symtab_alloc_uncleared(table, section->size ? section->size : 1));
  if (!*buffer) return ErrMess_OutOfStore;
  return image_read_at(file, section->file_offset, section->size, *buffer);
}

// The result of the steps: the first error, else the last warning.
struct Outcome {
  int error = 0;
  int32_t warning = 0;
  void note(int result) {
    if (result == 0) return;
    if (dbg_error_is_warning(result))
      warning = result;
    else if (error == 0)
      error = result;
  }
  int result() const { return error != 0 ? error : warning; }
};

// The walk over the table's files only tests for an interruption.
int test_interrupted(DbgProcessorState *state, const char *, Dbg_SourceFile *, void *) {
  return dbg_check_interrupted(state);
}

}  // namespace

int dwarf2_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                DbgProducerRecord *producer) {
  dwarf2_frame_free(state);
  const DbgDebugSection *found[Role_Count];
  find_sections(sections, found);
  DbgreadReader *reader = static_cast<DbgreadReader *>(calloc(1, sizeof(DbgreadReader)));
  if (!reader) return ErrMess_OutOfStore;

  Outcome outcome;
  uint8_t *loc = nullptr;
  // The sections read once and dropped after the information pass: viewed in
  // the file where the host can, so that holding them takes no fresh memory.
  DbgImageBytes abbrev = {};
  DbgImageBytes info = {};
  DbgImageBytes strings = {};
  if (found[Role_Loc] && found[Role_Loc]->size != 0)
    outcome.note(read_into_pools(file, table, found[Role_Loc], &loc));
  if (outcome.error == 0 && found[Role_Abbrev])
    outcome.note(image_read_bytes(file, found[Role_Abbrev]->file_offset, found[Role_Abbrev]->size, &abbrev));
  if (outcome.error == 0 && found[Role_Info])
    outcome.note(image_read_bytes(file, found[Role_Info]->file_offset, found[Role_Info]->size, &info));
  if (outcome.error == 0 && info.bytes && found[Role_Str])
    outcome.note(image_read_bytes(file, found[Role_Str]->file_offset, found[Role_Str]->size, &strings));

  if (outcome.error == 0 && info.bytes) {
    reader->info.buffer = info.bytes;
    reader->info.size = found[Role_Info]->size;
    reader->abbrev_buffer = abbrev.bytes;
    reader->abbrev_size = abbrev.bytes ? found[Role_Abbrev]->size : 0;
    reader->loc_buffer = loc;
    reader->loc_size = loc ? found[Role_Loc]->size : 0;
    reader->info.strings = strings.bytes;
    reader->info.strings_size = strings.bytes ? found[Role_Str]->size : 0;
    outcome.note(dwarf2_read_info(state, table, reader, producer));
  }
  image_bytes_free(&info);
  image_bytes_free(&abbrev);
  image_bytes_free(&strings);
  reader->info.buffer = nullptr;
  reader->abbrev_buffer = nullptr;
  reader->info.strings = nullptr;
  reader->info.strings_size = 0;

  if (outcome.error == 0 && found[Role_Line]) {
    uint8_t *lines = nullptr;
    int result = read_into_pools(file, table, found[Role_Line], &lines);
    if (result == 0)
      result = dwarf2_read_lines(state, table, lines, found[Role_Line]->size, reader->line_files,
                                 &reader->info.warning, reader->line_programs);
    outcome.note(result);
    if (outcome.error == 0 && found[Role_Info]) dwarf2_find_bodies(state, file, table);
    if (outcome.error == 0 && found[Role_Info])
      outcome.note(Dbg_EnumerateFiles(state, table, test_interrupted, nullptr));
  }
  reader->line_programs = dynarr_free(reader->line_programs);

  if (outcome.error == 0 && found[Role_Frame]) {
    uint8_t *frames = nullptr;
    int result = read_into_pools(file, table, found[Role_Frame], &frames);
    if (result == 0) result = dwarf2_frame_index(state, table, frames, found[Role_Frame]->size);
    outcome.note(result);
  }
  outcome.note(reader->info.warning);
  int result = outcome.result();
  free(reader);
  return result;
}

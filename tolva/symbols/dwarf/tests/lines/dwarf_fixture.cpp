// Line programs read for the DWARF 2 line, frame and location tests the way
// the information reader hands them over.
#include "dwarf_fixture.h"

#include <cstring>

#include "containers.h"
#include "dbg_callback.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_readers.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_tasks.h"

namespace dwarf_test {

// Turns each unit into a source file, a node of a linked list and a line program record, then has
// dwarf2_read_lines work on all of them in one call. The nodes live in the files' reader data,
// while the record array lasts only for the call. The other helpers look up the resulting files
// and sequences, or build section bytes.
LinesRead read_lines(Toolbox &toolbox, Dbg_SymTable *table, const Bytes &section,
                     const std::vector<UnitLines> &units) {
  LinesRead out;
  Dwarf2LineFile *head = nullptr;
  // Points at the link to fill next, so the first node lands in head without a special case and
  // the list keeps unit order.
  Dwarf2LineFile **tail = &head;
  dynarr *programs = dynarr_new(Dwarf2_LineProgramChunk, sizeof(struct dwarf2_line_program));
  for (const UnitLines &unit : units) {
    Dbg_SourceFile *file = srcfile_find_or_add(table, unit.file_name.c_str(), sizeof(Dwarf2LineFile), 0);
    file->flags = unit.maker ? 3 | DbgSourceFile_FromMaker : 3;
    file->line_info = &kDwarf2LineInfo;
    Dwarf2LineFile *node = static_cast<Dwarf2LineFile *>(file->reader_data);
    node->program_offset = unit.program_offset;
    node->file = file;
    *tail = node;
    tail = &node->next;
    // The array is passed by address and may be replaced as it grows, so this pointer is used only
    // until the next add.
    struct dwarf2_line_program *program = static_cast<struct dwarf2_line_program *>(dynarr_add(&programs));
    program->program_offset = unit.program_offset;
    program->unit_cursor = unit.unit_cursor;
    out.unit_files.push_back(file);
  }
  // The information reader clears the reader data once every unit is read.
  for (Dbg_SourceFile *file : out.unit_files) file->reader_data = nullptr;
  // The nodes stay reachable through head, although the files' reader_data is already null.
  out.result = dwarf2_read_lines(toolbox.state(), table, section.data(), uint32_t(section.size()), head,
                                 &out.warning, programs);
  dynarr_free(programs);
  return out;
}

Dbg_SourceFile *find_file(Dbg_SymTable *table, const std::string &name) {
  for (Dbg_SourceFile *file = table->source_files; file; file = file->next)
    if (name == file->name) return file;
  return nullptr;
}

std::vector<Dbg_LineSequence *> sequences_of(const Dbg_SourceFile *file) {
  std::vector<Dbg_LineSequence *> out;
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  // A file without a sequence list gives an empty vector.
  for (Dbg_LineSequence *s = list ? list->first : nullptr; s; s = s->next) out.push_back(s);
  return out;
}

Bytes word_bytes(uint32_t value, bool big_endian) {
  Bytes bytes(4);
  // 0x11223344 becomes 44 33 22 11, or 11 22 33 44 when big_endian is set.
  for (int i = 0; i < 4; ++i) bytes[big_endian ? 3 - i : i] = uint8_t(value >> (8 * i));
  return bytes;
}

}  // namespace dwarf_test

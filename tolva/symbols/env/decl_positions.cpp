// Conversions between addresses, procedure positions and file positions.
#include <stdlib.h>

#include "dbg_errors.h"
#include "host_print.h"
#include "scope_text.h"
#include "source_files.h"

namespace {

enum { FileRoom = 16 };

// The source files of a position's name and line: first into the caller's
// room, then into heap arrays of the exact count when there are more.
struct FileList {
  Dbg_SourceFile *room_files[FileRoom];
  Dbg_DeclItem *room_units[FileRoom];
  Dbg_SourceFile **files = room_files;
  Dbg_DeclItem **units = room_units;
  int count = 0;

  ~FileList() {
    if (files != room_files) free(files);
    if (units != room_units) free(units);
  }

  int collect(DbgProcessorState *state, const Dbg_FilePos *position) {
    count = FileRoom;
    int result =
        dbg_file_line_addresses(state, position->table, position->file_name, position->line, files, units, &count);
    if (result != ErrMess_Ambiguous) return result;
    files = static_cast<Dbg_SourceFile **>(malloc(size_t(count) * sizeof *files));
    units = static_cast<Dbg_DeclItem **>(malloc(size_t(count) * sizeof *units));
    if (!files || !units) return ErrMess_OutOfStore;
    return dbg_file_line_addresses(state, position->table, position->file_name, position->line, files, units,
                                   &count);
  }
};

bool converted(int result) { return result == 0 || dbg_error_is_warning(result); }

}  // namespace

int dbg_hl_filepos_to_address(DbgProcessorState *state, const Dbg_FilePos *position, Dbg_SourcePos *source,
                              uint32_t *address) {
  FileList list;
  int result = list.collect(state, position);
  if (result != 0) return result;
  int made = 0;
  int failed = 0;
  int failure = 0;
  uint32_t common = 0;
  for (int i = 0; i < list.count; ++i) {
    Dbg_SourceFile *file = list.files[i];
    DbgLineInfoPos line = {file, position->line, position->statement, position->column, 0};
    uint32_t found = 0;
    result = file->line_info && file->line_info->pos_to_address
                 ? file->line_info->pos_to_address(state, file, &line, &found)
                 : ErrMess_LineNotFound;
    if (!converted(result)) {
      ++failed;
      failure = result;
      continue;
    }
    if (made > 0 && found != common) return ErrMess_Ambiguous;
    if (made == 0) {
      *source = Dbg_SourcePos{file, line.line, line.statement, line.column, line.end_column, nullptr};
      common = found;
    }
    ++made;
  }
  if (made == 0) {
    source->file = nullptr;
    *address = 0;
    return failure;
  }
  *address = common;
  if (failed > 0)
    dbg_host_printf(state, "WARNING: Source position to address conversion weak for %s:%d.%d -> 0x%lx\n",
                    position->file_name, int(position->line), int(position->column), (unsigned long)common);
  return 0;
}

extern "C" {

int Dbg_AddressToProcPos(DbgProcessorState *state, uint32_t address, Dbg_ProcPos *position) {
  Dbg_DeclItem *procedure = nullptr;
  int result = dbg_dec_proc_of(state, address, &procedure);
  if (result != 0) return result;
  Dbg_SourcePos source = {};
  Dbg_AddressRange range = {};
  result = dbg_dec_address_to_pos(state, procedure, address, &source, &range, 0);
  if (result != 0) return result;
  *position = Dbg_ProcPos{procedure->table, source.file ? source.file->name : nullptr,
                          procedure->name,  source.line,
                          source.statement, source.column};
  return 0;
}

int Dbg_ProcDescToLine(DbgProcessorState *state, Dbg_ProcPos *position, Dbg_LinePos *line) {
  Dbg_DeclItem *item = nullptr;
  int result = dbg_dec_procdesc_to_item(state, position, &item);
  if (result != 0) return result;
  DbgProcItem *procedure = static_cast<DbgProcItem *>(item);
  Dbg_SourcePos source = {};
  Dbg_AddressRange range = {};
  result = dbg_dec_address_to_pos(state, item, procedure->entry, &source, &range, 0);
  if (result != 0) return result;
  *line = Dbg_LinePos{source.line, source.statement, source.column};
  if (!position->file_name && procedure->file) position->file_name = procedure->file->name;
  return 0;
}

int Dbg_ProcPosToAddress(DbgProcessorState *state, const Dbg_ProcPos *position, uint32_t *address) {
  Dbg_FilePos by_line = {position->table, position->file_name, position->line, position->statement,
                         position->column};
  Dbg_SourcePos source = {};
  if (position->table && position->file_name && position->line != 0)
    return dbg_hl_filepos_to_address(state, &by_line, &source, address);

  Dbg_DeclItem *item = nullptr;
  int result = dbg_dec_procdesc_to_item(state, position, &item);
  if (result != 0) return result;
  DbgProcItem *procedure = static_cast<DbgProcItem *>(item);
  source = Dbg_SourcePos{procedure->file, position->line, position->statement, position->column, 0, nullptr};
  result = dbg_dec_pos_to_address(state, &source, address);
  if (result != ErrMess_LineNotFound || procedure->block.enclosing) return result;
  // A procedure of no enclosing block: its line may lie in another record of its file.
  if (!by_line.file_name && procedure->file) by_line.file_name = procedure->file->name;
  return dbg_hl_filepos_to_address(state, &by_line, &source, address);
}

int Dbg_FilePosToProc(DbgProcessorState *state, const Dbg_FilePos *position, const char **name) {
  Dbg_SourcePos source = {};
  uint32_t address = 0;
  int result = dbg_hl_filepos_to_address(state, position, &source, &address);
  if (result != 0) return result;
  Dbg_DeclItem *procedure = nullptr;
  result = dbg_dec_proc_of(state, address, &procedure);
  if (result != 0) return result;
  *name = procedure->name;
  return 0;
}

}  // extern "C"

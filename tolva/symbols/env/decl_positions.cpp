// Conversions between addresses, procedure positions and file positions.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dwarf2_frame_state.h"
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
  // Both pointers start at the object's own arrays, and the destructor compares against those to
  // decide what to free. A copied FileList would point into the original's room, so keep it in one
  // place.
  Dbg_SourceFile **files = room_files;
  Dbg_DeclItem **units = room_units;
  int count = 0;

  ~FileList() {
    if (files != room_files) free(files);
    if (units != room_units) free(units);
  }

  // count goes in as the capacity and comes back as the number of files. With 20 matches the first
  // call has room for 16 and answers ErrMess_Ambiguous with count 20; the second call then fills
  // heap arrays of 20.
  int collect(DbgProcessorState *state, const Dbg_FilePos *position) {
    count = FileRoom;
    int result =
        dbg_file_line_addresses(state, position->table, position->file_name, position->line, files, units, &count);
    if (result != ErrMess_Ambiguous) return result;
    files = static_cast<Dbg_SourceFile **>(malloc(size_t(count) * sizeof *files));
    units = static_cast<Dbg_DeclItem **>(malloc(size_t(count) * sizeof *units));
    // If one of the two allocations succeeded, the destructor still releases it.
    if (!files || !units) return ErrMess_OutOfStore;
    return dbg_file_line_addresses(state, position->table, position->file_name, position->line, files, units,
                                   &count);
  }
};

// Warnings count as success, because a conversion that ends in a warning still delivers an
// address.
bool converted(int result) { return result == 0 || dbg_error_is_warning(result); }

}  // namespace

// Asks each matching file for the address and succeeds when all files that can convert the
// position agree on one. Files that fail are tolerated as long as at least one converts.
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
    // A file without line information, or whose reader has no conversion, is treated like one that
    // lacks the line.
    result = file->line_info && file->line_info->pos_to_address
                 ? file->line_info->pos_to_address(state, file, &line, &found)
                 : ErrMess_LineNotFound;
    if (!converted(result)) {
      ++failed;
      // Later failures overwrite earlier ones, so the caller gets the last one when no file
      // converts.
      failure = result;
      continue;
    }
    // Files answering 0x8000 and 0x8000 agree; 0x8000 and then 0x8010 end here. By then *source
    // already describes the first file, while *address has not been written.
    if (made > 0 && found != common) return ErrMess_Ambiguous;
    // The position comes from the first file that converts, read back from line because the
    // conversion receives it by pointer and can adjust it.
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
  // Some files converted and others did not: the address is still returned with result 0, and the
  // doubt is shown just as a printed warning.
  if (failed > 0)
    dbg_host_printf(state, "WARNING: Source position to address conversion weak for %s:%d.%d -> 0x%lx\n",
                    position->file_name, int(position->line), int(position->column), (unsigned long)common);
  return 0;
}

extern "C" {

// Finds the procedure first, then the position within it; *position is written after both lookups
// succeed, so a failure leaves it as it was. The file name is null when the position has no file.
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

// Gives the position of the procedure's entry address. As a side effect it fills in the caller's
// file name from the procedure's file, but keeps a name that was already given.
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

// Takes one of two routes: a position with table, file name and line is converted as a file
// position, and anything else is resolved through its procedure.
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
  // The file-wide search below is a fallback for a missing line in an outermost procedure. Other
  // results, and a missing line in a procedure with an enclosing block, go back to the caller as
  // they are.
  if (result != ErrMess_LineNotFound || procedure->block.enclosing) return result;
  // A procedure of no enclosing block: its line may lie in another record of its file.
  if (!by_line.file_name && procedure->file) by_line.file_name = procedure->file->name;
  return dbg_hl_filepos_to_address(state, &by_line, &source, address);
}

// Goes through the address: position to address, then address to procedure. A position whose files
// disagree therefore fails with ErrMess_Ambiguous before a procedure is looked up.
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

// Reports the addresses still collected in the processor's address set, each
// as proc(argument, 0, address), and ends the collection.  A reader that
// answers one address has also put it into the set: with skip, that address
// (just reported) is passed over.
static int report_address_set(DbgProcessorState *state, Dbgcpp_AddressProc *proc, void *arg, bool skip = false,
                              uint32_t skipped = 0) {
  // The count is read once up front, so proc should not add to or discard the set while it is
  // being reported.
  int32_t count = dbg_address_set_count(state);
  int reported = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t address = dbg_address_set_at(state, i);
    if (skip && address == skipped) continue;
    proc(arg, 0, address);
    ++reported;
  }
  // The set is discarded even when it was empty or its sole address was skipped, so a second call
  // reports nothing more unless addresses are collected again.
  dbg_address_set_discard(state);
  return reported;
}

// Unlike dbg_hl_filepos_to_address, this does not require the files to agree: each address goes to
// proc as (arg, 0, address), and a file's failure as (arg, error, 0). Addresses come from a file's
// direct answer or from the set the readers collect into.
int Dbgcpp_FilePosToAddress(DbgProcessorState *state, Dbgcpp_FilePos *position, Dbgcpp_AddressProc *proc,
                            void *arg) {
  if (!state || !position || !proc) return ErrMess_Internal;
  Dbg_FilePos by_line = {position->table, position->file_name, position->line, position->statement,
                         position->column};
  FileList list;
  int result = list.collect(state, &by_line);
  if (result != 0) return result;
  if ((result = dbg_address_set_start(state)) != 0) return result;
  int reported = 0;
  int from_conversions = 0;  // addresses reported by a file's own answer
  int empty_statement = 0;
  bool have_last = false;
  uint32_t last = 0;
  DbgLineInfoPos line = {};
  for (int i = 0; i < list.count; ++i) {
    Dbg_SourceFile *file = list.files[i];
    line = DbgLineInfoPos{file, position->line, position->statement, position->column, 0};
    uint32_t address = 0;
    int answer = file->line_info && file->line_info->pos_to_address
                     ? file->line_info->pos_to_address(state, file, &line, &address)
                     : ErrMess_LineNotFound;
    // Several addresses went into the set, or the file lacks the line: the
    // next file is asked with the set still collecting.
    if (answer == ErrMess_Ambiguous || answer == ErrMess_LineNotFound) continue;
    if (answer == 0 || answer == ErrMess_EmptyStatement) {
      if (answer == ErrMess_EmptyStatement) empty_statement = 1;
      // Two files in a row that both answer 0x8000 cause one report. The comparison is with the
      // previous direct answer, not with everything reported so far.
      if (!have_last || address != last) {
        proc(arg, 0, address);
        ++reported;
        ++from_conversions;
      }
      // These two also tell report_address_set which address to pass over, and they keep their
      // values when a later file fails.
      have_last = true;
      last = address;
    } else {
      proc(arg, answer, 0);
      // An error handed to proc counts as a report too, so a search that met just such errors does
      // not end in ErrMess_NotFound.
      ++reported;
    }
    // The addresses earlier files collected are reported before the set goes,
    // so that a file answering one address does not drop them.
    reported += report_address_set(state, proc, arg, have_last, last);
  }
  // Picks up what is left when the last files answered ErrMess_Ambiguous and skipped the report
  // inside the loop. It also ends the collection if no file got that far.
  reported += report_address_set(state, proc, arg);
  if (reported == 0) return ErrMess_NotFound;
  // Columns are written back when the single report was a file's direct answer; with several
  // addresses, or one from the set, the caller's columns stay unchanged.
  if (from_conversions == 1 && reported == 1) {
    position->column = line.column;
    position->end_column = line.end_column;
  }
  // The addresses have been reported by now, so ErrMess_EmptyStatement here is a remark on the
  // result and not a failure.
  return empty_statement ? ErrMess_EmptyStatement : 0;
}

int Dbgcpp_AddressToProcPos(DbgProcessorState *state, uint32_t address, Dbgcpp_ProcPos *out, int *at_statement_start,
                            int flag) {
  Dbg_DeclItem *procedure = nullptr;
  int result = dbg_dec_proc_of(state, address, &procedure);
  if (result != 0) return result;
  Dbg_SourcePos source = {};
  Dbg_AddressRange range = {};
  result = dbg_dec_address_to_pos(state, procedure, address, &source, &range, flag);
  if (result != 0) return result;
  out->position = Dbg_ProcPos{procedure->table, source.file ? source.file->name : nullptr,
                              procedure->name,  source.line,
                              source.statement, source.column};
  // The end column is passed on when flag is set; otherwise it is given as 0.
  out->end_column = flag ? source.end_column : 0;
  // With a statement range starting at 0x8004, address 0x8004 gives 1 and 0x8006 gives 0.
  if (at_statement_start) *at_statement_start = range.start == address ? 1 : 0;
  return 0;
}

// The position lookup writes its statement range straight into the caller's limits; the source
// position it also produces is dropped.
int Dbgcpp_AddressToLimits(DbgProcessorState *state, uint32_t address, Dbg_AddressRange *limits) {
  Dbg_DeclItem *procedure = nullptr;
  int result = dbg_dec_proc_of(state, address, &procedure);
  if (result != 0) return result;
  Dbg_SourcePos source = {};
  return dbg_dec_address_to_pos(state, procedure, address, &source, limits, 0);
}

// Returns 0 in every case; an address without a procedure shows as a null name, so callers must
// test *name and not the result.
int Dbgcpp_AddressToProcedureName(DbgProcessorState *state, uint32_t address, const char **name) {
  Dbg_DeclItem *procedure = nullptr;
  *name = dbg_dec_proc_of(state, address, &procedure) == 0 && procedure ? procedure->name : nullptr;
  return 0;
}

Dbg_SymTable *Dbgcpp_CodeToST(DbgProcessorState *state, uint32_t address) {
  return dbg_dec_symtab_of(state, address);
}

}  // extern "C"

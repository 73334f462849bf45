// Lines of an indexed source file for the client: the length of a line and
// its text, read from the file by seeking or copied from the text pages.
#include "dbg_errors.h"
#include "source_files.h"

namespace {

// Both calls answer only for a record that srcfile_held finds in the task, with lines numbered
// from 1 to line_count. A length comes straight from the record's line index, whereas reading a
// text first passes through srcfile_make_open and so can meet a file changed on disk. The text is
// then copied from the record's pages if it has them, otherwise read from the task's one open
// file.
bool line_in_file(const Dbg_FileAccess *record, int line) { return line >= 1 && line <= record->line_count; }

}  // namespace

extern "C" {

int Dbg_FileLineLength(DbgProcessorState *state, Dbg_FileAccess *file, int line, int32_t *length) {
  if (!state || !state->task) return ErrMess_DeviceNotFound;
  Dbg_FileAccess *record = srcfile_held(state->task, file);
  if (!record) return ErrMess_NotFound;
  if (!length) return ErrMess_BufferFull;
  if (!line_in_file(record, line)) return ErrMess_FileLineNotFound;
  *length = int32_t(srcfile_line_end(record, line) - srcfile_line_start(record, line));
  return 0;
}

int Dbg_GetFileLine_fr(DbgProcessorState *state, Dbg_FileAccess *file, int line, Dbg_LineBuffer *buffer) {
  if (!state || !state->task) return ErrMess_DeviceNotFound;
  DbgTask *task = state->task;
  Dbg_FileAccess *record = srcfile_held(task, file);
  if (!record) return ErrMess_NotFound;
  if (!buffer || !buffer->text || buffer->size < 1) return ErrMess_BufferFull;
  buffer->text[0] = '\0';
  buffer->length = 0;

  int result = srcfile_make_open(task, record);
  // A file newer than the image is only a warning: the line is still read and the code is returned
  // with it.
  if (result != 0 && result != ErrMess_FileNewerThanImage) {
    srcfile_after_access(task, record);
    return result;
  }
  // Checked only after srcfile_make_open, which may index a changed file again and so alter
  // line_count.
  if (!line_in_file(record, line)) {
    srcfile_after_access(task, record);
    return ErrMess_FileLineNotFound;
  }
  uint32_t start = srcfile_line_start(record, line);
  uint32_t count = srcfile_line_end(record, line) - start;
  // One byte is kept for the terminator: with size 4, the six characters of a line "first" and its
  // newline are cut to "fir".
  if (count > uint32_t(buffer->size - 1)) count = uint32_t(buffer->size - 1);
  if (record->pages) {
    srcfile_copy_from_pages(record, start, buffer->text, count);
  } else if (fseek(task->sources.file, long(start), SEEK_SET) != 0 ||
             fread(buffer->text, 1, count, task->sources.file) != count) {
    buffer->text[0] = '\0';
    srcfile_close_open(task);
    return ErrMess_FileNotFound;
  }
  buffer->text[count] = '\0';
  buffer->length = int32_t(count);
  srcfile_after_access(task, record);
  return result;
}

}  // extern "C"

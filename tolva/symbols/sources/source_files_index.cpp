// The line index of a source file and its text pages: reading the file line
// by line into blocks of start offsets, holding the whole text in 4096-byte
// pages under the task's byte limit (the oldest paged files give theirs up),
// and giving index and pages back.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "source_files.h"

namespace {

// Read_lines found more text than the pages taken for it hold (the file
// grew after its size was taken).
const int kPagesOverrun = -1;

// The longest file the index takes: offsets are 32 bits and reading seeks
// with the runtime library's long offsets.
const uint64_t kLargestFile = 0x7FFFFFFF;

// Reads one piece of a line as the runtime library's line reader does with
// room for 2047 characters: up to a newline (kept) or 2047 characters.
// Returns the characters read, 0 at the end, -1 on a read error.
int read_piece(FILE *file, char *piece) {
  int count = 0;
  while (count < DbgSource_LinePiece) {
    int c = getc(file);
    if (c == EOF) break;
    piece[count++] = char(c);
    if (c == '\n') break;
  }
  return ferror(file) ? -1 : count;
}

// Records the start of the next line: false when memory runs out.
bool add_line_start(Dbg_FileAccess *record, uint32_t offset) {
  int32_t block = record->line_count / DbgSource_LinesPerBlock;
  int32_t slot = record->line_count % DbgSource_LinesPerBlock;
  if (slot == 0) {
    if (block == record->index_room) {
      int32_t room = record->index_room + DbgSource_LinesPerBlock;
      uint32_t **grown = static_cast<uint32_t **>(realloc(record->line_index, size_t(room) * sizeof(uint32_t *)));
      if (!grown) return false;
      record->line_index = grown;
      record->index_room = room;
    }
    uint32_t *offsets = static_cast<uint32_t *>(malloc(DbgSource_LinesPerBlock * sizeof(uint32_t)));
    if (!offsets) return false;
    record->line_index[block] = offsets;
  }
  record->line_index[block][slot] = offset;
  ++record->line_count;
  return true;
}

void copy_into_pages(Dbg_FileAccess *record, uint32_t offset, const char *bytes, uint32_t count) {
  while (count > 0) {
    uint32_t within = offset % DbgSource_PageSize;
    uint32_t chunk = DbgSource_PageSize - within < count ? DbgSource_PageSize - within : count;
    memcpy(record->pages[offset / DbgSource_PageSize] + within, bytes, chunk);
    offset += chunk;
    bytes += chunk;
    count -= chunk;
  }
}

// An empty index with room for 64 block pointers: false without memory.
bool start_line_index(Dbg_FileAccess *record) {
  record->line_count = 0;
  record->file_size = 0;
  record->line_index = static_cast<uint32_t **>(calloc(DbgSource_LinesPerBlock, sizeof(uint32_t *)));
  record->index_room = record->line_index ? DbgSource_LinesPerBlock : 0;
  return record->line_index != nullptr;
}

void free_line_index(Dbg_FileAccess *record) {
  int32_t blocks = (record->line_count + DbgSource_LinesPerBlock - 1) / DbgSource_LinesPerBlock;
  for (int32_t i = 0; i < blocks; ++i) free(record->line_index[i]);
  free(record->line_index);
  record->line_index = nullptr;
  record->index_room = 0;
  record->line_count = 0;
  record->file_size = 0;
}

void push_free_page(DbgTask *task, uint8_t *page) {
  DbgSourcePage *free_page = reinterpret_cast<DbgSourcePage *>(page);
  free_page->next = task->sources.free_pages;
  task->sources.free_pages = free_page;
}

uint8_t *take_page(DbgTask *task) {
  if (DbgSourcePage *page = task->sources.free_pages) {
    task->sources.free_pages = page->next;
    return reinterpret_cast<uint8_t *>(page);
  }
  return static_cast<uint8_t *>(malloc(DbgSource_PageSize));
}

// Puts the record's pages on the free list; the bytes held go down by `held`.
void give_back_pages(DbgTask *task, Dbg_FileAccess *record, uint32_t held) {
  for (int32_t i = 0; i < record->page_count; ++i) push_free_page(task, record->pages[i]);
  free(record->pages);
  record->pages = nullptr;
  record->page_count = 0;
  task->sources.bytes_held -= held;
}

// Takes the pages of the last record in the cache that holds any: false
// when none does.
bool evict_pages(DbgTask *task) {
  Dbg_FileAccess *last = nullptr;
  for (Dbg_FileAccess *record = task->sources.cache; record; record = record->next)
    if (record->pages) last = record;
  if (!last) return false;
  give_back_pages(task, last, uint32_t(last->page_count) * DbgSource_PageSize);
  return true;
}

// Gives the record pages for `amount` bytes (a multiple of the page size),
// making room under the byte limit first: 0 with the pages or, when no room
// can be made, without; 0x1005 when pages cannot be had.
int reserve_pages(DbgTask *task, Dbg_FileAccess *record, uint64_t amount) {
  while (uint64_t(task->sources.bytes_held) + amount > task->sources.byte_limit)
    if (!evict_pages(task)) return 0;
  int32_t count = int32_t(amount / DbgSource_PageSize);
  record->pages = static_cast<uint8_t **>(calloc(size_t(count), sizeof(uint8_t *)));
  if (!record->pages) return ErrMess_OutOfStore;
  task->sources.bytes_held += uint32_t(amount);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t *page = take_page(task);
    if (!page) {
      give_back_pages(task, record, uint32_t(amount));
      return ErrMess_OutOfStore;
    }
    record->pages[i] = page;
    record->page_count = i + 1;
  }
  return 0;
}

// The length of the stream, -1 when it cannot be told.
long stream_size(FILE *file) {
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  long size = ftell(file);
  rewind(file);
  return size;
}

// Reads the lines from the start of the file, recording where each starts
// and copying the text into the record's pages when it has any.
int read_lines(Dbg_FileAccess *record, FILE *file) {
  rewind(file);
  char piece[DbgSource_LinePiece + 1];
  uint64_t position = 0;
  uint64_t paged = uint64_t(record->page_count) * DbgSource_PageSize;
  for (;;) {
    int count = read_piece(file, piece);
    if (count < 0) return ErrMess_FileNotFound;
    if (count == 0) break;
    if (position + uint64_t(count) > kLargestFile) return ErrMess_FileTooBig;
    if (!add_line_start(record, uint32_t(position))) return ErrMess_FileTooBig;
    if (record->pages) {
      if (position + uint64_t(count) > paged) return kPagesOverrun;
      copy_into_pages(record, uint32_t(position), piece, uint32_t(count));
    }
    position += uint64_t(count);
  }
  record->file_size = uint32_t(position);
  return 0;
}

}  // namespace

int srcfile_index(DbgTask *task, Dbg_FileAccess *record, FILE *file) {
  if (!start_line_index(record)) return ErrMess_FileTooBig;
  int result = 0;
  if (task->sources.byte_limit != 0) {
    long size = stream_size(file);
    if (size > 0) {
      uint64_t amount = (uint64_t(size) + DbgSource_PageSize - 1) / DbgSource_PageSize * DbgSource_PageSize;
      result = reserve_pages(task, record, amount);
    }
  }
  if (result == 0) result = read_lines(record, file);
  if (result == kPagesOverrun) {
    // The text no longer fits the pages taken for it: it is read again unpaged.
    srcfile_drop_index(task, record);
    result = start_line_index(record) ? read_lines(record, file) : ErrMess_FileTooBig;
  }
  if (result != 0) srcfile_drop_index(task, record);
  return result;
}

void srcfile_drop_index(DbgTask *task, Dbg_FileAccess *record) {
  free_line_index(record);
  if (record->pages) give_back_pages(task, record, uint32_t(record->page_count) * DbgSource_PageSize);
}

uint32_t srcfile_line_start(const Dbg_FileAccess *record, int32_t line) {
  int32_t n = line - 1;
  return record->line_index[n / DbgSource_LinesPerBlock][n % DbgSource_LinesPerBlock];
}

uint32_t srcfile_line_end(const Dbg_FileAccess *record, int32_t line) {
  return line < record->line_count ? srcfile_line_start(record, line + 1) : record->file_size;
}

void srcfile_copy_from_pages(const Dbg_FileAccess *record, uint32_t offset, char *out, uint32_t count) {
  while (count > 0) {
    uint32_t within = offset % DbgSource_PageSize;
    uint32_t chunk = DbgSource_PageSize - within < count ? DbgSource_PageSize - within : count;
    memcpy(out, record->pages[offset / DbgSource_PageSize] + within, chunk);
    offset += chunk;
    out += chunk;
    count -= chunk;
  }
}

void srcfile_free_pages(DbgTask *task) {
  while (DbgSourcePage *page = task->sources.free_pages) {
    task->sources.free_pages = page->next;
    free(page);
  }
}

// The older tables of an image: its list of areas read one after the other
// into one growing buffer, each area handed to the item reader.
#include <stdlib.h>
#include <string.h>

#include "byte_cursor.h"
#include "byte_order.h"
#include "dbg_errors.h"
#include "image_load.h"
#include "image_readers.h"
#include "oldsym_reader.h"

namespace {

const uint32_t kHeadSize = 36;        // the section item's fields read first
const uint32_t kAreaSizeField = 28;   // in the section item
const uint32_t kBufferStep = 0x4000;  // the buffer grows in these steps

struct Buffer {
  uint8_t *bytes = nullptr;
  uint32_t size = 0;
  ~Buffer() { free(bytes); }
  // Room for `size` bytes: 0 or 0x1005.
  int reserve(uint32_t wanted) {
    if (wanted <= size) return 0;
    uint64_t rounded = (uint64_t(wanted) + kBufferStep - 1) / kBufferStep * kBufferStep;
    uint8_t *grown = static_cast<uint8_t *>(malloc(size_t(rounded)));
    if (!grown) return ErrMess_OutOfStore;
    free(bytes);
    bytes = grown;
    size = uint32_t(rounded);
    return 0;
  }
};

void note_language(DbgProducerRecord *producer, const OldsymUnitRange &range) {
  if (!producer) return;
  if (producer->entry >= range.start && producer->entry < range.end) producer->language = range.language;
  if (range.language >= 0 && range.language < 32) producer->languages |= 1u << range.language;
}

// The areas of one list node, one after the other.  A warning of an area
// is kept in *warning and the next area follows; an error is returned.
int read_node(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, const DbgDebugSection *node,
              DbgProducerRecord *producer, Buffer *buffer, int64_t file_length, int *warning) {
  uint32_t done = 0;
  while (done < node->size) {
    uint32_t offset = node->file_offset + done;
    uint8_t head[kHeadSize];
    // The area's size must fit what is left of its node and of the file
    // before any buffer is sized from it.
    if (node->size - done < kHeadSize) return ErrMess_DbgTableFormat;
    int result = image_read_at(file, offset, kHeadSize, head);
    if (result != 0) return result;
    uint32_t size = dbg_image_word(state, dbg_raw_word(head + kAreaSizeField));
    if (size <= kHeadSize || size > node->size - done || file_length < 0 || int64_t(offset) + size > file_length)
      return ErrMess_DbgTableFormat;
    if ((result = buffer->reserve(size)) != 0) return result;
    memcpy(buffer->bytes, head, kHeadSize);
    result = image_read(file, size - kHeadSize, buffer->bytes + kHeadSize);
    if (result != 0) return result;
    OldsymUnitRange range = {0, 0, 0};
    result = oldsym_read_items(state, table, buffer->bytes, size, &range);
    if (result != 0 && !dbg_error_is_warning(result)) return result;
    if (result != 0 && *warning == 0) *warning = result;
    if ((result = dbg_check_interrupted(state)) != 0) return result;
    note_language(producer, range);
    done += size;
  }
  return 0;
}

}  // namespace

int oldsym_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                DbgProducerRecord *producer) {
  Buffer buffer;
  int64_t file_length = image_file_length(file);
  int warning = 0;
  for (const DbgDebugSection *node = sections; node; node = node->next) {
    if (node->size == 0) continue;
    int result = read_node(state, file, table, node, producer, &buffer, file_length, &warning);
    if (result != 0) return result;
  }
  return warning;
}

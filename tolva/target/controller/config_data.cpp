// Dbg_LoadConfigData: sending a configuration data file to the agent block
// by block, in either byte order.
#include <stdio.h>
#include <string.h>

#include "byte_order.h"
#include "dbg_errors.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Layout of a block:
//   offset  size  meaning
//   0       4     magic 0x01234567 (reads 0x67452301 when written in the other order)
//   4       4     total length of the block in bytes, header included
//   8       ...   the configuration data, sent in pieces of at most 256 bytes
const uint32_t kBlockMagic = 0x01234567u;
const uint32_t kBlockMagicSwapped = 0x67452301u;
enum : uint32_t { HeaderSize = 8, PieceSize = 256 };

// A header or piece cut short: a read error, or a file that ends too soon.
int short_read(FILE *file) { return ferror(file) ? ErrMess_FileReadFail : ErrMess_BadConfigData; }

int send_block(DbgController *controller, FILE *file, const char (&header)[HeaderSize], uint32_t length) {
  if (dbg_rdi_add_config(controller, length) != 0) return ErrMess_ConfigLoadFail;
  if (dbg_rdi_load_config_data(controller, HeaderSize, header) != 0) return ErrMess_ConfigLoadFail;
  char piece[PieceSize];
  for (uint32_t left = length - HeaderSize; left > 0;) {
    uint32_t size = left < PieceSize ? left : PieceSize;
    if (fread(piece, 1, size, file) != size) return short_read(file);
    if (dbg_rdi_load_config_data(controller, size, piece) != 0) return ErrMess_ConfigLoadFail;
    left -= size;
  }
  return 0;
}

int send_blocks(DbgController *controller, FILE *file) {
  for (bool first = true;; first = false) {
    char header[HeaderSize];
    size_t got = fread(header, 1, HeaderSize, file);
    if (got == 0 && !ferror(file)) return first ? ErrMess_FileReadFail : 0;
    if (got != HeaderSize) return short_read(file);
    uint32_t magic, length;
    memcpy(&magic, header, 4);
    memcpy(&length, header + 4, 4);
    if (magic == kBlockMagicSwapped)
      length = dbg_swap_word(length);
    else if (magic != kBlockMagic)
      return ErrMess_BadConfigData;
    // A block is never shorter than its own header.
    if (length < HeaderSize) return ErrMess_BadConfigData;
    int result = send_block(controller, file, header, length);
    if (result != 0) return result;
  }
}

}  // namespace

extern "C" int Dbg_LoadConfigData(DbgProcessorState *state, const char *file_name) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!(state->capabilities.features & DbgFeature_Configs)) return ErrMess_InadequateTarget;
  FILE *file = file_name ? fopen(file_name, "rb") : nullptr;
  if (!file) return ErrMess_FileNotFound;
  int result = send_blocks(state->controller, file);
  fclose(file);
  return result;
}

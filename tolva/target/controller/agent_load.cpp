// Dbg_LoadAgent: downloading a new debug agent into the target from an image
// the image readers recognise or from a plain agent image, with breakpoints
// suspended for the whole transfer.
#include <stdio.h>
#include <stdlib.h>

#include "byte_order.h"
#include "controller_internal.h"
#include "controller_services.h"
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// A plain agent image starts with this instruction word; bits 12-15 (its
// destination register) may differ.
const uint32_t kAgentMarker = 0xE24F0008u;
const uint32_t kAgentMarkerIgnored = 0x0000F000u;
const uint32_t kAgentLoadAddress = 0x8000u;
const uint32_t kFallbackBufferSize = 256;

bool is_agent_marker(uint32_t word) {
  return (word & ~kAgentMarkerIgnored) == (kAgentMarker & ~kAgentMarkerIgnored);
}

// What the agent's piece procedure reads from: the open file, the transfer
// buffer, the bytes still owed and the status of the transfer.
struct AgentStream {
  FILE *file;
  char *buffer;
  uint32_t buffer_size;
  uint32_t remaining;
  bool at_end;
  int status;
};

// Hands over the next piece: file bytes while there are any, then zero bytes
// up to the total size.
const char *next_piece(void *argument, uint32_t *piece_length) {
  AgentStream *stream = static_cast<AgentStream *>(argument);
  uint32_t length = stream->remaining < stream->buffer_size ? stream->remaining : stream->buffer_size;
  size_t got = 0;
  if (!stream->at_end) got = fread(stream->buffer, 1, length, stream->file);
  if (got < length) {
    if (!stream->at_end && stream->status == 0)
      stream->status = feof(stream->file) ? ErrMess_FileTooShort : ErrMess_FileReadFail;
    stream->at_end = true;
    for (uint32_t i = uint32_t(got); i < length; ++i) stream->buffer[i] = 0;
  }
  stream->remaining -= length;
  *piece_length = length;
  return stream->buffer;
}

// Checks the first word of a plain agent image in the order the target
// states (Info 22 answering 241: the swapped word).
int check_plain_agent(DbgProcessorState *state, FILE *file, uint32_t *size) {
  uint32_t first = 0;
  if (fread(&first, 1, sizeof first, file) != sizeof first) return ErrMess_BadQIF;
  bool swap = dbg_rdi_info(state, RDIInfo_AgentDownload, nullptr, nullptr) == RDIError_BigEndian;
  uint32_t chosen = swap ? dbg_swap_word(first) : first;
  uint32_t other = swap ? first : dbg_swap_word(first);
  if (!is_agent_marker(chosen)) return is_agent_marker(other) ? ErrMess_WrongByteSex : ErrMess_BadQIF;
  if (fseek(file, 0, SEEK_END) != 0) return ErrMess_FileReadFail;
  long length = ftell(file);
  if (length < 0 || fseek(file, 0, SEEK_SET) != 0) return ErrMess_FileReadFail;
  *size = uint32_t(length);
  return 0;
}

// Where the agent goes and how much of the file it takes: a recognised image
// at its own address from its one piece, a plain agent image at 0x8000 with
// the file's length.  The file is left positioned at the first byte to send.
int find_agent(DbgProcessorState *state, const char *file_name, FILE *file, uint32_t *address, uint32_t *size) {
  const auto agent_image_piece = dbg_controller_services()->agent_image_piece;
  DbgAgentImagePiece piece = {};
  int result = agent_image_piece ? agent_image_piece(state, file_name, &piece) : ErrMess_BadQIF;
  if (result == 0) {
    if (piece.file_offset > uint32_t(0x7FFFFFFF) || fseek(file, long(piece.file_offset), SEEK_SET) != 0)
      return ErrMess_FileTooShort;
    *address = piece.address;
    *size = piece.size;
    return 0;
  }
  if (result != ErrMess_BadQIF) return result;
  if (fseek(file, 0, SEEK_SET) != 0) return ErrMess_FileReadFail;
  *address = kAgentLoadAddress;
  return check_plain_agent(state, file, size);
}

}  // namespace

extern "C" int Dbg_LoadAgent(DbgProcessorState *state, const char *file_name) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!file_name || !file_name[0]) return ErrMess_FileNotFound;
  if (!(state->capabilities.target & DbgCapability_LoadAgent)) return ErrMess_InadequateTarget;
  if (!state->ops.discard_calls) return ErrMess_BadStatusForGo;
  int result = state->ops.discard_calls(state);
  if (result != 0) return result;

  result = Dbg_SuspendAllBreakPoints(state);
  if (result != 0) return result;
  DbgController *controller = state->controller;
  uint32_t buffer_size =
      state->task && state->task->download_block_size ? state->task->download_block_size : kFallbackBufferSize;
  char *buffer = static_cast<char *>(malloc(buffer_size));
  if (!buffer) {
    buffer_size = kFallbackBufferSize;
    buffer = static_cast<char *>(malloc(buffer_size));
  }
  if (!buffer) {
    Dbg_ReinstateAllBreakPoints(state);
    return ErrMess_OutOfStore;
  }
  int saved_differs = controller->byte_order_differs;
  controller->byte_order_differs = 0;

  AgentStream stream = {nullptr, buffer, buffer_size, 0, false, 0};
  uint32_t address = 0, size = 0;
  stream.file = fopen(file_name, "rb");
  result = stream.file ? find_agent(state, file_name, stream.file, &address, &size) : ErrMess_FileNotFound;
  if (result == 0) {
    stream.remaining = size;
    result = dbg_rdi_load_agent(state, address, size, next_piece, &stream);
  }
  if (stream.file) fclose(stream.file);
  if (result == 0) dbg_read_capabilities(state);
  controller->byte_order_differs = saved_differs;
  free(buffer);
  if (result == 0) result = stream.status;
  if (result == 0 && state->ops.reload_coprocessors) state->ops.reload_coprocessors(state);
  // Every way out sets the suspended breakpoints again.
  int reinstated = Dbg_ReinstateAllBreakPoints(state);
  return result != 0 ? result : reinstated;
}

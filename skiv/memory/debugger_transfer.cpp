// The debugger's block reads and writes of target memory, split into byte and word
// accesses; an abort ends the transfer and the count tells how many bytes moved.
#include <stdint.h>
#include <string.h>

#include "debugger_transfer.h"
#include "rdi.h"

namespace {

// Moves data between a host buffer and target memory through one access callback, where a negative
// result means an abort. Block reads choose word or byte access anew at each position, while block
// writes settle on one size for the whole transfer. The byte count is both request and result, so
// callers must set it before each call. The single-word entries bypass the splitting and the
// byte-order conversion.
bool transfer_access(const DebuggerTransfer *transfer, uint32_t address, uint32_t *data, MemAccessKind kind) {
  return transfer->access(transfer->context, address, data, kind) >= 0;
}

// The word 0x11223344 is stored as 11 22 33 44 for a big-endian target and as 44 33 22 11
// otherwise, whatever the host's own order.
void store_word(uint8_t *bytes, uint32_t word, bool big_endian) {
  for (int i = 0; i < 4; ++i) bytes[i] = (uint8_t)(word >> (big_endian ? 24 - 8 * i : 8 * i));
}

uint32_t load_word(const uint8_t *bytes, bool big_endian) {
  uint32_t word = 0;
  // The cast comes before the shift so that a top byte of 0x80 or more does not overflow a signed
  // int.
  for (int i = 0; i < 4; ++i) word |= (uint32_t)bytes[i] << (big_endian ? 24 - 8 * i : 8 * i);
  return word;
}

int finish_transfer(uint32_t *byte_count, uint32_t moved, bool aborted) {
  *byte_count = moved;
  return aborted ? RDIError_DataAbort : RDIError_NoError;
}

}  // namespace

int Skiv_DebuggerRead(const DebuggerTransfer *transfer, uint32_t address, uint8_t *buffer, uint32_t *byte_count) {
  const uint32_t total = *byte_count;
  const bool big_endian = transfer->big_endian != 0;
  uint32_t moved = 0;
  while (moved < total) {
    const uint32_t at = address + moved;
    uint32_t data = 0;
    // Seven bytes from 0x1002 are read as two bytes, the word at 0x1004 and one byte at 0x1008.
    if (transfer->bytes_only == 0 && (at & 3) == 0 && total - moved >= 4) {
      if (!transfer_access(transfer, at, &data, DebuggerAccess_ReadWord))
        return finish_transfer(byte_count, moved, true);
      store_word(buffer + moved, data, big_endian);
      moved += 4;
    } else {
      if (!transfer_access(transfer, at, &data, DebuggerAccess_ReadByte))
        return finish_transfer(byte_count, moved, true);
      buffer[moved] = (uint8_t)data;
      moved += 1;
    }
  }
  return finish_transfer(byte_count, moved, false);
}

int Skiv_DebuggerWrite(const DebuggerTransfer *transfer, const uint8_t *buffer, uint32_t address,
                       uint32_t *byte_count) {
  const uint32_t total = *byte_count;
  const bool big_endian = transfer->big_endian != 0;
  // One unmet condition makes the whole write go by bytes: six bytes to an aligned address take
  // six byte accesses, not a word and two bytes.
  const bool words = transfer->bytes_only == 0 && total % 4 == 0 && (reinterpret_cast<uintptr_t>(buffer) & 3) == 0 &&
                     (address & 3) == 0;
  const uint32_t step = words ? 4 : 1;
  uint32_t moved = 0;
  while (moved < total) {
    uint32_t data = words ? load_word(buffer + moved, big_endian) : buffer[moved];
    if (!transfer_access(transfer, address + moved, &data,
                         words ? DebuggerAccess_WriteWord : DebuggerAccess_WriteByte))
      return finish_transfer(byte_count, moved, true);
    moved += step;
  }
  return finish_transfer(byte_count, moved, false);
}

int Skiv_DebuggerReadWord(const DebuggerTransfer *transfer, uint32_t address, void *buffer, uint32_t *byte_count) {
  // A larger count is accepted, but just one word moves and the count comes back as 4.
  if (*byte_count < 4) {
    *byte_count = 0;
    return RDIError_BadValue;
  }
  uint32_t data = 0;
  if (!transfer_access(transfer, address, &data, DebuggerAccess_ReadWord))
    return finish_transfer(byte_count, 0, true);
  memcpy(buffer, &data, sizeof data);
  return finish_transfer(byte_count, 4, false);
}

int Skiv_DebuggerWriteWord(const DebuggerTransfer *transfer, const void *buffer, uint32_t address,
                           uint32_t *byte_count) {
  if (*byte_count < 4) {
    *byte_count = 0;
    return RDIError_BadValue;
  }
  uint32_t data;
  // memcpy allows an unaligned buffer and keeps the host's byte order; big_endian and bytes_only
  // are not consulted.
  memcpy(&data, buffer, sizeof data);
  if (!transfer_access(transfer, address, &data, DebuggerAccess_WriteWord))
    return finish_transfer(byte_count, 0, true);
  return finish_transfer(byte_count, 4, false);
}

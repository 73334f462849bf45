/* The memory side of the debugger's memory read and write: a block split into byte and
 * word accesses with words in the target's byte order, stopped by the first abort, and
 * the count of bytes that moved. */
#ifndef SKIV_DEBUGGER_TRANSFER_H
#define SKIV_DEBUGGER_TRANSFER_H

#include <stdint.h>

#include "memory_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Debugger access kinds: untimed, data side. */
enum {
  DebuggerAccess_ReadByte = 0x183,
  DebuggerAccess_ReadWord = 0x185,
  DebuggerAccess_WriteByte = 0x193,
  DebuggerAccess_WriteWord = 0x195
};

/* One access of a transfer; answers as an access entry does, negative for an abort. */
typedef int DebuggerAccessProc(void *context, uint32_t address, uint32_t *data, MemAccessKind kind);

typedef struct DebuggerTransfer {
  DebuggerAccessProc *access;
  void *context;
  uint32_t big_endian; /* words travel most significant byte first */
  uint32_t bytes_only; /* every byte on its own (the load/store bus path) */
} DebuggerTransfer;

/* Reads *byte_count bytes: bytes while the address is unaligned and for a last part of
 * fewer than 4, words in between.  *byte_count becomes the number of bytes read.
 * 0, or 5 when an access aborted. */
int Skiv_DebuggerRead(const DebuggerTransfer *transfer, uint32_t address, uint8_t *buffer, uint32_t *byte_count);
/* Writes *byte_count bytes: words when the count, the buffer and the address are all
 * word-aligned, else bytes.  *byte_count becomes the number of bytes written.
 * 0, or 5 when an access aborted. */
int Skiv_DebuggerWrite(const DebuggerTransfer *transfer, const uint8_t *buffer, uint32_t address,
                       uint32_t *byte_count);
/* One direct word, in host order, into or out of a buffer of at least 4 bytes
 * (*byte_count at least 4; 164 otherwise).  *byte_count becomes 4, or 0 after an abort
 * (answer 5). */
int Skiv_DebuggerReadWord(const DebuggerTransfer *transfer, uint32_t address, void *buffer, uint32_t *byte_count);
int Skiv_DebuggerWriteWord(const DebuggerTransfer *transfer, const void *buffer, uint32_t address,
                           uint32_t *byte_count);

#ifdef __cplusplus
}
#endif

#endif

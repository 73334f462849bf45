// The write buffer: bufferable data writes wait in a FIFO of eight entries,
// one aligned block each with a byte mask so that writes to one block merge,
// and go out to memory on the load/store-unit timeline, one entry at a time
// when the execute loop's clock passes the buffer's due time, all at once
// before the accesses that must see memory as the program left it.
#ifndef SKIV_MEMSYSTEM_WRITE_BUFFER_H
#define SKIV_MEMSYSTEM_WRITE_BUFFER_H

#include <stdint.h>

#include "skiv_state.h"

enum {
  WriteBuffer_Entries = 8,
  WriteBuffer_Width = 8,        // bytes per entry
  WriteBuffer_XStralWidth = 16  // bytes per entry on XSTRAL
};

// One block waiting to be written: byte i of the block is in byte lane i of
// the data words (host order); ByteMask bit i says byte i holds data.
struct WriteBufferEntry {
  uint32_t Address;  // block address, a multiple of the width
  uint32_t Key;      // always 0
  uint32_t ByteMask;
  uint32_t Data[4];
};
static_assert(sizeof(WriteBufferEntry) == 28, "a write-buffer entry is 28 bytes");

struct WriteBufferFIFO {
  uint32_t Size;   // number of entries
  uint32_t Count;  // entries in use
  uint32_t Head;   // oldest entry, the next to drain
  uint32_t Tail;   // next free entry
  uint32_t Width;  // bytes per entry
  WriteBufferEntry Entry[WriteBuffer_Entries];
  // The lowest and highest block address of every entry made since the FIFO
  // was last empty: a block outside them has no entry.
  uint32_t LowBlock, HighBlock;
};

// The FIFO on its own.  New: NULL when out of memory (or more entries than a
// FIFO holds).  Put: the entry number + 1, 0 when full.  Pop: the entry
// number + 1 with the entry's block address and key, data and mask; 0 when
// empty.
WriteBufferFIFO *WriteBufferFIFO_New(uint32_t entries, uint32_t width);
void WriteBufferFIFO_Free(WriteBufferFIFO *fifo);
uint32_t WriteBufferFIFO_Put(WriteBufferFIFO *fifo, uint32_t address, uint32_t key, const uint32_t *data,
                             uint32_t size, uint32_t big_endian, uint32_t coalesce);
uint32_t WriteBufferFIFO_Pop(WriteBufferFIFO *fifo, uint32_t address_and_key[2], const uint32_t **data,
                             uint32_t *mask);
int WriteBufferFIFO_IsEmpty(const WriteBufferFIFO *fifo);

// The buffer of an instance.  Init: a new empty FIFO and the operation
// pointers; 0, or 154 when the FIFO cannot be made (reported through the
// allocation-failure report).  Reset: pending writes are lost, the buffer is
// made anew.  Free: the FIFO freed.
int WriteBuffer_Init(SkivState *state);
void WriteBuffer_Reset(SkivState *state);
void WriteBuffer_Free(SkivState *state);

// Queues a byte, halfword or word write (a double word as two words) at a
// physical address; a full FIFO first drains its oldest entries.  Returns the
// core cycle count + 1: a buffered write costs the core one cycle.
uint64_t WriteBuffer_Write(SkivState *state, uint32_t address, const uint32_t *data, MemAccessKind kind,
                           uint32_t coalesce);
// *count word writes at consecutive physical addresses from `address`, each
// with coalescing allowed: as many WriteBuffer_Write calls would leave the
// buffer, in one step (in each block the first word finds or makes the
// block's entry, every later word merges into it).  When a block's first
// word had to drain entries to find room and a drain went anywhere but
// straight into plain RAM, that word is the last one written, and *count
// becomes the number written.  Returns the core cycle count + 1, each
// word's completion.
uint64_t WriteBuffer_WriteWords(SkivState *state, uint32_t address, const uint32_t *words, uint32_t *count);
// Drains every entry; *time becomes the completion time of the last one
// (unchanged when the buffer was empty).  The memory-abort flag is left as
// it was found.
void WriteBuffer_Drain(SkivState *state, uint64_t *time);
// The execute loops' end-of-pass service: drains one entry from the next
// core cycle on and discards any abort it raised.  Returns the entry's
// completion time.
uint64_t WriteBuffer_Tick(SkivState *state);
// A debugger data read of a physical address that a buffered write covers:
// memory through the flat interface with the buffered bytes laid over it,
// newest last; 1.  0 when no entry holds the address's block.
int WriteBuffer_ReadLookup(SkivState *state, uint32_t address, uint32_t *data, MemAccessKind kind);
void WriteBuffer_DiscardAbort(SkivState *state);

#endif

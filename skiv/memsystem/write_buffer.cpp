// The write buffer: a FIFO of aligned blocks with byte masks, merged writes,
// drains in the largest aligned accesses the valid bytes allow, and the read
// overlay that lets the debugger see writes still waiting.
#include "write_buffer.h"

#include <stdlib.h>
#include <string.h>

#include "bus_access.h"
#include "flat_memory_direct.h"
#include "instance_errors.h"
#include "memory_allocation.h"
#include "plain_access.h"
#include "processor_state.h"

namespace {

constexpr uint64_t kNever = ~uint64_t(0);
constexpr int kStopBadWidth = 129;

// Bits of the entry's byte mask covering `size` bytes from `offset`.
inline uint32_t byte_bits(uint32_t offset, uint32_t size) { return ((1u << size) - 1u) << offset; }

// The bytes of a word selected by a 4-bit lane mask.
inline uint32_t lane_mask(uint32_t lanes) {
  static const uint32_t kLaneMasks[16] = {0x00000000u, 0x000000FFu, 0x0000FF00u, 0x0000FFFFu,
                                          0x00FF0000u, 0x00FF00FFu, 0x00FFFF00u, 0x00FFFFFFu,
                                          0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FFFFu,
                                          0xFFFF0000u, 0xFFFF00FFu, 0xFFFFFF00u, 0xFFFFFFFFu};
  return kLaneMasks[lanes & 15u];
}

// The entry after `index`, round the ring.
inline uint32_t fifo_next_entry(const WriteBufferFIFO *fifo, uint32_t index) {
  return index + 1 == fifo->Size ? 0u : index + 1;
}

// The oldest entry holding the block, or null.
inline WriteBufferEntry *fifo_find_block(WriteBufferFIFO *fifo, uint32_t block, uint32_t key) {
  if (fifo->Count == 0 || block < fifo->LowBlock || block > fifo->HighBlock) return nullptr;
  for (uint32_t i = 0, index = fifo->Head; i < fifo->Count; ++i, index = fifo_next_entry(fifo, index)) {
    WriteBufferEntry *entry = &fifo->Entry[index];
    if (entry->Address == block && entry->Key == key) return entry;
  }
  return nullptr;
}

// A new entry for the block at the tail, or null when the FIFO is full.
inline WriteBufferEntry *fifo_new_entry(WriteBufferFIFO *fifo, uint32_t block, uint32_t key) {
  if (fifo->Count == fifo->Size) return nullptr;
  if (fifo->Count == 0 || block < fifo->LowBlock) fifo->LowBlock = block;
  if (fifo->Count == 0 || block > fifo->HighBlock) fifo->HighBlock = block;
  WriteBufferEntry *entry = &fifo->Entry[fifo->Tail];
  memset(entry, 0, sizeof *entry);
  entry->Address = block;
  entry->Key = key;
  fifo->Tail = fifo_next_entry(fifo, fifo->Tail);
  fifo->Count++;
  return entry;
}

// Lays `size` bytes of the source word (from its low lanes) into the entry at
// the block offset.
void merge(WriteBufferEntry *entry, uint32_t offset, const uint32_t *data, uint32_t size) {
  const uint32_t bits = byte_bits(offset, size);
  entry->ByteMask |= bits;
  const uint32_t word = offset >> 2;
  const uint32_t lanes = (bits >> (4 * word)) & 15u;
  const uint32_t mask = lane_mask(lanes);
  entry->Data[word] = (entry->Data[word] & ~mask) | ((data[0] << (8 * (offset & 3))) & mask);
}

// The offset of an access within its block: byte and halfword lanes are
// mirrored within the word when the core is big-endian, so that the entry
// holds the bytes where memory keeps them.
inline uint32_t lane_offset(uint32_t offset, uint32_t size, bool big_endian) {
  return (big_endian && size < 4) ? offset ^ (4u - size) : offset;
}

// Whether the drain of a block can go straight into the flat memory's page
// with nothing able to tell it from the bus accesses: the flat memory itself
// behind a memory bus without callbacks, the load/store unit and the memory
// bus at the core clock, and the block in plain RAM outside the peripheral
// window on a page that already has its own chunk (an aligned block never
// crosses a chunk).  Not while the kept paths are off: their reference
// drains through the bus access.
bool plain_block(const SkivState *state, uint32_t block, uint32_t width) {
  if (state->KeptPathsOff) return false;
  const FlatMemoryModel &memory = state->Memory;
  const CoreBus *memory_bus = memory.MemoryBus;
  if (memory.FlatMemory.access != Skiv_FlatMemAccess || memory.FlatMemory.state != &memory || !memory_bus ||
      memory_bus->callbacks || (memory_bus->clock_ratio | state->Buses.LoadStoreBus.clock_ratio) > 1)
    return false;
  if (block + width - 1 >= memory.PeripheralLow && block <= memory.PeripheralHigh) return false;
  return memory.PageTable[block >> 16] != Skiv_FillPage();
}

// One access of a drain: `size` bytes (1, 2, 4 or 8) from the block offset;
// with `plain` (see plain_block) the bus access as Skiv_BusAccess times it,
// served by the flat memory's direct path.
void emit(SkivState *state, const WriteBufferEntry *entry, uint32_t offset, uint32_t size, uint32_t log2,
          bool plain) {
  uint32_t data[2];
  if (size == 8) {
    data[0] = entry->Data[offset >> 2];
    data[1] = entry->Data[(offset >> 2) + 1];
  } else {
    const uint32_t value_mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1u;
    data[0] = (entry->Data[offset >> 2] >> (8 * (offset & 3))) & value_mask;
    data[1] = 0;
  }
  CoreBus *bus = &state->Buses.LoadStoreBus;
  const uint64_t start = state->WriteBufferDue > CoreBus_Cycles(bus) ? state->WriteBufferDue : CoreBus_Cycles(bus);
  state->WriteBufferDue = start;
  CoreBus_SetCycles(bus, start);
  // Only bytes and halfwords have lanes to mirror.
  const uint32_t address = entry->Address + lane_offset(offset, size, size < 4 && Skiv_IsDataBigEndian(state) != 0);
  const MemAccessKind kind = MemAccess_Byte + MemAccess_Write + log2;
  if (plain) {
    // The memory bus catches up with the unit and takes one cycle.
    CoreBus *memory_bus = state->Memory.MemoryBus;
    const uint64_t count = Skiv_MemoryBusCaughtUp(CoreBus_Cycles(memory_bus), 1, start) + 1;
    CoreBus_SetCycles(memory_bus, count);
    Skiv_FlatDirectAccess(&state->Memory, Skiv_FillPage(), address, data, kind);
    state->WriteBufferDue = count;
  } else {
    state->WriteBufferDue = Skiv_BusAccess(state, bus, address, data, kind);
  }
  // Aborts of buffered writes reach nobody.
  if (state->AbortFlag) state->AbortFlag = 0;
}

// Drains the oldest entry: from each valid byte the access doubles while the
// doubled access stays aligned and every byte of it is valid.  True when the
// accesses went straight into plain RAM (see plain_block), where they can
// have changed nothing but the memory, the buses' counts and the buffer.
bool drain_one(SkivState *state) {
  WriteBufferFIFO *fifo = state->WriteBuffer;
  uint32_t address_and_key[2];
  const uint32_t *words = nullptr;
  uint32_t mask = 0;
  if (!WriteBufferFIFO_Pop(fifo, address_and_key, &words, &mask)) return true;
  const bool plain = plain_block(state, address_and_key[0], fifo->Width);
  if (plain && mask == (1u << fifo->Width) - 1u) {
    // A whole entry into plain RAM: its double words one after the other,
    // each timed as emit times it.
    uint32_t *page = &state->Memory.PageTable[address_and_key[0] >> 16][(address_and_key[0] & 0xFFFFu) >> 2];
    CoreBus *unit = &state->Buses.LoadStoreBus, *memory_bus = state->Memory.MemoryBus;
    for (uint32_t word = 0; word < fifo->Width / 4; word += 2) {
      const uint64_t start =
          state->WriteBufferDue > CoreBus_Cycles(unit) ? state->WriteBufferDue : CoreBus_Cycles(unit);
      CoreBus_SetCycles(unit, start);
      const uint64_t count = Skiv_MemoryBusCaughtUp(CoreBus_Cycles(memory_bus), 1, start) + 1;
      CoreBus_SetCycles(memory_bus, count);
      page[word] = words[word];
      page[word + 1] = words[word + 1];
      state->WriteBufferDue = count;
    }
    state->AbortFlag = 0;
    return true;
  }
  WriteBufferEntry entry = {};
  entry.Address = address_and_key[0];
  memcpy(entry.Data, words, sizeof entry.Data);
  for (uint32_t group = 0; group < fifo->Width; group += 8) {
    if (((mask >> group) & 0xFFu) == 0xFFu) {
      // A whole group is one double word.
      emit(state, &entry, group, 8, 3, plain);
      continue;
    }
    uint32_t offset = 0;
    while (offset < 8) {
      const uint32_t at = group + offset;
      if (!(mask & (1u << at))) {
        ++offset;
        continue;
      }
      uint32_t log2 = 0;
      while (log2 < 3) {
        const uint32_t doubled = 2u << log2;
        if (offset % doubled != 0 || offset + doubled > 8) break;
        const uint32_t bits = byte_bits(at, doubled);
        if ((mask & bits) != bits) break;
        ++log2;
      }
      emit(state, &entry, at, 1u << log2, log2, plain);
      offset += 1u << log2;
    }
  }
  return plain;
}

}  // namespace

WriteBufferFIFO *WriteBufferFIFO_New(uint32_t entries, uint32_t width) {
  if (entries == 0 || entries > WriteBuffer_Entries || (width != 8 && width != 16)) return nullptr;
  WriteBufferFIFO *fifo =
      static_cast<WriteBufferFIFO *>(Skiv_MemoryAllocate(sizeof(WriteBufferFIFO), "write-buffer"));
  if (!fifo) return nullptr;
  fifo->Size = entries;
  fifo->Width = width;
  return fifo;
}

void WriteBufferFIFO_Free(WriteBufferFIFO *fifo) { Skiv_MemoryRelease(fifo); }

int WriteBufferFIFO_IsEmpty(const WriteBufferFIFO *fifo) { return fifo->Count == 0; }

uint32_t WriteBufferFIFO_Put(WriteBufferFIFO *fifo, uint32_t address, uint32_t key, const uint32_t *data,
                             uint32_t size, uint32_t big_endian, uint32_t coalesce) {
  const uint32_t offset = lane_offset(address & (fifo->Width - 1), size, big_endian != 0);
  const uint32_t block = address & ~(fifo->Width - 1);
  WriteBufferEntry *entry = coalesce ? fifo_find_block(fifo, block, key) : nullptr;
  if (!entry) entry = fifo_new_entry(fifo, block, key);
  if (!entry) return 0;
  merge(entry, offset, data, size);
  return uint32_t(entry - fifo->Entry) + 1;
}

uint32_t WriteBufferFIFO_Pop(WriteBufferFIFO *fifo, uint32_t address_and_key[2], const uint32_t **data,
                             uint32_t *mask) {
  if (fifo->Count == 0) return 0;
  const uint32_t index = fifo->Head;
  const WriteBufferEntry *entry = &fifo->Entry[index];
  address_and_key[0] = entry->Address;
  address_and_key[1] = entry->Key;
  *data = entry->Data;
  *mask = entry->ByteMask;
  fifo->Head = fifo_next_entry(fifo, fifo->Head);
  fifo->Count--;
  return index + 1;
}

int WriteBuffer_Init(SkivState *state) {
  state->WriteBufferDue = kNever;
  state->CoalesceEnabled = 1;
  state->WriteBuffer =
      WriteBufferFIFO_New(WriteBuffer_Entries,
                          state->Variant == SkivVariant_XStral ? WriteBuffer_XStralWidth : WriteBuffer_Width);
  if (!state->WriteBuffer) {
    // Without a FIFO nobody may call the buffer's operations.
    state->WriteBufferWrite = nullptr;
    state->WriteBufferDrain = nullptr;
    state->WriteBufferReadLookup = nullptr;
    state->WriteBufferRun = nullptr;
    state->WriteBufferOnAbort = nullptr;
    Skiv_OutOfMemory(state, "write-buffer");
    return RDIError_OutOfStore;
  }
  state->WriteBufferWrite = WriteBuffer_Write;
  state->WriteBufferDrain = WriteBuffer_Drain;
  state->WriteBufferReadLookup = WriteBuffer_ReadLookup;
  state->WriteBufferRun = WriteBuffer_Tick;
  state->WriteBufferOnAbort = WriteBuffer_DiscardAbort;
  return RDIError_NoError;
}

void WriteBuffer_Reset(SkivState *state) {
  WriteBuffer_Free(state);
  WriteBuffer_Init(state);
}

void WriteBuffer_Free(SkivState *state) {
  WriteBufferFIFO_Free(state->WriteBuffer);
  state->WriteBuffer = nullptr;
}

uint64_t WriteBuffer_WriteWords(SkivState *state, uint32_t address, const uint32_t *words, uint32_t *count) {
  WriteBufferFIFO *fifo = state->WriteBuffer;
  const uint32_t total = *count;
  uint32_t written = 0;
  while (written < total) {
    const uint32_t aligned = (address & ~3u) + 4 * written;
    const uint32_t block = aligned & ~(fifo->Width - 1);
    const uint32_t first = aligned & (fifo->Width - 1);
    uint32_t in_block = (fifo->Width - first) / 4;
    if (in_block > total - written) in_block = total - written;
    // The block's first word finds the oldest entry of the block or makes
    // one, draining the oldest entries while the FIFO is full; every later
    // word then finds that entry.  After a drain that was not plain (see
    // drain_one) only that word is written: what the drain's accesses did
    // is for the caller to look at before the next word.
    bool stop = false;
    WriteBufferEntry *entry;
    while (!(entry = fifo_find_block(fifo, block, 0)) && !(entry = fifo_new_entry(fifo, block, 0))) {
      state->WriteBufferDue = Skiv_CoreCycles(state) + 1;
      if (!drain_one(state)) stop = true;
    }
    if (stop) in_block = 1;
    for (uint32_t i = 0; i < in_block; ++i) {
      entry->ByteMask |= 15u << (first + 4 * i);
      entry->Data[(first >> 2) + i] = words[written + i];
    }
    written += in_block;
    if (stop) break;
  }
  *count = written;
  state->WriteBufferDue = Skiv_CoreCycles(state) + 1;
  return Skiv_CoreCycles(state) + 1;
}

uint64_t WriteBuffer_Write(SkivState *state, uint32_t address, const uint32_t *data, MemAccessKind kind,
                           uint32_t coalesce) {
  const uint32_t width = kind & MemAccess_WidthMask;
  if (width == MemAccess_DoubleWord) {
    WriteBuffer_Write(state, address, data, MemAccess_Word | MemAccess_Write, coalesce);
    return WriteBuffer_Write(state, address + 4, data + 1, MemAccess_Word | MemAccess_Write, coalesce);
  }
  WriteBufferFIFO *fifo = state->WriteBuffer;
  if (fifo && width >= MemAccess_Byte && width <= MemAccess_Word) {
    const uint32_t size = 1u << (width - MemAccess_Byte);
    const uint32_t aligned = address & ~(size - 1);
    const uint32_t big_endian = Skiv_IsDataBigEndian(state);
    // A full buffer makes room by draining its oldest entries; the core is
    // not charged for them.
    while (!WriteBufferFIFO_Put(fifo, aligned, 0, data, size, big_endian, coalesce)) {
      state->WriteBufferDue = Skiv_CoreCycles(state) + 1;
      drain_one(state);
    }
  } else if (width < MemAccess_Byte || width > MemAccess_Word) {
    // No width the buffer could hold: the run stops rather than lose the write.
    state->StopOp(state, kStopBadWidth);
  }
  state->WriteBufferDue = Skiv_CoreCycles(state) + 1;
  return Skiv_CoreCycles(state) + 1;
}

void WriteBuffer_Drain(SkivState *state, uint64_t *time) {
  WriteBufferFIFO *fifo = state->WriteBuffer;
  if (!fifo || WriteBufferFIFO_IsEmpty(fifo)) return;
  const uint32_t saved_abort = state->AbortFlag;
  while (!WriteBufferFIFO_IsEmpty(fifo)) {
    state->WriteBufferDue = Skiv_CoreCycles(state) + 1;
    drain_one(state);
  }
  if (time) *time = state->WriteBufferDue;
  state->WriteBufferDue = kNever;
  state->AbortFlag = saved_abort;
}

uint64_t WriteBuffer_Tick(SkivState *state) {
  WriteBufferFIFO *fifo = state->WriteBuffer;
  if (!fifo || WriteBufferFIFO_IsEmpty(fifo)) {
    state->WriteBufferDue = kNever;
    return Skiv_CoreCycles(state);
  }
  state->WriteBufferDue = Skiv_CoreCycles(state) + 1;
  drain_one(state);
  const uint64_t done = state->WriteBufferDue;
  if (WriteBufferFIFO_IsEmpty(fifo)) state->WriteBufferDue = kNever;
  state->AbortFlag = 0;
  return done;
}

int WriteBuffer_ReadLookup(SkivState *state, uint32_t address, uint32_t *data, MemAccessKind kind) {
  const WriteBufferFIFO *fifo = state->WriteBuffer;
  if (!fifo || fifo->Count == 0) return 0;
  const uint32_t block = address & ~(fifo->Width - 1);
  bool covered = false;
  for (uint32_t i = 0, index = fifo->Head; i < fifo->Count; ++i, index = fifo_next_entry(fifo, index))
    if (fifo->Entry[index].Address == block) covered = true;
  if (!covered) return 0;

  const MemoryInterface &flat = state->Memory.FlatMemory;
  flat.access(flat.state, address, data, kind);
  const uint32_t width = kind & MemAccess_WidthMask;
  if (width < MemAccess_Byte || width > MemAccess_DoubleWord) return 1;
  const uint32_t size = 1u << (width - MemAccess_Byte);
  const uint32_t aligned = address & ~(size < 4 ? size - 1 : 3u);
  const uint32_t first = lane_offset(aligned & (fifo->Width - 1), size, Skiv_IsDataBigEndian(state) != 0);
  for (uint32_t i = 0, index = fifo->Head; i < fifo->Count; ++i, index = fifo_next_entry(fifo, index)) {
    const WriteBufferEntry *entry = &fifo->Entry[index];
    if (entry->Address != block) continue;
    // Byte k of the value is block byte first + k (a double word's second
    // word lies in the next block when the width is 8).
    for (uint32_t k = 0; k < size && first + k < fifo->Width; ++k) {
      const uint32_t at = first + k;
      if (!(entry->ByteMask & (1u << at))) continue;
      const uint32_t byte = (entry->Data[at >> 2] >> (8 * (at & 3))) & 0xFFu;
      uint32_t *word = &data[k >> 2];
      const uint32_t shift = 8 * (k & 3);
      *word = (*word & ~(0xFFu << shift)) | (byte << shift);
    }
  }
  return 1;
}

void WriteBuffer_DiscardAbort(SkivState *state) { state->AbortFlag = 0; }

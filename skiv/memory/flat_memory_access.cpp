// The flat memory's access entry: idle cycles, the peripheral window in front of the
// external bus, and byte, halfword, word and double-word transfers within the chunks.
#include <stdlib.h>

#include "flat_memory.h"
#include "flat_memory_direct.h"
#include "rdi.h"

namespace {

// Stop reason of an internal fault: the toolbox must not read it as an ordinary stop.
constexpr int kStopInternalFault = RDIError_UnableToInitialise;
constexpr int kStopOutOfMemory = RDIError_OutOfStore;

constexpr uint32_t kPageShift = 16;
constexpr uint32_t kOffsetMask = 0xFFFF;

inline uint32_t word_index(uint32_t address) { return (address & kOffsetMask) >> 2; }

// Where the second word of a double word lives: the next word of the same chunk, or the
// first word of the next page when the first word is the last of its chunk.
struct WordPlace {
  uint32_t page;
  uint32_t index;
};

inline WordPlace second_word_place(uint32_t address) {
  uint32_t second = (address & ~3u) + 4;  // wraps from the top of memory to 0
  return WordPlace{second >> kPageShift, word_index(second)};
}

uint32_t *own_chunk(FlatMemoryModel *memory, uint32_t page, uint32_t address) {
  uint32_t *chunk = memory->PageTable[page];
  if (chunk != Skiv_FillPage()) return chunk;
  return Skiv_AllocMemChunk(memory, address);
}

void stop_run(FlatMemoryModel *memory, int reason) {
  if (memory->Core.stop != NULL) memory->Core.stop(memory->Core.context, reason);
}

int offer_to_peripherals(FlatMemoryModel *memory, uint32_t address, uint32_t *data, MemAccessKind kind) {
  CoreBus *bus = memory->ExternalBus;
  if (bus == NULL || bus->access == NULL) return MemAccess_NotDecoded;
  BusTransaction transaction{};
  transaction.kind = kind;
  transaction.data = data;
  transaction.decode_count = 1;
  transaction.address = address;
  return bus->access(bus, &transaction);
}

int read_memory(FlatMemoryModel *memory, uint32_t address, uint32_t *data, uint32_t width) {
  const uint32_t *chunk = memory->PageTable[address >> kPageShift];
  const uint32_t word = chunk[word_index(address)];
  const bool big_endian = memory->MemBigEndian != 0;
  if (width != MemAccess_DoubleWord) {
    *data = FlatMemory_ReadLane(word, address, width, big_endian);
    return MemAccess_Done;
  }
  const WordPlace second = second_word_place(address);
  data[0] = word;
  data[1] = memory->PageTable[second.page][second.index];
  return MemAccess_DoneDouble;
}

int write_memory(FlatMemoryModel *memory, uint32_t address, const uint32_t *data, uint32_t width) {
  const uint32_t page = address >> kPageShift;
  const bool big_endian = memory->MemBigEndian != 0;
  if (width == MemAccess_DoubleWord) {
    // Both chunks are made before either word is written, so a double word that
    // cannot be stored whole is not stored at all.
    const WordPlace second = second_word_place(address);
    uint32_t *first_chunk = own_chunk(memory, page, address);
    if (first_chunk == NULL) return MemAccess_Abort;
    uint32_t *second_chunk = own_chunk(memory, second.page, (address & ~3u) + 4);
    if (second_chunk == NULL) return MemAccess_Abort;
    first_chunk[word_index(address)] = data[0];
    second_chunk[second.index] = data[1];
    return MemAccess_DoneDouble;
  }
  uint32_t *chunk = own_chunk(memory, page, address);
  if (chunk == NULL) return MemAccess_Abort;
  uint32_t &word = chunk[word_index(address)];
  word = FlatMemory_MergeLane(word, *data, address, width, big_endian);
  return MemAccess_Done;
}

}  // namespace

uint32_t *Skiv_AllocMemChunk(FlatMemoryModel *memory, uint32_t address) {
  const uint32_t page = address >> kPageShift;
  if (memory->PageTable[page] != Skiv_FillPage()) return memory->PageTable[page];
  uint32_t *chunk = static_cast<uint32_t *>(malloc(FlatMemory_ChunkBytes));
  if (chunk == NULL) {
    // The page stays on the fill page; the write that asked for the chunk is dropped.
    if (memory->Core.fatal != NULL) memory->Core.fatal(memory->Core.context, "Vantor can't allocate memory chunk");
    stop_run(memory, kStopOutOfMemory);
    return NULL;
  }
  memory->PageTable[page] = chunk;
  // The newest fill hook decides the chunk's first contents; with only the default one
  // the chunk reads as the fill page did.
  FillHook *hook = memory->FillHooks;
  if (hook != NULL && hook->function != NULL)
    hook->function(hook, address, chunk, FlatMemory_ChunkBytes);
  else
    FlatMem_DefaultFill(NULL, address, chunk, FlatMemory_ChunkBytes);
  return chunk;
}

int Skiv_FlatMemAccess(void *state, uint32_t address, uint32_t *data, MemAccessKind kind) {
  FlatMemoryModel *memory = static_cast<FlatMemoryModel *>(state);
  if ((kind & MemAccess_NoTransfer) != 0 && (kind & MemAccess_Sequential) == 0)
    return MemAccess_Done;  // an idle cycle carries no address or data

  const uint32_t width = kind & MemAccess_WidthMask;
  if (width < MemAccess_Byte || width > MemAccess_DoubleWord || data == NULL) {
    // No transfer of this shape exists: the run stops as for any internal fault and
    // the caller sees an access that did not happen.
    stop_run(memory, kStopInternalFault);
    return MemAccess_Abort;
  }

  if (memory->PeripheralLow <= address && address <= memory->PeripheralHigh) {
    const int answer = offer_to_peripherals(memory, address, data, kind);
    if (answer != MemAccess_NotDecoded) return answer;
  }

  if ((kind & MemAccess_Write) != 0) return write_memory(memory, address, data, width);
  return read_memory(memory, address, data, width);
}

int Skiv_FlatAccessOnBus(FlatMemoryModel *memory, CoreBus *, uint32_t address, uint32_t *data, MemAccessKind kind) {
  return memory->FlatMemory.access(memory->FlatMemory.state, address, data, kind);
}

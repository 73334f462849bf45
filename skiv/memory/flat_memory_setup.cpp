// Life cycle of the flat memory model: the shared fill page, set-up of the flat
// interface, reset of the peripheral window and statistics, and release of the chunks.
#include <stdlib.h>
#include <string.h>

#include "flat_memory.h"
#include "rdi.h"

namespace {

struct FillPageImage {
  uint32_t words[FlatMemory_ChunkWords];
};

constexpr FillPageImage make_fill_page() {
  FillPageImage page{};
  for (uint32_t i = 0; i < FlatMemory_ChunkWords; ++i)
    page.words[i] = (i % 2 == 0) ? FlatMemory_FillWordEven : FlatMemory_FillWordOdd;
  return page;
}

// Filled when the library is built; every instance's unwritten pages point here and
// nothing ever writes it, so instances on different threads can share it.
FillPageImage fill_page = make_fill_page();

}  // namespace

uint32_t *const Skiv_FillPageWords = fill_page.words;

int FlatMem_DefaultFill(FillHook *, uint32_t, uint32_t *buffer, uint32_t length) {
  for (uint32_t i = 0; i < length / 4; ++i)
    buffer[i] = (i % 2 == 0) ? FlatMemory_FillWordEven : FlatMemory_FillWordOdd;
  return 0;
}

int Skiv_InitFlatMemory(FlatMemoryModel *memory, CoreBus *external_bus, uint64_t memory_clock,
                        const FlatMemoryCore *core) {
  for (uint32_t page = 0; page < FlatMemory_PageCount; ++page) memory->PageTable[page] = fill_page.words;

  MemoryInterface *flat = &memory->FlatMemory;
  memset(flat, 0, sizeof *flat);
  flat->state = memory;
  flat->callbacks = &memory->FlatCallbacks;
  flat->version = MemoryInterface_FlatVersion;
  flat->control = FlatMem_Control;
  flat->read_clock = FlatMem_ReadClock;
  flat->statistics = FlatMem_Statistics;
  flat->cycle_time = FlatMem_CycleTime;
  flat->access = Skiv_FlatMemAccess;

  memory->FlatCallbacks.owner = flat;
  memory->FlatCallbacks.handle = memory;
  memory->FlatCallbacks.function = FlatMem_Callback;
  memory->CachedCallbacks = NULL;

  memory->ExternalBus = external_bus;
  memory->MemoryBus = external_bus;
  memory->MemStatsEnabled = 1;
  memory->MemoryClock = memory_clock;
  // Without a memory clock there is no memory time to report: the host's clock stands in.
  memory->UseHostClock = memory_clock == 0;
  memory->PeripheralLow = 0;
  memory->PeripheralHigh = 0xFFFFFFFFu;
  memset(&memory->MemStats, 0, sizeof memory->MemStats);
  if (core != NULL)
    memory->Core = *core;
  else
    memset(&memory->Core, 0, sizeof memory->Core);

  memory->FillHooks = NULL;
  FillHook *default_hook = static_cast<FillHook *>(malloc(sizeof(FillHook)));
  if (default_hook == NULL) return RDIError_OutOfStore;
  default_hook->next = NULL;
  default_hook->function = FlatMem_DefaultFill;
  default_hook->argument = NULL;
  memory->FillHooks = default_hook;

  if (memory->Core.add_info_extension != NULL)
    memory->Core.add_info_extension(memory->Core.context, FlatMem_InfoHandler, memory);
  return 0;
}

void Skiv_FreeFlatMemory(FlatMemoryModel *memory) {
  for (uint32_t page = 0; page < FlatMemory_PageCount; ++page) {
    if (memory->PageTable[page] != fill_page.words) {
      free(memory->PageTable[page]);
      memory->PageTable[page] = fill_page.words;
    }
  }
  while (memory->FillHooks != NULL) {
    FillHook *hook = memory->FillHooks;
    memory->FillHooks = hook->next;
    free(hook);
  }
}

static void recompute_peripheral_window(FlatMemoryModel *memory) {
  uint32_t low = 0xFFFFFFFFu, high = 0;
  if (memory->ExternalBus != NULL) Bus_DecoderSpan(memory->ExternalBus, &low, &high, NULL);
  memory->PeripheralLow = low;
  memory->PeripheralHigh = high;
}

void Skiv_ResetFlatMemory(FlatMemoryModel *memory) {
  recompute_peripheral_window(memory);
  memset(&memory->MemStats, 0, sizeof memory->MemStats);
}

void Skiv_SetMemStatsEnabled(FlatMemoryModel *memory, int32_t value) {
  memory->MemStatsEnabled = value;
  recompute_peripheral_window(memory);
}

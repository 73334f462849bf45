/* The flat memory model: 4 GB of simulated memory held as 64 KB chunks allocated on
 * first write, the shared fill page, the peripheral window in front of the external
 * bus, the memory clock, the statistics and the flat MemoryInterface. */
#ifndef SKIV_FLAT_MEMORY_H
#define SKIV_FLAT_MEMORY_H

#include <stdint.h>

#include "bus.h"
#include "core_bus.h"
#include "memory_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  FlatMemory_ChunkBytes = 65536,
  FlatMemory_ChunkWords = 16384,
  FlatMemory_PageCount = 65536,
  FlatMemory_FillHookType = 15 /* RDIInfo_AddCoreHook sub-code of a fill hook */
};

/* The repeating pair of the fill page: an undefined instruction, then two Lisk
 * halfwords 0xE800. */
enum : uint32_t { FlatMemory_FillWordEven = 0xE7FF0010u, FlatMemory_FillWordOdd = 0xE800E800u };

struct FillHook;
/* Gives a newly allocated chunk its first contents; answers 0. */
typedef int FillHookProc(struct FillHook *hook, uint32_t address, uint32_t *buffer, uint32_t length);

typedef struct FillHook {
  struct FillHook *next;
  FillHookProc *function;
  void *argument;
} FillHook;

/* Info extension handler: (handle, code, argument 1, argument 2); 254 when not served. */
typedef int FlatMemoryInfoHandler(void *handle, unsigned code, void *argument1, void *argument2);

/* What the flat memory asks of the core that owns it. */
typedef struct FlatMemoryCore {
  void *context;
  /* Ends the run with this stop reason. */
  void (*stop)(void *context, int reason);
  /* The fatal-error report: prints the text, pauses, marks the instance failed and
   * stops the run with 129. */
  void (*fatal)(void *context, const char *text);
  /* Appends an Info extension handler to the core's chain; NULL: nothing registers. */
  void (*add_info_extension)(void *context, FlatMemoryInfoHandler *handler, void *handle);
} FlatMemoryCore;

/* The flat model's part of the instance record. */
typedef struct FlatMemoryModel {
  uint32_t *PageTable[FlatMemory_PageCount]; /* by address bits 16-31: the fill page or a chunk */
  uint32_t MemBigEndian;                     /* 1: big-endian memory */
  uint32_t PeripheralLow;                    /* the peripheral window, inclusive */
  uint32_t PeripheralHigh;
  uint64_t MemoryClock;  /* Hz; one memory cycle lasts 1/MemoryClock s, and every
                            conversion of memory cycles to time is made from it
                            in integers (Skiv_MemoryCyclesToMicros) */
  uint32_t UseHostClock; /* read_clock answers the host's processor time */
  int32_t MemStatsEnabled;
  CoreBus *ExternalBus;       /* the bus whose decoder sees the peripheral window */
  CoreBus *MemoryBus;         /* the bus the cached paths count memory cycles on */
  FillHook *FillHooks;        /* newest first */
  struct MemStats MemStats;   /* cleared at every core reset */
  MemoryInterface FlatMemory; /* version 15 */
  MemCallbackBlock FlatCallbacks;
  MemCallbackBlock *CachedCallbacks; /* where the flat block passes selectors it does not serve */
  FlatMemoryCore Core;
} FlatMemoryModel;

/* The shared fill page: never written.  In line: the plain stores compare
 * every page they write with it. */
extern uint32_t *const Skiv_FillPageWords;
static inline uint32_t *Skiv_FillPage(void) { return Skiv_FillPageWords; }

/* Points every page at the fill page, fills the interface and its callback block,
 * sets MemoryBus to the external bus, statistics on, the memory clock, the full
 * peripheral window and the default fill hook, and registers the Info handler.
 * 0, or 154 when the default fill hook cannot be allocated. */
int Skiv_InitFlatMemory(FlatMemoryModel *memory, CoreBus *external_bus, uint64_t memory_clock,
                        const FlatMemoryCore *core);
/* Frees every chunk (the pages read the fill page again) and the fill hooks. */
void Skiv_FreeFlatMemory(FlatMemoryModel *memory);
/* Core reset: the peripheral window from the external decoder, statistics cleared. */
void Skiv_ResetFlatMemory(FlatMemoryModel *memory);
void Skiv_SetMemStatsEnabled(FlatMemoryModel *memory, int32_t value);

/* Word 7 of the flat interface; state is the FlatMemoryModel. */
int Skiv_FlatMemAccess(void *state, uint32_t address, uint32_t *data, MemAccessKind kind);
/* Gives the page of the address a chunk of its own; NULL when out of memory (reported). */
uint32_t *Skiv_AllocMemChunk(FlatMemoryModel *memory, uint32_t address);
/* Word 7 of the flat interface; the bus is not used. */
int Skiv_FlatAccessOnBus(FlatMemoryModel *memory, CoreBus *bus, uint32_t address, uint32_t *data,
                         MemAccessKind kind);

int FlatMem_Control(void *state, uint32_t flags, const uint32_t *selector, uint32_t *value);
uint64_t FlatMem_ReadClock(void *state);
MemStats *FlatMem_Statistics(void *state);
/* One memory cycle in tenths of a nanosecond; 0 without a memory clock. */
uint64_t FlatMem_CycleTime(void *state);
int FlatMem_Callback(void *handle, uint32_t code, const uint32_t *selector, uint32_t *value);
int FlatMem_InfoHandler(void *handle, unsigned code, void *argument1, void *argument2);
int FlatMem_DefaultFill(FillHook *hook, uint32_t address, uint32_t *buffer, uint32_t length);

/* Memory cycles as microseconds of the memory clock, exact (truncated). */
uint64_t Skiv_MemoryCyclesToMicros(const FlatMemoryModel *memory, uint64_t cycles);
/* Processor time of the host process in microseconds. */
uint64_t Skiv_HostClockMicros(void);

#ifdef __cplusplus
}
#endif

#endif

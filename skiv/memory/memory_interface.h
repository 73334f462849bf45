/* The memory interface that the simulator offers to its own parts and to plug-ins:
 * the access kind encoding, the access results, the MemoryInterface record with its
 * entry types, the callback block and the memory statistics record. */
#ifndef SKIV_MEMORY_INTERFACE_H
#define SKIV_MEMORY_INTERFACE_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The access kind: an unsigned word passed to every access entry and carried by
 * every bus transaction. */
typedef uint32_t MemAccessKind;

enum {
  MemAccess_WidthMask = 0x0F, /* log2 of the transfer width in bits */
  MemAccess_Byte = 3,
  MemAccess_Halfword = 4,
  MemAccess_Word = 5,
  MemAccess_DoubleWord = 6,     /* two words */
  MemAccess_Write = 0x10,       /* clear: read */
  MemAccess_Sequential = 0x20,  /* continues a burst */
  MemAccess_NoTransfer = 0x40,  /* with Sequential clear: an idle bus cycle */
  MemAccess_Untimed = 0x80,     /* performed at once, no bus clock moves */
  MemAccess_DataSide = 0x100,   /* clear: instruction side */
  MemAccess_Debugger = 0x80000, /* issued by the debugger */
  MemAccess_Idle = MemAccess_NoTransfer,
  MemAccess_TransferMask = 0x1F /* width and direction: what the flat memory serves by */
};

/* Answers of an access entry. */
enum {
  MemAccess_Wait = 0, /* one more wait cycle: the caller repeats the call */
  MemAccess_Done = 1,
  MemAccess_DoneDouble = 2, /* after a double-word transfer */
  MemAccess_Abort = -1,
  MemAccess_NotDecoded = -2 /* peripheral path only: no region took the access */
};

struct MemoryInterface;
struct MemCallbackBlock;
struct MemStats;

typedef int MemoryInterfaceControlProc(void *state, uint32_t flags, const uint32_t *selector, uint32_t *value);
typedef uint64_t MemoryInterfaceReadClockProc(void *state);
typedef struct MemStats *MemoryInterfaceStatisticsProc(void *state);
typedef uint64_t MemoryInterfaceCycleTimeProc(void *state);
typedef int MemoryInterfaceAccessProc(void *state, uint32_t address, uint32_t *data, MemAccessKind kind);
/* fetch, data_read and data_write: the requester's 64-bit time goes in and comes back
 * as the cycle at which the access completed. */
typedef int MemoryInterfaceTimedAccessProc(void *state, uint32_t address, uint32_t *data, MemAccessKind kind,
                                           uint64_t *time);

/* Eleven pointer-sized words handed to plug-ins (44 bytes; 88 in the 64-bit
 * configuration); the word positions are part of the plug-in interface. */
typedef struct MemoryInterface {
  void *state;                                /* word 0: first argument of every entry */
  struct MemCallbackBlock *callbacks;         /* word 1 */
  uint32_t version;                           /* word 2: which entries exist */
  MemoryInterfaceControlProc *control;        /* word 3 */
  MemoryInterfaceReadClockProc *read_clock;   /* word 4: microseconds */
  MemoryInterfaceStatisticsProc *statistics;  /* word 5 */
  MemoryInterfaceCycleTimeProc *cycle_time;   /* word 6 */
  MemoryInterfaceAccessProc *access;          /* word 7 */
  MemoryInterfaceTimedAccessProc *fetch;      /* word 8 */
  MemoryInterfaceTimedAccessProc *data_read;  /* word 9 */
  MemoryInterfaceTimedAccessProc *data_write; /* word 10 */
} MemoryInterface;

enum { MemoryInterface_FlatVersion = 15, MemoryInterface_CachedVersion = 14 };

static_assert(sizeof(MemoryInterface) == (sizeof(void *) == 4 ? 44 : 88), "MemoryInterface is eleven words");
static_assert(offsetof(MemoryInterface, version) == (sizeof(void *) == 4 ? 8 : 16), "the version is word 2");
static_assert(offsetof(MemoryInterface, control) == (sizeof(void *) == 4 ? 12 : 24), "control is word 3");
static_assert(offsetof(MemoryInterface, access) == (sizeof(void *) == 4 ? 28 : 56), "access is word 7");
static_assert(offsetof(MemoryInterface, data_write) == (sizeof(void *) == 4 ? 40 : 80), "data_write is word 10");

/* The channel through which a memory model speaks back to the core:
 * function(handle, code, selector pointer, value pointer). */
typedef int MemCallbackProc(void *handle, uint32_t code, const uint32_t *selector, uint32_t *value);

typedef struct MemCallbackBlock {
  MemoryInterface *owner; /* the interface whose word 1 points here */
  void *handle;
  MemCallbackProc *function;
} MemCallbackBlock;

static_assert(sizeof(MemCallbackBlock) == (sizeof(void *) == 4 ? 12 : 24), "the callback block is three words");

/* Selectors of the callback blocks. */
enum {
  MemCallback_Abort = 1,       /* the cached block raises the memory abort; the flat block answers 0 */
  MemCallback_SetMemoryBus = 3 /* value: a pointer-sized word, the CoreBus the cached paths count memory cycles on */
};

/* Selectors of the control entries; flags bit 4 marks a write. */
enum {
  MemControl_Write = 0x10,
  MemControl_Cycles = 1,        /* two words, low first */
  MemControl_MemoryClock = 2,   /* two words, Hz */
  MemControl_FlatInterface = 3, /* one pointer-sized word: the address of the flat MemoryInterface */
  MemControl_StatsEnabled = 4   /* two words, sign-extended; the one writable selector */
};

/* 112 bytes, cleared at every core reset; the layout is part of the plug-in interface.
 * The simulator never adds to N, S or C: a memory model plug-in does. */
typedef struct MemStats {
  uint64_t total; /* the external bus cycle count, refreshed by each statistics call */
  uint64_t n_cycles;
  uint64_t s_cycles;
  uint64_t i_cycles; /* recomputed by each statistics call as total - N - S - C */
  uint64_t c_cycles;
  uint64_t zero[9];
} MemStats;

static_assert(sizeof(MemStats) == 112, "MemStats is 112 bytes");
static_assert(offsetof(MemStats, n_cycles) == 8 && offsetof(MemStats, s_cycles) == 16 &&
                  offsetof(MemStats, i_cycles) == 24 && offsetof(MemStats, c_cycles) == 32,
              "MemStats counters at 0, 8, 16, 24, 32");

#ifdef __cplusplus
}
#endif

#endif

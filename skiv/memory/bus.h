/* Buses and the memory-map decoder: the bus transaction, the peripheral region that
 * plug-ins register, the decoder with its page map, the timed bus callbacks and the
 * three buses of a simulated processor. */
#ifndef SKIV_BUS_H
#define SKIV_BUS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "core_bus.h"
#include "memory_interface.h"
#include "skiv_vector.h"
#include "toolconf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a bus access function receives: fourteen words, the data pointer a
 * pointer-sized one (56 bytes; 64 in the 64-bit configuration, where the data
 * pointer is aligned to byte 48). */
typedef struct BusTransaction {
  uint32_t zero0[8];     /* words 0-7 */
  MemAccessKind kind;    /* word 8 */
  uint32_t zero9[2];     /* words 9-10 */
  uint32_t *data;        /* word 11: the data word(s) */
  uint32_t decode_count; /* word 12: how many decode values follow from word 13 (1: the address) */
  uint32_t address;      /* word 13: decode value 0; criterion i of a region compares value i */
} BusTransaction;

static_assert(sizeof(BusTransaction) == (sizeof(void *) == 4 ? 56 : 64), "a bus transaction is fourteen words");
static_assert(offsetof(BusTransaction, data) == (sizeof(void *) == 4 ? 44 : 48), "the data pointer is word 11");
static_assert(offsetof(BusTransaction, address) == (sizeof(void *) == 4 ? 52 : 60), "the address is word 13");
static_assert(offsetof(BusTransaction, kind) == 32, "the kind is word 8");

/* One decode criterion: value i matches when (value AND mask) lies in [low, high], unsigned. */
typedef struct BusCriterion {
  uint32_t mask;
  uint32_t low;
  uint32_t high;
} BusCriterion;

/* A region answers -2 to decline an access (the next region is tried); anything else
 * is the access's result. */
typedef int BusRegionHandlerProc(void *handler_state, BusTransaction *transaction);

/* Made and owned by the plug-in that registers it; the decoder keeps only its address.
 * criteria_count criteria follow from word 7 (the record is allocated with room for them). */
typedef struct BusRegion {
  BusRegionHandlerProc *handler; /* word 0 */
  void *handler_state;           /* word 1 */
  uint32_t flags;                /* word 2 */
  CoreBus *bus;                  /* word 3: the bus the region is registered on */
  int32_t priority;              /* word 4: among overlapping regions the smaller is tried first */
  int32_t weight;                /* word 5: placed ahead of non-overlapping regions of smaller weight */
  uint32_t criteria_count;       /* word 6: 1 for an address range */
  BusCriterion criteria[1];      /* words 7-9, then further criteria */
} BusRegion;

static_assert(offsetof(BusRegion, bus) == (sizeof(void *) == 4 ? 12 : 24), "the bus is word 3");
static_assert(offsetof(BusRegion, criteria) == (sizeof(void *) == 4 ? 28 : 44), "the criteria begin at word 7");

enum {
  BusRegion_TakesIdleCycles = 0x10000, /* flags: the handler also sees no-transfer cycles */
  BusRegion_MaximumCount = 254
};

/* Criterion i of a region (i below criteria_count). */
static inline const BusCriterion *BusRegion_Criterion(const BusRegion *region, uint32_t i) {
  return (const BusCriterion *)((const char *)region + offsetof(BusRegion, criteria)) + i;
}

/* Request types of a bus's request function. */
enum { BusRequest_Register = 1, BusRequest_Remove = 2 };

/* Page map bytes: 0 no region, k + 1 the region at list index k, 255 more than one. */
enum { BusPageMap_Shared = 255 };

/* One allocation of 65,556 bytes (65,568 in the 64-bit configuration). */
typedef struct MemoryMapDecoder {
  CoreBus *bus;            /* the owning bus */
  SkivVector regions;      /* BusRegion pointers in decode order */
  uint8_t page_map[65536]; /* one byte per 64 KB page */
} MemoryMapDecoder;

static_assert(sizeof(MemoryMapDecoder) == (sizeof(void *) == 4 ? 65556 : 65568), "the decoder is 65,556 bytes");

/* A node of a bus's timed callback list (CoreBus word 13), earliest first. */
typedef void BusCallbackProc(void *argument);

typedef struct BusCallback {
  struct BusCallback *next;
  BusCallbackProc *function;
  void *argument;
  uint32_t due_low; /* due time in bus cycles, low word first */
  uint32_t due_high;
  uint32_t kind;
} BusCallback;

static_assert(sizeof(BusCallback) == (sizeof(void *) == 4 ? 24 : 40), "a bus callback is six words");

/* Modes of Skiv_EventQueueRun as the bus access uses them. */
enum { BusCallbackMode_Call = 2, BusCallbackMode_Retire = 4 };

/* The three buses of a simulated processor. */
typedef struct SkivBuses {
  CoreBus PrefetchBus;  /* instruction side; its cycle count is the core cycle count */
  CoreBus LoadStoreBus; /* data side; the coprocessor bus of the models */
  CoreBus ExternalBus;  /* the memory bus with the memory-map decoder */
} SkivBuses;

/* What the buses are built from (the instance reads it from the processor's
 * configuration): MCCFG, core cycles per external bus cycle (0 taken as 1),
 * and the width in bits of each bus. */
typedef struct SkivBusSettings {
  uint32_t mccfg;
  uint32_t prefetch_width;
  uint32_t load_store_width;
  uint32_t external_width;
} SkivBusSettings;

/* Stores the functions and ratio; no decoder makes a new one and no destructor installs
 * Bus_FreeDecoder.  The cycle count and width are not touched.  0, or 154 when a new
 * decoder cannot be allocated. */
int Bus_Init(CoreBus *bus, uint32_t ratio, CoreBus_AccessProc *access, void *access_state,
             CoreBus_RequestProc *request, MemoryMapDecoder *decoder, CoreBus_DestroyProc *destructor);
MemoryMapDecoder *Bus_NewDecoder(CoreBus *bus);
void Bus_FreeDecoder(CoreBus *bus);

int Bus_DecoderRequest(int type, BusRegion *region);
int Bus_DecoderRoute(CoreBus *bus, BusTransaction *transaction);
int Bus_DecoderAccess(BusTransaction *transaction, BusRegion *region);
void Bus_DecoderSpan(CoreBus *bus, uint32_t *low, uint32_t *high, void *ignored);

/* Runs the due callbacks of a bus list whose due time is not later than due_low/due_high. */
void Skiv_EventQueueRun(BusCallback **head, uint32_t mode, uint32_t due_low, uint32_t due_high);

/* Sets up the three buses from the settings (the width codes are the
 * logarithms of the widths).  0, or 154 when a decoder cannot be allocated (the
 * buses set up so far are released again). */
int Skiv_InitBuses(SkivBuses *buses, const SkivBusSettings *settings);
/* Calls the destructor of each bus that has one. */
void Skiv_FreeBuses(SkivBuses *buses);

#ifdef __cplusplus
}
#endif

#endif

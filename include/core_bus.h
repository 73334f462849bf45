/* What a model sees of the simulator core besides RDI: the bus record with its
 * cycle count, the core events with their codes, and the hook records and
 * sub-codes of RDIInfo_AddCoreHook and RDIInfo_RemoveCoreHook. */
#ifndef QOR_CORE_BUS_H
#define QOR_CORE_BUS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

struct CoreBus;
struct BusTransaction;
struct BusRegion;
struct BusCallback;
struct MemoryMapDecoder;

typedef int CoreBus_AccessProc(struct CoreBus *bus, struct BusTransaction *transaction);
typedef int CoreBus_RequestProc(int request_type, struct BusRegion *region);
typedef void CoreBus_DestroyProc(struct CoreBus *bus);

/* Sixteen words; plug-ins read and write it, so every word keeps its place.
 * The words that hold pointers are pointer-sized: 64 bytes in the 32-bit
 * configuration, 88 in the 64-bit one. */
typedef struct CoreBus {
  uint32_t cycles_low; /* words 0-1: 64-bit cycle count, only moves forward */
  uint32_t cycles_high;
  uint32_t clock_ratio; /* core cycles per bus cycle */
  uint32_t width_code;  /* log2 of the width in bits */
  CoreBus_AccessProc *access;
  void *access_state;
  CoreBus_RequestProc *request;
  struct MemoryMapDecoder *decoder;
  CoreBus_DestroyProc *destroy;
  uint32_t zero9[4];             /* words 9-12 */
  struct BusCallback *callbacks; /* word 13: timed callbacks, earliest first */
  uint32_t zero14[2];            /* words 14-15 */
} CoreBus;

static_assert(sizeof(CoreBus) == (sizeof(void *) == 4 ? 64 : 88), "CoreBus is 16 words");
static_assert(offsetof(CoreBus, cycles_low) == 0 && offsetof(CoreBus, cycles_high) == 4,
              "the cycle count is words 0-1");
static_assert(offsetof(CoreBus, access) == 16, "the access function is word 4");
static_assert(offsetof(CoreBus, destroy) == (sizeof(void *) == 4 ? 32 : 48), "the destructor is word 8");
static_assert(offsetof(CoreBus, zero9) == (sizeof(void *) == 4 ? 36 : 56), "words 9-12 follow the destructor");
static_assert(offsetof(CoreBus, callbacks) == (sizeof(void *) == 4 ? 52 : 72), "the callback list is word 13");

/* The 64-bit cycle count of a bus.  On a little-endian host the two words
 * are one 64-bit value in memory and are read and written as one: the
 * execute loops write and read the count several times per instruction, and
 * a 64-bit read of a value just written as two halves waits for both. */
static inline uint64_t CoreBus_Cycles(const CoreBus *bus) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint64_t cycles;
  memcpy(&cycles, bus, sizeof cycles); /* words 0-1 */
  return cycles;
#else
  return ((uint64_t)bus->cycles_high << 32) | bus->cycles_low;
#endif
}
static inline void CoreBus_SetCycles(CoreBus *bus, uint64_t cycles) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  memcpy(bus, &cycles, sizeof cycles);
#else
  bus->cycles_low = (uint32_t)cycles;
  bus->cycles_high = (uint32_t)(cycles >> 32);
#endif
}

/* An event passed to the core-event listeners. */
typedef struct CoreEvent {
  uint32_t code;
  uint32_t argument1;
  uint32_t argument2;
} CoreEvent;

static_assert(sizeof(CoreEvent) == 12, "CoreEvent is three words");

/* Codes of the events the core raises. */
enum {
  CoreEvent_ModeChange = 25,             /* (R15, new mode) */
  CoreEvent_DebuggerCallStart = 0x40008, /* (Lisk flag, 0) */
  CoreEvent_DebuggerCallEnd = 0x40009,
  CoreEvent_AgentReady = 0x50001,
  CoreEvent_Reset = 0x50002,      /* (open type, 0); also the reset exception's hook code */
  CoreEvent_ByteOrder = 0x50005,  /* (big-endian flag, 0) */
  CoreEvent_ResetLevel = 0x50007, /* (the value given to RDIInfo_ResetLevel, 0) */
  CoreEvent_VectorBase = 0x50008, /* (new V bit, 0) */
  CoreEvent_SignalBase = 28473    /* signal n of 200-210 raises the event n + 28473 */
};

/* A core-event listener: function(data, event). */
typedef int CoreEventHandler(void *data, const CoreEvent *event);

/* A hook record as the core keeps it in its lists: {next, function, data}. */
typedef struct CoreHookRecord {
  struct CoreHookRecord *next;
  void *function;
  void *data;
} CoreHookRecord;

static_assert(sizeof(CoreHookRecord) == 3 * sizeof(void *), "a hook record is three words");
static_assert(sizeof(CoreHookRecord) == (sizeof(void *) == 4 ? 12 : 24), "a hook record is 12 bytes (24)");

/* Argument 1 of RDIInfo_AddCoreHook, RDIInfo_RemoveCoreHook and
 * RDIInfo_FindCoreHook. */
typedef struct CoreHookRequest {
  uint32_t sub_code;
  uint32_t parameter;
} CoreHookRequest;

/* Sub-codes of the hook requests. */
enum {
  CoreHook_ScheduleScaled = 1, /* a timed event in memory-bus cycles */
  CoreHook_ExceptionHook = 2,
  CoreHook_EventListener = 3,
  CoreHook_InstallCoprocessor = 4,
  CoreHook_KindList = 6, /* parameter: the hook kind 0-31 */
  CoreHook_InstructionListener = 7,
  CoreHook_InstructionSupplier = 8,
  CoreHook_DataAccess = 11,
  CoreHook_InstructionHook = 12,
  CoreHook_FurtherChain = 14,
  CoreHook_Schedule = 256,
  CoreHook_ScheduleAt = 257
};

#ifdef __cplusplus
}
#endif

#endif

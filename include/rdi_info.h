/* The one table of RDI_Info request codes shared by the toolbox, the simulator,
 * the converters and the models, with the sub-codes of the core-value requests
 * and the signal sent by a stop request. */
#ifndef QOR_RDI_INFO_H
#define QOR_RDI_INFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum RDIInfoCode {
  RDIInfo_Target = 0, /* out: capability word */
  RDIInfo_Points = 1, /* out: points word */
  RDIInfo_Step = 2,   /* out: step word */
  RDIInfo_MMU = 3,
  RDIInfo_HasConfigs = 4,           /* probe */
  RDIInfo_HasSemihosting = 5,       /* probe */
  RDIInfo_HasCoproDescriptions = 6, /* probe: the target describes its coprocessors */
  RDIInfo_HasFloemark = 7,          /* probe */
  RDIInfo_MemoryStats = 8,
  RDIInfo_SetMemoryRegion = 9,
  RDIInfo_SetCpuSpeed = 10,
  RDIRead_Clock = 12,        /* out: nanoseconds, seconds */
  RDIInfo_HasMemoryMap = 13, /* probe */
  RDIInfo_ConfigCount = 14,
  RDIInfo_ConfigEntry = 15,
  RDIInfo_StoppedOnConnect = 20, /* probe: the target was stopped when connected */
  RDIInfo_TopOfMemory = 21,
  RDIInfo_AgentDownload = 22,      /* asked while a new agent is loaded */
  RDIInfo_HasInitialiseExtra = 23, /* probe for RDIInfo_InitialiseExtra */
  RDIInfo_InitialiseExtra = 26,    /* the controller's extra initialisation pointer */
  RDIInfo_Modules = 28,            /* (count in/out, RDIModuleEntry array) */
  RDIInfo_Modifiable = 29,
  RDIInfo_HasVectorAddress = 31,         /* probe */
  RDIInfo_HasCP15CacheSelected = 32,     /* probe */
  RDIInfo_HasCP15CurrentMemoryArea = 33, /* probe */
  RDIInfo_HasSystemReset = 35,           /* probe */
  RDIInfo_SystemReset = 36,
  RDIInfo_HasUserIOBits = 37,        /* probe */
  RDIInfo_WriteUserOutputBit = 38,   /* (bit number, value) */
  RDIInfo_ReadUserIOBit = 39,        /* (bit number, out value) */
  RDIInfo_HasDCCHandlerAddress = 40, /* probe */
  RDIInfo_ExecutionSync = 0x29,      /* out: four stop-others bytes */
  RDIInfo_RefuseInput = 0x2B,
  RDIInfo_AllowedWhileRunning = 0x32, /* out: a vector of the calls allowed while running */
  RDIInfo_CapabilitiesWhileRunning = 0x33,
  RDIInfo_ChildModules = 56,   /* (count in/out, RDIModuleEntry array or NULL) */
  RDIInfo_ErrorIsFatal = 0x3A, /* (code, out flag) */
  RDIInfo_WatchStatus = 0x80,
  RDIInfo_PointStatus = 0x81,
  RDIInfo_Signal = 0x100, /* (signal word): RDISignal_Stop asks a run to stop */
  RDIVector_Catch = 0x180,
  RDIInfo_SetSemihosting = 0x181,
  RDIInfo_GetSemihosting = 0x182,
  RDIInfo_SetSemihostingVector = 0x183,
  RDIInfo_GetSemihostingVector = 0x184,
  RDIInfo_GetFloemarkLockedPoints = 0x185,
  RDIInfo_SetFloemarkLockedPoints = 0x186,
  RDIInfo_DownloadBlockSize = 0x187,
  RDIInfo_ConnectToHostChannel = 0x188,
  RDIInfo_ConnectFromHostChannel = 0x189,
  RDIInfo_SetQorSwi = 0x190,
  RDIInfo_GetQorSwi = 0x191,
  RDIInfo_SetLiskSwi = 0x192,
  RDIInfo_GetLiskSwi = 0x193,
  RDIInfo_GetSafeNonVectorAddress = 0x194,
  RDIInfo_SetSafeNonVectorAddress = 0x195,
  RDIInfo_GetVectorAddress = 0x196,
  RDIInfo_SetVectorAddress = 0x197,
  RDIInfo_GetCP15CacheSelected = 0x198,
  RDIInfo_SetCP15CacheSelected = 0x199,
  RDIInfo_GetCP15CurrentMemoryArea = 0x19A,
  RDIInfo_SetCP15CurrentMemoryArea = 0x19B,
  RDIInfo_GetDCCHandlerAddress = 0x19C,
  RDIInfo_SetDCCHandlerAddress = 0x19D,
  RDIInfo_GetCPAccessCodeAddress = 0x19E,
  RDIInfo_SetCPAccessCodeAddress = 0x19F,
  RDIInfo_GetRestartCodeAddress = 0x1A0,
  RDIInfo_SetRestartCodeAddress = 0x1A1,
  RDIInfo_Cycles = 0x200, /* (counters out, two words each, high word first, as many as
                             RDIInfo_RequestCyclesDesc names; words written out or null) */
  RDIError = 0x201,       /* out: address of the target's error block */
  RDIInfo_RequestCyclesDesc = 0x202,
  RDI_Set_Cmdline = 0x300,
  RDIInfo_ConfirmByteOrder = 0x303,
  RDIInfo_DescribeCoPro = 0x400,    /* sends a coprocessor description */
  RDIInfo_RequestCoProDesc = 0x401, /* fetches a coprocessor description */
  RDIInfo_ProfileStop = 0x500,
  RDIInfo_ProfileStart = 0x501,
  RDIInfo_ProfileMap = 0x502,
  RDIInfo_ProfileCounts = 0x503,
  RDIInfo_ProfileClear = 0x504,
  RDIInfo_Feature = 0x600, /* probe */
  RDIInfo_TargetVarsPresent = 0x700,
  RDIInfo_TargetVarCount = 0x701,
  RDIInfo_TargetVarDescriptions = 0x702,
  RDIInfo_ReadCoreValue = 0x703, /* 1795 */
  RDIInfo_ReadCoreString = 0x704,
  RDIInfo_WriteCoreValue = 0x705, /* 1797 */
  RDIInfo_WriteCoreString = 0x706,
  RDIInfo_SetExecutionNotifier = 0x720, /* (notifier procedure, its argument) */
  RDIInfo_SDMRegisterDescriptions = 0x730,
  RDIInfo_SDMRequestVolatileMapping = 0x731,
  RDIInfo_SDMMemoryDescriptions = 0x732,
  RDIInfo_SDMTypeDescriptions = 0x733,
  RDIInfo_SDMRegisterNumber = 0x735,
  RDIInfo_DebuggerCall = 1857,
  RDIInfo_AsyncConverterPresent = 0x750,
  RDIInfo_RereadInput = 0x751,
  RDIInfo_AddCoreHook = 1889,
  RDIInfo_RemoveCoreHook = 1890,
  RDIInfo_FindCoreHook = 1891,
  RDIInfo_GetBus = 1892,
  RDIInfo_GetMemoryInterface = 1893,
  RDIInfo_RaiseEvent = 1894,
  RDIInfo_AgentReady = 1895,
  RDIInfo_RegisterInfoExtension = 1896,
  RDIInfo_RegisterTargetVar = 1898,
  RDIInfo_AgentClosing = 1899,
  RDIInfo_GetCoreService = 1900,
  RDIInfo_ResetLevel = 1901,
  RDIInfo_Log = 0x800,
  RDIInfo_SetLog = 0x801,
  RDIInfo_RequestReset = 0x900,
  RDIInfo_ImageLoaded = 0xA01,
  RDIInfo_ImageLoadNotice = 0xA02,
  RDIInfo_GatedNotice = 0xA03,     /* sent only to a target that answers RDIInfo_HasGatedNotice */
  RDIInfo_HasClock = 0x8012,       /* probe */
  RDIInfo_HasSwiNumbers = 0x8190,  /* probe */
  RDIInfo_HasCycleDescs = 0x8202,  /* probe */
  RDIInfo_HasImageNotify = 0x8A01, /* probe */
  RDIInfo_HasGatedNotice = 0x8A03  /* probe */
} RDIInfoCode;

/* The signal word of RDIInfo_Signal that asks a running target to stop; the
 * run then ends with the stop code 147 (user interrupt). */
#define RDISignal_Stop 147u

/* Sub-codes of RDIInfo_ReadCoreValue (argument 1; argument 2 the out record). */
enum {
  RDIReadCore_MemoryBusCycles = 100, /* 64 bits, low word first */
  RDIReadCore_CoreCycles = 101,
  RDIReadCore_CurrentTime = 103, /* the core cycle count, 64 bits, low word first */
  RDIReadCore_Accuracy = 110,
  RDIReadCore_MemoryClockPeriod = 112, /* MCCFG x core clock period, tenths of a nanosecond */
  RDIReadCore_FirstSignal = 206,
  RDIReadCore_LastSignal = 249,
  RDIReadCore_CoreClock = 264 /* Hz, then a zero word */
};

/* Sub-codes of RDIInfo_WriteCoreValue (argument 1; argument 2 points to the value). */
enum {
  RDIWriteCore_Accuracy = 110,
  RDIWriteCore_HostIF = 112, /* announces a new host interface down the chain */
  RDIWriteCore_FirstSignal = 205,
  RDIWriteCore_StopSignal = 210, /* stops the run with the value as stop reason */
  RDIWriteCore_LastSignal = 249,
  RDIWriteCore_MemoryServices = 261,
  RDIWriteCore_SetPC = 263
};

/* Sub-code of a registered target variable n in the core-value requests:
 * RDICoreValue_TargetVariable + n. */
#define RDICoreValue_TargetVariable 0xFFFF0000u

/* The record RDIInfo_TargetVarCount fills: argument 1 is the group number (0
 * the root group), argument 2 points to a record of this size.  A caller that
 * wants only the number of variables of the group (the count of 228-byte
 * descriptions RDIInfo_TargetVarDescriptions then copies) reads
 * variable_count; it never passes a bare count word. */
typedef struct RDITargetVarGroup {
  uint32_t group;
  char name[60];
  char description[128];
  uint32_t variable_count; /* offset 192 */
  uint32_t subgroup_count; /* offset 196 */
} RDITargetVarGroup;

#if defined(__cplusplus)
static_assert(sizeof(RDITargetVarGroup) == 200, "a target-variable group record is 200 bytes");
static_assert(offsetof(RDITargetVarGroup, variable_count) == 192, "the variable count is at offset 192");
#endif

#ifdef __cplusplus
}
#endif

#endif

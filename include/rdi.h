/* The Remote Debug Interface as agents, converters and the toolbox share it:
 * the procedure vector (RDI_ProcVec), the module record (RDIModuleEntry), the
 * RDI status numbers and the register, access and point constants. */
#ifndef QOR_RDI_H
#define QOR_RDI_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "hostif.h"
#include "toolconf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Handles are the agent's or module's own state, opaque to the caller.  An
 * agent's own vector receives its agent handle where a module handle stands. */
typedef void *RDI_AgentHandle;
typedef void *RDI_ModuleHandle;
typedef void *RDI_ThreadHandle; /* the task's thread, passed with set break/watch */
/* A point set at the target.  The word is pointer-sized: an agent may hand out
 * the address of its own point record as the handle. */
typedef uintptr_t RDI_PointHandle;

/* "No point": the point handle of a stop that met no point, and the value a
 * caller presets before asking for a new point; every bit of the handle word
 * set (0xFFFFFFFF in the 32-bit configuration). */
#define RDI_NoPointHandle (~(RDI_PointHandle)0)

/* A name list, as RDI_DriverNames and RDI_CPUNames return it. */
typedef struct RDI_NameList {
  int32_t count;
  const char **names;
} RDI_NameList;

/* The piece supplier of RDI_LoadAgent: each call hands over the next piece of
 * the new agent and sets its length. */
typedef const char *RDI_GetBufferProc(void *argument, uint32_t *piece_length);

struct RDI_ProcVec;

/* The 26 entries, with their arguments as callers pass them. */
typedef int RDI_OpenAgentProc(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif,
                              void *open_argument);
typedef int RDI_CloseAgentProc(RDI_AgentHandle agent);
typedef int RDI_OpenProc(RDI_ModuleHandle module, unsigned type, ToolConf *config, const HostIF *hostif,
                         void *open_argument);
typedef int RDI_CloseProc(RDI_ModuleHandle module);
typedef int RDI_ReadProc(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *byte_count,
                         unsigned access);
typedef int RDI_WriteProc(RDI_ModuleHandle module, const void *source, uint32_t destination, uint32_t *byte_count,
                          unsigned access);
typedef int RDI_CPUReadProc(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values);
typedef int RDI_CPUWriteProc(RDI_ModuleHandle module, unsigned mode, uint32_t mask, const uint32_t *values);
typedef int RDI_CPReadProc(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, uint32_t *values);
typedef int RDI_CPWriteProc(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, const uint32_t *values);
typedef int RDI_SetBreakProc(RDI_ModuleHandle module, uint32_t address, unsigned type, uint32_t bound,
                             RDI_ThreadHandle thread, RDI_PointHandle *point);
typedef int RDI_ClearBreakProc(RDI_ModuleHandle module, RDI_PointHandle point);
typedef int RDI_SetWatchProc(RDI_ModuleHandle module, uint32_t address, unsigned type, unsigned data_type,
                             uint32_t bound, RDI_ThreadHandle thread, RDI_PointHandle *point);
typedef int RDI_ClearWatchProc(RDI_ModuleHandle module, RDI_PointHandle point);
typedef int RDI_ExecuteProc(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others,
                            RDI_PointHandle *point);
typedef int RDI_StepProc(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
                         RDI_PointHandle *point);
typedef int RDI_InfoProc(RDI_ModuleHandle module, unsigned code, void *argument1, void *argument2);
typedef int RDI_PointInquiryProc(RDI_ModuleHandle module, uint32_t *address, unsigned type, unsigned data_type,
                                 uint32_t *bound);
typedef int RDI_AddConfigProc(RDI_AgentHandle agent, uint32_t size);
typedef int RDI_LoadConfigDataProc(RDI_AgentHandle agent, uint32_t size, const char *data);
typedef int RDI_SelectConfigProc(RDI_AgentHandle agent, unsigned aspect, const char *name, unsigned version_kind,
                                 unsigned requested_version, unsigned *actual_version);
typedef const RDI_NameList *RDI_DriverNamesProc(RDI_AgentHandle agent);
typedef const RDI_NameList *RDI_CPUNamesProc(RDI_AgentHandle agent);
typedef int RDI_ErrMessProc(RDI_AgentHandle agent, char *buffer, int buffer_length, int code);
typedef int RDI_LoadAgentProc(RDI_AgentHandle agent, uint32_t destination, uint32_t size,
                              RDI_GetBufferProc *read_piece, void *read_argument);
typedef int RDI_TargetIsDeadProc(RDI_AgentHandle agent);

/* The procedure vector: a 12-byte name, then the 26 entries.  A null entry is
 * not offered. */
typedef struct RDI_ProcVec {
  char name[12];
  RDI_OpenAgentProc *open_agent;
  RDI_CloseAgentProc *close_agent;
  RDI_OpenProc *open;
  RDI_CloseProc *close;
  RDI_ReadProc *read;
  RDI_WriteProc *write;
  RDI_CPUReadProc *cpu_read;
  RDI_CPUWriteProc *cpu_write;
  RDI_CPReadProc *cp_read;
  RDI_CPWriteProc *cp_write;
  RDI_SetBreakProc *set_break;
  RDI_ClearBreakProc *clear_break;
  RDI_SetWatchProc *set_watch;
  RDI_ClearWatchProc *clear_watch;
  RDI_ExecuteProc *execute;
  RDI_StepProc *step;
  RDI_InfoProc *info;
  RDI_PointInquiryProc *point_inquiry;
  RDI_AddConfigProc *add_config;
  RDI_LoadConfigDataProc *load_config_data;
  RDI_SelectConfigProc *select_config;
  RDI_DriverNamesProc *driver_names;
  RDI_CPUNamesProc *cpu_names;
  RDI_ErrMessProc *err_mess;
  RDI_LoadAgentProc *load_agent;
  RDI_TargetIsDeadProc *target_is_dead;
} RDI_ProcVec;

/* The position of each entry in the vector (0 to 25), also the call number of
 * a request that names its entry. */
typedef enum RDI_EntryIndex {
  RDIEntry_OpenAgent = 0,
  RDIEntry_CloseAgent = 1,
  RDIEntry_Open = 2,
  RDIEntry_Close = 3,
  RDIEntry_Read = 4,
  RDIEntry_Write = 5,
  RDIEntry_CPURead = 6,
  RDIEntry_CPUWrite = 7,
  RDIEntry_CPRead = 8,
  RDIEntry_CPWrite = 9,
  RDIEntry_SetBreak = 10,
  RDIEntry_ClearBreak = 11,
  RDIEntry_SetWatch = 12,
  RDIEntry_ClearWatch = 13,
  RDIEntry_Execute = 14,
  RDIEntry_Step = 15,
  RDIEntry_Info = 16,
  RDIEntry_PointInquiry = 17,
  RDIEntry_AddConfig = 18,
  RDIEntry_LoadConfigData = 19,
  RDIEntry_SelectConfig = 20,
  RDIEntry_DriverNames = 21,
  RDIEntry_CPUNames = 22,
  RDIEntry_ErrMess = 23,
  RDIEntry_LoadAgent = 24,
  RDIEntry_TargetIsDead = 25,
  RDIEntry_Count = 26
} RDI_EntryIndex;

/* The name is 12 bytes and each entry one pointer-sized word after it: 116
 * bytes in the 32-bit configuration (entries from byte 12), 224 in the 64-bit
 * one (entries from byte 16, the name padded to a whole word). */
static_assert(sizeof(RDI_ProcVec) == (sizeof(void *) == 4 ? 12 + 26 * 4 : 16 + 26 * 8),
              "RDI_ProcVec is 12 bytes and 26 words");
static_assert(offsetof(RDI_ProcVec, open_agent) == (sizeof(void *) == 4 ? 12 : 16),
              "the entries follow the 12-byte name");
static_assert(offsetof(RDI_ProcVec, info) == (sizeof(void *) == 4 ? 12 + 16 * 4 : 16 + 16 * 8),
              "RDI_Info is entry 16");
static_assert(offsetof(RDI_ProcVec, target_is_dead) == (sizeof(void *) == 4 ? 12 + 25 * 4 : 16 + 25 * 8),
              "RDI_TargetIsDead is entry 25");

/* The long form of a module's name field: "'" alone in its first word (the
 * rest of the word zero) and a pointer to the long name in its second. */
typedef struct RDIModuleLongName {
  char quote[sizeof(void *)];
  const char *text;
} RDIModuleLongName;

/* A module as an agent lists it (RDIInfo_Modules, RDIInfo_ChildModules).  The
 * name field is two pointer-sized words: bytes 8-15 of the record in the
 * 32-bit configuration (a long name's pointer in bytes 12-15), bytes 8-23 in
 * the 64-bit one (the pointer in bytes 16-23).  A short name uses its first 8
 * bytes in either. */
typedef struct RDIModuleEntry {
  char type[8]; /* module kind, zero-filled when shorter ("Qor") */
  union {
    char name[8];                /* up to 8 characters, zero-filled when shorter */
    RDIModuleLongName long_name; /* name[0] "'" and name[1] zero: the long form */
  };
  const RDI_ProcVec *rdi; /* the module's vector; NULL means the agent's */
  RDI_ModuleHandle handle;
} RDIModuleEntry;

static_assert(sizeof(RDIModuleEntry) == (sizeof(void *) == 4 ? 24 : 40), "RDIModuleEntry is 24 bytes (40)");
static_assert(offsetof(RDIModuleEntry, name) == 8, "RDIModuleEntry.name is at byte 8");
static_assert(offsetof(RDIModuleEntry, rdi) == (sizeof(void *) == 4 ? 16 : 24),
              "RDIModuleEntry.rdi is at byte 16 (24)");
static_assert(offsetof(RDIModuleEntry, handle) == (sizeof(void *) == 4 ? 20 : 32),
              "RDIModuleEntry.handle is at byte 20 (32)");

/* Offset of the long-name pointer inside a module record: 12, or 16 in the
 * 64-bit configuration. */
#define RDIModuleEntry_LongNameOffset (8 + sizeof(void *))
static_assert(offsetof(RDIModuleEntry, long_name.text) == RDIModuleEntry_LongNameOffset,
              "the long-name pointer is the name field's second word");

/* The long name of a module whose name field is exactly "'", else NULL. */
static inline const char *RDIModuleEntry_LongName(const RDIModuleEntry *entry) {
  const char *long_name = NULL;
  if (entry->name[0] == '\'' && entry->name[1] == '\0')
    memcpy(&long_name, (const char *)entry + RDIModuleEntry_LongNameOffset, sizeof long_name);
  return long_name;
}

/* Marks the name field as "'" and stores the long-name pointer in its second
 * word. */
static inline void RDIModuleEntry_SetLongName(RDIModuleEntry *entry, const char *long_name) {
  memset(&entry->long_name, 0, sizeof entry->long_name);
  entry->name[0] = '\'';
  memcpy((char *)entry + RDIModuleEntry_LongNameOffset, &long_name, sizeof long_name);
}

/* RDI status numbers.  0 to 10 are also stop codes of RDI_Execute and RDI_Step
 * (the exception the target stopped at), as are 143, 144, 147, 162 and 163. */
typedef enum RDIResult {
  RDIError_NoError = 0,
  RDIError_Reset = 1,
  RDIError_UndefinedInstruction = 2,
  RDIError_SoftwareInterrupt = 3,
  RDIError_PrefetchAbort = 4,
  RDIError_DataAbort = 5,
  RDIError_AddressException = 6,
  RDIError_IRQ = 7,
  RDIError_FIQ = 8,
  RDIError_Error = 9,
  RDIError_BranchThrough0 = 10,
  RDIError_NotInitialised = 128, /* also: no state, no such handle */
  RDIError_UnableToInitialise = 129,
  RDIError_WrongByteSex = 130,
  RDIError_UnableToTerminate = 131,
  RDIError_BadInstruction = 132,
  RDIError_IllegalInstruction = 133,
  RDIError_BadCPUStateSetting = 134,
  RDIError_UnknownCoPro = 135, /* no such coprocessor; no description */
  RDIError_UnknownCoProState = 136,
  RDIError_BadCoProState = 137, /* also: description mismatch */
  RDIError_BadPointType = 138,
  RDIError_UnimplementedType = 139, /* also: request not served */
  RDIError_BadPointSize = 140,
  RDIError_UnimplementedSize = 141,
  RDIError_NoMorePoints = 142,
  RDIError_BreakpointReached = 143,
  RDIError_WatchpointAccessed = 144,
  RDIError_NoSuchPoint = 145,
  RDIError_ProgramFinishedInStep = 146,
  RDIError_UserInterrupt = 147,
  RDIError_CantSetPoint = 148,
  RDIError_IncompatibleRDILevels = 149,
  RDIError_CantLoadConfig = 150,
  RDIError_BadConfigData = 151,
  RDIError_NoSuchConfig = 152,
  RDIError_BufferFull = 153,
  RDIError_OutOfStore = 154,
  RDIError_NotInDownload = 155,
  RDIError_PointInUse = 156,
  RDIError_BadAgentImage = 157, /* a new agent image of an unusable form */
  RDIError_TargetRunning = 158,
  RDIError_DeviceWouldNotOpen = 159,
  RDIError_NoSuchHandle = 160, /* a handle or request to remove or answer is unknown */
  RDIError_ConflictingPoint = 161,
  RDIError_TargetBroken = 162,  /* stop code: the target is broken */
  RDIError_TargetStopped = 163, /* stop code: the program stopped; also: not executing */
  RDIError_BadValue = 164,
  RDIError_Unset = 165,
  RDIError_NotAllowedWhilstExecuting = 166,
  RDIError_BadFormat = 167,
  RDIError_Executing = 168,
  RDIError_ExecutingLittleEndian = 169,
  RDIError_ExecutingBigEndian = 170,
  RDIError_ReentrantDuringProxy = 171,
  RDIError_Busy = 172,
  RDIError_NotExecuting = 173,
  RDIError_ProgramFinished = 174,
  RDIError_AlreadyExecuting = 175,
  RDIError_NoSuchCallback = 176,
  RDIError_LinkTimeout = 200,
  RDIError_OpenTimeout = 201,
  RDIError_LinkDataError = 202,
  RDIError_Interrupted = 203,
  RDIError_NoModules = 204,
  RDIError_LittleEndian = 240, /* opened, little-endian target */
  RDIError_BigEndian = 241,    /* opened, big-endian target */
  RDIError_SoftInitialiseError = 242,
  RDIError_ReadOnly = 252,
  RDIError_InsufficientPrivilege = 253,
  RDIError_UnimplementedMessage = 254, /* not handled: the next handler may answer */
  RDIError_UndefinedMessage = 255
} RDIResult;

/* Register selection of RDI_CPURead and RDI_CPUWrite: bits 0-14 select r0-r14
 * of the mode; values are packed in bit order, one word each. */
#define RDIReg_R15      (1u << 15)
#define RDIReg_PC       (1u << 16)
#define RDIReg_CPSR     (1u << 17)
#define RDIReg_SPSR     (1u << 18)
#define RDIMode_Current 255u

/* Access argument of RDI_Read and RDI_Write: the transfer unit, and the
 * simulator's flags. */
enum {
  RDIAccess_Byte = 1,
  RDIAccess_Halfword = 2,
  RDIAccess_Word = 3,
  RDIAccess_ByteUnits = 9,
  RDIAccess_HalfwordUnits = 10,
  RDIAccess_DoublewordUnits = 12,
  RDIAccess_KeepByteOrder = 0x100, /* keep the current data byte order */
  RDIAccess_LoadStoreBus = 0x200,  /* go through the load/store bus path */
  RDIAccess_DirectWord = 0x400     /* one direct word */
};

/* Point types of RDI_SetBreak and RDI_SetWatch, and the data type of a watch
 * on byte, halfword and word writes. */
enum {
  RDIPoint_Exact = 0,  /* at the address */
  RDIPoint_Range = 5,  /* bound is the size of the range */
  RDIPoint_Masked = 7, /* bound is the address mask */
  RDIPoint_Lisk = 16   /* a breakpoint on Lisk code */
};
#define RDIWatch_DataWrites 0x38u

#ifdef __cplusplus
}
#endif

#endif

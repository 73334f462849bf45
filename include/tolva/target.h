/* tolva.dll's exports of target control: start-up and shut-down, agent
 * information and configurations, tasks and devices, stopping, the callback
 * lists through which clients are told of toolbox events, the texts of
 * result codes and stop reasons, target memory and the system description. */
#ifndef QOR_TOLVA_TARGET_H
#define QOR_TOLVA_TARGET_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "hostif.h"
#include "rdi.h"
#include "toolconf.h"
#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One register description as a system-description module fills it for
 * Dbg_SDMReadRegisterDescriptions; flag 0x20 asks for the register to be
 * mapped.  The module fills an array of these. */
typedef struct Dbg_SDMRegisterDescription {
  uint32_t number; /* the register's number in its own module */
  uint32_t mode;
  uint32_t flags;
  const char *name;
} Dbg_SDMRegisterDescription;

static_assert(sizeof(Dbg_SDMRegisterDescription) == QOR_TOLVA_LAYOUT(16, 24),
              "a register description is 16 bytes (24: the name pointer aligned to 8)");
static_assert(offsetof(Dbg_SDMRegisterDescription, mode) == 4, "Dbg_SDMRegisterDescription.mode");
static_assert(offsetof(Dbg_SDMRegisterDescription, flags) == 8, "Dbg_SDMRegisterDescription.flags");
static_assert(offsetof(Dbg_SDMRegisterDescription, name) == QOR_TOLVA_LAYOUT(12, 16),
              "Dbg_SDMRegisterDescription.name");

/* ---- The client's procedures ---- */

/* Called for each configuration the agent offers. */
typedef int Dbg_ConfigProc(DbgProcessorState *state, void *descriptor, void *arg);
/* Told when the current task changes. */
typedef int Dbg_TaskSwitchProc(void *arg, DbgProcessorState *state);
/* Called for each device (processor state) of a task. */
typedef int Dbg_DeviceProc(DbgProcessorState *state, DbgProcessorState *device, void *arg);
/* Called for each child module of a system-description module. */
typedef int Dbg_ChildModuleProc(DbgProcessorState *child, void *arg);

/* The callback lists: told of an image load, the end of an execution request
 * (with its stop reason), a breakpoint or watchpoint set or removed, a store
 * to an object, a search path changed, and a restart of the target. */
typedef void Dbg_ImageLoadProc(DbgProcessorState *state, void *arg, Dbg_SymTable *table);
typedef void Dbg_ExecuteProc(DbgProcessorState *state, void *arg, int program_state);
typedef void Dbg_BreakAlteredProc(DbgProcessorState *state, void *arg, uint32_t address, int set, int kind);
typedef void Dbg_WatchAlteredProc(DbgProcessorState *state, void *arg, Dbg_Value *location, int set);
typedef void Dbg_ObjectWriteProc(DbgProcessorState *state, void *arg, const Dbg_WrittenObject *object);
typedef void Dbg_PathAlterationProc(DbgProcessorState *state, void *arg, Dbg_SymTable *table, const char *path,
                                    int change);
typedef int Dbg_RestartProc(void *arg, DbgProcessorState *state, DbgProcessorState **run_state);

/* ---- Start-up and shut-down ---- */
int Dbg_Initialise(ToolConf *config, const HostIF *hostif, DbgResultHook hook, const RDI_ProcVec *agent,
                   uintptr_t *state_inout, void *extra);
void Dbg_Finalise(DbgProcessorState *state, int target_dead);
int Dbg_RDIOpen(DbgProcessorState *state, unsigned type);

/* ---- Agent information and configurations ---- */
int Dbg_RDIInfo(DbgProcessorState *state, unsigned code, void *arg1, void *arg2);
uint32_t Dbg_RDIGetCapability(DbgProcessorState *state);
int Dbg_RequestReset(DbgProcessorState *state);
int Dbg_EnumerateConfigs(DbgProcessorState *state, Dbg_ConfigProc *proc, void *arg);
int Dbg_LoadConfigData(DbgProcessorState *state, const char *file_name);
int Dbg_SelectConfig(DbgProcessorState *state, unsigned aspect, const char *name, unsigned version_kind,
                     unsigned requested, unsigned *actual);
int Dbg_ParseConfigVersion(const char *text, unsigned *kind, unsigned *version);
int Dbg_ConnectChannel_ToHost(DbgProcessorState *state, void *arg1, void *arg2);
int Dbg_ConnectChannel_FromHost(DbgProcessorState *state, void *arg1, void *arg2);

/* ---- Tasks and devices ---- */
int Dbg_CreateTask(DbgProcessorState **out, DbgProcessorState *source, int share_images);
int Dbg_DeleteTask(DbgProcessorState *state);
int Dbg_AttachTask(DbgProcessorState *state);
int Dbg_DetachTask(DbgProcessorState *state);
int Dbg_OnTaskSwitch(DbgProcessorState *state, Dbg_TaskSwitchProc *proc, void *arg);
int Dbg_RemoveOnTaskSwitch(DbgProcessorState *state, Dbg_TaskSwitchProc *proc, void *arg);
char *Dbg_DeviceName(DbgProcessorState *state);
int Dbg_GetDeviceType(DbgProcessorState *state);
int Dbg_EnumerateDevices(DbgProcessorState *state, Dbg_DeviceProc *proc, void *arg);

/* ---- Stopping ---- */
/* Abandons an image load that runs, or asks a running target to stop; may be
 * called from another thread.  0 or the agent's answer; 163 when the target
 * is not executing. */
int Dbg_Stop(DbgProcessorState *state);

/* ---- Callback lists ---- */
int Dbg_OnImageLoad(DbgProcessorState *state, Dbg_ImageLoadProc *proc, void *arg);
int Dbg_RemoveOnImageLoad(DbgProcessorState *state, Dbg_ImageLoadProc *proc, void *arg);
int Dbg_OnExecute(DbgProcessorState *state, Dbg_ExecuteProc *proc, void *arg);
int Dbg_RemoveOnExecute(DbgProcessorState *state, Dbg_ExecuteProc *proc, void *arg);
int Dbg_OnBreakAltered(DbgProcessorState *state, Dbg_BreakAlteredProc *proc, void *arg);
int Dbg_RemoveOnBreakAltered(DbgProcessorState *state, Dbg_BreakAlteredProc *proc, void *arg);
int Dbg_OnWatchAltered(DbgProcessorState *state, Dbg_WatchAlteredProc *proc, void *arg);
int Dbg_RemoveOnWatchAltered(DbgProcessorState *state, Dbg_WatchAlteredProc *proc, void *arg);
int Dbg_OnObjectWrite(DbgProcessorState *state, Dbg_ObjectWriteProc *proc, void *arg);
int Dbg_RemoveOnObjectWrite(DbgProcessorState *state, Dbg_ObjectWriteProc *proc, void *arg);
int Dbg_OnPathAlteration(DbgProcessorState *state, Dbg_PathAlterationProc *proc, void *arg);
int Dbg_RemoveOnPathAlteration(DbgProcessorState *state, Dbg_PathAlterationProc *proc, void *arg);
int Dbg_OnRestart(DbgProcessorState *state, Dbg_RestartProc *proc, void *arg);
int Dbg_RemoveOnRestart(DbgProcessorState *state, Dbg_RestartProc *proc, void *arg);
int Dbg_ObjectWritten(DbgProcessorState *state, const Dbg_WrittenObject *object);

/* ---- Texts of result codes and stop reasons ---- */
/* Appends the text of a code to buf (to the fallback buffer when buf is
 * null).  With a null state, appends the text the last call without a buffer
 * left in the fallback area. */
int Dbg_ErrorToChars(DbgProcessorState *state, int code, Dbg_Buf *buf);
/* Appends the text of a stop reason (DbgState_). */
int Dbg_ProgramStateToChars(DbgProcessorState *state, int program_state, Dbg_Buf *buf);

/* ---- Target memory ---- */
uint32_t Dbg_HostWord(DbgProcessorState *state, uint32_t word);
uint32_t Dbg_HostHalf(DbgProcessorState *state, uint32_t half);
void Dbg_HostWords(DbgProcessorState *state, uint32_t *words, int count);
int Dbg_ReadBytes(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t count, unsigned access);
int Dbg_WriteBytes(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t count, unsigned access);
int Dbg_ReadBytesCheck(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t *count, unsigned access);
int Dbg_WriteBytesCheck(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t *count,
                        unsigned access);
int Dbg_ReadHalf(DbgProcessorState *state, uint32_t address, uint16_t *half);
int Dbg_WriteHalf(DbgProcessorState *state, uint32_t address, uint16_t half);
int Dbg_ReadWords(DbgProcessorState *state, uint32_t *words, uint32_t address, uint32_t count);
int Dbg_WriteWords(DbgProcessorState *state, uint32_t address, uint32_t *words, uint32_t count);
int Dbg_LoadAgent(DbgProcessorState *state, const char *file_name);
int Dbg_SuspendAllBreakPoints(DbgProcessorState *state);
int Dbg_ReinstateAllBreakPoints(DbgProcessorState *state);

/* ---- System description ---- */
int Dbg_SDMReadRegisterDescriptions(DbgProcessorState *state, uint32_t *count, void *descriptions);
int Dbg_SDMReadMemoryDescriptions(DbgProcessorState *state, void *arg1, void *arg2);
int Dbg_SDMReadTypeDescriptions(DbgProcessorState *state, void *arg1, void *arg2);
int Dbg_SDMRequestVolatileMapping(DbgProcessorState *state, uint32_t value, void *record, uint32_t *value_out,
                                  void **record_out);
int Dbg_SDMReadRegister(DbgProcessorState *state, unsigned mode, unsigned number, uint32_t *value);
int Dbg_SDMWriteRegister(DbgProcessorState *state, unsigned mode, unsigned number, const uint32_t *value);
int Dbg_SDMReadRegisters(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values);
int Dbg_SDMWriteRegisters(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values);
int Dbg_SDMEnumerateChildModules(DbgProcessorState *state, Dbg_ChildModuleProc *proc, void *arg);
int Dbg_VerifyMemMap(const char *file_name);

#ifdef __cplusplus
}
#endif

#endif

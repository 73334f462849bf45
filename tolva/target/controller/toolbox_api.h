// The exported operations of target control, callback lists, error texts and
// the system description, as the debug controller calls them.
#ifndef TOLVA_TOOLBOX_API_H
#define TOLVA_TOOLBOX_API_H

#include <stdint.h>

#include "dbg_target.h"

struct Dbg_Buf;
struct Dbg_SymTable;
struct Dbg_Value;
struct Dbg_WrittenObject;

// One register description as a system-description module fills it for
// Dbg_SDMReadRegisterDescriptions; flag 0x20 asks for the register to be mapped.
struct Dbg_SDMRegisterDescription {
  uint32_t number;   // the register's number in its own module
  uint32_t mode;
  uint32_t flags;
  const char *name;
};
// The module fills an array of these: 16 bytes each in the 32-bit
// configuration, 24 in the 64-bit one (the name pointer aligned to 8).
static_assert(sizeof(Dbg_SDMRegisterDescription) == (sizeof(void *) == 4 ? 16 : 24),
              "a register description is 16 bytes (24)");

extern "C" {

// ---- Start-up and shut-down ----
int Dbg_Initialise(ToolConf *config, const HostIF *hostif, DbgResultHook hook, const RDI_ProcVec *agent,
                   uintptr_t *state_inout, void *extra);
void Dbg_Finalise(DbgProcessorState *state, int target_dead);
int Dbg_RDIOpen(DbgProcessorState *state, unsigned type);

// ---- Agent information and configurations ----
int Dbg_RDIInfo(DbgProcessorState *state, unsigned code, void *arg1, void *arg2);
uint32_t Dbg_RDIGetCapability(DbgProcessorState *state);
int Dbg_RequestReset(DbgProcessorState *state);
typedef int Dbg_ConfigProc(DbgProcessorState *state, void *descriptor, void *arg);
int Dbg_EnumerateConfigs(DbgProcessorState *state, Dbg_ConfigProc *proc, void *arg);
int Dbg_LoadConfigData(DbgProcessorState *state, const char *file_name);
int Dbg_SelectConfig(DbgProcessorState *state, unsigned aspect, const char *name, unsigned version_kind,
                     unsigned requested, unsigned *actual);
int Dbg_ParseConfigVersion(const char *text, unsigned *kind, unsigned *version);
int Dbg_ConnectChannel_ToHost(DbgProcessorState *state, void *arg1, void *arg2);
int Dbg_ConnectChannel_FromHost(DbgProcessorState *state, void *arg1, void *arg2);

// ---- Tasks and devices ----
int Dbg_CreateTask(DbgProcessorState **out, DbgProcessorState *source, int share_images);
int Dbg_DeleteTask(DbgProcessorState *state);
int Dbg_AttachTask(DbgProcessorState *state);
int Dbg_DetachTask(DbgProcessorState *state);
typedef int Dbg_TaskSwitchProc(void *arg, DbgProcessorState *state);
int Dbg_OnTaskSwitch(DbgProcessorState *state, Dbg_TaskSwitchProc *proc, void *arg);
int Dbg_RemoveOnTaskSwitch(DbgProcessorState *state, Dbg_TaskSwitchProc *proc, void *arg);
char *Dbg_DeviceName(DbgProcessorState *state);
int Dbg_GetDeviceType(DbgProcessorState *state);
typedef int Dbg_DeviceProc(DbgProcessorState *state, DbgProcessorState *device, void *arg);
int Dbg_EnumerateDevices(DbgProcessorState *state, Dbg_DeviceProc *proc, void *arg);

// ---- Stopping ----
// Abandons an image load that runs, or asks a running target to stop; may be
// called from another thread.  0 or the agent's answer; 163 when the target
// is not executing.
int Dbg_Stop(DbgProcessorState *state);

// ---- Callback lists ----
typedef void Dbg_ImageLoadProc(DbgProcessorState *state, void *arg, Dbg_SymTable *table);
typedef void Dbg_ExecuteProc(DbgProcessorState *state, void *arg, int program_state);
typedef void Dbg_BreakAlteredProc(DbgProcessorState *state, void *arg, uint32_t address, int set, int kind);
typedef void Dbg_WatchAlteredProc(DbgProcessorState *state, void *arg, Dbg_Value *location, int set);
typedef void Dbg_ObjectWriteProc(DbgProcessorState *state, void *arg, const Dbg_WrittenObject *object);
typedef void Dbg_PathAlterationProc(DbgProcessorState *state, void *arg, Dbg_SymTable *table, const char *path,
                                    int change);
typedef int Dbg_RestartProc(void *arg, DbgProcessorState *state, DbgProcessorState **run_state);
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

// ---- Error and stop-reason texts ----
int Dbg_ErrorToChars(DbgProcessorState *state, int code, Dbg_Buf *buf);
int Dbg_ProgramStateToChars(DbgProcessorState *state, int program_state, Dbg_Buf *buf);

// ---- Target memory ----
uint32_t Dbg_HostWord(DbgProcessorState *state, uint32_t word);
uint32_t Dbg_HostHalf(DbgProcessorState *state, uint32_t half);
void Dbg_HostWords(DbgProcessorState *state, uint32_t *words, int count);
int Dbg_ReadBytes(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t count, unsigned access);
int Dbg_WriteBytes(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t count,
                   unsigned access);
int Dbg_ReadBytesCheck(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t *count,
                       unsigned access);
int Dbg_WriteBytesCheck(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t *count,
                        unsigned access);
int Dbg_ReadHalf(DbgProcessorState *state, uint32_t address, uint16_t *half);
int Dbg_WriteHalf(DbgProcessorState *state, uint32_t address, uint16_t half);
int Dbg_ReadWords(DbgProcessorState *state, uint32_t *words, uint32_t address, uint32_t count);
int Dbg_WriteWords(DbgProcessorState *state, uint32_t address, uint32_t *words, uint32_t count);
int Dbg_LoadAgent(DbgProcessorState *state, const char *file_name);
int Dbg_SuspendAllBreakPoints(DbgProcessorState *state);
int Dbg_ReinstateAllBreakPoints(DbgProcessorState *state);

// ---- System description ----
int Dbg_SDMReadRegisterDescriptions(DbgProcessorState *state, uint32_t *count, void *descriptions);
int Dbg_SDMReadMemoryDescriptions(DbgProcessorState *state, void *arg1, void *arg2);
int Dbg_SDMReadTypeDescriptions(DbgProcessorState *state, void *arg1, void *arg2);
int Dbg_SDMRequestVolatileMapping(DbgProcessorState *state, uint32_t value, void *record, uint32_t *value_out,
                                  void **record_out);
int Dbg_SDMReadRegister(DbgProcessorState *state, unsigned mode, unsigned number, uint32_t *value);
int Dbg_SDMWriteRegister(DbgProcessorState *state, unsigned mode, unsigned number, const uint32_t *value);
int Dbg_SDMReadRegisters(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values);
int Dbg_SDMWriteRegisters(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values);
typedef int Dbg_ChildModuleProc(DbgProcessorState *child, void *arg);
int Dbg_SDMEnumerateChildModules(DbgProcessorState *state, Dbg_ChildModuleProc *proc, void *arg);
int Dbg_VerifyMemMap(const char *file_name);

}  // extern "C"

#endif

// The toolbox as the debug controller sees it from outside: the records it
// exchanges with tolva.dll and the signatures of the exports it calls, which
// it finds by name at run time.
#ifndef DBGCTL_TOOLBOX_INTERFACE_H
#define DBGCTL_TOOLBOX_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#include "hostif.h"
#include "rdi.h"
#include "toolconf.h"

// Records the toolbox owns and the controller only passes back.
struct DbgProcessorState;
struct Dbg_SymTable;
struct Dbg_FileAccess;

// The client's result hook: the call's result, then the call's arguments.
typedef int (*DbgResultHook)(int result, ...);

// The toolbox's growable text buffer.
struct Dbg_Buf {
  char *data;
  int32_t size;
  int32_t length;
  void (*on_full)(Dbg_Buf *buffer);
  int32_t owned;
};

// A type: sort, pointer depth and a detail word.
struct Dbg_TypeSpec {
  uint8_t sort;
  uint8_t pointer_depth;
  uintptr_t detail;
};

// A typed value and where it lives; the client owns the storage.
struct Dbg_Value {
  Dbg_TypeSpec type;
  int32_t kind;
  void *print_proc;
  uintptr_t print_arg;
  int32_t count;
  uintptr_t location[4];
};

// A value read into a scalar: a primitive type and 16 bytes of contents.
struct Dbg_ImmediateValue {
  Dbg_TypeSpec type;
  uint32_t contents[4];
};

// The source position at the end of an environment.
struct Dbg_SourcePos {
  void *file;
  int32_t line;
  uint16_t statement;
  uint16_t column;
  uint16_t end_column;
  void *statement_entry;
};

// A scope and stack-frame context, copied whole.
struct Dbg_Environment {
  Dbg_SymTable *table;
  void *procedure;
  void *block;
  int32_t activation;
  int32_t frame_known;
  uint32_t address;
  uint32_t frame_address;
  uint32_t frame_base;
  Dbg_SourcePos position;
};

// A procedure position: table, source file, procedure, line, statement, column.
struct Dbg_ProcPos {
  Dbg_SymTable *table;
  const char *file_name;
  const char *procedure_name;
  int32_t line;
  uint16_t statement;
  uint16_t column;
};

// A position relative to the nearest named low-level symbol.
struct Dbg_LLPos {
  Dbg_SymTable *table;
  const char *name;
  int32_t offset;
};

// The position an environment stands for.
enum { DbgPos_Source = 0, DbgPos_LowLevel = 1, DbgPos_Address = 2 };
struct Dbg_Pos {
  int32_t kind;
  uint32_t address;
  union {
    Dbg_ProcPos source;
    Dbg_LLPos low_level;
    uint32_t address;
  } u;
};

// A breakpoint position: kind 0 a procedure position (the words hold a
// Dbg_ProcPos, pointers included, so they are pointer-sized), 1 a procedure
// exit, 2 an address (the first word).
enum { DbgBreak_ProcPos = 0, DbgBreak_ProcExit = 1, DbgBreak_Address = 2 };
struct DbgBreakPosition {
  int32_t kind;
  uintptr_t words[6];
};

// One row of a register table.
typedef int Dbg_RegFormatProc(DbgProcessorState *state, int direction, char *text, size_t text_size,
                              uint32_t *words, size_t word_count, const void *format_arg);
struct RegisterDescriptor {
  const char *name;
  uint32_t access;
  int32_t number;
  uint32_t size;
  Dbg_RegFormatProc *format;
  const void *format_arg;
};

// A source file asked for by table and name, and what the toolbox answers.
struct Dbg_FileRequest {
  Dbg_SymTable *table;
  const char *file_name;
};
struct Dbg_FileDetails {
  int32_t line_count;
  Dbg_FileAccess *access;
  const char *full_path;
};
// The area a source line is copied into.
struct Dbg_LineBuffer {
  char *text;
  int32_t size;
  int32_t length;
};

// The layouts the toolbox gives these records, in both configurations: every
// word that carries a host pointer is pointer-sized, so the 64-bit records
// are larger.
static_assert(sizeof(Dbg_Buf) == (sizeof(void *) == 4 ? 20 : 32), "Dbg_Buf is 20 bytes (32)");
static_assert(sizeof(Dbg_TypeSpec) == (sizeof(void *) == 4 ? 8 : 16), "Dbg_TypeSpec is 8 bytes (16)");
static_assert(sizeof(Dbg_Value) == (sizeof(void *) == 4 ? 40 : 80), "Dbg_Value is 40 bytes (80)");
static_assert(offsetof(Dbg_Value, location) == (sizeof(void *) == 4 ? 24 : 48), "the location words end the value");
static_assert(sizeof(Dbg_ImmediateValue) == (sizeof(void *) == 4 ? 24 : 32), "Dbg_ImmediateValue is 24 bytes (32)");
static_assert(sizeof(Dbg_SourcePos) == (sizeof(void *) == 4 ? 20 : 32), "Dbg_SourcePos is 20 bytes (32)");
static_assert(sizeof(Dbg_Environment) == (sizeof(void *) == 4 ? 52 : 80), "Dbg_Environment is 52 bytes (80)");
static_assert(sizeof(Dbg_ProcPos) == (sizeof(void *) == 4 ? 20 : 32), "Dbg_ProcPos is 20 bytes (32)");
static_assert(sizeof(Dbg_LLPos) == (sizeof(void *) == 4 ? 12 : 24), "Dbg_LLPos is 12 bytes (24)");
static_assert(sizeof(Dbg_Pos) == (sizeof(void *) == 4 ? 28 : 40), "Dbg_Pos is 28 bytes (40)");
static_assert(sizeof(DbgBreakPosition) == (sizeof(void *) == 4 ? 28 : 56), "DbgBreakPosition is 28 bytes (56)");
static_assert(sizeof(Dbg_ProcPos) <= sizeof(DbgBreakPosition::words), "a procedure position fits the words");
static_assert(sizeof(RegisterDescriptor) == (sizeof(void *) == 4 ? 24 : 40), "RegisterDescriptor is 24 bytes (40)");
static_assert(sizeof(Dbg_FileRequest) == (sizeof(void *) == 4 ? 8 : 16), "Dbg_FileRequest is 8 bytes (16)");
static_assert(sizeof(Dbg_FileDetails) == (sizeof(void *) == 4 ? 12 : 24), "Dbg_FileDetails is 12 bytes (24)");
static_assert(sizeof(Dbg_LineBuffer) == (sizeof(void *) == 4 ? 12 : 16), "Dbg_LineBuffer is 12 bytes (16)");

// Called for each element or member of an aggregate value being printed.
typedef int Dbg_ElementProc(DbgProcessorState *state, Dbg_Value *element, const char *member_name, Dbg_Buf *buffer,
                            void *arg);
// The client's names of software-interrupt numbers in a listing.
typedef const char *Dbg_InstructionNameProc(DbgProcessorState *state, uint32_t value);
// Told when a watchpoint's count runs out; 0 ignores the hit.
typedef int Dbg_WatchHitProc(DbgProcessorState *state, void *arg, Dbg_Value *location);

// Toolbox result codes the controller looks at.
enum : int {
  DbgResult_Ok = 0,
  DbgResult_InitStatus = 0x1012,
  DbgResult_AtStackBase = 0x1008
};

// Stop reasons (DbgProgramState) the controller looks at.
enum : int { DbgState_Breakpoint = 1, DbgState_StepDone = 3, DbgState_Interrupted = 4 };

// Flags of Dbg_Step.
enum : int { DbgStep_Instruction = 0x1, DbgStep_Into = 0x2 };

// Signatures of the exports.
extern "C" {
typedef ToolConf *ToolConf_NewProc(int slot_count);
typedef void ToolConf_ResetProc(ToolConf *table);
typedef ToolConf *ToolConf_ReadProc(ToolConf *table, void *unused, const char *name);
typedef ToolConf *ToolConf_ReadFromFileProc(ToolConf *table, const char *path);
typedef const char *ToolConf_LookupProc(ToolConf *table, const char *tag);
typedef ToolConf *ToolConf_UpdateTaggedProc(ToolConf *table, const char *tag, const char *value);

typedef int Dbg_InitialiseProc(ToolConf *config, const HostIF *hostif, DbgResultHook hook, const RDI_ProcVec *agent,
                               uintptr_t *state_inout, void *extra);
typedef void Dbg_FinaliseProc(DbgProcessorState *state, int target_dead);
typedef char *Dbg_DeviceNameProc(DbgProcessorState *state);
typedef int Dbg_RDIInfoProc(DbgProcessorState *state, unsigned code, void *arg1, void *arg2);
typedef int Dbg_ErrorToCharsProc(DbgProcessorState *state, int code, Dbg_Buf *buffer);
typedef int Dbg_ProgramStateToCharsProc(DbgProcessorState *state, int program_state, Dbg_Buf *buffer);
typedef int Dbg_NewBufProc(Dbg_Buf **out, int size);
typedef int Dbg_FreeBufProc(Dbg_Buf *buffer);
typedef int Dbg_StopProc(DbgProcessorState *state);

typedef int Dbg_LoadFileProc(DbgProcessorState *state, const char *path, Dbg_SymTable **out);
typedef Dbg_SymTable *Dbg_LastImageProc(DbgProcessorState *state);
typedef Dbg_SymTable *Dbg_NewSymTableProc(DbgProcessorState *state, const char *name);
typedef int Dbg_ReadWordsProc(DbgProcessorState *state, uint32_t *words, uint32_t address, uint32_t count);
typedef int Dbg_ReadBytesProc(DbgProcessorState *state, void *buffer, uint32_t address, uint32_t count,
                              unsigned access);
typedef int Dbg_ReadRegistersProc(DbgProcessorState *state, uint32_t *block, int mode, int block_mode);
typedef int Dbg_RegistersOfModeProc(DbgProcessorState *state, const RegisterDescriptor **table, int *count,
                                    const char *view, int mode, int current_mode);
typedef int Dbg_CurrentModeProc(DbgProcessorState *state);
typedef int Dbg_CurrentInstructionSizeProc(DbgProcessorState *state);
typedef int Dbg_InstructionAtProc(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code,
                                  Dbg_SymTable *table, Dbg_InstructionNameProc *names, Dbg_Buf *buffer,
                                  uint32_t *length);

typedef int Dbg_AddressToProcPosProc(DbgProcessorState *state, uint32_t address, Dbg_ProcPos *position);
typedef int Dbg_AddressToLLPosProc(DbgProcessorState *state, uint32_t address, Dbg_LLPos *position);
typedef int Dbg_ProcPosToAddressProc(DbgProcessorState *state, const Dbg_ProcPos *position, uint32_t *address);
typedef int Dbg_StringToBreakPosProc(DbgProcessorState *state, const Dbg_Environment *scope, const char *text,
                                     int length, DbgBreakPosition *position, char *buffer);

typedef int Dbgcpp_SetBreakPointProc(DbgProcessorState *state, uint32_t address, int count, const char *condition,
                                     int instruction_set);
typedef int Dbgcpp_RemoveBreakPointProc(DbgProcessorState *state, uint32_t address);
typedef int Dbg_SetWatchPointProc(DbgProcessorState *state, Dbg_Environment *env, const char *expression,
                                  const char *wait_for, int count, const char *condition, Dbg_WatchHitProc *proc,
                                  void *arg);
typedef int Dbgcpp_SetWatchPoint_HProc(DbgProcessorState *state, Dbg_Environment *env, const char *expression,
                                       const char *wait_for, int count, const char *condition,
                                       Dbg_WatchHitProc *proc, void *arg, int *number);

typedef int Dbg_GoProc(DbgProcessorState *state, int *program_state);
typedef int Dbg_StepProc(DbgProcessorState *state, int count, int flags, int *program_state);
typedef int Dbg_StepOutProc(DbgProcessorState *state, int *program_state);

typedef int Dbg_CurrentEnvironmentProc(DbgProcessorState *state, Dbg_Environment *env);
typedef int Dbg_PrevFrameProc(DbgProcessorState *state, Dbg_Environment *env);
typedef int Dbg_EnvironmentToPosProc(DbgProcessorState *state, const Dbg_Environment *env, Dbg_Pos *position);

typedef int Dbg_EvalExprProc(DbgProcessorState *state, Dbg_Environment *env, char *text, int flags, Dbg_Value *value);
typedef int Dbg_EvalExpr_epProc(DbgProcessorState *state, Dbg_Environment *env, char *text, char **end, int flags,
                                Dbg_Value *value);
typedef int Dbg_ValToCharsProc(DbgProcessorState *state, Dbg_Value *value, int unused, Dbg_ElementProc *element_proc,
                               void *element_arg, const char *format, Dbg_Buf *buffer);
typedef int Dbg_AssignProc(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source);
typedef int Dbg_DereferenceValueProc(DbgProcessorState *state, const Dbg_Value *value, Dbg_ImmediateValue *out);

typedef int Dbg_GetFileDetailsProc(DbgProcessorState *state, const Dbg_FileRequest *request, Dbg_FileDetails *out);
typedef int Dbg_GetFileLine_frProc(DbgProcessorState *state, Dbg_FileAccess *file, int line, Dbg_LineBuffer *buffer);
typedef int Dbg_FinishedWithFileProc(DbgProcessorState *state, Dbg_FileAccess *file);
}  // extern "C"

#endif

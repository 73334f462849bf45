/* tolva.dll's exports of declarations and environments: questions about one
 * declaration, type tests, source positions and addresses, the tables'
 * debugger symbols and statistics counters, environments and stack frames,
 * and the texts that name scopes, environments and breakpoint positions. */
#ifndef QOR_TOLVA_DECLARATIONS_H
#define QOR_TOLVA_DECLARATIONS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of a declaration (Dbg_SortOfDeclSpec, the kind a Dbg_DeclProc is told). */
enum {
  DbgDecl_Hidden = 0, /* made by a reader and hidden from name lookup */
  DbgDecl_TypeName = 1,
  DbgDecl_Variable = 2,
  DbgDecl_Procedure = 3,
  DbgDecl_Enumerator = 4,
  DbgDecl_ProcedureLike = 5,
  DbgDecl_OpenProcedure = 6, /* a procedure of the older tables without an end item */
  DbgDecl_ClassScope = 7
};

/* A declaration handle held by the client. */
typedef struct Dbg_DeclSpec {
  Dbg_DeclItem *item;
  uintptr_t words[2]; /* filled by the lookup or enumeration that made the handle */
} Dbg_DeclSpec;

/* A line position. */
typedef struct Dbg_LinePos {
  int32_t line;
  uint16_t statement;
  uint16_t column;
} Dbg_LinePos;

/* A file position. */
typedef struct Dbg_FilePos {
  Dbg_SymTable *table;
  const char *file_name;
  int32_t line;
  uint16_t statement;
  uint16_t column;
} Dbg_FilePos;

/* The position an environment stands for: kind 0 a source position, 1 a
 * position relative to a low-level symbol, 2 a bare address. */
enum { DbgPos_Source = 0, DbgPos_LowLevel = 1, DbgPos_Address = 2 };

typedef struct Dbg_Pos {
  int32_t kind;
  uint32_t address; /* the environment's address, whatever the kind */
  union {
    Dbg_ProcPos source;
    Dbg_LLPos low_level;
    uint32_t address;
  } u;
} Dbg_Pos;

/* The addresses [start, end) of code. */
typedef struct Dbg_AddressRange {
  uint32_t start;
  uint32_t end;
} Dbg_AddressRange;

static_assert(sizeof(Dbg_DeclSpec) == QOR_TOLVA_LAYOUT(12, 24), "a declaration handle is three words");
static_assert(offsetof(Dbg_DeclSpec, words) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_DeclSpec.words");
static_assert(sizeof(Dbg_LinePos) == 8, "a line position is 8 bytes");
static_assert(offsetof(Dbg_LinePos, statement) == 4, "Dbg_LinePos.statement");
static_assert(offsetof(Dbg_LinePos, column) == 6, "Dbg_LinePos.column");
static_assert(sizeof(Dbg_FilePos) == QOR_TOLVA_LAYOUT(16, 24), "a file position is 16 bytes (24)");
static_assert(offsetof(Dbg_FilePos, file_name) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_FilePos.file_name");
static_assert(offsetof(Dbg_FilePos, line) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_FilePos.line");
static_assert(offsetof(Dbg_FilePos, statement) == QOR_TOLVA_LAYOUT(12, 20), "Dbg_FilePos.statement");
static_assert(offsetof(Dbg_FilePos, column) == QOR_TOLVA_LAYOUT(14, 22), "Dbg_FilePos.column");
static_assert(sizeof(Dbg_Pos) == QOR_TOLVA_LAYOUT(28, 40), "a position is 28 bytes (40)");
static_assert(offsetof(Dbg_Pos, address) == 4, "Dbg_Pos.address");
static_assert(offsetof(Dbg_Pos, u) == 8, "Dbg_Pos.u (8-aligned in either)");
static_assert(sizeof(Dbg_AddressRange) == 8, "an address range is two words");
static_assert(offsetof(Dbg_AddressRange, end) == 4, "Dbg_AddressRange.end");

/* Called for each declaration an enumeration meets: (state, environment,
 * declaration, its kind, 0, argument); a nonzero answer stops the walk. */
typedef int Dbg_DeclProc(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclSpec *decl, int kind, int zero,
                         void *arg);

/* Enumeration modes of Dbg_EnumerateDeclarationsEx. */
enum { DbgEnum_Enclosing = 0, DbgEnum_EnclosingAndChained = 1, DbgEnum_InnermostOnly = 2 };

/* Called for each address range of the lines asked for. */
typedef int Dbg_LineRangeProc(void *arg, int32_t first_line, int32_t last_line, const Dbg_AddressRange *range);

/* ---- One declaration ---- */
const char *Dbg_NameOfDeclSpec(const Dbg_DeclSpec *decl);
void Dbg_TypeSpecOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_TypeSpec *type);
int Dbg_SortOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_StgClassOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_VarsAtSameAddress(const Dbg_DeclSpec *a, const Dbg_DeclSpec *b);
int Dbg_ArgCountOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_VarsDecribedForDeclSpec(const Dbg_DeclSpec *decl);
const char *Dbg_FileNameOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_DeclSpecToEnvironment(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbg_Environment *env,
                              int complete);

/* ---- Type tests ---- */
void Dbg_PrimitiveTypeToTypeSpec(Dbg_TypeSpec *type, int code);
int Dbg_TypeIsIntegral(const Dbg_TypeSpec *type);
int Dbg_TypeIsPointer(const Dbg_TypeSpec *type);
int Dbg_TypeIsFunction(const Dbg_TypeSpec *type);

/* ---- Positions ---- */
int Dbg_AddressToProcPos(DbgProcessorState *state, uint32_t address, Dbg_ProcPos *position);
int Dbg_ProcDescToLine(DbgProcessorState *state, Dbg_ProcPos *position, Dbg_LinePos *line);
int Dbg_ProcPosToAddress(DbgProcessorState *state, const Dbg_ProcPos *position, uint32_t *address);
int Dbg_FilePosToProc(DbgProcessorState *state, const Dbg_FilePos *position, const char **name);

/* A file position with the end column of its statement. */
typedef struct Dbgcpp_FilePos {
  Dbg_SymTable *table;
  const char *file_name;
  int32_t line;
  uint16_t statement;
  uint16_t column;
  uint16_t end_column;
} Dbgcpp_FilePos;

/* A procedure position followed by the end column of its statement. */
typedef struct Dbgcpp_ProcPos {
  Dbg_ProcPos position;
  uint16_t end_column;
} Dbgcpp_ProcPos;

/* Told each address of a file position: (argument, 0, address), or
 * (argument, error, 0) for a file whose conversion failed. */
typedef void Dbgcpp_AddressProc(void *arg, int error, uint32_t address);

/* The procedure position of an address; *at_statement_start = 1 when the
 * address begins its line-table row; a non-zero flag asks for the end column. */
int Dbgcpp_AddressToProcPos(DbgProcessorState *state, uint32_t address, Dbgcpp_ProcPos *out, int *at_statement_start,
                            int flag);
/* The addresses of the statement that holds the address. */
int Dbgcpp_AddressToLimits(DbgProcessorState *state, uint32_t address, Dbg_AddressRange *limits);
/* Every address of the position, over all the files of its name that hold
 * the line; ErrMess_NotFound when none was reported, ErrMess_EmptyStatement
 * when a file answered it.  With exactly one address the position's columns
 * become those of the statement found. */
int Dbgcpp_FilePosToAddress(DbgProcessorState *state, Dbgcpp_FilePos *position, Dbgcpp_AddressProc *proc, void *arg);
/* The name of the procedure holding the address, or null; always 0. */
int Dbgcpp_AddressToProcedureName(DbgProcessorState *state, uint32_t address, const char **name);
/* The symbol table whose code holds the address, or null. */
Dbg_SymTable *Dbgcpp_CodeToST(DbgProcessorState *state, uint32_t address);

/* ---- Tables ---- */
int Dbg_AddSymbol(Dbg_SymTable *table, const char *name, const Dbg_Value *value);

/* ---- Statistics ---- */
void *Dbg_StatisticsInc(DbgProcessorState *state, int keep, void *previous, void *current);
int32_t Dbg_StatisticsSize(DbgProcessorState *state);

/* ---- Environments and stack frames ---- */
Dbg_Environment *Dbg_NewEnvironment(DbgProcessorState *state);
void Dbg_DeleteEnvironment(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_CurrentEnvironment(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_NextFrame(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_PrevFrame(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_EnumerateDeclarations(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclProc *proc, void *arg);
int Dbg_EnumerateDeclarationsEx(DbgProcessorState *state, Dbg_Environment *env, int mode, Dbg_DeclProc *proc,
                                void *arg);
int Dbg_EnvironmentToPos(DbgProcessorState *state, const Dbg_Environment *env, Dbg_Pos *position);
int Dbg_ContainingEnvironment(DbgProcessorState *state, const Dbg_Environment *in, Dbg_Environment *out);
int Dbg_EnvToProcItem(DbgProcessorState *state, const Dbg_Environment *env, Dbg_DeclItem **item);
int Dbg_ProcPosToEnvironment(DbgProcessorState *state, const Dbg_ProcPos *position, int activation,
                             const Dbg_Environment *scope, Dbg_Environment *env);
uint32_t Dbg_CurrentPC(DbgProcessorState *state);

/* The client's view of environments: copy (answering the destination), the
 * current statement's address range and frame (answering the current pc),
 * the current frame address and environment, and the parts of one.  The
 * frame identifier of an environment is its frame address. */
Dbg_Environment *Dbgcpp_CopyEnvironment(DbgProcessorState *state, Dbg_Environment *destination,
                                        const Dbg_Environment *source);
uint32_t Dbgcpp_CurrentStatement(DbgProcessorState *state, uint32_t *start, uint32_t *end, int *frame);
uint32_t Dbgcpp_CurrentFP(DbgProcessorState *state);
Dbg_Environment *Dbgcpp_RootEnvironment(DbgProcessorState *state);
int Dbgcpp_AddrOfEnvironment(const Dbg_Environment *env, int *out);
int Dbgcpp_SymTableOfEnvironment(const Dbg_Environment *env, Dbg_SymTable **out);
/* ErrMess_NotFound when the environment lies in no procedure. */
int Dbgcpp_DeclSpecOfEnvironment(const Dbg_Environment *env, Dbg_DeclSpec *out);
/* 1 when both name the same table, procedure and block in the same frame. */
int Dbgcpp_SameEnvironment(DbgProcessorState *state, const Dbg_Environment *a, const Dbg_Environment *b);
int Dbgcpp_GetStackFrameID(DbgProcessorState *state, const Dbg_Environment *env, int *id);
/* Assigns the stack pointer (set_sp with sp) and the pc (set_pc) through the
 * register expressions "SP" and "PC", then makes the current environment at
 * the pc anew. */
int Dbgcpp_SetCurrentContext(DbgProcessorState *state, int set_sp, uint32_t *sp, int set_pc, uint32_t pc);

/* ---- Texts of scopes, environments and breakpoint positions ---- */
int Dbg_StringToEnv(DbgProcessorState *state, char *text, Dbg_Environment *env, int position_mode,
                    const Dbg_Environment *scope);
int Dbg_StringToEnvEx(DbgProcessorState *state, char *text, Dbg_Environment *env, int position_mode,
                      const Dbg_Environment *scope, int n);
/* The buffer receives a copy of the text and must hold length + 1 characters;
 * the names of the position point into it. */
int Dbg_StringToBreakPos(DbgProcessorState *state, const Dbg_Environment *scope, const char *text, int length,
                         DbgBreakPosition *position, char *buffer);
/* Calls proc(arg, first line, last line, range) for each address range of the
 * lines of the source files of that name: 0, or 0x103D when two or more
 * ranges were reported. */
int Dbg_MapAddressRangesForFileRange(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name,
                                     int32_t first_line, int32_t last_line, Dbg_LineRangeProc *proc, void *arg);

#ifdef __cplusplus
}
#endif

#endif

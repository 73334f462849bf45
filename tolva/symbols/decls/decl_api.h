// The exported operations on declarations, types, source positions, the
// tables' debugger symbols and the target's statistics counters, and the
// internal operations other areas build on.
#ifndef TOLVA_DECL_API_H
#define TOLVA_DECL_API_H

#include <stdint.h>

#include "dbg_environment.h"
#include "dbg_target.h"
#include "dbg_value.h"
#include "decl_items.h"
#include "type_spec.h"

struct DbgProcessorState;
struct Dbg_SymTable;
struct DbgController;

extern "C" {

// A declaration handle held by the client.
struct Dbg_DeclSpec {
  Dbg_DeclItem *item;
  uintptr_t words[2];  // filled by the lookup or enumeration that made the handle
};

// A procedure position.
struct Dbg_ProcPos {
  Dbg_SymTable *table;
  const char *file_name;
  const char *procedure_name;
  int32_t line;
  uint16_t statement;
  uint16_t column;
};
// 20 bytes in the 32-bit configuration, 32 in the 64-bit one: the words of a
// break position hold it in either.
static_assert(sizeof(Dbg_ProcPos) == (sizeof(void *) == 4 ? 20 : 32), "a procedure position is 20 bytes (32)");

// A line position.
struct Dbg_LinePos {
  int32_t line;
  uint16_t statement;
  uint16_t column;
};

// A file position.
struct Dbg_FilePos {
  Dbg_SymTable *table;
  const char *file_name;
  int32_t line;
  uint16_t statement;
  uint16_t column;
};

typedef int Dbg_AccessorProc(DbgProcessorState *state, int direction, void *location, void *immediate);

// ---- One declaration ----
const char *Dbg_NameOfDeclSpec(const Dbg_DeclSpec *decl);
void Dbg_TypeSpecOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_TypeSpec *type);
int Dbg_SortOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_StgClassOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_VarsAtSameAddress(const Dbg_DeclSpec *a, const Dbg_DeclSpec *b);
int Dbg_ArgCountOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_VarsDecribedForDeclSpec(const Dbg_DeclSpec *decl);
const char *Dbg_FileNameOfDeclSpec(const Dbg_DeclSpec *decl);
int Dbg_DeclSpecToEnvironment(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbg_Environment *env, int complete);

// ---- Type tests ----
void Dbg_PrimitiveTypeToTypeSpec(Dbg_TypeSpec *type, int code);
int Dbg_TypeIsIntegral(const Dbg_TypeSpec *type);
int Dbg_TypeIsPointer(const Dbg_TypeSpec *type);
int Dbg_TypeIsFunction(const Dbg_TypeSpec *type);

// ---- Positions ----
int Dbg_AddressToProcPos(DbgProcessorState *state, uint32_t address, Dbg_ProcPos *position);
int Dbg_ProcDescToLine(DbgProcessorState *state, Dbg_ProcPos *position, Dbg_LinePos *line);
int Dbg_ProcPosToAddress(DbgProcessorState *state, const Dbg_ProcPos *position, uint32_t *address);
int Dbg_FilePosToProc(DbgProcessorState *state, const Dbg_FilePos *position, const char **name);

// ---- Tables ----
int Dbg_AddSymbol(Dbg_SymTable *table, const char *name, const Dbg_Value *value);

// ---- Statistics ----
void *Dbg_StatisticsInc(DbgProcessorState *state, int keep, void *previous, void *current);
int32_t Dbg_StatisticsSize(DbgProcessorState *state);

}  // extern "C"

// ---- Internal operations ----

int dbg_hl_extent_of_decl(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl, uint32_t *start,
                          int32_t *size);
int dbg_hl_filepos_to_address(DbgProcessorState *state, const Dbg_FilePos *position, Dbg_SourcePos *source,
                              uint32_t *address);
int dbg_hl_add_dollar_var(DbgProcessorState *state, const char *name, Dbg_AccessorProc *accessor, uintptr_t location,
                          uint32_t storage, int32_t code, Dbg_PrintProc *print_proc, uintptr_t print_arg);
int dbg_hl_enter_base_types(DbgProcessorState *state);

// The type-name items of "long", "signed" and "unsigned" that the controller
// keeps for the expression parser.
const Dbg_BaseTypeItems *dbg_hl_base_type_items(const DbgController *controller);

// The statistics counters of a processor (set by the debugger variables).
void dbg_hl_set_statistics(DbgProcessorState *state, const Dbg_StatisticsBuffers &buffers);
Dbg_StatisticsBuffers dbg_hl_statistics(const DbgProcessorState *state);

#endif

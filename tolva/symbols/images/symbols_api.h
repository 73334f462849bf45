// The exported operations of symbol tables, image loading and low-level
// symbols, as the debug controller calls them.
#ifndef TOLVA_SYMBOLS_API_H
#define TOLVA_SYMBOLS_API_H

#include <stdint.h>

#include "llsym.h"
#include "symtab.h"

extern "C" {

// ---- Tables and images ----
Dbg_SymTable *Dbg_NewSymTable(DbgProcessorState *state, const char *name);
int Dbg_LoadFile(DbgProcessorState *state, const char *path, Dbg_SymTable **out);
int Dbg_ReadSymbols(DbgProcessorState *state, const char *path, Dbg_SymTable **out);
int Dbg_Reload(DbgProcessorState *state, Dbg_SymTable *table);
int Dbg_DeleteSymbols(DbgProcessorState *state, Dbg_SymTable **table);
int Dbg_RelocateSymbols(DbgProcessorState *state, ...);
Dbg_ImageAreaInfo *Dbg_ImageAreas(Dbg_SymTable *table);
Dbg_SymTable *Dbg_LastImage(DbgProcessorState *state);

// ---- Low-level symbols ----
Dbg_LLSymKind *Dbg_AsmSym(Dbg_SymTable *table, uint32_t address);
uint32_t Dbg_AsmAddr(Dbg_SymTable *table, int32_t line);
int32_t Dbg_AsmLinesInRange(Dbg_SymTable *table, uint32_t from, uint32_t to);
int Dbg_AddressToLLPos(DbgProcessorState *state, uint32_t address, Dbg_LLPos *position);
int Dbg_LLPosToAddress(DbgProcessorState *state, const Dbg_LLPos *position, uint32_t *address);
int Dbg_EnumerateLowLevelSymbols(DbgProcessorState *state, const char *pattern, Dbg_LLSymProc *proc, void *arg);
int32_t Dbg_LLNSyms(Dbg_SymTable *table);
int Dbg_GetLLSymbolInfo(Dbg_SymTable *table, int32_t index, uint32_t *address, const char **name);

}  // extern "C"

#endif

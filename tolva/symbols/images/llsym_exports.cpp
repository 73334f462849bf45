// The exported low-level symbol operations: positions relative to the
// nearest symbol, enumeration by name pattern, and the address array.
#include <stdlib.h>

#include "dbg_errors.h"
#include "llsym.h"
#include "llsym_pattern.h"
#include "tolva/symbols.h"
#include "symtab.h"
#include "symtab_tasks.h"

namespace {

// Walks the named symbols of one table, buckets in index order and chains
// in chain order; a nonzero visit result stops the walk.
template <typename Visit>
int walk_named(const Dbg_SymTable *table, const PatProgram *program, Visit visit) {
  // The walk uses the hash buckets, not the address array, so anonymous markers are skipped and
  // names come in no address order. Within a bucket the newest name comes first.
  if (!table || !table->llsyms) return 0;
  for (const DbgLLSymNode *head : table->llsyms->buckets) {
    for (const DbgLLSymNode *node = head; node; node = node->next) {
      if (!llsym_pattern_matches(program, node->symbol.name)) continue;
      int result = visit(node->symbol);
      if (result != 0) return result;
    }
  }
  return 0;
}

}  // namespace

// A nonzero result from the callback ends the walk and is returned as it is, so the caller sees it
// in the same place as ErrMess_OutOfStore.
int llsym_enumerate_matching(const Dbg_SymTable *table, const char *pattern, LLSymNameProc *proc, void *arg) {
  if (!proc) return 0;
  PatProgram *program = llsym_compile_pattern(pattern);
  if (!program) return ErrMess_OutOfStore;
  int result =
      walk_named(table, program, [&](const Dbg_LLSymbol &symbol) { return proc(symbol.name, symbol.address, arg); });
  free(program);
  return result;
}

extern "C" {

// Takes the highest named symbol at or below the address over all tables of the task. The search
// under it is binary, so the tables' indexes must have been finished, that is, sorted.
int Dbg_AddressToLLPos(DbgProcessorState *state, uint32_t address, Dbg_LLPos *position) {
  if (!position) return ErrMess_Internal;
  const Dbg_LLSymbol *nearest = nullptr;
  Dbg_SymTable *nearest_table = nullptr;
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
    const Dbg_LLSymbol *symbol = llsym_nearest_named_in(node->table, address);
    // The strict comparison lets the earlier table win when two have a symbol at the same address.
    if (symbol && (!nearest || symbol->address > nearest->address)) {
      nearest = symbol;
      nearest_table = node->table;
    }
  }
  // With no symbol below, the offset carries the whole address and the null name tells
  // Dbg_LLPosToAddress to hand it back unchanged.
  if (!nearest) {
    position->table = nullptr;
    position->name = nullptr;
    position->offset = int32_t(address);
    return 0;
  }
  position->table = nearest_table;
  position->name = nearest->name;
  // With the nearest symbol at 0x8000, address 0x8010 gives offset 16.
  position->offset = int32_t(address - nearest->address);
  return 0;
}

int Dbg_LLPosToAddress(DbgProcessorState *, const Dbg_LLPos *position, uint32_t *address) {
  if (!position || !address) return ErrMess_Internal;
  if (!position->name) {
    *address = uint32_t(position->offset);
    return 0;
  }
  // The liveness test has to come before the lookup, which reads through the table pointer.
  if (!symtab_is_live(position->table)) return ErrMess_NoSuchSymTable;
  uint32_t base;
  // The name is searched ignoring letter case, and the offset is then added with 32-bit wrap: base
  // 0x8000 and offset -4 give 0x7FFC.
  if (!llsym_lookup_address(position->table, position->name, &base)) return ErrMess_NotFound;
  *address = base + uint32_t(position->offset);
  return 0;
}

int Dbg_EnumerateLowLevelSymbols(DbgProcessorState *state, const char *pattern, Dbg_LLSymProc *proc, void *arg) {
  if (!proc) return 0;
  PatProgram *program = llsym_compile_pattern(pattern);
  if (!program) return ErrMess_OutOfStore;
  int result = 0;
  // The pattern is compiled once for all tables, and testing result here makes a nonzero callback
  // result stop the remaining tables too.
  for (DbgImageNode *node = symtab_task_tables(state); node && result == 0; node = node->next) {
    result = walk_named(node->table, program,
                        [&](const Dbg_LLSymbol &symbol) { return proc(state, symbol.name, symbol.address, arg); });
  }
  free(program);
  return result;
}

// Counts the entries of the address array, anonymous markers included, so it is the upper bound
// for the index of Dbg_GetLLSymbolInfo.
int32_t Dbg_LLNSyms(Dbg_SymTable *table) {
  if (!symtab_is_live(table) || !table->llsyms) return 0;
  return table->llsyms->count;
}

int Dbg_GetLLSymbolInfo(Dbg_SymTable *table, int32_t index, uint32_t *address, const char **name) {
  if (!symtab_is_live(table)) return ErrMess_NoSuchSymTable;
  if (!table->llsyms || index < 0 || index >= table->llsyms->count) return ErrMess_NotFound;
  const Dbg_LLSymbol *symbol = table->llsyms->by_address[index];
  bool named = symbol->name[0] != '\0';
  // An anonymous entry still returns 0, but with an empty name and the address 0xFFFFFFFF in place
  // of its own.
  if (address) *address = named ? symbol->address : 0xFFFFFFFFu;
  if (name) *name = symbol->name;
  return 0;
}

}  // extern "C"

// Low-level (linker) symbols of a symbol table: the name index, the address
// array with its anonymous code and data markers, and their lookups.
#ifndef TOLVA_LLSYM_H
#define TOLVA_LLSYM_H

#include <stdint.h>

#include "tolva/symbols.h"

// Kind bits of a low-level symbol.
enum : uint32_t {
  LLSym_TypeKnown = 0x001,
  LLSym_Data = 0x002,
  LLSym_QorCode = 0x004,
  LLSym_LiskCode = 0x008,
  LLSym_LiskBl = 0x010,
  LLSym_FnPointer = 0x020,
  LLSym_Litpoolend = 0x040,
  LLSym_Vtable = 0x080,
  LLSym_Veneer = 0x100,
  LLSym_Sized = 0x200,
  LLSym_VarFnCall = 0x400
};

// The bits a symbol keeps through merging and classification.
enum : uint32_t { LLSym_OwnBits = LLSym_Vtable | LLSym_Veneer | LLSym_Sized | LLSym_VarFnCall };

// Kinds of llsym_add.
enum { LLKind_QorCode = 0, LLKind_LiskCode = 1, LLKind_Data = 2, LLKind_Absolute = 3 };

struct Dbg_LLSymbol {
  uint32_t address;
  int32_t line;  // assembly line number, set when the index is finished
  uint32_t kind;
  char name[1];  // empty for an anonymous marker
};

// A named symbol's node in its hash chain.
struct DbgLLSymNode {
  DbgLLSymNode *next;
  DbgLLSymNode *sized_next;  // chain in the sized lookup table
  uint32_t folded;           // hash of the upper-cased name
  Dbg_LLSymbol symbol;
};

enum { LLSym_BucketCount = 1017 };

// A block of the index's node store: nodes are carved from blocks in turn
// rather than allocated one by one.
struct DbgLLSymBlock {
  DbgLLSymBlock *next;
  size_t used;
  size_t size;
};

struct Dbg_LLSymIndex {
  DbgLLSymNode *buckets[LLSym_BucketCount];
  int32_t count;
  int32_t capacity;
  Dbg_LLSymbol **by_address;
  int32_t mapping_symbols;  // a "$" + lower-case letter name was added
  // The lookup table sized for the count: each bucket of the name hash is
  // split into `sized_split` slots by the upper-cased name's hash, so that a
  // lookup only compares the names that can match.  Null until the first
  // named symbol.
  DbgLLSymNode **sized;
  uint32_t sized_split;  // a power of two
  int32_t named_count;
  DbgLLSymBlock *blocks;  // newest first
};

// What lies at an address (Dbg_LLSymKind, the answer of Dbg_AsmSym), the
// position relative to a low-level symbol (Dbg_LLPos) and the enumeration
// procedure are public (tolva/records.h, tolva/symbols.h).

// The name hash shared with the name index: h = 33h + c over signed characters.
uint32_t llsym_hash(const char *name);
// The hash of a name with its letters upper-cased: names that differ only in
// letter case share it.
uint32_t llsym_folded_hash(const char *name);

// ---- Making ----
int llsym_new_index(Dbg_SymTable *table);
void llsym_free_index(Dbg_SymTable *table);
int llsym_add(Dbg_SymTable *table, const char *name, int kind, uint32_t address, int sized);
int llsym_mark_qor_code(Dbg_SymTable *table, uint32_t address);
int llsym_mark_lisk_code(Dbg_SymTable *table, uint32_t address);
int llsym_mark_data(Dbg_SymTable *table, uint32_t address);
void llsym_finish_index(Dbg_SymTable *table);

// ---- Lookups ----
// The named symbol of that name (letter case ignored within the name's
// bucket); null when absent.
const Dbg_LLSymbol *llsym_find(const Dbg_SymTable *table, const char *name);
int llsym_lookup(const Dbg_SymTable *table, const char *name, int32_t *value);
int llsym_lookup_address(const Dbg_SymTable *table, const char *name, uint32_t *address);
int llsym_lookup_all(DbgProcessorState *state, const char *name, uint32_t *value);
const char *llsym_nearest_named(DbgProcessorState *state, uint32_t address, uint32_t *symbol_address,
                                Dbg_SymTable **table);
// The nearest named symbol at or below the address in one table; null when none.
const Dbg_LLSymbol *llsym_nearest_named_in(const Dbg_SymTable *table, uint32_t address);
int llsym_code_state_at(DbgProcessorState *state, uint32_t address, int *lisk);
int llsym_is_data_at(const Dbg_SymTable *table, uint32_t address);
int llsym_data_width_at(const Dbg_SymTable *table, uint32_t address);

// ---- Walks ----
typedef int LLSymKindProc(const Dbg_LLSymKind *kind, void *arg);
int llsym_enumerate_addresses(const Dbg_SymTable *table, LLSymKindProc *proc, void *arg);
int llsym_count_addresses(const Dbg_SymTable *table);
typedef int LLSymNameProc(const char *name, uint32_t address, void *arg);
// 0, the first nonzero proc result, or 0x1005 when the pattern cannot be compiled.
int llsym_enumerate_matching(const Dbg_SymTable *table, const char *pattern, LLSymNameProc *proc, void *arg);

// ---- Internals shared by the index files ----
// Index of the covering entry of an address in the address array, -1 when none.
int llsym_covering_index(const Dbg_LLSymIndex *index, uint32_t address);
// The natural width (4, 2 or 1) at an address, capped at cap and bounded by
// the next higher symbol address.
int llsym_natural_width(const Dbg_LLSymIndex *index, uint32_t address, int cap);
// Whether a name contains neither '$' nor '!'.
bool llsym_plain_name(const char *name);

#endif

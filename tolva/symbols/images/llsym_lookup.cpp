// Lookups of low-level symbols by name and by address, in one table or in
// every table of a processor's task.
#include <string.h>

#include "llsym.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "target_records.h"
#include "text_compare.h"

namespace {

const Dbg_LLSymIndex *index_of(const Dbg_SymTable *table) {
  const Dbg_LLSymIndex *index = table ? table->llsyms : nullptr;
  return index && index->count > 0 ? index : nullptr;
}

// Index of the first entry whose address is above the address; count when none.
int first_above(const Dbg_LLSymIndex *index, uint32_t address) {
  int low = 0, high = index->count;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (index->by_address[middle]->address <= address)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace

int llsym_covering_index(const Dbg_LLSymIndex *index, uint32_t address) {
  if (!index || index->count == 0) return -1;
  int last = first_above(index, address) - 1;
  if (last < 0) return -1;
  uint32_t at = index->by_address[last]->address;
  for (int i = last; i >= 0 && index->by_address[i]->address == at; --i)
    if (llsym_plain_name(index->by_address[i]->name)) return i;
  return last;
}

int llsym_natural_width(const Dbg_LLSymIndex *index, uint32_t address, int cap) {
  uint32_t distance = uint32_t(cap);
  int next = index ? first_above(index, address) : 0;
  if (index && next < index->count) {
    uint32_t to_next = index->by_address[next]->address - address;
    if (to_next < distance) distance = to_next;
  }
  if (distance == 4 && (address & 3u) == 0) return 4;
  if (distance >= 2 && (address & 1u) == 0) return 2;
  return 1;
}

// The first name of the exact name's bucket (newest first) equal to it
// ignoring letter case.  Such names have the same upper-cased hash, so only
// the bucket's slot of that hash in the sized table is searched, and in it
// only nodes of that hash are compared.
const Dbg_LLSymbol *llsym_find(const Dbg_SymTable *table, const char *name) {
  const Dbg_LLSymIndex *index = table ? table->llsyms : nullptr;
  if (!index || !name) return nullptr;
  uint32_t hash = llsym_hash(name);
  if (!index->sized) {  // memory ran out for the sized table: the hash chain alone
    for (const DbgLLSymNode *node = index->buckets[hash % LLSym_BucketCount]; node; node = node->next)
      if (text_icmp(node->symbol.name, name) == 0) return &node->symbol;
    return nullptr;
  }
  uint32_t folded = llsym_folded_hash(name);
  uint32_t slot = (hash % LLSym_BucketCount) * index->sized_split + (folded & (index->sized_split - 1));
  for (const DbgLLSymNode *node = index->sized[slot]; node; node = node->sized_next)
    if (node->folded == folded && text_icmp(node->symbol.name, name) == 0) return &node->symbol;
  return nullptr;
}

int llsym_lookup(const Dbg_SymTable *table, const char *name, int32_t *value) {
  const Dbg_LLSymbol *symbol = llsym_find(table, name);
  if (!symbol) return 0;
  if (value) *value = int32_t(symbol->address);
  return 1;
}

int llsym_lookup_address(const Dbg_SymTable *table, const char *name, uint32_t *address) {
  const Dbg_LLSymbol *symbol = llsym_find(table, name);
  if (!symbol) return 0;
  if (address) *address = symbol->address;
  return 1;
}

int llsym_lookup_all(DbgProcessorState *state, const char *name, uint32_t *value) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next)
    if (llsym_lookup_address(node->table, name, value)) return 1;
  return 0;
}

const Dbg_LLSymbol *llsym_nearest_named_in(const Dbg_SymTable *table, uint32_t address) {
  const Dbg_LLSymIndex *index = index_of(table);
  if (!index) return nullptr;
  int i = first_above(index, address) - 1;
  while (i >= 0 && index->by_address[i]->name[0] == '\0') --i;
  if (i < 0) return nullptr;
  // Among the named entries at that address, the first found walking
  // backwards with a plain name, else the last one.
  uint32_t at = index->by_address[i]->address;
  for (int j = i; j >= 0 && index->by_address[j]->address == at; --j) {
    const Dbg_LLSymbol *symbol = index->by_address[j];
    if (symbol->name[0] != '\0' && llsym_plain_name(symbol->name)) return symbol;
  }
  return index->by_address[i];
}

const char *llsym_nearest_named(DbgProcessorState *state, uint32_t address, uint32_t *symbol_address,
                                Dbg_SymTable **table) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
    const Dbg_LLSymbol *symbol = llsym_nearest_named_in(node->table, address);
    if (!symbol) continue;
    if (symbol_address) *symbol_address = symbol->address;
    if (table) *table = node->table;
    return symbol->name;
  }
  return nullptr;
}

int llsym_code_state_at(DbgProcessorState *state, uint32_t address, int *lisk) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
    const Dbg_LLSymIndex *index = index_of(node->table);
    int i = llsym_covering_index(index, address);
    if (i < 0) continue;
    if (lisk) *lisk = (index->by_address[i]->kind & LLSym_LiskCode) != 0;
    return 1;
  }
  return 0;
}

int llsym_is_data_at(const Dbg_SymTable *table, uint32_t address) {
  const Dbg_LLSymIndex *index = index_of(table);
  int i = llsym_covering_index(index, address);
  return i >= 0 && (index->by_address[i]->kind & LLSym_Data) != 0;
}

int llsym_data_width_at(const Dbg_SymTable *table, uint32_t address) {
  if (!table) return 4;
  return llsym_natural_width(index_of(table), address, 4);
}

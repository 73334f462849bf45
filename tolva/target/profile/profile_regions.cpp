// The procedure region table of an image: every sized code symbol with a
// name, the runtime's own routines left out, and the end of the image's code.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "dbg_errors.h"
#include "llsym.h"
#include "profile.h"
#include "symtab.h"

namespace {

// The runtime's routines, which are no procedures of the program.
const char *const kRuntimeNames[] = {
    "_estext",          "__call_ip",        "__rt_stkovf_split_big", "__rt_stack_overflow",
    "__fp_exception",   "__fpl_exception",  "_fp_trapveneer",        "__fpl_cmpreturn",
    "__fpl_return_NaN", "__fpl_normalise2", "__fpl_fcheck_NaN2",     "__fpl_dcheck_NaN2",
    "__dunder",         "__dunder_d",
};

bool runtime_name(const char *name) {
  // Every listed runtime name begins with an underscore, so this test spares other names the
  // string compares; a listed name without one would never match.
  if (name[0] != '_') return false;
  for (const char *runtime : kRuntimeNames)
    if (strcmp(name, runtime) == 0) return true;
  return false;
}

bool makes_region(const Dbg_LLSymbol *symbol) {
  return symbol && !(symbol->kind & LLSym_Data) && (symbol->kind & LLSym_Sized) && symbol->name[0] &&
         !runtime_name(symbol->name);
}

// Counts the terminating NUL before rounding up to 4, so a name of 3 characters takes 4 bytes and
// one of 4 takes 8.
uint32_t padded(size_t length) { return uint32_t((length + 4) & ~size_t(3)); }

}  // namespace

// Sizes the strings in a first pass and copies them in a second, both through padded() so the
// offsets fit the allocation. The caller owns the result; a null table yields just the end entry,
// at address 0.
int dbg_region_table_build(const Dbg_SymTable *table, DbgRegionTable **out) {
  *out = nullptr;
  std::vector<const Dbg_LLSymbol *> procedures;
  const Dbg_LLSymIndex *index = table ? table->llsyms : nullptr;
  // Keeps the index's address order, which dbg_region_of needs for its search.
  for (int32_t i = 0; index && i < index->count; ++i)
    if (makes_region(index->by_address[i])) procedures.push_back(index->by_address[i]);
  uint32_t strings_size = 0;
  for (const Dbg_LLSymbol *symbol : procedures) strings_size += padded(strlen(symbol->name));

  DbgRegionTable *regions = static_cast<DbgRegionTable *>(calloc(1, sizeof(DbgRegionTable)));
  if (!regions) return ErrMess_OutOfStore;
  regions->count = int32_t(procedures.size() + 1);
  regions->strings_size = int32_t(strings_size);
  // The zero fill supplies the NULs and padding, since only the characters are copied. At least
  // one byte is asked for because calloc(0) may return null, which would pass for a failure.
  regions->strings = static_cast<char *>(calloc(strings_size ? strings_size : 1, 1));
  regions->entries = static_cast<DbgRegionEntry *>(calloc(size_t(regions->count), sizeof(DbgRegionEntry)));
  if (!regions->strings || !regions->entries) {
    dbg_region_table_free(regions);
    return ErrMess_OutOfStore;
  }
  uint32_t offset = 0;
  for (size_t i = 0; i < procedures.size(); ++i) {
    size_t length = strlen(procedures[i]->name);
    memcpy(regions->strings + offset, procedures[i]->name, length);
    regions->entries[i] = DbgRegionEntry{int32_t(offset), procedures[i]->address};
    offset += padded(length);
  }
  regions->entries[procedures.size()] = DbgRegionEntry{0, table ? table->areas.ro_limit : 0};
  *out = regions;
  return 0;
}

void dbg_region_table_free(DbgRegionTable *regions) {
  if (!regions) return;
  free(regions->strings);
  free(regions->entries);
  free(regions);
}

// Binary search for an exact start: with starts 0x8000 and 0x8028 and the end 0x8034, 0x8028 gives
// 1, while 0x8004 and 0x8034 give -1.
int dbg_region_of(const DbgRegionTable *regions, uint32_t address) {
  if (!regions) return -1;
  int low = 0;
  int high = regions->count - 2;  // the end entry starts no procedure
  while (low <= high) {
    int middle = low + (high - low) / 2;
    uint32_t start = regions->entries[middle].start;
    if (start == address) return middle;
    if (start < address)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

// What lies at an address of an image (code of either instruction set, or
// data of its natural width) and the assembly line numbers of addresses.
#include <string.h>

#include "llsym.h"
#include "tolva/symbols.h"
#include "symtab.h"

namespace {

// The one record Dbg_AsmSym answers with; every call overwrites it.
Dbg_LLSymKind asm_symbol_kind;

const Dbg_LLSymIndex *live_index(const Dbg_SymTable *table) {
  if (!table || !symtab_is_live(table)) return nullptr;
  const Dbg_LLSymIndex *index = table->llsyms;
  return index && index->count > 0 ? index : nullptr;
}

// The width an entry gives at an address: data its natural width, Lisk 2,
// Qor 4, otherwise 0.
int32_t width_of(const Dbg_LLSymIndex *index, const Dbg_LLSymbol *entry, uint32_t address) {
  if (entry->kind & LLSym_Data) return llsym_natural_width(index, address, 4);
  if (entry->kind & LLSym_LiskCode) return 2;
  if (entry->kind & LLSym_QorCode) return 4;
  return 0;
}

// Fills the record from the entry that covers the address, as Dbg_AsmSym
// does (without the walk back for an entry that gives no width).
void describe(const Dbg_LLSymIndex *index, const Dbg_LLSymbol *entry, uint32_t address, Dbg_LLSymKind *kind) {
  memset(kind, 0, sizeof *kind);
  bool exact = entry->address == address;
  kind->address = entry->address;
  if (entry->kind & LLSym_Data) {
    kind->data = 1;
    if (exact) kind->fn_pointer = (entry->kind & LLSym_FnPointer) != 0;
    kind->width = llsym_natural_width(index, address, 4);
  } else if (entry->kind & LLSym_LiskCode) {
    kind->width = 2;
    if (exact) kind->lisk_bl = (entry->kind & LLSym_LiskBl) != 0;
  } else if (entry->kind & LLSym_QorCode) {
    kind->width = 4;
  }
  if (exact && !(entry->kind & LLSym_Data)) {
    kind->veneer = (entry->kind & LLSym_Veneer) != 0;
    kind->sized = (entry->kind & LLSym_Sized) != 0;
    kind->var_fn_call = (entry->kind & LLSym_VarFnCall) != 0;
  }
  if (exact && entry->name[0] != '\0') kind->name = entry->name;
}

// The assembly line of an address in a finished index.
int32_t line_of(const Dbg_LLSymIndex *index, uint32_t address) {
  int i = llsym_covering_index(index, address);
  if (i < 0) return int32_t(address / 4);
  const Dbg_LLSymbol *entry = index->by_address[i];
  if ((entry->kind & LLSym_LiskBl) && address > entry->address) address -= 2;
  int32_t width = (entry->kind & LLSym_Data)       ? llsym_natural_width(index, address, 4)
                  : (entry->kind & LLSym_LiskCode) ? 2
                                                   : 4;
  return entry->line + int32_t((address - entry->address) / uint32_t(width));
}

}  // namespace

extern "C" {

Dbg_LLSymKind *Dbg_AsmSym(Dbg_SymTable *table, uint32_t address) {
  Dbg_LLSymKind *kind = &asm_symbol_kind;
  memset(kind, 0, sizeof *kind);
  const Dbg_LLSymIndex *index = live_index(table);
  int i = llsym_covering_index(index, address);
  if (i < 0) {
    kind->width = 4;
    return kind;
  }
  describe(index, index->by_address[i], address, kind);
  if (kind->width != 0) return kind;
  // An entry that tells no code or data kind: the nearest one below that does.
  uint32_t below = index->by_address[i]->address;
  while (below != 0) {
    int j = llsym_covering_index(index, below - 1);
    if (j < 0) break;
    int32_t width = width_of(index, index->by_address[j], address);
    if (width != 0) {
      kind->width = width;
      return kind;
    }
    below = index->by_address[j]->address;
  }
  kind->width = 0;
  return kind;
}

uint32_t Dbg_AsmAddr(Dbg_SymTable *table, int32_t line) {
  if (line < 0) return uint32_t(line) * 4u;
  const Dbg_LLSymIndex *index = live_index(table);
  if (!index) return uint32_t(line) * 4u;
  // The last entry whose line is at or below the line.
  int low = 0, high = index->count;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (index->by_address[middle]->line <= line)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0) return uint32_t(line) * 4u;
  const Dbg_LLSymbol *entry = index->by_address[low - 1];
  if ((entry->kind & LLSym_LiskBl) && line > entry->line) ++line;
  uint32_t steps = uint32_t(line - entry->line);
  if (!(entry->kind & LLSym_Data)) return entry->address + steps * ((entry->kind & LLSym_LiskCode) ? 2u : 4u);

  // Data: natural units from the entry, whole words at once where aligned.
  bool has_next = low < index->count;
  uint32_t next = has_next ? index->by_address[low]->address : 0;
  uint32_t position = entry->address;
  while (steps > 0) {
    if ((position & 3u) == 0) {
      uint32_t words = steps;
      if (has_next && next > position) {
        uint32_t room = (next - position) / 4;
        if (room < words) words = room;
      } else if (has_next) {
        words = 0;
      }
      if (words > 0) {
        position += words * 4;
        steps -= words;
        continue;
      }
    }
    position += uint32_t(llsym_natural_width(index, position, 4));
    --steps;
  }
  return position;
}

int32_t Dbg_AsmLinesInRange(Dbg_SymTable *table, uint32_t from, uint32_t to) {
  const Dbg_LLSymIndex *index = live_index(table);
  if (!index) return int32_t(to / 4) - int32_t(from / 4);
  return line_of(index, to) - line_of(index, from);
}

}  // extern "C"

int llsym_enumerate_addresses(const Dbg_SymTable *table, LLSymKindProc *proc, void *arg) {
  const Dbg_LLSymIndex *index = live_index(table);
  if (!index || !proc) return 0;
  Dbg_LLSymKind kind;
  for (int i = 0; i < index->count;) {
    uint32_t address = index->by_address[i]->address;
    int end = i + 1;
    while (end < index->count && index->by_address[end]->address == address) ++end;
    describe(index, index->by_address[llsym_covering_index(index, address)], address, &kind);
    int result = proc(&kind, arg);
    if (result != 0) return result;
    i = end;
  }
  return 0;
}

int llsym_count_addresses(const Dbg_SymTable *table) {
  const Dbg_LLSymIndex *index = live_index(table);
  if (!index) return 0;
  int count = 0;
  for (int i = 0; i < index->count; ++i)
    if (i == 0 || index->by_address[i]->address != index->by_address[i - 1]->address) ++count;
  return count;
}

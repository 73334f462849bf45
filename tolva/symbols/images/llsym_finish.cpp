// Finishing a table's low-level symbol index once all symbols were added:
// sort by address, merge the entries of each address, classify what code or
// data each entry stands in, and number the assembly lines.
#include <stdlib.h>

#include "llsym.h"
#include "symtab.h"

namespace {

bool anonymous(const Dbg_LLSymbol *symbol) { return symbol->name[0] == '\0'; }

// Whether a moves in front of b: a lower address, or the same address with b
// anonymous (named entries end up before anonymous ones at one address).
bool moves_in_front(const Dbg_LLSymbol *a, const Dbg_LLSymbol *b) {
  return a->address < b->address || (a->address == b->address && anonymous(b));
}

// Shell sort with the gaps 1, 4, 13, 40, ... (h -> 3h + 1).
void sort_by_address(Dbg_LLSymbol **entries, int count) {
  int gap = 1;
  while (3 * gap + 1 <= count) gap = 3 * gap + 1;
  for (; gap >= 1; gap = (gap - 1) / 3) {
    for (int i = gap; i < count; ++i) {
      Dbg_LLSymbol *moving = entries[i];
      int j = i;
      while (j >= gap && moves_in_front(moving, entries[j - gap])) {
        entries[j] = entries[j - gap];
        j -= gap;
      }
      entries[j] = moving;
    }
  }
}

// Merge priority: 1 type known, 2 named, 3 literal-pool end, 4 other.
int merge_priority(const Dbg_LLSymbol *symbol) {
  if (symbol->kind & LLSym_TypeKnown) return 1;
  if (!anonymous(symbol)) return 2;
  if (symbol->kind & LLSym_Litpoolend) return 3;
  return 4;
}

uint32_t tidy_bits(uint32_t bits) {
  if (bits & LLSym_LiskCode)
    bits &= ~(LLSym_QorCode | LLSym_Data);
  else if (bits & LLSym_QorCode)
    bits &= ~LLSym_Data;
  if (!(bits & LLSym_Data)) bits &= ~LLSym_FnPointer;
  return bits;
}

// Merges each run of entries at one address into its named entries (or its
// first entry when it has none); returns the new count.
int merge_runs(Dbg_LLSymbol **entries, int count) {
  int kept = 0;
  for (int first = 0; first < count;) {
    int end = first + 1;
    while (end < count && entries[end]->address == entries[first]->address) ++end;

    uint32_t collected = entries[first]->kind;
    int best = merge_priority(entries[first]);
    bool any_named = !anonymous(entries[first]);
    for (int i = first + 1; i < end; ++i) {
      const Dbg_LLSymbol *other = entries[i];
      int priority = merge_priority(other);
      if (!anonymous(other)) any_named = true;
      if (priority < best) {
        collected = other->kind | (collected & LLSym_OwnBits);
        best = priority;
      } else {
        collected |= other->kind & LLSym_OwnBits;
        if (priority == best) collected |= other->kind & (LLSym_QorCode | LLSym_LiskCode | LLSym_Data);
      }
    }
    collected = tidy_bits(collected);

    for (int i = first; i < end; ++i) {
      Dbg_LLSymbol *entry = entries[i];
      if (any_named ? !anonymous(entry) : i == first) {
        entry->kind = collected;
        entries[kept++] = entry;
      }
    }
    first = end;
  }
  return kept;
}

const uint32_t kStateBits = LLSym_Data | LLSym_QorCode | LLSym_LiskCode | LLSym_Litpoolend;

// The state an entry sets: its bits without lisk_bl and fn_pointer.
uint32_t state_from(uint32_t bits) { return bits & ~(LLSym_LiskBl | LLSym_FnPointer); }

// An entry taking the current state keeps its own vtable, veneer, sized and
// var_fn_call bits.
void take_state(Dbg_LLSymbol *entry, uint32_t state) {
  entry->kind = (state_from(state) & ~LLSym_OwnBits) | (entry->kind & LLSym_OwnBits);
}

void classify(Dbg_LLSymbol **entries, int count, bool mapping_symbols) {
  if (count == 0) return;
  Dbg_LLSymbol *first = entries[0];
  uint32_t state = 0;
  if (mapping_symbols) {
    if (!(first->kind & LLSym_TypeKnown))
      first->kind = LLSym_TypeKnown | LLSym_QorCode | (first->kind & LLSym_OwnBits);
    else if (!(first->kind & kStateBits))
      first->kind |= LLSym_QorCode;
    for (int i = 0; i < count; ++i) {
      Dbg_LLSymbol *entry = entries[i];
      if (entry->kind & LLSym_TypeKnown)
        state = state_from(entry->kind);
      else
        take_state(entry, state);
    }
    return;
  }

  if (!(first->kind & kStateBits)) first->kind |= LLSym_QorCode;
  bool lisk = false;
  for (int i = 0; i < count; ++i) {
    Dbg_LLSymbol *entry = entries[i];
    if (entry->kind & kStateBits) {
      if (entry->kind & LLSym_QorCode) lisk = false;
      if (entry->kind & LLSym_LiskCode) lisk = true;
      if (entry->kind & LLSym_Litpoolend) entry->kind |= lisk ? LLSym_LiskCode : LLSym_QorCode;
      state = state_from(entry->kind);
    } else {
      take_state(entry, state);
    }
  }
}

// Natural width of a position by its alignment alone, capped at the unit.
uint32_t aligned_width(uint32_t position, uint32_t unit) {
  uint32_t width = (position & 3u) == 0 ? 4u : (position & 1u) == 0 ? 2u : 1u;
  return width < unit ? width : unit;
}

// Natural width of a position bounded by c, capped at the unit.
uint32_t bounded_width(uint32_t position, uint32_t c, uint32_t unit) {
  uint32_t distance = c - position;
  if (distance > 4) distance = 4;
  uint32_t width = (distance == 4 && (position & 3u) == 0) ? 4u : (distance >= 2 && (position & 1u) == 0) ? 2u : 1u;
  return width < unit ? width : unit;
}

void number_lines(Dbg_LLSymbol **entries, int count) {
  uint32_t position = 0;
  int32_t line = 0;
  uint32_t unit = 4;
  for (int first = 0; first < count;) {
    uint32_t c = entries[first]->address;
    int end = first + 1;
    while (end < count && entries[end]->address == c) ++end;
    bool data = (entries[first]->kind & LLSym_Data) != 0;
    uint32_t word_below = c & ~3u;

    if (position < word_below && (position & 3u) != 0) {
      if (data) {
        while (position < word_below && (position & 3u) != 0) {
          position += aligned_width(position, unit);
          ++line;
        }
      } else if (unit == 4 || (position & 1u) != 0) {
        // Steps of the unit never reach a word boundary from here.
        uint32_t steps = (word_below - position + unit - 1) / unit;
        position += steps * unit;
        line += int32_t(steps);
      } else {
        position += unit;
        ++line;
      }
    }
    if (position < word_below && (position & 3u) == 0) {
      line += int32_t((word_below - position) / unit);
      position = word_below;
    }
    while (position < c && position < 0xFFFFFFFCu) {
      position += data ? bounded_width(position, c, unit) : unit;
      ++line;
    }

    for (int i = first; i < end; ++i) entries[i]->line = line;
    position = c;
    const Dbg_LLSymbol *last = entries[end - 1];
    unit = (last->kind & LLSym_LiskCode) ? 2 : 4;
    if ((last->kind & LLSym_LiskCode) && (last->kind & LLSym_LiskBl)) --line;
    first = end;
  }
}

// A variable function call site that follows Lisk code is Lisk code.
void mark_lisk_call_sites(Dbg_LLSymbol **entries, int count) {
  bool after_lisk = false;
  for (int i = 0; i < count; ++i) {
    Dbg_LLSymbol *entry = entries[i];
    if ((entry->kind & LLSym_VarFnCall) && after_lisk) entry->kind |= LLSym_LiskCode;
    if (entry->kind & (LLSym_QorCode | LLSym_LiskCode)) after_lisk = (entry->kind & LLSym_LiskCode) != 0;
  }
}

}  // namespace

void llsym_finish_index(Dbg_SymTable *table) {
  Dbg_LLSymIndex *index = table ? table->llsyms : nullptr;
  if (!index || index->count == 0) return;
  sort_by_address(index->by_address, index->count);
  index->count = merge_runs(index->by_address, index->count);
  classify(index->by_address, index->count, index->mapping_symbols != 0);
  number_lines(index->by_address, index->count);
  mark_lisk_call_sites(index->by_address, index->count);
}

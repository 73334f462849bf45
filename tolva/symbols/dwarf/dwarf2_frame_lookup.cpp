// Finding the call-frame rules that hold at a pc: the table and FDE of the
// pc, its CIE's initial rules and the FDE's instructions up to the pc, with
// the per-processor cache of the last CIE and the last pc.
#include <stdlib.h>
#include <string.h>

#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_frame.h"
#include "host_print.h"
#include "symtab_tasks.h"

namespace {

// Turns a pc into the register and CFA rules that hold there. dwarf2_find_frame picks the symbol
// table, bisects its frame index, reads the FDE and the CIE it points to, runs the CIE's
// instructions into one rule table, then runs the FDE's over a copy of it. Both tables live in a
// cache hung on the processor state, so a repeated pc or CIE skips the work already done. The
// caller gets a pointer into that cache, not a copy.
const uint32_t kCieId = 0xFFFFFFFFu;
// Marks the cached pc as empty. It is odd, and dwarf2_find_frame clears bit 0 of each pc, so no pc
// looked up can equal it. As an offset bound it lets a CIE's instructions run to their end.
const uint32_t kNoPc = 0xFFFFFFFFu;

// The range is half open: the limit itself is outside, and a range with start equal to limit holds
// nothing.
bool holds(uint32_t start, uint32_t limit, uint32_t address) { return address >= start && address < limit; }

// The entry of the section at offset: its length word, and a cursor over
// the rest of the entry.  false when the entry does not lie inside the section.
bool section_entry(DbgProcessorState *state, const Dbg_FrameIndex *index, uint32_t offset, uint32_t *length,
                   DbgCursor *body) {
  // Comparing by subtraction keeps offset + 4 from wrapping. With size 100, offset 98 leaves 2
  // bytes and fails.
  if (offset > index->size || index->size - offset < 4) return false;
  DbgCursor cursor = dbg_cursor(index->data + offset, 4);
  *length = dbgread_word(state, &cursor);
  // The check above makes this subtraction at least 0. With size 100 and offset 40, a length up to
  // 56 fits.
  if (*length > index->size - offset - 4) return false;
  *body = dbg_cursor(index->data + offset + 4, *length);
  return true;
}

// The length check comes first so that the three header words are there to be read. What follows
// them is instructions: a length of 20 leaves 8 bytes. The CIE pointer is taken as an offset from
// the start of the section, and one at or past its end is an error.
int read_fde(DbgProcessorState *state, const Dbg_FrameIndex *index, uint32_t offset, DbgFdeRecord *fde) {
  uint32_t length;
  DbgCursor body;
  if (!section_entry(state, index, offset, &length, &body) || length < 12) return ErrMess_DbgTableFormat;
  uint32_t cie_pointer = dbgread_word(state, &body);
  fde->initial_location = dbgread_word(state, &body);
  fde->address_range = dbgread_word(state, &body);
  fde->instructions = body.position;
  fde->instructions_length = length - 12;
  fde->cie = cie_pointer < index->size ? index->data + cie_pointer : nullptr;
  return fde->cie ? 0 : ErrMess_DbgTableFormat;
}

// Fields are read in stream order, since each variable-length one fixes where the next begins. The
// record's factored_cfa is not set here; dwarf2_find_frame sets it afterwards.
int read_cie(DbgProcessorState *state, const Dbg_FrameIndex *index, const uint8_t *address, DbgCieRecord *cie) {
  uint32_t length;
  DbgCursor body;
  if (!section_entry(state, index, uint32_t(address - index->data), &length, &body)) return ErrMess_DbgTableFormat;
  cie->id = dbgread_word(state, &body);
  const uint8_t *version = dbg_cursor_take(&body, 1);
  // The augmentation string is passed over.
  const void *nul = memchr(body.position, 0, dbg_cursor_left(&body));
  if (cie->id != kCieId || !version || !nul) return ErrMess_DbgTableFormat;
  cie->version = *version;
  body.position = static_cast<const uint8_t *>(nul) + 1;
  cie->code_alignment = dbgread_uleb(&body);
  int32_t data_alignment = dbgread_sleb(&body);
  // Only the magnitude of the factor is kept, so -4 becomes 4. Negating as unsigned also handles
  // INT32_MIN, which has no positive int32_t.
  cie->data_alignment = data_alignment < 0 ? 0u - uint32_t(data_alignment) : uint32_t(data_alignment);
  const uint8_t *return_register = dbg_cursor_take(&body, 1);
  if (body.overrun || !return_register) return ErrMess_DbgTableFormat;
  cie->return_register = *return_register;
  cie->instructions = body.position;
  cie->instructions_length = uint32_t(dbg_cursor_left(&body));
  return 0;
}

// The last FDE whose initial location is not above pc; -1 when none.
int32_t find_entry(const Dbg_FrameIndex *index, uint32_t pc) {
  // Needs the entries sorted by initial location. With starts 0x8000, 0x8100, 0x8200 and pc
  // 0x8104, the middle entry 1 is kept as found, entry 2 is too high, and 1 is returned. An empty
  // index gives high = -1 and skips the loop.
  int32_t low = 0, high = index->count - 1, found = -1;
  while (low <= high) {
    int32_t middle = low + (high - low) / 2;
    if (index->entries[middle].initial_location <= pc) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}

// The cache is made on first use and stays with the state until dwarf2_frame_free. Its index is
// compared by generation as well as by address, because a rebuilt index can lie at the old
// address. Null means out of memory.
Dbg_FrameCache *frame_cache(DbgProcessorState *state, const Dbg_FrameIndex *index) {
  Dbg_FrameCache *cache = state->frames.cache;
  if (!cache) {
    cache = static_cast<Dbg_FrameCache *>(calloc(1, sizeof(Dbg_FrameCache)));
    if (!cache) return nullptr;
    state->frames.cache = cache;
    // calloc leaves 0 here, which could be a real pc.
    cache->pc = kNoPc;
  }
  // Entries filled from another index (another table, or one since rebuilt) are dropped.
  if (cache->index != index || cache->generation != index->generation) {
    cache->cie_address = nullptr;
    cache->pc = kNoPc;
    cache->index = index;
    cache->generation = index->generation;
  }
  return cache;
}

// Runs instructions until the location passes pc_offset, the data ends or a step fails.
int run_instructions(DbgProcessorState *state, Dbg_CfaRules *rules, const uint8_t *start, uint32_t length,
                     uint32_t initial_location, uint32_t pc_offset, const DbgCieRecord *cie,
                     const Dbg_CfaRules *initial) {
  const uint8_t *cursor = start;
  const uint8_t *end = start + length;
  uint32_t location = 0;
  int result = 0;
  // The location is tested before each step, so rules set at exactly pc_offset still count. For
  // pc_offset 8, instructions after an advance to 8 are run, while an advance to 12 ends the loop
  // before the rules that follow it.
  while (result == 0 && cursor < end && location <= pc_offset)
    result = dwarf2_cfa_step(state, rules, &cursor, end, &location, initial_location, cie, initial);
  return result;
}

}  // namespace

// Returns the first table in list order that covers the address by its areas, its displaced
// section ranges or its read-only and read-write bounds; null when none does.
Dbg_SymTable *dwarf2_frame_table_of(DbgProcessorState *state, uint32_t address) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
    Dbg_SymTable *table = node->table;
    const Dbg_ImageAreaInfo &areas = table->areas;
    for (int32_t i = 0; i < areas.area_count; ++i)
      if (holds(areas.areas[i].start, areas.areas[i].limit, address)) return table;
    // The displacement is added modulo 2^32, so -0x1000 moves a start of 0x8000 down to 0x7000.
    for (int32_t i = 0; i < table->section_range_count; ++i) {
      const DbgSectionRange &range = table->section_ranges[i];
      if (holds(range.start + uint32_t(range.displacement), range.end + uint32_t(range.displacement), address))
        return table;
    }
    if (holds(areas.ro_base, areas.ro_limit, address) || holds(areas.rw_base, areas.rw_limit, address)) return table;
  }
  return nullptr;
}

// The rules must have been reset before the call. There are no initial rules to go back to yet, so
// null is passed and restore instructions have no effect.
int dbg_apply_cie(DbgProcessorState *state, Dbg_CfaRules *rules, const DbgCieRecord *cie) {
  if (kDwarf2FrameTrace) dbg_host_printf(state, "in dbg_apply_cie length=%d\n", int(cie->instructions_length));
  int result = run_instructions(state, rules, cie->instructions, cie->instructions_length, 0, kNoPc, cie, nullptr);
  // A state remembered inside a CIE is never restored there: forget it.
  dbg_cfa_rules_forget(rules);
  return result;
}

// The rules must start as a copy of the CIE's; initial stays untouched as the source for restore
// instructions.
int dbg_apply_fde(DbgProcessorState *state, Dbg_CfaRules *rules, const DbgFdeRecord *fde, const DbgCieRecord *cie,
                  const Dbg_CfaRules *initial, uint32_t pc) {
  // For pc 0x8011 and an initial location of 0x8000 the offset is 0x10. A pc below the initial
  // location wraps to a large offset, which the range check is there to catch.
  uint32_t pc_offset = (pc & ~1u) - fde->initial_location;
  if (kDwarf2FrameTrace)
    dbg_host_printf(state, "in dbg_apply_fde length=%d target_offset=%X range=%X pc=%X\n",
                    int(fde->instructions_length), pc_offset, fde->address_range, pc);
  if (pc_offset > fde->address_range) return ErrMess_NotFound;
  int result = run_instructions(state, rules, fde->instructions, fde->instructions_length, fde->initial_location,
                                pc_offset, cie, initial);
  dbg_cfa_rules_forget(rules);
  rules->return_register = cie->return_register;
  return result;
}

// The rules handed back belong to the cache: they last until a lookup for another pc or
// dwarf2_frame_free. On failure *rules is left as it was.
int dwarf2_find_frame(DbgProcessorState *state, uint32_t pc, const Dbg_CfaRules **rules) {
  pc &= ~1u;
  Dbg_SymTable *table = dwarf2_frame_table_of(state, pc);
  const Dbg_FrameIndex *index = table ? table->frame_index : nullptr;
  if (!index) return ErrMess_NotFound;
  Dbg_FrameCache *cache = frame_cache(state, index);
  if (!cache) return ErrMess_OutOfStore;

  // Only the nearest FDE at or below the pc is tried; when its range ends before the pc, no
  // earlier one is looked at.
  int32_t entry = find_entry(index, pc);
  if (entry < 0) return ErrMess_NotFound;
  DbgFdeRecord fde;
  int result = read_fde(state, index, index->entries[entry].offset, &fde);
  if (result != 0) return result;
  // The sum is made in 64 bits because an FDE at the top of memory would wrap: 0xFFFFFF00 + 0x100
  // is 0 in 32 bits.
  if (pc < fde.initial_location || uint64_t(pc) > uint64_t(fde.initial_location) + fde.address_range)
    return ErrMess_NotFound;

  const int32_t factored = index->entries[entry].factored_cfa;
  // The same CIE can serve units of different makers, whose CFA offsets scale differently, so the
  // factored flag is part of the key.
  if (fde.cie != cache->cie_address || cache->cie.factored_cfa != factored) {
    // Both keys are cleared before the record is overwritten and set again only after success, so
    // a failure midway cannot leave a half-filled entry that a later call would match.
    cache->cie_address = nullptr;
    cache->pc = kNoPc;
    result = read_cie(state, index, fde.cie, &cache->cie);
    if (result != 0) return result;
    // Must be set before dbg_apply_cie, whose CFA instructions choose their factor by it.
    cache->cie.factored_cfa = factored;
    dbg_cfa_rules_reset(&cache->cie_rules, cache->cie.return_register);
    result = dbg_apply_cie(state, &cache->cie_rules, &cache->cie);
    if (result != 0) return result;
    cache->cie_address = fde.cie;
  }
  if (pc != cache->pc) {
    cache->pc = kNoPc;
    // A plain copy is enough: dbg_apply_cie has dropped any remembered states, so the two tables
    // share no chain.
    cache->pc_rules = cache->cie_rules;
    result = dbg_apply_fde(state, &cache->pc_rules, &fde, &cache->cie, &cache->cie_rules, pc);
    if (result != 0) return result;
    cache->pc = pc;
  }
  *rules = &cache->pc_rules;
  return 0;
}

// One free is enough because neither cached table keeps remembered states between calls. Clearing
// the pointer lets the next lookup make a new cache.
void dwarf2_frame_free(DbgProcessorState *state) {
  if (!state) return;
  free(state->frames.cache);
  state->frames.cache = nullptr;
}

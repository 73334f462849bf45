// Where the body of another compiler's procedure starts: the first line-table
// row of the procedure whose line differs from the row at its low pc (its
// opening line, over which the prologue sets up the frame and stores the
// parameters), before the procedure's first call or branch out.
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "byte_cursor.h"
#include "dbgread.h"
#include "decl_items.h"
#include "dwarf2_line.h"
#include "image_readers.h"
#include "tolva/symbols.h"

namespace {

// Blocks nest no deeper than this in any image; a deeper chain is corrupt.
const int kMaxNesting = 256;

struct Row {
  uint32_t address;
  const DbgLineFileEntry *file;
  int32_t line;
};

int collect_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  if (!row->end_sequence) static_cast<std::vector<Row> *>(arg)->push_back(Row{row->address, row->file, row->line});
  return 0;
}

// The procedures whose entry is looked for: those with code, other than
// the calls inlined into other procedures (which have no prologue), of the
// units read as DWARF 2 publishes them.
void gather(Dbg_Block *block, std::vector<DbgProcItem *> &out, int depth) {
  if (depth > kMaxNesting) return;
  for (Dbg_DeclItem *item = block->procedures; item; item = item->scope_link) {
    DbgProcItem *procedure = static_cast<DbgProcItem *>(item);
    for (Dbg_Block *inner = &procedure->block; inner; inner = inner->next) gather(inner, out, depth + 1);
    if (item->kind != DbgDecl_Procedure && item->kind != DbgDecl_Hidden) continue;
    if ((item->flags & DbgDeclFlag_Inlined) || procedure->block.end <= procedure->block.start) continue;
    if (procedure->entry != procedure->block.start || !dwarf2_read_as_published(procedure->file)) continue;
    out.push_back(procedure);
  }
}

// The code of [start, end) as the image file holds it; empty when a load
// region of the image does not hold it whole.
std::vector<uint8_t> code_of(FILE *file, const Dbg_SymTable *table, uint32_t start, uint32_t end) {
  std::vector<uint8_t> code;
  for (int32_t i = 0; file && i < table->load_region_count; ++i) {
    const DbgLoadRegion &region = table->load_regions[i];
    if (start < region.start || end - region.start > region.file_size) continue;
    code.resize(end - start);
    if (image_read_at(file, region.file_offset + (start - region.start), end - start, code.data()) != 0)
      code.clear();
    return code;
  }
  return code;
}

bool outside(uint32_t target, const DbgProcItem *procedure) {
  return target < procedure->block.start || target >= procedure->block.end;
}

enum Transfer { Falls, Calls, Leaves };

// A Qor instruction at pc: a call, a branch out of the procedure (a branch
// whose target lies outside it or is not known before it runs: a return,
// a jump through a register, a load into the pc), or neither.
Transfer qor_transfer(uint32_t w, uint32_t pc, const DbgProcItem *procedure) {
  if ((w >> 28) == 0xF) return (w & 0xFE000000u) == 0xFA000000u ? Calls : Falls;  // BLX (immediate)
  const uint32_t kind = (w >> 24) & 0xF;
  const bool writes_pc = ((w >> 12) & 0xF) == 15;
  const bool load = (w & 0x00100000u) != 0;
  if ((w & 0x0FFFFFF0u) == 0x012FFF30u) return Calls;   // BLX Rm
  if ((w & 0x0FFFFFF0u) == 0x012FFF10u) return Leaves;  // BX Rm
  switch (kind) {
    case 0xA: {
      uint32_t offset = (w & 0x00FFFFFFu) << 2;
      if (offset & 0x02000000u) offset |= 0xFC000000u;
      return outside(pc + 8 + offset, procedure) ? Leaves : Falls;
    }
    case 0xB:
    case 0xF: return Calls;  // BL, SWI
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3: {
      const uint32_t opcode = (w >> 21) & 0xF;
      const bool compares = opcode >= 8 && opcode <= 11;
      return writes_pc && !compares ? Leaves : Falls;
    }
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7: return writes_pc && load ? Leaves : Falls;
    case 0x8:
    case 0x9: return load && (w & 0x8000u) ? Leaves : Falls;
    default: return Falls;
  }
}

// The same for a Lisk instruction; a BL or BLX pair is a call at its first half.
Transfer lisk_transfer(uint32_t h, uint32_t pc, const DbgProcItem *procedure) {
  if ((h & 0xFF80u) == 0x4780u) return Calls;                               // BLX Rm
  if ((h & 0xFF80u) == 0x4700u) return Leaves;                              // BX Rm
  if ((h & 0xFF00u) == 0xBD00u) return Leaves;                              // POP with the pc
  if ((h & 0xFF87u) == 0x4487u || (h & 0xFF87u) == 0x4687u) return Leaves;  // ADD or MOV into the pc
  if ((h & 0xF000u) == 0xD000u) {
    const uint32_t condition = (h >> 8) & 0xF;
    if (condition == 0xF) return Calls;  // SWI
    if (condition == 0xE) return Falls;
    uint32_t offset = (h & 0xFFu) << 1;
    if (offset & 0x100u) offset |= 0xFFFFFE00u;
    return outside(pc + 4 + offset, procedure) ? Leaves : Falls;
  }
  if ((h & 0xF800u) == 0xE000u) {
    uint32_t offset = (h & 0x7FFu) << 1;
    if (offset & 0x800u) offset |= 0xFFFFF000u;
    return outside(pc + 4 + offset, procedure) ? Leaves : Falls;
  }
  if ((h & 0xF000u) == 0xF000u || (h & 0xF800u) == 0xE800u) return Calls;  // BL and BLX halves
  return Falls;
}

// The lowest start of a call inlined into the procedure (its blocks' inlined
// copies at any depth); the procedure's end when there is none.
uint32_t first_inlined(const Dbg_Block *block, uint32_t lowest, int depth) {
  if (depth > kMaxNesting) return lowest;
  for (const Dbg_DeclItem *item = block->procedures; item; item = item->scope_link) {
    const DbgProcItem *procedure = static_cast<const DbgProcItem *>(item);
    if ((item->flags & DbgDeclFlag_Inlined) && procedure->block.start < procedure->block.end &&
        procedure->block.start < lowest)
      lowest = procedure->block.start;
    for (const Dbg_Block *inner = &procedure->block; inner; inner = inner->next)
      lowest = first_inlined(inner, lowest, depth + 1);
  }
  return lowest;
}

// Whether the procedure's body may start at `stop`: no call (nor inlined
// call) comes before it, and no branch out comes before it or at it (a row
// at a call stops before the call is made; a row at a return has passed the
// body).  Code the image file does not hold is not looked at.
bool reaches(DbgProcessorState *state, FILE *file, const Dbg_SymTable *table, const DbgProcItem *procedure,
             uint32_t stop) {
  const uint32_t low = procedure->block.start;
  uint32_t inlined = procedure->block.end;
  for (const Dbg_Block *block = &procedure->block; block; block = block->next)
    inlined = first_inlined(block, inlined, 0);
  if (inlined < stop) return false;
  Dbg_SymTable *own = const_cast<Dbg_SymTable *>(table);
  const Dbg_LLSymKind *kind = Dbg_AsmSym(own, low);
  const bool lisk = kind && kind->width == 2;
  const uint32_t size = lisk ? 2 : 4;
  const uint32_t end = stop + size <= procedure->block.end ? stop + size : stop;
  std::vector<uint8_t> code = code_of(file, table, low, end);
  if (code.empty()) return true;
  DbgCursor cursor = dbg_cursor(code.data(), code.size());
  for (uint32_t pc = low; pc + size <= end; pc += size) {
    uint32_t word = lisk ? dbgread_half(state, &cursor) : dbgread_word(state, &cursor);
    Transfer transfer = lisk ? lisk_transfer(word, pc, procedure) : qor_transfer(word, pc, procedure);
    if (transfer == Leaves || (transfer == Calls && pc < stop)) return false;
  }
  return true;
}

// The body start of a procedure among the rows of its sequence (in program
// order, their addresses ascending); the low pc when there is none.  The
// opening line is the first row at the low pc (or the row holding it); a row
// of another line at the low pc itself (a compiler writes the first
// statement's row there when no prologue precedes it) starts the body there.
uint32_t body_start(DbgProcessorState *state, FILE *file, const Dbg_SymTable *table, const DbgProcItem *procedure,
                    const std::vector<Row> &rows) {
  const uint32_t low = procedure->block.start, high = procedure->block.end;
  auto at_low = std::lower_bound(rows.begin(), rows.end(), low,
                                 [](const Row &row, uint32_t address) { return row.address < address; });
  auto after = at_low;
  while (after != rows.end() && after->address == low) ++after;
  if (after == rows.begin()) return low;
  const Row &opening = at_low != after ? *at_low : *(after - 1);
  for (auto row = at_low; row != after; ++row)
    if (row->file != opening.file || row->line != opening.line) return low;
  for (auto row = after; row != rows.end() && row->address < high; ++row) {
    if (row->file == opening.file && row->line == opening.line) continue;
    // Of several rows at one address the last holds.
    auto last = row;
    while (last + 1 != rows.end() && (last + 1)->address == row->address) ++last;
    if (last->file == opening.file && last->line == opening.line) {
      row = last;
      continue;
    }
    return reaches(state, file, table, procedure, row->address) ? row->address : low;
  }
  return low;
}

}  // namespace

bool dwarf2_read_as_published(const Dbg_SourceFile *file) {
  return file && file->line_info == &kDwarf2LineInfo && !(file->flags & DbgSourceFile_FromMaker);
}

void dwarf2_find_bodies(DbgProcessorState *state, FILE *file, Dbg_SymTable *table) {
  DbgProcItem *root = dbg_hl_root(table);
  if (!root) return;
  std::vector<DbgProcItem *> procedures;
  for (Dbg_Block *block = &root->block; block; block = block->next) gather(block, procedures, 0);
  if (procedures.empty()) return;
  const long position = file ? ftell(file) : -1;
  std::sort(procedures.begin(), procedures.end(),
            [](const DbgProcItem *a, const DbgProcItem *b) { return a->block.start < b->block.start; });

  // The files of one unit share a sequence list: each list is read once.
  std::vector<const DbgLineSequenceList *> done;
  std::vector<Row> rows;
  for (Dbg_SourceFile *source = table->source_files; source; source = source->next) {
    const DbgLineSequenceList *list = dwarf2_read_as_published(source) ? dwarf2_line_sequences(source) : nullptr;
    if (!list || std::find(done.begin(), done.end(), list) != done.end()) continue;
    done.push_back(list);
    for (Dbg_LineSequence *sequence = list->first; sequence; sequence = sequence->next) {
      auto first = std::lower_bound(procedures.begin(), procedures.end(), sequence->low_address,
                                    [](const DbgProcItem *procedure, uint32_t address) {
                                      return procedure->block.start < address;
                                    });
      if (first == procedures.end() || (*first)->block.start >= sequence->high_address) continue;
      rows.clear();
      Dbg_LineRow row;
      dwarf2_line_row_init(&row, sequence->table);
      int result = dwarf2_line_program(state, sequence, &row, collect_row, &rows);
      if (result != 0) continue;
      for (auto at = first; at != procedures.end() && (*at)->block.start < sequence->high_address; ++at) {
        DbgProcItem *procedure = *at;
        if (dwarf2_line_sequences(procedure->file) != list) continue;
        procedure->entry = body_start(state, file, table, procedure, rows);
      }
    }
  }
  if (position >= 0) fseek(file, position, SEEK_SET);
}

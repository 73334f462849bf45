// The DWARF 2 line-number program interpreter: runs the opcodes of one
// sequence and reports every row it makes.
#include <string.h>

#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_line.h"
#include "target_records.h"

namespace {

// Standard opcodes (below the header's opcode base).
enum {
  LnsExtended = 0,
  LnsCopy = 1,
  LnsAdvancePc = 2,
  LnsAdvanceLine = 3,
  LnsSetFile = 4,
  LnsSetColumn = 5,
  LnsNegateStmt = 6,
  LnsSetBasicBlock = 7,
  LnsConstAddPc = 8,
  LnsFixedAdvancePc = 9,
  LnsLastStandard = 9
};

// Extended opcodes.
enum { LneEndSequence = 1, LneSetAddress = 2 };

// A null state or controller counts as not strict, so unknown extended opcodes are then skipped.
bool strict(const DbgProcessorState *state) {
  return state && state->controller && state->controller->strict_dwarf2;
}

// The header fields the interpreter uses.
struct HeaderFields {
  uint32_t min_length;
  int32_t line_base;
  uint32_t line_range;
  uint32_t opcode_base;
  const uint8_t *opcode_lengths;
};

// The line base is a signed byte, so 0xFB is read as -5; the other fields are unsigned. The
// lengths array starts with opcode 1, hence the index opcode - 1 where it is used.
HeaderFields header_fields(const Dbg_LineTable *table) {
  const uint8_t *h = table->header;
  return HeaderFields{h[DbgLineHeader_MinInstructionLength], int8_t(h[DbgLineHeader_LineBase]),
                      h[DbgLineHeader_LineRange], h[DbgLineHeader_OpcodeBase], h + DbgLineHeader_OpcodeLengths};
}

// The sum is made unsigned because a damaged program can push the line past the int32_t range, and
// signed overflow is undefined. A negative delta arrives as its two's complement and still
// subtracts.
int32_t add_lines(int32_t line, uint32_t delta) { return int32_t(uint32_t(line) + delta); }

}  // namespace

// File entries count from 1, so a table without files leaves the row's file null. Clearing the row
// also drops a pending resume.
void dwarf2_line_row_init(Dbg_LineRow *row, const Dbg_LineTable *table) {
  memset(row, 0, sizeof *row);
  row->file = table->file_count >= 1 ? &table->files[1] : nullptr;
  row->line = 1;
  row->is_stmt = table->header[DbgLineHeader_DefaultIsStmt] != 0;
}

// Returns 0 at the end of the bytes, 1 when the callback stops the run, or an error code. After a
// stop, the same row passed in again continues behind the last reported row with its registers
// kept.
int dwarf2_line_program(DbgProcessorState *state, Dbg_LineSequence *sequence, Dbg_LineRow *row, DbgLineRowProc *proc,
                        void *arg) {
  const Dbg_LineTable *table = sequence->table;
  const HeaderFields h = header_fields(table);
  // A line range of 0 never reaches a sequence (the reader refuses such a
  // header); it is refused here too so that no division can be by zero.
  if (h.line_range == 0) return ErrMess_DbgTable_Corrupt;

  const uint8_t *start = sequence->start;
  if (row->resume) {
    if (row->resume_position < sequence->start || row->resume_position > sequence->end)
      return ErrMess_DbgTable_Corrupt;
    start = row->resume_position;
    row->resume = 0;
  }
  DbgCursor cursor = dbg_cursor(start, size_t(sequence->end - start));

  while (cursor.position < cursor.end) {
    uint8_t opcode = *cursor.position++;
    bool report = false;
    bool end_of_sequence = false;

    if (opcode == LnsExtended) {
      uint32_t length = dbgread_uleb(&cursor);
      if (cursor.overrun || length > dbg_cursor_left(&cursor)) return ErrMess_DbgTable_Corrupt;
      if (length == 0) continue;
      // The operands get a cursor of their own while the main one passes the whole length, so an
      // unknown opcode is skipped and a short one cannot read into its successor.
      DbgCursor operands = dbg_cursor(cursor.position, length);
      cursor.position += length;
      uint8_t sub_opcode = *operands.position++;
      if (sub_opcode == LneEndSequence) {
        row->end_sequence = 1;
        report = true;
        end_of_sequence = true;
      } else if (sub_opcode == LneSetAddress) {
        uint32_t address = dbgread_word(state, &operands);
        if (operands.overrun) return ErrMess_DbgTable_Corrupt;
        row->address = address & ~1u;
      } else if (strict(state)) {
        return ErrMess_DbgTable_Corrupt;
      }
    } else if (opcode >= h.opcode_base) {
      // Tested before the standard opcodes, so a base below 10 turns the upper ones into special
      // opcodes. With base 10, line base -5 and range 14, opcode 75 gives 65: the line moves by 65
      // % 14 - 5 = 4, the address by 65 / 14 = 4 instructions.
      uint32_t adjusted = opcode - h.opcode_base;
      row->line = add_lines(row->line, uint32_t(h.line_base) + adjusted % h.line_range);
      row->address += (adjusted / h.line_range) * h.min_length;
      report = true;
    } else if (opcode <= LnsLastStandard) {
      switch (opcode) {
        case LnsCopy: report = true; break;
        case LnsAdvancePc: row->address += dbgread_uleb(&cursor) * h.min_length; break;
        case LnsAdvanceLine: row->line = add_lines(row->line, uint32_t(dbgread_sleb(&cursor))); break;
        case LnsSetFile: {
          uint32_t index = dbgread_uleb(&cursor);
          bool inside = index >= 1 && index <= uint32_t(table->file_count);
          row->file = inside ? &table->files[index] : nullptr;
          // The reader makes source-file lists only for entries marked here or by its row
          // callback.
          if (row->file) row->file->used = 1;
          break;
        }
        case LnsSetColumn: row->column = dbgread_uleb(&cursor); break;
        case LnsNegateStmt: row->is_stmt = !row->is_stmt; break;
        case LnsSetBasicBlock: row->basic_block = 1; break;
        // The address step of special opcode 255, without its line change or row.
        case LnsConstAddPc: row->address += ((255 - h.opcode_base) / h.line_range) * h.min_length; break;
        // This operand is in bytes and is not scaled by the instruction length.
        case LnsFixedAdvancePc: row->address += dbgread_half(state, &cursor); break;
        default: break;
      }
    } else {
      // An opcode this interpreter does not know: its operands are ULEB128 numbers.
      for (uint8_t n = h.opcode_lengths[opcode - 1]; n > 0; --n) dbgread_uleb(&cursor);
    }
    if (cursor.overrun) return ErrMess_DbgTable_Corrupt;
    if (!report) continue;

    int stop = proc(state, row, cursor.position, arg);
    // The reset follows the callback, which must still see the end row's address.
    if (end_of_sequence) {
      dwarf2_line_row_init(row, table);
    } else {
      row->basic_block = 0;
    }
    if (stop) {
      // Set after the reset above, which would clear both resume fields.
      row->resume = 1;
      row->resume_position = cursor.position;
      return 1;
    }
  }
  return 0;
}

// Takes the first source file in the entry's list; null until the reader has attached one.
const char *dwarf2_line_entry_name(const DbgLineFileEntry *entry) {
  return entry && entry->files && entry->files->file ? entry->files->file->name : nullptr;
}

DbgLineSequenceList *dwarf2_line_sequences(const Dbg_SourceFile *file) {
  // The reader_data pointer is untyped; only this line_info shows that it holds a sequence list.
  if (!file || file->line_info != &kDwarf2LineInfo) return nullptr;
  return static_cast<DbgLineSequenceList *>(file->reader_data);
}

// The frame-base record of a procedure entry: DW_AT_frame_base as a block (an
// expression over the procedure's range) or as a location list in .debug_loc,
// pushed at the head of the table's frame-base list.
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t {
  AtLowPc = 0x11,
  AtHighPc = 0x12,
  AtFrameBase = 0x40,
  AtBodyOffset = 0x2001,  // the body starts this far behind the low pc
  AtListBase = 0x2002     // the base address of location lists from this procedure on
};

uint32_t constant_of(const DbgreadAttribute *attribute, uint32_t otherwise) {
  return attribute && !attribute->is_block ? attribute->value : otherwise;
}

// The range of a location list: the first entry's begin to the last end,
// and the operand of the first entry's expression.  False when the list
// does not lie inside .debug_loc.
struct ListSummary {
  bool empty;
  uint32_t first_begin;
  uint32_t last_end;
  int32_t first_operand;
};

bool summarise_list(DbgreadReader *reader, uint32_t offset, ListSummary *summary) {
  DbgProcessorState *state = reader->info.state;
  DbgCursor cursor = dbg_cursor(reader->loc_buffer, reader->loc_size);
  cursor.position += offset;
  *summary = ListSummary{true, 0, 0, 0};
  for (;;) {
    if (dbg_cursor_left(&cursor) < 8) return false;
    DbgCursor end_word = cursor;
    end_word.position += 4;
    uint32_t end = dbgread_word(state, &end_word);
    if (end == 0) return true;
    uint32_t begin = dbgread_word(state, &cursor);
    dbgread_word(state, &cursor);
    uint32_t length = dbgread_half(state, &cursor);
    const uint8_t *expression = dbg_cursor_take(&cursor, length);
    if (!expression) return false;
    if (summary->empty) {
      summary->empty = false;
      summary->first_begin = begin;
      // The first operation's operand, read inside the expression.
      DbgCursor operand = dbg_cursor(expression, length);
      if (dbg_cursor_take(&operand, 1)) {
        int32_t value = dbgread_sleb(&operand);
        summary->first_operand = operand.overrun ? 0 : value;
      }
    }
    summary->last_end = end;
  }
}

int push_record(DbgreadReader *reader, const Dbg_FrameBaseRecord &fields) {
  Dbg_SymTable *table = reader->info.table;
  Dbg_FrameBaseRecord *record = static_cast<Dbg_FrameBaseRecord *>(symtab_alloc(table, sizeof *record));
  DbgFrameBaseLink *link = static_cast<DbgFrameBaseLink *>(symtab_alloc(table, sizeof *link));
  if (!record || !link) return ErrMess_OutOfStore;
  *record = fields;
  link->record = record;
  link->next = table->frame_bases;
  table->frame_bases = link;
  return 0;
}

}  // namespace

int dwarf2_frame_base_record(DbgreadReader *reader, uint32_t entry_offset) {
  dbgread_context &info = reader->info;
  const DbgreadAttribute *frame_base = dbgread_find_attribute(&info, AtFrameBase);
  if (!frame_base) return 0;
  const DbgreadAttribute *low = dbgread_find_attribute(&info, AtLowPc);
  const DbgreadAttribute *high = dbgread_find_attribute(&info, AtHighPc);
  const DbgreadAttribute *body = dbgread_find_attribute(&info, AtBodyOffset);
  uint32_t low_pc = constant_of(low, 0);

  Dbg_FrameBaseRecord fields = {};
  fields.body = body ? low_pc + constant_of(body, 0) : 0;
  if (frame_base->is_block) {
    if (!low || !high) return 0;
    uint8_t *copy = nullptr;
    if (frame_base->value > 0) {
      copy = static_cast<uint8_t *>(symtab_alloc_uncleared(info.table, frame_base->value));
      if (!copy) return ErrMess_OutOfStore;
      memcpy(copy, frame_base->data, frame_base->value);
    }
    fields.start = low_pc;
    fields.size = constant_of(high, 0) - low_pc;
    fields.expression = copy;
    fields.expression_length = int32_t(frame_base->value);
    return push_record(reader, fields);
  }

  uint32_t offset = frame_base->value;
  if (!reader->loc_buffer || offset >= reader->loc_size) return dbgread_bad_item(reader, entry_offset);
  if (const DbgreadAttribute *base = dbgread_find_attribute(&info, AtListBase))
    reader->loc_base = constant_of(base, reader->loc_base);
  ListSummary summary;
  if (!summarise_list(reader, offset, &summary)) return dbgread_bad_item(reader, entry_offset);
  if (summary.empty) return 0;  // a list that covers nothing needs no record
  fields.start = summary.first_begin + reader->loc_base;
  fields.size = summary.last_end + reader->loc_base - fields.start;
  fields.expression = reader->loc_buffer + offset;
  fields.expression_length = -int32_t(reader->loc_size - offset);
  fields.list_base = reader->loc_base;
  fields.first_operand = summary.first_operand;
  return push_record(reader, fields);
}

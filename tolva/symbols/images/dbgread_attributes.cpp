// Decoding one attribute value of a debug entry by its form code, and
// finding an attribute of the current entry.
#include <string.h>

#include "dbg_errors.h"
#include "dbgread.h"

namespace {

// Form codes of the debug information.
enum Form : uint32_t {
  Form_addr = 1,
  Form_block2 = 3,
  Form_block4 = 4,
  Form_data2 = 5,
  Form_data4 = 6,
  Form_data8 = 7,
  Form_string = 8,
  Form_block = 9,
  Form_block1 = 10,
  Form_data1 = 11,
  Form_flag = 12,
  Form_sdata = 13,
  Form_strp = 14,
  Form_udata = 15,
  Form_ref_addr = 16,
  Form_ref1 = 17,
  Form_ref2 = 18,
  Form_ref4 = 19,
  Form_ref8 = 20,
  Form_ref_udata = 21,
  Form_indirect = 22
};

// Attributes whose one-byte value is a size, a line, a bound or an index and
// so is never negative.
const uint32_t kUnsignedAttributes[] = {
    0x0B,  // byte size
    0x0C,  // bit offset
    0x0D,  // bit size
    0x13,  // language
    0x22,  // lower bound
    0x2E,  // stride size
    0x2F,  // upper bound
    0x37,  // count
    0x39,  // declaration column
    0x3A,  // declaration file
    0x3B,  // declaration line
};

bool unsigned_attribute(uint32_t attribute) {
  for (uint32_t code : kUnsignedAttributes)
    if (code == attribute) return true;
  return false;
}

void set_constant(DbgreadAttribute *record, uint32_t value) {
  record->is_block = 0;
  record->value = value;
  record->data = nullptr;
}

void set_block(DbgreadAttribute *record, const uint8_t *data, uint32_t length) {
  record->is_block = 1;
  record->value = length;
  record->data = data;
}

// A block of `length` bytes at the cursor; false when the data ends first.
bool take_block(DbgreadAttribute *record, DbgCursor *cursor, uint32_t length) {
  const uint8_t *data = dbg_cursor_take(cursor, length);
  if (!data) return false;
  set_block(record, data, length);
  return true;
}

}  // namespace

int dbgread_attribute_value(dbgread_context *context, uint32_t attribute, uint32_t form, DbgreadAttribute *record,
                            DbgCursor *cursor) {
  record->code = attribute;
  DbgProcessorState *state = context->state;
  // An indirect form names the form of the value that follows it.
  while (form == Form_indirect && !cursor->overrun) form = dbgread_uleb(cursor);
  const uint8_t *value_start = cursor->position;

  bool ok = true;
  switch (form) {
    case Form_addr:
    case Form_data4:
    case Form_ref_addr: set_constant(record, dbgread_word(state, cursor)); break;
    case Form_block2: ok = take_block(record, cursor, dbgread_half(state, cursor)); break;
    case Form_block4: ok = take_block(record, cursor, dbgread_word(state, cursor)); break;
    case Form_data2: set_constant(record, dbgread_half(state, cursor)); break;
    case Form_data8: ok = take_block(record, cursor, 8); break;
    case Form_string: {
      size_t left = dbg_cursor_left(cursor);
      const void *nul = left ? memchr(cursor->position, '\0', left) : nullptr;
      if (!nul) {
        dbg_cursor_take(cursor, left + 1);
        ok = false;
        break;
      }
      uint32_t length = uint32_t(static_cast<const uint8_t *>(nul) - cursor->position);
      set_block(record, cursor->position, length);
      dbg_cursor_take(cursor, length + 1);
      break;
    }
    case Form_block: ok = take_block(record, cursor, dbgread_uleb(cursor)); break;
    case Form_block1: {
      const uint8_t *length = dbg_cursor_take(cursor, 1);
      ok = length && take_block(record, cursor, *length);
      break;
    }
    case Form_data1:
    case Form_flag: {
      const uint8_t *byte = dbg_cursor_take(cursor, 1);
      if (!byte) break;
      bool zero_extend = form == Form_data1 && unsigned_attribute(attribute);
      set_constant(record, zero_extend ? uint32_t(*byte) : uint32_t(int32_t(static_cast<int8_t>(*byte))));
      break;
    }
    case Form_sdata: set_constant(record, uint32_t(dbgread_sleb(cursor))); break;
    case Form_strp: {
      // An offset into .debug_str: the text there, which must end inside it.
      uint32_t offset = dbgread_word(state, cursor);
      if (cursor->overrun) break;
      const uint8_t *text = context->strings && offset < context->strings_size ? context->strings + offset : nullptr;
      const void *nul = text ? memchr(text, '\0', context->strings_size - offset) : nullptr;
      if (!nul) {
        set_block(record, nullptr, 0);
        return ErrMess_BadDbgDataItem;
      }
      set_block(record, text, uint32_t(static_cast<const uint8_t *>(nul) - text));
      break;
    }
    case Form_ref8: dbg_cursor_take(cursor, 8); break;  // stepped over; the value is not used
    case Form_udata: set_constant(record, dbgread_uleb(cursor)); break;
    case Form_ref1: {
      const uint8_t *byte = dbg_cursor_take(cursor, 1);
      if (byte) set_constant(record, dbgread_unit_base(context, value_start) + *byte);
      break;
    }
    case Form_ref2: {
      uint32_t offset = dbgread_half(state, cursor);
      set_constant(record, dbgread_unit_base(context, value_start) + offset);
      break;
    }
    case Form_ref4: {
      uint32_t offset = dbgread_word(state, cursor);
      set_constant(record, dbgread_unit_base(context, value_start) + offset);
      break;
    }
    case Form_ref_udata: {
      uint32_t offset = dbgread_uleb(cursor);
      set_constant(record, dbgread_unit_base(context, value_start) + offset);
      break;
    }
    default: return ErrMess_DbgTable_Corrupt;  // an unknown form: its size is not known
  }
  if (!ok || cursor->overrun) return ErrMess_DbgTable_Corrupt;
  return 0;
}

DbgreadAttribute *dbgread_find_attribute(dbgread_context *context, uint32_t attribute) {
  int32_t count = context->attribute_count;
  if (count > DbgRead_MaxAttributes) count = DbgRead_MaxAttributes;
  for (int32_t i = 0; i < count; ++i)
    if (context->attributes[i].code == attribute) return &context->attributes[i];
  return nullptr;
}

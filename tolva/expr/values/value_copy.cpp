// Copies of type references, values and immediate contents, each taking only
// the words its kind or code uses.
#include <string.h>

#include "value_ops.h"

namespace {

// The location words a copy takes for each kind (the immediate kind is sized
// by its type instead).
uint32_t location_words(int32_t kind) {
  switch (kind) {
    case DbgValue_Register: return 3;
    case DbgValue_TargetMemory: return 2;
    case DbgValue_DebuggerMemory: return 1;
    case DbgValue_Accessor: return 3;
    case DbgValue_Moving: return 4;
    case 6: return 3;  // reserved kinds: carried, never made or taken
    case 8: return 1;
    default: return 0;
  }
}

enum { ImmediateBytes = 16 };

}  // namespace

void dbg_copy_type_spec(Dbg_TypeSpec *out, const Dbg_TypeSpec *in) {
  out->sort = in->sort;
  out->pointer_depth = in->pointer_depth;
  out->detail = in->detail;
}

void dbg_copy_value(Dbg_Value *out, const Dbg_Value *in) {
  if (out == in) return;
  dbg_copy_type_spec(&out->type, &in->type);
  out->kind = in->kind;
  out->print_proc = in->print_proc;
  out->print_arg = in->print_proc ? in->print_arg : 0;
  out->count = in->count;
  memset(out->location, 0, sizeof out->location);
  uint32_t words = location_words(in->kind);
  if (in->kind == DbgValue_Immediate) {
    // The contents for the size of the type: at least one word, at most four.
    uint32_t size = 0;
    if (Dbg_TypeSize(nullptr, &in->type, &size) != 0) size = ImmediateBytes;
    if (size > ImmediateBytes) size = ImmediateBytes;
    words = size <= 4 ? 1 : (size + 3) / 4;
  }
  for (uint32_t k = 0; k < words; ++k) out->location[k] = in->location[k];
}

void dbg_copy_immediate_contents(uint32_t *out, const uint32_t *in, uint32_t code) {
  uint32_t words = 0;
  switch (code) {
    case DbgPrim_Bool:
    case DbgPrim_SignedChar:
    case DbgPrim_Short:
    case DbgPrim_Int:
    case DbgPrim_Char:
    case DbgPrim_UnsignedShort:
    case DbgPrim_UnsignedInt:
    case DbgPrim_Function: words = 1; break;
    case DbgPrim_String: words = DbgHostAddressWords; break;
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong:
    case DbgPrim_Float:
    case DbgPrim_Double:
    case DbgPrim_LongDouble: words = 2; break;
    case DbgPrim_ComplexFloat:
    case DbgPrim_ComplexDouble: words = 4; break;
    default: break;
  }
  for (uint32_t k = 0; k < words; ++k) out[k] = in[k];
}

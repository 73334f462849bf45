// The scalar store with conversion: the immediate converted for the
// destination's code and written by the destination's location kind, with
// the object-write notices of debugger memory and accessor stores.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "memory_access.h"
#include "print_ops.h"
#include "softfp.h"
#include "target_records.h"
#include "tolva/target.h"
#include "value_convert.h"
#include "value_ops.h"
#include "value_registers.h"

namespace {

// Joins two words, low word first, into the pair that the conversion calls take. Float codes
// arrive here as the bits of a double, just as double codes do, so 1.0 is {0, 0x3FF00000} for
// both; narrowing to a single is left to the moment of writing.
Dbg_Int64 pair_of(const uint32_t *words) {
  Dbg_Int64 pair;
  pair.lo = words[0];
  pair.hi = int32_t(words[1]);
  return pair;
}

// The floating check and the write both use the processor found for the destination, not the
// caller's state, so they agree on the form of the register. The converted words are copied first
// because the integer register case replaces one of them.
int write_register(DbgProcessorState *state, const Dbg_Value &destination, uint32_t code,
                   const uint32_t *converted) {
  if (code > DbgPrim_LongDouble) return ErrMess_Internal;
  DbgProcessorState *processor = dbg_value_processor(state, &destination);
  int number = int(destination.location[0]);
  uint32_t contents[4] = {converted[0], converted[1], converted[2], converted[3]};
  if (dbg_register_is_floating(processor, number)) {
    // A floating register takes a floating value only.
    if (!dbg_is_floating_code(code)) return ErrMess_Type;
  } else if (code == DbgPrim_Float) {
    // A float held in an integer register is a single.
    Dbg_Int64 real = pair_of(converted);
    // The double in the first two words becomes one target single here, since a register that is
    // not floating takes contents[0] alone.
    contents[0] = dbg_single_to_target(processor, &real);
  }
  return dbg_value_write_register(processor, number, uint32_t(destination.location[1]), contents);
}

// Byte and half codes return through their own write calls. The wider codes fill words in the
// target's form and share the single Dbg_WriteWords at the end, so each such case must set count
// to the number of words it filled.
int write_target(DbgProcessorState *state, const Dbg_Value &destination, uint32_t code, const uint32_t *converted) {
  DbgProcessorState *processor = dbg_value_processor(state, &destination);
  uint32_t address = uint32_t(destination.location[0]);
  uint32_t words[4] = {};
  uint32_t count = 0;
  switch (code) {
    case DbgPrim_SignedChar:
    case DbgPrim_Char: return dbg_write_byte(processor, address, uint8_t(converted[0]));
    case DbgPrim_Short:
    case DbgPrim_UnsignedShort: return Dbg_WriteHalf(processor, address, uint16_t(converted[0]));
    case DbgPrim_Int:
    case DbgPrim_UnsignedInt:
      words[0] = converted[0];
      count = 1;
      break;
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong: {
      Dbg_Int64 pair = pair_of(converted);
      dbg_int64_to_target(processor, &pair, words);
      count = 2;
      break;
    }
    case DbgPrim_Float: {
      Dbg_Int64 real = pair_of(converted);
      words[0] = dbg_single_to_target(processor, &real);
      count = 1;
      break;
    }
    case DbgPrim_Double: {
      Dbg_Int64 real = pair_of(converted);
      dbg_double_to_target(processor, &real, words);
      count = 2;
      break;
    }
    case DbgPrim_ComplexFloat: {
      Dbg_Int64 real = pair_of(converted), imaginary = pair_of(converted + 2);
      // Each part takes two words in converted but one in the target: real from converted[0..1],
      // imaginary from converted[2..3]. The complex 1.0 + 2.0i arrives as {0, 0x3FF00000, 0,
      // 0x40000000} and leaves as two singles, real part first.
      words[0] = dbg_single_to_target(processor, &real);
      words[1] = dbg_single_to_target(processor, &imaginary);
      count = 2;
      break;
    }
    case DbgPrim_ComplexDouble: {
      Dbg_Int64 real = pair_of(converted), imaginary = pair_of(converted + 2);
      dbg_double_to_target(processor, &real, words);
      dbg_double_to_target(processor, &imaginary, words + 2);
      count = 4;
      break;
    }
    case DbgPrim_String: return ErrMess_Type;
    default: return ErrMess_Internal;
  }
  return Dbg_WriteWords(processor, address, words, count);
}

// Here location[0] is an address in the debugger's own process. Values go through memcpy because
// that address need not be aligned for the type being stored.
int write_debugger(const Dbg_Value &destination, uint32_t code, const uint32_t *converted) {
  uint8_t *host = reinterpret_cast<uint8_t *>(destination.location[0]);
  if (!host) return ErrMess_Internal;
  switch (code) {
    case DbgPrim_SignedChar:
    case DbgPrim_Char: host[0] = uint8_t(converted[0]); return 0;
    case DbgPrim_Short:
    case DbgPrim_UnsignedShort: {
      uint16_t half = uint16_t(converted[0]);
      memcpy(host, &half, sizeof half);
      return 0;
    }
    case DbgPrim_Int:
    case DbgPrim_UnsignedInt: memcpy(host, converted, 4); return 0;
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong:
    case DbgPrim_Double: memcpy(host, converted, 8); return 0;
    case DbgPrim_Float: {
      Dbg_Int64 real = pair_of(converted);
      // The narrowed single is built in a local so that exactly four bytes reach the host; copying
      // the eight-byte double would overwrite whatever follows the float.
      uint32_t single = 0;
      softfp_double_to_single(&real, &single);
      memcpy(host, &single, sizeof single);
      return 0;
    }
    case DbgPrim_String: {
      // The host location holds the address of a text the debugger owns.
      const char *text = dbg_contents_text(converted);
      // The copy is made before the old text is freed, so running out of store leaves the old text
      // in place, and a source that is that same old text is still readable. A null copy counts as
      // a failure only when there was text to copy. The old pointer goes to free, so it must be
      // null or come from the heap.
      char *copy = dbg_strdup(text);
      if (!copy && text) return ErrMess_OutOfStore;
      char *old;
      memcpy(&old, host, sizeof old);
      free(old);
      memcpy(host, &copy, sizeof copy);
      return 0;
    }
    default: return ErrMess_Internal;
  }
}

}  // namespace

// The destination's type picks a code, the source is converted to that code, and only then is the
// location resolved and written by its kind. An unsuitable type or a failed conversion therefore
// returns before dbg_deref_moving runs and before any storage changes.
int dbg_convert_store(DbgProcessorState *state, Dbg_Value *destination, const Dbg_ImmediateValue *source,
                      int notify) {
  if (!destination || !source) return ErrMess_Internal;
  uint32_t code = 0;
  int result = dbg_store_code(&destination->type, &code);
  if (result != 0) return result;
  uint32_t converted[4];
  result = dbg_convert_immediate(source, code, converted);
  if (result != 0) return result;
  Dbg_Value target;
  result = dbg_deref_moving(state, destination, &target);
  if (result != 0) return result;
  switch (target.kind) {
    case DbgValue_Register: return write_register(state, target, code, converted);
    case DbgValue_TargetMemory: return write_target(state, target, code, converted);
    case DbgValue_Immediate:
      // An immediate holds its own bytes and names no storage to write.
      return ErrMess_VarReadOnly;
    case DbgValue_DebuggerMemory: {
      result = write_debugger(target, code, converted);
      // A failed write returns its error without a notice, so a notice always follows a completed
      // store.
      if (result != 0 || !notify) return result;
      Dbg_WrittenObject object = {{DbgWritten_DebuggerMemory, target.location[0], 0, 0}};
      Dbg_ObjectWritten(state, &object);
      return 0;
    }
    case DbgValue_Accessor: {
      Dbg_ImmediateValue written;
      // The accessor is handed the value under the primitive type of the store code, the form it
      // was converted to, and not under the destination's declared type.
      written.type = dbg_primitive_type(int32_t(code));
      memcpy(written.contents, converted, sizeof written.contents);
      result = dbg_call_accessor(state, &target, DbgAccess_Write, &written);
      if (result != 0 || !notify) return result;
      Dbg_WrittenObject object = {{DbgWritten_Accessor, target.location[0], target.location[1], target.location[2]}};
      Dbg_ObjectWritten(state, &object);
      return 0;
    }
    default: return ErrMess_Internal;
  }
}

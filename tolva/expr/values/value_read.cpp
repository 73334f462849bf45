// Reading a value into an immediate: the read code of its type, the read by
// location kind in the target's word order, and bit-field extraction.
#include <string.h>

#include "dbg_errors.h"
#include "memory_access.h"
#include "softfp.h"
#include "target_records.h"
#include "tolva/target.h"
#include "value_ops.h"
#include "value_registers.h"

namespace {

// What a type is read as: the code read from the location, the code of the
// immediate delivered, and the bit field to extract (null for none).
struct ReadPlan {
  // For a bit field this is the code of the container, since the whole unit is fetched before the
  // field is cut out of it.
  uint32_t read_code;
  // For a bit field this follows the declared type, not the container, and so decides the sign
  // extension.
  int32_t result_code;
  const DbgBitFieldRecord *field;
};

// Pointers read as a plain word whatever they point to, and enumerations read as their base code.
// Structures, arrays and other sorts give ErrMess_Type, so an array must be decayed before it gets
// here.
int primitive_code_of(const Dbg_TypeSpec &given, uint32_t *code) {
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &given);
  if (type.pointer_depth != 0) {
    *code = DbgPrim_Int;
    return 0;
  }
  if (type.sort == DbgSort_Primitive) {
    *code = uint32_t(type.detail);
    return 0;
  }
  if (type.sort == DbgSort_Enumeration) {
    const DbgEnumerationRecord *record = static_cast<const DbgEnumerationRecord *>(dbg_type_record(type));
    if (!record) return ErrMess_Type;
    *code = uint32_t(record->base_code);
    return 0;
  }
  return ErrMess_Type;
}

// A field declared signed char in an unsigned int container is read as unsigned int but delivered
// as int. Both codes are the same type's for anything but a bit field.
int plan_read(const Dbg_TypeSpec &type, ReadPlan *plan) {
  plan->field = nullptr;
  uint32_t code = 0;
  if (type.pointer_depth == 0 && type.sort == DbgSort_BitField) {
    const DbgBitFieldRecord *field = static_cast<const DbgBitFieldRecord *>(dbg_type_record(type));
    if (!field) return ErrMess_Type;
    int result = primitive_code_of(field->declared, &code);
    if (result != 0) return result;
    plan->field = field;
    plan->read_code = field->container_code;
  } else {
    int result = primitive_code_of(type, &code);
    if (result != 0) return result;
    plan->read_code = code;
  }
  plan->result_code = dbg_read_as_code(code);
  // This comes after the result code is chosen, and lets a function's code address be read as one
  // word.
  if (plan->read_code >= DbgPrim_Function) plan->read_code = DbgPrim_Int;
  return 0;
}

// The single is passed by value, so a caller may widen contents[0] in place even though both words
// are overwritten.
void widen_single(uint32_t single, uint32_t *contents) {
  Dbg_Int64 wide;
  softfp_single_to_double_raw(&single, &wide);
  contents[0] = wide.lo;
  contents[1] = uint32_t(wide.hi);
}

void put_pair(const Dbg_Int64 &pair, uint32_t *contents) {
  contents[0] = pair.lo;
  contents[1] = uint32_t(pair.hi);
}

int read_register(DbgProcessorState *state, const Dbg_Value &value, uint32_t read_code, uint32_t *contents) {
  DbgProcessorState *processor = dbg_value_processor(state, &value);
  int number = int(value.location[0]);
  int result = dbg_value_read_register(processor, number, uint32_t(value.location[1]), contents);
  if (result != 0) return result;
  // A float in a core register is still the raw 32-bit single, while the immediate must hold a
  // double. Floating registers are left as the register read delivered them.
  if (read_code == DbgPrim_Float && !dbg_register_is_floating(processor, number))
    widen_single(contents[0], contents);
  return 0;
}

int read_target(DbgProcessorState *state, const Dbg_Value &value, uint32_t read_code, uint32_t *contents) {
  DbgProcessorState *processor = dbg_value_processor(state, &value);
  uint32_t address = uint32_t(value.location[0]);
  switch (read_code) {
    case DbgPrim_SignedChar:
    case DbgPrim_Char: {
      uint8_t byte = 0;
      int result = dbg_read_byte(processor, &byte, address);
      if (result != 0) return result;
      // The byte 0xFF becomes 0xFFFFFFFF for signed char and 255 for char.
      contents[0] = read_code == DbgPrim_SignedChar ? uint32_t(int32_t(int8_t(byte))) : byte;
      return 0;
    }
    case DbgPrim_Short:
    case DbgPrim_UnsignedShort: {
      uint16_t half = 0;
      int result = Dbg_ReadHalf(processor, address, &half);
      if (result != 0) return result;
      contents[0] = read_code == DbgPrim_Short ? uint32_t(int32_t(int16_t(half))) : half;
      return 0;
    }
    case DbgPrim_Bool:
    case DbgPrim_Int:
    case DbgPrim_UnsignedInt: return Dbg_ReadWords(processor, contents, address, 1);
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong:
    case DbgPrim_Double: {
      uint32_t words[2];
      int result = Dbg_ReadWords(processor, words, address, 2);
      if (result != 0) return result;
      Dbg_Int64 pair;
      // Doubles and 64-bit integers go through separate conversions because their word order on
      // the target is decided separately. Either way contents[0] ends up as the low word.
      if (read_code == DbgPrim_Double)
        dbg_double_from_target(processor, words, &pair);
      else
        dbg_int64_from_target(processor, words, &pair);
      put_pair(pair, contents);
      return 0;
    }
    case DbgPrim_Float: {
      uint32_t word = 0;
      int result = Dbg_ReadWords(processor, &word, address, 1);
      if (result != 0) return result;
      Dbg_Int64 wide;
      dbg_single_from_target(processor, word, &wide);
      put_pair(wide, contents);
      return 0;
    }
    case DbgPrim_ComplexFloat: {
      uint32_t words[2];
      int result = Dbg_ReadWords(processor, words, address, 2);
      if (result != 0) return result;
      Dbg_Int64 real, imaginary;
      dbg_single_from_target(processor, words[0], &real);
      dbg_single_from_target(processor, words[1], &imaginary);
      // A complex immediate keeps the real part in words 0 and 1 and the imaginary part in words 2
      // and 3, each already a double.
      put_pair(real, contents);
      put_pair(imaginary, contents + 2);
      return 0;
    }
    case DbgPrim_ComplexDouble: {
      uint32_t words[4];
      int result = Dbg_ReadWords(processor, words, address, 4);
      if (result != 0) return result;
      Dbg_Int64 real, imaginary;
      dbg_double_from_target(processor, words, &real);
      dbg_double_from_target(processor, words + 2, &imaginary);
      put_pair(real, contents);
      put_pair(imaginary, contents + 2);
      return 0;
    }
    default: return ErrMess_Type;  // long double, strings and unknown codes
  }
}

// The location words are themselves the value here, so no memory is read and nothing can fail.
void read_immediate(const Dbg_Value &value, uint32_t read_code, uint32_t *contents) {
  uint32_t words[4];
  for (int k = 0; k < 4; ++k) words[k] = uint32_t(value.location[k]);
  dbg_copy_immediate_contents(contents, words, read_code);
  // A float immediate holds a single in its first word, so the widened pair replaces what was just
  // copied.
  if (read_code == DbgPrim_Float) widen_single(words[0], contents);
}

// Debugger memory is in the host's own order, so the words are copied without the target
// conversions that read_target applies.
int read_debugger(const Dbg_Value &value, uint32_t read_code, uint32_t *contents) {
  const uint8_t *host = reinterpret_cast<const uint8_t *>(value.location[0]);
  if (!host) return ErrMess_Internal;
  switch (read_code) {
    case DbgPrim_SignedChar: contents[0] = uint32_t(int32_t(int8_t(host[0]))); return 0;
    case DbgPrim_Char: contents[0] = host[0]; return 0;
    case DbgPrim_Short:
    case DbgPrim_UnsignedShort: {
      uint16_t half;
      memcpy(&half, host, sizeof half);
      contents[0] = read_code == DbgPrim_Short ? uint32_t(int32_t(int16_t(half))) : half;
      return 0;
    }
    case DbgPrim_Int:
    case DbgPrim_UnsignedInt: memcpy(contents, host, 4); return 0;
    case DbgPrim_String:  // the debugger's memory holds the text's host address
      memcpy(contents, host, sizeof(const char *));
      return 0;
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong:
    case DbgPrim_Double: memcpy(contents, host, 8); return 0;
    case DbgPrim_Float: {
      uint32_t single;
      memcpy(&single, host, sizeof single);
      Dbg_Int64 wide;
      softfp_single_to_double(&single, &wide);
      put_pair(wide, contents);
      return 0;
    }
    default: return ErrMess_Internal;
  }
}

// The field's bits moved down to bit 0, sign-extended for a signed result.
uint32_t extract_field(uint32_t unit, const DbgBitFieldRecord &field, int32_t result_code) {
  uint32_t width = field.bit_size > 32 ? 32 : field.bit_size;
  if (width == 0) return 0;
  // The mask is built in 64 bits because a width of 32 would overflow a 32-bit shift; it then
  // gives 0xFFFFFFFF.
  uint64_t mask = (uint64_t(1) << width) - 1;
  // With unit 0x50, position 4 and width 3, the shift gives 5 and the mask 7 keeps it.
  uint32_t bits = uint32_t((uint64_t(unit) >> (field.bit_position & 63)) & mask);
  // In that example the top bit of the field is set, so an int result becomes 5 | ~7, which is
  // 0xFFFFFFFD or -3. A full 32-bit field has no higher bits to fill.
  if (result_code < DbgPrim_Char && width < 32 && (bits >> (width - 1)) & 1) bits |= ~uint32_t(mask);
  return bits;
}

}  // namespace

// Works on a pruned copy, so the given value is left alone. The type is planned first, then
// accessor and moving locations are resolved to a concrete one, which is read and, for a bit
// field, cut down.
extern "C" int Dbg_DereferenceValue(DbgProcessorState *state, const Dbg_Value *given,
                                    Dbg_ImmediateValue *immediate) {
  if (!given || !immediate) return ErrMess_Internal;
  Dbg_Value value;
  dbg_copy_value(&value, given);
  Dbg_PruneType(&value.type, &given->type);
  // Must be noted before the decay, which turns the type into a pointer and hides that it was an
  // array.
  bool array = value.type.pointer_depth == 0 && value.type.sort == DbgSort_Array;
  int result = dbg_decay_array(&value.type);
  if (result != 0) return result;
  ReadPlan plan;
  result = plan_read(value.type, &plan);
  if (result != 0) return result;
  // Whether an array lies in target memory is known only once its moving location is resolved, so
  // this cannot wait for the general step below.
  if (array && value.kind == DbgValue_Moving) {
    Dbg_Value resolved;
    result = dbg_deref_moving(state, &value, &resolved);
    if (result != 0) return result;
    value = resolved;
  }
  if (array && value.kind == DbgValue_TargetMemory) {
    // An array in target memory reads as the pointer it decays to: its
    // address, not the word stored there.
    immediate->type = dbg_primitive_type(plan.result_code);
    // An array at 0x8000 delivers 0x8000 without any read of the target.
    immediate->contents[0] = uint32_t(value.location[0]);
    immediate->contents[1] = immediate->contents[2] = immediate->contents[3] = 0;
    return 0;
  }

  // Most reads fill only one or two words, and all four are copied out at the end, so the rest
  // must start as zero.
  uint32_t contents[4] = {};
  if (value.kind == DbgValue_Accessor) {
    Dbg_Value location;
    // The accessor may rewrite the value it is given. Only the kind and location are taken back,
    // so the type stays the one the plan was made for.
    dbg_copy_value(&location, &value);
    result = dbg_call_accessor(state, &location, DbgAccess_Read, immediate);
    if (result != 0) return result;
    value.kind = location.kind;
    for (int k = 0; k < 4; ++k) value.location[k] = location.location[k];
  }
  // Follows the accessor step so that a moving location left by an accessor is resolved too. A
  // kind that is still not concrete afterwards ends in ErrMess_Internal.
  if (value.kind == DbgValue_Moving) {
    Dbg_Value resolved;
    result = dbg_deref_moving(state, &value, &resolved);
    if (result != 0) return result;
    value = resolved;
  }
  switch (value.kind) {
    case DbgValue_Register: result = read_register(state, value, plan.read_code, contents); break;
    case DbgValue_TargetMemory: result = read_target(state, value, plan.read_code, contents); break;
    case DbgValue_Immediate: read_immediate(value, plan.read_code, contents); break;
    case DbgValue_DebuggerMemory: result = read_debugger(value, plan.read_code, contents); break;
    default: result = ErrMess_Internal; break;
  }
  if (result != 0) return result;

  if (plan.field) {
    // The extraction sees only contents[0], so a container wider than one word is refused.
    if (plan.field->container_size > 4) return ErrMess_TypeNotSimple;
    contents[0] = extract_field(contents[0], *plan.field, plan.result_code);
    contents[1] = contents[2] = contents[3] = 0;
  }
  immediate->type = dbg_primitive_type(plan.result_code);
  memcpy(immediate->contents, contents, sizeof contents);
  return 0;
}

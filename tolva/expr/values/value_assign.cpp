// Assignment: scalars through the store with conversion, aggregates copied
// word by word (the last part word byte by byte), bit fields merged into
// their storage unit.
#include <string.h>

#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/target.h"
#include "value_convert.h"
#include "value_ops.h"

namespace {

// A pointer counts as scalar whatever it points to, so a pointer to a structure is stored with
// conversion like an integer, not copied as an aggregate. Both fields are read as given, so the
// type must already be pruned.
bool is_scalar(const Dbg_TypeSpec &type) {
  return type.pointer_depth != 0 || type.sort == DbgSort_Primitive || type.sort == DbgSort_Enumeration;
}

bool is_aggregate_sort(uint8_t sort) {
  return sort == DbgSort_Structure || sort == DbgSort_Class || sort == DbgSort_Union;
}

// Copies size bytes of target memory: whole words as words (each a read and
// a write of its own), the bytes of a last part word one by one, so nothing
// after the object is read or written.
int copy_target_to_target(DbgProcessorState *from, uint32_t source, DbgProcessorState *to, uint32_t destination,
                          uint32_t size) {
  uint32_t offset = 0;
  // Comparing the remaining size rather than offset + 4 cannot wrap, because offset never exceeds
  // size. A size of 10 copies words at 0 and 4, then the loop below copies the bytes at 8 and 9.
  for (; size - offset >= 4; offset += 4) {
    uint32_t word = 0;
    int result = Dbg_ReadWords(from, &word, source + offset, 1);
    if (result == 0) result = Dbg_WriteWords(to, destination + offset, &word, 1);
    // A failure stops the copy where it stands; words already written stay in the destination.
    if (result != 0) return result;
  }
  for (; offset < size; ++offset) {
    uint8_t byte = 0;
    int result = Dbg_ReadBytes(from, &byte, source + offset, 1, RDIAccess_Byte);
    if (result == 0) result = Dbg_WriteBytes(to, destination + offset, &byte, 1, RDIAccess_Byte);
    if (result != 0) return result;
  }
  return 0;
}

// Target memory into an object of the debugger: whole words in host order,
// the bytes of a last part word as the target holds them.
int copy_target_to_host(DbgProcessorState *from, uint32_t source, uint8_t *host, uint32_t size) {
  uint32_t offset = 0;
  for (; size - offset >= 4; offset += 4) {
    uint32_t word = 0;
    int result = Dbg_ReadWords(from, &word, source + offset, 1);
    if (result != 0) return result;
    memcpy(host + offset, &word, sizeof word);
  }
  // One to three bytes remain here and are read in a single access. Only that many are copied on,
  // so the host object is not overrun.
  if (offset < size) {
    uint8_t bytes[4] = {};
    int result = Dbg_ReadBytes(from, bytes, source + offset, size - offset, RDIAccess_Byte);
    if (result != 0) return result;
    memcpy(host + offset, bytes, size - offset);
  }
  return 0;
}

int copy_aggregate(DbgProcessorState *state, const Dbg_Value &destination, const Dbg_Value &source, uint32_t size,
                   int notify) {
  // Both values must already be dereferenced. The source has to lie in target memory; a register
  // or an immediate is refused with ErrMess_Type.
  if (source.kind != DbgValue_TargetMemory) return ErrMess_Type;
  // Each side resolves its own processor, so the copy can run between two of them.
  DbgProcessorState *from = dbg_value_processor(state, &source);
  uint32_t source_address = uint32_t(source.location[0]);
  if (destination.kind == DbgValue_TargetMemory)
    return copy_target_to_target(from, source_address, dbg_value_processor(state, &destination),
                                 uint32_t(destination.location[0]), size);
  if (destination.kind != DbgValue_DebuggerMemory) return ErrMess_Type;
  // For debugger memory the first location word is a host pointer, while for target memory it is
  // narrowed to a 32-bit target address.
  uint8_t *host = reinterpret_cast<uint8_t *>(destination.location[0]);
  if (!host) return ErrMess_Internal;
  int result = copy_target_to_host(from, source_address, host, size);
  // The write is announced only after the whole object has arrived, so a partly failed copy sends
  // no notification.
  if (result != 0 || !notify) return result;
  Dbg_WrittenObject object = {{DbgWritten_DebuggerMemory, destination.location[0], 0, 0}};
  Dbg_ObjectWritten(state, &object);
  return 0;
}

// Both values retyped as one int: the source read and stored with conversion.
int assign_as_int(DbgProcessorState *state, const Dbg_Value &destination, const Dbg_Value &source, int notify) {
  // The retyping is done on copies, so the types of the values passed in stay as they were.
  Dbg_Value to = destination, from = source;
  to.type = from.type = dbg_primitive_type(DbgPrim_Int);
  Dbg_ImmediateValue immediate;
  int result = Dbg_DereferenceValue(state, &from, &immediate);
  if (result != 0) return result;
  return dbg_convert_store(state, &to, &immediate, notify);
}

// The source's bits put into the field of the destination's storage unit,
// the unit's other bits kept.
int store_bit_field(DbgProcessorState *state, const Dbg_Value &destination, const DbgBitFieldRecord *field,
                    const Dbg_Value &source, int notify) {
  if (!field) return ErrMess_Type;
  Dbg_Value unit = destination;
  // Retyped to the container's code, the destination stands for the whole storage unit, which is
  // read, merged and written back in one piece.
  unit.type = dbg_primitive_type(field->container_code);
  Dbg_ImmediateValue old_unit;
  int result = Dbg_DereferenceValue(state, &unit, &old_unit);
  if (result != 0) return result;
  Dbg_ImmediateValue value;
  result = Dbg_DereferenceValue(state, &source, &value);
  if (result != 0) return result;
  // The merge below works on contents[0] alone, so a unit wider than one word is refused before
  // anything is stored.
  if (field->container_size > 4) return ErrMess_TypeNotSimple;
  uint32_t bits[4];
  // Converting before masking means a floating source of 5.0 supplies the integer 5 to an int
  // container, not the bits of a double.
  result = dbg_convert_immediate(&value, field->container_code, bits);
  if (result != 0) return result;
  uint32_t width = field->bit_size > 32 ? 32 : field->bit_size;
  uint32_t position = field->bit_position & 63;
  // The 64-bit shift keeps a width of 32 well defined. With width 3 and position 5 the mask is
  // 0xE0; storing 9 into a unit of all ones gives 0xFFFFFF3F, so the field keeps only the low
  // three bits, 1.
  uint64_t mask = ((width == 0 ? uint64_t(0) : (uint64_t(1) << width) - 1)) << position;
  uint64_t merged = (uint64_t(old_unit.contents[0]) & ~mask) | ((uint64_t(bits[0]) << position) & mask);
  Dbg_ImmediateValue new_unit = old_unit;
  new_unit.contents[0] = uint32_t(merged);
  return dbg_convert_store(state, &unit, &new_unit, notify);
}

}  // namespace

// Handles arrays, structures, classes, unions and bit fields; a scalar destination gets
// ErrMess_Type, so scalars must come through dbg_assign_value. Both values are dereferenced first
// into locals, and the pruned destination type then picks the path and the byte count.
int dbg_store_value(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source, int notify) {
  if (!destination || !source) return ErrMess_Internal;
  Dbg_Value to, from;
  int result = dbg_deref_moving(state, destination, &to);
  if (result == 0) result = dbg_deref_moving(state, source, &from);
  if (result != 0) return result;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &destination->type);
  uint32_t size = 0;
  if (type.pointer_depth == 0 && type.sort == DbgSort_Array) {
    result = Dbg_TypeSize(state, &type, &size);
    if (result != 0) return result;
  } else if (type.pointer_depth == 0 && is_aggregate_sort(type.sort)) {
    Dbg_TypeSpec source_type;
    Dbg_PruneType(&source_type, &source->type);
    // Sort and detail must both match, so two structures with the same layout but different
    // details do not assign to each other.
    const DbgAggregateRecord *record = static_cast<const DbgAggregateRecord *>(dbg_type_record(type));
    if (!record || source_type.pointer_depth != 0 || source_type.sort != type.sort ||
        source_type.detail != type.detail)
      return ErrMess_Type;
    size = record->byte_size;
    // A four-byte aggregate travels as one int, which avoids copy_aggregate and its demand that
    // the source lie in target memory.
    if (size == 4) return assign_as_int(state, to, from, notify);
  } else if (type.pointer_depth == 0 && type.sort == DbgSort_BitField) {
    to.type = type;
    return store_bit_field(state, to, static_cast<const DbgBitFieldRecord *>(dbg_type_record(type)), from, notify);
  } else {
    return ErrMess_Type;
  }
  return copy_aggregate(state, to, from, size, notify);
}

// Splits on the pruned destination type: scalars are converted here, everything else goes to
// dbg_store_value.
int dbg_assign_value(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source, int notify) {
  if (!destination || !source) return ErrMess_Internal;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &destination->type);
  if (!is_scalar(type)) return dbg_store_value(state, destination, source, notify);
  Dbg_ImmediateValue immediate;
  // The source is read completely before the store begins, so a failed read leaves the destination
  // untouched.
  int result = Dbg_DereferenceValue(state, source, &immediate);
  if (result != 0) return result;
  return dbg_convert_store(state, destination, &immediate, notify);
}

int dbg_store_return_value(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source) {
  return dbg_store_value(state, destination, source, 1);
}

extern "C" int Dbg_Assign(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source) {
  return dbg_assign_value(state, destination, source, 1);
}

// The sorts of a type reference, the primitive type codes, and the type
// records that references of the other sorts point to.
#ifndef TOLVA_TYPE_RECORDS_H
#define TOLVA_TYPE_RECORDS_H

#include <stdint.h>

#include "tolva/records.h"

struct Dbg_DeclItem;

// The sorts of a Dbg_TypeSpec (for every sort but primitive the detail word
// points to the sort's record below) and the primitive type codes are public
// (tolva/records.h).

// Bound flags of an array record.
enum : uint32_t {
  DbgArray_LowerUndefined = 0x1,
  DbgArray_LowerConstant = 0x2,
  DbgArray_UpperUndefined = 0x4,
  DbgArray_UpperConstant = 0x8
};

struct DbgArrayRecord {
  uint32_t bound_flags;
  Dbg_TypeSpec element;
  int32_t lower;
  int32_t upper;
};

// Kinds of an aggregate's member.
enum { DbgMember_Plain = 0, DbgMember_Static = 2 };
// A member that lies at the address its byte offset holds, with the type it
// declares: a static member whose definition the reader found.
enum { DbgMember_AtAddress = 1 };
// Static members of other producers' classes that no definition places: one
// declared with its value in the class (the declaration's constant, which
// `constant` holds), and one of which the debug data gives no value at all.
// Neither occupies the object.
enum { DbgMember_Constant = 3, DbgMember_NoValue = 4 };

// Flag bits of a member besides the accessibility bits of its declaration.
enum : uint32_t { DbgMemberFlag_Base = 0x4 };  // a base-class part (an inheritance entry)

struct DbgMemberRecord {
  DbgMemberRecord *next;
  int32_t kind;
  int32_t byte_offset;  // -1 when not known
  Dbg_TypeSpec type;
  const char *name;
  uint32_t position;
  uint32_t flags;
  // A member placed by a location expression over the address of the object
  // (a virtual base): the expression, null when the byte offset places it.
  const uint8_t *location = nullptr;
  uint32_t location_size = 0;
  uint32_t constant = 0;  // the value of a constant member
};

// Where a plain member lies in its aggregate: its byte offset, and 0 for a
// member whose offset the debug data does not give (a union member, which
// DWARF 2 lets go without a location, lies at the union's start).  Every
// reader of a member's place goes through this, so that a whole aggregate
// and one member of it are read at the same place.
inline uint32_t dbg_member_offset(const DbgMemberRecord *member) {
  return member->byte_offset < 0 ? 0u : uint32_t(member->byte_offset);
}

// Structure, class and union.
struct DbgAggregateRecord {
  int32_t member_count;
  uint32_t byte_size;
  uint32_t incomplete;  // bit 0: only declared, its members are elsewhere
  const char *name;
  DbgMemberRecord **members;  // in declaration order
};

struct DbgEnumerationRecord {
  int32_t base_code;  // primitive code of the values
  const char *name;
  int32_t count;
  Dbg_DeclItem **enumerators;  // enumerator items in declaration order
};

struct DbgFunctionParam {
  Dbg_TypeSpec type;
  const char *name;
};

struct DbgFunctionRecord {
  Dbg_TypeSpec result;
  int32_t parameter_count;
  DbgFunctionParam *parameters;
};

struct DbgSubrangeRecord {
  int32_t storage_code;
  int32_t base_code;
  int32_t lower;
  int32_t upper;
};

struct DbgBitFieldRecord {
  Dbg_TypeSpec declared;
  uint8_t container_code;  // primitive code of the storage unit
  uint8_t container_size;  // its size in bytes
  uint8_t bit_size;
  uint8_t bit_position;  // from the least significant bit of the container
  uint32_t byte_offset;  // of the container in the aggregate
};

// The record of a reference, or null for a primitive type.
inline void *dbg_type_record(const Dbg_TypeSpec &type) {
  return type.sort == DbgSort_Primitive ? nullptr : reinterpret_cast<void *>(type.detail);
}

inline Dbg_TypeSpec dbg_type_of(uint8_t sort, uint8_t pointer_depth, uintptr_t detail) {
  Dbg_TypeSpec type;
  type.sort = sort;
  type.pointer_depth = pointer_depth;
  type.detail = detail;
  return type;
}

inline Dbg_TypeSpec dbg_primitive_type(int32_t code) { return dbg_type_of(DbgSort_Primitive, 0, uintptr_t(code)); }

#endif

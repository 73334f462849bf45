// Values and target storage: sizing types, making the value of a declared
// variable, reading a value into an immediate scalar, storing with
// conversion, and the word order of 64-bit integers and doubles on the target.
#ifndef TOLVA_VALUE_OPS_H
#define TOLVA_VALUE_OPS_H

#include <stdint.h>

#include "dbg_environment.h"
#include "dbg_int64.h"
#include "dbg_value.h"
#include "decl_api.h"
#include "target_word_order.h"
#include "tolva/values.h"
#include "type_records.h"
#include "tolva/records.h"

struct DbgProcessorState;

// The exported value operations are public (tolva/values.h).

// ---- Primitive codes ----
// Size in bytes of a primitive code (0 for void, long double and unknown codes).
uint32_t dbg_primitive_size(uint32_t code);
// The code of the immediate a primitive reads as.
int32_t dbg_read_as_code(uint32_t code);
// Whether a code is one of the floating codes 10 to 14.
inline bool dbg_is_floating_code(uint32_t code) { return code >= DbgPrim_Float && code <= DbgPrim_ComplexDouble; }

// ---- Types ----
// An array type (pointer depth 0, typedefs stripped) becomes a pointer to its
// element type; other types are left.  0, or 0x103A for a subrange.
int dbg_decay_array(Dbg_TypeSpec *type);
// Array bounds: from the constant words, or read at the frame base of an
// environment (none is known to the processor state: a bound that needs one
// is undefined).  An undefined upper bound takes count when it is positive
// and the element is plain char.  0, 0x1050 or 0x1051, or a read failure.
int dbg_array_upper_bound(DbgProcessorState *state, const DbgArrayRecord *array, int32_t count, int32_t *bound);
int dbg_array_lower_bound(DbgProcessorState *state, const DbgArrayRecord *array, int32_t *bound);

// ---- Variables and locations ----
int dbg_var_to_value(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclItem *decl, Dbg_Value *value);
// The address of a member placed by a location expression (a virtual base)
// in the object at an address: the expression run with that address on its
// stack.  0, or the location machine's code; 0x1039 for a result that is no
// address.
int dbg_member_address(DbgProcessorState *state, const DbgMemberRecord *member, uint32_t object, uint32_t *address);
// A member of a structure, class or union by name, searched in the aggregate
// and then breadth-first through its base classes: 0 with the member and
// where the part that holds it lies.  Without an object that is the part's
// offset in the aggregate; with the address of an object in target memory it
// is the part's address in that object, a virtual base placed by its
// expression.  0x1048 for a type that has no members, 0x104B when absent, or
// the failure of a virtual base's expression.
int dbg_find_member(DbgProcessorState *state, const Dbg_TypeSpec *type, const char *name, const uint32_t *object,
                    const DbgMemberRecord **member, uint32_t *part);
// The address of a declaration: a variable's in target memory (its value made
// in the environment), a procedure's entry; 0x1020 for anything else.
int dbg_addr_of_decl_spec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state,
                          Dbg_Environment *env);
// A location-expression result (pieces as the location machine gives them)
// as the location of a value; frame_lookup takes the environment's frame for
// a register piece.
int dbg_location_to_value(DbgProcessorState *state, Dbg_Environment *env, DbgVarItem *decl, Dbg_Value *value,
                          int32_t piece_count, const struct DbgLocPiece *pieces, int frame_lookup);
int dbg_deref_moving(DbgProcessorState *state, const Dbg_Value *in, Dbg_Value *out);
// Calls a value's accessor (its processor state, or the given one).
int dbg_call_accessor(DbgProcessorState *state, Dbg_Value *value, int direction, Dbg_ImmediateValue *immediate);
// The processor state a location names (word 1 of target memory, word 2 of a
// register or accessor), or the given one when it names none.
DbgProcessorState *dbg_value_processor(DbgProcessorState *state, const Dbg_Value *value);

// ---- Stores ----
int dbg_assign_value(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source, int notify);
int dbg_store_value(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source, int notify);
int dbg_convert_store(DbgProcessorState *state, Dbg_Value *destination, const Dbg_ImmediateValue *source,
                      int notify);
// The aggregate store with notification, used to set a procedure's return value.
int dbg_store_return_value(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source);

// ---- Record copies ----
void dbg_copy_type_spec(Dbg_TypeSpec *out, const Dbg_TypeSpec *in);
void dbg_copy_value(Dbg_Value *out, const Dbg_Value *in);
// Copies the contents words of an immediate as many as its code uses.
void dbg_copy_immediate_contents(uint32_t *out, const uint32_t *in, uint32_t code);

// ---- Word order of 64-bit integers on the target ----
// On a big-endian target without mixed-endian long longs the first word is
// the high word; in every other case it is the low word.  Words are in host
// byte order (the memory layer converts each word).
void dbg_int64_from_target(const DbgProcessorState *state, const uint32_t *words, Dbg_Int64 *value);
void dbg_int64_to_target(const DbgProcessorState *state, const Dbg_Int64 *value, uint32_t *words);

#endif

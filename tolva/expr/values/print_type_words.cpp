// A type described in words: "Pointer to " per level, then the sort's words,
// the members of a structure and the parameters of a function.
#include "dbg_errors.h"
#include "print_ops.h"
#include "type_records.h"

namespace {

// Words of the primitive codes; null where a code has none (bool, long
// double).
const char *const kPrimitiveWords[] = {
    "void",                        // 0
    nullptr,                       // 1 bool
    "Signed byte (character)",     // 2
    "Signed half-word (short)",    // 3
    "Signed integer",              // 4
    "Signed long long",            // 5
    "Unsigned byte (character)",   // 6
    "Unsigned half-word (short)",  // 7
    "Unsigned integer",            // 8
    "Unsigned long long",          // 9
    "Float",                       // 10
    "Double",                      // 11
    nullptr,                       // 12 long double
    "Complex",                     // 13
    "Double complex",              // 14
    "String",                      // 15
    "Function",                    // 16
};

constexpr uint32_t kPrimitiveWordCount = sizeof kPrimitiveWords / sizeof kPrimitiveWords[0];

// Records refer to records; a corrupt table could make them refer back.  The
// nesting bounds the recursion; the count of types visited bounds the work
// when a record refers back more than once (a structure with two members of
// its own type would double the text at every level).
constexpr int kWordsMostNesting = 64;
constexpr int kWordsMostVisits = 65536;

// How deep the walk is and how many types it has visited so far.
struct WordsWalk {
  int nesting;
  int *visits;
  WordsWalk deeper() const { return WordsWalk{nesting + 1, visits}; }
};

int describe(const Dbg_TypeSpec &type, Dbg_Buf *buffer, WordsWalk walk);

int describe_members(const DbgAggregateRecord &record, Dbg_Buf *buffer, WordsWalk walk) {
  int result = Dbg_StringToBuf(buffer, " {");
  for (int32_t k = 0; result == 0 && k < record.member_count; ++k) {
    const DbgMemberRecord *member = record.members ? record.members[k] : nullptr;
    if (!member) return ErrMess_Type;
    if (k > 0) result = Dbg_StringToBuf(buffer, "; ");
    if (result == 0) result = Dbg_StringToBuf(buffer, member->name);
    if (result == 0) result = Dbg_StringToBuf(buffer, ": ");
    if (result == 0) result = describe(member->type, buffer, walk.deeper());
  }
  return result == 0 ? Dbg_StringToBuf(buffer, "}") : result;
}

int describe_function(const DbgFunctionRecord &record, Dbg_Buf *buffer, WordsWalk walk) {
  if (record.parameter_count > 0 && !record.parameters) return ErrMess_Type;
  int result = describe(record.result, buffer, walk.deeper());
  if (result == 0) result = Dbg_StringToBuf(buffer, "()(");
  for (int32_t k = 0; result == 0 && k < record.parameter_count; ++k) {
    if (k > 0) result = Dbg_StringToBuf(buffer, ", ");
    if (result == 0) result = describe(record.parameters[k].type, buffer, walk.deeper());
  }
  return result == 0 ? Dbg_StringToBuf(buffer, ")") : result;
}

int describe(const Dbg_TypeSpec &type, Dbg_Buf *buffer, WordsWalk walk) {
  if (walk.nesting > kWordsMostNesting || ++*walk.visits > kWordsMostVisits) return ErrMess_Internal;
  for (int level = 0; level < type.pointer_depth; ++level) {
    int result = Dbg_StringToBuf(buffer, "Pointer to ");
    if (result != 0) return result;
  }
  const void *record = dbg_type_record(type);
  switch (type.sort) {
    case DbgSort_Primitive: {
      const char *words = type.detail < kPrimitiveWordCount ? kPrimitiveWords[type.detail] : nullptr;
      return words ? Dbg_StringToBuf(buffer, words) : ErrMess_Internal;
    }
    case DbgSort_Array: {
      if (!record) return ErrMess_Type;
      int result = Dbg_StringToBuf(buffer, "Array of ");
      return result == 0 ? describe(static_cast<const DbgArrayRecord *>(record)->element, buffer, walk.deeper())
                         : result;
    }
    case DbgSort_Structure:
    case DbgSort_Class:
    case DbgSort_Union: {
      const char *words = type.sort == DbgSort_Structure ? "Structure"
                          : type.sort == DbgSort_Class   ? "Class"
                                                         : "Union";
      int result = Dbg_StringToBuf(buffer, words);
      const DbgAggregateRecord *aggregate = static_cast<const DbgAggregateRecord *>(record);
      if (result != 0 || type.pointer_depth != 0 || !aggregate || aggregate->member_count <= 0) return result;
      return describe_members(*aggregate, buffer, walk);
    }
    case DbgSort_Enumeration: return Dbg_StringToBuf(buffer, "Enumeration");
    case DbgSort_Subrange: return Dbg_StringToBuf(buffer, "Subrange");
    case DbgSort_Set: return Dbg_StringToBuf(buffer, "Set");
    case DbgSort_Typedef: {
      const Dbg_DeclItem *name_item = static_cast<const Dbg_DeclItem *>(record);
      if (!name_item) return ErrMess_Type;
      int result = Dbg_StringToBuf(buffer, "Type ");
      return result == 0 ? Dbg_StringToBuf(buffer, name_item->name ? name_item->name : "") : result;
    }
    case DbgSort_Function:
      if (!record) return ErrMess_Type;
      return describe_function(*static_cast<const DbgFunctionRecord *>(record), buffer, walk);
    case DbgSort_BitField: {
      const DbgBitFieldRecord *field = static_cast<const DbgBitFieldRecord *>(record);
      if (!field) return ErrMess_Type;
      int result = describe(field->declared, buffer, walk.deeper());
      return result == 0 ? Dbg_BufPrintf(buffer, ":%d,%d", int(field->bit_position), int(field->bit_size)) : result;
    }
    default: return ErrMess_Internal;
  }
}

}  // namespace

extern "C" int Dbg_TypeToChars(const Dbg_TypeSpec *type, Dbg_Buf *buffer) {
  if (!type || !buffer) return ErrMess_Internal;
  int visits = 0;
  return describe(*type, buffer, WordsWalk{0, &visits});
}

// The C++ spelling of a type around a declarator name: a base, a declarator
// of blanks, '*' and '(' and a suffix of array bounds, parameter lists and
// bit-field widths.
#include <string.h>

#include "dbg_errors.h"
#include "invariant.h"
#include "print_ops.h"
#include "type_records.h"

namespace {

const char *const kPrimitiveNames[] = {
    "void",          "bool",   "signed char",    "short",         "int",
    "long long",     "char",   "unsigned short", "unsigned int",  "unsigned long long",
    "float",         "double", "long double",    "<unsupported>", "<unsupported>",
    "<unsupported>", "void",
};
constexpr uint32_t kPrimitiveCount = sizeof kPrimitiveNames / sizeof kPrimitiveNames[0];

enum { BaseSize = 128, DeclaratorSize = 10, SuffixSize = 128 };
// Records refer to records; a corrupt table could make them refer back, a
// function type through its own parameters too.  The nesting bounds the
// recursion, parameter lists included; the count of types visited bounds the
// work when a record refers back more than once (a function with two
// parameters of its own type would double the text at every level).
constexpr int kMostNesting = 64;
constexpr int kMostVisits = 65536;

// How deep the spelling is and how many types it has visited so far.
struct Walk {
  int nesting;
  int *visits;
  Walk deeper() const { return Walk{nesting + 1, visits}; }
};

const char *primitive_name(uint32_t code) { return code < kPrimitiveCount ? kPrimitiveNames[code] : nullptr; }

struct Spelling {
  Dbg_Buf *base;
  Dbg_Buf *declarator;
  Dbg_Buf *suffix;
};

int append_all(Dbg_Buf *buffer, const char *a, const char *b) {
  int result = Dbg_StringToBuf(buffer, a);
  return result == 0 ? Dbg_StringToBuf(buffer, b ? b : "") : result;
}

int spell(const Dbg_TypeSpec &type, const char *name, const Spelling &spelling, const Dbg_DeclItem *decl, Walk walk);
int type_text(const Dbg_TypeSpec *type, const char *name, Dbg_Buf *out, Dbg_Buf *suffix, const Dbg_DeclItem *decl,
              Walk walk);

int spell_function(const DbgFunctionRecord &function, const char *name, const Spelling &spelling,
                   const Dbg_DeclItem *decl, Walk walk) {
  int result = spell(function.result, name, spelling, decl, walk.deeper());
  if (result != 0) return result;
  Dbg_Buf *declarator = spelling.declarator;
  if (declarator->length > 0 && declarator->data[0] == ' ')
    declarator->data[0] = '(';
  else
    result = Dbg_CharToBuf(declarator, '(');
  if (result == 0) result = Dbg_StringToBuf(spelling.suffix, ")(");
  if (function.parameter_count > 0 && !function.parameters) return ErrMess_Type;
  for (int32_t k = 0; result == 0 && k < function.parameter_count; ++k) {
    if (k > 0) result = Dbg_StringToBuf(spelling.suffix, ", ");
    if (result == 0)
      result = type_text(&function.parameters[k].type, function.parameters[k].name, spelling.suffix, nullptr, decl,
                         walk.deeper());
  }
  return result == 0 ? Dbg_StringToBuf(spelling.suffix, ")") : result;
}

int spell(const Dbg_TypeSpec &type, const char *name, const Spelling &spelling, const Dbg_DeclItem *decl,
          Walk walk) {
  if (walk.nesting > kMostNesting || ++*walk.visits > kMostVisits) return ErrMess_Internal;
  int result = 0;
  if (((name && *name) || type.pointer_depth != 0) && spelling.declarator->length == 0)
    result = Dbg_CharToBuf(spelling.declarator, ' ');
  for (int level = 0; result == 0 && level < type.pointer_depth; ++level)
    result = Dbg_CharToBuf(spelling.declarator, '*');
  if (result != 0) return result;
  if (type.sort == DbgSort_Primitive) {
    const char *primitive = primitive_name(uint32_t(type.detail));
    return primitive ? Dbg_StringToBuf(spelling.base, primitive) : ErrMess_Internal;
  }
  const void *record = dbg_type_record(type);
  if (!record) {
    result = append_all(spelling.base, "<var->t == ><NULL>", name);
    return result == 0 ? ErrMess_Internal : result;
  }
  switch (type.sort) {
    case DbgSort_Array: {
      const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(record);
      result = Dbg_CharToBuf(spelling.suffix, '[');
      if (result == 0 && (array->bound_flags & DbgArray_UpperConstant))
        result = Dbg_BufPrintf(spelling.suffix, "%d", int(array->upper + 1));
      if (result == 0) result = Dbg_CharToBuf(spelling.suffix, ']');
      return result == 0 ? spell(array->element, name, spelling, decl, walk.deeper()) : result;
    }
    case DbgSort_Structure:
    case DbgSort_Class:
    case DbgSort_Union: {
      const char *keyword = type.sort == DbgSort_Structure ? "struct "
                            : type.sort == DbgSort_Class   ? "class "
                                                           : "union ";
      return append_all(spelling.base, keyword, static_cast<const DbgAggregateRecord *>(record)->name);
    }
    case DbgSort_Enumeration:
      return append_all(spelling.base, "enum ", static_cast<const DbgEnumerationRecord *>(record)->name);
    case DbgSort_Function:
      return spell_function(*static_cast<const DbgFunctionRecord *>(record), name, spelling, decl, walk);
    case DbgSort_Subrange:
    case DbgSort_Set: return Dbg_StringToBuf(spelling.base, "<unsupported>");
    case DbgSort_Typedef: {
      const char *type_name = static_cast<const Dbg_DeclItem *>(record)->name;
      return Dbg_StringToBuf(spelling.base, type_name ? type_name : "");
    }
    case DbgSort_BitField: {
      const DbgBitFieldRecord *field = static_cast<const DbgBitFieldRecord *>(record);
      uint32_t code = field->declared.sort == DbgSort_Primitive ? uint32_t(field->declared.detail)
                                                                : uint32_t(field->container_code);
      const char *primitive = primitive_name(code);
      result = Dbg_StringToBuf(spelling.base, primitive ? primitive : "<unsupported>");
      return result == 0 ? Dbg_BufPrintf(spelling.suffix, ":%d,%d", int(field->bit_position), int(field->bit_size))
                         : result;
    }
    default: result = append_all(spelling.base, "<UNKNOWN> ", name); return result == 0 ? ErrMess_Internal : result;
  }
}

// The base, then the declarator (without its leading blanks when the base
// ends with '*'), then at the top level the name and the suffix.
int compose(Dbg_Buf *out, const Spelling &spelling, const char *name, bool top) {
  const char *base = spelling.base->data;
  const char *declarator = spelling.declarator->data;
  size_t base_length = strlen(base);
  if (base_length > 0 && base[base_length - 1] == '*')
    while (*declarator == ' ') ++declarator;
  int result = append_all(out, base, declarator);
  if (result == 0 && top) result = append_all(out, name ? name : "", spelling.suffix->data);
  return result;
}

// The text of a type around a name into `out`; a parameter list's type
// (suffix given) adds its own suffix to the one of the declaration around it.
int type_text(const Dbg_TypeSpec *type, const char *name, Dbg_Buf *out, Dbg_Buf *suffix, const Dbg_DeclItem *decl,
              Walk walk) {
  if (!QOR_INVARIANT(out)) return ErrMess_Internal;
  if (!type) {
    int result = append_all(out, "<var == ><NULL>", name);
    return result == 0 ? ErrMess_Internal : result;
  }
  bool top = suffix == nullptr;
  Spelling spelling = {nullptr, nullptr, suffix};
  int result = Dbg_NewBuf(&spelling.base, BaseSize);
  if (result == 0) result = Dbg_NewBuf(&spelling.declarator, DeclaratorSize);
  if (result == 0 && top) result = Dbg_NewBuf(&spelling.suffix, SuffixSize);
  if (result == 0) {
    result = spell(*type, name, spelling, decl, walk);
    int composed = compose(out, spelling, name, top);
    if (result == 0) result = composed;
  }
  Dbg_FreeBuf(spelling.base);
  Dbg_FreeBuf(spelling.declarator);
  if (top) Dbg_FreeBuf(spelling.suffix);
  return result;
}

}  // namespace

int dbgcpp_type_to_text(const Dbg_TypeSpec *type, const char *name, Dbg_Buf *out, Dbg_Buf *suffix,
                        const Dbg_DeclItem *decl) {
  int visits = 0;
  return type_text(type, name, out, suffix, decl, Walk{0, &visits});
}

extern "C" int Dbgcpp_ParTypeToChars(const Dbg_DeclSpec *decl, Dbg_Buf *buffer) {
  if (!decl || !decl->item || !buffer) return ErrMess_Internal;
  const Dbg_DeclItem *item = decl->item;
  return dbgcpp_type_to_text(&item->type, item->name, buffer, nullptr, item);
}

// The declarative description of a program's DWARF 2 debug data: compile units
// with their types, globals, procedures, line programs, and the call-frame data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dwarf_constants.h"
#include "dwarf_expr.h"
#include "dwarf_frame.h"
#include "dwarf_line.h"

namespace testkit::image {

// A type of a compile unit, named by its index in CompileUnit::types.
using TypeId = int;
constexpr TypeId kVoid = -1;

enum class TypeKind {
  base,         // name, byte_size, encoding
  pointer,      // target
  constant,     // target (DW_TAG_const_type)
  volatile_of,  // target (DW_TAG_volatile_type)
  type_name,    // name, target (DW_TAG_typedef)
  array,        // target is the element type; dimensions
  structure,    // name, byte_size, members
  class_type,   // name, byte_size, members
  union_type,   // name, byte_size, members
  enumeration,  // name, byte_size, enumerators
  subroutine,   // target is the result type; parameters
  reference,    // target (DW_TAG_reference_type, a C++ reference)
};

struct Member {
  std::string name;
  TypeId type = kVoid;
  std::uint32_t offset = 0;  // byte offset in the aggregate (DW_OP_plus_uconst)
  // Bit fields: bit_size nonzero; bit_offset counts from the most significant bit
  // of a container of container_size bytes (DW_AT_byte_size of the member).
  std::uint32_t bit_size = 0;
  std::uint32_t bit_offset = 0;
  std::uint32_t container_size = 0;
  // false: the member has no DW_AT_data_member_location, as compilers write
  // union members (DWARF 2 places such a member at offset 0).
  bool located = true;
  // C++ classes: a base class (DW_TAG_inheritance, type the base) or a static
  // data member (a declaration, DW_AT_declaration, whose storage a global
  // names by DW_AT_specification).
  enum class Kind { data, base, static_data };
  Kind kind = Kind::data;
  // A static data member initialised in its class (static const int n = 8;):
  // its value, written as DW_AT_const_value on the declaration.
  std::optional<std::int32_t> const_value = std::nullopt;
  bool virtual_base = false;  // DW_AT_virtuality 1 on a base
  // A location expression over the object's address instead of the offset
  // (the location of a virtual base).
  std::optional<Expr> location = std::nullopt;
};

// A member function's declaration inside its class: its definition, a
// procedure of the unit, names it by DW_AT_specification.
struct Method {
  std::string name;
  TypeId result = kVoid;
  std::vector<TypeId> parameters;  // the implicit 'this' first, marked artificial
  bool has_this = true;
  std::uint32_t decl_file = 0;
  std::uint32_t decl_line = 0;
};

struct Enumerator {
  std::string name;
  std::int32_t value = 0;
};

struct Dimension {
  std::int32_t lower = 0;
  std::int32_t upper = 0;  // inclusive
};

struct Parameter {
  std::string name;  // may be empty
  TypeId type = kVoid;
};

struct Type {
  TypeKind kind = TypeKind::base;
  std::string name;
  std::uint32_t byte_size = 0;
  std::uint32_t encoding = 0;  // dw::ATE_*
  TypeId target = kVoid;
  std::vector<Member> members;
  std::vector<Enumerator> enumerators;
  std::vector<Dimension> dimensions;
  std::vector<Parameter> parameters;
  std::vector<Method> methods;  // classes and structures: member functions declared in the body
};

// A member of a class type: the type's index and the member's (or method's)
// index in it.
struct ClassMember {
  TypeId type = kVoid;
  std::size_t index = 0;
};

// One entry of a location list: the expression holds for [begin, end).
struct LocationRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  Expr expr;
};

// A location: none, one expression (a block), or a location list in .debug_loc.
struct Location {
  enum class Kind { none, expression, list };
  Kind kind = Kind::none;
  Expr expr;
  std::vector<LocationRange> ranges;  // absolute addresses

  static Location at(Expr e) {
    Location l;
    l.kind = Kind::expression;
    l.expr = std::move(e);
    return l;
  }
  static Location list(std::vector<LocationRange> r) {
    Location l;
    l.kind = Kind::list;
    l.ranges = std::move(r);
    return l;
  }
};

struct Variable {
  std::string name;
  TypeId type = kVoid;
  Location location;
  bool external = false;
  std::uint32_t decl_file = 0;  // 0: not given
  std::uint32_t decl_line = 0;
  std::optional<std::int32_t> const_value;
  bool artificial = false;  // DW_AT_artificial (a member function's 'this')
  // The definition of a static data member: the member it defines (its
  // DW_AT_specification), which gives its name and type.
  std::optional<ClassMember> specification;
  // A global declared and not defined where it is met (extern int n; in a
  // header): DW_AT_declaration, no location.
  bool declaration = false;
  // The definition of such a declaration, a global met before it (its index
  // in CompileUnit::globals): DW_AT_specification refers back to it and
  // gives the name, type and external flag; the definition carries its
  // location and position.
  std::optional<std::size_t> completes;
};

struct LexicalBlock {
  std::uint32_t low_pc = 0;
  std::uint32_t high_pc = 0;
  bool has_range = true;  // false: no pc range (a block of an abstract instance)
  std::vector<Variable> variables;
  std::vector<LexicalBlock> blocks;
};

// A call inlined into a procedure (DW_TAG_inlined_subroutine): its code over
// [low_pc, high_pc) is the procedure of its abstract origin, the index among
// the unit's subprograms of an abstract instance, which gives its name, type
// and position; the call's own variables carry their locations.
struct InlinedCall {
  std::size_t origin = 0;
  std::uint32_t low_pc = 0;
  std::uint32_t high_pc = 0;
  std::vector<Variable> parameters;
  std::vector<Variable> locals;
  std::vector<InlinedCall> calls;  // calls inlined into this one
};

struct Subprogram {
  std::string name;
  TypeId result = kVoid;
  std::uint32_t low_pc = 0;
  std::uint32_t high_pc = 0;
  bool external = true;
  Location frame_base;
  std::vector<Variable> parameters;
  std::vector<Variable> locals;
  std::vector<LexicalBlock> blocks;
  std::uint32_t decl_file = 0;
  std::uint32_t decl_line = 0;
  // With a frame base given as a location list: the base address of the location
  // lists of this and the unit's later procedures (the maker's attribute 0x2002).
  std::optional<std::uint32_t> location_list_base;
  // The addresses of its return instructions (only the older tables carry them).
  std::vector<std::uint32_t> returns;
  // An abstract instance of an inlined procedure: DW_AT_inline with this value
  // (dw::INL_*) and no pc range.
  std::optional<std::uint32_t> inline_value;
  // A concrete out-of-line copy: the index among the unit's subprograms of its
  // abstract instance, named by DW_AT_abstract_origin; the copy carries its pc
  // range, frame base and variables, and takes its name, type and position
  // from the origin.
  std::optional<std::size_t> abstract_origin;
  // The definition of a member function: the method it defines (its
  // DW_AT_specification), which gives its name, type and class; the
  // definition carries its pc range, frame base and variables.
  std::optional<ClassMember> specification;
  // Calls inlined into it, each a child entry of its own.
  std::vector<InlinedCall> inlined_calls;
};

// A preprocessor macro of a unit, which only the older tables carry: a
// definition (object-like, or with an argument list) or an undefinition, at
// a line of one of the line program's files.
struct Macro {
  std::string name;
  bool function_like = false;
  std::vector<std::string> parameters;
  std::string body;
  bool undefine = false;
  std::uint32_t file = 1;  // index into LineProgram::files, counted from 1
  std::uint32_t line = 0;
};

struct CompileUnit {
  // The unit header's version.  Only version 2 is DWARF 2; 3 and 4 stand
  // for a unit of newer debug data in the same layout; 5 is written as
  // compilers write version 5 (the unit type before the abbreviation
  // offset, the unit's name in .debug_line_str).
  std::uint16_t version = 2;
  std::string name;
  std::string producer;
  std::uint32_t language = dw::LANG_C;
  std::uint32_t low_pc = 0;
  std::uint32_t high_pc = 0;
  std::optional<LineProgram> lines;
  std::vector<Type> types;
  std::vector<Variable> globals;
  std::vector<Subprogram> subprograms;
  std::vector<Macro> macros;  // in definition order

  TypeId add_type(Type t) {
    types.push_back(std::move(t));
    return static_cast<TypeId>(types.size() - 1);
  }
};

struct DebugInfo {
  std::vector<CompileUnit> units;
  FrameInfo frames;
  // Names and producers as DW_FORM_strp offsets into .debug_str, as most
  // compilers write them, rather than as DW_FORM_string texts in the entries.
  bool names_in_string_section = false;
};

// Shorthands for the usual types.
Type base_type(const std::string &name, std::uint32_t encoding, std::uint32_t byte_size);
Type pointer_to(TypeId target);
Type const_of(TypeId target);
Type typedef_of(const std::string &name, TypeId target);
Type array_of(TypeId element, std::vector<Dimension> dimensions);
Type struct_type(const std::string &name, std::uint32_t byte_size, std::vector<Member> members);
Type reference_to(TypeId target);

}  // namespace testkit::image

// Shorthand constructors of the usual debug-data types.
#include "dwarf_description.h"

namespace testkit::image {

// The encoding and size are stored as given, so the caller must pass a pair that agrees.
Type base_type(const std::string &name, std::uint32_t encoding, std::uint32_t byte_size) {
  Type t;
  t.kind = TypeKind::base;
  t.name = name;
  t.encoding = encoding;
  t.byte_size = byte_size;
  return t;
}

// Pointers are 4 bytes, for 32-bit targets; passing kVoid makes a void pointer.
Type pointer_to(TypeId target) {
  Type t;
  t.kind = TypeKind::pointer;
  t.byte_size = 4;
  t.target = target;
  return t;
}

Type const_of(TypeId target) {
  Type t;
  t.kind = TypeKind::constant;
  t.target = target;
  return t;
}

Type typedef_of(const std::string &name, TypeId target) {
  Type t;
  t.kind = TypeKind::type_name;
  t.name = name;
  t.target = target;
  return t;
}

// Upper bounds are inclusive, so ten elements are {0, 9}; byte_size stays 0.
Type array_of(TypeId element, std::vector<Dimension> dimensions) {
  Type t;
  t.kind = TypeKind::array;
  t.target = element;
  t.dimensions = std::move(dimensions);
  return t;
}

// The size is not computed from the members, so the caller must include any padding.
Type struct_type(const std::string &name, std::uint32_t byte_size, std::vector<Member> members) {
  Type t;
  t.kind = TypeKind::structure;
  t.name = name;
  t.byte_size = byte_size;
  t.members = std::move(members);
  return t;
}

Type reference_to(TypeId target) {
  Type t;
  t.kind = TypeKind::reference;
  t.byte_size = 4;
  t.target = target;
  return t;
}

}  // namespace testkit::image

// Lowers compile-unit descriptions into DIE trees, writes them with the DIE
// encoder, and adds the location-list, line, frame, range and name sections.
#include "dwarf_emitter.h"

#include "byte_writer.h"
#include "dwarf_die.h"

namespace testkit::image {
namespace {

// Units of this version and later name themselves in .debug_line_str.
constexpr std::uint16_t kFirstVersionWithLineStrings = 5;

// Picks the narrowest fixed-size form that reads back unchanged: 127 goes out as data1, 128 as
// data2 and 65536 as data4. In data1, 200 would come back as -56.
DieAttribute unsigned_constant(std::uint32_t attribute, std::uint32_t value) {
  // FORM_data1 is read sign-extended, so it carries only 0 to 127.
  std::uint32_t form = value <= 0x7F ? dw::FORM_data1 : value <= 0xFFFF ? dw::FORM_data2 : dw::FORM_data4;
  return DieAttribute::constant(attribute, form, value);
}

// Uses the sign extension of data1 for small values, so -1 takes one byte. -200 needs sdata, which
// carries its own sign, and 200 goes through unsigned_constant() to data2.
DieAttribute signed_constant(std::uint32_t attribute, std::int32_t value) {
  if (value >= -0x80 && value <= 0x7F) return DieAttribute::constant(attribute, dw::FORM_data1, value);
  if (value < 0) return DieAttribute::constant(attribute, dw::FORM_sdata, value);
  return unsigned_constant(attribute, static_cast<std::uint32_t>(value));
}

DieAttribute address(std::uint32_t attribute, std::uint32_t value) {
  return DieAttribute::constant(attribute, dw::FORM_addr, value);
}

// Callers add a flag only when it holds; a false one is expressed by leaving the attribute out.
DieAttribute flag(std::uint32_t attribute) { return DieAttribute::constant(attribute, dw::FORM_flag, 1); }

DieAttribute block(std::uint32_t attribute, std::vector<std::uint8_t> bytes) {
  // The form is settled before `bytes` is moved from. A block longer than 0xFFFF bytes still gets
  // block2 here and is turned down by the strict pass of encode_info.
  std::uint32_t form = bytes.size() <= 0xFF ? dw::FORM_block1 : dw::FORM_block2;
  return DieAttribute::bytes(attribute, form, std::move(bytes));
}

// Builds the DIE tree of one compile unit.  Location lists go to the shared
// .debug_loc writer, relative to the base the toolbox will use when it reads them.
class UnitLowering {
 public:
  UnitLowering(const CompileUnit &unit, ByteOrder order, ByteWriter &loc, int &next_label, bool string_section)
      : unit_(unit),
        order_(order),
        loc_(loc),
        next_label_(next_label),
        list_base_(unit.low_pc),
        string_section_(string_section) {
    // Labels are reserved before anything is lowered, so an entry can refer to one that comes
    // later. Starting from 0 with 3 types, 2 subprograms and 1 global, the types get 0 to 2, the
    // subprograms 3 and 4, the global 5, and class members follow from 6. The counter belongs to
    // the caller and runs on through all units, which keeps labels unique as the encoder requires.
    type_label_base_ = next_label_;
    next_label_ += static_cast<int>(unit.types.size());
    subprogram_label_base_ = next_label_;
    next_label_ += static_cast<int>(unit.subprograms.size());
    global_label_base_ = next_label_;
    next_label_ += static_cast<int>(unit.globals.size());
    label_class_members();
  }

  // Fills `root` with the unit's attributes and its types, globals and subprograms, in that order.
  // A negative `stmt_list` means the unit has no line program. Problems found on the way do not
  // stop the lowering; the first one is returned at the end, and the tree is then not fit to
  // encode. Call it once per object, since public_names_ and .debug_loc grow with each call.
  bool lower(std::int64_t stmt_list, Die &root, std::string &error) {
    root.tag = dw::TAG_compile_unit;
    root.version = unit_.version;
    if (unit_.version >= kFirstVersionWithLineStrings) {
      // As compilers write a unit of version 5: its producer and language
      // first, its name in .debug_line_str.
      if (!unit_.producer.empty()) root.attributes.push_back(text(dw::AT_producer, unit_.producer));
      root.attributes.push_back(unsigned_constant(dw::AT_language, unit_.language));
      // The name goes to .debug_line_str whatever string_section_ says; that switch still governs
      // the producer and the other names.
      if (!unit_.name.empty()) root.attributes.push_back(DieAttribute::line_string_pointer(dw::AT_name, unit_.name));
    } else {
      if (!unit_.name.empty()) root.attributes.push_back(text(dw::AT_name, unit_.name));
      if (!unit_.producer.empty()) root.attributes.push_back(text(dw::AT_producer, unit_.producer));
      root.attributes.push_back(unsigned_constant(dw::AT_language, unit_.language));
    }
    root.attributes.push_back(address(dw::AT_low_pc, unit_.low_pc));
    root.attributes.push_back(address(dw::AT_high_pc, unit_.high_pc));
    if (stmt_list >= 0)
      root.attributes.push_back(DieAttribute::constant(dw::AT_stmt_list, dw::FORM_data4, stmt_list));
    for (std::size_t i = 0; i < unit_.types.size(); ++i) root.children.push_back(lower_type(static_cast<TypeId>(i)));
    // Globals come before subprograms for a reason: lower_subprogram may replace list_base_, and
    // the location lists of globals are to be relative to the unit's low_pc.
    for (std::size_t i = 0; i < unit_.globals.size(); ++i)
      root.children.push_back(lower_variable(unit_.globals[i], dw::TAG_variable, global_label_base_ + int(i)));
    for (std::size_t i = 0; i < unit_.subprograms.size(); ++i)
      root.children.push_back(lower_subprogram(unit_.subprograms[i], subprogram_label_base_ + static_cast<int>(i)));
    error = error_;
    return error_.empty();
  }

  // Names of external procedures and globals with the labels of their entries.
  const std::vector<std::pair<int, std::string>> &public_names() const { return public_names_; }

 private:
  // Keeps the first message only, since later ones may just follow from it.
  void fail(const std::string &message) {
    if (error_.empty()) error_ = "unit '" + unit_.name + "': " + message;
  }

  void add_type_reference(Die &die, TypeId type) {
    // A void type is expressed by having no AT_type at all.
    if (type == kVoid) return;
    if (type < 0 || type >= static_cast<TypeId>(unit_.types.size())) {
      fail("type " + std::to_string(type) + " does not exist");
      return;
    }
    // ref4 counts from the unit's header, which suits a type label because types are always looked
    // up in the same unit.
    die.attributes.push_back(DieAttribute::reference(dw::AT_type, dw::FORM_ref4, type_label_base_ + type));
  }

  // A text attribute in the unit's string form.
  DieAttribute text(std::uint32_t attribute, const std::string &value) const {
    return string_section_ ? DieAttribute::string_pointer(attribute, value) : DieAttribute::string(attribute, value);
  }

  void add_name(Die &die, const std::string &name) {
    if (!name.empty()) die.attributes.push_back(text(dw::AT_name, name));
  }

  void add_position(Die &die, std::uint32_t file, std::uint32_t line) {
    // Zero stands for an unknown file or line, and the attribute is left out.
    if (file != 0) die.attributes.push_back(unsigned_constant(dw::AT_decl_file, file));
    if (line != 0) die.attributes.push_back(unsigned_constant(dw::AT_decl_line, line));
  }

  // Writes a location list to .debug_loc and answers its offset.
  std::uint32_t write_list(const std::vector<LocationRange> &ranges) {
    // Taken before the first range is written, because the attribute must point at the start of
    // the list.
    auto offset = static_cast<std::uint32_t>(loc_.size());
    for (const LocationRange &r : ranges) {
      // Offsets are unsigned, so a start below the base would wrap around. The check also keeps an
      // empty range at the base from being written as two zeros, which would end the list early.
      if (r.begin < list_base_ || r.end <= r.begin) {
        fail("a location range lies below its list's base address or is empty");
        continue;
      }
      std::vector<std::uint8_t> expr = r.expr.encode(order_);
      if (expr.size() > 0xFFFF) fail("a location expression is longer than 65535 bytes");
      // With a base of 0x1000, the range 0x1010 to 0x1020 is written as 0x10 and 0x20.
      loc_.u32(r.begin - list_base_);
      loc_.u32(r.end - list_base_);
      loc_.u16(static_cast<std::uint32_t>(expr.size()));
      loc_.append(expr);
    }
    // A pair of zeros ends the list. With no ranges at all, this pair is the whole list.
    loc_.u32(0);
    loc_.u32(0);
    return offset;
  }

  // Expressions are stored in the entry itself, while a list is written to .debug_loc at once,
  // relative to the list_base_ in force, and the entry gets its offset. Any other kind adds no
  // attribute.
  void add_location(Die &die, std::uint32_t attribute, const Location &location) {
    if (location.kind == Location::Kind::expression)
      die.attributes.push_back(block(attribute, location.expr.encode(order_)));
    else if (location.kind == Location::Kind::list)
      die.attributes.push_back(DieAttribute::constant(attribute, dw::FORM_data4, write_list(location.ranges)));
  }

  Die lower_member(const Member &m) {
    Die die;
    die.tag = m.kind == Member::Kind::base ? dw::TAG_inheritance : dw::TAG_member;
    add_name(die, m.name);
    add_type_reference(die, m.type);
    // A static member has no place inside the object, so it is written as a declaration; its
    // definition is a variable that refers back here through AT_specification.
    if (m.kind == Member::Kind::static_data) {
      die.attributes.push_back(flag(dw::AT_external));
      die.attributes.push_back(flag(dw::AT_declaration));
      if (m.const_value) die.attributes.push_back(signed_constant(dw::AT_const_value, *m.const_value));
    } else if (m.location) {
      // An explicit location expression takes precedence over the plain offset.
      die.attributes.push_back(block(dw::AT_data_member_location, m.location->encode(order_)));
    } else if (m.located) {
      // The expression adds the offset to the address of the object, which the reader supplies.
      // For offset 8 it is two bytes long: the opcode and 8.
      ByteWriter where(order_);
      where.u8(dw::OP_plus_uconst);
      where.uleb(m.offset);
      die.attributes.push_back(block(dw::AT_data_member_location, where.take()));
    }
    // A bit size of 0 marks an ordinary member. For a bit field, the byte size is that of the
    // container in which the bit offset counts.
    if (m.bit_size != 0) {
      die.attributes.push_back(unsigned_constant(dw::AT_byte_size, m.container_size));
      die.attributes.push_back(unsigned_constant(dw::AT_bit_offset, m.bit_offset));
      die.attributes.push_back(unsigned_constant(dw::AT_bit_size, m.bit_size));
    }
    if (m.virtual_base) die.attributes.push_back(unsigned_constant(dw::AT_virtuality, 1));
    return die;
  }

  // Labels for the members and member functions of class types, which the
  // definitions of static members and member functions refer to.
  void label_class_members() {
    // Each type gets a list, even when it is empty, so that both tables can be indexed by TypeId.
    for (const Type &t : unit_.types) {
      std::vector<int> members, methods;
      for (std::size_t i = 0; i < t.members.size(); ++i) members.push_back(next_label_++);
      for (std::size_t i = 0; i < t.methods.size(); ++i) methods.push_back(next_label_++);
      member_labels_.push_back(std::move(members));
      method_labels_.push_back(std::move(methods));
    }
  }

  // The label of a member or method named by a definition, or -1 (and a failure).
  int class_member_label(const ClassMember &member, bool method) {
    if (member.type < 0 || member.type >= static_cast<TypeId>(unit_.types.size())) {
      fail("a definition names type " + std::to_string(member.type) + ", which does not exist");
      return -1;
    }
    const std::vector<int> &labels =
        (method ? method_labels_ : member_labels_)[static_cast<std::size_t>(member.type)];
    if (member.index >= labels.size()) {
      fail("a definition names a member that its class does not have");
      return -1;
    }
    return labels[member.index];
  }

  // Describes a member function as its class declares it, without a code range. The subprogram
  // that defines it points here through AT_specification, using `label`.
  Die lower_method(const Method &m, int label) {
    Die die;
    die.tag = dw::TAG_subprogram;
    die.label = label;
    add_name(die, m.name);
    add_type_reference(die, m.result);
    die.attributes.push_back(flag(dw::AT_external));
    die.attributes.push_back(flag(dw::AT_declaration));
    add_position(die, m.decl_file, m.decl_line);
    for (std::size_t i = 0; i < m.parameters.size(); ++i) {
      Die param;
      param.tag = dw::TAG_formal_parameter;
      add_type_reference(param, m.parameters[i]);
      // Only the first parameter can be the implicit object pointer; it is marked as artificial
      // because it does not appear in the source.
      if (i == 0 && m.has_this) param.attributes.push_back(flag(dw::AT_artificial));
      die.children.push_back(std::move(param));
    }
    return die;
  }

  Die lower_type(TypeId id) {
    const Type &t = unit_.types[static_cast<std::size_t>(id)];
    Die die;
    // The same sum as in add_type_reference(), which is what makes references by TypeId arrive
    // here.
    die.label = type_label_base_ + id;
    switch (t.kind) {
      case TypeKind::base:
        die.tag = dw::TAG_base_type;
        add_name(die, t.name);
        die.attributes.push_back(unsigned_constant(dw::AT_encoding, t.encoding));
        die.attributes.push_back(unsigned_constant(dw::AT_byte_size, t.byte_size));
        break;
      case TypeKind::pointer:
      case TypeKind::reference:
        die.tag = t.kind == TypeKind::pointer ? dw::TAG_pointer_type : dw::TAG_reference_type;
        die.attributes.push_back(unsigned_constant(dw::AT_byte_size, t.byte_size));
        add_type_reference(die, t.target);
        break;
      case TypeKind::constant:
      case TypeKind::volatile_of:
        die.tag = t.kind == TypeKind::constant ? dw::TAG_const_type : dw::TAG_volatile_type;
        add_type_reference(die, t.target);
        break;
      case TypeKind::type_name:
        die.tag = dw::TAG_typedef;
        add_name(die, t.name);
        add_type_reference(die, t.target);
        break;
      case TypeKind::array:
        die.tag = dw::TAG_array_type;
        add_type_reference(die, t.target);
        // An array entry without a subrange would say nothing about its extent, so it is refused.
        if (t.dimensions.empty()) fail("array type " + std::to_string(id) + " has no dimension");
        for (const Dimension &d : t.dimensions) {
          Die range;
          range.tag = dw::TAG_subrange_type;
          // A lower bound of 0 is left to the reader's default for the language, which is 0 for C
          // and C++. The upper bound is the last valid index: an array of 10 elements from 0 has
          // 9.
          if (d.lower != 0) range.attributes.push_back(signed_constant(dw::AT_lower_bound, d.lower));
          range.attributes.push_back(signed_constant(dw::AT_upper_bound, d.upper));
          die.children.push_back(std::move(range));
        }
        break;
      case TypeKind::structure:
      case TypeKind::class_type:
      case TypeKind::union_type:
        die.tag = t.kind == TypeKind::structure    ? dw::TAG_structure_type
                  : t.kind == TypeKind::class_type ? dw::TAG_class_type
                                                   : dw::TAG_union_type;
        add_name(die, t.name);
        die.attributes.push_back(unsigned_constant(dw::AT_byte_size, t.byte_size));
        for (std::size_t i = 0; i < t.members.size(); ++i) {
          die.children.push_back(lower_member(t.members[i]));
          // lower_member() does not know its position, so the label is set here. The index has to
          // run as in label_class_members(), or definitions would refer to the wrong member.
          die.children.back().label = member_labels_[static_cast<std::size_t>(id)][i];
        }
        for (std::size_t i = 0; i < t.methods.size(); ++i)
          die.children.push_back(lower_method(t.methods[i], method_labels_[static_cast<std::size_t>(id)][i]));
        break;
      case TypeKind::enumeration:
        die.tag = dw::TAG_enumeration_type;
        add_name(die, t.name);
        die.attributes.push_back(unsigned_constant(dw::AT_byte_size, t.byte_size));
        for (const Enumerator &e : t.enumerators) {
          Die item;
          item.tag = dw::TAG_enumerator;
          add_name(item, e.name);
          item.attributes.push_back(signed_constant(dw::AT_const_value, e.value));
          die.children.push_back(std::move(item));
        }
        break;
      case TypeKind::subroutine:
        die.tag = dw::TAG_subroutine_type;
        add_type_reference(die, t.target);
        for (const Parameter &p : t.parameters) {
          Die param;
          param.tag = dw::TAG_formal_parameter;
          add_name(param, p.name);
          add_type_reference(param, p.type);
          die.children.push_back(std::move(param));
        }
        break;
    }
    return die;
  }

  // A global's entry takes the label of its place in the unit's globals.
  Die lower_variable(const Variable &v, std::uint32_t tag, int label = -1) {
    Die die;
    die.tag = tag;
    die.label = label;
    const Variable *declared = nullptr;
    if (v.completes) {
      // Only a unit's global can complete a declaration, since other variables come with label -1.
      // The declaration must have a smaller index than this global: with labels from 5 on, the
      // global labelled 7 may complete those labelled 5 and 6.
      if (label < 0 || *v.completes >= unit_.globals.size() || !unit_.globals[*v.completes].declaration ||
          global_label_base_ + int(*v.completes) >= label)
        fail("global '" + v.name + "' completes no declaration met before it");
      else
        declared = &unit_.globals[*v.completes];
    }
    // A class member specification wins over a completed declaration. In both cases name and type
    // are left out, because the reader takes them from the entry referred to.
    if (v.specification) {
      die.attributes.push_back(
          DieAttribute::reference(dw::AT_specification, dw::FORM_ref4, class_member_label(*v.specification, false)));
    } else if (declared) {
      die.attributes.push_back(
          DieAttribute::reference(dw::AT_specification, dw::FORM_ref4, global_label_base_ + int(*v.completes)));
    } else {
      add_name(die, v.name);
      add_type_reference(die, v.type);
    }
    if (v.artificial) die.attributes.push_back(flag(dw::AT_artificial));
    if (v.const_value) die.attributes.push_back(signed_constant(dw::AT_const_value, *v.const_value));
    add_location(die, dw::AT_location, v.location);
    // A completed global inherits this flag from its declaration, so it is not repeated.
    if (v.external && !declared) die.attributes.push_back(flag(dw::AT_external));
    if (v.declaration) die.attributes.push_back(flag(dw::AT_declaration));
    add_position(die, v.decl_file, v.decl_line);
    const std::string &public_name = declared ? declared->name : v.name;
    // Only definitions are listed. A completed global is listed under its declaration's name and
    // external flag, but with the label of the defining entry; definitions of static members are
    // not listed.
    bool is_public = declared ? declared->external : v.external && !v.declaration && !v.specification;
    if (is_public && tag == dw::TAG_variable && !public_name.empty()) {
      // Variables inside procedures come without a label, yet pubnames_section() finds entries by
      // label. A fresh one from the shared counter lies beyond all ranges reserved so far.
      if (die.label < 0) die.label = next_label_++;
      public_names_.emplace_back(die.label, public_name);
    }
    return die;
  }

  Die lower_block(const LexicalBlock &b) {
    Die die;
    die.tag = dw::TAG_lexical_block;
    // A block without a range of its own still groups its variables, just without addresses.
    if (b.has_range) {
      die.attributes.push_back(address(dw::AT_low_pc, b.low_pc));
      die.attributes.push_back(address(dw::AT_high_pc, b.high_pc));
    }
    for (const Variable &v : b.variables) die.children.push_back(lower_variable(v, dw::TAG_variable));
    for (const LexicalBlock &inner : b.blocks) die.children.push_back(lower_block(inner));
    return die;
  }

  Die lower_inlined_call(const InlinedCall &c) {
    Die die;
    die.tag = dw::TAG_inlined_subroutine;
    // The bounds test comes first so that the second test never reads past the end. The origin
    // must be a subprogram with an inline value, that is, an abstract instance.
    if (c.origin >= unit_.subprograms.size() || !unit_.subprograms[c.origin].inline_value)
      fail("an inlined call names an abstract instance that does not exist");
    die.attributes.push_back(DieAttribute::reference(dw::AT_abstract_origin, dw::FORM_ref4,
                                                     subprogram_label_base_ + static_cast<int>(c.origin)));
    die.attributes.push_back(address(dw::AT_low_pc, c.low_pc));
    die.attributes.push_back(address(dw::AT_high_pc, c.high_pc));
    for (const Variable &v : c.parameters) die.children.push_back(lower_variable(v, dw::TAG_formal_parameter));
    for (const Variable &v : c.locals) die.children.push_back(lower_variable(v, dw::TAG_variable));
    // Calls inlined within this call become its children, to any depth.
    for (const InlinedCall &inner : c.calls) die.children.push_back(lower_inlined_call(inner));
    return die;
  }

  Die lower_subprogram(const Subprogram &s, int label) {
    Die die;
    die.tag = dw::TAG_subprogram;
    die.label = label;
    // A procedure takes its identity from one of three places, tried in this order: an abstract
    // instance, a member function declared in a class, or its own name and result type. An
    // abstract instance cannot have an abstract origin itself.
    if (s.abstract_origin) {
      if (*s.abstract_origin >= unit_.subprograms.size() || s.inline_value)
        fail("procedure '" + s.name + "' names an abstract origin that does not exist, or is one itself");
      die.attributes.push_back(
          DieAttribute::reference(dw::AT_abstract_origin, dw::FORM_ref4,
                                  subprogram_label_base_ + static_cast<int>(*s.abstract_origin)));
    } else if (s.specification) {
      die.attributes.push_back(
          DieAttribute::reference(dw::AT_specification, dw::FORM_ref4, class_member_label(*s.specification, true)));
    } else {
      add_name(die, s.name);
      add_type_reference(die, s.result);
    }
    // An abstract instance describes the source only; the addresses belong to its inlined calls
    // and to its out-of-line copy.
    if (s.inline_value) {
      die.attributes.push_back(unsigned_constant(dw::AT_inline, *s.inline_value));
    } else {
      die.attributes.push_back(address(dw::AT_low_pc, s.low_pc));
      die.attributes.push_back(address(dw::AT_high_pc, s.high_pc));
    }
    bool named_elsewhere = s.abstract_origin || s.specification;
    if (s.external && !named_elsewhere) die.attributes.push_back(flag(dw::AT_external));
    // The toolbox takes a new list base only together with a frame base list.
    if (s.location_list_base) {
      die.attributes.push_back(
          DieAttribute::constant(dw::AT_location_list_base, dw::FORM_data4, *s.location_list_base));
      // Must happen before the frame base is added, because that list is already relative to the
      // new base. The base then stays in force for the lists of this procedure and of later ones,
      // until another procedure replaces it.
      if (s.frame_base.kind == Location::Kind::list) list_base_ = *s.location_list_base;
    }
    add_location(die, dw::AT_frame_base, s.frame_base);
    if (!named_elsewhere) add_position(die, s.decl_file, s.decl_line);
    for (const Variable &v : s.parameters) die.children.push_back(lower_variable(v, dw::TAG_formal_parameter));
    for (const Variable &v : s.locals) die.children.push_back(lower_variable(v, dw::TAG_variable));
    for (const LexicalBlock &b : s.blocks) die.children.push_back(lower_block(b));
    for (const InlinedCall &c : s.inlined_calls) die.children.push_back(lower_inlined_call(c));
    // Procedures that refer elsewhere for their name and abstract instances are left out of the
    // public names.
    if (s.external && !s.name.empty() && !named_elsewhere && !s.inline_value)
      public_names_.emplace_back(die.label, s.name);
    return die;
  }

  const CompileUnit &unit_;
  ByteOrder order_;
  ByteWriter &loc_;
  int &next_label_;
  int type_label_base_ = 0;
  int subprogram_label_base_ = 0;
  int global_label_base_ = 0;
  std::vector<std::vector<int>> member_labels_;  // by type, of each member
  std::vector<std::vector<int>> method_labels_;  // by type, of each member function
  std::uint32_t list_base_;
  bool string_section_;
  std::string error_;
  std::vector<std::pair<int, std::string>> public_names_;
};

// Writes one set per unit, giving the code range that unit covers. sections.unit_offsets must be
// in the order of info.units, which holds because emit_dwarf makes one root per unit in that
// order.
std::vector<std::uint8_t> aranges_section(const DebugInfo &info, const InfoSections &sections, ByteOrder order) {
  ByteWriter out(order);
  for (std::size_t u = 0; u < info.units.size(); ++u) {
    const CompileUnit &unit = info.units[u];
    std::size_t start = out.size();
    out.u32(0);
    out.u16(2);
    out.u32(sections.unit_offsets[u]);
    out.u8(4);     // address size
    out.u8(0);     // segment size
    // The header so far is 4 + 2 + 4 + 1 + 1 = 12 bytes, and the padding makes it 16. Sets are 24
    // or 32 bytes long, so the following ones start aligned as well.
    out.zeros(4);  // the tuples start at a multiple of twice the address size
    // A unit without code gets no tuple, only the closing pair of zeros. A tuple holds start and
    // length, not the end: 0x1000 to 0x1200 is written as 0x1000 and 0x200.
    if (unit.high_pc > unit.low_pc) {
      out.u32(unit.low_pc);
      out.u32(unit.high_pc - unit.low_pc);
    }
    out.u32(0);
    out.u32(0);
    out.patch_u32(start, static_cast<std::uint32_t>(out.size() - start - 4));
  }
  return out.take();
}

// Writes one set per unit, even for a unit without public names. Labels are looked up with at(),
// so each must belong to a DIE that encode_info has written.
std::vector<std::uint8_t> pubnames_section(const std::vector<std::vector<std::pair<int, std::string>>> &names,
                                           const InfoSections &sections, ByteOrder order) {
  ByteWriter out(order);
  for (std::size_t u = 0; u < names.size(); ++u) {
    std::size_t start = out.size();
    out.u32(0);
    out.u16(2);
    out.u32(sections.unit_offsets[u]);
    out.u32(sections.unit_sizes[u]);
    for (const auto &[label, name] : names[u]) {
      // Counted from the unit's header: an entry at 0x90 in a unit that starts at 0x40 gets 0x50.
      out.u32(sections.label_offsets.at(label) - sections.unit_offsets[u]);
      out.cstring(name);
    }
    // A zero offset ends the set. It cannot be mistaken for an entry, as offset 0 is the unit's
    // own header.
    out.u32(0);
    out.patch_u32(start, static_cast<std::uint32_t>(out.size() - start - 4));
  }
  return out.take();
}

}  // namespace

// Runs in three steps: lower all units, encode their trees together, then add the sections that
// need the final offsets. On failure `error` is set, and `sections` may already hold part of the
// output, so callers have to look at `error` first.
DwarfResult emit_dwarf(const DebugInfo &info, ByteOrder order) {
  DwarfResult result;
  ByteWriter line(order);
  ByteWriter loc(order);
  std::vector<Die> roots(info.units.size());
  std::vector<std::vector<std::pair<int, std::string>>> names;
  int next_label = 0;
  for (std::size_t u = 0; u < info.units.size(); ++u) {
    const CompileUnit &unit = info.units[u];
    std::int64_t stmt_list = -1;
    if (unit.lines) {
      // The offset where this unit's line program will begin, so it is read before the append.
      stmt_list = static_cast<std::int64_t>(line.size());
      line.append(encode_line_program(*unit.lines, order, result.error));
      // An empty message is the only sign of success here. That works because each earlier failure
      // has already returned, leaving `error` empty at this point.
      if (!result.error.empty()) {
        result.error = "unit '" + unit.name + "': " + result.error;
        return result;
      }
    }
    UnitLowering lowering(unit, order, loc, next_label, info.names_in_string_section);
    if (!lowering.lower(stmt_list, roots[u], result.error)) return result;
    // Copied because `lowering` ends with this turn of the loop, while the names are needed after
    // encoding, when the label offsets are known.
    names.push_back(lowering.public_names());
  }

  InfoSections sections;
  if (!encode_info(roots, order, sections, result.error)) return result;
  result.sections.push_back({".debug_info", sections.info, 0});
  result.sections.push_back({".debug_abbrev", sections.abbrev, 0});
  // Sections that may be empty are added only when they have content. .debug_info, .debug_abbrev,
  // .debug_aranges and .debug_pubnames are added in any case.
  if (!sections.str.empty()) result.sections.push_back({".debug_str", sections.str, 0});
  if (!sections.line_str.empty()) result.sections.push_back({".debug_line_str", sections.line_str, 0});
  if (line.size() != 0) result.sections.push_back({".debug_line", line.take(), 0});
  if (loc.size() != 0) result.sections.push_back({".debug_loc", loc.take(), 0});
  if (!info.frames.cies.empty() || !info.frames.fdes.empty()) {
    std::vector<std::uint8_t> frame = encode_frame_section(info.frames, order, result.error);
    if (!result.error.empty()) return result;
    result.sections.push_back({".debug_frame", std::move(frame), 0});
  }
  // These two come after encode_info because they record where it placed the units and labelled
  // entries.
  result.sections.push_back({".debug_aranges", aranges_section(info, sections, order), 0});
  result.sections.push_back({".debug_pubnames", pubnames_section(names, sections, order), 0});
  return result;
}

}  // namespace testkit::image

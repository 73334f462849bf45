// Writes DWARF 1 entries and line tables.
#include "dwarf1_writer.h"

#include "byte_writer.h"
#include "location_reading.h"

namespace testkit::image {

namespace {

// Lowers a debug description to DWARF 1 and encodes it. emit_dwarf1 builds a line table and a tree
// of entries for each unit, the latter through Unit1, which turns types, variables and code ranges
// into attributes and names type entries by label. Encoder then writes the trees into one section,
// remembers where each label landed, and fills in the references at the end, so entries may refer
// forwards. Line tables are encoded separately, and their offsets, worked out beforehand, must
// match the encoded sizes.
struct Patch {
  std::size_t at;
  int target;
};

// Call unit() for each root in order and then finish() once. It writes through references to the
// caller's output and error text, so both must outlive it.
class Encoder {
 public:
  Encoder(ByteOrder order, Dwarf1Debug &out, std::string &error) : w_(order), out_(out), error_(error) {}

  bool unit(const Die &die, bool last) {
    // Recorded before the entry is written, so this is where the unit's own length field starts.
    out_.unit_offsets.push_back(std::uint32_t(w_.size()));
    return entry(die, true, last);
  }

  bool finish() {
    // Runs only after all units are written, since a reference may point at an entry that comes
    // later. A label no entry carries is an error, and the section bytes are then not handed over.
    for (const Patch &patch : patches_) {
      auto found = out_.label_offsets.find(patch.target);
      if (found == out_.label_offsets.end()) return fail("unknown label " + std::to_string(patch.target));
      w_.patch_u32(patch.at, found->second);
    }
    out_.debug = w_.take();
    return true;
  }

 private:
  bool fail(const std::string &message) {
    error_ = message;
    return false;
  }

  bool entry(const Die &die, bool is_unit, bool last_unit) {
    std::size_t start = w_.size();
    // Entries with a negative label cannot be referred to and are not recorded.
    if (die.label >= 0) out_.label_offsets[die.label] = std::uint32_t(start);
    // Room for the length, filled in once the attributes are written.
    w_.u32(0);
    w_.u16(die.tag);
    // A childless entry below the unit level needs no sibling reference, as the next entry starts
    // where its length ends. A unit that is not the last gets one even without children, leading
    // to the next unit.
    bool sibling = !die.children.empty() || (is_unit && !last_unit);
    std::size_t sibling_at = 0;
    if (sibling) {
      w_.u16((dw1::AT_sibling << 4) | dw1::FORM_ref);
      sibling_at = w_.size();
      w_.u32(0);
    }
    for (const DieAttribute &attribute : die.attributes)
      if (!write(attribute)) return false;
    // Patched before the children are written, because the length covers only this entry with its
    // attributes. An entry that has just a sibling attribute is 4 + 2 + 2 + 4 = 12 bytes long.
    w_.patch_u32(start, std::uint32_t(w_.size() - start));
    if (!die.children.empty()) {
      for (const Die &child : die.children)
        if (!entry(child, false, false)) return false;
      w_.u32(4);  // the null entry that ends the children
    }
    // The position now lies past the children and their null entry, which is where the next
    // sibling begins.
    if (sibling) w_.patch_u32(sibling_at, std::uint32_t(w_.size()));
    return true;
  }

  bool write(const DieAttribute &attribute) {
    // Attribute and form share 16 bits, twelve for the attribute and four for the form; a larger
    // number would spill into the other's bits.
    if (attribute.attribute > 0xFFF || attribute.form > 0xF) return fail("attribute or form out of range");
    w_.u16((attribute.attribute << 4) | attribute.form);
    switch (attribute.form) {
      case dw1::FORM_addr:
      case dw1::FORM_data4: w_.u32(std::uint32_t(attribute.value)); return true;
      case dw1::FORM_ref:
        // The position is noted before the field is written, so it is the field's own offset.
        // Without a target the given value stays as it is.
        if (attribute.target >= 0) patches_.push_back({w_.size(), attribute.target});
        w_.u32(std::uint32_t(attribute.value));
        return true;
      case dw1::FORM_data2:
        // Accepts the signed and the unsigned 16-bit range together: both -1 and 65535 are stored
        // as FFFF.
        if (attribute.value < -0x8000 || attribute.value > 0xFFFF) return fail("value does not fit data2");
        w_.u16(std::uint32_t(attribute.value));
        return true;
      case dw1::FORM_data8:
        w_.u32(std::uint32_t(attribute.value));
        w_.u32(std::uint32_t(std::uint64_t(attribute.value) >> 32));
        return true;
      case dw1::FORM_string: w_.cstring(attribute.text); return true;
      case dw1::FORM_block2:
      case dw1::FORM_block4: {
        if (attribute.form == dw1::FORM_block2) {
          if (attribute.block.size() > 0xFFFF) return fail("block too long for block2");
          w_.u16(std::uint32_t(attribute.block.size()));
        } else {
          w_.u32(std::uint32_t(attribute.block.size()));
        }
        if (attribute.target >= 0) {
          if (attribute.block.size() < 4) return fail("a block with a reference needs four bytes for it");
          // A reference inside a block always takes its last four bytes. The size is read after
          // the length field and before the block is appended: a 5-byte block that starts at
          // offset 20 is patched at 21.
          patches_.push_back({w_.size() + attribute.block.size() - 4, attribute.target});
        }
        w_.append(attribute.block);
        return true;
      }
      default: return fail("unknown DWARF 1 form " + std::to_string(attribute.form));
    }
  }

  ByteWriter w_;
  Dwarf1Debug &out_;
  std::string &error_;
  std::vector<Patch> patches_;
};

}  // namespace

bool encode_dwarf1(const std::vector<Die> &units, ByteOrder order, Dwarf1Debug &out, std::string &error) {
  // Clears what an earlier call left, above all old label offsets, which could otherwise resolve a
  // reference wrongly.
  out = Dwarf1Debug{};
  Encoder encoder(order, out, error);
  for (std::size_t i = 0; i < units.size(); ++i)
    if (!encoder.unit(units[i], i + 1 == units.size())) return false;
  return encoder.finish();
}

// The tables follow each other without padding. If offsets is given, the start of each table is
// appended to it.
std::vector<std::uint8_t> encode_dwarf1_lines(const std::vector<Dwarf1LineTable> &tables, ByteOrder order,
                                              std::vector<std::uint32_t> *offsets) {
  ByteWriter w(order);
  for (const Dwarf1LineTable &table : tables) {
    if (offsets) offsets->push_back(std::uint32_t(w.size()));
    // The length counts itself and the base address, 8 bytes, plus 10 for each entry (4 line, 2
    // position, 4 offset); two entries give 28. emit_dwarf1 uses the same sum to find table
    // offsets.
    w.u32(std::uint32_t(8 + 10 * table.entries.size()));
    w.u32(table.base);
    for (const Dwarf1LineEntry &entry : table.entries) {
      w.u32(entry.line);
      w.u16(entry.position);
      w.u32(entry.offset);
    }
  }
  return w.take();
}

}  // namespace testkit::image

// ---- The description in DWARF 1 ----

namespace testkit::image {

namespace {

DieAttribute constant1(std::uint32_t name, std::uint32_t value) {
  return DieAttribute::constant(name, dw1::FORM_data4, value);
}
DieAttribute address1(std::uint32_t name, std::uint32_t value) {
  return DieAttribute::constant(name, dw1::FORM_addr, value);
}

// Blocks are put together as plain bytes before they reach the writer, which copies them
// unchanged, so numbers inside them must be given the target's byte order here.
void put_word(std::vector<std::uint8_t> &bytes, std::uint32_t value, ByteOrder order) {
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(value >> (8 * (order == ByteOrder::little ? i : 3 - i))));
}
void put_half(std::vector<std::uint8_t> &bytes, std::uint32_t value, ByteOrder order) {
  for (int i = 0; i < 2; ++i) bytes.push_back(std::uint8_t(value >> (8 * (order == ByteOrder::little ? i : 1 - i))));
}

// Picks the fundamental type from encoding and size together. A float of a size other than 4 or 8
// counts as extended precision, and an integer of a size not listed falls back to the plain
// integer type.
std::uint32_t fundamental(const Type &type) {
  std::uint32_t size = type.byte_size;
  switch (type.encoding) {
    case dw::ATE_float:
      return size == 4 ? dw1::FT_float : size == 8 ? dw1::FT_dbl_prec_float : dw1::FT_ext_prec_float;
    case dw::ATE_complex_float: return size == 8 ? dw1::FT_complex : dw1::FT_dbl_prec_complex;
    case dw::ATE_boolean: return dw1::FT_boolean;
    case dw::ATE_signed_char: return dw1::FT_signed_char;
    case dw::ATE_unsigned_char: return dw1::FT_unsigned_char;
    case dw::ATE_unsigned:
      return size == 1   ? dw1::FT_unsigned_char
             : size == 2 ? dw1::FT_unsigned_short
             : size == 8 ? dw1::FT_unsigned_long_long
                         : dw1::FT_unsigned_integer;
    default:
      return size == 1   ? dw1::FT_signed_char
             : size == 2 ? dw1::FT_signed_short
             : size == 8 ? dw1::FT_signed_long_long
                         : dw1::FT_signed_integer;
  }
}

// Lowers one compile unit to a tree of entries. The entry of type i carries the label label_base +
// i, so units with separate label ranges can be encoded together.
class Unit1 {
 public:
  Unit1(const CompileUnit &unit, ByteOrder order, int label_base) : unit_(unit), order_(order), base_(label_base) {}

  bool lower(std::int64_t stmt_list, Die &root, std::string &error) {
    root.tag = dw1::TAG_compile_unit;
    if (!unit_.name.empty()) root.attributes.push_back(DieAttribute::string(dw1::AT_name, unit_.name));
    if (!unit_.producer.empty()) root.attributes.push_back(DieAttribute::string(dw1::AT_producer, unit_.producer));
    root.attributes.push_back(constant1(dw1::AT_language, unit_.language));
    root.attributes.push_back(address1(dw1::AT_low_pc, unit_.low_pc));
    root.attributes.push_back(address1(dw1::AT_high_pc, unit_.high_pc));
    // Zero is a valid offset, that of the first table, so a negative number stands for a unit
    // without lines.
    if (stmt_list >= 0) root.attributes.push_back(constant1(dw1::AT_stmt_list, std::uint32_t(stmt_list)));
    for (std::size_t i = 0; i < unit_.types.size(); ++i) {
      Die type;
      // Types without an entry of their own are dropped here together with their label;
      // type_attribute() never refers to them in a well-formed description.
      if (lower_type(TypeId(i), type)) root.children.push_back(std::move(type));
    }
    for (const Variable &v : unit_.globals)
      root.children.push_back(variable(v, v.external ? dw1::TAG_global_variable : dw1::TAG_local_variable, {}));
    for (const Subprogram &s : unit_.subprograms) root.children.push_back(subprogram(s));
    // Lowering runs to the end even after a failure, so the error is looked at once, here, and the
    // tree must not be used when it is set.
    error = error_;
    return error_.empty();
  }

 private:
  void fail(const std::string &message) {
    // Only the first problem is kept, as later ones may just follow from it.
    if (error_.empty()) error_ = "unit '" + unit_.name + "': " + message;
  }

  const Type *type_of(TypeId id) {
    // Null means void as well as a type that does not exist; only the latter sets the error.
    if (id == kVoid) return nullptr;
    if (id < 0 || id >= TypeId(unit_.types.size())) {
      fail("type " + std::to_string(id) + " does not exist");
      return nullptr;
    }
    return &unit_.types[std::size_t(id)];
  }

  // The type attribute of a type: modifiers down to a fundamental type or a
  // type entry.
  DieAttribute type_attribute(TypeId id) {
    // Collected from the outside in: a pointer to a constant int gives pointer, const and then the
    // fundamental type.
    std::vector<std::uint8_t> modifiers;
    const Type *type = type_of(id);
    // The limit ends a chain that runs in a circle. The type reached then is still a modifier,
    // which has no entry, so encoding fails with an unknown label instead of looping for ever.
    for (int guard = 0; type && guard < 64; ++guard) {
      // These formats carry a C++ reference as a pointer.
      if (type->kind == TypeKind::pointer || type->kind == TypeKind::reference)
        modifiers.push_back(dw1::MOD_pointer_to);
      else if (type->kind == TypeKind::constant)
        modifiers.push_back(dw1::MOD_const);
      else if (type->kind == TypeKind::volatile_of)
        modifiers.push_back(dw1::MOD_volatile);
      else
        break;
      // The id moves along with the type, so after the loop it names the type at the end of the
      // chain, the one that base_ + id has to refer to.
      id = type->target;
      type = type_of(id);
    }
    bool user = type && type->kind != TypeKind::base;
    // Four outcomes in all: a fundamental type or a type entry, each with or without modifiers.
    // Void counts as fundamental.
    if (!user) {
      std::uint32_t fund = type ? fundamental(*type) : dw1::FT_void;
      if (modifiers.empty()) return DieAttribute::constant(dw1::AT_fund_type, dw1::FORM_data2, fund);
      put_half(modifiers, fund, order_);
      return DieAttribute::bytes(dw1::AT_mod_fund_type, dw1::FORM_block2, modifiers);
    }
    if (modifiers.empty()) return DieAttribute::reference(dw1::AT_user_def_type, dw1::FORM_ref, base_ + id);
    // Four zero bytes at the end hold the place of the reference; the encoder overwrites them once
    // it knows the label's offset.
    modifiers.insert(modifiers.end(), 4, 0);
    DieAttribute attribute = DieAttribute::bytes(dw1::AT_mod_u_d_type, dw1::FORM_block2, modifiers);
    attribute.target = base_ + id;
    return attribute;
  }

  void add_name(Die &die, const std::string &name) {
    if (!name.empty()) die.attributes.push_back(DieAttribute::string(dw1::AT_name, name));
  }

  // One atom with an operand: the operation byte and a 32-bit operand in target order, five bytes
  // together.
  std::vector<std::uint8_t> atom(std::uint8_t op, std::uint32_t operand) {
    std::vector<std::uint8_t> bytes = {op};
    put_word(bytes, operand, order_);
    return bytes;
  }

  // Register plus offset as three atoms: the register's value, the constant, and an add. A
  // negative offset is passed as its 32-bit two's complement, so -8 becomes FFFFFFF8 and the sum
  // wraps to the right address.
  std::vector<std::uint8_t> based(std::uint32_t reg, std::int32_t offset) {
    std::vector<std::uint8_t> bytes = atom(dw1::OP_basereg, reg);
    std::vector<std::uint8_t> constant = atom(dw1::OP_const, std::uint32_t(offset));
    bytes.insert(bytes.end(), constant.begin(), constant.end());
    bytes.push_back(dw1::OP_add);
    return bytes;
  }

  // The atoms of a variable's location; empty when DWARF 1 cannot say it.
  std::vector<std::uint8_t> atoms(const Location &location, const BaseRegister &frame) {
    if (location.kind != Location::Kind::expression) return {};
    std::vector<std::uint8_t> bytes = location.expr.encode(order_);
    if (bytes.empty()) return {};
    std::uint8_t op = bytes[0];
    // The operand starts after the operation byte; read_sleb begins reading here.
    std::size_t at = 1;
    // The address is read back in the order it was encoded in, then written again as a DWARF 1
    // atom.
    if (op == 0x03 && bytes.size() >= 5) {
      std::uint32_t value = 0;
      for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes[1 + std::size_t(i)]) << (8 * (order_ == ByteOrder::little ? i : 3 - i));
      return atom(dw1::OP_addr, value);
    }
    // The register number is part of the operation byte: 0x53 stands for register 3. The next case
    // works the same way from 0x70, with an offset behind it.
    if (op >= 0x50 && op <= 0x6F) return atom(dw1::OP_reg, op - 0x50u);
    if (op >= 0x70 && op <= 0x8F) return based(op - 0x70u, read_sleb(bytes, at));
    // An offset from the frame base is resolved at once to a register and one sum: a base of
    // register 1 plus 16 and an offset of -4 give register 1 plus 12. If the frame base is not
    // known, the variable gets no location.
    if (op == 0x91 && frame.known) return based(frame.reg, frame.offset + read_sleb(bytes, at));
    return {};
  }

  Die variable(const Variable &v, std::uint32_t tag, const BaseRegister &frame) {
    Die die;
    die.tag = tag;
    add_name(die, v.name);
    die.attributes.push_back(type_attribute(v.type));
    std::vector<std::uint8_t> location = atoms(v.location, frame);
    // The variable keeps its entry with name and type even when its location cannot be expressed.
    if (!location.empty())
      die.attributes.push_back(DieAttribute::bytes(dw1::AT_location, dw1::FORM_block2, location));
    return die;
  }

  Die block(const LexicalBlock &b, const BaseRegister &frame) {
    Die die;
    die.tag = dw1::TAG_lexical_block;
    die.attributes.push_back(address1(dw1::AT_low_pc, b.low_pc));
    die.attributes.push_back(address1(dw1::AT_high_pc, b.high_pc));
    for (const Variable &v : b.variables) die.children.push_back(variable(v, dw1::TAG_local_variable, frame));
    // Nested blocks become nested entries, and all of them use the frame base of the enclosing
    // subprogram.
    for (const LexicalBlock &inner : b.blocks) die.children.push_back(block(inner, frame));
    return die;
  }

  Die subprogram(const Subprogram &s) {
    Die die;
    die.tag = s.external ? dw1::TAG_global_subroutine : dw1::TAG_subroutine;
    add_name(die, s.name);
    die.attributes.push_back(type_attribute(s.result));
    die.attributes.push_back(address1(dw1::AT_low_pc, s.low_pc));
    die.attributes.push_back(address1(dw1::AT_high_pc, s.high_pc));
    // Worked out once for the subprogram, as parameters, locals and blocks all measure their frame
    // offsets from it.
    BaseRegister frame = frame_base_of(s.frame_base, order_);
    for (const Variable &v : s.parameters) die.children.push_back(variable(v, dw1::TAG_formal_parameter, frame));
    for (const Variable &v : s.locals) die.children.push_back(variable(v, dw1::TAG_local_variable, frame));
    for (const LexicalBlock &b : s.blocks) die.children.push_back(block(b, frame));
    return die;
  }

  // The entry of a type that has one; false for base, pointer, const and
  // volatile types, which live in the attributes that name them.
  bool lower_type(TypeId id, Die &die) {
    const Type &t = unit_.types[std::size_t(id)];
    // Set before the kind is known. It has no effect when the function returns false, since the
    // caller then throws the entry away.
    die.label = base_ + id;
    switch (t.kind) {
      case TypeKind::base:
      case TypeKind::pointer:
      case TypeKind::reference:
      case TypeKind::constant:
      case TypeKind::volatile_of: return false;
      case TypeKind::type_name:
        die.tag = dw1::TAG_typedef;
        add_name(die, t.name);
        die.attributes.push_back(type_attribute(t.target));
        return true;
      case TypeKind::structure:
      case TypeKind::class_type:
      case TypeKind::union_type:
        die.tag = t.kind == TypeKind::structure    ? dw1::TAG_structure_type
                  : t.kind == TypeKind::class_type ? dw1::TAG_class_type
                                                   : dw1::TAG_union_type;
        add_name(die, t.name);
        die.attributes.push_back(constant1(dw1::AT_byte_size, t.byte_size));
        for (const Member &m : t.members) {
          Die member;
          member.tag = dw1::TAG_member;
          add_name(member, m.name);
          member.attributes.push_back(type_attribute(m.type));
          // A member's location is a constant followed by an add, meant to be applied to the
          // address of the object that holds it.
          std::vector<std::uint8_t> offset = atom(dw1::OP_const, m.offset);
          offset.push_back(dw1::OP_add);
          member.attributes.push_back(DieAttribute::bytes(dw1::AT_location, dw1::FORM_block2, offset));
          // Only bit fields have a size in bits; ordinary members get none of these three
          // attributes.
          if (m.bit_size != 0) {
            member.attributes.push_back(constant1(dw1::AT_byte_size, m.container_size));
            member.attributes.push_back(constant1(dw1::AT_bit_offset, m.bit_offset));
            member.attributes.push_back(constant1(dw1::AT_bit_size, m.bit_size));
          }
          die.children.push_back(std::move(member));
        }
        return true;
      // The whole array description sits in one block: 11 bytes for each dimension (format, index
      // type, lower and upper bound), then the element type. A one-dimensional int array takes 11
      // + 1 + 2 + 2 = 16 bytes.
      case TypeKind::array: {
        die.tag = dw1::TAG_array_type;
        std::vector<std::uint8_t> subscripts;
        for (const Dimension &d : t.dimensions) {
          subscripts.push_back(dw1::FMT_FT_C_C);
          put_half(subscripts, dw1::FT_signed_integer, order_);
          put_word(subscripts, std::uint32_t(d.lower), order_);
          put_word(subscripts, std::uint32_t(d.upper), order_);
        }
        subscripts.push_back(dw1::FMT_ET);
        DieAttribute element = type_attribute(t.target);
        // The element type is written as an attribute inside the block, so its name and form are
        // packed just as Encoder::write does it.
        put_half(subscripts, (element.attribute << 4) | element.form, order_);
        if (element.form == dw1::FORM_data2) put_half(subscripts, std::uint32_t(element.value), order_);
        // Zeros hold the reference's place. Nothing may be added to the block after the element,
        // because the encoder patches the last four bytes.
        if (element.form == dw1::FORM_ref) put_word(subscripts, 0, order_);
        if (element.form == dw1::FORM_block2) {
          put_half(subscripts, std::uint32_t(element.block.size()), order_);
          subscripts.insert(subscripts.end(), element.block.begin(), element.block.end());
        }
        DieAttribute data = DieAttribute::bytes(dw1::AT_subscr_data, dw1::FORM_block2, subscripts);
        // The element's reference, when it has one, ends the block.
        data.target = element.target;
        die.attributes.push_back(data);
        return true;
      }
      case TypeKind::enumeration: {
        die.tag = dw1::TAG_enumeration_type;
        add_name(die, t.name);
        die.attributes.push_back(constant1(dw1::AT_byte_size, t.byte_size));
        std::vector<std::uint8_t> elements;
        // Enumerators go in from last to first: A = 0, B = 1 is written as B, then A. Each takes a
        // 4-byte value and a name ended by a zero byte.
        for (auto e = t.enumerators.rbegin(); e != t.enumerators.rend(); ++e) {
          put_word(elements, std::uint32_t(e->value), order_);
          elements.insert(elements.end(), e->name.begin(), e->name.end());
          elements.push_back(0);
        }
        // The four-byte length leaves room for long lists; block2 would be refused above 65535
        // bytes.
        die.attributes.push_back(DieAttribute::bytes(dw1::AT_element_list, dw1::FORM_block4, elements));
        return true;
      }
      case TypeKind::subroutine:
        die.tag = dw1::TAG_subroutine_type;
        die.attributes.push_back(type_attribute(t.target));
        for (const Parameter &p : t.parameters) {
          Die parameter;
          parameter.tag = dw1::TAG_formal_parameter;
          add_name(parameter, p.name);
          parameter.attributes.push_back(type_attribute(p.type));
          die.children.push_back(std::move(parameter));
        }
        return true;
    }
    return false;
  }

  const CompileUnit &unit_;
  ByteOrder order_;
  int base_;
  std::string error_;
};

// The line table of a unit: the statement rows of its first file.
Dwarf1LineTable line_table(const CompileUnit &unit) {
  Dwarf1LineTable table;
  table.base = unit.low_pc;
  // Starts at the unit's low address, so a unit without sequences still gets a closing entry, at
  // offset 0.
  std::uint32_t end = unit.low_pc;
  for (const LineSequence &sequence : unit.lines->sequences) {
    for (const LineRow &row : sequence.rows) {
      // The table has no place for a file number, so rows of other files, such as headers, are
      // left out.
      if (row.file != 1 || !row.is_stmt) continue;
      table.entries.push_back(
          {row.line, std::uint16_t(row.column == 0 ? 0xFFFF : row.column), row.address - unit.low_pc});
    }
    // Takes the highest end of all sequences, as they need not come in address order.
    if (sequence.end_address > end) end = sequence.end_address;
  }
  table.entries.push_back({0, 0xFFFF, end - unit.low_pc});
  return table;
}

}  // namespace

// Failure shows only in the result's error text. Sections added before the failure may still be in
// the result, so check the error first.
DwarfResult emit_dwarf1(const DebugInfo &info, ByteOrder order) {
  DwarfResult result;
  std::vector<Die> roots(info.units.size());
  std::vector<Dwarf1LineTable> tables;
  std::uint32_t line_offset = 0;
  int next_label = 0;
  for (std::size_t u = 0; u < info.units.size(); ++u) {
    const CompileUnit &unit = info.units[u];
    std::int64_t stmt_list = -1;
    if (unit.lines) {
      // The offset of the table about to be added, so it is taken before line_offset moves on.
      // With a first table of 3 entries, 38 bytes, the second one starts at 38.
      stmt_list = line_offset;
      tables.push_back(line_table(unit));
      line_offset += std::uint32_t(8 + 10 * tables.back().entries.size());
    }
    Unit1 lowering(unit, order, next_label);
    // Moves on by the number of all types, including those that get no entry, so the label ranges
    // of two units never overlap.
    next_label += int(unit.types.size());
    if (!lowering.lower(stmt_list, roots[u], result.error)) return result;
  }
  Dwarf1Debug debug;
  if (!encode_dwarf1(roots, order, debug, result.error)) return result;
  result.sections.push_back({".debug", std::move(debug.debug), 0});
  if (!tables.empty()) result.sections.push_back({".line", encode_dwarf1_lines(tables, order), 0});
  if (!info.frames.cies.empty() || !info.frames.fdes.empty()) {
    std::vector<std::uint8_t> frame = encode_frame_section(info.frames, order, result.error);
    if (!result.error.empty()) return result;
    result.sections.push_back({".debug_frame", std::move(frame), 0});
  }
  return result;
}

}  // namespace testkit::image

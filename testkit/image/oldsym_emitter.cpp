// Lowering the declarative description to the older tables.
#include "oldsym_emitter.h"

#include <map>
#include <string>

#include "dwarf_frame.h"
#include "location_reading.h"
#include "oldsym_writer.h"

namespace testkit::image {
namespace {

namespace old = oldsym;

// Storage words of variables: scope bits (0 to 3), class (4 to 7) and
// static kind (8 to 15).
constexpr std::uint32_t kExternal = 1, kNotExternal = 2, kInProcedure = 3;
// One value from here is OR-ed with a scope: an external static variable gives 0x101.
constexpr std::uint32_t kRegisterClass = 0x30, kStatic = 0x100, kStaticAddress = 0x200, kFrameOffset = 0x300,
                        kStackOffset = 0x400, kFrameRegister = 0x500;
// The two registers that storage_of accepts as the base of an offset.
constexpr std::uint32_t kStackPointer = 13, kFramePointer = 11;

// The base type code of a base type.
std::int32_t base_code(const Type &type) {
  // The encoding picks a group of codes and the size picks one within it. A size without its own
  // case takes the group's last code, as a 4-byte unsigned gives 22. Encodings not listed count as
  // signed integers.
  std::uint32_t size = type.byte_size;
  switch (type.encoding) {
    case dw::ATE_float: return size == 4 ? 30 : size == 8 ? 31 : 32;
    case dw::ATE_complex_float: return size == 8 ? 40 : 41;
    case dw::ATE_boolean:
    case dw::ATE_unsigned_char: return 20;
    case dw::ATE_signed_char: return 10;
    case dw::ATE_unsigned: return size == 1 ? 20 : size == 2 ? 21 : size == 8 ? 23 : 22;
    default: return size == 1 ? 10 : size == 2 ? 11 : size == 8 ? 13 : 12;
  }
}

// One statement row of a line fragment.
struct Row {
  std::uint32_t address;
  std::uint32_t line;
  std::uint32_t column;
};

// Writes the area of one compile unit: files, macros, types, global variables and subprograms, in
// that order. A type may be named before its item exists, so such a reference leaves a word open
// and notes a Patch; write fills these words at the end from offsets_. A bad type id does not stop
// the work but is kept in error_ and reported last.
class UnitWriter {
 public:
  // section_fields reads unit_ and version_ while area_ is being built, so both must stay declared
  // ahead of area_.
  UnitWriter(const CompileUnit &unit, ByteOrder order, std::uint8_t version)
      : unit_(unit), order_(order), version_(version), area_(order, section_fields()) {}

  bool write(std::vector<std::uint8_t> &out, std::string &error) {
    // Comes first because macros and subprograms look up their files in files_.
    files_ = area_.file_info(file_entries());
    for (const Macro &m : unit_.macros) {
      std::uint32_t file = file_offset(m.file);
      if (m.undefine)
        area_.undefine(m.name, file, m.line);
      else
        area_.define(m.name, file, m.line, m.parameters, m.body, m.function_like);
    }
    for (std::size_t i = 0; i < unit_.types.size(); ++i) write_type(TypeId(i));
    // Globals get an unknown frame base, so a location relative to the frame is not accepted for
    // them.
    for (const Variable &v : unit_.globals) variable(v, v.external ? kExternal : kNotExternal, BaseRegister{}, true);
    for (const Subprogram &s : unit_.subprograms) subprogram(s);
    for (const auto &patch : patches_) {
      // A type without an item ends here as an error. A cycle of pointers does too, since
      // type_word_at gives up following it and notes a pointer type, which has no item.
      auto found = offsets_.find(patch.type);
      if (found == offsets_.end()) return fail("type " + std::to_string(patch.type) + " has no item", error);
      area_.patch(patch.at, old::item_type(found->second, patch.depth));
    }
    if (!error_.empty()) return fail(error_, error);
    out = area_.take();
    return true;
  }

 private:
  // The word at area offset `at` is to name the item of `type`, with `depth` pointer levels on
  // top.
  struct Patch {
    std::uint32_t at;
    TypeId type;
    std::uint8_t depth;
  };

  bool fail(const std::string &message, std::string &error) {
    error = "unit '" + unit_.name + "': " + message;
    return false;
  }

  old::SectionFields section_fields() const {
    old::SectionFields fields;
    fields.language = std::uint8_t(unit_.language == dw::LANG_C_plus_plus ? 5 : 1);
    fields.version = version_;
    fields.code_start = unit_.low_pc;
    fields.code_size = unit_.high_pc - unit_.low_pc;
    fields.name = unit_.name;
    return fields;
  }

  // The line program's statement rows of a file, cut into fragments where a
  // line goes back (a fragment's lines only grow).
  std::vector<old::Fragment> fragments_of(std::uint32_t file) const {
    // Needs unit_.lines, which file_entries has tested.
    std::vector<old::Fragment> out;
    for (const LineSequence &sequence : unit_.lines->sequences) {
      // Rows that are not statements are dropped first, so a statement's span reaches across them
      // to the next statement row.
      std::vector<const LineRow *> rows;
      for (const LineRow &row : sequence.rows)
        if (row.is_stmt) rows.push_back(&row);
      std::vector<Row> run;
      std::uint32_t run_end = 0;
      // Does nothing on an empty run, so it can be called at each possible break.
      auto close = [&]() {
        if (!run.empty()) out.push_back(fragment(run, run_end));
        run.clear();
      };
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const LineRow &row = *rows[i];
        if (row.file != file) {
          close();
          continue;
        }
        if (!run.empty() && row.line < run.back().line) close();
        run.push_back(Row{row.address, row.line, row.column});
        // The next statement row ends the span whichever file it belongs to.
        run_end = i + 1 < rows.size() ? rows[i + 1]->address : sequence.end_address;
      }
      close();
    }
    return out;
  }

  // The entries of one run: each row's statement up to the next row (or the
  // run's end), in the shortest form the version has for it.
  old::Fragment fragment(const std::vector<Row> &rows, std::uint32_t end) const {
    // `rows` is not empty, and its lines never go back, so the unsigned line steps below cannot
    // wrap.
    old::Fragment f;
    f.first_line = rows.front().line;
    f.last_line = rows.back().line;
    f.start = rows.front().address;
    f.size = end - f.start;
    std::uint32_t column = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      bool last = i + 1 == rows.size();
      // The last entry runs to the fragment's end with no line or column step.
      std::uint32_t next_address = last ? end : rows[i + 1].address;
      std::uint32_t next_line = last ? rows[i].line : rows[i + 1].line;
      std::uint32_t next_column = last ? column : rows[i + 1].column;
      std::uint32_t a = next_address - rows[i].address;
      std::uint32_t b = next_line - rows[i].line;
      if (version_ >= 3) {
        // With the line unchanged, the second byte is 64 plus the column step: 4 bytes of code and
        // a move from column 5 to 9 give 4 and 68. The limit of 192 keeps the sum within a byte.
        // Line steps in the next form stay below 64, so the two forms cannot be confused.
        if (b == 0 && a > 0 && a < 256 && next_column >= column && next_column - column < 192)
          f.entries.push_back(old::short_entry(std::uint8_t(a), std::uint8_t(64 + next_column - column)));
        else if (next_column == 1 && a < 256 && b < 64 && (a | b) != 0)
          f.entries.push_back(old::short_entry(std::uint8_t(a), std::uint8_t(b)));
        else
          f.entries.push_back(old::extended_entry(std::uint16_t(b), std::uint16_t(a), std::uint16_t(next_column)));
        // The next column step is counted from here.
        column = next_column;
      } else if (a < 256 && b < 256 && (a | b) != 0) {
        // Version 2 entries carry no column; a step of 256 or more in address or line takes the
        // long form.
        f.entries.push_back(old::short_entry(std::uint8_t(a), std::uint8_t(b)));
      } else {
        f.entries.push_back(old::long_entry(std::uint16_t(b), std::uint16_t(a)));
      }
    }
    return f;
  }

  std::vector<old::FileEntry> file_entries() const {
    std::vector<old::FileEntry> out;
    // Without a line program the unit's own name serves as the one file, so file_offset still has
    // an entry to return.
    if (!unit_.lines) {
      out.push_back({unit_.name, {}});
      return out;
    }
    for (std::size_t i = 0; i < unit_.lines->files.size(); ++i)
      out.push_back({unit_.lines->files[i].name, fragments_of(std::uint32_t(i + 1))});
    return out;
  }

  // A number outside the list, 0 included, falls back to the first file.
  std::uint32_t file_offset(std::uint32_t file) const {
    if (file >= 1 && file <= files_.size()) return files_[file - 1];
    return files_.empty() ? 0 : files_.front();
  }

  // Null means void or a bad id. The first bad id is remembered, and the caller goes on as if it
  // were void.
  const Type *type_of(TypeId id) {
    if (id == kVoid) return nullptr;
    if (id < 0 || id >= TypeId(unit_.types.size())) {
      if (error_.empty()) error_ = "type " + std::to_string(id) + " does not exist";
      return nullptr;
    }
    return &unit_.types[std::size_t(id)];
  }

  // The type word of a type at an area offset: a base type code, or the
  // item of the type (patched once every type item is written).
  void type_word_at(std::uint32_t at, TypeId id) {
    std::uint8_t depth = 0;
    const Type *type = type_of(id);
    // Counts pointer levels and drops qualifiers: a pointer to a pointer to constant char gives
    // depth 2 and the code of char. The limit of 64 steps keeps a cyclic chain from looping
    // forever.
    for (int guard = 0; type && guard < 64; ++guard) {
      // These formats carry a C++ reference as a pointer.
      if (type->kind == TypeKind::pointer || type->kind == TypeKind::reference)
        ++depth;
      else if (type->kind != TypeKind::constant && type->kind != TypeKind::volatile_of)
        break;
      // The id moves along with the type, because a patch must name the type reached and not the
      // pointer to it.
      id = type->target;
      type = type_of(id);
    }
    if (!type) {
      area_.patch(at, old::base_type(0, depth));
    } else if (type->kind == TypeKind::base) {
      area_.patch(at, old::base_type(base_code(*type), depth));
    } else {
      // The item may come later, or be the one now being written, as in a structure that points to
      // itself.
      patches_.push_back(Patch{at, id, depth});
    }
  }

  // A type word field of the item being written.
  void type_field(TypeId id) {
    // The word is reserved first, so that type_word_at can fill it now or leave it to a patch.
    std::uint32_t at = area_.offset();
    area_.word(0);
    type_word_at(at, id);
  }

  std::uint32_t bit_field(const Member &m) {
    std::uint32_t at = area_.begin(old::BitField);
    type_field(m.type);
    std::uint32_t size = m.container_size ? m.container_size : 4;
    area_.word(old::base_type(size == 1 ? 20 : size == 2 ? 21 : 22));
    area_.byte(std::uint8_t(m.bit_size));
    // Counts the position from the other end of the container: 5 bits at offset 3 of a 4-byte
    // container give 32 - 3 - 5 = 24.
    area_.byte(std::uint8_t(size * 8 - m.bit_offset - m.bit_size));
    area_.byte(0);
    area_.byte(0);
    area_.finish();
    return at;
  }

  void write_type(TypeId id) {
    const Type &t = unit_.types[std::size_t(id)];
    switch (t.kind) {
      // These have no item of their own; type_word_at folds them into the word that refers to
      // them.
      case TypeKind::base:
      case TypeKind::pointer:
      case TypeKind::reference:
      case TypeKind::constant:
      case TypeKind::volatile_of: return;
      case TypeKind::type_name:
        offsets_[id] = area_.begin(old::TypeName);
        type_field(t.target);
        area_.name(t.name);
        area_.finish();
        return;
      case TypeKind::structure:
      case TypeKind::class_type:
      case TypeKind::union_type: {
        // Bit fields first: their items are the members' types.
        std::map<std::size_t, std::uint32_t> fields;
        for (std::size_t m = 0; m < t.members.size(); ++m)
          if (t.members[m].bit_size != 0) fields[m] = bit_field(t.members[m]);
        std::uint32_t code = t.kind == TypeKind::structure    ? old::Structure
                             : t.kind == TypeKind::class_type ? old::Class
                                                              : old::Union;
        offsets_[id] = area_.begin(code);
        area_.word(std::uint32_t(t.members.size()));
        area_.word(t.byte_size);
        for (std::size_t m = 0; m < t.members.size(); ++m) {
          area_.word(t.members[m].offset);
          // A bit field's item is already finished, so its offset can be written without a patch.
          if (fields.count(m))
            area_.word(old::item_type(fields[m]));
          else
            type_field(t.members[m].type);
          area_.name(t.members[m].name);
        }
        area_.finish();
        return;
      }
      case TypeKind::array: {
        // One item a dimension, the outer naming the inner as its element.
        std::uint32_t element_at = 0;
        // Each new item is patched into the element word, 12 bytes into the item before it. For
        // bounds 0..1 and 0..2, the item for 0..1 names the item for 0..2, which after the loop
        // gets the element type.
        for (std::size_t d = 0; d < t.dimensions.size(); ++d) {
          std::uint32_t at = area_.array(0xA, 0, t.dimensions[d].lower, t.dimensions[d].upper);
          // References to the array must reach the outermost dimension.
          if (d == 0) offsets_[id] = at;
          if (element_at) area_.patch(element_at, old::item_type(at));
          element_at = at + 12;
        }
        if (t.dimensions.empty()) {
          offsets_[id] = area_.array(0xA, 0, 0, 0);
          element_at = offsets_[id] + 12;
        }
        type_word_at(element_at, t.target);
        return;
      }
      case TypeKind::enumeration: {
        // Values 3, 4, 5 can be stored as a first value and a list of names; 0, 1, 4 need a value
        // for each name. An empty enumeration takes the listed form.
        bool consecutive = !t.enumerators.empty();
        for (std::size_t e = 1; e < t.enumerators.size(); ++e)
          consecutive = consecutive && t.enumerators[e].value == t.enumerators[e - 1].value + 1;
        std::uint32_t base = old::base_type(t.byte_size == 1 ? 10 : t.byte_size == 2 ? 11 : 12);
        if (consecutive) {
          std::vector<std::string> names;
          for (const Enumerator &e : t.enumerators) names.push_back(e.name);
          offsets_[id] = area_.enum_consecutive(base, t.enumerators.front().value, names);
        } else {
          std::vector<std::pair<std::int32_t, std::string>> values;
          for (const Enumerator &e : t.enumerators) values.push_back({e.value, e.name});
          offsets_[id] = area_.enum_listed(base, values);
        }
        return;
      }
      case TypeKind::subroutine:
        offsets_[id] = area_.begin(old::FunctionType);
        type_field(t.target);
        area_.word(std::uint32_t(t.parameters.size()));
        for (const Parameter &p : t.parameters) {
          type_field(p.type);
          area_.name(p.name);
        }
        area_.finish();
        return;
    }
  }

  // The storage class and kind and the location word of a location; false
  // when the older tables cannot say it (a location list, say).
  bool storage_of(const Location &location, const BaseRegister &frame, bool global, std::uint32_t *storage,
                  std::uint32_t *word) const {
    // The two outputs are set only when the result is true.
    if (location.kind != Location::Kind::expression) return false;
    std::vector<std::uint8_t> bytes = location.expr.encode(order_);
    if (bytes.empty()) return false;
    std::uint8_t op = bytes[0];
    std::size_t at = 1;
    if (op == 0x03 && bytes.size() >= 5) {
      std::uint32_t value = 0;
      // The operand is in target order: its first byte is the lowest for little endian and the
      // highest for big endian.
      for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes[1 + std::size_t(i)]) << (8 * (order_ == ByteOrder::little ? i : 3 - i));
      *storage = global ? kStatic : kStaticAddress;
      *word = value;
      return true;
    }
    std::uint32_t reg = 0;
    std::int32_t offset = 0;
    if (op >= 0x50 && op <= 0x6F) {
      *storage = global ? kRegisterClass : kFrameRegister;
      *word = op - 0x50u;
      return true;
    }
    if (op >= 0x70 && op <= 0x8F) {
      reg = op - 0x70u;
      offset = read_sleb(bytes, at);
    } else if (op == 0x91 && frame.known) {
      // Folds the frame base into the offset: a base of register 11 at -4 and an operand of -8
      // give -12 from the frame pointer.
      reg = frame.reg;
      offset = frame.offset + read_sleb(bytes, at);
    } else {
      return false;
    }
    if (reg != kStackPointer && reg != kFramePointer) return false;
    *storage = reg == kStackPointer ? kStackOffset : kFrameOffset;
    *word = std::uint32_t(offset);
    return true;
  }

  // A variable whose location storage_of cannot express is left out without an error.
  void variable(const Variable &v, std::uint32_t scope, const BaseRegister &frame, bool global) {
    std::uint32_t storage = 0;
    std::uint32_t word = 0;
    if (!storage_of(v.location, frame, global, &storage, &word)) return;
    std::uint32_t at = area_.variable(v.name, 0, (v.decl_file << 16) | v.decl_line, scope | storage, word);
    type_word_at(at + 4, v.type);
  }

  void block(const LexicalBlock &b, const BaseRegister &frame) {
    area_.block_start(b.low_pc);
    for (const Variable &v : b.variables) variable(v, kInProcedure, frame, false);
    for (const LexicalBlock &inner : b.blocks) block(inner, frame);
    area_.block_end(b.high_pc - 4);
  }

  // Parameters, locals and blocks must be written between the procedure item and its end item. The
  // word 24 bytes into the procedure item takes the result of end_procedure, so it is patched
  // after all of them.
  void subprogram(const Subprogram &s) {
    std::uint32_t file = file_offset(s.decl_file ? s.decl_file : 1);
    std::uint32_t at = area_.procedure(s.name, 0, std::uint32_t(s.parameters.size()),
                                       (s.decl_file << 16) | s.decl_line, s.low_pc, s.low_pc, 0, file);
    type_word_at(at + 4, s.result);
    // Worked out once for the whole subprogram; if it stays unknown, frame-relative variables are
    // left out.
    BaseRegister frame = frame_base_of(s.frame_base, order_);
    for (const Variable &v : s.parameters) variable(v, kInProcedure, frame, false);
    for (const Variable &v : s.locals) variable(v, kInProcedure, frame, false);
    for (const LexicalBlock &b : s.blocks) block(b, frame);
    area_.patch(at + 24, area_.end_procedure(s.high_pc, s.returns));
  }

  // Held by reference, so the unit must outlive the writer.
  const CompileUnit &unit_;
  ByteOrder order_;
  std::uint8_t version_;
  old::AreaWriter area_;
  // In the order of the line program's files: file n is at n - 1.
  std::vector<std::uint32_t> files_;
  std::map<TypeId, std::uint32_t> offsets_;
  std::vector<Patch> patches_;
  std::string error_;
};

}  // namespace

// Each unit becomes its own section under the same name, followed by the frame maps and the DWARF
// frame section where there are any. On a failure the sections already made stay in the result, so
// the error has to be tested first.
DwarfResult emit_older(const DebugInfo &info, ByteOrder order, const OlderOptions &options) {
  DwarfResult result;
  if (options.version != 2 && options.version != 3) {
    result.error = "the older tables are written in version 2 or 3";
    return result;
  }
  for (const CompileUnit &unit : info.units) {
    std::vector<std::uint8_t> area;
    UnitWriter writer(unit, order, options.version);
    if (!writer.write(area, result.error)) return result;
    result.sections.push_back({"C$$debug", std::move(area), 0});
  }
  if (!options.frame_maps.empty()) {
    old::SectionFields fields;
    fields.version = options.version;
    fields.name = "frames";
    old::AreaWriter maps(order, fields);
    for (const OlderFrameMap &map : options.frame_maps) maps.frame_map(map.start, 0, map.size, 0, map.entries);
    result.sections.push_back({"C$$fpmap", maps.take(), 0});
  }
  if (!info.frames.cies.empty() || !info.frames.fdes.empty()) {
    std::vector<std::uint8_t> frame = encode_frame_section(info.frames, order, result.error);
    if (!result.error.empty()) return result;
    result.sections.push_back({".debug_frame", std::move(frame), 0});
  }
  return result;
}

// Joins the sections whose names begin with "C$$" in the order they were emitted, which leaves out
// .debug_frame.
std::vector<std::uint8_t> older_debug_area(const DwarfResult &emitted) {
  std::vector<std::uint8_t> out;
  for (const DebugSection &section : emitted.sections)
    if (section.name.rfind("C$$", 0) == 0) out.insert(out.end(), section.bytes.begin(), section.bytes.end());
  return out;
}

}  // namespace testkit::image

// Encoding of DIE trees into .debug_info and .debug_abbrev.
#include "dwarf_die.h"

#include "byte_writer.h"
#include "dwarf_constants.h"

namespace testkit::image {

// Sets just the field that the numeric forms read; the others keep their defaults. Nothing is
// checked here: a value too wide for `form` is reported later, by the strict pass of encode_info.
DieAttribute DieAttribute::constant(std::uint32_t attribute, std::uint32_t form, std::int64_t value) {
  DieAttribute a;
  a.attribute = attribute;
  a.form = form;
  a.value = value;
  return a;
}

DieAttribute DieAttribute::string(std::uint32_t attribute, const std::string &text) {
  DieAttribute a;
  a.attribute = attribute;
  a.form = dw::FORM_string;
  a.text = text;
  return a;
}

// Differs from string() in the form alone. The text stays in the same field, and write_value
// decides by form whether it goes inline or into a string section.
DieAttribute DieAttribute::string_pointer(std::uint32_t attribute, const std::string &text) {
  DieAttribute a = string(attribute, text);
  a.form = dw::FORM_strp;
  return a;
}

DieAttribute DieAttribute::line_string_pointer(std::uint32_t attribute, const std::string &text) {
  DieAttribute a = string(attribute, text);
  a.form = dw::FORM_line_strp;
  return a;
}

DieAttribute DieAttribute::bytes(std::uint32_t attribute, std::uint32_t form, std::vector<std::uint8_t> block) {
  DieAttribute a;
  a.attribute = attribute;
  a.form = form;
  a.block = std::move(block);
  return a;
}

// `target` is a label rather than an offset, so the DIE it names may be built later or stand
// further on in the tree. It is resolved when the tree is encoded.
DieAttribute DieAttribute::reference(std::uint32_t attribute, std::uint32_t form, int target) {
  DieAttribute a;
  a.attribute = attribute;
  a.form = form;
  a.target = target;
  return a;
}

namespace {

// From version 5 on, a unit header holds its unit type and address size
// before the abbreviation offset.
constexpr std::uint16_t kFirstVersionWithUnitType = 5;
constexpr std::uint8_t kUnitTypeCompile = 1;

// The offset of a text in a string section, written there at first use.
std::uint32_t text_offset(std::map<std::string, std::uint32_t> &offsets, ByteWriter &section,
                          const std::string &text) {
  auto known = offsets.find(text);
  if (known == offsets.end()) {
    // The section's size before the append is where the text will start, so the map entry has to
    // be made before cstring() runs.
    known = offsets.emplace(text, static_cast<std::uint32_t>(section.size())).first;
    section.cstring(text);
  }
  return known->second;
}

// Two DIEs of a unit share an abbreviation when tag, presence of children and the attribute and
// form pairs agree, the pairs in the same order. Values are left out because they are written with
// each entry in .debug_info.
struct AbbrevKey {
  std::uint32_t tag;
  bool children;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> attribute_forms;
  bool operator<(const AbbrevKey &o) const {
    if (tag != o.tag) return tag < o.tag;
    if (children != o.children) return children < o.children;
    return attribute_forms < o.attribute_forms;
  }
};

AbbrevKey key_of(const Die &die) {
  AbbrevKey key{die.tag, !die.children.empty(), {}};
  for (const DieAttribute &a : die.attributes) key.attribute_forms.emplace_back(a.attribute, a.form);
  return key;
}

// One writing pass over all units.  References take their values from `known`
// and `known_units` (what the previous pass found); the offsets and units of the
// labels met are recorded again.  With `strict`, every value is checked.
class InfoPass {
 public:
  // Both maps are held by reference, so they must outlive the pass and stay unchanged while it
  // writes. encode_info assigns them only after write_units has returned.
  InfoPass(ByteOrder order, const std::map<int, std::uint32_t> &known, const std::map<int, std::size_t> &known_units,
           bool strict)
      : info_(order),
        abbrev_(order),
        str_(order),
        line_str_(order),
        known_(known),
        known_units_(known_units),
        strict_(strict) {}

  bool write_units(const std::vector<Die> &units) {
    for (std::size_t u = 0; u < units.size(); ++u) {
      // Codes are counted per unit. Clearing the map makes this unit start again at code 1, in a
      // table of its own that begins at abbrev_offset.
      codes_.clear();
      unit_start_ = static_cast<std::uint32_t>(info_.size());
      unit_index_ = u;
      result_.unit_offsets.push_back(unit_start_);
      std::uint32_t abbrev_offset = static_cast<std::uint32_t>(abbrev_.size());
      // Holds the place of the unit length, which is patched in once the unit's entries are
      // written.
      info_.u32(0);
      info_.u16(units[u].version);
      if (units[u].version >= kFirstVersionWithUnitType) {
        info_.u8(kUnitTypeCompile);
        info_.u8(4);
        info_.u32(abbrev_offset);
      } else {
        info_.u32(abbrev_offset);
        info_.u8(4);
      }
      if (!write_die(units[u])) return false;
      // A zero code ends this unit's abbreviation table; without it a reader would run on into the
      // next unit's table.
      abbrev_.u8(0);
      // The length leaves out its own four bytes, whereas unit_sizes counts them: a unit of 60
      // bytes gets length 56 and size 60.
      info_.patch_u32(unit_start_, static_cast<std::uint32_t>(info_.size() - unit_start_ - 4));
      result_.unit_sizes.push_back(static_cast<std::uint32_t>(info_.size() - unit_start_));
    }
    return true;
  }

  const std::map<int, std::size_t> &unit_of_label() const { return unit_of_label_; }

  // Moves the buffers out, so the pass is spent afterwards. `error` is overwritten on success too,
  // with an empty message.
  InfoSections take(std::string &error) {
    error = error_;
    result_.info = info_.take();
    result_.abbrev = abbrev_.take();
    result_.str = str_.take();
    result_.line_str = line_str_.take();
    return std::move(result_);
  }

 private:
  bool fail(const std::string &message) {
    error_ = message;
    return false;
  }

  // Answers the code of the DIE's abbreviation, writing the abbreviation the first time its key
  // turns up in the unit. Codes start at 1 because 0 stands for a null entry.
  std::uint32_t code_for(const Die &die) {
    AbbrevKey key = key_of(die);
    auto found = codes_.find(key);
    if (found != codes_.end()) return found->second;
    auto code = static_cast<std::uint32_t>(codes_.size() + 1);
    codes_.emplace(key, code);
    abbrev_.uleb(code);
    abbrev_.uleb(key.tag);
    abbrev_.u8(key.children ? 1 : 0);
    for (const auto &[attribute, form] : key.attribute_forms) {
      abbrev_.uleb(attribute);
      abbrev_.uleb(form);
    }
    // A pair of zeros in place of an attribute and form ends the abbreviation's list.
    abbrev_.u8(0);
    abbrev_.u8(0);
    return code;
  }

  bool write_die(const Die &die) {
    if (die.label >= 0) {
      // Taken before the code is written, so the label marks the first byte of the entry.
      // emplace() refuses a label it already holds, which is how a duplicate is found, in layout
      // passes as well.
      if (!result_.label_offsets.emplace(die.label, static_cast<std::uint32_t>(info_.size())).second)
        return fail("label " + std::to_string(die.label) + " is given to two DIEs");
      unit_of_label_[die.label] = unit_index_;
    }
    info_.uleb(code_for(die));
    for (const DieAttribute &a : die.attributes)
      if (!write_value(a, a.form, 0)) return false;
    // Has to agree with the children flag made in key_of(): a null entry after a DIE flagged as
    // childless would close its parent's list too early.
    if (die.children.empty()) return true;
    for (const Die &child : die.children)
      if (!write_die(child)) return false;
    info_.u8(0);
    return true;
  }

  bool fits(std::int64_t value, std::int64_t low, std::int64_t high, const DieAttribute &a) {
    // Layout passes let everything through, since reference values are still provisional there and
    // may even be negative.
    if (!strict_ || (value >= low && value <= high)) return true;
    return fail("the value " + std::to_string(value) + " of attribute 0x" + hex(a.attribute) +
                " does not fit form 0x" + hex(a.form));
  }

  static std::string hex(std::uint32_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    // The loop runs at least once, so 0 gives "0" rather than an empty text.
    do {
      s.insert(s.begin(), digits[v & 15]);
      v >>= 4;
    } while (v != 0);
    return s;
  }

  // The reference's value; with `strict`, false when the label is unknown or a
  // unit-relative reference leaves its unit.
  bool reference_value(const DieAttribute &a, bool unit_relative, std::int64_t &value) {
    auto unit = known_units_.find(a.target);
    if (strict_ && unit == known_units_.end())
      return fail("a reference names label " + std::to_string(a.target) + ", which no DIE has");
    // `unit` can be dereferenced here: with `strict_` set, an unknown label has already returned.
    if (strict_ && unit_relative && unit->second != unit_index_)
      return fail("a unit-relative reference names label " + std::to_string(a.target) + " in another unit");
    auto at = known_.find(a.target);
    std::int64_t offset = at == known_.end() ? 0 : at->second;
    value = unit_relative ? offset - unit_start_ : offset;
    return true;
  }

  bool write_block(const DieAttribute &a, std::uint32_t form) {
    std::int64_t size = static_cast<std::int64_t>(a.block.size());
    switch (form) {
      case dw::FORM_block1:
        if (!fits(size, 0, 0xFF, a)) return false;
        info_.u8(static_cast<std::uint32_t>(size));
        break;
      case dw::FORM_block2:
        if (!fits(size, 0, 0xFFFF, a)) return false;
        info_.u16(static_cast<std::uint32_t>(size));
        break;
      case dw::FORM_block4: info_.u32(static_cast<std::uint32_t>(size)); break;
      default: info_.uleb(static_cast<std::uint32_t>(size)); break;
    }
    info_.append(a.block);
    return true;
  }

  // `form` is passed apart from a.form so that FORM_indirect can call this again with the form it
  // names.
  bool write_value(const DieAttribute &a, std::uint32_t form, int depth) {
    std::int64_t v = a.value;
    switch (form) {
      case dw::FORM_addr:
      case dw::FORM_data4:
        // The range covers signed and unsigned readings alike: -1 and 0xFFFFFFFF are both accepted
        // and give the same four bytes. The narrower data forms below work the same way.
        if (!fits(v, -0x80000000ll, 0xFFFFFFFFll, a)) return false;
        info_.u32(static_cast<std::uint32_t>(v));
        return true;
      case dw::FORM_data2:
        if (!fits(v, -0x8000, 0xFFFF, a)) return false;
        info_.u16(static_cast<std::uint32_t>(v));
        return true;
      case dw::FORM_data1:
      case dw::FORM_flag:
        if (!fits(v, -0x80, 0xFF, a)) return false;
        info_.u8(static_cast<std::uint32_t>(v));
        return true;
      case dw::FORM_data8: {
        auto u = static_cast<std::uint64_t>(v);
        std::uint32_t low = static_cast<std::uint32_t>(u), high = static_cast<std::uint32_t>(u >> 32);
        // The two halves follow the byte order too. For 0x0000000100000002, little-endian output
        // writes the word 2 first, big-endian output the word 1.
        info_.u32(info_.order() == ByteOrder::little ? low : high);
        info_.u32(info_.order() == ByteOrder::little ? high : low);
        return true;
      }
      case dw::FORM_sdata:
        // Limited to 32 bits because the value is narrowed to int32_t for sleb().
        if (!fits(v, -0x80000000ll, 0x7FFFFFFF, a)) return false;
        info_.sleb(static_cast<std::int32_t>(v));
        return true;
      case dw::FORM_udata:
        if (!fits(v, 0, 0xFFFFFFFFll, a)) return false;
        info_.uleb(static_cast<std::uint32_t>(v));
        return true;
      case dw::FORM_string: info_.cstring(a.text); return true;
      case dw::FORM_strp: info_.u32(text_offset(strings_, str_, a.text)); return true;
      case dw::FORM_line_strp: info_.u32(text_offset(line_strings_, line_str_, a.text)); return true;
      case dw::FORM_block1:
      case dw::FORM_block2:
      case dw::FORM_block4:
      case dw::FORM_block: return write_block(a, form);
      case dw::FORM_ref_addr: {
        std::int64_t r = 0;
        if (!reference_value(a, false, r)) return false;
        info_.u32(static_cast<std::uint32_t>(r));
        return true;
      }
      case dw::FORM_ref1:
      case dw::FORM_ref2:
      case dw::FORM_ref4:
      case dw::FORM_ref_udata: {
        std::int64_t r = 0;
        if (!reference_value(a, true, r)) return false;
        // ref_udata takes as many bytes as its value needs, one for 127 and two for 128, so unlike
        // the fixed-width references it can move the entries that follow.
        std::int64_t high = form == dw::FORM_ref1 ? 0xFF : form == dw::FORM_ref2 ? 0xFFFF : 0xFFFFFFFFll;
        if (!fits(r, 0, high, a)) return false;
        auto u = static_cast<std::uint32_t>(r);
        if (form == dw::FORM_ref1)
          info_.u8(u);
        else if (form == dw::FORM_ref2)
          info_.u16(u);
        else if (form == dw::FORM_ref4)
          info_.u32(u);
        else
          info_.uleb(u);
        return true;
      }
      case dw::FORM_indirect:
        if (depth > 0 || a.indirect_form == dw::FORM_indirect) return fail("an indirect form names itself");
        // The abbreviation says only FORM_indirect, so the real form must precede the value in
        // .debug_info.
        info_.uleb(a.indirect_form);
        return write_value(a, a.indirect_form, depth + 1);
      default: return fail("form 0x" + hex(form) + " is not one the writer supports");
    }
  }

  ByteWriter info_;
  ByteWriter abbrev_;
  ByteWriter str_;
  std::map<std::string, std::uint32_t> strings_;  // offset of each text in .debug_str
  ByteWriter line_str_;
  std::map<std::string, std::uint32_t> line_strings_;  // offset of each text in .debug_line_str
  const std::map<int, std::uint32_t> &known_;
  const std::map<int, std::size_t> &known_units_;
  bool strict_;
  InfoSections result_;
  std::string error_;
  std::map<AbbrevKey, std::uint32_t> codes_;
  std::uint32_t unit_start_ = 0;
  std::size_t unit_index_ = 0;
  std::map<int, std::size_t> unit_of_label_;
};

}  // namespace

bool encode_info(const std::vector<Die> &units, ByteOrder order, InfoSections &out, std::string &error) {
  // Variable-length references (ref_udata) can change the size of what precedes a
  // label, so passes repeat until the label offsets stop moving.
  std::map<int, std::uint32_t> known;
  std::map<int, std::size_t> known_units;
  // Without labels, the first trial already equals the empty map. With labels but no ref_udata,
  // pass 0 finds the offsets and pass 1 confirms them. The limit stops a layout that keeps
  // changing.
  for (int pass = 0; pass < 32; ++pass) {
    InfoPass layout(order, known, known_units, false);
    if (!layout.write_units(units)) {
      layout.take(error);
      return false;
    }
    known_units = layout.unit_of_label();
    InfoSections trial = layout.take(error);
    if (trial.label_offsets == known) {
      // Starts from the same `known` as the trial that just confirmed it, so it lays out the same
      // offsets; what it adds is the checks.
      InfoPass final_pass(order, known, known_units, true);
      bool ok = final_pass.write_units(units);
      // `out` is filled even when a check fails, and then holds only what was written up to that
      // point.
      out = final_pass.take(error);
      return ok;
    }
    known = trial.label_offsets;
  }
  error = "the reference layout did not settle";
  return false;
}

}  // namespace testkit::image

// Sections, symbols, mapping symbols and line marks of one assembly run.
#include "assembly_state.h"

#include <algorithm>

namespace testkit::asm_ {

// Gathers the sections, symbols, mapping symbols, line marks and errors of a run. begin_pass must
// open each pass: it drops what was laid out but keeps the symbols, which is how pass 2 resolves
// forward references. Addresses come from here(), the section's base plus the bytes emitted so
// far, so a label, mark or mapping symbol has to be recorded before the item it points at is
// emitted. Sections and symbols sit in vectors, so a reference to one lasts only until another is
// added. finish runs after pass 2, while errors are still being recorded.
void AssemblyState::begin_pass(int pass) {
  pass_ = pass;
  line_ = 0;
  sections_.clear();
  current_ = -1;
  mode_ = Mode::qor;
  mapping_.clear();
  marks_.clear();
}

void AssemblyState::error(const std::string &message) {
  // Pass 2 runs the same lines and raises the problems again; keeping the messages of both passes
  // would list them twice.
  if (pass_ == 2) errors_.push_back(Error{line_, message});
}

SectionState &AssemblyState::section() {
  if (current_ < 0) {
    int index = -1;
    // A ".text" that was added but not selected is reused here, not given a twin of the same name.
    if (!has_section(".text", index)) index = add_section(".text", options_.origin, true, false);
    current_ = index;
  }
  return sections_[static_cast<size_t>(current_)];
}

bool AssemblyState::has_section(const std::string &name, int &index) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].section.name == name) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

int AssemblyState::add_section(const std::string &name, uint32_t address, bool code, bool writable) {
  SectionState s;
  s.section.name = name;
  s.section.address = address;
  s.section.code = code;
  s.section.writable = writable;
  s.line = line_;
  sections_.push_back(s);
  return static_cast<int>(sections_.size() - 1);
}

uint32_t AssemblyState::here() {
  // Looking at the address does not start the implicit section.
  if (current_ < 0) return options_.origin;
  const SectionState &s = sections_[static_cast<size_t>(current_)];
  // A section at 0x8000 with 6 bytes emitted gives 0x8006.
  return s.section.address + static_cast<uint32_t>(s.section.bytes.size());
}

void AssemblyState::add_mapping_symbol(const char *name) {
  // Comes first so that current_ is a real index; here() alone would leave it at -1.
  section();
  uint32_t address = here();
  mapping_.push_back(MappingSymbol{name, address, current_});
}

void AssemblyState::enter(ContentKind kind) {
  SectionState &s = section();
  // Two Qor instructions in a row share one "$a". The kind is kept per section, so returning to a
  // section continues its earlier run.
  if (s.kind == kind) return;
  s.kind = kind;
  switch (kind) {
    case ContentKind::qor: add_mapping_symbol("$a"); break;
    case ContentKind::lisk: add_mapping_symbol("$t"); break;
    case ContentKind::data: add_mapping_symbol("$d"); break;
    case ContentKind::none: break;
  }
}

void AssemblyState::enter_branch_pair() {
  add_mapping_symbol("$b");
  // With the kind set to lisk, a two-byte Lisk instruction right after the pair adds no "$t".
  section().kind = ContentKind::lisk;
}

void AssemblyState::emit_bytes(const std::vector<uint8_t> &bytes) {
  SectionState &s = section();
  // Summed in 64 bits because a section may end exactly at 0x100000000, which 32 bits would wrap
  // to 0. At 0xFFFFFFFE a block of two bytes fits; a block of three is refused and none of it is
  // stored.
  uint64_t end = static_cast<uint64_t>(s.section.address) + s.section.bytes.size() + bytes.size();
  if (end > 0x100000000ull) {
    error("section '" + s.section.name + "' runs past the end of the address space");
    return;
  }
  s.section.bytes.insert(s.section.bytes.end(), bytes.begin(), bytes.end());
}

void AssemblyState::emit_word(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  for (int i = 0; i < 4; ++i) {
    // 0x11223344 is stored as 11 22 33 44 in big-endian order (shifts 24, 16, 8, 0) and as 44 33
    // 22 11 otherwise.
    int shift = options_.big_endian ? 24 - 8 * i : 8 * i;
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
  }
  emit_bytes(bytes);
}

void AssemblyState::emit_half(uint16_t value) {
  std::vector<uint8_t> bytes(2);
  bytes[0] = static_cast<uint8_t>(options_.big_endian ? value >> 8 : value);
  bytes[1] = static_cast<uint8_t>(options_.big_endian ? value : value >> 8);
  emit_bytes(bytes);
}

void AssemblyState::define_label(const std::string &name) {
  section();
  uint32_t address = here();
  auto found = symbol_index_.find(name);
  if (found == symbol_index_.end()) {
    symbol_index_[name] = symbols_.size();
    symbols_.push_back(SymbolState{});
    symbols_.back().name = name;
    found = symbol_index_.find(name);
  }
  SymbolState &symbol = symbols_[found->second];
  if (symbol.defined && symbol.def_line != line_) {
    error("label '" + name + "' is already defined on line " + std::to_string(symbol.def_line));
    return;
  }
  // A new address for the same line means that something before it changed size between the
  // passes, so references encoded from the old value would point to the wrong place.
  if (symbol.defined && symbol.value != address) {
    error("internal: label '" + name + "' moved between passes");
    return;
  }
  symbol.defined = true;
  symbol.def_line = line_;
  symbol.section = current_;
  symbol.value = address;
}

// Creates an unknown symbol as undefined, for a later label to fill in. Repeated declarations keep
// the first line, which finish reports if no label ever comes.
SymbolState &AssemblyState::declare(const std::string &name) {
  auto found = symbol_index_.find(name);
  if (found == symbol_index_.end()) {
    symbol_index_[name] = symbols_.size();
    symbols_.push_back(SymbolState{});
    symbols_.back().name = name;
    found = symbol_index_.find(name);
  }
  SymbolState &symbol = symbols_[found->second];
  if (symbol.declared_line == 0) symbol.declared_line = line_;
  return symbol;
}

bool AssemblyState::lookup(const std::string &name, uint32_t &value, bool earlier_only) const {
  auto found = symbol_index_.find(name);
  if (found == symbol_index_.end()) return false;
  const SymbolState &symbol = symbols_[found->second];
  if (!symbol.defined) return false;
  // Refuses a label on this line or below even in pass 2, when its value is known. A size computed
  // from it would fail in pass 1 and succeed in pass 2, moving the labels behind it.
  if (earlier_only && symbol.def_line >= line_) return false;
  value = symbol.value;
  return true;
}

EvalEnv AssemblyState::env() {
  EvalEnv e;
  // here is a snapshot, while lookup reads the live table through this. Use the result before
  // emitting more, and do not let it outlive the state.
  e.here = here();
  e.lookup = [this](const std::string &name, uint32_t &value) { return lookup(name, value, false); };
  return e;
}

EvalEnv AssemblyState::layout_env() {
  EvalEnv e;
  e.here = here();
  e.lookup = [this](const std::string &name, uint32_t &value) { return lookup(name, value, true); };
  return e;
}

void AssemblyState::add_line_mark(const std::string &file, int line, int column) {
  section();
  uint32_t address = here();
  marks_.push_back(LineMark{address, current_, file, line, column});
}

Result AssemblyState::finish() {
  for (const SymbolState &symbol : symbols_) {
    if (!symbol.defined) {
      // error() stamps the message with line_, so line_ is moved back to the declaration first.
      line_ = symbol.declared_line;
      error("symbol '" + symbol.name + "' is declared but never defined");
    }
  }
  for (size_t i = 0; i < sections_.size(); ++i) {
    for (size_t j = i + 1; j < sections_.size(); ++j) {
      const Section &a = sections_[i].section;
      const Section &b = sections_[j].section;
      if (a.bytes.empty() || b.bytes.empty()) continue;
      uint64_t a_end = static_cast<uint64_t>(a.address) + a.bytes.size();
      uint64_t b_end = static_cast<uint64_t>(b.address) + b.bytes.size();
      // The ranges are half-open: 16 bytes at 0x100 do not overlap a section at 0x110, but do
      // overlap one at 0x10F.
      if (a.address < b_end && b.address < a_end) {
        line_ = sections_[j].line;
        error("sections '" + a.name + "' and '" + b.name + "' overlap");
      }
    }
  }
  // The checks above append errors that may belong to earlier lines. A stable sort puts them in
  // place and keeps the order of errors within one line.
  std::stable_sort(errors_.begin(), errors_.end(), [](const Error &x, const Error &y) { return x.line < y.line; });

  Result result;
  for (const SectionState &s : sections_) result.sections.push_back(s.section);
  for (const SymbolState &symbol : symbols_) {
    if (!symbol.defined) continue;
    result.symbols.push_back(
        Symbol{symbol.name, symbol.value, symbol.size, symbol.section, symbol.global, symbol.type});
  }
  result.mapping_symbols = mapping_;
  result.line_marks = marks_;
  result.errors = errors_;
  return result;
}

}  // namespace testkit::asm_

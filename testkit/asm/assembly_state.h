// The state of one assembly run: sections and their contents, symbols, the
// instruction-set mode, mapping symbols, line marks and errors, kept across both passes.
#pragma once

#include "assembler.h"
#include "expression.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testkit::asm_ {

enum class Mode { qor, lisk, brisa };

// What the last item of a section was; a change emits a mapping symbol.
enum class ContentKind { none, qor, lisk, data };

struct SectionState {
  Section section;
  ContentKind kind = ContentKind::none;
  int line = 0;  // where the section was started
};

struct SymbolState {
  std::string name;
  bool defined = false;
  int def_line = 0;
  int section = -1;
  uint32_t value = 0;
  int declared_line = 0;  // first .global, .type or .size naming it
  bool global = false;
  SymbolType type = SymbolType::none;
  uint32_t size = 0;
};

class AssemblyState {
 public:
  explicit AssemblyState(const Options &options) : options_(options) {}

  // Starts pass 1 or 2: contents, mode, mapping symbols and marks start afresh; symbols stay.
  void begin_pass(int pass);
  int pass() const { return pass_; }
  void set_line(int line) { line_ = line; }
  int line() const { return line_; }

  void error(const std::string &message);  // recorded in pass 2 only

  // Sections.
  SectionState &section();  // the current one; the implicit ".text" when none was chosen
  bool has_section(const std::string &name, int &index) const;
  int add_section(const std::string &name, uint32_t address, bool code, bool writable);
  void select_section(int index) { current_ = index; }
  uint32_t here();

  // Contents. A change of content kind puts the mapping symbol at the current address.
  void enter(ContentKind kind);
  void add_mapping_symbol(const char *name);
  void enter_branch_pair();  // "$b" at the current address; Lisk code follows
  void emit_bytes(const std::vector<uint8_t> &bytes);
  void emit_word(uint32_t value);
  void emit_half(uint16_t value);

  Mode mode() const { return mode_; }
  void set_mode(Mode mode) { mode_ = mode; }

  // Symbols.
  void define_label(const std::string &name);
  SymbolState &declare(const std::string &name);  // for .global, .type, .size
  EvalEnv env();                                  // every symbol known (in pass 1: those defined so far)
  EvalEnv layout_env();  // only symbols defined on earlier lines: for values that size things

  void add_line_mark(const std::string &file, int line, int column);

  Result finish();  // after pass 2: undefined declared symbols, section overlaps, the result

 private:
  bool lookup(const std::string &name, uint32_t &value, bool earlier_only) const;

  Options options_;
  int pass_ = 1;
  int line_ = 0;
  std::vector<SectionState> sections_;
  int current_ = -1;
  Mode mode_ = Mode::qor;
  std::vector<SymbolState> symbols_;
  std::map<std::string, size_t> symbol_index_;
  std::vector<MappingSymbol> mapping_;
  std::vector<LineMark> marks_;
  std::vector<Error> errors_;
};

}  // namespace testkit::asm_

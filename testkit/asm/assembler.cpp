// The two-pass driver: splits the source into lines, labels, directives and
// instructions (Qor, Lisk or Brisa bytecode); pass 1 lays out every section and
// label, pass 2 encodes.
#include "assembler.h"

#include "asm_error.h"
#include "assembly_state.h"
#include "brisa_encoder.h"
#include "directives.h"
#include "lexer.h"
#include "lisk_encoder.h"
#include "operands.h"
#include "qor_encoder.h"
#include "text_case.h"

#include <cctype>

namespace testkit::asm_ {

namespace {

// Turns source text into a Result by running every line twice over one AssemblyState. Pass 1 needs
// only sizes, so instruction operands are not evaluated and zero bytes stand in for code; that
// fixes the label addresses. Pass 2 repeats the same steps with those values at hand and encodes.
// Both passes must therefore emit the same number of bytes for a line, even a faulty one, so the
// instruction functions catch AsmError, record it and still emit filler. process_line peels labels
// off before it picks a directive or the encoder for the current mode.
std::vector<std::string> split_lines(const std::string &source) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The line without its comment: ';' outside a quoted string starts one.
std::string strip_comment(const std::string &line) {
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_string) {
      // An escape consumes the next character too, so the inner quote in "a\";b" does not end the
      // string and the ';' stays text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

// The cast matters: isspace is undefined for a negative char, which a byte above 0x7F becomes
// where char is signed.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trim(const std::string &text) {
  size_t start = 0;
  while (start < text.size() && is_blank(text[start])) ++start;
  size_t end = text.size();
  while (end > start && is_blank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The name must not be empty, as name[0] is read; process_line passes at least one character. A
// refused label stays undefined, so uses of it do not resolve.
void define_label(AssemblyState &state, const std::string &name) {
  if (name == "." || name[0] == '$') {
    state.error("'" + name + "' cannot be a label: names beginning with '$' are kept for mapping symbols");
    return;
  }
  if (is_reserved_name(name)) {
    state.error("'" + name + "' cannot be a label: it is a register or shift name");
    return;
  }
  state.define_label(name);
}

void qor_instruction(AssemblyState &state, const std::string &mnemonic, const std::string &operands) {
  uint32_t address = state.here();
  if (address % 4 != 0) state.error("a Qor instruction must be at a word-aligned address");
  uint32_t word = 0;
  // Operands wait for pass 2 because the size is four bytes whatever they say, and in pass 1 a
  // forward reference would not resolve yet.
  if (state.pass() == 2) {
    try {
      word = encode_qor(mnemonic, parse_operands(operands), state.env());
    } catch (const AsmError &e) {
      state.error(e.message);
      word = 0;
    }
  }
  state.enter(ContentKind::qor);
  state.emit_word(word);
}

void lisk_instruction(AssemblyState &state, const std::string &mnemonic, const std::string &operands) {
  uint32_t address = state.here();
  std::vector<Operand> parsed;
  // Two bytes is the size assumed when parsing fails. It fails alike in both passes, so later
  // labels keep their addresses.
  size_t size = 2;
  bool parsed_ok = true;
  try {
    parsed = parse_operands(operands);
    size = lisk_size(mnemonic, parsed);
  } catch (const AsmError &e) {
    state.error(e.message);
    parsed_ok = false;
  }
  if (address % 2 != 0) state.error("a Lisk instruction must be at a halfword-aligned address");
  // A throw from encode_lisk leaves these zeros in place, so an instruction with a bad operand
  // still takes its two or four bytes.
  std::vector<uint16_t> halfwords(size / 2, 0);
  if (parsed_ok && state.pass() == 2) {
    try {
      halfwords = encode_lisk(mnemonic, parsed, state.env());
    } catch (const AsmError &e) {
      state.error(e.message);
    }
  }
  if (halfwords.size() != size / 2) {
    state.error("internal: the size of '" + mnemonic + "' changed between passes");
    halfwords.assign(size / 2, 0);
  }
  if (size == 4)
    state.enter_branch_pair();
  else
    state.enter(ContentKind::lisk);
  for (uint16_t h : halfwords) state.emit_half(h);
}

// A Brisa bytecode instruction: bytes, no alignment; data from the point of
// view of the Qor code around it.
void brisa_instruction(AssemblyState &state, const std::string &mnemonic, const std::string &operands) {
  // Taken before anything is emitted: branch offsets and the size of a switch are worked out from
  // the opcode's own address.
  uint32_t address = state.here();
  BrisaInstruction insn;
  size_t size = 1;
  bool parsed_ok = true;
  try {
    insn = parse_brisa(mnemonic, operands);
    size = brisa_size(insn, address);
  } catch (const AsmError &e) {
    state.error(e.message);
    parsed_ok = false;
  }
  std::vector<uint8_t> bytes(size, 0);
  if (parsed_ok && state.pass() == 2) {
    try {
      bytes = encode_brisa(insn, address, state.env());
    } catch (const AsmError &e) {
      state.error(e.message);
    }
  }
  if (bytes.size() != size) {
    state.error("internal: the size of '" + mnemonic + "' changed between passes");
    bytes.assign(size, 0);
  }
  state.enter(ContentKind::data);
  state.emit_bytes(bytes);
}

void process_line(AssemblyState &state, const std::string &raw) {
  std::string text = strip_comment(raw);
  size_t pos = 0;
  // Takes several labels on one line: "a: b: nop" defines a and b at the same address. A name with
  // no colon after it ends the loop with pos still at its start, so it is read again below as a
  // mnemonic or directive.
  for (;;) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos >= text.size() || !is_name_start(text[pos])) break;
    size_t end = pos;
    while (end < text.size() && is_name_char(text[end])) ++end;
    size_t colon = end;
    while (colon < text.size() && is_blank(text[colon])) ++colon;
    if (colon >= text.size() || text[colon] != ':') break;
    define_label(state, text.substr(pos, end - pos));
    pos = colon + 1;
  }
  std::string rest = trim(text.substr(pos));
  if (rest.empty()) return;
  size_t word_end = 0;
  while (word_end < rest.size() && !is_blank(rest[word_end])) ++word_end;
  std::string word = rest.substr(0, word_end);
  std::string operands = rest.substr(word_end);
  // This catch serves the directives; the instruction functions already handle errors from their
  // parsers and encoders. Either way the next line is still processed.
  try {
    if (word[0] == '.')
      run_directive(state, lower_case(word), operands);
    else if (state.mode() == Mode::qor)
      qor_instruction(state, word, operands);
    else if (state.mode() == Mode::brisa)
      brisa_instruction(state, word, operands);
    else
      lisk_instruction(state, word, operands);
  } catch (const AsmError &e) {
    state.error(e.message);
  }
}

}  // namespace

Result assemble(const std::string &source, const Options &options) {
  std::vector<std::string> lines = split_lines(source);
  AssemblyState state(options);
  for (int pass = 1; pass <= 2; ++pass) {
    state.begin_pass(pass);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines count from 1, since AssemblyState takes a declared_line of 0 to mean not declared
      // yet.
      state.set_line(static_cast<int>(i + 1));
      process_line(state, lines[i]);
    }
  }
  return state.finish();
}

}  // namespace testkit::asm_

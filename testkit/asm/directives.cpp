// The assembler directives: sections, instruction-set mode (Qor, Lisk, Brisa bytecode), data, alignment,
// symbol attributes and source-line marks.
#include "directives.h"

#include "asm_error.h"
#include "lexer.h"
#include "operand_checks.h"
#include "operands.h"

#include <cctype>

namespace testkit::asm_ {

namespace {

constexpr uint32_t kQorNop = 0xE1A00000;
constexpr uint16_t kLiskNop = 0x46C0;

void expect_end(TokenCursor &cursor) {
  if (!cursor.at_end()) fail("unexpected " + describe(cursor.peek()));
}

std::string expect_name(TokenCursor &cursor, const char *what) {
  const Token &token = cursor.next();
  // A lone "." is refused although it is an identifier token, as it cannot name a symbol.
  if (token.kind != TokenKind::identifier || token.text == ".")
    fail(std::string("expected ") + what + " but found " + describe(token));
  return token.text;
}

// A value that decides sizes: it may use only symbols defined on earlier lines.
int64_t layout_value(AssemblyState &state, const Expr &expr, int64_t min, int64_t max, const char *what) {
  // Were a size to depend on a symbol defined further down, it could change from one pass to the
  // next and move the addresses behind it.
  int64_t value = evaluate(expr, state.layout_env());
  check_range(value, min, max, what);
  return value;
}

// .section name[, address[, flags]]   flags: letters x (code) and w (writable)
void section_directive(AssemblyState &state, TokenCursor &cursor) {
  const Token &name_token = cursor.next();
  if (name_token.kind != TokenKind::identifier && name_token.kind != TokenKind::string)
    fail("expected a section name but found " + describe(name_token));
  std::string name = name_token.text;
  // Only a quoted name can be empty, which is why this is tested apart from the token kind.
  if (name.empty()) fail("the section name is empty");
  bool has_address = false;
  bool has_flags = false;
  int64_t address = 0;
  bool code = false;
  bool writable = false;
  if (cursor.take_punct(',')) {
    has_address = true;
    address = layout_value(state, parse_expression(cursor), 0, 0xFFFFFFFFLL, "section address");
    if (cursor.take_punct(',')) {
      const Token &flags = cursor.next();
      if (flags.kind != TokenKind::identifier && flags.kind != TokenKind::string)
        fail("expected section flags (x, w) but found " + describe(flags));
      // Giving flags is remembered apart from their values, so that an empty quoted text still
      // counts as "neither x nor w" when compared with an existing section.
      has_flags = true;
      for (char c : flags.text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF. Letters may come in either case and any order.
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l == 'x')
          code = true;
        else if (l == 'w')
          writable = true;
        else
          fail(std::string("unknown section flag '") + c + "' (expected x or w)");
      }
    }
  }
  // Checked before a section is selected or added, so trailing text on the line leaves the state
  // as it was.
  expect_end(cursor);
  int index = -1;
  // Naming a known section returns to it. Address and flags may then be left out, but those given
  // must equal the ones it was started with.
  if (state.has_section(name, index)) {
    state.select_section(index);
    const Section &s = state.section().section;
    if (has_address && static_cast<uint32_t>(address) != s.address)
      fail("section '" + name + "' was started at another address");
    if (has_flags && (s.code != code || s.writable != writable))
      fail("section '" + name + "' was started with other flags");
    return;
  }
  if (!has_address) fail("a new section needs an address: .section " + name + ", address[, flags]");
  // Without flags, a new section is neither code nor writable. The cast loses nothing, since
  // layout_value limited the address to 32 bits.
  state.select_section(state.add_section(name, static_cast<uint32_t>(address), code, writable));
}

// .word / .half / .byte expr[, expr...]
void data_directive(AssemblyState &state, TokenCursor &cursor, int size) {
  // The whole list is parsed before anything is emitted, so a syntax error in the last expression
  // adds no bytes.
  std::vector<Expr> values;
  do {
    values.push_back(parse_expression(cursor));
  } while (cursor.take_punct(','));
  expect_end(cursor);
  // The limits admit both the signed and the unsigned reading of a size: .byte -1 and .byte 255
  // both store 0xFF, while -129 and 256 are refused.
  const int64_t min = size == 4 ? -0x80000000LL : size == 2 ? -0x8000 : -0x80;
  const int64_t max = size == 4 ? 0xFFFFFFFFLL : size == 2 ? 0xFFFF : 0xFF;
  state.enter(ContentKind::data);
  for (const Expr &expr : values) {
    int64_t value = 0;
    // Before pass 2 a zero of the right size is emitted, because the expression may name a symbol
    // that has no value yet.
    if (state.pass() == 2) {
      try {
        value = evaluate(expr, state.env());
        check_range(value, min, max, size == 4 ? "word value" : size == 2 ? "halfword value" : "byte value");
      } catch (const AsmError &e) {
        // Catching per value lets the rest of the list be emitted and checked, and the zero keeps
        // the following addresses in place.
        state.error(e.message);
        value = 0;
      }
    }
    if (size == 4)
      state.emit_word(static_cast<uint32_t>(value));
    else if (size == 2)
      state.emit_half(static_cast<uint16_t>(value));
    else
      state.emit_bytes({static_cast<uint8_t>(value)});
  }
}

// .ascii / .asciz "text"[, "text"...]
void string_directive(AssemblyState &state, TokenCursor &cursor, bool terminated) {
  std::vector<uint8_t> bytes;
  do {
    const Token &token = cursor.next();
    if (token.kind != TokenKind::string) fail("expected a string but found " + describe(token));
    bytes.insert(bytes.end(), token.text.begin(), token.text.end());
    // The terminator follows each string, not the whole list: .asciz "a","b" gives 61 00 62 00.
    if (terminated) bytes.push_back(0);
  } while (cursor.take_punct(','));
  expect_end(cursor);
  // .ascii "" leaves before state.enter, so it does not start data content. .asciz "" still yields
  // its one zero byte.
  if (bytes.empty()) return;
  state.enter(ContentKind::data);
  state.emit_bytes(bytes);
}

// .space size[, fill]
void space_directive(AssemblyState &state, TokenCursor &cursor) {
  int64_t size = layout_value(state, parse_expression(cursor), 0, 0x1000000LL, "space size");
  int64_t fill = 0;
  bool has_fill = cursor.take_punct(',');
  Expr fill_expr;
  // The fill may use later symbols, unlike the size, because it changes only what the bytes hold
  // and not how many there are.
  if (has_fill) fill_expr = parse_expression(cursor);
  expect_end(cursor);
  if (has_fill && state.pass() == 2) {
    try {
      fill = evaluate(fill_expr, state.env());
      check_range(fill, -0x80, 0xFF, "fill byte");
    } catch (const AsmError &e) {
      state.error(e.message);
      fill = 0;
    }
  }
  // Tested after the fill, so a bad fill value is reported even when no bytes are wanted.
  if (size == 0) return;
  state.enter(ContentKind::data);
  state.emit_bytes(std::vector<uint8_t>(static_cast<size_t>(size), static_cast<uint8_t>(fill)));
}

// .align n: pad to a multiple of n bytes (a power of two); code is padded with
// no-operation instructions, everything else with zero bytes.
void align_directive(AssemblyState &state, TokenCursor &cursor) {
  int64_t n = layout_value(state, parse_expression(cursor), 1, 0x10000, "alignment");
  expect_end(cursor);
  // A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8. Zero
  // would pass this test and then divide by zero below; the minimum of 1 above excludes it.
  if ((n & (n - 1)) != 0) fail("alignment " + number_text(n) + " is not a power of two");
  uint32_t boundary = static_cast<uint32_t>(n);
  ContentKind kind = state.section().kind;
  // The gap is worked out anew after each unit, so zero bytes lead up to the first instruction
  // boundary and no-operations fill the rest. In Qor code at 0x1002 with n = 8, two zero bytes
  // reach 0x1004 and one 4-byte instruction reaches 0x1008.
  while (state.here() % boundary != 0) {
    uint32_t pad = boundary - state.here() % boundary;
    if (kind == ContentKind::qor && state.here() % 4 == 0 && pad >= 4)
      state.emit_word(kQorNop);
    else if (kind == ContentKind::lisk && state.here() % 2 == 0 && pad >= 2)
      state.emit_half(kLiskNop);
    else
      state.emit_bytes({0});
  }
}

// .global name[, name...]
void global_directive(AssemblyState &state, TokenCursor &cursor) {
  do {
    std::string name = expect_name(cursor, "a symbol name");
    // Names are parsed in every pass, but the attribute is set only in pass 2.
    if (state.pass() == 2) state.declare(name).global = true;
  } while (cursor.take_punct(','));
  expect_end(cursor);
}

// .type name, function|object
void type_directive(AssemblyState &state, TokenCursor &cursor) {
  std::string name = expect_name(cursor, "a symbol name");
  cursor.expect_punct(',');
  std::string type = expect_name(cursor, "function or object");
  expect_end(cursor);
  // Needs no initial value, because fail does not return for an unknown word. The comparison is
  // exact, so "Function" is refused.
  SymbolType value;
  if (type == "function")
    value = SymbolType::function;
  else if (type == "object")
    value = SymbolType::object;
  else
    fail("unknown symbol type '" + type + "' (expected function or object)");
  if (state.pass() == 2) state.declare(name).type = value;
}

// .size name, expr
void size_directive(AssemblyState &state, TokenCursor &cursor) {
  std::string name = expect_name(cursor, "a symbol name");
  cursor.expect_punct(',');
  Expr expr = parse_expression(cursor);
  expect_end(cursor);
  // A symbol's size moves no address, so it can wait for pass 2 and may refer to labels further
  // down.
  if (state.pass() != 2) return;
  int64_t size = evaluate(expr, state.env());
  check_range(size, 0, 0xFFFFFFFFLL, "symbol size");
  state.declare(name).size = static_cast<uint32_t>(size);
}

// One number token (no expression): the parts of .line may stand apart by blanks alone.
int64_t plain_number(TokenCursor &cursor, const char *what) {
  const Token &token = cursor.next();
  if (token.kind != TokenKind::number) fail(std::string("expected ") + what + " but found " + describe(token));
  // Handing the parser a list of one number and a closing default Token keeps it from reading on
  // into the column. No symbols can occur, so an empty EvalEnv is enough.
  std::vector<Token> single{token, Token{}};
  TokenCursor number(single);
  return evaluate(parse_expression(number), EvalEnv{});
}

// .line file line [column]: the file is a quoted text (taken as written) or a
// word without blanks; commas between the parts are optional.
void line_directive(AssemblyState &state, const std::string &text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string file;
  if (i < text.size() && text[i] == '"') {
    size_t close = text.find('"', i + 1);
    if (close == std::string::npos) fail("the file name has no closing '\"'");
    file = text.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ',') ++i;
    file = text.substr(start, i - start);
  }
  // Catches missing operands, a quoted empty name and a text that starts with a comma.
  if (file.empty()) fail("expected a file name");
  std::vector<Token> tokens = tokenize(text.substr(i));
  TokenCursor cursor(tokens);
  cursor.take_punct(',');
  int64_t line = plain_number(cursor, "a line number");
  // The upper limit is the largest 32-bit int, so the cast for add_line_mark keeps the value.
  check_range(line, 0, 0x7FFFFFFF, "line number");
  // Column 0 is what the mark gets when none is written.
  int64_t column = 0;
  cursor.take_punct(',');
  if (!cursor.at_end()) {
    column = plain_number(cursor, "a column number");
    check_range(column, 0, 0xFFFF, "column number");
  }
  expect_end(cursor);
  state.add_line_mark(file, static_cast<int>(line), static_cast<int>(column));
}

}  // namespace

void run_directive(AssemblyState &state, const std::string &name, const std::string &operands) {
  // Handled ahead of the tokenizer, because an unquoted file name need not consist of valid
  // tokens.
  if (name == ".line") {
    line_directive(state, operands);
    return;
  }
  std::vector<Token> tokens = tokenize(operands);
  TokenCursor cursor(tokens);
  if (name == ".qor" || name == ".lisk" || name == ".brisa") {
    expect_end(cursor);
    state.set_mode(name == ".qor" ? Mode::qor : name == ".lisk" ? Mode::lisk : Mode::brisa);
  } else if (name == ".section") {
    section_directive(state, cursor);
  } else if (name == ".word") {
    data_directive(state, cursor, 4);
  } else if (name == ".half") {
    data_directive(state, cursor, 2);
  } else if (name == ".byte") {
    data_directive(state, cursor, 1);
  } else if (name == ".ascii" || name == ".asciz") {
    string_directive(state, cursor, name == ".asciz");
  } else if (name == ".space") {
    space_directive(state, cursor);
  } else if (name == ".align") {
    align_directive(state, cursor);
  } else if (name == ".global") {
    global_directive(state, cursor);
  } else if (name == ".type") {
    type_directive(state, cursor);
  } else if (name == ".size") {
    size_directive(state, cursor);
  } else {
    fail("unknown directive '" + name + "'");
  }
}

}  // namespace testkit::asm_

// Tokenizer of the assembler: names, numbers, quoted strings and punctuation.
#include "lexer.h"

#include "asm_error.h"

#include <cctype>

namespace testkit::asm_ {

// The cast matters because std::isalpha is undefined for negative char values. '.' counts as a
// name start, so a lone "." becomes an identifier token, which parse_expression reads as the
// current address.
bool is_name_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

// Signs are not name characters, so "a-b" splits into three tokens.
bool is_name_char(char c) { return is_name_start(c) || std::isdigit(static_cast<unsigned char>(c)); }

namespace {

// Returns -1 for any other character, so callers need only a sign test.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a string starting at the opening quote; returns the index after the closing quote.
size_t read_string(const std::string &text, size_t i, std::string &out) {
  ++i;
  // An escaped quote is consumed inside the loop body, so only a bare '"' ends the string.
  while (i < text.size() && text[i] != '"') {
    char c = text[i++];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves i at the end, and the missing-quote check below
    // reports it.
    if (i >= text.size()) break;
    char e = text[i++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'x': {
        // Exactly two digits are read: "\x41" gives 4 * 16 + 1 = 65, and in "\x414" the last '4'
        // is an ordinary character. The bounds tests turn a cut-off escape into -1.
        int high = i < text.size() ? hex_digit(text[i]) : -1;
        int low = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        if (high < 0 || low < 0) fail("escape \\x needs two hexadecimal digits");
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: fail(std::string("unknown escape '\\") + e + "' in string");
    }
  }
  if (i >= text.size()) fail("string has no closing '\"'");
  return i + 1;
}

}  // namespace

std::vector<Token> tokenize(const std::string &text) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token token;
    token.offset = i;
    if (is_name_start(c)) {
      size_t start = i;
      while (i < text.size() && is_name_char(text[i])) ++i;
      token.kind = TokenKind::identifier;
      token.text = text.substr(start, i - start);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t start = i;
      // All letters and digits are taken, so "0x1G" stays one token and number_value rejects it as
      // a whole. No fraction is tried after a hexadecimal number.
      if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
      } else {
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
        // A fraction (only the floating-point constants take one).
        if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
          // The '.' joins the number only when a digit follows; in "3.x" the number ends at 3 and
          // ".x" becomes a name.
          ++i;
          while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
        }
      }
      token.kind = TokenKind::number;
      token.text = text.substr(start, i - start);
    } else if (c == '"') {
      token.kind = TokenKind::string;
      i = read_string(text, i, token.text);
    } else if (std::string(",[]{}!^#-+").find(c) != std::string::npos) {
      token.kind = TokenKind::punct;
      token.text = std::string(1, c);
      ++i;
    } else {
      fail(std::string("unexpected character '") + c + "'");
    }
    tokens.push_back(token);
  }
  // A default Token has kind end. Adding it even for empty text means the list is never empty,
  // which TokenCursor::peek relies on for back().
  Token end;
  end.offset = text.size();
  tokens.push_back(end);
  return tokens;
}

const Token &TokenCursor::peek(size_t ahead) const {
  size_t i = index_ + ahead;
  // Looking past the last token yields the end token, so lookahead needs no bounds check by the
  // caller.
  return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

const Token &TokenCursor::next() {
  const Token &token = peek();
  // The index stops on the last token, so further calls keep returning the end token.
  if (index_ + 1 < tokens_.size()) ++index_;
  return token;
}

bool TokenCursor::at_punct(char c, size_t ahead) const {
  const Token &token = peek(ahead);
  // The kind test comes first because a quoted string may also begin with this character, and an
  // end token has no text.
  return token.kind == TokenKind::punct && token.text[0] == c;
}

bool TokenCursor::take_punct(char c) {
  if (!at_punct(c)) return false;
  next();
  return true;
}

void TokenCursor::expect_punct(char c) {
  if (!take_punct(c)) fail(std::string("expected '") + c + "' but found " + describe(peek()));
}

std::string describe(const Token &token) {
  switch (token.kind) {
    case TokenKind::end: return "end of line";
    case TokenKind::string: return "a string";
    default: return "'" + token.text + "'";
  }
}

}  // namespace testkit::asm_

// Splits operand and directive text into tokens, and decodes quoted strings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testkit::asm_ {

enum class TokenKind { identifier, number, string, punct, end };

struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;   // identifier or number text; the decoded bytes of a string; the punctuation character
  size_t offset = 0;  // where the token starts in the source text
};

// Tokens of one text, ending with a token of kind `end`. Throws AsmError for a
// character that starts no token or for a bad string.
std::vector<Token> tokenize(const std::string &text);

// True for characters that may start or continue a symbol name.
bool is_name_start(char c);
bool is_name_char(char c);

class TokenCursor {
 public:
  explicit TokenCursor(const std::vector<Token> &tokens) : tokens_(tokens) {}
  const Token &peek(size_t ahead = 0) const;
  const Token &next();
  bool at_end() const { return peek().kind == TokenKind::end; }
  bool at_punct(char c, size_t ahead = 0) const;
  bool take_punct(char c);    // consumes the punctuation when it is there
  void expect_punct(char c);  // consumes it or throws "expected 'c'"

 private:
  const std::vector<Token> &tokens_;
  size_t index_ = 0;
};

// A token as error messages quote it.
std::string describe(const Token &token);

}  // namespace testkit::asm_

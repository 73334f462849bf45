// The Brisa bytecode encoder: the opcode by name, the operand bytes as
// written, and the shorter forms a program is easier to write in: one 16-bit
// value for the two operand bytes of sipush and the index forms, a target for
// the branches, and wide and the two switches with their own layouts.
#include "brisa_encoder.h"

#include "asm_error.h"
#include "isa/brisa_opcodes.h"
#include "lexer.h"
#include "operand_checks.h"
#include "text_case.h"

#include <cctype>
#include <map>

namespace testkit::asm_ {

namespace brisa = isa::brisa;

namespace {

// Builds one bytecode instruction in three steps. parse_brisa finds the opcode and turns the
// operands into expressions without evaluating them. brisa_size derives the length from the
// opcode, the operand count and the address alone, so it gives the same answer in both passes,
// even while labels are unknown. encode_brisa evaluates the expressions and has to return exactly
// that many bytes, or the driver reports an internal error. The opcode table supplies mnemonics
// and lengths, and problems leave as AsmError through fail.
constexpr int kSeveral = -1;

// Lower-case mnemonic to opcode; names that stand for several opcodes map to kSeveral.
const std::map<std::string, int> &opcode_names() {
  // Built on first use and then kept. The table's mnemonics are folded to lower case because
  // parse_brisa folds the names it looks up.
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> m;
    for (int op = 0; op < 256; ++op) {
      auto inserted = m.emplace(lower_case(brisa::kOpcodes[op].mnemonic), op);
      // emplace leaves an existing entry alone, so without this step a shared mnemonic would
      // quietly stand for its lowest opcode.
      if (!inserted.second) inserted.first->second = kSeveral;
    }
    return m;
  }();
  return names;
}

// With a single operand, these opcodes take a target address and store a 16-bit offset; those of
// is_long_branch store a 32-bit one.
bool is_branch(uint8_t op) { return (op >= 0x99 && op <= 0xA8) || op == 0xC6 || op == 0xC7; }
bool is_long_branch(uint8_t op) { return op == 0xC8 || op == 0xC9; }

// The range is tested before the cast, which would otherwise cut 0x100000015 down to 0x15 and test
// the wrong opcode.
bool widenable(int64_t op) { return op >= 0 && op <= 0xFF && brisa::widenable(static_cast<uint32_t>(op)); }

std::string mnemonic_of(uint8_t op) { return brisa::kOpcodes[op].mnemonic; }

std::string count_text(size_t n) { return n == 1 ? "1 operand byte" : std::to_string(n) + " operand bytes"; }

// The pad after a switch's opcode at `address`, as the disassembler reads it.
size_t switch_pad(uint32_t address) { return (4 - address % 4) % 4; }

// Writes the low bytes, most significant first: 0x1234 in 2 bytes gives 12 34, and -2, passed as
// 0xFFFFFFFE, gives FF FE.
void push_big_endian(std::vector<uint8_t> &out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Needs four bytes from `at` on and does not check for them. The result is signed, so FF FF FF FF
// reads as -1.
int32_t big_endian_word(const std::vector<uint8_t> &bytes, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
                              static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
}

std::vector<uint8_t> operand_bytes(const BrisaInstruction &insn, size_t first, const EvalEnv &env) {
  std::vector<uint8_t> out;
  for (size_t i = first; i < insn.operands.size(); ++i) {
    int64_t value = evaluate(insn.operands[i], env);
    // Takes a byte in signed or unsigned spelling: -1 and 255 both become 0xFF.
    check_range(value, -128, 255, "operand byte");
    out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

void check_switch(uint8_t op, const std::vector<uint8_t> &words) {
  if (op == brisa::OpcodeTableswitch) {
    // The default fills bytes 0 to 3, so low and high start at 4 and 8. They are held in 64 bits
    // because high - low + 1 can exceed 32.
    int64_t low = big_endian_word(words, 4), high = big_endian_word(words, 8);
    if (high < low) fail("tableswitch: high " + number_text(high) + " is below low " + number_text(low));
    // One 4-byte entry per value from low to high: 1 to 3 takes 12 + 4 * 3 = 24 bytes.
    int64_t expected = 12 + 4 * (high - low + 1);
    if (static_cast<int64_t>(words.size()) != expected)
      fail("tableswitch from " + number_text(low) + " to " + number_text(high) + " takes " + number_text(expected) +
           " bytes after the pad, not " + number_text(static_cast<int64_t>(words.size())));
  } else {
    int64_t pairs = big_endian_word(words, 4);
    if (pairs < 0) fail("lookupswitch: the pair count " + number_text(pairs) + " is negative");
    // The default and the count take 8 bytes and each pair another 8, so two pairs make 24.
    int64_t expected = 8 + 8 * pairs;
    if (static_cast<int64_t>(words.size()) != expected)
      fail("lookupswitch with " + number_text(pairs) + " pairs takes " + number_text(expected) +
           " bytes after the pad, not " + number_text(static_cast<int64_t>(words.size())));
  }
}

bool is_term(const Token &token) { return token.kind == TokenKind::number || token.kind == TokenKind::identifier; }

// The operands' tokens, one group per operand (each ending with an end token):
// operands are separated by commas, or by blanks alone where a term follows a
// term ("0x12 0x34", as the disassembler writes the bytes).
std::vector<std::vector<Token>> operand_groups(const std::vector<Token> &tokens) {
  std::vector<std::vector<Token>> groups;
  std::vector<Token> current;
  auto close = [&] {
    // Reached by a leading comma or by two commas in a row.
    if (current.empty()) fail("an operand is missing");
    current.push_back(Token{});
    groups.push_back(current);
    current.clear();
  };
  for (const Token &token : tokens) {
    if (token.kind == TokenKind::end) break;
    if (token.kind == TokenKind::punct && token.text == ",") {
      close();
      continue;
    }
    // Two adjacent terms cannot form one expression, so the blank between them acts as a comma. In
    // "lbl + 4" an operator stands between the terms and the operand stays whole.
    if (!current.empty() && is_term(current.back()) && is_term(token)) close();
    current.push_back(token);
  }
  if (!current.empty()) close();
  return groups;
}

}  // namespace

BrisaInstruction parse_brisa(const std::string &mnemonic, const std::string &operands) {
  std::string name = lower_case(mnemonic);
  std::string rest = operands;
  size_t start = 0;
  while (start < rest.size() && std::isspace(static_cast<unsigned char>(rest[start]))) ++start;
  // The tag is part of the mnemonic in the opcode table, but the driver splits the line at the
  // first blank and leaves it with the operands. It is moved back to the name here.
  if (lower_case(rest.substr(start, 5)) == "[kvm]") {
    name += " [kvm]";
    rest = rest.substr(start + 5);
  }
  const std::map<std::string, int> &names = opcode_names();
  auto found = names.find(name);
  // The plain name wins; one that the table has only with the tag is also found when the tag is
  // not written.
  if (found == names.end()) found = names.find(name + " [kvm]");
  if (found == names.end()) fail("unknown bytecode '" + mnemonic + "'");
  if (found->second == kSeveral) fail("'" + mnemonic + "' names several opcodes: write the opcode byte with .byte");
  BrisaInstruction insn;
  insn.opcode = static_cast<uint8_t>(found->second);
  std::vector<std::vector<Token>> groups = operand_groups(tokenize(rest));
  // wide names the widened instruction by its mnemonic, as the disassembler
  // shows it, or by its opcode byte.
  if (insn.opcode == brisa::OpcodeWide && !groups.empty() && groups[0].size() == 2 &&
      groups[0][0].kind == TokenKind::identifier) {
    // A group of two tokens is the name and its end token, so an expression is left alone. A name
    // that is unknown or stands for several opcodes stays an identifier and is later evaluated as
    // a symbol.
    auto widened = names.find(lower_case(groups[0][0].text));
    if (widened != names.end() && widened->second != kSeveral) {
      groups[0][0].kind = TokenKind::number;
      groups[0][0].text = std::to_string(widened->second);
    }
  }
  for (std::vector<Token> &group : groups) {
    TokenCursor cursor(group);
    insn.operands.push_back(parse_expression(cursor));
    // One expression must use up the whole group; leftover tokens are an error and are not
    // dropped.
    if (!cursor.at_end()) fail("unexpected " + describe(cursor.peek()));
  }
  return insn;
}

size_t brisa_size(const BrisaInstruction &insn, uint32_t address) {
  uint8_t op = insn.opcode;
  size_t n = insn.operands.size();
  const std::string name = mnemonic_of(op);
  if (op == brisa::OpcodeTableswitch || op == brisa::OpcodeLookupswitch) {
    size_t header = op == brisa::OpcodeTableswitch ? 12 : 8;
    // check_switch reads the header words without testing bounds, so an incomplete header has to
    // be refused here.
    if (n < header)
      fail(name + " takes at least " + std::to_string(header) + " bytes after the pad (default and " +
           (op == brisa::OpcodeTableswitch ? "low, high" : "the pair count") + " as big-endian words)");
    return 1 + switch_pad(address) + n;
  }
  if (op == brisa::OpcodeWide) {
    // The widened opcode counts as an operand, so 3 operands make 4 bytes and 5 make 6. Whether
    // the count suits that opcode is left to encode_brisa, since the opcode may be an expression
    // that cannot be evaluated yet.
    if (n != 3 && n != 5) fail("wide takes the widened opcode and 2 operand bytes (4 with iinc)");
    return 1 + n;
  }
  size_t length = brisa::kOpcodes[op].length;
  // The plain form has one operand for each byte after the opcode: a length of 3 takes two.
  if (n == length - 1) return length;
  // iinc is left out, so its two operand bytes must be written separately.
  if (n == 1 && length == 3 && op != brisa::OpcodeIinc) return length;  // one 16-bit value or a branch target
  if (n == 1 && is_long_branch(op)) return length;                      // a branch target
  fail(name + " takes " + count_text(length - 1) + ", not " + std::to_string(n));
}

std::vector<uint8_t> encode_brisa(const BrisaInstruction &insn, uint32_t address, const EvalEnv &env) {
  uint8_t op = insn.opcode;
  // Throws on a wrong operand count, so the code below can index the operands and recognise the
  // short forms by their number.
  size_t size = brisa_size(insn, address);
  std::vector<uint8_t> out{op};
  if (op == brisa::OpcodeTableswitch || op == brisa::OpcodeLookupswitch) {
    out.resize(1 + switch_pad(address), 0);
    std::vector<uint8_t> words = operand_bytes(insn, 0, env);
    check_switch(op, words);
    out.insert(out.end(), words.begin(), words.end());
    return out;
  }
  if (op == brisa::OpcodeWide) {
    int64_t widened = evaluate(insn.operands[0], env);
    if (!widenable(widened)) fail("wide cannot widen opcode " + number_text(widened));
    // Refuses iinc with 3 operands as well as other opcodes with 5.
    if ((widened == brisa::OpcodeIinc) != (insn.operands.size() == 5))
      fail(widened == brisa::OpcodeIinc
               ? "wide iinc takes 4 operand bytes"
               : "wide " + mnemonic_of(static_cast<uint8_t>(widened)) + " takes 2 operand bytes");
    // Starts at operand 0 because the widened opcode is itself the first byte after wide.
    std::vector<uint8_t> rest = operand_bytes(insn, 0, env);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  }
  // An instruction of size 2 also has one operand but is no short form; it goes on to
  // operand_bytes at the end.
  if (insn.operands.size() == 1 && size == 3) {
    int64_t value = evaluate(insn.operands[0], env);
    if (is_branch(op)) {
      // The offset counts from the branch opcode itself: at 0x10, target 0x20 gives 00 10 and
      // target 0x0E gives FF FE.
      value -= address;
      check_range(value, -32768, 32767, "branch offset");
    } else {
      // Signed and unsigned spellings both pass: -1 and 65535 give FF FF.
      check_range(value, -32768, 65535, "16-bit operand");
    }
    push_big_endian(out, static_cast<uint32_t>(value), 2);
    return out;
  }
  if (insn.operands.size() == 1 && is_long_branch(op)) {
    // The subtraction is done in 64 bits, so a target too far away fails the range check and does
    // not wrap into a wrong offset.
    int64_t offset = evaluate(insn.operands[0], env) - address;
    check_range(offset, INT32_MIN, INT32_MAX, "branch offset");
    push_big_endian(out, static_cast<uint32_t>(offset), 4);
    return out;
  }
  // The operands left here are written byte by byte. For a branch these bytes are the offset
  // itself, and no address is subtracted.
  std::vector<uint8_t> bytes = operand_bytes(insn, 0, env);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace testkit::asm_

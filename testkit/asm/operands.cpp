// Parser of instruction operands.
#include "operands.h"

#include "asm_error.h"
#include "text_case.h"

#include <cctype>

namespace testkit::asm_ {

namespace {

// "<prefix><n>" with n in 0..limit written without leading zeros.
bool numbered(const std::string &name, const char *prefix, int limit, int &number) {
  std::string p(prefix);
  // Something must follow the prefix, so a bare "r" or "f" is not a register; the interrupt letter
  // f relies on this.
  if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return false;
  std::string digits = name.substr(p.size());
  // Two digits at most, and no leading zero: "r0" and "r10" pass, while "r07" and "r100" do not.
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return false;
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  // The output is written only after this last test. With limit 15, "r16" is refused and remains
  // usable as an ordinary name.
  if (value > limit) return false;
  number = value;
  return true;
}

struct NamedRegister {
  const char *name;
  RegClass cls;
  int number;
};

// Compared as whole names, so "fpinst" and "fpinst2" cannot be confused whatever their order.
const NamedRegister kNamedRegisters[] = {
    {"pc", RegClass::core, 15},          {"sp", RegClass::core, 13},
    {"lr", RegClass::core, 14},          {"fpsid", RegClass::kyn_system, 0},
    {"fpscr", RegClass::kyn_system, 1},  {"fpexc", RegClass::kyn_system, 8},
    {"fpinst", RegClass::kyn_system, 9}, {"fpinst2", RegClass::kyn_system, 10},
};

struct NumberedRegister {
  const char *prefix;
  RegClass cls;
  int limit;
};

// The order does not matter either: after the prefix only digits may follow, so one name cannot
// fit two of these rows.
const NumberedRegister kNumberedRegisters[] = {
    {"r", RegClass::core, 15},         {"p", RegClass::coprocessor, 15}, {"c", RegClass::cp_register, 15},
    {"s", RegClass::single, 31},       {"d", RegClass::double_, 15},     {"f", RegClass::ostra, 7},
    {"acc", RegClass::accumulator, 7},
};

// The position of each name is its ShiftType value, since shift_from_name casts the index. Keep
// this order, the enum and the loop count of 5 in step.
const char *const kShiftNames[] = {"lsl", "lsr", "asr", "ror", "rrx"};

bool shift_from_name(const std::string &name, ShiftType &type) {
  std::string l = lower_case(name);
  for (int i = 0; i < 5; ++i) {
    if (l == kShiftNames[i]) {
      type = static_cast<ShiftType>(i);
      return true;
    }
  }
  return false;
}

// "CPSR", "SPSR", optionally followed by '_' and the field letters c, x, s, f.
bool status_from_name(const std::string &name, Register &reg) {
  std::string l = lower_case(name);
  if (l.compare(0, 4, "cpsr") != 0 && l.compare(0, 4, "spsr") != 0) return false;
  Register r;
  r.cls = RegClass::status;
  r.number = l[0] == 's' ? 1 : 0;
  if (l.size() > 4) {
    // "cpsrx" is simply not a status name and yields false, but once the '_' is there a wrong
    // letter is an error. "CPSR_" alone is accepted with an empty mask.
    if (l[4] != '_') return false;
    r.has_fields = true;
    // Collects one bit per letter, in any order: "_cf" gives 1 | 8 = 9. Messages quote the letter
    // from the name as written, not from the lower-case copy.
    for (size_t i = 5; i < l.size(); ++i) {
      uint32_t bit = 0;
      switch (l[i]) {
        case 'c': bit = 1; break;
        case 'x': bit = 2; break;
        case 's': bit = 4; break;
        case 'f': bit = 8; break;
        default: fail("bad status register field letter '" + std::string(1, name[i]) + "' in '" + name + "'");
      }
      if (r.fields & bit) fail("field letter '" + std::string(1, name[i]) + "' repeated in '" + name + "'");
      r.fields |= bit;
    }
  }
  // Assigned last, so the caller's register is untouched when the name is refused.
  reg = r;
  return true;
}

// The token is consumed only after it has passed, so the message describes the one that did not
// fit.
int expect_core(TokenCursor &cursor, const char *what) {
  const Token &token = cursor.peek();
  Register reg;
  if (token.kind != TokenKind::identifier || !register_from_name(token.text, reg) || reg.cls != RegClass::core)
    fail(std::string("expected ") + what + " but found " + describe(token));
  cursor.next();
  return reg.number;
}

// Looks without consuming. A malformed status name such as "cpsr_q" makes this throw, because
// register_from_name reports it and does not answer false.
bool at_register(const TokenCursor &cursor, size_t ahead = 0) {
  const Token &token = cursor.peek(ahead);
  Register reg;
  return token.kind == TokenKind::identifier && register_from_name(token.text, reg) && reg.cls == RegClass::core;
}

bool at_shift(const TokenCursor &cursor) {
  const Token &token = cursor.peek();
  ShiftType type;
  return token.kind == TokenKind::identifier && shift_from_name(token.text, type);
}

Shift parse_shift(TokenCursor &cursor) {
  Shift shift;
  // The caller must have seen a shift name here already, through at_shift or its own lookup; the
  // result is not tested again.
  shift_from_name(cursor.next().text, shift.type);
  // RRX stands alone, so whatever follows it is left for the caller.
  if (shift.type == ShiftType::rrx) return shift;
  if (cursor.take_punct('#')) {
    shift.amount = parse_expression(cursor);
  } else if (at_register(cursor)) {
    shift.by_register = true;
    shift.rs = expect_core(cursor, "a shift register");
  } else {
    fail("expected '#' or a register after the shift name but found " + describe(cursor.peek()));
  }
  return shift;
}

// The offset of an address: "#expr", "{expr}" (post-indexed only), or [+|-]Rm[,shift].
void parse_offset(TokenCursor &cursor, MemOperand &mem, bool post) {
  if (cursor.take_punct('#')) {
    mem.offset = OffsetKind::immediate;
    mem.value = parse_expression(cursor);
    return;
  }
  // Braces are tried only after "[Rn],". Inside the brackets a '{' falls through to the register
  // case and is reported there.
  if (post && cursor.take_punct('{')) {
    mem.offset = OffsetKind::option;
    mem.value = parse_expression(cursor);
    cursor.expect_punct('}');
    return;
  }
  // This sign belongs to a register offset. The minus in "#-4" is part of the expression and is
  // handled when the offset is encoded.
  if (cursor.at_punct('-') || cursor.at_punct('+')) mem.index_negative = cursor.next().text == "-";
  mem.offset = OffsetKind::reg;
  mem.index = expect_core(cursor, "an offset register");
  // Looks past the comma before taking it. Once a name follows a register offset it must be a
  // shift, so "[r0], r1, r2" is an error and not a further operand.
  if (cursor.at_punct(',') && cursor.peek(1).kind == TokenKind::identifier) {
    cursor.next();
    if (!at_shift(cursor)) fail("expected a shift but found " + describe(cursor.peek()));
    mem.has_shift = true;
    mem.shift = parse_shift(cursor);
  }
}

// Does a post-indexed offset follow "[Rn]"?
bool post_offset_follows(const TokenCursor &cursor) {
  // The comma after "[Rn]" may also just separate two operands. Only '#', '{', a sign or a core
  // register makes it an offset; otherwise the comma stays for parse_operands and the address is
  // plain.
  if (!cursor.at_punct(',')) return false;
  return cursor.at_punct('#', 1) || cursor.at_punct('{', 1) || cursor.at_punct('-', 1) || cursor.at_punct('+', 1) ||
         at_register(cursor, 1);
}

MemOperand parse_memory(TokenCursor &cursor) {
  MemOperand mem;
  cursor.expect_punct('[');
  mem.base = expect_core(cursor, "a base register");
  if (cursor.take_punct(']')) {
    if (post_offset_follows(cursor)) {
      cursor.next();
      mem.form = MemForm::post;
      parse_offset(cursor, mem, true);
      if (cursor.at_punct('!')) fail("a post-indexed address always writes back; '!' is not allowed");
    } else {
      mem.form = MemForm::plain;
      // Recorded here but refused by the address encoders, which ask for "[Rn,#0]!" instead.
      if (cursor.take_punct('!')) mem.writeback = true;
    }
    return mem;
  }
  cursor.expect_punct(',');
  mem.form = MemForm::pre;
  parse_offset(cursor, mem, false);
  cursor.expect_punct(']');
  if (cursor.take_punct('!')) mem.writeback = true;
  return mem;
}

Register expect_list_register(TokenCursor &cursor) {
  const Token &token = cursor.peek();
  Register reg;
  // Status registers are kept out, while other register kinds pass; which kind fits the
  // instruction is not decided here.
  if (token.kind != TokenKind::identifier || !register_from_name(token.text, reg) || reg.cls == RegClass::status)
    fail("expected a register in the list but found " + describe(token));
  cursor.next();
  return reg;
}

std::vector<Register> parse_list(TokenCursor &cursor) {
  std::vector<Register> list;
  cursor.expect_punct('{');
  // An empty list is accepted at this level. Later a '}' is looked for only after a register, so
  // "{r0,}" is an error.
  if (cursor.take_punct('}')) return list;
  for (;;) {
    Register first = expect_list_register(cursor);
    if (cursor.take_punct('-')) {
      Register last = expect_list_register(cursor);
      if (last.cls != first.cls) fail("a register range must stay in one register kind");
      if (last.number < first.number) fail("a register range must go upwards");
      // Ranges are expanded, so users of the list see single registers: "r4-r7" adds 4, 5, 6 and
      // 7, and "r4-r4" adds just 4. Entries keep the written order, with repeats left in.
      for (int n = first.number; n <= last.number; ++n) {
        Register r = first;
        r.number = n;
        list.push_back(r);
      }
    } else {
      list.push_back(first);
    }
    if (cursor.take_punct('}')) break;
    cursor.expect_punct(',');
  }
  return list;
}

// Decides by the first token: brackets, braces and '#' first, then shift and register names, and
// anything else is an expression.
Operand parse_operand(TokenCursor &cursor) {
  Operand op;
  const Token &token = cursor.peek();
  if (cursor.at_punct('[')) {
    op.kind = OperandKind::memory;
    op.mem = parse_memory(cursor);
    return op;
  }
  if (cursor.at_punct('{')) {
    op.kind = OperandKind::list;
    op.list = parse_list(cursor);
    if (cursor.take_punct('^')) op.list_user = true;
    return op;
  }
  if (cursor.take_punct('#')) {
    op.kind = OperandKind::immediate;
    op.expr = parse_expression(cursor);
    // Needed for "SRS #mode!"; OperandReader::value refuses the mark for other immediates.
    if (cursor.take_punct('!')) op.writeback = true;
    return op;
  }
  if (token.kind == TokenKind::identifier) {
    ShiftType type;
    Register reg;
    if (shift_from_name(token.text, type)) {
      op.kind = OperandKind::shift;
      // A shift is an operand of its own, so "r1, lsl #2" yields two operands that encode_operand2
      // puts together again. The name is still unread here, as parse_shift takes it itself.
      op.shift = parse_shift(cursor);
      return op;
    }
    if (register_from_name(token.text, reg)) {
      cursor.next();
      op.kind = OperandKind::reg;
      op.reg = reg;
      if (cursor.take_punct('!')) op.writeback = true;
      return op;
    }
  }
  // Labels, bare numbers and words such as LE end up here; the encoder decides what they mean.
  op.kind = OperandKind::expression;
  op.expr = parse_expression(cursor);
  return op;
}

}  // namespace

bool register_from_name(const std::string &name, Register &reg) {
  std::string l = lower_case(name);
  for (const NamedRegister &named : kNamedRegisters) {
    if (l == named.name) {
      reg = Register{named.cls, named.number, false, 0};
      return true;
    }
  }
  for (const NumberedRegister &numbered_reg : kNumberedRegisters) {
    int number = 0;
    if (numbered(l, numbered_reg.prefix, numbered_reg.limit, number)) {
      reg = Register{numbered_reg.cls, number, false, 0};
      return true;
    }
  }
  // Tried last because it can throw: a name starting with "cpsr_" or "spsr_" and holding a wrong
  // or repeated letter raises an error where other unknown names give false.
  return status_from_name(name, reg);
}

bool is_reserved_name(const std::string &name) {
  Register reg;
  ShiftType type;
  // Callers want a plain yes or no, so the error for a malformed status name is turned into an
  // answer.
  try {
    if (register_from_name(name, reg)) return true;
  } catch (const AsmError &) {
    return true;  // a malformed status register name
  }
  return shift_from_name(name, type);
}

std::vector<Operand> parse_operands(const std::string &text) {
  std::vector<Token> tokens = tokenize(text);
  TokenCursor cursor(tokens);
  std::vector<Operand> operands;
  // Empty text is valid and means no operands. Past this point each comma must be followed by
  // another operand.
  if (cursor.at_end()) return operands;
  for (;;) {
    operands.push_back(parse_operand(cursor));
    if (cursor.at_end()) break;
    if (!cursor.take_punct(',')) fail("expected ',' but found " + describe(cursor.peek()));
  }
  return operands;
}

}  // namespace testkit::asm_

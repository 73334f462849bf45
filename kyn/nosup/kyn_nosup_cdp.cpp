// Data processing (CDP) of the Kyn_nosup build.  Each iteration reads its
// operands under the scoreboard, checks them, applies the bounce rules and
// calls the floating-point library with support code off; a case the build
// does not compute sets FPEXC.EX with a bounce code and ends the
// instruction, which still answers 6: the next coprocessor instruction
// refuses and the program's support code takes over.
#include <string.h>

#include "console.h"
#include "kyn_extension_opcodes.h"
#include "kyn_nosup_state.h"

namespace {

using kyn::before;
using kyn_nosup::bus_time;
using kyn_nosup::read_operand;
using kyn_nosup::stall_until;

// Codes 4 and 8 are single bits, so the product underflow code 12 is both at once: the accumulator
// is in the overflow range while the product underflows. The two conversion limits are double
// exponent fields: 1149, the first above the upper one, stands for 2^126 (1149 - 1023), which is
// single field 253, the same limit as kSingle's overflow_at. 897 stands for 2^-126, the smallest
// normal single.
enum : uint32_t {
  SingleDivideCycles = 14,
  DoubleDivideCycles = 29,
  FlagsLatency = 4,
  ResultLatency = 4,
  BounceOperand = 1,
  BounceOverflow = 4,
  BounceUnderflow = 8,
  BounceProductUnderflow = 12,
  BounceCodeTraps = 0xF,  // codes 1-8 always end the instruction
  SignBit = 0x80000000u,
  FPINSTBase = 0xEE000A00u,
  // These are the bits CDP decodes the opcode and the precision from. Bits 22, 7 and 5 are copied
  // only for doubles, because in a single they are the low bits of register numbers that change
  // with the iteration.
  FPINSTOpcodeBits = 1u << 23 | 1u << 21 | 1u << 20 | 1u << 8 | 1u << 6,
  FPINSTDoubleBits = 1u << 22 | 1u << 7 | 1u << 5,
  CVTSDOverflowAbove = 1148,
  CVTSDUnderflowBelow = 897
};

// The format facts the rules need.
struct Precision {
  bool dbl;
  const KynFPFormat *format;
  // Used only to estimate the exponent of a product from those of its factors.
  uint32_t bias;
  uint32_t overflow_at;     // exponent field from which a result is predicted to overflow (253, 2045)
  uint32_t underflow_upto;  // largest exponent field of an effective subtraction predicted to underflow (31, 63)
};

// Exponent fields are biased: in a single, field 253 means a magnitude of at least 2^126, and in a
// double 2045 means at least 2^1022.
const Precision kSingle = {false, &kKynFPSingle, 127, 253, 31};
const Precision kDouble = {true, &kKynFPDouble, 1023, 2045, 63};

// A value of either precision: a single in w[0]; a double as {high, low}.
struct Value {
  // For a single w[1] stays 0, so code that clears or copies both words works for either
  // precision.
  uint32_t w[2];
};

uint32_t exponent_field(const Precision &p, const Value &v) {
  return p.dbl ? (v.w[0] >> 20) & 0x7FF : (v.w[0] >> 23) & 0xFF;
}
bool fraction_zero(const Precision &p, const Value &v) {
  return p.dbl ? (v.w[0] & 0xFFFFF) == 0 && v.w[1] == 0 : (v.w[0] & 0x7FFFFF) == 0;
}
// The sign is ignored, so -0 counts as zero too.
bool is_zero(const Precision &p, const Value &v) { return exponent_field(p, v) == 0 && fraction_zero(p, v); }
uint32_t sign_of(const Value &v) { return v.w[0] >> 31; }

// One Cdp serves the whole instruction: KynNosup_CDP decodes it once, then steps the register
// numbers between iterations. For a single-precision extension operation fn holds the extension
// number, since both come from bits 19:16 and 7, and so it must not be stepped.
struct Cdp {
  KynNosupState *state;
  uint32_t word;
  const Precision *p;
  uint32_t opcode, ext;
  uint32_t fd, fn, fm;  // current register numbers: S indices (single) or D indices (double)
  uint32_t i;           // the iteration
  uint32_t count;       // the iteration count
};

// Only marks the state; the caller must return or skip the write itself. A later bounce replaces
// the code of an earlier one.
void bounce(KynNosupState *state, uint32_t code) {
  state->fpexc_ex = 1;
  state->fpexc_3_0 = code;
}

// Reads S r under scoreboard rule 2.
uint32_t read_s(Cdp &c, uint32_t r) {
  // May stall, which moves the bus time that later reads and ready times are measured from, so the
  // order of reads in each operation is part of its timing.
  read_operand(c.state, r, c.i);
  // Operands come from visible_regs while results go to regs, and the two are brought together
  // only at the end of the instruction. An iteration therefore never sees the value an earlier
  // iteration of the same vector wrote.
  return c.state->visible_regs[r];
}

// Reads a register of the operation's precision: a double's high word first.
Value read_reg(Cdp &c, const Precision &p, uint32_t r) {
  Value v = {{0, 0}};
  if (p.dbl) {
    v.w[0] = read_s(c, 2 * r + 1);
    v.w[1] = read_s(c, 2 * r);
  } else {
    v.w[0] = read_s(c, r);
  }
  return v;
}

// The ready time is absolute and worked out by the caller. Each half of a double gets its own
// scoreboard entry with the same time, so a later single-precision read of either half waits as
// well.
void write_reg(Cdp &c, const Precision &p, uint32_t r, const Value &v, uint64_t ready) {
  if (p.dbl) {
    kyn_nosup::write_register(c.state, 2 * r, v.w[1], ready);
    kyn_nosup::write_register(c.state, 2 * r + 1, v.w[0], ready);
  } else {
    kyn_nosup::write_register(c.state, r, v.w[0], ready);
  }
}

// The operand check: infinity or NaN bounce; a denormal bounces without
// flush-to-zero and becomes +0 (with the inexact flag) with it.
bool check_operand(Cdp &c, const Precision &p, Value *v) {
  const uint32_t all_ones = p.dbl ? 0x7FF : 0xFF;
  const uint32_t e = exponent_field(p, *v);
  if (e == all_ones) {
    bounce(c.state, BounceOperand);
    return false;
  }
  // A zero exponent with a non-zero fraction is a denormal; a true zero of either sign passes
  // unchanged.
  if (e == 0 && !fraction_zero(p, *v)) {
    if (!c.state->fp_context.flush_to_zero) {
      bounce(c.state, BounceOperand);
      return false;
    }
    // The sign goes too: a negative denormal becomes +0, not -0, which later sign tests and
    // compares then see.
    v->w[0] = v->w[1] = 0;
    c.state->fp_context.flags |= KynFP_Inexact;
  }
  return true;
}

// The addition rule on two addends (signs as the operation gives them):
// 0, or the bounce code.
uint32_t addition_rule(const Precision &p, const Value &a, uint32_t a_sign, const Value &b, uint32_t b_sign,
                       uint32_t flush_to_zero) {
  const uint32_t ea = exponent_field(p, a), eb = exponent_field(p, b);
  // Overflow is tested first and whatever the signs or flush-to-zero. Single fields 253 and 1 give
  // code 4, even if the addends would partly cancel.
  if (ea >= p.overflow_at || eb >= p.overflow_at) return BounceOverflow;
  const uint32_t larger = ea > eb ? ea : eb;
  // Only opposite signs can cancel down to a tiny result. The prediction uses exponents alone, so
  // it also catches sums that would stay normal: single fields 31 and 10 with opposite signs
  // bounce with code 8, while 32 and 10 go on to the library.
  if (!flush_to_zero && a_sign != b_sign && larger <= p.underflow_upto && !(is_zero(p, a) && is_zero(p, b)))
    return BounceUnderflow;
  return 0;
}

// The library routines by precision: a double as (high, low).
uint32_t lib_add(const Precision &p, Value *r, const Value &a, const Value &b, KynFPContext *context) {
  return p.dbl ? KynFP_FADDD(r->w, a.w[0], a.w[1], b.w[0], b.w[1], context)
               : KynFP_FADDS(r->w, a.w[0], b.w[0], context);
}
uint32_t lib_sub(const Precision &p, Value *r, const Value &a, const Value &b, KynFPContext *context) {
  return p.dbl ? KynFP_FSUBD(r->w, a.w[0], a.w[1], b.w[0], b.w[1], context)
               : KynFP_FSUBS(r->w, a.w[0], b.w[0], context);
}
uint32_t lib_mul(const Precision &p, Value *r, const Value &a, const Value &b, KynFPContext *context) {
  return p.dbl ? KynFP_FMULD(r->w, a.w[0], a.w[1], b.w[0], b.w[1], context)
               : KynFP_FMULS(r->w, a.w[0], b.w[0], context);
}
uint32_t lib_div(const Precision &p, Value *r, const Value &a, const Value &b, KynFPContext *context) {
  return p.dbl ? KynFP_FDIVD(r->w, a.w[0], a.w[1], b.w[0], b.w[1], context)
               : KynFP_FDIVS(r->w, a.w[0], b.w[0], context);
}
uint32_t lib_neg(const Precision &p, Value *r, const Value &a, KynFPContext *context) {
  return p.dbl ? KynFP_FNEGD(r->w, a.w[0], a.w[1], context) : KynFP_FNEGS(r->w, a.w[0], context);
}
uint32_t lib_sqrt(const Precision &p, Value *r, const Value &a, KynFPContext *context) {
  return p.dbl ? KynFP_FSQRTD(r->w, a.w[0], a.w[1], context) : KynFP_FSQRTS(r->w, a.w[0], context);
}

Value negated(const Value &v) { return Value{{v.w[0] ^ SignBit, v.w[1]}}; }

// The multiply-accumulate forms (opcodes 0-3).
// Single results are ready 4 cycles after the iteration, double ones a cycle
// before it.
void multiply_accumulate(Cdp &c) {
  const Precision &p = *c.p;
  KynFPContext *context = &c.state->fp_context;
  Value m = read_reg(c, p, c.fm), n = read_reg(c, p, c.fn), acc = read_reg(c, p, c.fd);
  // All three registers are read before any check, so a bounced instruction has still waited for
  // each of them. The checks stop at the first operand that bounces.
  if (!check_operand(c, p, &m) || !check_operand(c, p, &n) || !check_operand(c, p, &acc)) return;
  context->multiply_accumulate = 1;
  // The estimated product exponent; a negative estimate counts as larger
  // than every limit.
  int64_t estimate = 0;
  // Single factors with fields 60 and 90 give 60 + 90 - 127 = 23, which is within the limit of 31.
  // A zero factor leaves the estimate at 0, so a zero product counts as small.
  if (!is_zero(p, n) && !is_zero(p, m)) estimate = int64_t(exponent_field(p, n)) + exponent_field(p, m) - p.bias;
  const uint64_t ready_at = p.dbl ? before(bus_time(c.state) + c.i, 1) : bus_time(c.state) + c.i + ResultLatency;
  Value product = acc;
  uint32_t answer = lib_mul(p, &product, n, m, context);
  const bool acc_overflows = exponent_field(p, acc) >= p.overflow_at;
  if (answer != 0) {
    // Both conditions are reported together as 12; any other library answer is passed on as it is.
    if (answer == BounceUnderflow && acc_overflows) answer = BounceProductUnderflow;
    context->multiply_accumulate = 0;
    bounce(c.state, answer);
    // The accumulator is written back with its own value: the register keeps its contents but
    // becomes pending on the scoreboard like a real result.
    write_reg(c, p, c.fd, acc, ready_at);
    return;
  }
  // Tested only after the multiplication, so a bounce of the product takes precedence. Unlike that
  // case, nothing is written to Fd here.
  if (acc_overflows) {
    context->multiply_accumulate = 0;
    bounce(c.state, BounceOverflow);
    return;
  }
  // The two addends of the form: FMAC (A, P), FNMAC (A, -P), FMSC (-A, P),
  // FNMSC (-A, -P).
  const uint32_t acc_sign = sign_of(acc) ^ (c.opcode >= 2 ? 1 : 0);
  // With both values positive, opcode 0 gives equal signs and so an addition, while opcodes 1 and
  // 2 give opposite signs and so a subtraction. Opcode 3 flips both and is an addition again.
  const uint32_t product_sign = sign_of(product) ^ (c.opcode & 1);
  const bool larger_small =
      estimate >= 0 && uint64_t(estimate) <= p.underflow_upto && exponent_field(p, acc) <= p.underflow_upto;
  // This is addition_rule's underflow test with the estimate in place of the product's real
  // exponent. It must come before the library call, because a bounce here leaves Fd unwritten.
  if (!context->flush_to_zero && acc_sign != product_sign && larger_small &&
      !(is_zero(p, acc) && is_zero(p, product))) {
    context->multiply_accumulate = 0;
    bounce(c.state, BounceUnderflow);
    return;
  }
  Value result = acc;
  switch (c.opcode) {
    case 0: answer = lib_add(p, &result, acc, product, context); break;
    case 1: answer = lib_sub(p, &result, acc, product, context); break;
    case 2: answer = lib_sub(p, &result, product, acc, context); break;
    default: answer = lib_add(p, &result, negated(acc), negated(product), context); break;
  }
  // Written before the answer is looked at, so Fd receives the result even when the addition then
  // bounces.
  write_reg(c, p, c.fd, result, ready_at);
  // The mode flag lives in the shared context, so each exit after it is set has to clear it, or
  // later operations would run with it on.
  context->multiply_accumulate = 0;
  if (answer != 0) bounce(c.state, answer);
}

void set_compare_flags(KynNosupState *state, int32_t answer) {
  // All four flags are replaced together. Any answer other than less, equal or greater takes the
  // unordered setting, C and V.
  state->fpscr_n = state->fpscr_z = state->fpscr_c = state->fpscr_v = 0;
  switch (answer) {
    case KynFP_Less: state->fpscr_n = 1; break;
    case KynFP_Equal: state->fpscr_z = state->fpscr_c = 1; break;
    case KynFP_Greater: state->fpscr_c = 1; break;
    default: state->fpscr_c = state->fpscr_v = 1; break;  // unordered
  }
}

// The compares: Fd (Dd) with Fm (Dm) or with +0.
void compare(Cdp &c) {
  const Precision &p = *c.p;
  KynNosupState *state = c.state;
  KynFPContext *context = &state->fp_context;
  const bool with_zero = c.ext == ExtCompareZero || c.ext == ExtCompareZeroE;
  const bool signalling = c.ext == ExtCompareE || c.ext == ExtCompareZeroE;
  Value m = {{0, 0}};
  if (!with_zero) m = read_reg(c, p, c.fm);
  Value d = read_reg(c, p, c.fd);
  const uint64_t flags_at = bus_time(state) + FlagsLatency;
  KynNosupScoreboard *board = KynNosup_Scoreboard();
  // Done before the operand checks, so a compare that bounces still delays whoever waits for the
  // flags. The time only ever moves later.
  if (flags_at > board->flags_ready_at) board->flags_ready_at = flags_at;
  if ((!with_zero && !check_operand(c, p, &m)) || !check_operand(c, p, &d)) return;
  // A compare is treated as the subtraction d - m, hence the flipped sign of m. Without
  // flush-to-zero, a positive single with field 20 compared with +0 bounces with code 8, while a
  // negative one does not. The FPSCR flags stay as they were on a bounce.
  if (uint32_t code = addition_rule(p, d, sign_of(d), m, sign_of(m) ^ 1, context->flush_to_zero)) {
    bounce(state, code);
    return;
  }
  uint32_t answer = KynFP_CheckOperand(d.w, p.format, context);
  answer |= KynFP_CheckOperand(m.w, p.format, context);
  // Starts as unordered, so if the library sets no order the flags read C and V.
  int32_t order = KynFP_Unordered;
  if (p.dbl)
    answer |= signalling ? KynFP_FCMPED(&order, d.w[0], d.w[1], m.w[0], m.w[1], context)
                         : KynFP_FCMPD(&order, d.w[0], d.w[1], m.w[0], m.w[1], context);
  else
    answer |=
        signalling ? KynFP_FCMPES(&order, d.w[0], m.w[0], context) : KynFP_FCMPS(&order, d.w[0], m.w[0], context);
  set_compare_flags(state, order);
  if (answer != 0) bounce(state, answer);
}

// Rounding towards zero for a conversion, the previous mode restored on
// every path.
struct TowardsZero {
  KynFPContext *context;
  uint32_t saved;
  TowardsZero(KynFPContext *c, bool active) : context(c), saved(c->rounding_mode) {
    // The saved mode is put back by the destructor whether or not it was changed, so the early
    // returns of to_integer need no care of their own.
    if (active) c->rounding_mode = KynFP_RoundZero;
  }
  ~TowardsZero() { context->rounding_mode = saved; }
};

// The conversions to integer: the result goes to Sd (Fd).
void to_integer(Cdp &c) {
  const Precision &p = *c.p;
  KynNosupState *state = c.state;
  KynFPContext *context = &state->fp_context;
  const bool is_signed = c.ext == ExtToSigned || c.ext == ExtToSignedZ;
  const bool zero_rounding = c.ext == ExtToUnsignedZ || c.ext == ExtToSignedZ;
  // Taken from the instruction word because in double precision c.fd is a D index without bit 22.
  // A destination field of 3 with bit 22 set is S7.
  const uint32_t sd = 2 * ((c.word >> 12) & 0xF) + ((c.word >> 22) & 1);
  TowardsZero rounding(context, zero_rounding);
  uint32_t result = 0;
  Value m;
  if (is_signed) {
    // The signed forms wait for Sd before the operand, the unsigned forms the other way round, and
    // only the single round-to-zero unsigned form waits for Sd at all. Changing the order or the
    // set of reads changes the stalls.
    result = read_s(c, sd);
    m = read_reg(c, p, c.fm);
  } else {
    m = read_reg(c, p, c.fm);
    if (c.ext == ExtToUnsignedZ && !p.dbl)
      result = read_s(c, sd);
    else
      result = state->visible_regs[sd];
    // Comes before check_operand, so every operand with the sign bit set bounces, including -0 and
    // a negative denormal that flush-to-zero would have made +0.
    if (sign_of(m)) {
      bounce(state, BounceOperand);
      return;
    }
  }
  if (!check_operand(c, p, &m)) return;
  uint32_t answer = KynFP_CheckOperand(m.w, p.format, context);
  if (p.dbl)
    answer |=
        is_signed ? KynFP_FTOSID(&result, m.w[0], m.w[1], context) : KynFP_FTOUID(&result, m.w[0], m.w[1], context);
  else
    answer |= is_signed ? KynFP_FTOSIS(&result, m.w[0], context) : KynFP_FTOUIS(&result, m.w[0], context);
  kyn_nosup::write_register(state, sd, result, bus_time(state) + c.i + ResultLatency);
  if (answer != 0) bounce(state, answer);
}

// One iteration; answers false for an undefined operation.  *scalar is set
// for the operations that end the vector, *field_b for those whose
// iteration field counts one more.
bool iterate(Cdp &c, bool *scalar, bool *field_b) {
  const Precision &p = *c.p;
  KynNosupState *state = c.state;
  KynFPContext *context = &state->fp_context;
  // Ready times count from the bus time at the write, after any stall.
  auto ready = [&] { return bus_time(state) + c.i + ResultLatency; };
  // Opcodes 0-3 are the multiply-accumulates, 4 and 5 multiply and negated multiply, 6 and 7 add
  // and subtract, 8 divide. Returning true means only that the operation is defined; a bounce also
  // returns true and is seen through FPEXC.EX.
  if (c.opcode <= 8) {
    if (c.opcode <= 3) {
      *field_b = p.dbl;
      multiply_accumulate(c);
      return true;
    }
    Value m, n, d = {{0, 0}};
    // These forms read Fd although it is no operand: the read makes them wait for a pending Fd,
    // and the old value is what result starts from.
    if (c.opcode <= 5 || (p.dbl && c.opcode <= 7)) {
      m = read_reg(c, p, c.fm);
      n = read_reg(c, p, c.fn);
      d = read_reg(c, p, c.fd);
    } else if (p.dbl) {  // FDIVD
      m = read_reg(c, p, c.fm);
      n = read_reg(c, p, c.fn);
    } else {
      n = read_reg(c, p, c.fn);
      m = read_reg(c, p, c.fm);
    }
    if (!check_operand(c, p, &m) || !check_operand(c, p, &n)) return true;
    Value result = d;
    uint32_t answer = 0;
    bool write_on_answer = true;
    switch (c.opcode) {
      case 4:
      case 5:
        *field_b = p.dbl;
        context->multiply_accumulate = 1;
        answer = lib_mul(p, &result, n, m, context);
        if (c.opcode == 5) {
          if (answer == 0) {
            // The product is negated only when the multiplication gave no answer. Otherwise a
            // single leaves Fd untouched, and a double writes the product without negation.
            answer = lib_neg(p, &result, result, context);
          } else if (!p.dbl) {
            write_on_answer = false;
          }
        }
        context->multiply_accumulate = 0;
        break;
      case 6:
      case 7: {
        const uint32_t m_sign = sign_of(m) ^ (c.opcode == 7 ? 1 : 0);
        if (uint32_t code = addition_rule(p, n, sign_of(n), m, m_sign, context->flush_to_zero)) {
          bounce(state, code);
          return true;
        }
        answer = c.opcode == 6 ? lib_add(p, &result, n, m, context) : lib_sub(p, &result, n, m, context);
        // From here to the divide, a non-zero library answer suppresses the write of a single but
        // not of a double.
        write_on_answer = p.dbl;
        break;
      }
      default: {  // 8: divide
        *field_b = true;
        if (p.dbl) Skiv_ConsoleWrite(state->host, "read registers\n");
        answer = lib_div(p, &result, n, m, context);
        write_on_answer = p.dbl;
        break;
      }
    }
    if (answer == 0 || write_on_answer) {
      uint64_t at = ready();
      if (c.opcode == 8)
        at = before(bus_time(state) + (p.dbl ? DoubleDivideCycles : SingleDivideCycles) * uint64_t(c.i), 1);
      write_reg(c, p, c.fd, result, at);
    }
    if (c.opcode == 8) {
      KynNosupScoreboard *board = KynNosup_Scoreboard();
      // A single vector holds the unit for 14 cycles per element, 56 for four; a double holds it
      // for 29 whatever the count.
      const uint64_t busy =
          bus_time(state) + (p.dbl ? uint64_t(DoubleDivideCycles) : uint64_t(SingleDivideCycles) * c.count);
      if (busy > board->result_pending_until) board->result_pending_until = busy;
    }
    if (answer != 0) bounce(state, answer);
    return true;
  }
  if (c.opcode != OpcodeExtension) return false;
  switch (c.ext) {
    case ExtCopy:
    case ExtAbs:
    case ExtNeg: {
      // No operand check: infinities, NaNs and denormals pass through with at most the sign bit
      // changed, so these three never bounce.
      Value m = read_reg(c, p, c.fm), result = m;
      if (c.ext == ExtAbs) result.w[0] &= ~SignBit;
      if (c.ext == ExtNeg) result.w[0] ^= SignBit;
      write_reg(c, p, c.fd, result, ready());
      return true;
    }
    case ExtSqrt: {
      *field_b = true;
      Value m = read_reg(c, p, c.fm);
      // The value is dropped; the read is there for its stall on a pending Fd.
      if (p.dbl) read_reg(c, p, c.fd);
      if (!check_operand(c, p, &m)) return true;
      Value result = m;
      // A zero skips the library and is returned as it came, so -0 gives -0.
      uint32_t answer = is_zero(p, m) ? 0 : lib_sqrt(p, &result, m, context);
      const uint64_t at = p.dbl ? ready() : before(bus_time(state) + SingleDivideCycles * uint64_t(c.i), 1);
      write_reg(c, p, c.fd, result, at);
      if (answer != 0) bounce(state, answer);
      return true;
    }
    case ExtCompare:
    case ExtCompareE:
    case ExtCompareZero:
    case ExtCompareZeroE:
      *scalar = true;
      compare(c);
      return true;
    case ExtConvert: {
      *scalar = true;
      Value m = read_reg(c, p, c.fm);
      if (!check_operand(c, p, &m)) return true;
      if (!p.dbl) {  // FCVTDS: Sm to Dd
        uint32_t answer = KynFP_CheckOperand(m.w, p.format, context);
        // The destination is a double here although p is single, so its D number is taken from the
        // word and c.fd, an S index, is not used.
        const uint32_t dd = (c.word >> 12) & 0xF;
        Value result = {{state->visible_regs[2 * dd + 1], state->visible_regs[2 * dd]}};
        answer |= KynFP_FCVTDS(result.w, m.w[0], context);
        write_reg(c, kDouble, dd, result, ready());
        if (answer != 0) bounce(state, answer);
        return true;
      }
      // FCVTSD: Dm to Sd; the cumulative flags are left as they are.
      const uint32_t e = exponent_field(p, m);
      // The range is judged on the double's exponent before the library is called. Zero passes
      // both tests, as the second one excludes it.
      if (e > CVTSDOverflowAbove) {
        bounce(state, BounceOverflow);
        return true;
      }
      if (e < CVTSDUnderflowBelow && !is_zero(p, m)) {
        if (!context->flush_to_zero) {
          bounce(state, BounceUnderflow);
          return true;
        }
        // A value too small for a normal single becomes +0 whatever its sign, and this step sets
        // no flag.
        m.w[0] = m.w[1] = 0;
      }
      const uint32_t sd = 2 * ((c.word >> 12) & 0xF) + ((c.word >> 22) & 1);
      uint32_t result = state->visible_regs[sd];
      // Saved after check_operand, so the inexact flag from flushing a denormal double survives;
      // only what the conversion itself raises is undone.
      const uint32_t flags_before = context->flags;
      uint32_t answer = KynFP_FCVTSD(&result, m.w[0], m.w[1], context);
      context->flags = flags_before;
      kyn_nosup::write_register(state, sd, result, ready());
      if (answer != 0) bounce(state, answer);
      return true;
    }
    case ExtFromUnsigned:
    case ExtFromSigned: {
      *scalar = true;
      // The source is a single register in both precisions, while c.fm would be a D index for a
      // double, so Sm is decoded again from the word.
      const uint32_t sm = 2 * (c.word & 0xF) + ((c.word >> 5) & 1);
      const uint32_t integer = read_s(c, sm);
      if (!p.dbl) {
        read_s(c, c.fd);
        uint32_t result = state->visible_regs[c.fd];
        uint32_t answer = c.ext == ExtFromSigned ? KynFP_FSITOS(&result, integer, context)
                                                 : KynFP_FUITOS(&result, integer, context);
        kyn_nosup::write_register(state, c.fd, result, ready());
        if (answer != 0) bounce(state, answer);
        return true;
      }
      Value result = {{0, 0}};
      // The answers are not needed: every 32-bit integer fits exactly in a double's 53-bit
      // significand.
      if (c.ext == ExtFromSigned)
        KynFP_FSITOD(result.w, int32_t(integer), context);
      else
        KynFP_FUITOD(result.w, integer, context);
      write_reg(c, p, c.fd, result, ready());
      return true;
    }
    case ExtToUnsigned:
    case ExtToUnsignedZ:
    case ExtToSigned:
    case ExtToSignedZ:
      *scalar = true;
      to_integer(c);
      return true;
    default: return false;
  }
}

// FPINST: the instruction with the register numbers of this iteration.
uint32_t fpinst_image(const Cdp &c) {
  uint32_t image = FPINSTBase | (c.word & FPINSTOpcodeBits);
  if (c.p->dbl) return image | (c.word & FPINSTDoubleBits) | c.fn << 16 | c.fd << 12 | c.fm;
  // S numbers are split into four field bits and one low bit: S7 as destination puts 3 in bits
  // 15:12 and 1 in bit 22. For an extension operation this puts the extension number back in its
  // place.
  return image | (c.fn >> 1) << 16 | (c.fn & 1) << 7 | (c.fd >> 1) << 12 | (c.fd & 1) << 22 | (c.fm >> 1) |
         (c.fm & 1) << 5;
}

}  // namespace

extern "C" int KynNosup_CDP(void *context, unsigned phase, uint32_t word, uint32_t *) {
  KynNosupState *state = static_cast<KynNosupState *>(context);
  // A pending EX makes the instruction refuse before anything is touched, which is how an earlier
  // bounce reaches the program.
  if (!state->fpexc_en || state->fpexc_ex || phase != CoprocessorPhase_First) return CoprocessorResult_Cannot;
  KynNosupScoreboard *board = KynNosup_Scoreboard();
  // Must come before issue is read, so that the trap time counts from when the unit is free.
  stall_until(state, board->result_pending_until);
  uint64_t issue = bus_time(state);

  Cdp c;
  c.state = state;
  c.word = word;
  c.p = (word >> 8) & 1 ? &kDouble : &kSingle;
  // Bits 23, 21, 20 and 6 form a number from 0 to 15. Bits 21 and 20 alone give 6, an add; with
  // bit 6 as well it is 7, a subtract; bit 23 alone gives 8, a divide.
  c.opcode = ((word >> 23) & 1) << 3 | ((word >> 21) & 1) << 2 | ((word >> 20) & 1) << 1 | ((word >> 6) & 1);
  c.ext = 2 * ((word >> 16) & 0xF) + ((word >> 7) & 1);
  const uint32_t d = (word >> 12) & 0xF, n = (word >> 16) & 0xF, m = word & 0xF;
  if (c.p->dbl) {
    c.fd = d;
    c.fn = n;
    c.fm = m;
  } else {
    c.fd = 2 * d + ((word >> 22) & 1);
    c.fn = c.ext;
    c.fm = 2 * m + ((word >> 5) & 1);
  }
  // A destination in the first bank, S0-S7 or D0-D3, makes the operation scalar whatever the
  // vector length. A source Fm in that bank stays fixed while the other registers step.
  c.count = ((word >> 14) & 3) == 0 ? 1 : state->fpscr_len + 1;
  const bool fm_scalar = ((word >> 2) & 3) == 0;
  const uint32_t stops = state->fpscr_trap_enables | BounceCodeTraps;

  bool inexact_trap = (state->fpscr_trap_enables & KynFP_Inexact) != 0;
  if (inexact_trap) {
    state->fpexc_ex = 1;  // nothing is executed
  } else {
    for (c.i = 0; c.i < c.count; ++c.i) {
      issue += 1;
      // The field is one less than the number of iterations still to come: for the first of four
      // it is 2, and for the last it wraps to 7. Operations with field_b count one more, 3 and 0.
      state->fpexc_10_8 = (c.count - c.i - 2) & 7;
      // Set before each iteration runs, so after a bounce it names the registers of the element
      // that failed, not those of the whole vector.
      state->fpinst = fpinst_image(c);
      bool scalar = false, field_b = false;
      if (!iterate(c, &scalar, &field_b)) return CoprocessorResult_Cannot;
      if (field_b) state->fpexc_10_8 = (c.count - c.i - 1) & 7;
      // Ends the loop after this pass and also keeps the unit time below to one iteration.
      if (scalar) c.count = 1;
      // A code that has no bit in 0xF and matches no enabled trap does not stop the vector; the EX
      // it left is cleared after the loop.
      if (state->fpexc_ex && (state->fpexc_3_0 & stops)) break;
      if (c.count > 1) {
        c.fd = kyn::step_register(c.fd, c.p->dbl, state->fpscr_stride);
        if (c.opcode != OpcodeExtension) c.fn = kyn::step_register(c.fn, c.p->dbl, state->fpscr_stride);
        if (!fm_scalar) c.fm = kyn::step_register(c.fm, c.p->dbl, state->fpscr_stride);
      }
    }
    // Double multiplies and multiply-accumulates take two cycles per iteration, so three of them
    // hold the unit for 6 cycles and three singles for 3. The later time wins, so a divide's
    // longer hold is kept.
    const uint64_t unit = bus_time(state) + (c.p->dbl && c.opcode <= 5 ? 2 * uint64_t(c.count) : c.count);
    if (unit > board->result_pending_until) board->result_pending_until = unit;
  }

  // Makes the results visible to later instructions. It also runs after a bounce, so elements
  // finished before the failing one are kept.
  memcpy(state->visible_regs, state->regs, sizeof state->regs);
  if (!inexact_trap && state->fpexc_ex && !(state->fpexc_3_0 & stops)) state->fpexc_ex = 0;
  if (state->fpscr_trap_enables & state->fp_context.flags) {
    state->fpexc_ex = 1;
    // An odd code, such as the operand bounce 1, dates the trap to the cycle before the last
    // issue; any other code dates it to the cycle after.
    state->trap_time = (state->fpexc_3_0 & 1) ? before(issue, 1) : issue + 1;
  }
  return CoprocessorResult_Done;
}

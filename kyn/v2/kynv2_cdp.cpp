// Data processing of the Kynv2 build (KYNCDP): every result comes from the
// Kyn software library.  Each operand and intermediate result is screened
// for the cases the modelled hardware would not finish alone; those bounce
// (FPEXC.EX with a cause bit) instead of being computed, and the next
// coprocessor instruction is refused so that target software can handle
// them.
#include "kynv2_state.h"

namespace {

// Executes one data-processing instruction, element by element for short vectors. The entry point
// checks the enable and the phase, then a short-lived object decodes the instruction and loops: it
// prepares FPEXC and FPINST, dispatches on the opcode, and steps the registers. Each operation
// reads operands from the visible bank, screens them, calls the library, and writes to the working
// bank with a ready time on the scoreboard. An operation that must be left to software sets EX,
// which ends the loop. The working bank is copied to the visible one only after the loop, so
// elements never see each other's results.
enum : uint32_t {
  // FPSCR
  IOC = 1u << 0,
  DZC = 1u << 1,
  OFC = 1u << 2,
  UFC = 1u << 3,
  IXC = 1u << 4,
  IDC = 1u << 7,
  IOE = 1u << 8,
  DZE = 1u << 9,
  OFE = 1u << 10,
  IXE = 1u << 12,
  IDE = 1u << 15,
  FZ = 1u << 24,
  DN = 1u << 25,
  FlagsMask = 0xF0000000u,
  // FPEXC cause bits
  CauseNone = 0,
  CauseInvalid = 1u << 0,
  CauseOverflow = 1u << 2,
  CauseUnderflow = 1u << 3,
  CauseInput = 1u << 7,
  // The cause bits that run() clears before a new instruction; EX is not among them.
  CauseMask = CauseInput | CauseUnderflow | CauseOverflow | CauseInvalid,
  IterationMask = 7u << 8,
  SignBit = 0x80000000u,
  DefaultNaNSingle = 0x7FC00000u,
  DefaultNaNHigh = 0x7FF80000u
};

const char kComponent[] = "KYN2";
const char kDone[] = "KYNCDP -> DONE\n";
const char kCant[] = "KYNCDP->CANT\n";

// A value: a single in hi; a double as its high and low words.
struct Value {
  // The register bank holds a double the other way round, low word in the even register, so read()
  // and write() swap the halves.
  uint32_t hi;
  uint32_t lo;
};

// Denormals have no class of their own: screening either bounces them or turns them into Zero.
enum Class { Zero, Normal, Infinity, QuietNaN, SignallingNaN };

// The product of the multiply family as the screening sees it.
enum Product { PZero, PNormal, PTiny, PDeferred, PNearOverflow, POverflow, PNaN, PInfinite, PFlushed };

// Bounced goes with EX set, but Go does not promise that EX is clear, so run() tests the bit
// itself.
enum Outcome { Go, Bounced, Undefined };

// The biased exponent as stored: 1.0 gives 127 as a single and 1023 as a double.
uint32_t exponent(Value v, bool dbl) { return dbl ? (v.hi >> 20) & 0x7FF : (v.hi >> 23) & 0xFF; }
uint32_t max_exponent(bool dbl) { return dbl ? 0x7FF : 0xFF; }
bool fraction(Value v, bool dbl) { return dbl ? ((v.hi & 0xFFFFF) | v.lo) != 0 : (v.hi & 0x7FFFFF) != 0; }
// Looks at the sign bit alone, so it is true for -0 and for a NaN with that bit set.
bool negative(Value v) { return (v.hi & SignBit) != 0; }
bool is_zero(Value v, bool dbl) { return exponent(v, dbl) == 0 && !fraction(v, dbl); }
bool is_nan(Value v, bool dbl) { return exponent(v, dbl) == max_exponent(dbl) && fraction(v, dbl); }
bool is_infinity(Value v, bool dbl) { return exponent(v, dbl) == max_exponent(dbl) && !fraction(v, dbl); }
bool is_denormal(Value v, bool dbl) { return exponent(v, dbl) == 0 && fraction(v, dbl); }
Value negate(Value v) { return {v.hi ^ SignBit, v.lo}; }
// Per-precision thresholds: a single's value, or the double's.
uint32_t pick(bool dbl, uint32_t single, uint32_t dbl_value) { return dbl ? dbl_value : single; }

typedef uint32_t BinaryS(uint32_t *, uint32_t, uint32_t, KynFPContext *);
typedef uint32_t BinaryD(uint32_t *, uint32_t, uint32_t, uint32_t, uint32_t, KynFPContext *);

uint32_t call_binary(BinaryS *single, BinaryD *dbl_routine, bool dbl, Value a, Value b, KynFPContext *context,
                     Value *result) {
  if (!dbl) {
    result->lo = 0;
    return single(&result->hi, a.hi, b.hi, context);
  }
  // The library's two-operand double routines give the high word first.
  uint32_t words[2] = {0, 0};
  const uint32_t answer = dbl_routine(words, a.hi, a.lo, b.hi, b.lo, context);
  *result = {words[0], words[1]};
  return answer;
}

// The exact recomputation: the same routine on a copy of the context with
// rounding towards zero, no flush-to-zero and no flags; true when it
// underflows (a denormal result or the underflow flag).
bool underflows_exactly(BinaryS *single, BinaryD *dbl_routine, bool dbl, Value a, Value b,
                        const KynFPContext *context) {
  KynFPContext copy = *context;
  // Truncation matters: a result just under the least normal could otherwise round up to it and
  // hide the underflow. Flush-to-zero is off for the same reason, since a flushed result would no
  // longer look denormal.
  copy.rounding_mode = KynFP_RoundZero;
  copy.flush_to_zero = 0;
  copy.flags = 0;
  Value result;
  call_binary(single, dbl_routine, dbl, a, b, &copy, &result);
  return is_denormal(result, dbl) || (copy.flags & KynFP_Underflow);
}

// Lives for one instruction. The element index, vector length and current register numbers are
// members because the operations use them for timing and operands while run() steps them.
class Cdp {
 public:
  Cdp(Kynv2State *state, uint32_t instruction) : s_(state), instruction_(instruction) {
    // Bit 8 is the lowest bit of the coprocessor number: 10 is single precision, 11 is double. For
    // FCVTDS and FCVTSD it gives the precision of the source.
    dbl_ = (instruction >> 8) & 1;
  }
  int run();

 private:
  Kynv2State *s_;
  uint32_t instruction_;
  bool dbl_;
  uint32_t k_ = 0;
  uint32_t length_ = 1;
  // Set by compares and conversions. run() then cuts the length to 1, whatever LEN says.
  bool scalar_only_ = false;
  uint32_t d_ = 0, n_ = 0, m_ = 0;

  // True when any bit of the argument is set, which is why run_fast() asks for FZ and DN
  // separately.
  bool fpscr(uint32_t bit) const { return (s_->fpscr & bit) != 0; }
  bool run_fast() const { return fpscr(FZ) && fpscr(DN); }
  void flag(uint32_t bit) { s_->fpscr |= bit; }
  KynFPContext *context() { return &s_->fp_context; }
  uint64_t now() const { return kynv2::bus_time(s_); }

  Outcome bounce(uint32_t cause) {
    // The cause is added to those already there. CauseNone raises EX alone.
    s_->fpexc |= Kynv2_FPEXC_EX | cause;
    return Bounced;
  }
  // IOC, and a bounce with the invalid cause when IOE is set.
  bool invalid_bounces() {
    // Set before IOE is examined, so the flag stays recorded even when the operation bounces.
    flag(IOC);
    if (!fpscr(IOE)) return false;
    bounce(CauseInvalid);
    return true;
  }

  Value read(uint32_t r, bool dbl);
  void write(uint32_t r, bool dbl, Value v, bool default_nan, uint64_t ready_offset, bool minus_one = false);
  bool screen(Value *v, bool dbl, Class *c);
  uint64_t ready_offset() const;

  Outcome element(uint32_t opcode, uint32_t extension);
  Outcome add(bool subtract);
  bool add_checks(Value n, Class cn, Value m, Class cm);
  Outcome multiply(uint32_t opcode);
  Outcome divide();
  Outcome square_root();
  Outcome copy(uint32_t extension);
  Outcome compare(uint32_t extension);
  Outcome convert_precision();
  Outcome from_integer(bool is_signed);
  Outcome to_integer(uint32_t extension);
  void step_registers();
  void fpinst_for_element();
};

Value Cdp::read(uint32_t r, bool dbl) {
  if (!dbl) {
    // Taken from the visible bank, which still holds the values from before this instruction; an
    // earlier element's result is therefore not picked up by a later one.
    const Value v = {s_->visible_regs[r], 0};
    kynv2::wait_produced(s_, r, k_);
    return v;
  }
  const Value v = {s_->visible_regs[2 * r + 1], s_->visible_regs[2 * r]};
  kynv2::wait_produced(s_, 2 * r, k_);
  kynv2::wait_produced(s_, 2 * r + 1, k_);
  return v;
}

// The result into register r: NaN results become the default NaN (unless
// copied), the stored-value wait, then the value and its ready time.
void Cdp::write(uint32_t r, bool dbl, Value v, bool default_nan, uint64_t offset, bool minus_one) {
  // Sign and payload are dropped here. Callers pass false when the bits must survive, as for
  // copies and integer results.
  if (default_nan && is_nan(v, dbl)) v = dbl ? Value{DefaultNaNHigh, 0} : Value{DefaultNaNSingle, 0};
  if (!dbl) {
    // The waits come before the ready time is worked out from now(), so a wait that moves the bus
    // time moves the ready time with it.
    kynv2::wait_stored(s_, r);
    s_->regs[r] = v.hi;
  } else {
    kynv2::wait_stored(s_, 2 * r);
    kynv2::wait_stored(s_, 2 * r + 1);
    s_->regs[2 * r] = v.lo;
    s_->regs[2 * r + 1] = v.hi;
  }
  // "core time + x - 1" is held at 0 rather than wrapping round.
  const uint64_t ready = minus_one ? kyn::before(now() + offset, 1) : now() + offset;
  if (!dbl) {
    kynv2::publish(r, ready);
  } else {
    kynv2::publish(2 * r, ready);
    kynv2::publish(2 * r + 1, ready);
  }
}

// Operand screening: a NaN or denormal operand bounces unless DN or FZ
// takes it; a denormal under FZ reads as +0 (with IDC, or a bounce when
// IDE is set).
bool Cdp::screen(Value *v, bool dbl, Class *c) {
  if (is_nan(*v, dbl)) {
    // A true answer tells the caller to return Bounced at once; the class has not been filled in
    // then.
    if (!fpscr(DN)) return bounce(CauseInput), true;
    // The top fraction bit marks a quiet NaN: bit 22 of a single, bit 19 of a double's high word.
    const uint32_t quiet_bit = dbl ? 1u << 19 : 1u << 22;
    *c = (v->hi & quiet_bit) ? QuietNaN : SignallingNaN;
    return false;
  }
  if (is_denormal(*v, dbl)) {
    if (!fpscr(FZ)) return bounce(CauseInput), true;
    // IDC is recorded before IDE is tested, so it stays set after a bounce as well.
    flag(IDC);
    if (fpscr(IDE)) return bounce(CauseNone), true;
    *v = {0, 0};
    *c = Zero;
    return false;
  }
  *c = is_zero(*v, dbl) ? Zero : is_infinity(*v, dbl) ? Infinity : Normal;
  return false;
}

// FADD step 2, also the compares' check of d + (-m): a bounce for a sum
// that may overflow or underflow.
bool Cdp::add_checks(Value n, Class cn, Value m, Class cm) {
  const bool both_normal = cn == Normal && cm == Normal;
  // Only exponents are compared, so the check is cautious. Singles of exponent 253 and up (2^126
  // or more) count as a risk even when their sum would still be finite.
  const uint32_t big = pick(dbl_, 252, 2044);
  if (both_normal && !run_fast() && (exponent(n, dbl_) > big || exponent(m, dbl_) > big)) {
    // The cause bit is left in FPEXC even when OFE is clear; without EX the sum is computed as
    // usual.
    s_->fpexc |= CauseOverflow;
    if (fpscr(OFE)) return bounce(CauseOverflow), true;
    return false;
  }
  const uint32_t small = pick(dbl_, 31, 63);
  // Operands of opposite sign may cancel down to a denormal. Exactly equal magnitudes bounce too,
  // since the fractions are not compared. Flush-to-zero is read from the library context here and
  // from FPSCR elsewhere, so the two have to agree.
  if (negative(n) != negative(m) && context()->flush_to_zero == 0 && exponent(n, dbl_) <= small &&
      exponent(m, dbl_) <= small && cn != Zero && cm != Zero)
    return bounce(CauseUnderflow), true;
  return false;
}

Outcome Cdp::add(bool subtract) {
  Value n = read(n_, dbl_);
  Value m = read(m_, dbl_);
  Class cn, cm;
  // The second operand is screened first, so its fault decides the cause when both would bounce.
  if (screen(&m, dbl_, &cm) || screen(&n, dbl_, &cn)) return Bounced;
  // Subtraction becomes addition of the negated operand. From here on, two infinities of opposite
  // sign mean an invalid operation for both opcodes.
  if (subtract) m = negate(m);
  if (cn == SignallingNaN || cm == SignallingNaN ||
      (cn == Infinity && cm == Infinity && negative(n) != negative(m))) {
    if (invalid_bounces()) return Bounced;
  } else if (add_checks(n, cn, m, cm)) {
    return Bounced;
  }
  context()->flags = 0;
  Value result;
  s_->last_library_result = call_binary(KynFP_FADDS, KynFP_FADDD, dbl_, n, m, context(), &result);
  // Works because the library's flag bits have the positions of the FPSCR cumulative flags. The
  // context's flags were cleared first, so only this operation's are added.
  s_->fpscr |= context()->flags;
  // A zero sum under FZ is either exact or flushed. For 1.5 - 1.5 the recomputation gives a true
  // zero and UFC stays clear; a difference that is really denormal sets it.
  if (is_zero(result, dbl_) && fpscr(FZ) && !(cn == Zero && cm == Zero) &&
      underflows_exactly(KynFP_FADDS, KynFP_FADDD, dbl_, n, m, context()))
    flag(UFC);
  write(d_, dbl_, result, true, k_ + 4);
  return Go;
}

Outcome Cdp::multiply(uint32_t opcode) {
  // With d the old destination, opcodes 0 to 3 give d + n*m, d - n*m, -d + n*m and -d - n*m; 4
  // gives n*m and 5 gives -(n*m).
  const bool mac = opcode <= 3;
  const bool negated_product = opcode == 1 || opcode == 3 || opcode == 5;
  Value n = read(n_, dbl_);
  Value m = read(m_, dbl_);
  Value a = {0, 0};
  Class cn, cm, ca = Zero;
  if (mac) a = read(d_, dbl_);
  if (screen(&m, dbl_, &cm) || screen(&n, dbl_, &cn)) return Bounced;
  if (mac && screen(&a, dbl_, &ca)) return Bounced;

  Product p;
  int32_t e = 0;
  bool product_invalid = false;
  const int32_t bias = dbl_ ? 1023 : 127;
  if ((cn == Zero || cn == Normal) && (cm == Zero || cm == Normal)) {
    if (cn == Zero || cm == Zero) {
      p = PZero;
    } else {
      // An estimate from the exponents alone; the true one is e or e + 1. For 1.5 * 1.5 it is 127
      // + 127 - 127 = 127, while 2.25 has exponent 128. That is why values just below the limit
      // form a class of their own.
      e = int32_t(exponent(n, dbl_)) + int32_t(exponent(m, dbl_)) - bias;
      if (e <= 0) {
        if (fpscr(FZ)) {
          p = PTiny;
        } else if (!mac) {
          return bounce(CauseUnderflow);
        } else {
          // Only reached with FZ clear. The bounce is put off to the accumulation part, which
          // refuses this class before anything is written.
          p = PDeferred;
        }
      } else if (e <= int32_t(pick(dbl_, 252, 2044))) {
        p = PNormal;
      } else if (e <= int32_t(pick(dbl_, 254, 2046))) {
        // For the accumulating forms the overflow checks wait until the accumulator is taken into
        // account below.
        if (!mac && !run_fast()) {
          s_->fpexc |= CauseOverflow;
          if (fpscr(OFE)) return bounce(CauseOverflow);
        }
        p = PNearOverflow;
      } else {
        if (!mac) {
          flag(OFC);
          if (fpscr(OFE)) return bounce(CauseOverflow);
        }
        p = POverflow;
      }
    }
  } else {
    // PInfinite also covers a signalling NaN whose partner is not a quiet one; product_invalid
    // tells that case apart.
    p = (cn == QuietNaN || cm == QuietNaN) ? PNaN : PInfinite;
    // Never compared with a limit, as the later tests of e also require PNormal.
    e = 255;
    product_invalid = cn == SignallingNaN || cm == SignallingNaN || (cn == Infinity && cm == Zero) ||
                      (cn == Zero && cm == Infinity);
  }
  if (p != PDeferred && (product_invalid || (mac && ca == SignallingNaN)) && invalid_bounces()) return Bounced;

  context()->flags = 0;
  Value product;
  s_->last_library_result = call_binary(KynFP_FMULS, KynFP_FMULD, dbl_, n, m, context(), &product);
  if (fpscr(FZ) && !(cn == Zero && cm == Zero) &&
      underflows_exactly(KynFP_FMULS, KynFP_FMULD, dbl_, n, m, context())) {
    product = {0, 0};
    p = PFlushed;
    // Keeps the flushed product's flags out of the sum; UFC is raised separately, at once for a
    // plain multiply and after the addition for the others.
    context()->flags = 0;
    if (!mac) flag(UFC);
    if (opcode == 1 || opcode == 3) product = {SignBit, 0};
  }
  bool inexact_product = false;
  if (p != PFlushed) {
    if (negated_product) product = negate(product);
    if (context()->flags & KynFP_Inexact) {
      // Held back for the accumulating forms, because one of the checks below may still bounce and
      // IXC should not be set by then.
      if (mac)
        inexact_product = true;
      else
        flag(IXC);
    }
    if (!mac && (context()->flags & KynFP_Overflow)) flag(OFC);
  }
  // Double products follow each other every two cycles: element 1 is ready at now + 7, against now
  // + 5 for a single.
  const uint64_t ready = dbl_ ? 2 * k_ + 5 : k_ + 4;
  if (!mac) {
    write(d_, dbl_, product, true, ready);
    return Go;
  }

  // Accumulation.
  if (opcode == 2 || opcode == 3) a = negate(a);
  // Judged after both negations, so it says whether the final addition really subtracts
  // magnitudes.
  const bool opposite = ca != Zero && p != PTiny && p != PFlushed && negative(a) != negative(product);
  const uint32_t small = pick(dbl_, 31, 63);
  const uint32_t big = pick(dbl_, 253, 2045);
  if (opposite && ca == Infinity && is_infinity(product, dbl_)) {
    flag(IOC);
    if (context()->flags & KynFP_Overflow) flag(OFC);
    if (fpscr(IOE)) {
      // EX goes up without leaving the method except in the near-overflow case. Otherwise the sum
      // is still computed and written, and run() stops on the EX bit.
      s_->fpexc |= Kynv2_FPEXC_EX;
      if (p == PNearOverflow) return bounce(CauseInvalid);
    }
  } else {
    if (!fpscr(FZ)) {
      if (p == PDeferred) return bounce(CauseUnderflow);
      if (opposite && p == PNormal && ca == Normal && e <= int32_t(small) && exponent(a, dbl_) <= small)
        return bounce(CauseUnderflow);
    }
    if (p == PNearOverflow || p == POverflow) {
      if (p == POverflow) flag(OFC);
      if (run_fast()) {
        if (p == POverflow && fpscr(OFE)) return bounce(CauseNone);
      } else {
        // Added before the IOE test, so an invalid bounce from the next line carries both causes.
        if (fpscr(OFE)) s_->fpexc |= CauseOverflow;
        if (fpscr(IOE) && opposite && ca == Infinity) return bounce(CauseInvalid);
        if (fpscr(OFE)) return bounce(CauseNone);
      }
    } else if (opposite && p == PNormal && ca == Normal && (e >= int32_t(big) || exponent(a, dbl_) >= big) &&
               !run_fast() && fpscr(OFE)) {
      return bounce(CauseOverflow);
    }
  }
  Value sum;
  const uint32_t answer = call_binary(KynFP_FADDS, KynFP_FADDD, dbl_, a, product, context(), &sum);
  s_->last_library_result = answer;
  if (fpscr(FZ)) {
    bool recomputed = false;
    // As in add(), a zero sum needs the recomputation to tell cancellation from underflow. A zero
    // accumulator with a tiny or flushed product is left out, since that zero comes from the
    // product.
    if (is_zero(sum, dbl_) && !(ca == Zero && (p == PTiny || p == PFlushed))) {
      recomputed = true;
      if (underflows_exactly(KynFP_FADDS, KynFP_FADDD, dbl_, a, product, context()))
        flag(UFC);
      else if (answer & KynFP_Inexact)
        flag(IXC);
    }
    if (!recomputed && (answer & KynFP_Inexact)) flag(IXC);
    if (p == PFlushed) flag(UFC);
  }
  const uint32_t raised = answer | context()->flags;
  if ((!is_zero(sum, dbl_) && (raised & KynFP_Inexact)) || inexact_product) flag(IXC);
  if (raised & KynFP_Overflow) flag(OFC);
  write(d_, dbl_, sum, true, ready);
  return Go;
}

Outcome Cdp::divide() {
  Value n = read(n_, dbl_);
  Value m = read(m_, dbl_);
  Class cn, cm;
  if (screen(&m, dbl_, &cm) || screen(&n, dbl_, &cn)) return Bounced;
  // 0/0 and infinity/infinity are invalid; a normal value over zero is a division by zero, and
  // infinity over zero raises neither.
  if (cn == SignallingNaN || cm == SignallingNaN || (cn == Infinity && cm == Infinity) ||
      (cn == Zero && cm == Zero)) {
    if (invalid_bounces()) return Bounced;
  } else if (cm == Zero && cn == Normal) {
    flag(DZC);
    if (fpscr(DZE)) return bounce(CauseNone);
  } else if (cn == Normal && cm == Normal) {
    // The quotient's exponent is e or e - 1: 1.0 / 1.5 gives e = 127, but 0.667 has exponent 126.
    // For singles, 253 to 255 therefore only may overflow, 256 and up certainly does, and 1 or
    // less may underflow.
    const int32_t e = int32_t(exponent(n, dbl_)) - int32_t(exponent(m, dbl_)) + (dbl_ ? 1023 : 127);
    if (e >= int32_t(pick(dbl_, 253, 2045)) && e <= int32_t(pick(dbl_, 255, 2047))) {
      if (!run_fast()) {
        s_->fpexc |= CauseOverflow;
        if (fpscr(OFE)) return bounce(CauseOverflow);
      }
    } else if (e >= int32_t(pick(dbl_, 256, 2048))) {
      flag(OFC);
      if (fpscr(OFE)) return bounce(CauseOverflow);
    } else if (e <= 1 && !fpscr(FZ)) {
      return bounce(CauseUnderflow);
    }
  }
  context()->flags = 0;
  Value result;
  const uint32_t answer = call_binary(KynFP_FDIVS, KynFP_FDIVD, dbl_, n, m, context(), &result);
  s_->last_library_result = answer;
  if (fpscr(FZ)) {
    // Two normal operands have no exact zero quotient, so a zero here is an underflow and needs no
    // recomputation.
    if (is_zero(result, dbl_) && cn == Normal && cm == Normal)
      flag(UFC);
    else if ((answer & KynFP_Inexact) && (context()->flags & KynFP_Inexact))
      flag(IXC);
  }
  const uint32_t raised = answer | context()->flags;
  if (!is_zero(result, dbl_) && (raised & KynFP_Inexact)) flag(IXC);
  if (raised & KynFP_Overflow) flag(OFC);
  write(d_, dbl_, result, true, dbl_ ? 29 * k_ : 14 * k_, true);
  Kynv2Scoreboard *scoreboard = Kynv2_Scoreboard();
  const uint64_t busy = now() + (dbl_ ? 29 : 14 * uint64_t(length_));
  // Only ever moved later. run() raises the bus time to this mark before the next data-processing
  // instruction starts.
  if (busy > scoreboard->result_pending_until) scoreboard->result_pending_until = busy;
  return Go;
}

Outcome Cdp::square_root() {
  Value m = read(m_, dbl_);
  Class cm;
  if (screen(&m, dbl_, &cm)) return Bounced;
  // -0 is not refused: only negative normals, negative infinity and signalling NaNs are invalid.
  if ((cm == SignallingNaN || (negative(m) && (cm == Normal || cm == Infinity))) && invalid_bounces())
    return Bounced;
  context()->flags = 0;
  Value result = {0, 0};
  uint32_t answer;
  if (dbl_) {
    uint32_t words[2] = {0, 0};
    answer = KynFP_FSQRTD(words, m.hi, m.lo, context());
    result = {words[0], words[1]};
  } else {
    answer = KynFP_FSQRTS(&result.hi, m.hi, context());
  }
  s_->last_library_result = answer;
  if (answer & KynFP_Inexact) flag(IXC);
  write(d_, dbl_, result, true, dbl_ ? 29 * k_ : 14 * k_, true);
  Kynv2Scoreboard *scoreboard = Kynv2_Scoreboard();
  const uint64_t busy = now() + (dbl_ ? 29 : 14 * uint64_t(length_));
  if (busy > scoreboard->result_pending_until) scoreboard->result_pending_until = busy;
  return Go;
}

// FCPY, FABS, FNEG: the value moves unscreened (NaNs and denormals too).
Outcome Cdp::copy(uint32_t extension) {
  Value m = read(m_, dbl_);
  if (extension == 1) m.hi &= ~SignBit;
  if (extension == 2) m.hi ^= SignBit;
  // Passing false keeps a NaN's payload and sign, which the default-NaN replacement would lose.
  write(d_, dbl_, m, false, k_ + 4);
  return Go;
}

Outcome Cdp::compare(uint32_t extension) {
  scalar_only_ = true;
  // Extensions 10 and 11 compare with +0 and do not read the second register; the odd ones, 9 and
  // 11, are the signalling forms.
  const bool with_zero = extension >= 10;
  const bool signalling = extension == 9 || extension == 11;
  Value d = read(d_, dbl_);
  Value m = with_zero ? Value{0, 0} : read(m_, dbl_);
  Class cd, cm;
  if (screen(&d, dbl_, &cd) || screen(&m, dbl_, &cm)) return Bounced;
  context()->flags = 0;
  int32_t code = 0;
  uint32_t answer;
  if (dbl_)
    answer = (signalling ? KynFP_FCMPED : KynFP_FCMPD)(&code, d.hi, d.lo, m.hi, m.lo, context());
  else
    answer = (signalling ? KynFP_FCMPES : KynFP_FCMPS)(&code, d.hi, m.hi, context());
  s_->last_library_result = answer;
  if (answer == KynFP_Invalid && invalid_bounces()) return Bounced;
  // The compare is treated as the sum d + (-m), so it takes the same overflow and underflow
  // bounces as an addition.
  const Value minus_m = negate(m);
  if (cd == SignallingNaN || cm == SignallingNaN) {
    if (invalid_bounces()) return Bounced;
  } else if (add_checks(d, cd, minus_m, cm)) {
    return Bounced;
  }
  // Under FZ, operands whose difference underflows count as equal: 0x00800000 and 0x00800001
  // differ by the least denormal, so the answer is Equal with UFC.
  if (fpscr(FZ) && !(cd == Zero && cm == Zero) &&
      underflows_exactly(KynFP_FADDS, KynFP_FADDD, dbl_, d, minus_m, context())) {
    code = KynFP_Equal;
    flag(UFC);
  }
  // N, Z, C and V as a four-bit number: less sets N, equal sets Z and C, greater sets C, unordered
  // sets C and V.
  uint32_t nzcv = 0;
  switch (code) {
    case KynFP_Less: nzcv = 0x8; break;
    case KynFP_Equal: nzcv = 0x6; break;
    case KynFP_Greater: nzcv = 0x2; break;
    case KynFP_Unordered: nzcv = 0x3; break;
    default: break;
  }
  s_->fpscr = (s_->fpscr & ~FlagsMask) | nzcv << 28;
  Kynv2Scoreboard *scoreboard = Kynv2_Scoreboard();
  if (now() + 4 > scoreboard->flags_ready_at) scoreboard->flags_ready_at = now() + 4;
  return Go;
}

// A single's number is its four-bit field with the extra bit below it: field 5 and bit 1 name s11.
uint32_t single_index(uint32_t field4, uint32_t bit) { return field4 << 1 | bit; }

Outcome Cdp::convert_precision() {
  scalar_only_ = true;
  const uint32_t fd = (instruction_ >> 12) & 0xF;
  const uint32_t fm = instruction_ & 0xF;
  if (!dbl_) {
    // single to double
    Value m = read(single_index(fm, (instruction_ >> 5) & 1), false);
    if (is_nan(m, false)) {
      if (!fpscr(DN)) return bounce(CauseInput);
      if (!(m.hi & (1u << 22)) && invalid_bounces()) return Bounced;
    } else if (is_denormal(m, false)) {
      if (!fpscr(FZ)) return bounce(CauseInput);
      flag(IDC);
      if (fpscr(IDE)) return bounce(CauseNone);
      m = {0, 0};
    }
    uint32_t words[2] = {0, 0};
    KynFP_FCVTDS(words, m.hi, context());
    write(fd, true, Value{words[0], words[1]}, true, k_ + 4);
    return Go;
  }
  Value m = read(fm, true);
  if (is_nan(m, true)) {
    if (!fpscr(DN)) return bounce(CauseInput);
    if (!(m.hi & (1u << 19))) {
      flag(IOC);
      if (fpscr(IOE)) return bounce(CauseNone);
    }
  } else if (is_denormal(m, true)) {
    if (!fpscr(FZ)) return bounce(CauseInput);
    flag(IDC);
    if (fpscr(IDE)) return bounce(CauseNone);
    m = {0, 0};
  } else if (!is_zero(m, true) && !is_infinity(m, true)) {
    const uint32_t e = exponent(m, true);
    // Rebiasing subtracts 1023 - 127 = 896. Exponents 1149 and 1150 become 253 and 254, which
    // rounding may push over; 1151 becomes 255, an overflow; 896 becomes 0, below the normal
    // range.
    if (e == 1149 || e == 1150) {
      if (!run_fast() && fpscr(OFE)) return bounce(CauseOverflow);
    } else if (e >= 1151) {
      flag(OFC);
      if (fpscr(OFE)) return bounce(CauseNone);
    } else if (e <= 896) {
      if (!fpscr(FZ)) return bounce(CauseUnderflow);
      flag(UFC);
      m = {0, 0};
    }
  }
  uint32_t word = 0;
  const uint32_t answer = KynFP_FCVTSD(&word, m.hi, m.lo, context());
  s_->last_library_result = answer;
  // Invalid is masked out because IOC was already decided by the NaN test above.
  s_->fpscr |= answer & ~uint32_t(KynFP_Invalid);
  write(single_index(fd, (instruction_ >> 22) & 1), false, Value{word, 0}, true, k_ + 4);
  return Go;
}

Outcome Cdp::from_integer(bool is_signed) {
  scalar_only_ = true;
  const uint32_t source = single_index(instruction_ & 0xF, (instruction_ >> 5) & 1);
  const uint32_t integer = read(source, false).hi;
  if (!dbl_) {
    uint32_t word = 0;
    const uint32_t answer = (is_signed ? KynFP_FSITOS : KynFP_FUITOS)(&word, integer, context());
    s_->last_library_result = answer;
    if (answer & KynFP_Inexact) flag(IXC);
    write(single_index((instruction_ >> 12) & 0xF, (instruction_ >> 22) & 1), false, Value{word, 0}, true, k_ + 4);
    return Go;
  }
  // The Kynv2FP conversions give the low word first, unlike the KynFP ones, hence the swap when
  // the value is built. A 32-bit integer fits a double exactly, so no inexact flag is needed.
  uint32_t words[2] = {0, 0};  // low word, high word
  if (is_signed)
    Kynv2FP_FSITOD(words, int32_t(integer), context());
  else
    Kynv2FP_FUITOD(words, integer, context());
  write((instruction_ >> 12) & 0xF, true, Value{words[1], words[0]}, true, k_ + 4);
  return Go;
}

Outcome Cdp::to_integer(uint32_t extension) {
  scalar_only_ = true;
  const bool is_signed = extension >= 26;
  // The odd extensions, 25 and 27, are the forms that always round towards zero.
  const bool toward_zero = extension & 1;
  const uint32_t destination = single_index((instruction_ >> 12) & 0xF, (instruction_ >> 22) & 1);
  Value m =
      dbl_ ? read(instruction_ & 0xF, true) : read(single_index(instruction_ & 0xF, (instruction_ >> 5) & 1), false);
  const uint32_t e = exponent(m, dbl_);
  const bool neg = negative(m);
  uint32_t result = 0;
  bool converted = false;
  // The library conversion with the Z forms' rounding towards zero.
  auto convert = [&](Value v) -> uint32_t {
    context()->flags = 0;
    // The context outlives this instruction, so the program's rounding mode must be put back after
    // a Z form.
    const uint32_t saved = context()->rounding_mode;
    if (toward_zero) context()->rounding_mode = KynFP_RoundZero;
    uint32_t answer;
    if (dbl_)
      answer = (is_signed ? KynFP_FTOSID : KynFP_FTOUID)(&result, v.hi, v.lo, context());
    else
      answer = (is_signed ? KynFP_FTOSIS : KynFP_FTOUIS)(&result, v.hi, context());
    context()->rounding_mode = saved;
    s_->last_library_result = answer;
    // Tells the double path below that last_library_result belongs to this conversion and not to
    // an earlier instruction.
    converted = true;
    return answer;
  };
  // Out of range: IOC, a bounce with IOE, else the given value.
  auto out_of_range = [&](uint32_t value) -> bool {
    flag(IOC);
    if (fpscr(IOE)) return bounce(CauseNone), true;
    result = value;
    return false;
  };
  // A denormal source: IDC, a bounce with IDE, IXC when FZ is clear.
  auto denormal_source = [&]() -> bool {
    flag(IDC);
    if (fpscr(IDE)) return bounce(CauseNone), true;
    if (!fpscr(FZ)) flag(IXC);
    return false;
  };
  const bool nan = is_nan(m, dbl_);
  const bool denormal = is_denormal(m, dbl_);
  if (is_signed) {
    if (!dbl_) {
      if (nan) {
        if (out_of_range(0)) return Bounced;
      } else if (!neg && e >= 158) {
        if (out_of_range(0x7FFFFFFFu)) return Bounced;
      } else if (neg && (e > 158 || (e == 158 && fraction(m, false)))) {
        if (out_of_range(0x80000000u)) return Bounced;
      } else {
        if (denormal) {
          if (denormal_source()) return Bounced;
          m = {0, 0};
        }
        if (convert(m) == KynFP_Inexact) flag(IXC);
      }
    } else {
      // An exponent of 1054 means 2^31 or more in magnitude. The integer part then reaches through
      // the 20 high fraction bits and the top 11 of the low word, so -2147483648.5 passes this
      // test and -2147483649 does not.
      const bool high_fraction = (m.hi & 0xFFFFF) != 0;
      const bool top_low = (m.lo & 0xFFE00000u) != 0;
      if (nan || is_infinity(m, true) || (!neg && e >= 1054) ||
          (neg && (e > 1054 || (e == 1054 && (high_fraction || top_low))))) {
        flag(IOC);
        if (fpscr(IOE)) return bounce(CauseNone);
        // The library supplies the out-of-range value for infinities and large numbers; a NaN
        // leaves the result at 0.
        if (!nan) convert(m);
      } else {
        // The last range before the limit, where rounding can still step over it: 2147483647.5 may
        // become 2^31. Rounding mode 3, towards zero, is exempt.
        if ((!neg && e == 1053) || (neg && e == 1054)) {
          if (fpscr(IOE) && ((s_->fpscr >> 22) & 3) != 3 && !run_fast()) return bounce(CauseInvalid);
        }
        if (denormal) {
          if (denormal_source()) return Bounced;
          m = {0, 0};
        }
        convert(m);
      }
      if (converted) {
        if (s_->last_library_result == KynFP_Invalid) flag(IOC);
        if (s_->last_library_result == KynFP_Inexact) flag(IXC);
      }
    }
    // The result is an integer, so NaN replacement must stay off: 0xFFFFFFFF, which is -1, has the
    // pattern of a single NaN.
    write(destination, false, Value{result, 0}, false, k_ + 4);
    return Go;
  }
  // unsigned
  if (nan || (neg && is_infinity(m, dbl_))) {
    if (out_of_range(0)) return Bounced;
  } else if (!neg || is_zero(m, dbl_) || (denormal && !fpscr(FZ))) {
    // Exponent 159 (1055 for a double) is 2^32, the first value too large for 32 bits; positive
    // infinity also ends up here.
    if (e >= pick(dbl_, 159, 1055)) {
      if (out_of_range(0xFFFFFFFFu)) return Bounced;
    } else {
      if (dbl_ && e == 1054 && fpscr(IOE) && !(run_fast() && ((s_->fpscr >> 22) & 3) != 3))
        return bounce(CauseInvalid);
      if (denormal && denormal_source()) return Bounced;
      const uint32_t answer = convert(m);
      const uint32_t raised = answer | context()->flags;
      if (dbl_) {
        if (answer & KynFP_Invalid)
          flag(IOC);
        else if (raised == KynFP_Inexact)
          flag(IXC);
      } else if (!denormal && raised == KynFP_Inexact) {
        flag(IXC);
      }
    }
  } else {
    // a negative normal value, or a negative denormal while FZ is set
    bool ex_set = false;
    if (denormal) {
      flag(IDC);
      if (fpscr(IDE)) {
        s_->fpexc |= Kynv2_FPEXC_EX;
        // Leaving is put off so that the IOE test below can still add the invalid cause.
        ex_set = true;
      }
    } else {
      flag(IOC);
    }
    if (fpscr(IOE) && !fpscr(DN)) return bounce(CauseInvalid);
    if (ex_set) return Bounced;
    if (convert(m) == KynFP_Invalid) {
      flag(IOC);
      if (!dbl_) result = 0;
    }
  }
  write(destination, false, Value{result, 0}, false, k_ + 4);
  return Go;
}

Outcome Cdp::element(uint32_t opcode, uint32_t extension) {
  switch (opcode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    // Multiplication needs the opcode to choose its signs and whether to accumulate.
    case 5: return multiply(opcode);
    case 6: return add(false);
    case 7: return add(true);
    case 8: return divide();
    case 15: break;
    default: return Undefined;
  }
  switch (extension) {
    case 0:
    case 1:
    case 2: return copy(extension);
    case 3: return square_root();
    case 8:
    case 9:
    case 10:
    case 11: return compare(extension);
    case 15: return convert_precision();
    case 16: return from_integer(false);
    case 17: return from_integer(true);
    case 24:
    case 25:
    case 26:
    case 27: return to_integer(extension);
    default: return Undefined;
  }
}

void Cdp::fpinst_for_element() {
  if (dbl_) {
    // Describes the current element as an instruction of its own, with condition "always" and the
    // stepped register numbers in place of the original fields.
    s_->fpinst = 0xEE000A00u | (instruction_ & 0x00F001E0u) | n_ << 16 | d_ << 12 | m_;
    return;
  }
  // Singles split each register number: n = 5 puts 2 into bits 19:16 and 1 into bit 7.
  s_->fpinst = 0xEE000A00u | (instruction_ & 0x00F00140u) | (d_ & 1) << 22 | (n_ >> 1) << 16 | (d_ >> 1) << 12 |
               (n_ & 1) << 7 | (m_ & 1) << 5 | (m_ >> 1);
}

void Cdp::step_registers() {
  const uint32_t stride = (s_->fpscr >> 20) & 3;
  d_ = kyn::step_register(d_, dbl_, stride);
  n_ = kyn::step_register(n_, dbl_, stride);
  // A second operand in the first bank (s0-s7 or d0-d3) stays fixed, so every element uses the
  // same scalar.
  if ((instruction_ >> 2) & 3) m_ = kyn::step_register(m_, dbl_, stride);
}

int Cdp::run() {
  Kynv2Scoreboard *scoreboard = Kynv2_Scoreboard();
  kyn::raise_bus_time(s_->cp_bus, scoreboard->result_pending_until);
  // A destination in the first bank makes the whole operation scalar. Otherwise LEN counts one
  // less than the elements, so LEN 3 gives four.
  length_ = ((instruction_ >> 14) & 3) ? ((s_->fpscr >> 16) & 7) + 1 : 1;
  if (fpscr(IXE)) {
    // With inexact trapping enabled nothing is computed; every instruction is handed to software.
    s_->fpexc |= Kynv2_FPEXC_EX;
  } else {
    s_->fpexc &= ~CauseMask;
    // Gathers bits 23, 21, 20 and 6 into one number. FADD has only bits 21 and 20 set, giving 4 +
    // 2 = 6.
    const uint32_t opcode =
        (instruction_ >> 20 & 8) | (instruction_ >> 19 & 4) | (instruction_ >> 19 & 2) | (instruction_ >> 6 & 1);
    const uint32_t nfield = (instruction_ >> 16) & 0xF, nbit = (instruction_ >> 7) & 1;
    const uint32_t extension = nfield << 1 | nbit;
    if (dbl_) {
      d_ = (instruction_ >> 12) & 0xF;
      n_ = nfield;
      m_ = instruction_ & 0xF;
    } else {
      d_ = single_index((instruction_ >> 12) & 0xF, (instruction_ >> 22) & 1);
      n_ = single_index(nfield, nbit);
      m_ = single_index(instruction_ & 0xF, (instruction_ >> 5) & 1);
    }
    for (k_ = 0; k_ < length_; ++k_) {
      // The elements left after this one, less one, in three bits. A vector of four shows 2, 1, 0
      // and then 7, so 7 means that none remain.
      s_->fpexc = (s_->fpexc & ~IterationMask) | ((length_ - k_ - 2) & 7) << 8;
      // Done before the element runs, so FPINST already names it if it bounces.
      fpinst_for_element();
      const Outcome outcome = element(opcode, extension);
      if (outcome == Undefined) {
        Kynv2_SlowLog(kComponent, "%s", kCant);
        // The opcode is the same for each element, so this can only happen on the first, before
        // any register is written.
        return CoprocessorResult_Cannot;
      }
      if (scalar_only_) length_ = 1;
      // Elements finished before a bounce keep their results. An EX left over from earlier would
      // end the loop after one element as well.
      if (s_->fpexc & Kynv2_FPEXC_EX) {
        if (dbl_) {
          // For opcode 15 the Fn field holds the extension, not a register, so it is taken from
          // the instruction and not from n_, which step_registers() also advances.
          s_->fpinst = opcode == 15 ? 0xE0000000u | (instruction_ & 0x0FFF0FF0u) | d_ << 12 | m_
                                    : 0xE0000000u | n_ << 16 | (instruction_ & 0x0FF00FF0u) | d_ << 12 | m_;
        }
        break;
      }
      if (scalar_only_) break;
      if (length_ > 1) step_registers();
    }
    // Double multiplies take two cycles per element, the rest one; divide and square root have
    // already set a later mark of their own.
    const uint64_t busy = now() + ((dbl_ && opcode <= 5) ? 2 * uint64_t(length_) : length_);
    if (busy > scoreboard->result_pending_until) scoreboard->result_pending_until = busy;
  }
  // Runs after a bounce too, making the finished elements visible to transfers and later
  // instructions.
  for (uint32_t r = 0; r < 32; ++r) s_->visible_regs[r] = s_->regs[r];
  Kynv2_SlowLog(kComponent, "%s", kDone);
  // A bounce also answers Done; the refusal falls on the next coprocessor instruction.
  return CoprocessorResult_Done;
}

}  // namespace

extern "C" {

uint32_t Kynv2FP_FSITOD(uint32_t *result, int32_t value, KynFPContext *context) {
  // A buffer of its own lets the two halves be exchanged into the low-word-first order that
  // from_integer() expects.
  uint32_t words[2];  // high word first
  const uint32_t answer = KynFP_FSITOD(words, value, context);
  result[0] = words[1];
  result[1] = words[0];
  return answer;
}

// Differs from the signed form in how the top bit counts: 0xFFFFFFFF becomes 4294967295.0 here and
// -1.0 there.
uint32_t Kynv2FP_FUITOD(uint32_t *result, uint32_t value, KynFPContext *context) {
  uint32_t words[2];
  const uint32_t answer = KynFP_FUITOD(words, value, context);
  result[0] = words[1];
  result[1] = words[0];
  return answer;
}

int KYNCDP(void *context, unsigned phase, uint32_t instruction, uint32_t *) {
  Kynv2State *state = static_cast<Kynv2State *>(context);
  // Refused before anything in the state changes, when the coprocessor is disabled or the call is
  // for another phase.
  if (!kynv2::enabled(state) || (phase != CoprocessorPhase_First && phase != CoprocessorPhase_Repeat)) {
    Kynv2_SlowLog(kComponent, "%s", kCant);
    return CoprocessorResult_Cannot;
  }
  Cdp cdp(state, instruction);
  return cdp.run();
}

}  // extern "C"

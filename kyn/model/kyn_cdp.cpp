// Data processing (CDP) of coprocessors 10 and 11: one instruction over one
// register or a short vector, every result computed at once by the
// floating-point library, its ready time kept in the scoreboard, the
// cumulative flags set, and FPEXC.EX with FPINST on an enabled exception.
#include <string.h>

#include "kyn_host_fpu.h"
#include "kyn_extension_opcodes.h"
#include "kyn_timing.h"

namespace {

using kyn::before;
using kyn::now;

// Executes one data-processing instruction from decoding to recorded exceptions. Kyn_CDP decodes
// the word, then passes each vector element to an arithmetic or extension function, chosen by
// opcode and precision. Those read operands through read_s, which may push busy_until forward,
// call the library, and write results through write_s, which books a ready time. Reads come from
// visible_regs while writes go to regs, and the banks are made equal only after the last element,
// so no element sees a value written by an earlier one. Library flags are OR-ed together and
// merged into fp_context at the end.
enum : uint32_t {
  SingleDivideCycles = 14,
  DoubleDivideCycles = 29,
  FlagsLatency = 4,
  TrapInstructionBits = 0x0FFFFFFFu,
  // The stored instruction keeps its low 28 bits and gets condition 0xE in place of its own:
  // 0x0E300A01 is kept in FPINST as 0xEE300A01.
  TrapCondition = 0xE0000000u
};

struct Instruction {
  uint32_t word;
  bool dbl;
  uint32_t opcode;
  uint32_t ext;                         // the extension opcode of opcode 15
  uint32_t fd, fn, fm;                  // S indices for single precision, D indices for double
  uint32_t sd_of_double, sm_of_double;  // the S registers of the mixed double forms
};

// Gathers the opcode from bits 23, 21, 20 and 6, and the registers from a four-bit field plus one
// extra bit. For 0xEE300A01 bit 8 is clear, so it is single precision; bits 21 and 20 give opcode
// 6, an addition; fd and fn are 0, and fm is 2 * 1 + 0 = 2, so S0 = S0 + S2.
Instruction decode(uint32_t word) {
  Instruction in;
  in.word = word;
  in.dbl = (word >> 8) & 1;
  in.opcode = ((word >> 23) & 1) << 3 | ((word >> 21) & 1) << 2 | ((word >> 20) & 1) << 1 | ((word >> 6) & 1);
  in.ext = 2 * ((word >> 16) & 0xF) + ((word >> 7) & 1);
  const uint32_t d = (word >> 12) & 0xF, n = (word >> 16) & 0xF, m = word & 0xF;
  in.sd_of_double = 2 * d + ((word >> 22) & 1);
  in.sm_of_double = 2 * m + ((word >> 5) & 1);
  if (in.dbl) {
    in.fd = d;
    in.fn = n;
    in.fm = m;
  } else {
    in.fd = in.sd_of_double;
    // Bits 19-16 and 7 hold either the Sn number or the extension opcode, by the same formula, so
    // one value serves both. For opcode 15 it is not a register.
    in.fn = in.ext;
    in.fm = in.sm_of_double;
  }
  return in;
}

// Accepts opcodes 0 to 8 and the listed extension opcodes. The default branches of
// single_extension and double_extension rely on this: whatever reaches them is one of the four
// conversions to integer.
bool defined(const Instruction &in) {
  if (in.opcode <= 8) return true;
  if (in.opcode != OpcodeExtension) return false;
  switch (in.ext) {
    case ExtCopy:
    case ExtAbs:
    case ExtNeg:
    case ExtSqrt:
    case ExtCompare:
    case ExtCompareE:
    case ExtCompareZero:
    case ExtCompareZeroE:
    case ExtConvert:
    case ExtFromUnsigned:
    case ExtFromSigned:
    case ExtToUnsigned:
    case ExtToUnsignedZ:
    case ExtToSigned:
    case ExtToSignedZ: return true;
    default: return false;
  }
}

// One element of a CDP: its state, the element index and the time.
struct Element {
  KynState *state;
  uint32_t index;
  uint64_t now;
};

// Element interlock: an operand whose result is still pending makes the
// instruction wait for it.
uint32_t read_s(const Element &e, uint32_t s) {
  KynState *state = e.state;
  const uint32_t bit = 1u << s;
  if (state->pending_mask & bit) {
    // Element n counts as reading n cycles after the first. With busy_until 10 and index 2, a
    // result ready at 13 moves busy_until to 13, while one ready at 11 costs nothing.
    if (state->ready_times[s] >= state->busy_until + e.index) state->busy_until = state->ready_times[s];
    // The first read settles the wait, so later reads of the same register skip the comparison
    // until another write sets the bit again.
    state->pending_mask &= ~bit;
  }
  return state->visible_regs[s];
}

// A double operand as {high, low}; the high word is interlocked first.
void read_d(const Element &e, uint32_t d, uint32_t *words) {
  words[0] = read_s(e, 2 * d + 1);
  words[1] = read_s(e, 2 * d);
}

// Stores into the working bank only; the program-visible bank follows at the end of Kyn_CDP.
// write_interlock is called first, while the register's previous ready time and pending bit are
// still in place.
void write_s(const Element &e, uint32_t s, uint32_t value, uint64_t ready) {
  KynState *state = e.state;
  state->regs[s] = value;
  kyn::write_interlock(state, s);
  state->ready_times[s] = ready;
  state->pending_mask |= 1u << s;
}

// Takes words as {high, low}, as read_d gives them: for D3, words[1] goes to S6 and words[0] to
// S7. Both halves get the same ready time.
void write_d(const Element &e, uint32_t d, const uint32_t *words, uint64_t ready) {
  write_s(e, 2 * d, words[1], ready);
  write_s(e, 2 * d + 1, words[0], ready);
}

// Replaces all four condition flags: less sets N, equal sets Z and C, greater sets C, unordered
// sets C and V. The FPSCR copies change at once; only the time they count as ready lies ahead.
void set_compare_flags(KynState *state, int32_t answer, uint64_t time) {
  state->fpscr_n = state->fpscr_z = state->fpscr_c = state->fpscr_v = 0;
  switch (answer) {
    case KynFP_Less: state->fpscr_n = 1; break;
    case KynFP_Equal: state->fpscr_z = state->fpscr_c = 1; break;
    case KynFP_Greater: state->fpscr_c = 1; break;
    default: state->fpscr_c = state->fpscr_v = 1; break;  // unordered
  }
  const uint64_t ready = time + FlagsLatency;
  // The time moves forward only: a comparison at 20 asks for 24, but a flags_ready_at of 30 stays.
  if (ready > state->flags_ready_at) state->flags_ready_at = ready;
}

// Keeps the later of two times, so that the general end time set last in Kyn_CDP can't shorten a
// divide. For a double divide at 100 the loop records 129, and the later 101 changes nothing.
void raise_pending_until(KynState *state, uint64_t time) {
  if (time > state->result_pending_until) state->result_pending_until = time;
}

// Rounding towards zero for the "Z" conversions to integer, the previous
// mode restored after.
template <typename Convert>
uint32_t towards_zero(KynFPContext *context, Convert convert) {
  // The callers pass the fp_context inside KynState, not a copy, so a mode left changed here would
  // govern the rounding of later instructions.
  const uint32_t previous = context->rounding_mode;
  context->rounding_mode = KynFP_RoundZero;
  uint32_t flags = convert();
  context->rounding_mode = previous;
  return flags;
}

// The multiply-accumulate forms and the other two-operand arithmetic of
// single precision; answers the flags.
uint32_t single_arithmetic(const Element &e, const Instruction &in, uint32_t fd, uint32_t fn, uint32_t fm) {
  KynState *state = e.state;
  KynFPContext *context = &state->fp_context;
  uint32_t flags = 0, result = 0, product = 0;
  const uint32_t a = read_s(e, fn), b = read_s(e, fm);
  // Only opcodes 0 to 3 use the old destination as an operand. For the others it isn't read, so a
  // pending result there causes no wait through read_s.
  const uint32_t acc = in.opcode <= 3 ? read_s(e, fd) : 0;
  // The product is rounded to single precision before the addition rounds again, so an accumulate
  // has two roundings, and the flags of both steps are kept.
  if (in.opcode <= 5) flags |= KynFP_FMULS(&product, a, b, context);
  // With fd = 10, fn = 2 and fm = 3, opcodes 0 to 5 give 16, 4, -4, -16, 6 and -6.
  switch (in.opcode) {
    case 0: flags |= KynFP_FADDS(&result, acc, product, context); break;
    case 1: flags |= KynFP_FSUBS(&result, acc, product, context); break;
    case 2: flags |= KynFP_FSUBS(&result, product, acc, context); break;
    case 3:
      flags |= KynFP_FADDS(&result, acc, product, context);
      // The sign is flipped on the rounded sum, so a directed rounding mode applies to the sum
      // before negation, and a sum of plus zero becomes minus zero.
      result ^= 0x80000000u;
      break;
    case 4: result = product; break;
    case 5: result = product ^ 0x80000000u; break;
    case 6: flags |= KynFP_FADDS(&result, a, b, context); break;
    case 7: flags |= KynFP_FSUBS(&result, a, b, context); break;
    case 8: flags |= KynFP_FDIVS(&result, a, b, context); break;
  }
  // Each element is ready one cycle after the one before: at time 100, element 0 is ready at 104
  // and element 3 at 107. A divide gets the same ready time; Kyn_CDP records its longer run in
  // result_pending_until.
  write_s(e, fd, result, e.now + e.index + 4);
  return flags;
}

// Follows the same opcode scheme as single_arithmetic, with values as {high, low} pairs. The sign
// lies in word 0, so a negation flips the top bit of that word and leaves the low word alone.
uint32_t double_arithmetic(const Element &e, const Instruction &in, uint32_t fd, uint32_t fn, uint32_t fm) {
  KynState *state = e.state;
  KynFPContext *context = &state->fp_context;
  uint32_t flags = 0;
  uint32_t a[2], b[2], acc[2] = {0, 0}, product[2] = {0, 0}, result[2] = {0, 0};
  read_d(e, fn, a);
  read_d(e, fm, b);
  if (in.opcode <= 3) read_d(e, fd, acc);
  if (in.opcode <= 5) flags |= KynFP_FMULD(product, a[0], a[1], b[0], b[1], context);
  switch (in.opcode) {
    case 0: flags |= KynFP_FADDD(result, acc[0], acc[1], product[0], product[1], context); break;
    case 1: flags |= KynFP_FSUBD(result, acc[0], acc[1], product[0], product[1], context); break;
    case 2: flags |= KynFP_FSUBD(result, product[0], product[1], acc[0], acc[1], context); break;
    case 3:
      flags |= KynFP_FADDD(result, acc[0], acc[1], product[0], product[1], context);
      result[0] ^= 0x80000000u;
      break;
    case 4: memcpy(result, product, sizeof result); break;
    case 5:
      memcpy(result, product, sizeof result);
      result[0] ^= 0x80000000u;
      break;
    case 6: flags |= KynFP_FADDD(result, a[0], a[1], b[0], b[1], context); break;
    case 7: flags |= KynFP_FSUBD(result, a[0], a[1], b[0], b[1], context); break;
    case 8: flags |= KynFP_FDIVD(result, a[0], a[1], b[0], b[1], context); break;
  }
  write_d(e, fd, result, before(e.now + e.index, 1));
  return flags;
}

// One element of a single-precision extension operation.  *scalar is set for
// the operations that end the vector.
uint32_t single_extension(const Element &e, const Instruction &in, uint32_t fd, uint32_t fm, bool *scalar) {
  KynState *state = e.state;
  KynFPContext *context = &state->fp_context;
  const uint64_t vector_ready = e.now + e.index + 4;
  uint32_t flags = 0;
  switch (in.ext) {
    // Copy, absolute value and negation work on the raw bits without the library, so they raise no
    // flags, whatever the operand.
    case ExtCopy: write_s(e, fd, read_s(e, fm), vector_ready); break;
    case ExtAbs: write_s(e, fd, read_s(e, fm) & 0x7FFFFFFFu, vector_ready); break;
    case ExtNeg: write_s(e, fd, read_s(e, fm) ^ 0x80000000u, vector_ready); break;
    case ExtSqrt: {
      // The result starts as the operand, so one that KynFP_IsZeroRaw accepts is written back with
      // its bits unchanged and the library's square root isn't called.
      uint32_t value = read_s(e, fm), result = value;
      if (!KynFP_IsZeroRaw(&kKynFPSingle, &value)) {
        if (KynFP_IsDenormalFZ(&kKynFPSingle, &value, context->flush_to_zero))
          KynFP_StoreZero(&kKynFPSingle, &value);
        flags |= KynFP_FSQRTS(&result, value, context);
      }
      write_s(e, fd, result, before(e.now + e.index, 1));
      break;
    }
    case ExtCompare:
    case ExtCompareE:
    case ExtCompareZero:
    case ExtCompareZeroE: {
      *scalar = true;
      const bool with_zero = in.ext == ExtCompareZero || in.ext == ExtCompareZeroE;
      const bool signalling = in.ext == ExtCompareE || in.ext == ExtCompareZeroE;
      // Comparing with zero takes a constant and never reads fm, so a result pending in that
      // register causes no wait.
      uint32_t m = with_zero ? 0 : read_s(e, fm);
      uint32_t d = read_s(e, fd);
      // The operands go to the check by address and are used afterwards, so it has to come before
      // the comparison. The signalling forms go straight to the library.
      if (!signalling) {
        flags |= KynFP_CheckOperand(&d, &kKynFPSingle, context);
        flags |= KynFP_CheckOperand(&m, &kKynFPSingle, context);
      }
      int32_t answer;
      flags |= signalling ? KynFP_FCMPES(&answer, d, m, context) : KynFP_FCMPS(&answer, d, m, context);
      set_compare_flags(state, answer, e.now);
      break;
    }
    case ExtConvert: {  // single Sm to double Dd
      *scalar = true;
      uint32_t value = read_s(e, fm);
      flags |= KynFP_CheckOperand(&value, &kKynFPSingle, context);
      uint32_t result[2];
      flags |= KynFP_FCVTDS(result, value, context);
      // fd was decoded as an S number, so the D number is taken from the word again: for D3 bits
      // 15-12 hold 3, while fd would be 6 or 7.
      write_d(e, (in.word >> 12) & 0xF, result, before(e.now, 1));
      break;
    }
    case ExtFromUnsigned:
    case ExtFromSigned: {
      *scalar = true;
      const uint32_t value = read_s(e, fm);
      // The value is dropped; the call is made for its interlock, which waits for a pending result
      // in the destination and clears its pending bit before the new write.
      read_s(e, fd);
      uint32_t result;
      flags |=
          in.ext == ExtFromSigned ? KynFP_FSITOS(&result, value, context) : KynFP_FUITOS(&result, value, context);
      write_s(e, fd, result, e.now + 4);
      break;
    }
    default: {  // to integers
      *scalar = true;
      uint32_t value = read_s(e, fm);
      flags |= KynFP_CheckOperand(&value, &kKynFPSingle, context);
      uint32_t result;
      const bool is_signed = in.ext == ExtToSigned || in.ext == ExtToSignedZ;
      auto convert = [&] {
        return is_signed ? KynFP_FTOSIS(&result, value, context) : KynFP_FTOUIS(&result, value, context);
      };
      // The lambda leaves the choice of rounding to this line: 2.7 becomes 2 in a "Z" form, but 3
      // in the plain form when the current mode is to nearest.
      flags |= (in.ext == ExtToUnsignedZ || in.ext == ExtToSignedZ) ? towards_zero(context, convert) : convert();
      write_s(e, fd, result, before(e.now, 1));
      break;
    }
  }
  return flags;
}

// Works like single_extension, but the conversions mix register sizes: where one side is a single
// or an integer, its S number comes from sd_of_double or sm_of_double, since fd and fm are D
// numbers here.
uint32_t double_extension(const Element &e, const Instruction &in, uint32_t fd, uint32_t fm, bool *scalar) {
  KynState *state = e.state;
  KynFPContext *context = &state->fp_context;
  const uint64_t vector_ready = before(e.now + e.index, 1);
  uint32_t flags = 0;
  uint32_t value[2], result[2];
  switch (in.ext) {
    case ExtCopy:
      read_d(e, fm, value);
      write_d(e, fd, value, vector_ready);
      break;
    case ExtAbs:
    case ExtNeg:
      read_d(e, fm, value);
      if (in.ext == ExtAbs)
        KynFP_FABSD(result, value[0], value[1], context);
      else
        KynFP_FNEGD(result, value[0], value[1], context);
      write_d(e, fd, result, e.now + e.index + 4);
      break;
    case ExtSqrt:
      read_d(e, fm, value);
      memcpy(result, value, sizeof result);
      if (!KynFP_IsZeroRaw(&kKynFPDouble, value)) {
        if (KynFP_IsDenormalFZ(&kKynFPDouble, value, context->flush_to_zero)) KynFP_StoreZero(&kKynFPDouble, value);
        flags |= KynFP_FSQRTD(result, value[0], value[1], context);
      }
      write_d(e, fd, result, vector_ready);
      break;
    case ExtCompare:
    case ExtCompareE:
    case ExtCompareZero:
    case ExtCompareZeroE: {
      *scalar = true;
      const bool with_zero = in.ext == ExtCompareZero || in.ext == ExtCompareZeroE;
      const bool signalling = in.ext == ExtCompareE || in.ext == ExtCompareZeroE;
      uint32_t m[2] = {0, 0}, d[2];
      if (!with_zero) read_d(e, fm, m);
      read_d(e, fd, d);
      if (!signalling) {
        flags |= KynFP_CheckOperand(d, &kKynFPDouble, context);
        flags |= KynFP_CheckOperand(m, &kKynFPDouble, context);
      }
      int32_t answer;
      flags |= signalling ? KynFP_FCMPED(&answer, d[0], d[1], m[0], m[1], context)
                          : KynFP_FCMPD(&answer, d[0], d[1], m[0], m[1], context);
      set_compare_flags(state, answer, e.now);
      break;
    }
    case ExtConvert: {  // double Dm to single Sd
      *scalar = true;
      state->host_status = 0;
      read_d(e, fm, value);
      flags |= KynFP_CheckOperand(value, &kKynFPDouble, context);
      uint32_t single;
      flags |= KynFP_FCVTSD(&single, value[0], value[1], context);
      write_s(e, in.sd_of_double, single, before(e.now, 1));
      break;
    }
    case ExtFromUnsigned:
    case ExtFromSigned: {  // Sm to Dd by the host unit: exact
      *scalar = true;
      const uint32_t integer = read_s(e, in.sm_of_double);
      // The host's flags go to host_status rather than the returned flags; Kyn_CDP merges both at
      // the end.
      state->host_status |=
          Kyn_HostIntegerToDouble(integer, in.ext == ExtFromSigned, context->rounding_mode, &result[0], &result[1]);
      write_d(e, fd, result, e.now + 4);
      break;
    }
    default: {  // Dm to an integer in Sd
      *scalar = true;
      read_d(e, fm, value);
      flags |= KynFP_CheckOperand(value, &kKynFPDouble, context);
      uint32_t integer;
      const bool is_signed = in.ext == ExtToSigned || in.ext == ExtToSignedZ;
      auto convert = [&] {
        return is_signed ? KynFP_FTOSID(&integer, value[0], value[1], context)
                         : KynFP_FTOUID(&integer, value[0], value[1], context);
      };
      flags |= (in.ext == ExtToUnsignedZ || in.ext == ExtToSignedZ) ? towards_zero(context, convert) : convert();
      write_s(e, in.sd_of_double, integer, before(e.now, 1));
      break;
    }
  }
  return flags;
}

}  // namespace

// Answers Cannot, before any register changes, when the unit is disabled, an exception is already
// recorded in fpexc_ex, or the phase isn't the first. A call that repeat_call recognises gets its
// answer without being executed again.
extern "C" int Kyn_CDP(void *context, unsigned phase, uint32_t word, uint32_t *) {
  KynState *state = static_cast<KynState *>(context);
  int answer;
  if (kyn::repeat_call(state, phase, &answer)) return answer;
  if (state->fpexc_en == 0 || state->fpexc_ex == 1 || phase != CoprocessorPhase_First)
    return CoprocessorResult_Cannot;
  // Cleared for each instruction, since it is OR-ed into the cumulative flags below and would
  // otherwise bring back an earlier conversion's flags.
  state->host_status = 0;
  Kyn_RaiseBounceTime(state);

  const Instruction in = decode(word);
  // A destination in S0-S7 or D0-D3 has bits 15-14 clear and makes the operation scalar. Otherwise
  // fpscr_len is one less than the count, so 3 means four elements.
  uint32_t count = ((word >> 14) & 3) == 0 ? 1 : state->fpscr_len + 1;
  // A second operand in S0-S7 or D0-D3 isn't stepped, so one scalar is applied to every element of
  // the vector.
  const bool fm_scalar = ((word >> 2) & 3) == 0;
  const uint64_t time = now(state);
  uint32_t fd = in.fd, fn = in.fn, fm = in.fm;
  uint32_t flags = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The decoded instruction doesn't change in the loop, so an undefined one is refused at the
    // first element, before anything is written.
    if (!defined(in)) return kyn::waiting(state, CoprocessorResult_Cannot);
    const Element element = {state, i, time};
    bool scalar = false;
    if (in.opcode <= 8) {
      flags |= in.dbl ? double_arithmetic(element, in, fd, fn, fm) : single_arithmetic(element, in, fd, fn, fm);
      if (in.opcode == 8)
        raise_pending_until(state, in.dbl ? time + DoubleDivideCycles : time + SingleDivideCycles * count);
    } else {
      flags |=
          in.dbl ? double_extension(element, in, fd, fm, &scalar) : single_extension(element, in, fd, fm, &scalar);
    }
    // Comparisons and conversions handle one element whatever the vector length. Lowering count
    // ends the loop and also makes the end time below cover one element.
    if (scalar) count = 1;
    if (count > 1) {
      fd = kyn::step_register(fd, in.dbl, state->fpscr_stride);
      fn = kyn::step_register(fn, in.dbl, state->fpscr_stride);
      if (!fm_scalar) fm = kyn::step_register(fm, in.dbl, state->fpscr_stride);
    }
  }
  // Double forms with a multiplication take two cycles per element, the rest one: four elements
  // started at 100 end at 108 or 104.
  const uint64_t end = in.dbl && in.opcode <= 5 ? time + 2 * count : time + count;
  raise_pending_until(state, end);
  // Must follow the loop: copied earlier, results of one element could become operands of the
  // next.
  memcpy(state->visible_regs, state->regs, sizeof state->regs);
  state->fp_context.flags |= flags | state->host_status;
  // The test covers the accumulated flags, not just those of this instruction. The results are
  // already in both banks and the answer is still Done; it is a later CDP that finds fpexc_ex set
  // and is refused.
  if (state->fp_context.flags & state->fpscr_trap_enables) {
    state->fpexc_ex = 1;
    state->fpinst = (word & TrapInstructionBits) | TrapCondition;
  }
  return kyn::waiting(state, CoprocessorResult_Done);
}

// Tests of the instruction semantics the simulator, the next-pc prediction
// and the disassembler share: every case below is worked out by hand from
// what the processor does, not from the code.
#include <gtest/gtest.h>

#include <cstdint>

#include "isa/bits.h"
#include "isa/conditions.h"
#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/lisk_fields.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"

namespace isa_test {
namespace {

using namespace isa;

// The semantics are usable where only constant expressions are allowed.
static_assert(condition_passes(ConditionAL, 0), "AL passes with no flags set");
// Only C is set here, so the flags index is 2 and bit 0 (EQ) of that table entry must be clear.
static_assert(!condition_passes(ConditionEQ, nzcv(0, 0, 1, 0)), "EQ needs Z");
// Shifting a 32-bit value by 32 is undefined in C++ and is not allowed in a constant expression,
// so this compiles only because shift_by_register tests the amount before it shifts.
static_assert(shift_by_register(ShiftLSR, 0x80000000u, 32, 0).carry == 1, "LSR by 32 carries bit 31");
// Bits 11-8 of the word hold 4, which is doubled to a rotation of 8.
static_assert(qor::rotated_immediate(0xE3A004FFu) == 0xFF000000u, "0xFF rotated right by 8");

// ---- Conditions ----

// Each condition against all sixteen flag combinations, flags written as
// N<<3 | Z<<2 | C<<1 | V: character i of `passes` is '1' when the condition
// passes with flags i.
struct ConditionCase {
  uint32_t condition;
  const char *name;
  // Needs sixteen characters, because the test indexes it with flags 0 to 15; a shorter string
  // would be read past its end.
  const char *passes;
};

// Checks the whole table, 16 conditions by 16 flag values, so a change to one rule in
// condition_rule shows up with the exact condition and flags that differ.
TEST(Conditions, EveryConditionAgainstEveryFlagCombination) {
  // To read a row, take GT: characters 0, 2, 9 and 11 are '1'. Flags 9 is N and V set with Z
  // clear, so N equals V and GT passes; flags 4 has Z set, so it fails although N equals V.
  const ConditionCase cases[] = {
      {ConditionEQ, "EQ: Z", "0000111100001111"},
      {ConditionNE, "NE: not Z", "1111000011110000"},
      {ConditionCS, "CS: C", "0011001100110011"},
      {ConditionCC, "CC: not C", "1100110011001100"},
      {ConditionMI, "MI: N", "0000000011111111"},
      {ConditionPL, "PL: not N", "1111111100000000"},
      {ConditionVS, "VS: V", "0101010101010101"},
      {ConditionVC, "VC: not V", "1010101010101010"},
      {ConditionHI, "HI: C and not Z", "0011000000110000"},
      {ConditionLS, "LS: not C or Z", "1100111111001111"},
      {ConditionGE, "GE: N equals V", "1010101001010101"},
      {ConditionLT, "LT: N differs from V", "0101010110101010"},
      {ConditionGT, "GT: not Z and N equals V", "1010000001010000"},
      {ConditionLE, "LE: Z or N differs from V", "0101111110101111"},
      {ConditionAL, "AL: always", "1111111111111111"},
      {ConditionNV, "15: never", "0000000000000000"},
  };
  for (const ConditionCase &c : cases) {
    for (uint32_t flags = 0; flags < 16; ++flags) {
      // The trace lasts until the end of the loop body, so a failure below is reported with this
      // condition and flag value.
      SCOPED_TRACE(testing::Message() << c.name << ", flags " << flags);
      EXPECT_EQ(condition_passes(c.condition, flags), c.passes[flags] == '1');
    }
  }
}

TEST(Conditions, FlagsComeFromTheTopFourBitsOfTheStatusRegister) {
  // Z and C set, supervisor mode in the low bits.
  const uint32_t flags = nzcv_of_status(0x60000013u);
  // 0x60000013 >> 28 is 6, which is Z<<2 | C<<1. The mode bits are shifted out, which keeps the
  // index below 16 as condition_passes requires.
  EXPECT_EQ(flags, nzcv(0, 1, 1, 0));
  EXPECT_TRUE(condition_passes(ConditionEQ, flags));
  EXPECT_TRUE(condition_passes(ConditionCS, flags));
  // HI needs C set and Z clear, so the set Z makes it fail; LS is its exact opposite and must pass
  // with the same flags.
  EXPECT_FALSE(condition_passes(ConditionHI, flags));
  EXPECT_TRUE(condition_passes(ConditionLS, flags));
  // N alone: LT and LE pass, GE fails.
  EXPECT_TRUE(condition_passes(ConditionLT, nzcv_of_status(0x80000000u)));
  EXPECT_FALSE(condition_passes(ConditionGE, nzcv_of_status(0x80000000u)));
}

// ---- The shifter ----

struct ShiftCase {
  const char *name;
  uint32_t type;
  uint32_t value;
  // For the immediate form this is the encoded amount, 0 to 31, where 0 is a special case for
  // every type but LSL; for the register form it is 0 to 255 and 0 means no shift.
  uint32_t amount;
  uint32_t carry_in;
  uint32_t result;
  uint32_t carry;
};

// Runs one table through either shifter entry point. The two agree for amounts 1 to 31 and differ
// at 0 for LSR, ASR and ROR, so by_register must match the table the rows were written for.
void check_shifts(const ShiftCase *cases, size_t count, bool by_register) {
  for (size_t i = 0; i < count; ++i) {
    const ShiftCase &c = cases[i];
    SCOPED_TRACE(c.name);
    const ShiftResult got = by_register ? shift_by_register(c.type, c.value, c.amount, c.carry_in)
                                        : shift_by_immediate(c.type, c.value, c.amount, c.carry_in);
    // EXPECT_EQ does not end the test, so a wrong value still lets the carry and the remaining
    // rows be checked.
    EXPECT_EQ(got.value, c.result);
    EXPECT_EQ(got.carry, c.carry);
  }
}

// 0x80000003 has bits 31, 1 and 0 set; the carry in is chosen to differ
// from the carry out wherever the shift makes its own carry.
TEST(Shifter, ByImmediateAmount) {
  // Amounts must stay within 0 to 31, since the immediate form has no branch for larger ones. In
  // the last row, rotating 0x80000003 right by 31 equals rotating it left by 1, giving 7, and the
  // carry is bit 30, which is clear.
  const ShiftCase cases[] = {
      {"LSL #0 keeps the operand and the carry (1)", ShiftLSL, 0x80000003u, 0, 1, 0x80000003u, 1},
      {"LSL #0 keeps the operand and the carry (0)", ShiftLSL, 0x80000003u, 0, 0, 0x80000003u, 0},
      {"LSL #1 carries bit 31", ShiftLSL, 0x80000003u, 1, 0, 0x00000006u, 1},
      {"LSL #31 carries bit 1", ShiftLSL, 0x80000003u, 31, 0, 0x80000000u, 1},
      {"LSL #31 carries bit 1 (clear)", ShiftLSL, 0x00000001u, 31, 1, 0x80000000u, 0},
      {"LSR #0 means 32: zero, carry bit 31", ShiftLSR, 0x80000003u, 0, 0, 0, 1},
      {"LSR #0 means 32: carry bit 31 clear", ShiftLSR, 0x7FFFFFFFu, 0, 1, 0, 0},
      {"LSR #1 carries bit 0", ShiftLSR, 0x80000003u, 1, 0, 0x40000001u, 1},
      {"LSR #31 carries bit 30", ShiftLSR, 0x80000003u, 31, 1, 0x00000001u, 0},
      {"ASR #0 means 32: fills with bit 31 set", ShiftASR, 0x80000003u, 0, 0, 0xFFFFFFFFu, 1},
      {"ASR #0 means 32: fills with bit 31 clear", ShiftASR, 0x40000000u, 0, 1, 0, 0},
      {"ASR #1 keeps the sign", ShiftASR, 0x80000003u, 1, 0, 0xC0000001u, 1},
      {"ASR #31 carries bit 30", ShiftASR, 0x80000003u, 31, 1, 0xFFFFFFFFu, 0},
      {"ASR #31 of a positive value", ShiftASR, 0x40000000u, 31, 0, 0, 1},
      {"ROR #0 is RRX: carry in to bit 31, bit 0 out", ShiftROR, 0x80000003u, 0, 1, 0xC0000001u, 1},
      {"RRX with the carry clear", ShiftROR, 0x80000003u, 0, 0, 0x40000001u, 1},
      {"RRX of an even value carries 0", ShiftROR, 0x00000002u, 0, 1, 0x80000001u, 0},
      {"ROR #1 moves bit 0 to bit 31", ShiftROR, 0x80000003u, 1, 0, 0xC0000001u, 1},
      {"ROR #31 is a left rotation by one", ShiftROR, 0x80000003u, 31, 1, 0x00000007u, 0},
  };
  // The count has to be taken here, where cases is still an array; inside check_shifts it is only
  // a pointer and sizeof would give the pointer's size.
  check_shifts(cases, sizeof cases / sizeof cases[0], false);
}

TEST(Shifter, ByRegisterAmount) {
  // The rows sit on both sides of the limits at 0, 32 and 33. ROR reduces the amount modulo 32: 36
  // & 31 is 4, so the carry is bit 3. ROR by 64 reduces to 0 but is not an amount of 0: the carry
  // becomes bit 31 and the carry in of 1 is dropped.
  const ShiftCase cases[] = {
      {"LSL by 0 keeps the operand and the carry", ShiftLSL, 0x80000003u, 0, 1, 0x80000003u, 1},
      {"LSL by 1", ShiftLSL, 0x80000003u, 1, 0, 0x00000006u, 1},
      {"LSL by 31 carries bit 1", ShiftLSL, 0x80000003u, 31, 0, 0x80000000u, 1},
      {"LSL by 32: zero, carry bit 0", ShiftLSL, 0x80000003u, 32, 0, 0, 1},
      {"LSL by 32 of an even value", ShiftLSL, 0xFFFFFFFEu, 32, 1, 0, 0},
      {"LSL by 33: zero, carry 0", ShiftLSL, 0x80000003u, 33, 1, 0, 0},
      {"LSL by 255", ShiftLSL, 0xFFFFFFFFu, 255, 1, 0, 0},
      {"LSR by 0 keeps the operand and the carry", ShiftLSR, 0x80000003u, 0, 0, 0x80000003u, 0},
      {"LSR by 1", ShiftLSR, 0x80000003u, 1, 0, 0x40000001u, 1},
      {"LSR by 31 carries bit 30", ShiftLSR, 0x80000003u, 31, 1, 0x00000001u, 0},
      {"LSR by 32: zero, carry bit 31", ShiftLSR, 0x80000003u, 32, 0, 0, 1},
      {"LSR by 33: zero, carry 0", ShiftLSR, 0x80000003u, 33, 1, 0, 0},
      {"ASR by 0 keeps the operand and the carry", ShiftASR, 0x80000003u, 0, 1, 0x80000003u, 1},
      {"ASR by 1", ShiftASR, 0x80000003u, 1, 0, 0xC0000001u, 1},
      {"ASR by 31 carries bit 30", ShiftASR, 0x80000003u, 31, 1, 0xFFFFFFFFu, 0},
      {"ASR by 32 fills with bit 31", ShiftASR, 0x80000003u, 32, 0, 0xFFFFFFFFu, 1},
      {"ASR by 33 fills with bit 31", ShiftASR, 0x80000003u, 33, 0, 0xFFFFFFFFu, 1},
      {"ASR by 200 of a positive value", ShiftASR, 0x40000000u, 200, 1, 0, 0},
      {"ROR by 0 keeps the operand and the carry", ShiftROR, 0x80000003u, 0, 1, 0x80000003u, 1},
      {"ROR by 1", ShiftROR, 0x80000003u, 1, 0, 0xC0000001u, 1},
      {"ROR by 31", ShiftROR, 0x80000003u, 31, 1, 0x00000007u, 0},
      {"ROR by 32 keeps the operand, carry bit 31", ShiftROR, 0x80000003u, 32, 0, 0x80000003u, 1},
      {"ROR by 33 is ROR by 1", ShiftROR, 0x80000003u, 33, 0, 0xC0000001u, 1},
      {"ROR by 36 is ROR by 4, carry bit 3", ShiftROR, 0x80000003u, 36, 1, 0x38000000u, 0},
      {"ROR by 64 of a positive value carries 0", ShiftROR, 0x40000000u, 64, 1, 0x40000000u, 0},
  };
  check_shifts(cases, sizeof cases / sizeof cases[0], true);
}

// ---- The rotated immediate ----

TEST(Immediates, RotatedImmediateAndItsCarry) {
  struct Case {
    const char *name;
    uint32_t word;  // MOV r0, #... with the rotation in bits 11-8
    uint32_t carry_in;
    uint32_t value;
    uint32_t carry;
  };
  // Rotation 30 comes from bits 11-8 being 15; rotating 0x3F right by 30 is rotating it left by 2,
  // which gives 0xFC with bit 31 clear. The last row shows that the rotation, not the value,
  // decides whether the carry in is replaced.
  const Case cases[] = {
      {"rotation 0 keeps the carry (1)", 0xE3A000FFu, 1, 0x000000FFu, 1},
      {"rotation 0 keeps the carry (0)", 0xE3A000FFu, 0, 0x000000FFu, 0},
      {"1 rotated right by 2: bit 30, carry 0", 0xE3A00101u, 1, 0x40000000u, 0},
      {"2 rotated right by 2: bit 31, carry 1", 0xE3A00102u, 0, 0x80000000u, 1},
      {"0xFF rotated right by 8", 0xE3A004FFu, 0, 0xFF000000u, 1},
      {"0x3F rotated right by 30", 0xE3A00F3Fu, 1, 0x000000FCu, 0},
      {"0 with a rotation still makes its carry", 0xE3A00100u, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ShiftResult got = qor::immediate_operand(c.word, c.carry_in);
    EXPECT_EQ(got.value, c.value);
    EXPECT_EQ(got.carry, c.carry);
    // The value must be the same when it is asked for without the carry.
    EXPECT_EQ(qor::rotated_immediate(c.word), c.value);
  }
  // The carry is bit 31 of the operand it is given (an immediate the
  // simulator has widened), not of the eight encoded bits.
  EXPECT_EQ(qor::immediate_carry(0xE3A00101u, 0xC0000000u, 0), 1u);
  // With rotation 0 the operand is not looked at: its bit 31 is set, yet the carry in of 0 comes
  // back.
  EXPECT_EQ(qor::immediate_carry(0xE3A000FFu, 0xC0000000u, 0), 0u);
}

// ---- Data-processing operations ----

TEST(DataProcessing, ResultsAndTheCarryAndOverflowTheyMake) {
  using namespace isa::qor;
  struct Case {
    const char *name;
    // The rows are filled by position, in the order of data_operation's parameters; swapping two
    // of these names would still compile and silently change what the rows test.
    uint32_t opcode, a, b, carry_in, shifter_carry, overflow_in;
    uint32_t value, carry, overflow;
  };
  // Each of the sixteen opcodes has at least one row. Carry after a subtraction means no borrow: 5
  // - 7 borrows and gives 0, even with both carry inputs at 1, because SUB ignores them. SBC of 5
  // and 3 with carry clear computes 5 - 3 - 1 = 1, and 5 >= 3 + 1 sets the carry.
  const Case cases[] = {
      {"ADD overflows to negative", OpADD, 0x7FFFFFFFu, 1, 0, 0, 0, 0x80000000u, 0, 1},
      {"ADD carries to zero", OpADD, 0xFFFFFFFFu, 1, 0, 0, 1, 0, 1, 0},
      {"CMN like ADD", OpCMN, 0xFFFFFFFFu, 1, 0, 0, 0, 0, 1, 0},
      {"ADC adds the carry in", OpADC, 0xFFFFFFFFu, 0, 1, 0, 0, 0, 1, 0},
      {"ADC overflows through the carry in", OpADC, 0x7FFFFFFFu, 0, 1, 0, 0, 0x80000000u, 0, 1},
      {"SUB borrows: carry clear", OpSUB, 5, 7, 1, 1, 0, 0xFFFFFFFEu, 0, 0},
      {"SUB without borrow: carry set", OpSUB, 7, 5, 0, 0, 0, 2, 1, 0},
      {"SUB overflows to positive", OpSUB, 0x80000000u, 1, 0, 0, 0, 0x7FFFFFFFu, 1, 1},
      {"CMP of equal values", OpCMP, 3, 3, 0, 0, 1, 0, 1, 0},
      {"RSB from zero", OpRSB, 1, 0, 1, 1, 0, 0xFFFFFFFFu, 0, 0},
      {"SBC with carry clear takes one more", OpSBC, 5, 3, 0, 0, 0, 1, 1, 0},
      {"SBC with carry set", OpSBC, 3, 3, 1, 0, 0, 0, 1, 0},
      {"SBC of 0 - 0 with carry clear borrows", OpSBC, 0, 0, 0, 1, 0, 0xFFFFFFFFu, 0, 0},
      {"RSC reverses the operands", OpRSC, 2, 5, 0, 0, 0, 2, 1, 0},
      {"RSC of equal values with carry clear", OpRSC, 3, 3, 0, 0, 0, 0xFFFFFFFFu, 0, 0},
      {"AND takes the shifter carry and keeps V", OpAND, 0xF0F0u, 0xFF00u, 0, 1, 1, 0xF000u, 1, 1},
      {"TST like AND", OpTST, 0xF0F0u, 0x0F0Fu, 1, 0, 0, 0, 0, 0},
      {"EOR", OpEOR, 0xF0F0u, 0xFF00u, 0, 1, 0, 0x0FF0u, 1, 0},
      {"TEQ like EOR", OpTEQ, 0xF0F0u, 0xF0F0u, 0, 0, 1, 0, 0, 1},
      {"ORR", OpORR, 0xF0F0u, 0xFF00u, 1, 0, 1, 0xFFF0u, 0, 1},
      {"MOV ignores a", OpMOV, 0x1234u, 0x80u, 0, 1, 0, 0x80u, 1, 0},
      {"BIC clears b's bits in a", OpBIC, 0xFFu, 0x0Fu, 0, 0, 0, 0xF0u, 0, 0},
      {"MVN inverts b", OpMVN, 0x1234u, 0, 1, 0, 1, 0xFFFFFFFFu, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const DataResult got = data_operation(c.opcode, c.a, c.b, c.carry_in, c.shifter_carry, c.overflow_in);
    EXPECT_EQ(got.value, c.value);
    EXPECT_EQ(got.carry, c.carry);
    // Logical operations and moves must hand overflow_in back unchanged, while arithmetic ones
    // replace it: the second ADD row passes in 1 and expects 0.
    EXPECT_EQ(got.overflow, c.overflow);
  }
}

// ---- Qor fields of hand-assembled words ----

TEST(QorFields, DataProcessingWords) {
  using namespace isa::qor;
  // ADDNES r1, r2, r3, LSL #4
  const uint32_t add = 0x10921203u;
  EXPECT_EQ(condition(add), 1u);
  EXPECT_EQ(group(add), 0u);
  // Bits 24-21 are 0100, which is 4. They straddle two hex digits of the word: the lowest bit of
  // the 0 and the top three bits of the 9, whose last bit is the S bit.
  EXPECT_EQ(opcode(add), uint32_t(OpADD));
  EXPECT_TRUE(sets_flags(add));
  EXPECT_FALSE(immediate_form(add));
  EXPECT_EQ(rn(add), 2u);
  EXPECT_EQ(rd(add), 1u);
  EXPECT_EQ(rm(add), 3u);
  EXPECT_EQ(shift_type(add), uint32_t(ShiftLSL));
  // Bits 11-7 are 00100: the hex digit 2 followed by a clear bit 7.
  EXPECT_EQ(shift_amount(add), 4u);
  EXPECT_FALSE(shifts_by_register(add));

  // MOV r0, r1, ROR r2
  const uint32_t mov = 0xE1A00271u;
  EXPECT_EQ(condition(mov), uint32_t(ConditionAL));
  EXPECT_EQ(opcode(mov), uint32_t(OpMOV));
  EXPECT_FALSE(sets_flags(mov));
  // Bit 4 decides how bits 11-7 are read. With it set, bits 11-8 name Rs; shift_amount would still
  // return 4 for this word, so callers must test this bit first.
  EXPECT_TRUE(shifts_by_register(mov));
  EXPECT_EQ(rs(mov), 2u);
  EXPECT_EQ(shift_type(mov), uint32_t(ShiftROR));
  EXPECT_EQ(rm(mov), 1u);

  // MSR CPSR_fc, r0 and MSR SPSR_fc, r0: fields f and c, the SPSR by bit 22
  EXPECT_EQ(status_fields(0xE129F000u), 9u);
  EXPECT_EQ(miscellaneous_op(0xE129F000u), 1u);
  EXPECT_FALSE((0xE129F000u & StatusBit) != 0);
  // Bit 22 is the upper bit of the two-bit operation, so choosing the SPSR turns operation 1 into
  // 3, and StatusBit tests that same bit.
  EXPECT_EQ(miscellaneous_op(0xE169F000u), 3u);
  EXPECT_TRUE((0xE169F000u & StatusBit) != 0);

  // MOV r0, #0x3F, 30 (bits 11-8 = 15)
  const uint32_t immediate = 0xE3A00F3Fu;
  EXPECT_TRUE(immediate_form(immediate));
  EXPECT_EQ(immediate8(immediate), 0x3Fu);
  EXPECT_EQ(rotation(immediate), 30u);
}

TEST(QorFields, TransferWords) {
  using namespace isa::qor;
  // LDRB r3, [r4, #-0x123]!
  const uint32_t ldrb = 0xE5743123u;
  EXPECT_EQ(group(ldrb), 5u);
  EXPECT_TRUE(pre_indexed(ldrb));
  // The sign of the offset lives only in the U bit: offset12 below gives plain 0x123, and the
  // caller has to subtract it.
  EXPECT_FALSE(up(ldrb));
  EXPECT_TRUE(byte_transfer(ldrb));
  EXPECT_TRUE(writes_back(ldrb));
  EXPECT_TRUE(loads(ldrb));
  EXPECT_EQ(rn(ldrb), 4u);
  EXPECT_EQ(rd(ldrb), 3u);
  EXPECT_EQ(offset12(ldrb), 0x123u);

  // LDRH r5, [r6, #0xAB]: the offset split over bits 11-8 and 3-0
  const uint32_t ldrh = 0xE1D65ABBu;
  EXPECT_TRUE((ldrh & ImmediateOffsetBit) != 0);
  // Bits 11-8 hold 0xA and bits 3-0 hold 0xB; the 0xB between them in bits 7-4 belongs to the
  // encoding and must not leak into the offset.
  EXPECT_EQ(split_offset(ldrh), 0xABu);
  EXPECT_EQ(halfword_form(ldrh), 1u);
  EXPECT_EQ(rn(ldrh), 6u);
  EXPECT_EQ(rd(ldrh), 5u);

  // LDMIA r13!, {r4, r5, pc}
  const uint32_t ldm = 0xE8BD8030u;
  EXPECT_EQ(rn(ldm), 13u);
  // Bit n stands for register n: 0x8030 has bits 15, 5 and 4 set.
  EXPECT_EQ(register_list(ldm), 0x8030u);
  EXPECT_TRUE((ldm & PcListBit) != 0);
  EXPECT_FALSE(pre_indexed(ldm));
  EXPECT_TRUE(up(ldm));
  EXPECT_TRUE(writes_back(ldm));
  EXPECT_FALSE((ldm & StatusBit) != 0);
  // P is clear and U is set, so the two bits read as 01.
  EXPECT_EQ(block_mode(ldm), 1u);  // increment after
  // STMDB r13!, {r4, r14}: decrement before
  EXPECT_EQ(block_mode(0xE92D4010u), 2u);
  EXPECT_EQ(register_list(0xE92D4010u), 0x4010u);

  // UMULL r1, r2, r3, r4: RdLo r1, RdHi r2, Rm r3, Rs r4
  const uint32_t umull = 0xE0821493u;
  // The low word's register sits where other groups keep Rd and the high word's where they keep
  // Rn, so mixing up the two pairs would swap the halves of the result.
  EXPECT_EQ(rd_lo(umull), 1u);
  EXPECT_EQ(rd_hi(umull), 2u);
  EXPECT_EQ(rm(umull), 3u);
  EXPECT_EQ(rs(umull), 4u);

  // MCR p15, 0, r0, c1, c0, 0 and LDC p6, c2, [r3, #0x40]
  EXPECT_EQ(coprocessor(0xEE010F10u), 15u);
  EXPECT_EQ(rd(0xEE010F10u), 0u);
  EXPECT_EQ(coprocessor(0xED932610u), 6u);
  // The field counts words: 0x10 words are the 0x40 bytes of the assembly form.
  EXPECT_EQ(offset8(0xED932610u), 0x10u);
}

TEST(QorFields, BranchesAndSoftwareInterrupts) {
  using namespace isa::qor;
  struct Case {
    const char *name;
    uint32_t word;
    bool link;
    uint32_t displacement;
  };
  // Offsets are words, sign-extended from 24 bits and then multiplied by 4. 0xFFFFFE is -2, hence
  // -8 bytes; 0x800000 is the most negative offset, -0x2000000 bytes, held as the unsigned
  // 0xFE000000.
  const Case cases[] = {
      {"B forward 16 words", 0xEA000010u, false, 0x40u},
      {"BL to itself: -8 from the PC as read", 0xEBFFFFFEu, true, 0xFFFFFFF8u},
      {"B at the far end backwards", 0xEA800000u, false, 0xFE000000u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(links(c.word), c.link);
    EXPECT_EQ(branch_displacement(c.word), c.displacement);
  }
  EXPECT_EQ(branch_offset(0xEBFFFFFEu), -2);
  // The largest forward offset: bit 23 is clear, so sign extension must leave it positive.
  EXPECT_EQ(branch_offset(0xEA7FFFFFu), 0x7FFFFF);
  // BLX to Lisk code: bit 24 adds a halfword.
  EXPECT_EQ(exchange_displacement(0xFB000001u), 6u);
  // With bit 24 clear only the one-word offset remains, 4 bytes; the word above has it set and
  // reaches 6. In this form the bit is part of the target and does not mean link.
  EXPECT_EQ(exchange_displacement(0xFA000001u), 4u);
  EXPECT_EQ(swi_number(0xEF123456u), 0x123456u);
}

// ---- Lisk fields of hand-assembled halfwords ----

TEST(LiskFields, RegistersAndImmediates) {
  using namespace isa::lisk;
  // LSR r1, r2, #5
  EXPECT_EQ(format(0x0951u), 1u);
  // The shift type is the low two bits of the format, so for formats 0 to 2 both numbers agree.
  EXPECT_EQ(shift_type(0x0951u), 1u);
  EXPECT_EQ(imm5(0x0951u), 5u);
  EXPECT_EQ(second_register(0x0951u), 2u);
  EXPECT_EQ(low_register(0x0951u), 1u);
  // ADD r0, r1, #3
  EXPECT_EQ(format(0x1CC8u), 3u);
  // The same three bits can name a register; here they are the immediate 3.
  EXPECT_EQ(third_field(0x1CC8u), 3u);
  EXPECT_EQ(second_register(0x1CC8u), 1u);
  EXPECT_EQ(low_register(0x1CC8u), 0u);
  // MOV r5, #0xA7
  EXPECT_EQ(high_register(0x25A7u), 5u);
  EXPECT_EQ(imm8(0x25A7u), 0xA7u);
  // ADD r9, r12: both registers high
  EXPECT_EQ(high_operation(0x44E1u), 0u);
  // H1 is not next to Rd, so it is added as 8: 1 + 8 is 9. H2 lies directly above Rm, so high_rm
  // takes all four bits in one cut, 1100, which is 12.
  EXPECT_EQ(high_rd(0x44E1u), 9u);
  EXPECT_EQ(high_rm(0x44E1u), 12u);
  // BX r14
  EXPECT_EQ(high_operation(0x4770u), 3u);
  EXPECT_EQ(h1(0x4770u), 0u);
  EXPECT_EQ(high_rm(0x4770u), 14u);
  // LDR r2, [r7, #0x7C]
  EXPECT_TRUE(loads(0x6FFAu));
  // The field counts words for this transfer: 31 * 4 is 0x7C.
  EXPECT_EQ(imm5(0x6FFAu), 31u);
  EXPECT_EQ(second_register(0x6FFAu), 7u);
  EXPECT_EQ(low_register(0x6FFAu), 2u);
  // POP {r0, r4, pc}
  EXPECT_TRUE(loads(0xBD11u));
  EXPECT_TRUE(list_extra(0xBD11u));
  // The list covers only r0 to r7, so pc does not appear in it; it is known only from list_extra.
  EXPECT_EQ(register_list(0xBD11u), 0x11u);
}

TEST(LiskFields, Branches) {
  using namespace isa::lisk;
  // BNE to itself: -4 from the PC as read.
  EXPECT_EQ(format(0xD1FEu), uint32_t(FormatConditionalBranch));
  // Bit 11 belongs to both the format and the condition, so conditions 8 and above come out as
  // format 27; a decoder has to accept 26 and 27.
  EXPECT_EQ(condition(0xD1FEu), uint32_t(ConditionNE));
  EXPECT_EQ(conditional_displacement(0xD1FEu), 0xFFFFFFFCu);
  // The largest forward reach: 0x7F halfwords are 0xFE bytes.
  EXPECT_EQ(conditional_displacement(0xD07Fu), 0xFEu);
  // B forward 16 halfwords, and back one.
  EXPECT_EQ(format(0xE010u), uint32_t(FormatBranch));
  EXPECT_EQ(branch_displacement(0xE010u), 0x20u);
  EXPECT_EQ(branch_displacement(0xE7FFu), 0xFFFFFFFEu);
  // The halves of a long branch.
  EXPECT_TRUE(is_long_branch_prefix(0xF001u));
  EXPECT_EQ(long_branch_high(0xF001u), 0x1000u);
  // The eleven bits are all ones, -1, so the high part is -0x1000. Only this half carries a sign;
  // the low half is added as an unsigned number.
  EXPECT_EQ(long_branch_high(0xF7FFu), 0xFFFFF000u);
  EXPECT_TRUE(is_long_branch_link(0xF802u));
  // Together with the prefix 0xF001 above, the displacement is 0x1000 + 4 = 0x1004.
  EXPECT_EQ(long_branch_low(0xF802u), 4u);
  EXPECT_TRUE(is_long_branch_exchange(0xE802u));
  // The two second halves differ only in their format, 31 against 29, so each test must reject the
  // other's halfword.
  EXPECT_FALSE(is_long_branch_exchange(0xF802u));
  EXPECT_FALSE(is_long_branch_link(0xE802u));
}

// ---- Bits ----

TEST(Bits, SignExtensionMasksTheFieldFirst) {
  EXPECT_EQ(sign_extend(0x7Fu, 8), 127);
  EXPECT_EQ(sign_extend(0x80u, 8), -128);
  EXPECT_EQ(sign_extend(0x1FFu, 8), -1);  // bit 8 is not part of the field
  // The bits above the field are set and must be dropped before bit 23 is taken as the sign.
  EXPECT_EQ(sign_extend(0xFF800000u, 24), -0x800000);
  // Full width is an edge case: a mask formed with a shift by 32 would be undefined in C++. The
  // same holds for cutting out bits 31 to 0 below.
  EXPECT_EQ(sign_extend(0xFFFFFFFFu, 32), -1);
  EXPECT_EQ(bits_of(0xE1A00271u, 31, 0), 0xE1A00271u);
  EXPECT_EQ(bits_of(0xE1A00271u, 31, 28), 0xEu);
  // Rotation 0 occurs in ordinary immediates, and 32 must behave the same way; a plain pair of
  // shifts would need a shift by 32 in either case.
  EXPECT_EQ(rotate_right(0x80000003u, 0), 0x80000003u);
  EXPECT_EQ(rotate_right(0x80000003u, 32), 0x80000003u);
  EXPECT_EQ(rotate_right(0x80000003u, 4), 0x38000000u);
}

}  // namespace
}  // namespace isa_test

// The Lisk-to-Qor translation, one row per 16-bit form, with the 32-bit
// instructions worked out by hand from the forms' bit layouts, and the long
// branch halves that prepare R14.
#include <gtest/gtest.h>

#include "bare_state.h"
#include "fetch.h"

namespace {

struct Translation {
  uint32_t halfword;
  uint32_t instruction;
};

class LiskTranslation : public ::testing::TestWithParam<Translation> {};

TEST_P(LiskTranslation, GivesTheEquivalentQorInstruction) {
  skivtest::BareState state;
  EXPECT_EQ(Skiv_LiskToQor(state.get(), GetParam().halfword), GetParam().instruction)
      << std::hex << "halfword 0x" << GetParam().halfword;
}

const Translation kTranslations[] = {
    {0x0000, 0xE1B00000},      // LSL r0,r0,#0: MOVS r0,r0
    {0x0088, 0xE1B00101},      // LSL r0,r1,#2
    {0x081A, 0xE1B02023},      // LSR r2,r3,#32 (amount field 0)
    {0x1040, 0xE1B000C0},      // ASR r0,r0,#1
    {0x1888, 0xE0910002},      // ADD r0,r1,r2
    {0x1A88, 0xE0510002},      // SUB r0,r1,r2
    {0x1C00, 0xE2900000},      // ADD r0,r0,#0
    {0x1FE3, 0xE2543007},      // SUB r3,r4,#7
    {0x25C8, 0xE3B050C8},      // MOV r5,#200
    {0x2FFF, 0xE35700FF},      // CMP r7,#255
    {0x3001, 0xE2900001},      // ADD r0,#1
    {0x3902, 0xE2511002},      // SUB r1,#2
    {0x4008, 0xE0100001},      // AND r0,r1
    {0x4048, 0xE0300001},      // EOR r0,r1
    {0x4088, 0xE1B00110},      // LSL r0,r1
    {0x40C8, 0xE1B00130},      // LSR r0,r1
    {0x4108, 0xE1B00150},      // ASR r0,r1
    {0x4148, 0xE0B00001},      // ADC r0,r1
    {0x4188, 0xE0D00001},      // SBC r0,r1
    {0x41C8, 0xE1B00170},      // ROR r0,r1
    {0x4208, 0xE1100001},      // TST r0,r1
    {0x4248, 0xE2710000},      // NEG r0,r1: RSBS r0,r1,#0
    {0x4288, 0xE1500001},      // CMP r0,r1
    {0x42C8, 0xE1700001},      // CMN r0,r1
    {0x4308, 0xE1900001},      // ORR r0,r1
    {0x4340, 0xE0100090},      // MUL r0,r0
    {0x4348, 0xE0100091},      // MUL r0,r1
    {0x4388, 0xE1D00001},      // BIC r0,r1
    {0x43DA, 0xE1F02003},      // MVN r2,r3
    {0x4488, 0xE0888001},      // ADD r8,r1
    {0x4548, 0xE1500009},      // CMP r0,r9
    {0x46F5, 0xE1A0D00E},      // MOV r13,r14
    {0x4400, 0xE7FFFFFF},      // ADD of two low registers in the high form: undefined
    {0x4500, 0xE7FFFFFF},      // CMP likewise
    {0x4600, 0xE7FFFFFF},      // MOV likewise
    {0x4770, 0xE12FFF1E},      // BX r14
    {0x4798, 0xE12FFF33},      // BLX r3
    {0x4803, 0xE59F000C},      // LDR r0,[pc,#12]
    {0x5088, 0xE7810002},      // STR r0,[r1,r2]
    {0x5288, 0xE18100B2},      // STRH r0,[r1,r2]
    {0x5488, 0xE7C10002},      // STRB r0,[r1,r2]
    {0x5688, 0xE19100D2},      // LDRSB r0,[r1,r2]
    {0x5888, 0xE7910002},      // LDR r0,[r1,r2]
    {0x5A88, 0xE19100B2},      // LDRH r0,[r1,r2]
    {0x5C88, 0xE7D10002},      // LDRB r0,[r1,r2]
    {0x5F77, 0xE19670F5},      // LDRSH r7,[r6,r5]
    {0x6048, 0xE5810004},      // STR r0,[r1,#4]
    {0x6848, 0xE5910004},      // LDR r0,[r1,#4]
    {0x77DA, 0xE5C3201F},      // STRB r2,[r3,#31]
    {0x7FDA, 0xE5D3201F},      // LDRB r2,[r3,#31]
    {0x8048, 0xE1C100B2},      // STRH r0,[r1,#2]
    {0x8848, 0xE1D100B2},      // LDRH r0,[r1,#2]
    {0x8FC8, 0xE1D103BE},      // LDRH r0,[r1,#62]: offset 0x3E split into 0x3 << 8 and 0xE
    {0x9102, 0xE58D1008},      // STR r1,[sp,#8]
    {0x9AFF, 0xE59D23FC},      // LDR r2,[sp,#1020]
    {0xA001, 0xE28F0F01},      // ADD r0,pc,#4
    {0xA9FF, 0xE28D1FFF},      // ADD r1,sp,#1020
    {0xB004, 0xE28DDF04},      // ADD sp,#16
    {0xB084, 0xE24DDF04},      // SUB sp,#16
    {0xB403, 0xE92D0003},      // PUSH {r0,r1}
    {0xB500, 0xE92D4000},      // PUSH {lr}
    {0xB600, 0xE7FFFFFF},      // bits 10-7 = 12: undefined
    {0xBC0F, 0xE8BD000F},      // POP {r0-r3}
    {0xBD00, 0xE8BD8000},      // POP {pc}
    {0xBE12, 0xE1200070},      // BKPT 0x12: the immediate is dropped
    {0xB800, 0xE7FFFFFF},      // bits 10-8 = 0: undefined
    {0xC006, 0xE8A00006},      // STMIA r0!,{r1,r2}
    {0xCFFF, 0xE8B700FF},      // LDMIA r7!,{r0-r7}
    {0xD0FF, 0x0AFFFFFF},      // BEQ -1
    {0xD105, 0x1A000005},      // BNE +5
    {0xDE00, 0xE7FFFFFF},      // condition 14: undefined
    {0xDF05, 0xEF000005},      // SWI 5
    {0xE003, 0xEA000003},      // B +3
    {0xE7FE, 0xEAFFFFFE},      // B -2
    {0xEFFFFFFF, 0xEFFFFFFF},  // an aborted fetch passes through
};

INSTANTIATE_TEST_SUITE_P(Forms, LiskTranslation, ::testing::ValuesIn(kTranslations));

// The first half puts R15 plus the sign-extended high offset << 12 in R14 and
// is no operation; the second adds twice its low offset and becomes BL (or
// BLX for the exchange form), which the loop runs as a branch to R14.
TEST(LiskLongBranch, HalvesPrepareR14) {
  skivtest::BareState state;
  state->R[15] = 0x1004;
  EXPECT_EQ(Skiv_LiskToQor(state.get(), 0xF000), 0xE1A00000u);
  EXPECT_EQ(state->R[14], 0x1004u);
  EXPECT_EQ(Skiv_LiskToQor(state.get(), 0xF801), 0xEB000000u);
  EXPECT_EQ(state->R[14], 0x1006u);

  state->R[15] = 0x10004;
  EXPECT_EQ(Skiv_LiskToQor(state.get(), 0xF7FF), 0xE1A00000u);  // offset -1 << 12
  EXPECT_EQ(state->R[14], 0xF004u);
  EXPECT_EQ(Skiv_LiskToQor(state.get(), 0xE802), 0xFB000000u);
  EXPECT_EQ(state->R[14], 0xF008u);
}

}  // namespace

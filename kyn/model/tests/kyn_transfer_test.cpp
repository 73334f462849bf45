// Register transfers, loads and stores of the Kyn model on a stand-in core:
// the system registers, the access rules, the busy answers with their repeat
// calls, the scoreboard, the Belvo answers and the word order of doubles.
#include <string.h>

#include <gtest/gtest.h>

#include "stand_in_core.h"

namespace kyn_transfer_test {

using namespace kyn_model_test;

// Feeds encoded instructions to the transfer handlers and checks the answers, the words moved and
// the time spent waiting. An instruction goes first through OpenModel::run, which repeats the call
// while the answer is busy and moves the core's time on by one each time; loads and stores then
// take their words through separate data calls. In these tests 4 means busy, 6 done, 7 refused,
// and 8 that more words follow. Tests that need an exact moment set core.time and use call instead
// of run.
constexpr uint32_t kFPSID = 0, kFPSCR = 1, kFPEXC = 8, kFPINST = 9;
constexpr uint32_t kUserMode = 0x10;

TEST(KynTransferTest, SystemRegisterWritesKeepTheirFields) {
  OpenModel model;
  uint32_t word = 0xFFFFFFFF;
  // FPINST drops bits 28, 24, 10 and 4 when the program writes it, which turns all ones into
  // 0xEEFFFBEF.
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPINST, 0), &word));
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPINST, 0), &word));
  EXPECT_EQ(0xEEFFFBEFu, word);

  // LEN is three bits from the program; the debugger writes all four.
  word = 0x000F0000;
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPSCR, 0), &word));
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 0), &word));
  EXPECT_EQ(0x00070000u, word);
  word = 0x000F0000;
  // Register 17 of coprocessor 11 is the debugger's number for the FPSCR.
  model.request(11, CoprocessorKind_DebugWrite, CoprocessorRequest_DebugWrite, 17, &word);
  EXPECT_EQ(15u, model.state->fpscr_len);

  // Every FPSCR field the program writes reads back; default-NaN (bit 25)
  // only in run-fast mode.
  word = 0xF3F31F1F;
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPSCR, 0), &word));
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 0), &word));
  EXPECT_EQ(0xF1F31F1Fu, word);

  word = 0x4000070F;  // EN with bits 10:8 and 3:0
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPEXC, 0), &word));
  // Unlike the debugger's form of FPEXC, the program's form shows bits 10:8 and 3:0.
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPEXC, 0), &word));
  EXPECT_EQ(0x4000070Fu, word);

  word = 0x12345678;  // FPSID ignores writes
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPSID, 0), &word));
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSID, 0), &word));
  EXPECT_EQ(0x410000A0u, word);
}

// One instruction, the processor mode and coprocessor state it meets, and whether its first phase
// is accepted (6) or refused (7).
struct AccessCase {
  const char *what;
  CoprocessorKind kind;
  uint32_t instruction;
  bool user_mode;
  uint32_t fpexc;  // EX and EN
  bool debugger_call;
  int expected;
};

// In these rows user mode may read FPSID but not FPEXC or FPINST. A clear EN or a set EX refuses
// FPSCR and data transfers, while FPEXC and FPINST stay reachable with EX set, as an exception
// handler needs. A debugger call lifts the refusal for register transfers but not for loads, as
// the FLDS row shows. The last rows are encodings that are refused even when the coprocessor is
// enabled.
const AccessCase kAccess[] = {
    {"FMRX FPEXC in user mode", CoprocessorKind_MRC, fmrx(kFPEXC, 0), true, 0x40000000, false, 7},
    {"FMRX FPINST in user mode", CoprocessorKind_MRC, fmrx(kFPINST, 0), true, 0x40000000, false, 7},
    {"FMXR FPEXC in user mode", CoprocessorKind_MCR, fmxr(kFPEXC, 0), true, 0x40000000, false, 7},
    {"FMRX FPSID in user mode, disabled", CoprocessorKind_MRC, fmrx(kFPSID, 0), true, 0x00000000, false, 6},
    {"FMRX FPSCR disabled", CoprocessorKind_MRC, fmrx(kFPSCR, 0), false, 0x00000000, false, 7},
    {"FMRX FPSCR with EX", CoprocessorKind_MRC, fmrx(kFPSCR, 0), false, 0xC0000000, false, 7},
    {"FMRX FPEXC with EX", CoprocessorKind_MRC, fmrx(kFPEXC, 0), false, 0xC0000000, false, 6},
    {"FMXR FPINST with EX", CoprocessorKind_MCR, fmxr(kFPINST, 0), false, 0xC0000000, false, 6},
    {"FMRS disabled", CoprocessorKind_MRC, fmsr(3, 0), false, 0x00000000, false, 7},
    {"FMRS disabled, debugger call", CoprocessorKind_MRC, fmsr(3, 0), false, 0x00000000, true, 6},
    {"FMSR with EX, debugger call", CoprocessorKind_MCR, fmsr(3, 0), false, 0xC0000000, true, 6},
    {"FMDLR disabled", CoprocessorKind_MCR, fmdlr(2, 0), false, 0x00000000, false, 7},
    {"FLDS disabled, debugger call", CoprocessorKind_LDC, transfer(false, 12, 0, 1), false, 0x00000000, true, 7},
    {"FSTS with EX", CoprocessorKind_STC, transfer(false, 12, 0, 1), false, 0xC0000000, false, 7},
    {"FMRX of register 2", CoprocessorKind_MRC, fmrx(2, 0), false, 0x40000000, false, 7},
    {"FMRS with opc1 3", CoprocessorKind_MRC, fmsr(3, 0) | 3u << 21, false, 0x40000000, false, 7},
    {"LDC form 0", CoprocessorKind_LDC, transfer(false, 0, 0, 1), false, 0x40000000, false, 7},
    {"LDC form 15", CoprocessorKind_LDC, transfer(false, 15, 0, 1), false, 0x40000000, false, 7},
    {"FMRRS outside run-fast mode", CoprocessorKind_MRRC, 0xEC500A10u, false, 0x40000000, false, 7},
};

TEST(KynTransferTest, AccessRules) {
  for (const AccessCase &c : kAccess) {
    OpenModel model;
    // The fields are set directly because an FMXR would itself be subject to the rules under test.
    // For example 0xC0000000 gives EX 1 and EN 1, and 0x40000000 gives EX 0 and EN 1.
    model.state->fpexc_ex = c.fpexc >> 31;
    model.state->fpexc_en = (c.fpexc >> 30) & 1;
    model.state->debugger_call = c.debugger_call ? 1 : 0;
    if (c.user_mode) model.core.cpsr = kUserMode;
    uint32_t words[2] = {0, 0};
    EXPECT_EQ(c.expected, model.run(c.kind, c.instruction, words)) << c.what;
  }
}

TEST(KynTransferTest, PendingRegisterIsReadAtTheFirstCallAndWaitedFor) {
  OpenModel model;
  model.core.time = 10;
  uint32_t word = 0x40490FDB;
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmsr(5, 0), &word));  // ready at 14
  EXPECT_EQ(10u, model.core.time);
  model.core.time = 11;
  uint32_t read = 0;
  // The value is delivered together with the busy answer, so a caller must keep the word from the
  // first call.
  EXPECT_EQ(4, model.call(CoprocessorKind_MRC, CoprocessorPhase_First, fmsr(5, 0), &read));
  EXPECT_EQ(0x40490FDBu, read);
  read = 0xBAD;  // the repeat calls only wait
  model.core.time = 13;
  EXPECT_EQ(4, model.call(CoprocessorKind_MRC, CoprocessorPhase_Repeat, fmsr(5, 0), &read));
  // Time 13 is one short of the ready time; at 14 the wait ends, so the ready time itself counts
  // as ready.
  model.core.time = 14;
  EXPECT_EQ(6, model.call(CoprocessorKind_MRC, CoprocessorPhase_Repeat, fmsr(5, 0), &read));
  EXPECT_EQ(0xBADu, read);
  // The interlock is cleared: a second read does not wait.
  EXPECT_EQ(6, model.call(CoprocessorKind_MRC, CoprocessorPhase_First, fmsr(5, 0), &read));
}

TEST(KynTransferTest, SystemReadsWaitForCompareFlagsOrTheLastCDP) {
  OpenModel model;
  model.core.time = 40;
  model.state->flags_ready_at = 50;
  model.state->result_pending_until = 80;
  uint32_t word, busy;
  // With Rd 15 this is FMSTAT, which moves the flags. It waits from 40 to flags_ready_at, 50, and
  // ignores result_pending_until.
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 15), &word, &busy));
  EXPECT_EQ(10u, busy);  // the flags transfer waits for the compare only
  // The first read left the time at 50, so the wait until 80 + 3 = 83 takes 33 busy answers.
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 0), &word, &busy));
  EXPECT_EQ(33u, busy);                     // until 3 cycles after the end: 83
  EXPECT_EQ(0, model.state->saved_answer);  // the plain wait saves nothing
}

TEST(KynTransferTest, WriteAfterReadWaitsForTheStoredData) {
  OpenModel model;
  model.core.time = 20;
  CoreBus_SetCycles(&model.core.bus, 30);
  const uint32_t fsts = transfer(false, 12, 2, 1);  // FSTS S2
  EXPECT_EQ(6, model.run(CoprocessorKind_STC, fsts));
  uint32_t word = 0;
  // The data call marks S2 in read_mask, one bit per single register; until the mark is dealt
  // with, a write to S2 must wait so that it cannot overtake the store.
  EXPECT_EQ(6, model.call(CoprocessorKind_STC, CoprocessorPhase_Data, fsts, &word));
  EXPECT_EQ(1u << 2, model.state->read_mask);
  word = 7;
  uint32_t busy = 0;
  // The ten busy answers carry the time from 20 to 30, the cycle count given to the bus above.
  // Finishing the wait also clears the mark.
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmsr(2, 0), &word, &busy));
  EXPECT_EQ(10u, busy);
  EXPECT_EQ(0u, model.state->read_mask);
}

TEST(KynTransferTest, BigEndianDoubleLoadStartsWithTheHighWord) {
  for (uint32_t big_endian : {0u, 1u}) {
    OpenModel model;
    model.state->big_endian = big_endian;
    // The first register is given as a single number, so 2 means D1. Form 12 moves one register,
    // whose length follows from the precision, and the offset of 0 plays no part in the word
    // count.
    const uint32_t fldd = transfer(true, 12, 2, 0);  // FLDD D1
    EXPECT_EQ(6, model.run(CoprocessorKind_LDC, fldd));
    EXPECT_EQ(6, model.call(CoprocessorKind_LDC, CoprocessorPhase_LoadStart, fldd));
    uint32_t first = 0x11111111, second = 0x22222222;
    EXPECT_EQ(8, model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldd, &first));
    EXPECT_EQ(6, model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldd, &second));
    // The even register holds the low word of a double. Little-endian memory delivers that word
    // first, big-endian memory the high word, so there the first word belongs in register 3.
    EXPECT_EQ(big_endian ? 0x22222222u : 0x11111111u, model.state->visible_regs[2]);
    EXPECT_EQ(big_endian ? 0x11111111u : 0x22222222u, model.state->visible_regs[3]);
    // The store gives the words back in the same order.
    const uint32_t fstd = transfer(true, 12, 2, 0);
    // The encoding equals the load's; the kind passed to run picks the store handler.
    EXPECT_EQ(6, model.run(CoprocessorKind_STC, fstd));
    uint32_t out[2];
    EXPECT_EQ(8, model.call(CoprocessorKind_STC, CoprocessorPhase_Data, fstd, &out[0]));
    EXPECT_EQ(6, model.call(CoprocessorKind_STC, CoprocessorPhase_Data, fstd, &out[1]));
    EXPECT_EQ(0x11111111u, out[0]);
    EXPECT_EQ(0x22222222u, out[1]);
  }
}

TEST(KynTransferTest, OddDoubleMultipleSkipsItsLastWord) {
  OpenModel model;
  // D3's low word gets a pattern in the working bank, which must come through to the visible bank
  // unharmed.
  model.state->regs[6] = 0x5A5A5A5A;
  const uint32_t fldmd = transfer(true, 4, 4, 3);  // FLDMIAD D2, 3 words
  EXPECT_EQ(6, model.run(CoprocessorKind_LDC, fldmd));
  uint32_t words[3] = {1, 2, 3};
  EXPECT_EQ(8, model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldmd, &words[0]));
  EXPECT_EQ(8, model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldmd, &words[1]));
  // Three words hold one whole double and one word over. The third is still taken from the bus, to
  // keep the transfer's length, but is not written to register 6.
  EXPECT_EQ(6, model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldmd, &words[2]));
  EXPECT_EQ(1u, model.state->visible_regs[4]);
  EXPECT_EQ(2u, model.state->visible_regs[5]);
  EXPECT_EQ(0x5A5A5A5Au, model.state->visible_regs[6]);
}

// The answer to the decoding call and to the first data call for one load or store.
struct BelvoCase {
  const char *what;
  CoprocessorKind kind;
  uint32_t instruction;
  int decode_answer;
  int first_data_answer;  // 0: not looked at
};

// On this interface 9 announces that one word is left. A one-word transfer says so at decode, and
// a two-word load after its first word. With three words two are still to come after the first, so
// the answer is 8. FSTD answers 8 after its first word where FLDD answers 9.
const BelvoCase kBelvo[] = {
    {"FLDMS of one word", CoprocessorKind_LDC, transfer(false, 4, 0, 1), 9, 6},
    {"FLDMS of two words", CoprocessorKind_LDC, transfer(false, 4, 0, 2), 6, 9},
    {"FLDMS of three words", CoprocessorKind_LDC, transfer(false, 4, 0, 3), 6, 8},
    {"FLDS", CoprocessorKind_LDC, transfer(false, 12, 0, 0), 9, 6},
    {"FLDD", CoprocessorKind_LDC, transfer(true, 12, 0, 0), 6, 9},
    {"FSTMS of one word", CoprocessorKind_STC, transfer(false, 4, 0, 1), 9, 6},
    {"FSTS", CoprocessorKind_STC, transfer(false, 12, 0, 0), 9, 6},
    {"FSTD", CoprocessorKind_STC, transfer(true, 12, 0, 0), 6, 8},
};

TEST(KynTransferTest, BelvoInterfaceAnswers) {
  for (const BelvoCase &c : kBelvo) {
    OpenModel model({{"BELVOCOPROCESSORINTERFACE", "TRUE"}});
    EXPECT_EQ(c.decode_answer, model.run(c.kind, c.instruction)) << c.what;
    uint32_t word = 0;
    EXPECT_EQ(c.first_data_answer, model.call(c.kind, CoprocessorPhase_Data, c.instruction, &word)) << c.what;
  }
}

TEST(KynTransferTest, PairTransfersInRunFastMode) {
  OpenModel model({{"KYNR2", "TRUE"}});
  // FMSRR {S31, S0}: Fm = 15, M = 1.
  uint32_t words[2] = {0xAAAA0001, 0xBBBB0002};
  // The first register is 2 x 15 + 1 = 31; the one after it would be 32 and wraps round to S0.
  EXPECT_EQ(6, model.run(CoprocessorKind_MCRR, 0xEC400A3Fu, words));
  EXPECT_EQ(0xAAAA0001u, model.state->visible_regs[31]);
  EXPECT_EQ(0xBBBB0002u, model.state->visible_regs[0]);
  // FMDRR D3, then FMRRD back.
  words[0] = 0x11111111;
  words[1] = 0x3FF00000;
  model.core.time = 100;
  EXPECT_EQ(6, model.run(CoprocessorKind_MCRR, 0xEC400B13u, words));
  EXPECT_EQ(0x11111111u, model.state->regs[6]);
  EXPECT_EQ(0x3FF00000u, model.state->regs[7]);
  uint32_t out[2] = {0, 0};
  model.core.time = 200;
  // This word differs from the FMDRR above only in bit 20, the direction. D3 is registers 6 and 7,
  // with the low word in the first transfer word.
  EXPECT_EQ(6, model.run(CoprocessorKind_MRRC, 0xEC500B13u, out));
  EXPECT_EQ(0x11111111u, out[0]);
  EXPECT_EQ(0x3FF00000u, out[1]);
}

}  // namespace kyn_transfer_test

// Register transfers, loads and stores of the Kyn_nosup model, with their
// refusal rules.
#include <gtest/gtest.h>

#include <vector>

#include "nosup_model.h"

namespace kyn_nosup_test {
namespace {

using kyn_model_test::cdp_single;
using kyn_model_test::fmdhr;
using kyn_model_test::fmdlr;
using kyn_model_test::fmrx;
using kyn_model_test::fmsr;
using kyn_model_test::fmxr;
using kyn_model_test::transfer;

// Bit 20 turns an MCR encoding, such as the one fmsr() or fmdhr() builds, into the matching MRC.
const uint32_t kMrcBit = 0x00100000u;

// Leaves a bounce (FADDS with an infinity operand) pending.
void bounce(NosupModel &model) {
  // Runs FADDS S0, S2, S4 with infinity in S2, so the model must already be enabled. The add
  // itself answers Done and only sets fpexc_ex; it is later instructions that are refused. A
  // failed ASSERT leaves just this helper, and the calling test goes on.
  model.set_s(2, 0x7F800000u);
  ASSERT_EQ(model.cdp(cdp_single(6, 0, 2, 4)), CoprocessorResult_Done);
  ASSERT_EQ(model.state->fpexc_ex, 1u);
}

// Each case gets a new model, so a bounce or mode from one row cannot affect the next. Together
// the rows show that a debugger call lifts the refusals for a disabled and for a bounced
// coprocessor, and that FPSID can be read in user mode while disabled.
TEST(NosupTransfer, SystemRegisterAccessRules) {
  struct Case {
    const char *name;
    bool enabled, bounced, user_mode, debugger_call;
    uint32_t instruction;
    int answer;
  };
  const uint32_t fmrs = fmsr(0, 1) | kMrcBit;
  const Case cases[] = {
      {"FPEXC in user mode", true, false, true, false, fmrx(8, 1), CoprocessorResult_Cannot},
      {"FPINST in user mode", true, false, true, false, fmrx(9, 1), CoprocessorResult_Cannot},
      {"FPEXC while bounced, privileged", true, true, false, false, fmrx(8, 1), CoprocessorResult_Done},
      {"FPSID while disabled", false, false, true, false, fmrx(0, 1), CoprocessorResult_Done},
      {"FPSCR while disabled", false, false, false, false, fmrx(1, 1), CoprocessorResult_Cannot},
      {"FPSCR while bounced", true, true, false, false, fmrx(1, 1), CoprocessorResult_Cannot},
      {"FPSCR while bounced, in a debugger call", true, true, false, true, fmrx(1, 1), CoprocessorResult_Done},
      {"FMRS while bounced", true, true, false, false, fmrs, CoprocessorResult_Cannot},
      {"FMRS while bounced, in a debugger call", true, true, false, true, fmrs, CoprocessorResult_Done},
      {"FMRS while disabled, in a debugger call", false, false, false, true, fmrs, CoprocessorResult_Done},
      {"system register 2", true, false, false, false, fmrx(2, 1), CoprocessorResult_Cannot},
      {"opc1 3", true, false, false, false, fmsr(0, 1) | kMrcBit | 3u << 21, CoprocessorResult_Cannot},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NosupModel model;
    if (c.enabled) model.enable();
    if (c.bounced) bounce(model);
    // Must come after enable() and bounce(): in user mode the FPEXC write that enables the
    // coprocessor would be refused.
    if (c.user_mode) model.core.cpsr = 0x10;
    if (c.debugger_call) model.event(CoreEvent_DebuggerCallStart, 0);
    uint32_t word = 0;
    EXPECT_EQ(model.mrc(c.instruction, &word), c.answer);
  }
}

TEST(NosupTransfer, SystemRegisterWrites) {
  NosupModel model;
  model.enable();
  bounce(model);
  // FMXR FPEXC with EN only clears the bounce.
  EXPECT_EQ(model.mcr(fmxr(8, 0), 0x40000000u), CoprocessorResult_Done);
  EXPECT_EQ(model.fpexc(), 0x40000000u);
  // In 0x735 bits 5:4 are set and get lost, which leaves 0x705.
  EXPECT_EQ(model.mcr(fmxr(8, 0), 0x40000735u), CoprocessorResult_Done);
  EXPECT_EQ(model.fpexc(), 0x40000705u);  // bits 10:8 and 3:0 kept
  model.mcr(fmxr(8, 0), 0x40000000u);
  EXPECT_EQ(model.mcr(fmxr(9, 0), 0), CoprocessorResult_Done);
  // Writing all zeros and then all ones shows which bits are fixed. Bits 31:29, 27:25, 11 and 9
  // always come out set, and bits 28, 24, 10 and 4 always clear. The reset value 0xE0000000 lacks
  // some of the set bits, so they are forced by the write, not the read.
  EXPECT_EQ(model.fpinst(), 0xEE000A00u);
  EXPECT_EQ(model.mcr(fmxr(9, 0), 0xFFFFFFFFu), CoprocessorResult_Done);
  EXPECT_EQ(model.fpinst(), 0xEEFFFBEFu);
  // FMXR FPSCR: LEN keeps bits 18:16; bit 24 is flush-to-zero; bit 25 only in
  // run-fast mode.
  EXPECT_EQ(model.mcr(fmxr(1, 0), 0x030F0000u), CoprocessorResult_Done);
  EXPECT_EQ(model.state->fpscr_len, 7u);
  EXPECT_EQ(model.state->fp_context.flush_to_zero, 1u);
  uint32_t fpscr = 0;
  model.mrc(fmrx(1, 0), &fpscr);
  // From 0x030F0000, LEN drops from 15 to 7 and bit 25 goes because this model is not in run-fast
  // mode, which leaves 0x01070000.
  EXPECT_EQ(fpscr, 0x01070000u);
  EXPECT_EQ(model.mcr(fmxr(0, 0), 0), CoprocessorResult_Done);  // FPSID: ignored
  model.core.cpsr = 0x10;
  EXPECT_EQ(model.mcr(fmxr(8, 0), 0), CoprocessorResult_Cannot);
}

// D3 overlays S6 and S7, so FMDLR must show in S6 and FMDHR in S7, without disturbing S5.
TEST(NosupTransfer, SingleAndDoubleRegisterMoves) {
  NosupModel model;
  model.enable();
  EXPECT_EQ(model.mcr(fmsr(5, 0), 0x11111111u), CoprocessorResult_Done);
  EXPECT_EQ(model.mcr(fmdlr(3, 0), 0x22222222u), CoprocessorResult_Done);
  EXPECT_EQ(model.mcr(fmdhr(3, 0), 0x33333333u), CoprocessorResult_Done);
  EXPECT_EQ(model.s(5), 0x11111111u);
  EXPECT_EQ(model.s(6), 0x22222222u);
  EXPECT_EQ(model.s(7), 0x33333333u);
  uint32_t word = 0;
  EXPECT_EQ(model.mrc(fmdhr(3, 0) | kMrcBit, &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x33333333u);
  // FMDHR with index 31 (D15 with N set) goes to S0: nothing indexes S32.
  EXPECT_EQ(model.mcr(fmdhr(15, 0) | 0x80u, 0x44444444u), CoprocessorResult_Done);
  EXPECT_EQ(model.s(0), 0x44444444u);
}

TEST(NosupTransfer, PairTransfersOnlyInRunFastMode) {
  // The low four bits and bit 5 give the first register, 15 * 2 + 1 = 31. The second is the next
  // one, which wraps from 32 to 0.
  const uint32_t fmrrs = 0xEC500A10u | 1u << 12 | 2u << 16 | 15u | 1u << 5;  // S31 and then S0
  {
    NosupModel model;
    model.enable();
    uint32_t data[2] = {0, 0};
    EXPECT_EQ(model.call(CoprocessorKind_MRRC, 0, fmrrs, data), CoprocessorResult_Cannot);
  }
  NosupModel model({{"KYNR2", "TRUE"}});
  model.enable();
  model.set_s(31, 0xAAAA0031u);
  model.set_s(0, 0xAAAA0000u);
  uint32_t data[2] = {0, 0};
  EXPECT_EQ(model.call(CoprocessorKind_MRRC, 0, fmrrs, data), CoprocessorResult_Done);
  EXPECT_EQ(data[0], 0xAAAA0031u);
  EXPECT_EQ(data[1], 0xAAAA0000u);
  uint32_t in[2] = {0x5, 0x6};
  // Coprocessor number 11 in bits 11:8 makes this a double transfer, so D2 takes in[0] as its low
  // word in S4 and in[1] as its high word in S5.
  EXPECT_EQ(model.call(CoprocessorKind_MCRR, 0, 0xEC400B10u | 2u, in), CoprocessorResult_Done);  // D2
  EXPECT_EQ(model.s(4), 0x5u);
  EXPECT_EQ(model.s(5), 0x6u);
}

// Answers of a whole load or store: the setup call, then one per word.
std::vector<int> run_transfer(NosupModel &model, CoprocessorKind kind, uint32_t instruction,
                              std::vector<uint32_t> *words) {
  // A transfer of n words gives n + 1 answers when it completes. A refused setup call gives a
  // single answer, because Cannot ends the loop before any data call.
  std::vector<int> answers;
  int answer = model.call(kind, CoprocessorPhase_First, instruction);
  answers.push_back(answer);
  size_t next = 0;
  while (answer == CoprocessorResult_Done || answer == CoprocessorResult_MoreData ||
         answer == CoprocessorResult_LastData) {
    // Done has two meanings: from the setup call it lets the data calls begin, and from a data
    // call it ends the transfer. The size check tells them apart.
    if (answers.size() > 1 && answer == CoprocessorResult_Done) break;
    // A load that asks for more words than the vector holds is fed zeros. A store also starts from
    // zero, so a word the handler leaves unwritten is recorded as 0.
    uint32_t data = kind == CoprocessorKind_LDC && next < words->size() ? (*words)[next] : 0;
    answer = model.call(kind, CoprocessorPhase_Data, instruction, &data);
    // Stored words are appended, so a vector that is not empty keeps its old contents in front.
    if (kind == CoprocessorKind_STC) words->push_back(data);
    ++next;
    answers.push_back(answer);
    // Stops a transfer that never answers Done, so that it fails the comparison instead of hanging
    // the test.
    if (answers.size() > 40) break;
  }
  return answers;
}

// Compares the whole sequence of answers, since the Belvo interface changes only how the end of a
// transfer is announced and not the number of calls.
TEST(NosupTransfer, LoadsAndStores) {
  struct Case {
    const char *name;
    bool belvo;
    CoprocessorKind kind;
    uint32_t instruction;
    std::vector<int> answers;
  };
  const int done = CoprocessorResult_Done, more = CoprocessorResult_MoreData, last = CoprocessorResult_LastData;
  // name, belvo, kind, instruction, answers
  // clang-format off
  const Case cases[] = {
      {"FSTMS of three words", false, CoprocessorKind_STC, transfer(false, 0x4, 4, 3), {done, more, more, done}},
      {"FSTMS of three words, Belvo interface", true, CoprocessorKind_STC, transfer(false, 0x4, 4, 3), {done, more, last, done}},
      {"FLDMS of one word, Belvo interface", true, CoprocessorKind_LDC, transfer(false, 0x4, 4, 1), {last, done}},
      {"FSTMS of one word, Belvo interface", true, CoprocessorKind_STC, transfer(false, 0x4, 4, 1), {last, done}},
      {"FLDS, Belvo interface", true, CoprocessorKind_LDC, transfer(false, 0xC, 4, 1), {last, done}},
      {"FLDD", false, CoprocessorKind_LDC, transfer(true, 0xC, 4, 2), {done, more, done}},
      {"an undefined form", false, CoprocessorKind_LDC, transfer(false, 0x1, 4, 1), {CoprocessorResult_Cannot}},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NosupModel model({{"BELVOCOPROCESSORINTERFACE", c.belvo ? "TRUE" : "FALSE"}});
    model.enable();
    std::vector<uint32_t> words = {1, 2, 3};
    EXPECT_EQ(run_transfer(model, c.kind, c.instruction, &words), c.answers);
  }
}

// The big-endian part skips enable(), which works because loads are accepted while disabled.
TEST(NosupTransfer, LoadWordOrderAndPadWord) {
  {
    NosupModel model;
    model.event(CoreEvent_ByteOrder, 1);
    std::vector<uint32_t> words = {0x11111111u, 0x22222222u};
    run_transfer(model, CoprocessorKind_LDC, transfer(true, 0xC, 4, 2), &words);  // FLDD D2
    EXPECT_EQ(model.s(5), 0x11111111u);  // big-endian: the first word is the high one
    EXPECT_EQ(model.s(4), 0x22222222u);
  }
  NosupModel model;
  model.enable();
  // Gives each register its own value, so that S6 still holding 0xA6 proves the pad word was not
  // written to the register after D2.
  for (uint32_t s = 0; s < 8; ++s) model.set_s(s, 0xA0 + s);
  std::vector<uint32_t> words = {1, 2, 3, 4, 5};
  // FLDMX of five words from D1: S2-S5 written, the fifth word is the pad.
  const std::vector<int> answers = run_transfer(model, CoprocessorKind_LDC, transfer(true, 0x4, 2, 5), &words);
  // One setup answer and five data answers: the pad word takes a bus transfer although no register
  // receives it.
  EXPECT_EQ(answers.size(), 6u);
  EXPECT_EQ(model.s(2), 1u);
  EXPECT_EQ(model.s(5), 4u);
  EXPECT_EQ(model.s(6), 0xA6u);
  std::vector<uint32_t> stored;
  EXPECT_EQ(run_transfer(model, CoprocessorKind_STC, transfer(true, 0x4, 2, 5), &stored).size(), 6u);
  // The store sends five words as well. Its pad reads 0, which is also the value run_transfer puts
  // in the word before the call.
  EXPECT_EQ(stored, (std::vector<uint32_t>{1, 2, 3, 4, 0}));
}

// The one-word load completes without enable(). The store is refused even inside a debugger call,
// although the same call lets FMRS through while disabled.
TEST(NosupTransfer, LoadsWorkWhileDisabledStoresDoNot) {
  NosupModel model;
  std::vector<uint32_t> words = {0x3F800000u};
  EXPECT_EQ(run_transfer(model, CoprocessorKind_LDC, transfer(false, 0xC, 6, 1), &words),
            (std::vector<int>{CoprocessorResult_Done, CoprocessorResult_Done}));
  EXPECT_EQ(model.s(6), 0x3F800000u);
  model.event(CoreEvent_DebuggerCallStart, 0);
  EXPECT_EQ(model.call(CoprocessorKind_STC, CoprocessorPhase_First, transfer(false, 0xC, 6, 1)),
            CoprocessorResult_Cannot);
}

// Until its last word a load leaves the visible bank alone.
TEST(NosupTransfer, OnlyTheLastLoadWordRefreshesTheVisibleBank) {
  NosupModel model;
  model.enable();
  const uint32_t fldms = transfer(false, 0x4, 8, 2);
  ASSERT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_First, fldms), CoprocessorResult_Done);
  uint32_t word = 7;
  ASSERT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldms, &word), CoprocessorResult_MoreData);
  // Each word reaches regs as it arrives, while visible_regs still holds the old zero. Code that
  // reads the visible bank in the middle of a transfer therefore sees none of the new words.
  EXPECT_EQ(model.state->regs[8], 7u);
  EXPECT_EQ(model.state->visible_regs[8], 0u);
  word = 9;
  ASSERT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, fldms, &word), CoprocessorResult_Done);
  // The last word brings both registers across together, including S8, which was loaded one call
  // earlier.
  EXPECT_EQ(model.state->visible_regs[8], 7u);
  EXPECT_EQ(model.state->visible_regs[9], 9u);
}

// A store's read time holds back a later write of its register; a load of a
// register a store still reads is refused while a bounce is pending.
TEST(NosupTransfer, StoreReadTimes) {
  NosupModel model;
  model.enable();
  model.set_bus(300);
  std::vector<uint32_t> stored;
  run_transfer(model, CoprocessorKind_STC, transfer(false, 0xC, 4, 1), &stored);
  // The store ran with the bus at 300, and that time is kept for S4 as the moment its value is
  // read.
  EXPECT_EQ(model.state->read_times[4], 300u);
  // Starts at 1 so that the zero expected below must have been written by the decode.
  uint32_t second_mask = 1, mask = 0;
  // Three words from S30 cover D15 and the pad word. The pad is counted in the mask too, and its
  // register 32 wraps to bit 0, which gives 0xC0000001.
  EXPECT_EQ(KynNosup_DecodeTransfer(model.state, transfer(true, 0x4, 30, 3), &second_mask, &mask), 1u);
  EXPECT_EQ(second_mask, 0u);
  EXPECT_EQ(mask, 0xC0000001u);  // S30, S31, S0
  EXPECT_EQ(KynNosup_LatestReadTime(model.state, 1u << 4), 300u);
  // An empty mask selects no register, so there is no read time to wait for and the result is 0.
  EXPECT_EQ(KynNosup_LatestReadTime(model.state, 0), 0u);
  // Moves the clock back to before the read time of S4. The write to S4 must then wait, which
  // raises the bus from 290 to 300.
  model.set_bus(290);
  EXPECT_EQ(model.mcr(fmsr(4, 0), 1), CoprocessorResult_Done);
  EXPECT_EQ(model.bus(), 300u);
  // Another store, then a bounce while its read time is ahead: the load of
  // the register it reads is refused before trap_time.
  model.set_bus(400);
  run_transfer(model, CoprocessorKind_STC, transfer(false, 0xC, 10, 1), &stored);
  // The store recorded 400 for S10. Going back to 390 leaves that read in the future while the
  // bounce is set up.
  model.set_bus(390);
  model.set_s(2, 0x7F800000u);
  // Set far ahead, so that the loads at 395 below come before it.
  model.state->trap_time = 1000;
  ASSERT_EQ(model.cdp(cdp_single(6, 0, 2, 4)), CoprocessorResult_Done);
  model.set_bus(395);
  // At 395 the read of S10 at 400 is still to come and a bounce is pending, so loading S10 is
  // refused and not merely delayed.
  EXPECT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_First, transfer(false, 0xC, 10, 1)),
            CoprocessorResult_Cannot);
  // No store has a read of S11 outstanding, so its load is accepted: the pending bounce alone does
  // not refuse a load.
  EXPECT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_First, transfer(false, 0xC, 11, 1)),
            CoprocessorResult_Done);
}

}  // namespace
}  // namespace kyn_nosup_test

// Register transfers, loads and stores of the Kynv2 model: the access rules,
// the system-register masks, the timing rules on the stand-in core's bus
// count, and the index that follows register 31.
#include <gtest/gtest.h>

#include <vector>

#include "kynv2_model.h"

namespace kynv2_test {
namespace {

using kyn_model_test::fmdhr;
using kyn_model_test::fmdlr;
using kyn_model_test::fmrx;
using kyn_model_test::fmsr;
using kyn_model_test::fmxr;
using kyn_model_test::transfer;

const uint32_t kEnabled = 0x40000000u;
const uint32_t kBounced = 0xC0000000u;  // EN and EX
const uint32_t kUserMode = 0x10u;
const uint32_t kNBit = 0x80u;  // bit 7: the odd register of an MCR/MRC index

// FMSRR/FMRRS (single) or FMDRR/FMRRD (double) on the pair starting at
// register index r (2 x Fm + M).
uint32_t pair(bool dbl, uint32_t r) { return 0xEC400A10u | (dbl ? 0x100u : 0) | (r >> 1) | (r & 1) << 5; }

int mrc(Kynv2Model &model, uint32_t instruction, uint32_t *data) {
  return model.call(CoprocessorKind_MRC, 0, instruction, data);
}
int mcr(Kynv2Model &model, uint32_t instruction, uint32_t value) {
  return model.call(CoprocessorKind_MCR, 0, instruction, &value);
}

// Every access rule of MRC and MCR: the enable, a pending bounce, privilege,
// and the debugger call that turns a refusal into "done without effect".
TEST(Kynv2Transfer, AccessRules) {
  struct Case {
    const char *name;
    CoprocessorKind kind;
    uint32_t instruction;
    uint32_t fpexc;
    bool debugger;
    bool user;
    int answer;
    uint32_t data;  // MRC: the data word after the call (0xD0D0D0D0 untouched)
  };
  const uint32_t untouched = 0xD0D0D0D0u;
  // S5 holds 0x55555555, D1 (S2, S3) 0x22222222/0x33333333, FPSCR 0x03000000,
  // FPSID the default, FPINST its reset value.
  const Case cases[] = {
      {"FMRS enabled", CoprocessorKind_MRC, fmsr(5, 0), kEnabled, false, false, 6, 0x55555555u},
      {"FMRS disabled", CoprocessorKind_MRC, fmsr(5, 0), 0, false, false, 7, untouched},
      {"FMRS bounced", CoprocessorKind_MRC, fmsr(5, 0), kBounced, false, false, 7, untouched},
      {"FMRS disabled in a debugger call", CoprocessorKind_MRC, fmsr(5, 0), 0, true, false, 6, 0x55555555u},
      {"FMRDL", CoprocessorKind_MRC, fmdlr(1, 0), kEnabled, false, false, 6, 0x22222222u},
      {"FMRDH", CoprocessorKind_MRC, fmdhr(1, 0), kEnabled, false, false, 6, 0x33333333u},
      {"FMRDH disabled", CoprocessorKind_MRC, fmdhr(1, 0), 0, false, false, 7, untouched},
      {"FMRDH in a debugger call", CoprocessorKind_MRC, fmdhr(1, 0), kBounced, true, false, 6, 0x33333333u},
      {"double opc1 2", CoprocessorKind_MRC, 0xEE400B10u, kEnabled, false, false, 7, untouched},
      {"double opc1 2 in a debugger call", CoprocessorKind_MRC, 0xEE400B10u, kEnabled, true, false, 6, untouched},
      {"single opc1 3", CoprocessorKind_MRC, 0xEE600A10u, kEnabled, false, false, 7, untouched},
      {"single opc1 3 in a debugger call", CoprocessorKind_MRC, 0xEE600A10u, 0, true, false, 6, untouched},
      {"FPSID disabled in user mode", CoprocessorKind_MRC, fmrx(0, 0), 0, false, true, 6, 0x410101A0u},
      {"FPSCR enabled", CoprocessorKind_MRC, fmrx(1, 0), kEnabled, false, true, 6, 0x03000000u},
      {"FPSCR disabled", CoprocessorKind_MRC, fmrx(1, 0), 0, false, false, 7, untouched},
      {"FPSCR disabled in a debugger call", CoprocessorKind_MRC, fmrx(1, 0), 0, true, false, 6, 0x03000000u},
      {"FPEXC disabled", CoprocessorKind_MRC, fmrx(8, 0), 0, false, false, 6, 0u},
      {"FPEXC bounced", CoprocessorKind_MRC, fmrx(8, 0), kBounced, false, false, 6, kBounced},
      {"FPEXC in user mode", CoprocessorKind_MRC, fmrx(8, 0), kEnabled, false, true, 7, untouched},
      {"FPEXC user mode, debugger call", CoprocessorKind_MRC, fmrx(8, 0), kEnabled, true, true, 6, untouched},
      {"FPINST", CoprocessorKind_MRC, fmrx(9, 0), 0, false, false, 6, 0xE0000000u},
      {"FPINST2", CoprocessorKind_MRC, fmrx(10, 0), 0, false, false, 6, 0u},
      {"FPINST2 in user mode", CoprocessorKind_MRC, fmrx(10, 0), kEnabled, false, true, 7, untouched},
      {"undefined system register", CoprocessorKind_MRC, fmrx(2, 0), kEnabled, false, false, 7, untouched},
      {"undefined system register, debugger", CoprocessorKind_MRC, fmrx(7, 0), kEnabled, true, false, 6, untouched},
      {"MRRC enabled", CoprocessorKind_MRRC, pair(true, 2), kEnabled, false, false, 6, 0x22222222u},
      {"MRRC disabled", CoprocessorKind_MRRC, pair(true, 2), 0, false, false, 7, untouched},
      {"MRRC disabled in a debugger call", CoprocessorKind_MRRC, pair(true, 2), 0, true, false, 7, untouched},
      {"MRRC bounced", CoprocessorKind_MRRC, pair(false, 5), kBounced, false, false, 7, untouched},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    model.debug_write(10, 5, 0x55555555u);
    model.debug_write(10, 2, 0x22222222u);
    model.debug_write(10, 3, 0x33333333u);
    model.debug_write(11, 17, 0x03000000u);
    model.debug_write(11, 18, c.fpexc);
    if (c.debugger) model.event(CoreEvent_DebuggerCallStart, 0);
    if (c.user) model.core.cpsr = kUserMode;
    uint32_t data[2] = {untouched, untouched};
    EXPECT_EQ(model.call(c.kind, 0, c.instruction, data), c.answer);
    EXPECT_EQ(data[0], c.data);
  }
}

// What MCR writes: the masks of FPSCR, FPEXC and FPINST, the library modes,
// and what a refusal or a debugger call leaves alone.
TEST(Kynv2Transfer, SystemRegisterWrites) {
  struct Case {
    const char *name;
    uint32_t instruction;
    uint32_t value;
    uint32_t fpexc;
    bool debugger;
    bool user;
    int answer;
    uint32_t number;  // the debugger number read back
    uint32_t read;
  };
  const Case cases[] = {
      {"FPSCR", fmxr(1, 0), 0xFFFFFFFFu, kEnabled, false, false, 6, 17, 0xF3F79F9Fu},
      {"FPSCR disabled", fmxr(1, 0), 0xFFFFFFFFu, 0, false, false, 7, 17, 0u},
      {"FPSCR disabled, debugger call", fmxr(1, 0), 0x00C00000u, 0, true, false, 6, 17, 0x00C00000u},
      {"FPEXC without the enable", fmxr(8, 0), 0xFFFFFFFFu, 0, false, false, 6, 18, 0xD000078Du},
      {"FPEXC clears a bounce", fmxr(8, 0), 0x40000000u, kBounced, false, false, 6, 18, 0x40000000u},
      {"FPEXC in user mode", fmxr(8, 0), 0x40000000u, 0, false, true, 7, 18, 0u},
      {"FPEXC user mode, debugger call", fmxr(8, 0), 0x40000000u, 0, true, true, 6, 18, 0u},
      {"FPINST", fmxr(9, 0), 0xFFFFFFFFu, 0, false, false, 6, 19, 0xEEFFFBEFu},
      {"FPINST of zero", fmxr(9, 0), 0u, 0, false, false, 6, 19, 0xEE000A00u},
      {"FPINST2", fmxr(10, 0), 0x12345678u, 0, false, false, 6, 20, 0x12345678u},
      {"FPSID is not written", fmxr(0, 0), 0u, 0, false, true, 6, 16, 0x410101A0u},
      {"undefined system register", fmxr(3, 0), 0u, kEnabled, false, false, 7, 17, 0u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    model.debug_write(11, 18, c.fpexc);
    if (c.debugger) model.event(CoreEvent_DebuggerCallStart, 0);
    if (c.user) model.core.cpsr = kUserMode;
    EXPECT_EQ(mcr(model, c.instruction, c.value), c.answer);
    EXPECT_EQ(model.debug_read(11, c.number), c.read);
  }
}

TEST(Kynv2Transfer, FPSCRWriteSetsTheLibraryModes) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  ASSERT_EQ(mcr(model, fmxr(1, 0), 0x01C00000u), 6);
  EXPECT_EQ(model.state->fp_context.rounding_mode, 3u);
  EXPECT_EQ(model.state->fp_context.flush_to_zero, 1u);
}

// Register writes: single, low and high word, visible at once to MRC.
TEST(Kynv2Transfer, RegisterWritesAreVisibleAtOnce) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  EXPECT_EQ(mcr(model, fmsr(9, 0), 0x3F800000u), 6);
  EXPECT_EQ(mcr(model, fmdlr(6, 0), 0x00000001u), 6);
  EXPECT_EQ(mcr(model, fmdhr(6, 0), 0x40000000u), 6);
  EXPECT_EQ(model.state->visible_regs[9], 0x3F800000u);
  EXPECT_EQ(model.state->visible_regs[12], 0x00000001u);
  EXPECT_EQ(model.state->visible_regs[13], 0x40000000u);
  uint32_t words[2] = {0, 0};
  EXPECT_EQ(model.call(CoprocessorKind_MCRR, 0, pair(false, 20), words), 6);  // zeros into S20, S21
  words[0] = 0xAAAAAAAAu;
  words[1] = 0xBBBBBBBBu;
  EXPECT_EQ(model.call(CoprocessorKind_MCRR, 0, pair(true, 20), words), 6);
  EXPECT_EQ(model.state->visible_regs[20], 0xAAAAAAAAu);
  EXPECT_EQ(model.state->visible_regs[21], 0xBBBBBBBBu);
  model.debug_write(11, 18, 0);
  EXPECT_EQ(model.call(CoprocessorKind_MCRR, 0, pair(true, 20), words), 7);
}

// Index 31 is followed by register 0: FMDHR/FMRDH whose index is 31 and the
// pair transfers from 31 never reach past the bank.
TEST(Kynv2Transfer, RegisterAfterIndex31IsRegister0) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  EXPECT_EQ(mcr(model, fmdhr(15, 0) | kNBit, 0x12121212u), 6);
  EXPECT_EQ(model.state->regs[0], 0x12121212u);
  EXPECT_EQ(model.state->regs[31], 0u);
  uint32_t word = 0;
  model.debug_write(10, 0, 0x0F0F0F0Fu);
  EXPECT_EQ(mrc(model, fmdhr(15, 0) | kNBit, &word), 6);
  EXPECT_EQ(word, 0x0F0F0F0Fu);
  uint32_t words[2] = {0x31313131u, 0x00000000u};
  EXPECT_EQ(model.call(CoprocessorKind_MCRR, 0, pair(false, 31), words), 6);
  EXPECT_EQ(model.state->regs[31], 0x31313131u);
  EXPECT_EQ(model.state->regs[0], 0u);
  model.debug_write(10, 0, 0x0A0A0A0Au);
  uint32_t back[2] = {};
  EXPECT_EQ(model.call(CoprocessorKind_MRRC, 0, pair(false, 31), back), 6);
  EXPECT_EQ(back[0], 0x31313131u);
  EXPECT_EQ(back[1], 0x0A0A0A0Au);
}

// The timing rules on the bus count: a transfer's value is readable 4 cycles
// after the write; a write waits for a store still reading the register; the
// system registers wait for data processing and take 3 cycles; the flags
// transfer waits for the flags only.
TEST(Kynv2Transfer, TimingRules) {
  struct Case {
    const char *name;
    uint64_t start;
    uint64_t pending_until;
    uint64_t flags_at;
    uint32_t instruction;
    uint64_t end;
  };
  const Case cases[] = {
      {"FMRX waits for data processing, then 3", 10, 50, 0, fmrx(1, 0), 56},
      {"FMRX after data processing: 3 cycles", 100, 50, 0, fmrx(8, 0), 103},
      {"FMXR the same", 10, 50, 0, fmxr(9, 0), 56},
      {"FPSID too", 0, 0, 0, fmrx(0, 0), 6},
      {"flags transfer waits for the flags", 10, 50, 70, fmrx(1, 15), 70},
      {"flags transfer, flags ready", 80, 50, 70, fmrx(1, 15), 80},
      {"FPSCR to Rd 14 is no flags transfer", 80, 50, 70, fmrx(1, 14), 83},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    model.debug_write(11, 18, kEnabled);
    model.set_bus(c.start);
    Kynv2_Scoreboard()->result_pending_until = c.pending_until;
    Kynv2_Scoreboard()->flags_ready_at = c.flags_at;
    uint32_t word = 0;
    EXPECT_EQ(model.call((c.instruction & 0x00100000u) ? CoprocessorKind_MRC : CoprocessorKind_MCR, 0, c.instruction,
                         &word),
              6);
    EXPECT_EQ(model.bus(), c.end);
  }
}

TEST(Kynv2Transfer, ProducedValueWait) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.set_bus(100);
  ASSERT_EQ(mcr(model, fmsr(3, 0), 0x40400000u), 6);  // readable at 104
  EXPECT_EQ(model.bus(), 100u);
  model.set_bus(101);
  uint32_t word = 0;
  EXPECT_EQ(mrc(model, fmsr(3, 0), &word), 6);
  EXPECT_EQ(word, 0x40400000u);
  EXPECT_EQ(model.bus(), 104u);
  // The wait is taken once: the bit is cleared.
  model.set_bus(102);
  EXPECT_EQ(mrc(model, fmsr(3, 0), &word), 6);
  EXPECT_EQ(model.bus(), 102u);
  // core time - 1 equal to the ready time: no wait.
  ASSERT_EQ(mcr(model, fmsr(4, 0), 1u), 6);  // readable at 106
  model.set_bus(107);
  EXPECT_EQ(mrc(model, fmsr(4, 0), &word), 6);
  EXPECT_EQ(model.bus(), 107u);
}

// At core time 0, "core time - 1" is held at 0: a value ready later is waited
// for instead of the time wrapping round to the largest count.
TEST(Kynv2Transfer, ProducedValueWaitAtTimeZeroDoesNotWrap) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  Kynv2_Scoreboard()->ready_times[2] = 5;
  Kynv2_Scoreboard()->pending_mask = 1u << 2;
  model.set_bus(0);
  uint32_t word = 0;
  EXPECT_EQ(mrc(model, fmsr(2, 0), &word), 6);
  EXPECT_EQ(model.bus(), 5u);
}

// LDC: the addressing forms and their answers, the pad word of an odd double
// multiple, the byte order of doubles, visibility after the last word, and
// the refusal that depends only on a pending bounce.
TEST(Kynv2Transfer, LoadForms) {
  struct Case {
    const char *name;
    uint32_t instruction;
    uint32_t fpexc;
    bool big_endian;
    std::vector<int> answers;    // the decoding call, then one per data word
    std::vector<uint32_t> regs;  // S0..S3 after the words 0x11.., 0x22.., 0x33..
  };
  const uint32_t kWords[3] = {0x11111111u, 0x22222222u, 0x33333333u};
  // name, instruction, fpexc, big_endian, answers, regs
  // clang-format off
  const Case cases[] = {
      {"FLDS", transfer(false, 12, 1, 0), kEnabled, false, {9, 6}, {0, 0x11111111u, 0, 0}},
      {"FLDS while disabled", transfer(false, 8, 2, 0), 0, false, {9, 6}, {0, 0, 0x11111111u, 0}},
      {"FLDS with a bounce pending", transfer(false, 12, 1, 0), kBounced, false, {7}, {0, 0, 0, 0}},
      {"FLDD", transfer(true, 12, 2, 0), kEnabled, false, {8, 9, 6}, {0, 0, 0x11111111u, 0x22222222u}},
      {"FLDD big-endian", transfer(true, 12, 2, 0), kEnabled, true, {8, 9, 6}, {0, 0, 0x22222222u, 0x11111111u}},
      {"FLDMS of one", transfer(false, 4, 3, 1), kEnabled, false, {9, 6}, {0, 0, 0, 0x11111111u}},
      {"FLDMS of three", transfer(false, 5, 1, 3), kEnabled, false, {6, 8, 9, 6}, {0, 0x11111111u, 0x22222222u, 0x33333333u}},
      {"FLDMX: the pad word is dropped", transfer(true, 4, 0, 3), kEnabled, false, {6, 8, 9, 6}, {0x11111111u, 0x22222222u, 0, 0}},
      {"undefined form", transfer(false, 0, 0, 1), kEnabled, false, {7}, {0, 0, 0, 0}},
      {"form 13", transfer(false, 13, 0, 1), kEnabled, false, {7}, {0, 0, 0, 0}},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    model.debug_write(11, 18, c.fpexc);
    model.event(CoreEvent_ByteOrder, c.big_endian ? 1 : 0);
    uint32_t none = 0;
    EXPECT_EQ(model.call(CoprocessorKind_LDC, 0, c.instruction, &none), c.answers[0]);
    for (size_t n = 1; n < c.answers.size(); ++n) {
      uint32_t word = kWords[n - 1];
      EXPECT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, c.instruction, &word), c.answers[n]);
      if (n + 1 < c.answers.size()) {
        // Nothing is visible before the last word.
        for (uint32_t r = 0; r < 4; ++r) EXPECT_EQ(model.state->visible_regs[r], 0u);
      }
    }
    for (uint32_t r = 0; r < 4; ++r) {
      EXPECT_EQ(model.state->regs[r], c.regs[r]) << "S" << r;
      EXPECT_EQ(model.state->visible_regs[r], c.regs[r]) << "S" << r;
    }
  }
}

// A load's value is readable one cycle after its word.
TEST(Kynv2Transfer, LoadedValueIsReadyAfterOneCycle) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.set_bus(40);
  uint32_t word = 0x3F800000u;
  model.call(CoprocessorKind_LDC, 0, transfer(false, 12, 7, 0), &word);
  model.call(CoprocessorKind_LDC, CoprocessorPhase_Data, transfer(false, 12, 7, 0), &word);
  EXPECT_EQ(Kynv2_Scoreboard()->ready_times[7], 41u);
  EXPECT_EQ(Kynv2_Scoreboard()->pending_mask, 1u << 7);
}

// STC: the forms, the pad word left as the core passed it, the byte order,
// the store's read record, and the refusal while not enabled.
TEST(Kynv2Transfer, StoreForms) {
  struct Case {
    const char *name;
    uint32_t instruction;
    uint32_t fpexc;
    bool big_endian;
    std::vector<int> answers;
    std::vector<uint32_t> words;  // the data words after each data call
  };
  const uint32_t pad = 0xCCCCCCCCu;
  const Case cases[] = {
      {"FSTS", transfer(false, 12, 1, 0), kEnabled, false, {9, 6}, {0xA1u}},
      {"FSTS disabled", transfer(false, 12, 1, 0), 0, false, {7}, {}},
      {"FSTS bounced", transfer(false, 12, 1, 0), kBounced, false, {7}, {}},
      {"FSTD", transfer(true, 8, 2, 0), kEnabled, false, {8, 9, 6}, {0xA2u, 0xA3u}},
      {"FSTD big-endian", transfer(true, 8, 2, 0), kEnabled, true, {8, 9, 6}, {0xA3u, 0xA2u}},
      {"FSTMS of three", transfer(false, 5, 0, 3), kEnabled, false, {6, 8, 9, 6}, {0xA0u, 0xA1u, 0xA2u}},
      {"FSTMX: the pad word is left", transfer(true, 9, 0, 3), kEnabled, false, {6, 8, 9, 6}, {0xA0u, 0xA1u, pad}},
      {"undefined form", transfer(false, 15, 0, 1), kEnabled, false, {7}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    for (uint32_t r = 0; r < 4; ++r) model.debug_write(10, r, 0xA0u + r);
    model.debug_write(11, 18, c.fpexc);
    model.event(CoreEvent_ByteOrder, c.big_endian ? 1 : 0);
    model.set_bus(20);
    uint32_t none = 0;
    EXPECT_EQ(model.call(CoprocessorKind_STC, 0, c.instruction, &none), c.answers[0]);
    for (size_t n = 1; n < c.answers.size(); ++n) {
      uint32_t word = pad;
      EXPECT_EQ(model.call(CoprocessorKind_STC, CoprocessorPhase_Data, c.instruction, &word), c.answers[n]);
      EXPECT_EQ(word, c.words[n - 1]) << "word " << n;
    }
  }
}

// A store records when it read a register: a later write of that register
// waits until then.
TEST(Kynv2Transfer, WriteWaitsForAStoreStillReading) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.set_bus(200);
  uint32_t word = 0;
  model.call(CoprocessorKind_STC, 0, transfer(false, 12, 4, 0), &word);
  model.call(CoprocessorKind_STC, CoprocessorPhase_Data, transfer(false, 12, 4, 0), &word);
  EXPECT_EQ(model.state->read_times[4], 200u);
  model.set_bus(150);
  EXPECT_EQ(mcr(model, fmsr(4, 0), 1u), 6);
  EXPECT_EQ(model.bus(), 200u);
  EXPECT_EQ(model.state->read_mask, 0u);
  EXPECT_EQ(Kynv2_Scoreboard()->ready_times[4], 204u);
}

}  // namespace
}  // namespace kynv2_test

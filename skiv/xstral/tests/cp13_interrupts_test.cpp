// Coprocessor 13, the interrupt controller: the access rule, the three
// registers over the core's interrupt words and lines, the accepted and the
// undefined forms, LDC and STC (their register kept per instance), the reset
// and the debugger's access.
#include <gtest/gtest.h>

#include "cp_test_state.h"

namespace xstral_cp13_test {

using xstral_cp_test::CpState;

// The register numbers go into CRn of MCR and MRC and into CRd of LDC and STC. Access is bit 13 of
// CpAccess, one bit per coprocessor number.
enum : uint32_t { Control = 0, Source = 4, Steering = 8, Access = 1u << 13 };

// Bits 11-8 hold 0xD for coprocessor 13, CRn sits in bits 19-16 and CRm in bits 3-0. The ARM
// register field is fixed at 1, since the tests pass the word through the data pointer. For
// example, mcr(Steering) gives 0xEE081D10.
uint32_t mcr(uint32_t crn, uint32_t crm = 0) { return 0xEE000D10u | crn << 16 | 1u << 12 | crm; }
// The same layout with bit 20 set, which turns the transfer round to a read.
uint32_t mrc(uint32_t crn, uint32_t crm = 0) { return 0xEE100D10u | crn << 16 | 1u << 12 | crm; }
// LDC and STC p13 with the addressing bits P U N W (24-21) given.
uint32_t ldc(uint32_t crd, uint32_t punw = 0x8) { return 0xEC100D00u | punw << 21 | crd << 12; }
// Bit 20 is clear for a store. The default 0x8 sets P alone: pre-indexed, downwards, no
// write-back. For example, stc(4, 0xC) gives 0xED804D00.
uint32_t stc(uint32_t crd, uint32_t punw = 0x8) { return 0xEC000D00u | punw << 21 | crd << 12; }

// Google Test builds a new fixture for each test, so register changes do not carry over from one
// test to the next.
class Cp13 : public ::testing::Test {
 protected:
  void SetUp() override { state->CpAccess = Access; }
  // The answer is returned, not checked, so a test can also expect a refusal.
  int write(uint32_t crn, uint32_t value, uint32_t crm = 0) {
    return state.call(CoprocessorKind_MCR, 0, mcr(crn, crm), &value);
  }
  uint32_t read(uint32_t crn) {
    // The filler makes a handler that answers Done without storing a word show up in the
    // comparison. The check below has to be EXPECT, because ASSERT cannot be used in a function
    // that returns a value.
    uint32_t value = 0xDEADBEEFu;
    EXPECT_EQ(state.call(CoprocessorKind_MRC, 0, mrc(crn), &value), CoprocessorResult_Done);
    return value;
  }
  CpState state;
};

TEST_F(Cp13, WithoutItsAccessBitEveryInstructionIsUndefinedEvenPrivileged) {
  // Every access bit but number 13 is set, so a check of the wrong bit would let these calls
  // through.
  state->CpAccess = ~Access;
  state.set_mode(xstral_cp_test::ModeSupervisor);
  uint32_t word = 0xF;
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, mcr(Control), &word), CoprocessorResult_Cannot);
  // CRn 1 with CRm 1 is accepted and ignored when access is granted, so a refusal here shows that
  // the access rule comes before the decoding of the form.
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, mcr(1, 1), &word), CoprocessorResult_Cannot);
  EXPECT_EQ(state.call(CoprocessorKind_MRC, 0, mrc(Control), &word), CoprocessorResult_Cannot);
  EXPECT_EQ(state.call(CoprocessorKind_LDC, 0, ldc(Control), nullptr), CoprocessorResult_Cannot);
  EXPECT_EQ(state.call(CoprocessorKind_STC, 0, stc(Control), nullptr), CoprocessorResult_Cannot);
  EXPECT_EQ(word, 0xFu);
  EXPECT_EQ(state->FIQEnable, 1u) << "untouched";
  // With the bit set, User mode may use it.
  state->CpAccess = Access;
  state.set_mode(xstral_cp_test::ModeUser);
  EXPECT_EQ(write(Control, 0x3), CoprocessorResult_Done);
  EXPECT_EQ(read(Control), 0x3u);
}

TEST_F(Cp13, RegistersMapOntoTheInterruptWords) {
  // The low four bits are 0101: FIQ enable and source enable on, IRQ enable and second-source
  // enable off. The ones above them must be dropped.
  ASSERT_EQ(write(Control, 0xFFFFFFF5u), CoprocessorResult_Done);
  EXPECT_EQ(state->FIQEnable, 1u);
  EXPECT_EQ(state->IRQEnable, 0u);
  EXPECT_EQ(state->SharedEnable, 1u);
  EXPECT_EQ(state->SecondEnable, 0u);
  EXPECT_EQ(read(Control), 0x5u) << "only bits 0-3 are kept";
  ASSERT_EQ(write(Steering, 0xFFFFFFFEu), CoprocessorResult_Done);
  EXPECT_EQ(state->SharedRoute, 0u);
  EXPECT_EQ(state->SecondRoute, 1u);
  EXPECT_EQ(read(Steering), 0x2u);
  // The source and latch words are set directly because the guest cannot write them. Bits 28 and
  // 31 together give 0x90000000; further down, bits 28, 29 and 30 give 0x70000000.
  state->SharedSource = 1;
  state->FIQLatch = 1;
  EXPECT_EQ(read(Source), 0x90000000u);
  state->SecondSource = 1;
  state->IRQLatch = 1;
  state->FIQLatch = 0;
  EXPECT_EQ(read(Source), 0x70000000u);
  // The source register is read only: the write is accepted and does nothing.
  EXPECT_EQ(write(Source, 0), CoprocessorResult_Done);
  EXPECT_EQ(read(Source), 0x70000000u);
}

struct LineCase {
  const char *name;
  uint32_t control, steering;
  uint32_t fiq_line, irq_line;
};

// Control 0x4 enables only the source, with the FIQ and IRQ enables off, and a line still rises:
// the line words do not depend on those two enables. Control 0x3 is the reverse, and both lines
// stay low.
const LineCase kLineCases[] = {
    {"SourceToIrq", 0x4, 0x0, 0, 1},
    {"SourceToFiq", 0x4, 0x1, 1, 0},
    {"SourceDisabled", 0x3, 0x0, 0, 0},
    // The second source is never routed to a line.
    {"SecondRouteDoesNotMoveTheSource", 0xC, 0x2, 0, 1},
};

// Cp13 already derives from testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Cp13Lines : public Cp13, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Cp13Lines, SharedSourceFollowsEnableAndRoute) {
  const LineCase &c = GetParam();
  state->SharedSource = 1;
  state->SecondSource = 1;
  // Steering is written first, so the route is already chosen when Control enables the source.
  ASSERT_EQ(write(Steering, c.steering), CoprocessorResult_Done);
  ASSERT_EQ(write(Control, c.control), CoprocessorResult_Done);
  EXPECT_EQ(state->FIQLine, c.fiq_line);
  EXPECT_EQ(state->IRQLine, c.irq_line);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Cp13Lines, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FormCase {
  const char *name;
  CoprocessorKind kind;
  uint32_t instruction;
  int answer;
};

// For LDC and STC the rule is P set and W clear, while U and N are free: 0x8, 0xA, 0xC and 0xE
// pass, but 0x4 lacks P and 0x9 has W.
const FormCase kForms[] = {
    {"McrCRm1CRn1IsIgnored", CoprocessorKind_MCR, mcr(1, 1), CoprocessorResult_Done},
    {"McrCRm1CRn0", CoprocessorKind_MCR, mcr(0, 1), CoprocessorResult_Cannot},
    {"McrCRm2CRn1", CoprocessorKind_MCR, mcr(1, 2), CoprocessorResult_Cannot},
    {"McrRegister2", CoprocessorKind_MCR, mcr(2), CoprocessorResult_Cannot},
    {"McrRegister12", CoprocessorKind_MCR, mcr(12), CoprocessorResult_Cannot},
    {"MrcRegister2", CoprocessorKind_MRC, mrc(2), CoprocessorResult_Cannot},
    {"MrcIgnoresCRm", CoprocessorKind_MRC, mrc(8, 5), CoprocessorResult_Done},
    {"LdcPostIndexed", CoprocessorKind_LDC, ldc(0, 0x4), CoprocessorResult_Cannot},
    {"LdcPostIndexedWriteBack", CoprocessorKind_LDC, ldc(0, 0x5), CoprocessorResult_Cannot},
    {"LdcPreIndexedWriteBack", CoprocessorKind_LDC, ldc(0, 0x9), CoprocessorResult_Cannot},
    {"LdcPreIndexedDown", CoprocessorKind_LDC, ldc(0, 0x8), CoprocessorResult_Done},
    {"LdcPreIndexedUp", CoprocessorKind_LDC, ldc(0, 0xC), CoprocessorResult_Done},
    {"LdcPreIndexedDownN", CoprocessorKind_LDC, ldc(0, 0xA), CoprocessorResult_Done},
    {"LdcPreIndexedUpN", CoprocessorKind_LDC, ldc(0, 0xE), CoprocessorResult_Done},
    {"StcPostIndexed", CoprocessorKind_STC, stc(4, 0x6), CoprocessorResult_Cannot},
    {"StcPreIndexedWriteBack", CoprocessorKind_STC, stc(4, 0xF), CoprocessorResult_Cannot},
    {"StcPreIndexedUp", CoprocessorKind_STC, stc(4, 0xC), CoprocessorResult_Done},
};

class Cp13Forms : public Cp13, public ::testing::WithParamInterface<FormCase> {};

TEST_P(Cp13Forms, AnswerAndNoChange) {
  const FormCase &c = GetParam();
  // Both registers are compared before and after, so a refused form that still writes, or a
  // transfer that writes before its data phase, is caught.
  const uint32_t before_control = read(Control), before_steering = read(Steering);
  uint32_t word = 0;
  EXPECT_EQ(state.call(c.kind, 0, c.instruction, &word), c.answer);
  EXPECT_EQ(read(Control), before_control);
  EXPECT_EQ(read(Steering), before_steering);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp13Forms, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Cp13, LdcWritesAndStcSuppliesTheRegisterOfTheirFirstCall) {
  // A transfer takes two calls: the first has no data word yet, hence the null pointer, and the
  // data phase then moves the word.
  EXPECT_EQ(state.call(CoprocessorKind_LDC, CoprocessorPhase_First, ldc(Steering), nullptr), CoprocessorResult_Done);
  uint32_t word = 1;
  EXPECT_EQ(state.call(CoprocessorKind_LDC, CoprocessorPhase_Data, ldc(Steering), &word), CoprocessorResult_Done);
  EXPECT_EQ(state->SharedRoute, 1u);
  // LDC of the source register: no write, still done.
  EXPECT_EQ(state.call(CoprocessorKind_LDC, CoprocessorPhase_First, ldc(Source), nullptr), CoprocessorResult_Done);
  word = 0;
  EXPECT_EQ(state.call(CoprocessorKind_LDC, CoprocessorPhase_Data, ldc(Source), &word), CoprocessorResult_Done);
  state->SharedSource = 1;
  EXPECT_EQ(state.call(CoprocessorKind_STC, CoprocessorPhase_First, stc(Source), nullptr), CoprocessorResult_Done);
  EXPECT_EQ(state.call(CoprocessorKind_STC, CoprocessorPhase_Data, stc(Source), &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x10000000u);
  // STC of a number without a register is undefined at its data word.
  EXPECT_EQ(state.call(CoprocessorKind_STC, CoprocessorPhase_First, stc(2), nullptr), CoprocessorResult_Done);
  EXPECT_EQ(state.call(CoprocessorKind_STC, CoprocessorPhase_Data, stc(2), &word), CoprocessorResult_Cannot);
}

// With one transfer register shared by all instances, the second first-phase call would replace
// Control by Steering, and the first instance's word would land in the wrong register.
TEST(Cp13Instances, EachInstanceKeepsItsOwnTransferRegister) {
  CpState first, second;
  first->CpAccess = second->CpAccess = Access;
  // Both start an LDC before either gets its data word.
  ASSERT_EQ(first.call(CoprocessorKind_LDC, CoprocessorPhase_First, ldc(Control), nullptr), CoprocessorResult_Done);
  ASSERT_EQ(second.call(CoprocessorKind_LDC, CoprocessorPhase_First, ldc(Steering), nullptr),
            CoprocessorResult_Done);
  // The same word tells the targets apart: 0x3 sets the FIQ and IRQ enables in Control, but both
  // routes in Steering.
  uint32_t word = 0x3;
  ASSERT_EQ(first.call(CoprocessorKind_LDC, CoprocessorPhase_Data, ldc(Control), &word), CoprocessorResult_Done);
  ASSERT_EQ(second.call(CoprocessorKind_LDC, CoprocessorPhase_Data, ldc(Steering), &word), CoprocessorResult_Done);
  EXPECT_EQ(first->FIQEnable, 1u);
  EXPECT_EQ(first->IRQEnable, 1u);
  EXPECT_EQ(first->SharedEnable, 0u);
  EXPECT_EQ(first->SharedRoute, 0u) << "the first instance's LDC wrote its control register";
  EXPECT_EQ(second->SharedRoute, 1u);
  EXPECT_EQ(second->SecondRoute, 1u);
  EXPECT_EQ(second->SharedEnable, 0u) << "the second instance's LDC wrote its steering register";
}

TEST_F(Cp13, ResetClearsEnablesAndSourcesButKeepsSourceEnablesAndRoutes) {
  ASSERT_EQ(write(Control, 0xF), CoprocessorResult_Done);
  ASSERT_EQ(write(Steering, 0x3), CoprocessorResult_Done);
  state->SharedSource = 1;
  state->SecondSource = 1;
  XStralCP13_Reset(state.get());
  // 0xF loses bits 0 and 1, the FIQ and IRQ enables, and keeps the source enables in bits 2 and 3,
  // leaving 0xC.
  EXPECT_EQ(read(Control), 0xCu);
  EXPECT_EQ(read(Steering), 0x3u);
  // The mask covers the two source bits only; the latches in bits 30 and 31 are not part of this
  // check.
  EXPECT_EQ(read(Source) & 0x30000000u, 0u);
  EXPECT_EQ(state->FIQLine, 0u);
  EXPECT_EQ(state->IRQLine, 0u);
}

TEST_F(Cp13, DebuggerReadsAllThreeAndWritesControlAndSteering) {
  uint32_t word = 0x9;
  EXPECT_EQ(state.debug_write(13, Control, &word), CoprocessorResult_Done);
  word = 0x1;
  EXPECT_EQ(state.debug_write(13, Steering, &word), CoprocessorResult_Done);
  word = 0;
  EXPECT_EQ(state.debug_write(13, Source, &word), CoprocessorResult_Done);
  state->IRQLatch = 1;
  EXPECT_EQ(state.debug_read(13, Control, &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x9u);
  EXPECT_EQ(state.debug_read(13, Steering, &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x1u);
  EXPECT_EQ(state.debug_read(13, Source, &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x40000000u);
  // Number 5 has no register. The debugger's read answers Done and leaves the word alone, whereas
  // MRC refuses such a number.
  word = 0x77;
  EXPECT_EQ(state.debug_read(13, 5, &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x77u);
}

}  // namespace xstral_cp13_test

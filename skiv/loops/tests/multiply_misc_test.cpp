// Multiplies and the miscellaneous space on the timed loop: results, flags,
// the multiplier's early termination, status-register transfers, CLZ, BKPT
// and the saturating and signed 16-bit extensions (undefined on Corvel-A).
//
// Timing as in data_processing_test.cpp: an instruction of 0 or 1 cycles
// costs 1, one of k >= 2 cycles k + 1, the closing SWI 1.  MUL is 1 cycle plus
// 1 when Rs has a bit above bit 15 that differs from its bit 31; MLA 2; the
// long forms 2 plus that bit; SMLA<x><y> 2, SMUL<x><y> 1, SMLAW 3, SMULW 1 or
// 2, SMLAL<x><y> 2; QADD and friends 1.
#include <gtest/gtest.h>

#include "loop_test_support.h"

namespace multiply_misc_test {
namespace {

using looptest::ProgramCase;
using looptest::run_program_case;

enum : uint32_t {
  PC = looptest::RegisterPC,
  CPSR = looptest::RegisterCPSR,
  SPSR = looptest::RegisterSPSR,
  Svc = looptest::CpsrSupervisor,
  Usr = looptest::CpsrUser,
  Sys = looptest::CpsrSystem,
  N = looptest::CpsrN,
  Z = looptest::CpsrZ,
  C = looptest::CpsrC,
  V = looptest::CpsrV,
  Q = looptest::CpsrQ
};

class MultiplyAndMiscellaneous : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(MultiplyAndMiscellaneous, RegistersFlagsAndCycles) { run_program_case(GetParam()); }

// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kMultiplyCases[] = {
    {"MultiplyShortOperand", "MUL r0,r1,r2\nSWI 0\n", {{1, 3}, {2, 0xFFFF}}, {}, {{0, 0x2FFFD}}, {}, 2},
    // Rs = 0x10000 has bit 16 set: one more cycle (2, cost 3).
    {"MultiplyLongOperand", "MUL r0,r1,r2\nSWI 0\n", {{1, 3}, {2, 0x10000}}, {}, {{0, 0x30000}}, {}, 4},
    // A negative Rs whose bits 31-15 are all ones is short.
    {"MultiplyNegativeShortOperand", "MUL r0,r1,r2\nSWI 0\n", {{1, 2}, {2, 0xFFFF8000}}, {}, {{0, 0xFFFF0000}}, {}, 2},
    // Rd = Rm gives 0.
    {"MultiplyDestinationIsMultiplicand", "MUL r0,r0,r1\nSWI 0\n", {{0, 5}, {1, 7}}, {}, {{0, 0}}, {}, 2},
    {"MultiplyDestinationIsMultiplier", "MUL r0,r1,r0\nSWI 0\n", {{0, 5}, {1, 7}}, {}, {{0, 35}}, {}, 2},
    // MULS sets N and Z and keeps C and V.
    {"MultiplySetsNZ", "MULS r0,r1,r2\nSWI 0\n", {{CPSR, C | V | Svc}, {1, 0}, {2, 9}}, {}, {{0, 0}, {SPSR, Z | C | V | Svc}}, {}, 2},
    {"MultiplyAccumulate", "MLA r0,r1,r2,r3\nSWI 0\n", {{1, 2}, {2, 3}, {3, 4}}, {}, {{0, 10}}, {}, 4},
    // 0xFFFFFFFF x 0xFFFFFFFF = 0xFFFFFFFE00000001; N from bit 63.
    {"UnsignedLongSetsNFromBit63", "UMULLS r0,r1,r2,r3\nSWI 0\n", {{2, 0xFFFFFFFF}, {3, 0xFFFFFFFF}}, {}, {{0, 1}, {1, 0xFFFFFFFE}, {SPSR, N | Svc}}, {}, 4},
    {"UnsignedLongAccumulateLongOperand", "UMLAL r0,r1,r2,r3\nSWI 0\n", {{0, 0xFFFFFFFF}, {1, 0}, {2, 1}, {3, 0x10000}}, {}, {{0, 0xFFFF}, {1, 1}}, {}, 5},
    {"SignedLong", "SMULL r0,r1,r2,r3\nSWI 0\n", {{2, 0xFFFFFFFE}, {3, 3}}, {}, {{0, 0xFFFFFFFA}, {1, 0xFFFFFFFF}}, {}, 4},
    {"SignedLongAccumulate", "SMLAL r0,r1,r2,r3\nSWI 0\n", {{0, 1}, {1, 0}, {2, 0xFFFFFFFE}, {3, 3}}, {}, {{0, 0xFFFFFFFB}, {1, 0xFFFFFFFF}}, {}, 4},
    // Long forms write RdHi, then RdLo: with both the same register RdLo wins.
    {"LongSameDestinationsKeepsLow", "UMULL r0,r0,r2,r3\nSWI 0\n", {{2, 0x10000}, {3, 0x10003}}, {}, {{0, 0x30000}}, {}, 5},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Multiply, MultiplyAndMiscellaneous, ::testing::ValuesIn(kMultiplyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kMiscellaneousCases[] = {
    {"MoveFromStatus", "MRS r0,CPSR\nSWI 0\n", {{CPSR, N | Z | Svc}}, {}, {{0, N | Z | Svc}}, {}, 2},
    // Without an SPSR (System mode) MRS SPSR reads the CPSR.
    {"MoveFromSpsrWithoutOne", "MRS r0,SPSR\nSWI 0\n", {{CPSR, C | Sys}}, {}, {{0, C | Sys}}, {}, 2},
    // In User mode only the flags change: the mode field stays.
    {"MoveToStatusInUserMode", "MSR CPSR_f,#0xF0000000\nMSR CPSR_c,#0x1F\nSWI 0\n", {{CPSR, Usr}}, {}, {{SPSR, N | Z | C | V | Usr}}, {}, 3},
    {"MoveToStatusPrivileged", "MSR CPSR_c,#0x1F\nSWI 0\n", {}, {}, {{SPSR, Sys}}, {}, 2},
    {"MoveToSpsr", "MSR SPSR_f,#0x80000000\nMRS r1,SPSR\nSWI 0\n", {{SPSR, Usr}}, {}, {{1, N | Usr}}, {}, 3},
    {"MoveToStatusFromRegister", "MSR CPSR_f,r0\nSWI 0\n", {{0, Z | 0xFF}}, {}, {{SPSR, Z | Svc}}, {}, 2},
    {"CountLeadingZeros", "CLZ r0,r1\nCLZ r2,r3\nSWI 0\n", {{1, 0x00F00000}, {3, 0}}, {}, {{0, 8}, {2, 32}}, {}, 3},
    // BKPT takes the prefetch abort with the debug enable set from creation.
    {"BreakpointTakesPrefetchAbort", "BKPT 0x12\n", {}, {}, {{14, 0x8004}, {PC, 0xC}}, {}, 1, false, looptest::StopPrefetchAbort},
    {"SaturatingAdd", "QADD r0,r1,r2\nSWI 0\n", {{1, 0x7FFFFFFF}, {2, 1}}, {}, {{0, 0x7FFFFFFF}, {SPSR, Q | Svc}}, {}, 2},
    {"SaturatingAddNoOverflow", "QADD r0,r1,r2\nSWI 0\n", {{1, 5}, {2, 6}}, {}, {{0, 11}, {SPSR, Svc}}, {}, 2},
    {"SaturatingSubtract", "QSUB r0,r1,r2\nSWI 0\n", {{1, 0x80000000}, {2, 1}}, {}, {{0, 0x80000000}, {SPSR, Q | Svc}}, {}, 2},
    // The doubling of Rn = 0x40000000 saturates to 0x7FFFFFFF and sets Q.
    {"SaturatingDoubleAdd", "QDADD r0,r1,r2\nSWI 0\n", {{1, 0}, {2, 0x40000000}}, {}, {{0, 0x7FFFFFFF}, {SPSR, Q | Svc}}, {}, 2},
    {"SaturatingDoubleSubtract", "QDSUB r0,r1,r2\nSWI 0\n", {{1, 10}, {2, 3}}, {}, {{0, 4}, {SPSR, Svc}}, {}, 2},
    {"SignedHalfMultiply", "SMULBB r0,r1,r2\nSWI 0\n", {{1, 0x0000FFFF}, {2, 0x00000003}}, {}, {{0, 0xFFFFFFFD}}, {}, 2},
    // 0x7FFF x 0x7FFF + 0x7FFFFFFF overflows: Q set, the wrapped sum kept.
    {"SignedHalfMultiplyAccumulateSetsQ", "SMLATB r0,r1,r2,r3\nSWI 0\n", {{1, 0x7FFF0000}, {2, 0x00007FFF}, {3, 0x7FFFFFFF}}, {}, {{0, 0xBFFF0000}, {SPSR, Q | Svc}}, {}, 4},
    // SMULW: (Rm x top half of Rs) >> 16; with y set Rd is marked instead of Rn read: 1 cycle.
    {"SignedWordHalfMultiply", "SMULWT r0,r1,r2\nSWI 0\n", {{1, 0x00020000}, {2, 0x00030000}}, {}, {{0, 6}}, {}, 2},
    // SMLAW with y clear: Rn read (1), the addition (1): 3 cycles, cost 4.
    {"SignedWordHalfMultiplyAccumulate", "SMLAWB r0,r1,r2,r3\nSWI 0\n", {{1, 0x00010000}, {2, 5}, {3, 1}}, {}, {{0, 6}}, {}, 5},
    {"SignedHalfMultiplyLongAccumulate", "SMLALBB r0,r1,r2,r3\nSWI 0\n", {{0, 0xFFFFFFFF}, {1, 0}, {2, 1}, {3, 1}}, {}, {{0, 0}, {1, 1}}, {}, 4},
    // Encodings of the space that mean nothing take the undefined instruction.
    {"UndefinedBranchExchangeForm", ".word 0xE1000010\n", {}, {}, {{14, 0x8004}, {PC, 0x4}}, {}, 1, false, looptest::StopUndefined},
    {"UndefinedMultiplyForm", "UMAAL r0,r1,r2,r3\n", {}, {}, {{14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
    {"UndefinedImmediateMoveFromStatus", ".word 0xE3000000\n", {}, {}, {{14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
    // BXB without the bytecode extension is BX: into the Lisk state at 0x8008.
    {"BranchBytecodeActsAsBranchExchange", "BXB r0\nSWI 1\n.lisk\nSWI 0\n", {{0, 0x8009}}, {}, {{SPSR, 0x20 | Svc}}, {}, 6},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Miscellaneous, MultiplyAndMiscellaneous, ::testing::ValuesIn(kMiscellaneousCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The DSP extensions and the coprocessor double transfers are not part of Corvel-A.
class CorvelAUndefined : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CorvelAUndefined, TakesTheUndefinedInstruction) { run_program_case(GetParam(), "Corvel-A"); }

// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kCorvelACases[] = {
    {"SaturatingAdd", "QADD r0,r1,r2\n", {{0, 9}}, {}, {{0, 9}, {14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
    {"SignedHalfMultiply", "SMULBB r0,r1,r2\n", {{0, 9}}, {}, {{0, 9}, {14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
    {"TwoRegisterTransfer", "MCRR p5,0,r0,r1,c0\n", {}, {}, {{14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
    {"TwoRegisterRead", "MRRC p5,0,r0,r1,c0\n", {{0, 9}}, {}, {{0, 9}, {14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Extensions, CorvelAUndefined, ::testing::ValuesIn(kCorvelACases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace multiply_misc_test

// Data processing on the timed loop: results, flags and cycle counts of
// programs run through the processor vector.
//
// Timing used throughout (MCCFG 1, 32-bit buses, flat memory, no wait
// states), worked out from the loop's rules: the run starts at core cycle 0
// with the memory bus at 0.  A fetch makes one memory access: the memory bus
// catches up with the core and moves one cycle on, and the instruction starts
// at the later of the memory bus and the core counters.  An instruction of k
// core cycles ends at start + k; when that passes the memory bus, the end of
// the pass makes one idle access, which leaves the memory bus one cycle past
// the core.  So an instruction of 0 or 1 cycles costs 1, one of k >= 2 costs
// k + 1.  The SWI that ends each program costs 1 (the exception entry) and the
// count is read at its end.
#include <gtest/gtest.h>

#include "loop_test_support.h"

namespace data_processing_test {
namespace {

using looptest::ProgramCase;
using looptest::run_program_case;

enum : uint32_t {
  SPSR = looptest::RegisterSPSR,
  Svc = looptest::CpsrSupervisor,
  N = looptest::CpsrN,
  Z = looptest::CpsrZ,
  C = looptest::CpsrC,
  V = looptest::CpsrV
};

class DataProcessing : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(DataProcessing, ResultsFlagsAndCycles) { run_program_case(GetParam()); }

// One instruction and the SWI: 1 + 1 cycles; a register-specified shift
// makes the instruction 3 cycles (cost 4), so 5 in all.  The flags are read
// from the SPSR the SWI saved.
// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kFlagCases[] = {
    {"AddOverflowsToNegative", "ADDS r2,r0,r1\nSWI 0\n", {{0, 0x7FFFFFFF}, {1, 1}}, {}, {{2, 0x80000000}, {SPSR, N | V | Svc}}, {}, 2},
    {"AddCarriesToZero", "ADDS r2,r0,r1\nSWI 0\n", {{0, 0xFFFFFFFF}, {1, 1}}, {}, {{2, 0}, {SPSR, Z | C | Svc}}, {}, 2},
    {"SubtractBorrows", "SUBS r2,r0,r1\nSWI 0\n", {{0, 5}, {1, 7}}, {}, {{2, 0xFFFFFFFE}, {SPSR, N | Svc}}, {}, 2},
    {"SubtractOverflows", "SUBS r2,r0,r1\nSWI 0\n", {{0, 0x80000000}, {1, 1}}, {}, {{2, 0x7FFFFFFF}, {SPSR, C | V | Svc}}, {}, 2},
    {"ReverseSubtractFromZero", "RSBS r2,r0,#0\nSWI 0\n", {{0, 1}}, {}, {{2, 0xFFFFFFFF}, {SPSR, N | Svc}}, {}, 2},
    {"AddWithCarryIn", "ADCS r2,r0,r1\nSWI 0\n", {{17, C | Svc}, {0, 0xFFFFFFFF}, {1, 0}}, {}, {{2, 0}, {SPSR, Z | C | Svc}}, {}, 2},
    {"SubtractWithBorrowIn", "SBCS r2,r0,r1\nSWI 0\n", {{0, 5}, {1, 3}}, {}, {{2, 1}, {SPSR, C | Svc}}, {}, 2},
    {"ReverseSubtractWithBorrowIn", "RSCS r2,r0,r1\nSWI 0\n", {{0, 3}, {1, 3}}, {}, {{2, 0xFFFFFFFF}, {SPSR, N | Svc}}, {}, 2},
    // LSR #1 shifts bit 0 of r1 out as the carry; V is left as it was.
    {"LogicalTakesShifterCarry", "ANDS r2,r0,r1,LSR #1\nSWI 0\n", {{17, V | Svc}, {0, 0xFF}, {1, 3}}, {}, {{2, 1}, {SPSR, C | V | Svc}}, {}, 2},
    {"ArithmeticShiftBy32", "MOVS r2,r1,ASR #32\nSWI 0\n", {{1, 0x80000000}}, {}, {{2, 0xFFFFFFFF}, {SPSR, N | C | Svc}}, {}, 2},
    {"RotateWithExtend", "MOVS r2,r1,RRX\nSWI 0\n", {{17, C | Svc}, {1, 2}}, {}, {{2, 0x80000001}, {SPSR, N | Svc}}, {}, 2},
    {"TestEquivalence", "TEQ r0,r1\nSWI 0\n", {{0, 0x1234}, {1, 0x1234}}, {}, {{SPSR, Z | Svc}}, {}, 2},
    {"CompareNegativeOverflows", "CMN r0,r1\nSWI 0\n", {{0, 0x80000000}, {1, 0x80000000}}, {}, {{SPSR, Z | C | V | Svc}}, {}, 2},
    // A rotated immediate (rotation not 0) gives its bit 31 as the carry.
    {"BitClearRotatedImmediate", "BICS r2,r0,#0xFF000000\nSWI 0\n", {{0, 0xFFFFFFFF}}, {}, {{2, 0x00FFFFFF}, {SPSR, C | Svc}}, {}, 2},
    {"MoveNotUnrotatedImmediateKeepsCarry", "MVNS r2,#0\nSWI 0\n", {}, {}, {{2, 0xFFFFFFFF}, {SPSR, N | Svc}}, {}, 2},
    {"ArithmeticShiftByRegister40", "MOVS r2,r1,ASR r3\nSWI 0\n", {{1, 0x80000000}, {3, 40}}, {}, {{2, 0xFFFFFFFF}, {SPSR, N | C | Svc}}, {}, 5},
    {"LeftShiftByRegister32", "MOVS r2,r1,LSL r3\nSWI 0\n", {{1, 1}, {3, 32}}, {}, {{2, 0}, {SPSR, Z | C | Svc}}, {}, 5},
    {"RightShiftByRegister33", "MOVS r2,r1,LSR r3\nSWI 0\n", {{1, 0x80000000}, {3, 33}}, {}, {{2, 0}, {SPSR, Z | Svc}}, {}, 5},
    {"RotateByRegister32", "MOVS r2,r1,ROR r3\nSWI 0\n", {{1, 0x80000001}, {3, 32}}, {}, {{2, 0x80000001}, {SPSR, N | C | Svc}}, {}, 5},
    // Only the low byte of Rs counts: 0x100 shifts by 0 and keeps C.
    {"ShiftByRegisterLowByteZero", "MOVS r2,r1,LSL r3\nSWI 0\n", {{17, C | Svc}, {1, 5}, {3, 0x100}}, {}, {{2, 5}, {SPSR, C | Svc}}, {}, 5},
    // A register-shifted operand reads the PC 12 ahead: 0x8000 + 12.
    {"PCReadsTwelveAheadWithRegisterShift", "MOV r2,pc,LSL r3\nSWI 0\n", {{3, 0}}, {}, {{2, 0x800C}}, {}, 5},
    {"PCReadsEightAhead", "MOV r2,pc\nSWI 0\n", {}, {}, {{2, 0x8008}}, {}, 2},
    // After a taken branch (4 cycles, cost 5) the PC reads eight ahead of the
    // target: 0x800C + 8.  1 + 5 + 1 + 1 cycles.
    {"PCReadAfterATakenBranch", "MOV r0,#0\nB next\nSWI 1\nnext: MOV r2,pc\nSWI 0\n", {}, {}, {{2, 0x8014}}, {}, 8},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Flags, DataProcessing, ::testing::ValuesIn(kFlagCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace data_processing_test

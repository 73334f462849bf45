// Branches, PC writes, conditions and the instruction-set state changes on the
// timed loop, in both instruction sets, with their cycle counts.
//
// Timing as in data_processing_test.cpp: an instruction of 0 or 1 cycles
// costs 1, one of k >= 2 cycles costs k + 1 (the memory bus's idle catch-up
// cycle), the closing SWI 1.  Branch prediction is off after a reset, so every
// taken branch is 4 cycles; a PC write by data processing is 1 + 4 (a MOV of a
// register 1 + 4 - 1).  A Lisk halfword at an address with bit 2 clear is
// fetched with its word into the fetch buffer; the halfword after it comes
// from the buffer in one cycle without the memory bus (the instruction then
// starts where the core counter stands); a halfword at an address with bit 2
// set is read on its own.
#include <gtest/gtest.h>

#include "loop_test_support.h"

namespace branches_test {
namespace {

using looptest::ProgramCase;
using looptest::run_program_case;

enum : uint32_t {
  PC = looptest::RegisterPC,
  CPSR = looptest::RegisterCPSR,
  SPSR = looptest::RegisterSPSR,
  Svc = looptest::CpsrSupervisor,
  Usr = looptest::CpsrUser,
  T = looptest::CpsrLisk,
  N = looptest::CpsrN,
  Z = looptest::CpsrZ,
  C = looptest::CpsrC,
  V = looptest::CpsrV
};

class Branches : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Branches, RegistersAndCycles) { run_program_case(GetParam()); }

// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kQorCases[] = {
    // B: 4 cycles, cost 5; the SWI at 0x8008 ends at 6.
    {"BranchForward", "B skip\nSWI 1\nskip: SWI 0\n", {}, {}, {{PC, 0x8}, {14, 0x800C}}, {}, 6},
    // BL sets R14 to the next instruction; the SWI at the target keeps it in r3 first.
    {"BranchWithLink", "BL sub\nSWI 1\nsub: MOV r3,r14\nSWI 0\n", {}, {}, {{3, 0x8004}}, {}, 7},
    {"ConditionFailsCostsOne", "MOVEQ r0,#1\nSWI 0\n", {{0, 7}}, {}, {{0, 7}}, {}, 2},
    {"ConditionPasses", "MOVEQ r0,#1\nSWI 0\n", {{CPSR, Z | Svc}, {0, 7}}, {}, {{0, 1}}, {}, 2},
    // Signed conditions: GT needs Z clear and N = V.
    {"SignedGreaterThan", "MOVGT r0,#1\nMOVLE r1,#1\nSWI 0\n", {{CPSR, N | V | Svc}, {0, 0}, {1, 0}}, {}, {{0, 1}, {1, 0}}, {}, 3},
    // MOV at 0x8000 (1), the skipped backward BNE at 0x8004 (4: the fetch after
    // it restarts, cost 5), SWI: 1 + 5 + 1.
    {"SkippedBackwardBranchCostsFour", "back: MOV r0,#0\nBNE back\nSWI 0\n", {{CPSR, Z | Svc}}, {}, {{0, 0}}, {}, 7},
    // MOV PC from a register: 1 + 4 - 1 = 4, cost 5; then the SWI.
    {"MovePCFromRegister", "MOV pc,r14\nSWI 1\nSWI 0\n", {{14, 0x8008}}, {}, {{14, 0x800C}}, {}, 6},
    // The immediate form costs the full 5, cost 6.
    {"OrrPCImmediate", "ORR pc,r14,#0\nSWI 1\nSWI 0\n", {{14, 0x8008}}, {}, {{14, 0x800C}}, {}, 7},
    // A PC write drops the low two bits of the target in the 32-bit state.
    {"PCWriteAlignsToWord", "MOV pc,r14\nSWI 1\nSWI 0\n", {{14, 0x800B}}, {}, {{14, 0x800C}}, {}, 6},
    // MOVS PC restores the status register from the SPSR first: the SWI runs in User mode.
    {"MoveWithSRestoresStatus", "MOVS pc,r14\nSWI 1\nSWI 0\n", {{SPSR, Usr | Z}, {14, 0x8008}}, {}, {{SPSR, Usr | Z}}, {}, 7},
    // ... and in the Lisk state when the SPSR's T bit is set; the new PC is
    // halfword aligned.  MOVS (5, cost 6), the Lisk SWI at 0x8008 from the buffer fetch.
    {"MoveWithSEntersLisk", "MOVS pc,r14\nSWI 1\n.lisk\nSWI 0\n", {{SPSR, Usr | T}, {14, 0x8008}}, {}, {{SPSR, Usr | T}, {14, 0x800A}}, {}, 7},
    // TSTP (Rd = 15) compares nothing: the SPSR becomes the status register.
    {"TestWithPCRestoresOnly", "TSTP r1,r2\nSWI 0\n", {{SPSR, Z | C | Svc}, {1, 1}, {2, 1}}, {}, {{SPSR, Z | C | Svc}}, {}, 2},
    // BX to an odd address enters the Lisk state (4, cost 5); the Lisk SWI at 0x8008.
    {"BranchExchangeToLisk", "BX r0\nSWI 1\n.lisk\nSWI 0\n", {{0, 0x8009}}, {}, {{SPSR, T | Svc}, {14, 0x800A}}, {}, 6},
    // BLX register: R14 = the next instruction; Lisk code at 0x8008 copies it.
    {"BranchLinkExchangeRegister", "BLX r0\nSWI 1\n.lisk\nMOV r3,r14\nSWI 0\n", {{0, 0x8009}}, {}, {{3, 0x8004}}, {}, 7},
    // BLX immediate always enters the Lisk state; the target is the label.
    {"BranchLinkExchangeImmediate", "BLX sub\nSWI 1\n.lisk\nsub: MOV r3,r14\nSWI 0\n", {}, {}, {{3, 0x8004}}, {}, 7},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Qor, Branches, ::testing::ValuesIn(kQorCases),
                         [](const auto &info) { return std::string(info.param.name); });

ProgramCase lisk(ProgramCase test) {
  test.lisk = true;
  return test;
}

// name, source, registers in, memory in, registers out, memory out, cycles, lisk
const ProgramCase kLiskCases[] = {
    // 0x8000 from the bus (1), 0x8002 from the buffer (1; the end-of-pass idle
    // leaves the memory bus at 3), 0x8004 and 0x8006 read alone (1 each).
    lisk({"Arithmetic",
          "MOV r0,#5\nADD r1,r0,#3\nSUB r2,r1,r0\nSWI 0\n",
          {},
          {},
          {{0, 5}, {1, 8}, {2, 3}, {SPSR, C | T | Svc}},
          {},
          5}),
    // ADD Rd, PC (ADR) adds to the word-aligned PC: at 0x8002 the PC reads
    // 0x8006, aligned 0x8004, plus 4.
    lisk({"AddToAlignedPC", "NOP\nADR r0,target\nSWI 0\nNOP\ntarget: .word 0\n", {}, {}, {{0, 0x8008}}, {}, 4}),
    // The PC-relative load reads from the word-aligned PC: 0x8004 + 4.  The
    // load (2 with its memory cycle) starts at 1, the SWI at 3.
    lisk({"PCRelativeLoad",
          "NOP\nLDR r0,lit\nSWI 0\nNOP\nlit: .word 0x12345678\n",
          {},
          {},
          {{0, 0x12345678}},
          {},
          4}),
    // The long branch: the prefix (1) puts the target's high part in R14, the
    // suffix (BL, 4; cost 5) adds the low part and branches to R14, leaving the
    // return address 0x8004 | 1.  At 0x8008: MOV (bus, 1), SWI (buffer, 1).
    lisk({"LongBranchWithLink", "BL sub\nSWI 1\nSWI 1\nsub: MOV r3,r14\nSWI 0\n", {}, {}, {{3, 0x8005}}, {}, 8}),
    // BLX register in the Lisk state: R14 = the next halfword with bit 0 set.
    lisk({"BranchLinkExchangeRegister",
          "BLX r0\nSWI 1\n.qor\nMOV r3,r14\nSWI 0\n",
          {{0, 0x8004}},
          {},
          {{3, 0x8003}, {SPSR, Svc}},
          {},
          7}),
    // A conditional branch is taken with its halfword offset: CMP (1), BEQ from
    // the buffer (forward and conditional: 4, cost 5), the SWI at 0x8006 read alone.
    lisk({"ConditionalBranch",
          "CMP r0,#0\nBEQ out\nSWI 1\nout: SWI 0\n",
          {{0, 0}},
          {},
          {{SPSR, Z | C | T | Svc}},
          {},
          7}),
    // PUSH then POP {..., pc}: STMDB of three words (the core is not held),
    // the LDM waits for the unit, reads three words, loads the PC (1 + 4) and
    // stays in the Lisk state by bit 0 of the loaded value.
    lisk({"PushAndPopToPC",
          "PUSH {r0,r1,lr}\nPOP {r2,r3,pc}\nSWI 0\n",
          {{13, 0x10000}, {0, 0x11}, {1, 0x22}, {14, 0x8005}},
          {},
          {{2, 0x11}, {3, 0x22}, {13, 0x10000}, {SPSR, T | Svc}},
          {{0xFFF4, 0x11}, {0xFFF8, 0x22}, {0xFFFC, 0x8005}},
          11}),
    lisk({"SoftwareInterruptReturnsToNextHalfword", "NOP\nSWI 0\n", {}, {}, {{14, 0x8004}, {PC, 0x8}}, {}, 2}),
};

INSTANTIATE_TEST_SUITE_P(Lisk, Branches, ::testing::ValuesIn(kLiskCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace branches_test

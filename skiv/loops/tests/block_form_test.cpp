// The fast loop's block form against its per-instruction pass, through the
// differential runner (block_differential.h) in its checking mode: programs
// that store into their own blocks, change mode and page tables, take
// interrupts and aborts in the middle of a block and stop on breakpoints and
// watchpoints inside one, the bench's compiled-code kernels (small sizes; the
// loop bench runs the full set) and the sample program.  Every program of the
// other execute-path tests runs through the runner too (run_program_case).
// Where a program has a result worked out by hand it is checked as well, so
// that both passes agreeing on a wrong answer shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_differential.h"
#include "compiled_kernels.h"
#include "sample_texts.h"

namespace block_form_test {
namespace {

using blockcheck::Mode;
using blockcheck::Program;
using blockcheck::Side;

enum : uint32_t {
  Data = 0x9000,
  Peripheral = blockcheck::Peripheral,
  CatchSoftwareInterrupt = 1u << 2,
  StopSoftwareInterrupt = 3,
  Breakpoint = 143,
  Watchpoint = 144,
  DataAbortVector = 0x10,
  IrqVector = 0x18,
  SoftwareInterruptVector = 0x8
};

const std::vector<std::pair<uint32_t, uint32_t>> kCompared = {{0, 0x100}, {0x8000, 0x8200}, {Data, Data + 0x200}};

Program program(const char *name, const char *source) {
  Program made;
  made.name = name;
  made.source = source;
  made.compared = kCompared;
  return made;
}

// A point set by the first `between` and cleared by the second, on each side.
void toggle_break_at_8010(Side &side) {
  if (side.state_flag()) {
    side.clear_point();
  } else {
    side.set_break(0x8010);
  }
  side.state_flag() = !side.state_flag();
}

void watch_data_8(Side &side) { side.set_write_watch(Data + 8); }
void clear_watch(Side &side) { side.clear_watch(); }

std::vector<Program> special_programs() {
  std::vector<Program> programs;
  {
    // Every data-processing form the block form executes in line, with and
    // without S, in one block: rotated immediates (whose carry is bit 31 of
    // the operand), every shift by an immediate with its carry (LSR and ASR
    // #32, RRX), the carry-in forms, comparisons, and conditional
    // instructions on the flags each leaves; r12 collects the flags.
    Program p = program("DataProcessingForms",
                        "MOV r12,#0\nloop: MOVS r1,#0x80000000\nADC r12,r12,r12\nANDS r2,r0,#0xFF000000\nADCS r12,r12,r12\n"
                        "MOVS r3,r0,LSR #32\nADC r12,r12,r12\nMOVS r4,r0,ASR #32\nADCMI r12,r12,#1\nMOVS r5,r0,RRX\n"
                        "ADC r12,r12,r12\nEORS r6,r0,r0,ROR #7\nADDCS r12,r12,#3\nSUBS r7,r0,r0,LSL #1\nSBC r12,r12,r7\n"
                        "RSCS r8,r0,#0x3F0\nADCVS r12,r12,#5\nCMP r0,#0x10000\nADDHI r12,r12,#7\nCMN r0,r0\nSUBLT r12,r12,#1\n"
                        "TST r0,#0x80\nADDEQ r12,r12,#9\nTEQ r0,r0,LSL #3\nBICS r9,r0,#0xF0000000\nMVNS r10,r0,ASR #3\n"
                        "ORRPL r12,r12,#0x100\nRSB r11,r0,#0\nADD r0,r0,r11,LSR #1\nADD r0,r0,#0x01100000\nSUBS r13,r13,#1\n"
                        "BNE loop\nSWI 0\n");
    p.registers = {{0, 0x9ABCDEF1u}, {13, 40}};
    programs.push_back(p);
  }
  {
    // Branch prediction on (CP15 control bit 11): taken and skipped branches,
    // forward and backward, B and BL, one to four cycles after the last PC
    // write, to targets with bit 2 set and clear, so that every row of the
    // taken-branch table and the skipped forward branch's stall are met.
    Program p = program("BranchPrediction",
                        "MRC p15,0,r0,c1,c0,0\nORR r0,r0,#0x800\nMCR p15,0,r0,c1,c0,0\nMOV r1,#0\nMOV r2,#0\n"
                        "loop: B t1\nt1: B t2\nMOV r0,r0\nt2: MOV r0,r0\nB t3\nMOV r0,r0\nt3: ADD r2,r2,#1\nMOV r0,r0\n"
                        "B t4\nt4: TST r1,#1\nBEQ t5\nMOV r0,r0\nMOV r0,r0\nt5: BLNE sub\nTST r1,#2\nBNE t6\nADD r2,r2,#2\n"
                        "MOV r0,r0\nMOV r0,r0\nt6: BL sub\nCMP r1,#3\nBLT t7\nMOV r0,r0\nt7: ADD r1,r1,#1\nCMP r1,#40\n"
                        "BLT loop\nBGE t8\nt8: SWI 0\nsub: ADD r2,r2,r1\nMOV r0,r0\nMOV pc,lr\n");
    p.lines = {"HASMMU=TRUE"};
    programs.push_back(p);
  }
  {
    // The store rewrites the instruction right after it in the same block
    // (MOV r1,#1 becomes MOV r1,#42) before it runs, on every pass.
    Program p = program("StoreIntoItsOwnBlock",
                        "MOV r3,#0\nMOV r4,#0\nloop: STR r0,[r2]\ntarget: MOV r1,#1\nADD r4,r4,r1\nADD r3,r3,#1\n"
                        "CMP r3,#3\nBNE loop\nSWI 0\n");
    p.registers = {{0, 0xE3A0102Au}, {2, 0x800C}};
    p.expected = {{1, 42}, {3, 3}, {4, 126}};
    programs.push_back(p);
  }
  {
    // A block that an earlier block's store rewrites between two passes
    // (ADD r4,r4,#1 becomes ADD r4,r4,#16 after the first pass).
    Program p = program("StoreIntoAnotherBlock",
                        "MOV r3,#0\nMOV r4,#0\nloop: BL sub\nSTR r0,[r2]\nADD r3,r3,#1\nCMP r3,#3\nBNE loop\nSWI 0\n"
                        "sub: ADD r4,r4,#1\nMOV pc,lr\n");
    p.registers = {{0, 0xE2844010u}, {2, 0x8020}};
    p.expected = {{3, 3}, {4, 1 + 16 + 16}};
    programs.push_back(p);
  }
  {
    // Modes and page tables: FIQ and System mode with their banked registers,
    // then the MMU on over a section map (identity, section 1 mapped onto
    // 0x200000), a table entry rewritten and the TLB flushed, the MMU off.
    Program p = program("ModesAndPageTables",
                        "MOV r8,#1\nMSR CPSR_c,#0xD1\nMOV r8,#2\nADD r9,r8,#3\nMSR CPSR_c,#0xDF\nADD r8,r8,#4\n"
                        "MSR CPSR_c,#0xD3\n"
                        "MOV r0,#0x4000\nMCR p15,0,r0,c2,c0,0\nMOV r0,#3\nMCR p15,0,r0,c3,c0,0\n"
                        "MRC p15,0,r0,c1,c0,0\nORR r0,r0,#1\nMCR p15,0,r0,c1,c0,0\n"
                        "MOV r5,#0x100000\nMOV r6,#0\nloop: STR r6,[r5],#4\nADD r6,r6,#1\nCMP r6,#40\nBNE loop\n"
                        "LDR r1,entry\nMOV r2,#0x4000\nSTR r1,[r2,#4]\nMCR p15,0,r0,c8,c7,0\n"
                        "MOV r5,#0x100000\nLDR r7,[r5,#8]\n"
                        "BIC r0,r0,#1\nMCR p15,0,r0,c1,c0,0\n"
                        "MOV r5,#0x200000\nLDR r10,[r5,#12]\nMOV r5,#0x100000\nLDR r11,[r5,#16]\nSWI 0\n"
                        "entry: .word 0x00100C02\n");
    p.lines = {"HASMMU=TRUE"};
    p.memory = {{0x4000, 0x00000C02u},   {0x4004, 0x00200C02u}, {0x4000 + 4 * 0x400, 0x40000C02u},
                {0x100008, 0x1111u}, {0x100010, 0x2222u}};
    p.compared.push_back({0x100000, 0x100100});
    p.compared.push_back({0x200000, 0x200100});
    // The stores went through section 1 to 0x200000; after the rewrite the
    // section maps onto 0x100000, which they never reached (r7, r11 read
    // the words written there before the run), and with the MMU off
    // 0x20000C holds the fourth value stored (r10).
    p.expected = {{7, 0x1111}, {8, 5}, {10, 3}, {11, 0x2222}};
    programs.push_back(p);
  }
  {
    // Each pass stores to the peripheral, which asserts the IRQ line: the
    // interrupt is taken right after the store, inside the block; the
    // handler deasserts it and counts in r10.
    Program p = program("InterruptInsideABlock",
                        "MOV r9,#0x40000000\nMOV r0,#0\nMOV r10,#0\nloop: ADD r0,r0,#1\nSTR r0,[r9]\nADD r1,r0,r0\n"
                        "EOR r2,r1,r0\nCMP r0,#20\nBNE loop\nSWI 0\n"
                        ".section irq, 0x18, x\nSTR r0,[r9,#4]\nADD r10,r10,#1\nSUBS pc,lr,#4\n");
    p.expected = {{0, 20}, {10, 20}};
    programs.push_back(p);
  }
  {
    // Each pass reads from the peripheral's aborting word: the data abort is
    // taken inside the block, the handler counts in r11 and goes on after
    // the load.
    Program p = program("AbortInsideABlock",
                        "MOV r9,#0x40000000\nMOV r0,#0\nMOV r11,#0\nloop: ADD r0,r0,#1\nLDR r1,[r9,#8]\nADD r2,r0,r0\n"
                        "CMP r0,#20\nBNE loop\nSWI 0\n"
                        ".section abort, 0x10, x\nADD r11,r11,#1\nSUBS pc,lr,#4\n");
    p.catches = CatchSoftwareInterrupt;
    p.expected = {{0, 20}, {11, 20}};
    programs.push_back(p);
  }
  {
    // The first run stops on SWI 1 in the three-hundredth pass, after the
    // loop's block was built; a breakpoint then set inside the block stops
    // the second run there; once it is cleared the third runs to the end.
    Program p = program("BreakpointInsideABuiltBlock",
                        "MOV r0,#0\nMOV r1,#0\nloop: ADD r0,r0,#1\nADD r1,r1,r0\nEOR r2,r1,r0,LSL #3\nCMP r0,#300\n"
                        "SWIEQ 1\nCMP r0,#700\nBNE loop\nSWI 0\n");
    p.memory = {{SoftwareInterruptVector, 0xE1B0F00Eu}};
    p.runs = 3;
    p.between = toggle_break_at_8010;
    p.expected = {{0, 700}, {1, 700 * 701 / 2}};
    p.stops = {StopSoftwareInterrupt, Breakpoint, StopSoftwareInterrupt};
    programs.push_back(p);
  }
  {
    // A watchpoint on the third word the loop stores stops the run after
    // that store, inside the block; the second run goes on to the end.
    Program p = program("WatchpointInsideABlock",
                        "MOV r0,#0\nMOV r1,#0x9000\nloop: ADD r0,r0,#1\nSTR r0,[r1],#4\nADD r2,r0,r0\nCMP r0,#16\n"
                        "BNE loop\nSWI 0\n");
    p.prepare = watch_data_8;
    p.between = clear_watch;
    p.runs = 2;
    p.stops = {Watchpoint, StopSoftwareInterrupt};
    p.expected = {{0, 16}};
    programs.push_back(p);
  }
  return programs;
}

class BlockForm : public ::testing::TestWithParam<Program> {};

TEST_P(BlockForm, EqualsThePerInstructionPassAfterEveryBlock) {
  const Program &test = GetParam();
  const blockcheck::Outcome outcome = blockcheck::run(test, Mode::Checking);
  ASSERT_TRUE(outcome.ok) << outcome.report;
  EXPECT_GT(outcome.checks, 0u);
  if (!test.stops.empty()) EXPECT_EQ(outcome.stops, test.stops);
  for (const auto &value : test.expected) {
    ASSERT_LT(value.first, outcome.registers.size());
    EXPECT_EQ(outcome.registers[value.first], value.second) << "r" << value.first;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BlockForm, ::testing::ValuesIn(special_programs()),
                         [](const auto &info) { return info.param.name; });

// The bench's kernels in small sizes, and the sample program, whose start-up
// calls main through BLX and ends with the exit call (SWI 0x123456).
TEST(BlockForm, CompiledKernelsAndTheSample) {
  std::vector<Program> programs;
  Program crc = program("crc", "");
  crc.source = compiled_kernels::crc_source(1);
  crc.compared.push_back({0x100000, 0x100400});
  programs.push_back(crc);
  Program sort = program("sort", "");
  sort.source = compiled_kernels::sort_source(96);
  programs.push_back(sort);
  Program sample = program("sample", "");
  sample.source = testkit::sample::sample_assembly();
  sample.compared = {{0, 0x100}, {0x8000, 0x8400}, {0x7F000, 0x80000}};
  programs.push_back(sample);
  for (const Program &test : programs) {
    const blockcheck::Outcome outcome = blockcheck::run(test, Mode::Checking);
    EXPECT_TRUE(outcome.ok) << outcome.report;
    EXPECT_EQ(outcome.stops, std::vector<int>{StopSoftwareInterrupt}) << test.name;
  }
  EXPECT_EQ(blockcheck::run(crc, Mode::Checking).registers[0], compiled_kernels::host_crc(1));
  EXPECT_EQ(blockcheck::run(sort, Mode::Checking).registers[0], compiled_kernels::host_sort(96));
  // The matrix product (1.3 million instructions) end to end.
  Program matrix = program("matrix", "");
  matrix.source = compiled_kernels::matrix_source(1);
  const blockcheck::Outcome outcome = blockcheck::run(matrix, Mode::EndToEnd);
  EXPECT_TRUE(outcome.ok) << outcome.report;
  EXPECT_EQ(outcome.registers[0], compiled_kernels::host_matrix(1));
}

}  // namespace
}  // namespace block_form_test

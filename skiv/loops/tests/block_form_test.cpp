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
#include "rdi_info.h"
#include "sample_texts.h"

namespace block_form_test {
namespace {

using blockcheck::Mode;
using blockcheck::Program;
using blockcheck::Side;

enum : uint32_t { StopSoftwareInterrupt = 3 };

Program program(const char *name, const std::string &source) {
  Program made;
  made.name = name;
  made.source = source;
  made.compared = blockcheck::kCompared;
  return made;
}

class BlockForm : public ::testing::TestWithParam<Program> {};

TEST_P(BlockForm, EqualsThePerInstructionPassAfterEveryBlock) {
  const Program &test = GetParam();
  const blockcheck::Outcome outcome = blockcheck::run(test, Mode::Checking);
  ASSERT_TRUE(outcome.ok) << outcome.report;
  EXPECT_GT(outcome.checks, 0u);
  if (!test.stops.empty()) {
    EXPECT_EQ(outcome.stops, test.stops);
  }
  for (const auto &value : test.expected) {
    ASSERT_LT(value.first, outcome.registers.size());
    EXPECT_EQ(outcome.registers[value.first], value.second) << "r" << value.first;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BlockForm, ::testing::ValuesIn(blockcheck::special_programs()),
                         [](const auto &info) { return info.param.name; });

// The yield callback sees the same instructions in the block form as
// instruction by instruction: a block that would reach a yield point is run
// one instruction at a time.  MOV, then three instructions a pass, 600
// passes: the 512th instruction is the ADD of pass 171 (r0 430, r1 still
// 170), the 1024th the BNE of pass 341 (r0 259, r1 341), the 1536th the SUBS
// of pass 512 (r0 still 89, r1 512); the callback comes before each.  A stop
// asked for at the first ends the run after that ADD.
struct YieldPoint {
  uint32_t pc, r0, r1;
  bool operator==(const YieldPoint &other) const { return pc == other.pc && r0 == other.r0 && r1 == other.r1; }
};
std::vector<YieldPoint> yield_points;
bool yield_stops = false;

void note_yield(void *argument) {
  Side *side = static_cast<Side *>(argument);
  yield_points.push_back({side->read_register(RDIMode_Current, 15), side->read_register(RDIMode_Current, 0),
                          side->read_register(RDIMode_Current, 1)});
  if (yield_stops) side->simulator().info(RDIInfo_Signal, nullptr, nullptr);
}

TEST(BlockForm, YieldsAtTheSameInstructions) {
  Program loop = program("YieldPoints", "MOV r1,#0\nloop: ADD r1,r1,#1\nSUBS r0,r0,#1\nBNE loop\nSWI 0\n");
  loop.registers = {{0, 600}};
  const std::vector<YieldPoint> expected = {{0x8004, 430, 170}, {0x800C, 259, 341}, {0x8008, 89, 512}};
  for (bool per_instruction : {false, true}) {
    for (bool stops : {false, true}) {
      SCOPED_TRACE(std::string(per_instruction ? "per-instruction" : "blocks") + (stops ? ", stopping" : ""));
      Side side(loop, per_instruction);
      ASSERT_TRUE(side.opened()) << side.error();
      yield_points.clear();
      yield_stops = stops;
      side.simulator().sordi()->RegisterYieldCallback(note_yield, &side);
      const int stop = side.execute();
      side.simulator().sordi()->RegisterYieldCallback(nullptr, nullptr);
      if (stops) {
        EXPECT_EQ(stop, 147);
        ASSERT_EQ(yield_points.size(), 1u);
        EXPECT_TRUE(yield_points[0] == expected[0]);
        EXPECT_EQ(side.read_register(RDIMode_Current, 15), 0x8008u);
        EXPECT_EQ(side.read_register(RDIMode_Current, 1), 171u);
      } else {
        EXPECT_EQ(stop, StopSoftwareInterrupt);
        EXPECT_TRUE(yield_points == expected);
      }
    }
  }
}

// The bench's kernels in small sizes, and the sample program, whose start-up
// calls main through BLX and ends with the exit call (SWI 0x123456).
TEST(BlockForm, CompiledKernelsAndTheSample) {
  std::vector<Program> programs;
  Program crc = program("crc", compiled_kernels::crc_source(1));
  crc.compared.push_back({0x100000, 0x100400});
  programs.push_back(crc);
  Program sort = program("sort", compiled_kernels::sort_source(96));
  programs.push_back(sort);
  Program sample = program("sample", testkit::sample::sample_assembly());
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
  Program matrix = program("matrix", compiled_kernels::matrix_source(1));
  const blockcheck::Outcome outcome = blockcheck::run(matrix, Mode::EndToEnd);
  EXPECT_TRUE(outcome.ok) << outcome.report;
  EXPECT_EQ(outcome.registers[0], compiled_kernels::host_matrix(1));
}

}  // namespace
}  // namespace block_form_test

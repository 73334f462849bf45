// Breakpoints on source lines with code in several places: the optimised
// C++ program of the test kit (largest.cpp as a standard compiler writes it
// at -O2), whose template largest is compiled for two types, each instance a
// line sequence of its own: largest<int> at 0x8100 and largest<short int> at
// 0x8200, each with line 5 at its first instruction; main calls
// largest<int>(3, 4) at 0x8030 and largest<short>(5, 2) at 0x8040, and line
// 20 starts at 0x8028 (its rows of smaller columns lie above it).  The
// maker's sample keeps one address for each line.  And breakpoints on
// functions with inlined copies: fib (fib.c, C) at 0x8400, inlined into
// itself at 0x8410 and 0x8438, called once as fib(3) (stops at 0x8400 with
// n 3, 0x8410, 0x8400 twice from that copy's calls, then 0x8438); geom::dot
// at 0x8300, inlined at 0x8320 (operator*), 0x8340 and 0x8354 (longer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "execution.h"
#include "images.h"
#include "model_session.h"
#include "optimised_program.h"
#include "points.h"
#include "scratch_file.h"
#include "source_lines.h"
#include "template_unit_program.h"

namespace engine_model_test {
namespace {

constexpr uint32_t kLargestInt = 0x8100;
constexpr uint32_t kLargestShort = 0x8200;
constexpr uint32_t kMainLine20 = 0x8028;

std::string optimised_bytes() {
  testkit::sample::OptimisedProgram program = testkit::sample::build_optimised_program();
  EXPECT_TRUE(program.ok()) << program.error;
  return std::string(program.elf.begin(), program.elf.end());
}

class OptimisedRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session.start(options, error)) << error << "\n" << console.text();
    ASSERT_EQ(load_image(session, state(), image.name(), false, table), 0) << console.text();
    ASSERT_NE(table, nullptr);
    uint32_t mask = 1u << 2;  // the exit call's vector
    ASSERT_EQ(session.toolbox().get<Export::Dbg_RDIInfo>()(state(), 0x180, &mask, nullptr), 0);
  }
  void TearDown() override { session.finish(); }
  DbgProcessorState *state() { return session.state(); }

  // A breakpoint on a line of largest.cpp as the engine makes one for the
  // user: at the line's lowest address, spread over the line's others.
  BreakpointRecord line_point(int32_t line) {
    BreakpointRecord point;
    EXPECT_EQ(line_address(session, state(), table, "largest.cpp", line, point.address), 0);
    spread_over_line(session, state(), table, "largest.cpp", line, point);
    return point;
  }

  testkit::ScratchFile image{"engine_optimised.elf", optimised_bytes()};
  debug_session::SessionOptions options;
  debug_session::StringConsole console;
  debug_session::Session session{console};
  Dbg_SymTable *table = nullptr;
};

TEST_F(OptimisedRuns, ALineOfATemplateHasAnAddressInEachInstance) {
  std::vector<uint32_t> addresses;
  ASSERT_EQ(line_addresses(session, state(), table, "largest.cpp", 5, addresses), 0);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{kLargestInt, kLargestShort}));
  ASSERT_EQ(line_addresses(session, state(), table, "largest.cpp", 20, addresses), 0);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{kMainLine20}));
  // The engine's own line map: each line's lowest address.
  LineMap map;
  ASSERT_EQ(map.build(session, state(), table), 0);
  uint32_t address = 0;
  ASSERT_TRUE(map.first_address("largest.cpp", 5, address));
  EXPECT_EQ(address, kLargestInt);
  ASSERT_TRUE(map.first_address("largest.cpp", 20, address));
  EXPECT_EQ(address, kMainLine20);
}

TEST_F(OptimisedRuns, ALineBreakpointInATemplateStopsInBothInstances) {
  BreakpointRecord point = line_point(5);
  EXPECT_EQ(point.address, kLargestInt);
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
  EXPECT_EQ(stop.pc, kLargestInt);
  EXPECT_TRUE(breakpoint_at(point, stop.pc));
  int32_t current = 0;
  ASSERT_EQ(breakpoint_count(session, state(), point, current), 0);
  EXPECT_EQ(current, 1);
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
  EXPECT_EQ(stop.pc, kLargestShort);
  EXPECT_TRUE(breakpoint_at(point, stop.pc));
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
}

TEST_F(OptimisedRuns, DisabledOrRemovedTheLineBreakpointLetsEveryInstancePass) {
  struct Case {
    const char *name;
    bool disable, enable_again, remove;
    uint32_t first_stop, second_stop;  // 0: the run ends at the exit call
  };
  const Case kCases[] = {
      {"disabled", true, false, false, 0, 0},
      {"removed", false, false, true, 0, 0},
      {"disabled and enabled again", true, true, false, kLargestInt, kLargestShort},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(reload_image(session, state(), table), 0);
    BreakpointRecord point = line_point(5);
    ASSERT_EQ(set_breakpoint(session, state(), point), 0);
    if (c.disable) {
      ASSERT_EQ(enable_breakpoint(session, state(), point, false), 0);
    }
    if (c.enable_again) {
      ASSERT_EQ(enable_breakpoint(session, state(), point, true), 0);
    }
    if (c.remove) {
      ASSERT_EQ(remove_breakpoint(session, state(), point), 0);
    }
    StopFacts stop;
    for (uint32_t expected : {c.first_stop, c.second_stop}) {
      ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
      if (expected == 0) break;
      EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
      EXPECT_EQ(stop.pc, expected);
    }
    if (c.first_stop == 0) {
      EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
    }
    ASSERT_EQ(remove_breakpoint(session, state(), point), 0);
  }
}

TEST_F(OptimisedRuns, AFunctionBreakpointIsSpreadOverEveryPlaceItsCodeStarts) {
  struct Case {
    const char *name;
    uint32_t entry;
    std::vector<uint32_t> addresses;  // empty: the entry alone
  };
  const Case kCases[] = {
      {"fib", 0x8400, {0x8400, 0x8410, 0x8438}},
      {"geom::dot", 0x8300, {0x8300, 0x8320, 0x8340, 0x8354}},
      {"sum", 0x801C, {}},  // no copies
      {"fib", 0x8410, {}},  // not where the function of the name starts
  };
  for (const Case &c : kCases) {
    BreakpointRecord point;
    point.address = c.entry;
    point.addresses = {1, 2};  // whatever it held before goes
    spread_over_function(session, state(), c.name, point);
    EXPECT_EQ(point.addresses, c.addresses) << c.name << " " << c.entry;
  }
}

TEST_F(OptimisedRuns, AFunctionBreakpointStopsInEveryCopyAndComesOffAsOne) {
  BreakpointRecord point;
  point.address = 0x8400;
  spread_over_function(session, state(), "fib", point);
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  StopFacts stop;
  for (uint32_t expected : {0x8400u, 0x8410u, 0x8400u}) {
    ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
    EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
    EXPECT_EQ(stop.pc, expected);
    EXPECT_TRUE(breakpoint_at(point, stop.pc));
  }
  // Removed, none of its places stops the run again.
  ASSERT_EQ(remove_breakpoint(session, state(), point), 0);
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
}

// One toolbox breakpoint at all of fib's places, its hits counted as one:
// fib(3)'s hits are at 0x8400, 0x8410, 0x8400, 0x8400 and 0x8438, so count
// 2 stops at the second (in the first inlined copy) and the fourth.
TEST_F(OptimisedRuns, AFunctionBreakpointCountsItsHitsAtEveryPlaceAsOne) {
  BreakpointRecord point;
  point.address = 0x8400;
  point.count = 2;
  spread_over_function(session, state(), "fib", point);
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  StopFacts stop;
  for (uint32_t expected : {0x8410u, 0x8400u}) {
    ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
    EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
    EXPECT_EQ(stop.pc, expected);
    int32_t current = 0;
    ASSERT_EQ(breakpoint_count(session, state(), point, current), 0);
    EXPECT_EQ(current, 2);
  }
  // The fifth hit is the first of the next two: the run ends.
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
  ASSERT_EQ(remove_breakpoint(session, state(), point), 0);
}

// Set again with a new count, the point's one toolbox breakpoint is
// replaced at all its places; disabled, none of them stops.
TEST_F(OptimisedRuns, AFunctionBreakpointSetAgainOrDisabledActsAtEveryPlace) {
  BreakpointRecord point;
  point.address = 0x8400;
  spread_over_function(session, state(), "fib", point);
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  point.count = 5;
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
  EXPECT_EQ(stop.pc, 0x8438u);  // the fifth hit
  ASSERT_EQ(reload_image(session, state(), table), 0);
  ASSERT_EQ(enable_breakpoint(session, state(), point, false), 0);
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
  ASSERT_EQ(remove_breakpoint(session, state(), point), 0);
}

// A condition that cannot be parsed: the set fails, and the point's toolbox
// breakpoint set before stays at all its places, with its count.
TEST_F(OptimisedRuns, AFunctionBreakpointThatCannotBeSetAgainStaysAsItWas) {
  BreakpointRecord point;
  point.address = 0x8400;
  point.count = 2;
  spread_over_function(session, state(), "fib", point);
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  BreakpointRecord changed = point;
  changed.count = 1;
  changed.condition = "(n";
  EXPECT_NE(set_breakpoint(session, state(), changed), 0);
  StopFacts stop;
  for (uint32_t expected : {0x8410u, 0x8400u}) {
    ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
    EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
    EXPECT_EQ(stop.pc, expected);
  }
  ASSERT_EQ(remove_breakpoint(session, state(), point), 0);
}

// The one-unit template program (templates.cpp at -O0, one line sequence
// for main and every instance): line 22 of Ring<T, N>::push starts at
// 0x80A0 in Ring<int, 8>::push and 0x80FC in Ring<short int, 4>::push, main
// calling the int instance first.  One point of the user's stops in both.
TEST(TemplateUnitRuns, ALineBreakpointStopsInEveryInstanceThoughOneSequenceHoldsThem) {
  testkit::sample::TemplateUnitProgram program = testkit::sample::build_template_unit_program();
  ASSERT_TRUE(program.ok()) << program.error;
  testkit::ScratchFile image{"engine_template_unit.elf", std::string(program.elf.begin(), program.elf.end())};
  debug_session::SessionOptions options;
  debug_session::StringConsole console;
  debug_session::Session session{console};
  std::string error;
  ASSERT_TRUE(session.start(options, error)) << error;
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(load_image(session, session.state(), image.name(), false, table), 0) << console.text();
  BreakpointRecord point;
  ASSERT_EQ(line_address(session, session.state(), table, "templates.cpp", 22, point.address), 0);
  EXPECT_EQ(point.address, 0x80A0u);
  spread_over_line(session, session.state(), table, "templates.cpp", 22, point);
  EXPECT_EQ(point.addresses, (std::vector<uint32_t>{0x80A0, 0x80FC}));
  ASSERT_EQ(set_breakpoint(session, session.state(), point), 0);
  StopFacts stop;
  for (uint32_t expected : {0x80A0u, 0x80FCu}) {
    ASSERT_EQ(run_program(session, session.state(), RunKind::go, false, stop), 0);
    EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
    EXPECT_EQ(stop.pc, expected);
  }
  session.finish();
}

}  // namespace

TEST_F(ModelSession, TheMakersLinesKeepOneAddressEach) {
  std::vector<uint32_t> addresses;
  ASSERT_EQ(line_addresses(session, state(), table, "sample.c", 30, addresses), 0);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{kFillLine30}));
  BreakpointRecord point;
  point.address = kFillLine30;
  spread_over_line(session, state(), table, "sample.c", 30, point);
  EXPECT_TRUE(point.addresses.empty());
}

}  // namespace engine_model_test

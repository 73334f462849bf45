// Runs on the simulator: a loaded program stops at breakpoints by their counts
// and conditions, and at watchpoints (in the agent's hardware, or in software
// one instruction at a time) by their values, counts and hit conditions.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "breakpoints.h"
#include "core_kind.h"
#include "dbg_buf.h"
#include "decl_api.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "install_services.h"
#include "points_images.h"
#include "points_session.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "test_module_kinds.h"
#include "test_support.h"
#include "tolva/target.h"
#include "type_records.h"
#include "watchpoints.h"

namespace {

// r0 counts from 1 to 10 and is stored to counter after each step; the
// program then loops at done.
const char *const counting_program =
    "        .section .text, 0x8000, x\n"
    "_start:\n"
    ".line p.c 1\n"
    "        MOV r0, #0\n"       // 0x8000
    "        LDR r1, address\n"  // 0x8004
    ".line p.c 2\n"
    "loop:   ADD r0, r0, #1\n"  // 0x8008
    "        STR r0, [r1]\n"    // 0x800C
    "        CMP r0, #10\n"     // 0x8010
    "        BNE loop\n"        // 0x8014
    "done:   B done\n"          // 0x8018
    "address: .word 0x9000\n"   // 0x801C
    "        .section .data, 0x9000, w\n"
    "counter: .word 0\n";

// The same program with one instruction more before the loop: line 2 moves
// from 0x8008 to 0x800C.
const char *const kMovedCountingProgram =
    "        .section .text, 0x8000, x\n"
    "_start:\n"
    ".line p.c 1\n"
    "        MOV r0, #0\n"       // 0x8000
    "        MOV r2, #0\n"       // 0x8004
    "        LDR r1, address\n"  // 0x8008
    ".line p.c 2\n"
    "loop:   ADD r0, r0, #1\n"  // 0x800C
    "        STR r0, [r1]\n"    // 0x8010
    "        CMP r0, #10\n"     // 0x8014
    "        BNE loop\n"        // 0x8018
    "done:   B done\n"          // 0x801C
    "address: .word 0x9000\n"   // 0x8020
    "        .section .data, 0x9000, w\n"
    "counter: .word 0\n";

enum : uint32_t { StoreAddress = 0x800C, CompareAddress = 0x8010, DoneAddress = 0x8018, CounterAddress = 0x9000 };
enum { BreakpointStop = 1, WatchpointStop = 2 };

class SimulatedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dbg_install_services();
    test_core_setup_override = modkind_qor_setup;
    const SORDIVector *sordi = library.sordi();
    ASSERT_TRUE(sordi && sordi->GetRDIVector);
    uintptr_t inout = 0;
    ASSERT_EQ(0,
              Dbg_Initialise(setup.config.tree(), host.hostif(), nullptr, sordi->GetRDIVector(), &inout, nullptr));
    state = reinterpret_cast<DbgProcessorState *>(inout);
    ASSERT_NE(nullptr, state);
    ASSERT_TRUE(write_program("points_run.elf", program_of(counting_program)));
    ASSERT_EQ(0, Dbg_LoadFile(state, "points_run.elf", &table)) << host.text();
    // Every run ends at done at the latest.
    ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, DoneAddress, 1, nullptr, 32));
  }
  void TearDown() override {
    if (state) Dbg_Finalise(state, 0);
    test_core_setup_override = nullptr;
    remove("points_run.elf");
  }
  static ProgramImage program_of(const char *source) {
    ProgramImage program;
    program.source = source;
    program.procedure = "_start";
    program.global = "counter";
    program.global_address = CounterAddress;
    return program;
  }
  int go() {
    int32_t program_state = -1;
    EXPECT_EQ(0, Dbg_Go(state, &program_state));
    return program_state;
  }
  uint32_t r0() {
    uint32_t value = 0;
    EXPECT_EQ(0, state->ops.read_core_register(state, &value, 0));
    return value;
  }
  std::string stop_text(int program_state) {
    Dbg_Buf *buffer = nullptr;
    Dbg_NewBuf(&buffer, 256);
    Dbg_ProgramStateToChars(state, program_state, buffer);
    std::string text(buffer->data, size_t(buffer->length));
    Dbg_FreeBuf(buffer);
    return text;
  }

  skivtest::WorkingSetup setup{skivtest::processor_file("Corvel-A")};
  skivtest::Library library{"skiv.dll"};
  testkit::CapturingHostIF host;
  DbgProcessorState *state = nullptr;
  Dbg_SymTable *table = nullptr;
};

struct Stop {
  int program_state;
  uint32_t r0;
  const char *text;
};

TEST_F(SimulatedRun, ABreakpointOfCountThreeStopsAtEveryThirdPass) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, StoreAddress, 3, nullptr, 32));
  const Stop stops[] = {
      {BreakpointStop, 3, "Stopped at breakpoint #2"},
      {BreakpointStop, 6, "Stopped at breakpoint #2"},
      {BreakpointStop, 9, "Stopped at breakpoint #2"},
      {BreakpointStop, 10, "Stopped at breakpoint #1"},
  };
  for (const Stop &stop : stops) {
    SCOPED_TRACE(stop.r0);
    int program_state = go();
    EXPECT_EQ(stop.program_state, program_state);
    EXPECT_EQ(stop.r0, r0());
    EXPECT_EQ(stop.text, stop_text(program_state));
  }
}

TEST_F(SimulatedRun, AConditionalBreakpointStopsWhereItsConditionHolds) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, CompareAddress, 1, "counter == 4", 32));
  EXPECT_EQ(BreakpointStop, go());
  EXPECT_EQ(4u, r0());
  EXPECT_EQ(BreakpointStop, go());
  EXPECT_EQ(10u, r0());
  EXPECT_EQ("Stopped at breakpoint #1", stop_text(BreakpointStop));
}

struct WatchRunCase {
  const char *what;
  const char *wait_text;
  int count;
  const char *hit_condition;
  std::vector<uint32_t> stops_at;  // r0 at each watchpoint stop
};

// The simulator watches counter in hardware and stops after each store;
// the toolbox judges the change.
TEST_F(SimulatedRun, AWatchpointStopsWhenItsItemChangesAsAsked) {
  const WatchRunCase cases[] = {
      {"value to wait for", "5", 1, nullptr, {5}},
      {"count", nullptr, 4, nullptr, {4, 8}},
      {"hit condition", nullptr, 1, "counter > 7", {8, 9, 10}},
  };
  for (const WatchRunCase &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0,
              Dbg_SetWatchPoint(state, nullptr, "counter", c.wait_text, c.count, c.hit_condition, nullptr, nullptr));
    EXPECT_EQ(1, state->controller->points.hardware_watchpoints);
    for (uint32_t expected : c.stops_at) {
      int program_state = go();
      EXPECT_EQ(WatchpointStop, program_state);
      EXPECT_EQ(expected, r0());
      EXPECT_EQ("Watchpoint #1 changed: counter", stop_text(program_state));
    }
    EXPECT_EQ(0, Dbg_DeleteAllWatchPoints(state));
    // The image loaded again for the next case, from the start.
    ASSERT_EQ(0, Dbg_LoadFile(state, nullptr, nullptr)) << host.text();
  }
}

// A register is watched in software: the run goes one instruction at a time
// and stops after the one that made r0 five.
TEST_F(SimulatedRun, ARegisterWatchpointStopsAfterTheInstructionThatChangedIt) {
  Dbg_Value r0_value = {};
  r0_value.type = dbg_primitive_type(DbgPrim_UnsignedInt);
  r0_value.kind = DbgValue_Register;
  r0_value.location[2] = reinterpret_cast<uintptr_t>(state);
  Dbg_Value five = PointsSession::int_value(5);
  int number = 0;
  ASSERT_EQ(0, Dbgcpp_SetWatchPoint_VH(state, "r0", &r0_value, "5", &five, 1, nullptr, nullptr, nullptr, &number));
  EXPECT_EQ(1, state->controller->points.software_watchpoints);
  EXPECT_EQ(WatchpointStop, go());
  EXPECT_EQ(5u, r0());
  EXPECT_EQ(StoreAddress, state->ops.current_pc(state));
  EXPECT_EQ("Watchpoint #1 changed: r0", stop_text(WatchpointStop));
}

// Loading an image deletes every watchpoint and looks every breakpoint's
// position up again in the new symbols, keeping its number and count.
TEST_F(SimulatedRun, ALoadDeletesWatchpointsAndMovesBreakpointsWithTheirLines) {
  ASSERT_EQ(0, Dbg_SetWatchPoint(state, nullptr, "counter", "5", 1, nullptr, nullptr, nullptr));
  Dbg_ProcPos line_two = {table, "p.c", "_start", 2, 1, 0};
  DbgBreakPosition position = {};
  position.kind = DbgBreak_ProcPos;
  memcpy(position.words, &line_two, sizeof line_two);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 2, nullptr, nullptr, nullptr, 32));
  DbgBreakPosition done = PointsSession::address_position(DoneAddress);
  ASSERT_EQ(0, Dbg_DeleteBreakPoint(state, &done));
  EXPECT_EQ(BreakpointStop, go());
  EXPECT_EQ(1u, r0());  // counter has not reached the watched 5 yet

  ASSERT_TRUE(write_program("points_run.elf", program_of(kMovedCountingProgram)));
  ASSERT_EQ(0, Dbg_LoadFile(state, "points_run.elf", nullptr)) << host.text();
  EXPECT_EQ(0, state->controller->points.hardware_watchpoints);
  EXPECT_EQ(0, state->controller->points.software_watchpoints);
  int watchpoints = 0;
  Dbg_EnumerateWatchPoints(
      state, [](DbgProcessorState *, Dbg_WatchStatus *, void *arg) { return ++*static_cast<int *>(arg), 0; },
      &watchpoints);
  EXPECT_EQ(0, watchpoints);

  // Count 2 again: the second pass of the moved line, with r0 one; the
  // run passes counter 5 without a stop and ends at the breakpoint.
  EXPECT_EQ(BreakpointStop, go());
  EXPECT_EQ(0x800Cu, state->ops.current_pc(state));
  EXPECT_EQ(1u, r0());
  EXPECT_EQ("Stopped at breakpoint #2", stop_text(BreakpointStop));
}

}  // namespace

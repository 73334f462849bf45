// Breakpoints at source positions and procedure exits, their re-resolution
// after the symbols change, conditions on program variables, and watchpoints
// set by expression.
#include <gtest/gtest.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_api.h"
#include "decl_items.h"
#include "memory_cache.h"
#include "points_images.h"
#include "points_session.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "target_records.h"
#include "tolva/target.h"
#include "type_records.h"

namespace {

// f's line 5 at 0x8000, line 6 at 0x8004; the int counter at 0x9000.
const char *const kFirstLayout =
    ".section .text, 0x8000, x\n"
    "f:\n"
    ".line p.c 5\n"
    "  MOV r0, r0\n"
    ".line p.c 6\n"
    "  MOV pc, lr\n"
    ".section .data, 0x9000, w\n"
    "counter: .word 0\n";
// The same procedure moved: line 5 at 0x8104.
const char *const kMovedLayout =
    ".section .text, 0x8100, x\n"
    "pad: MOV r0, r0\n"
    "f:\n"
    ".line p.c 5\n"
    "  MOV r0, r0\n"
    ".line p.c 6\n"
    "  MOV pc, lr\n";
// Line 5 has gone.
const char *const kWithoutLine =
    ".section .text, 0x8000, x\n"
    "f:\n"
    ".line p.c 6\n"
    "  MOV pc, lr\n";

// Fixture that adds a symbol table to the session. Tests read one program layout, set breakpoints
// by line or procedure, then may read another layout and resolve the breakpoints again, as a new
// load of the program would.
class SourceBreakpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    points.start();
    ASSERT_NE(nullptr, points.state());
    state = points.state();
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the session the table belongs to is still
    // there. The table is null in a test that read no program.
    if (table) Dbg_DeleteSymbols(state, &table);
  }
  void read(const char *source, bool with_counter = false) {
    // The old table goes before the new one is read, under the same program name. Breakpoints set
    // from it stay listed but keep their old addresses until reresolve is called.
    if (table) Dbg_DeleteSymbols(state, &table);
    ProgramImage program;
    program.source = source;
    program.procedure = "f";
    // The first layout is the one with a data section, so the counter variable is described only
    // on request.
    if (with_counter) {
      program.global = "counter";
      program.global_address = 0x9000;
    }
    table = read_program(state, "points_program.elf", program);
    ASSERT_NE(nullptr, table);
  }
  // Names the current table, so it must be called after read, and a position built before another
  // read must not be used after it.
  DbgBreakPosition line_position(int32_t line) const {
    Dbg_ProcPos procedure = {table, "p.c", "f", line, 1, 0};
    DbgBreakPosition position = {};
    position.kind = DbgBreak_ProcPos;
    // A position keeps its kind beside plain words, and the procedure record is copied into those
    // words byte by byte. The kind tells the reader which record they hold.
    memcpy(position.words, &procedure, sizeof procedure);
    return position;
  }
  // The table is a parameter, unlike in line_position, so that a test can also pass none.
  DbgBreakPosition exit_position(const char *name, Dbg_SymTable *in) const {
    Dbg_ProcPos procedure = {in, nullptr, name, 0, 0, 0};
    DbgBreakPosition position = {};
    position.kind = DbgBreak_ProcExit;
    memcpy(position.words, &procedure, sizeof procedure);
    return position;
  }
  // A procedure of the table with three return addresses.
  void add_procedure_with_returns() {
    // The layouts contain no code for g: it exists in the symbols alone. The 3 is the number of
    // return addresses the record has room for.
    DbgProcItem *procedure =
        dbg_hl_new_proc(table, "g", &dbg_hl_root(table)->block, 3, dbg_primitive_type(DbgPrim_Int));
    ASSERT_NE(nullptr, procedure);
    uint32_t *returns = procedure->returns;  // return_count of them follow the record
    // Stored in rising order. The exit tests rely on this when they expect the agent's points to
    // run from the last address to the first.
    returns[0] = 0x8010;
    returns[1] = 0x8018;
    returns[2] = 0x8020;
  }
  // The image load that the loader would make: everything suspended first.
  int reresolve() {
    // The points must be out of the target before their addresses change. Resolving then sets
    // again those that can be found, and its result is passed on so that a test can expect a line
    // that is missing.
    EXPECT_EQ(0, Dbg_SuspendAllBreakPoints(state));
    return dbg_reresolve_breakpoints(state);
  }
  // Keeps the agent's own order, so a comparison also checks the order in which the points were
  // set.
  std::vector<uint32_t> agent_addresses() const {
    std::vector<uint32_t> addresses;
    for (const AgentBreak &each : points.agent_breaks()) addresses.push_back(each.address);
    return addresses;
  }

  PointsSession points;
  DbgProcessorState *state = nullptr;
  Dbg_SymTable *table = nullptr;
};

TEST_F(SourceBreakpoints, AProcedurePositionIsSetAtTheAddressOfItsLine) {
  read(kFirstLayout);
  DbgBreakPosition position = line_position(6);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 1, nullptr, nullptr, nullptr, 32));
  EXPECT_EQ((std::vector<uint32_t>{0x8004}), agent_addresses());
  std::vector<BreakNotice> told = {{0x8004, 1, DbgBreak_ProcPos}};
  EXPECT_EQ(told, points.break_notices);
  // An address position at the same address names the same breakpoint.
  DbgBreakPosition address = PointsSession::address_position(0x8004);
  Dbg_BreakStatus status = {};
  EXPECT_EQ(0, Dbg_BreakPointStatus(state, &address, &status));
  EXPECT_EQ(DbgBreak_ProcPos, status.position.kind);
  // Its names are the breakpoint's own copies.
  Dbg_ProcPos own = {};
  // The position given to the set pointed at the caller's strings. The breakpoint has to outlive
  // both those and the symbol table, so it cannot keep the pointers.
  memcpy(&own, status.position.words, sizeof own);
  EXPECT_STREQ("f", own.procedure_name);
  EXPECT_NE(static_cast<const void *>("f"), static_cast<const void *>(own.procedure_name));
  EXPECT_EQ(0, Dbg_DeleteBreakPoint(state, &position));
  EXPECT_TRUE(points.agent_breaks().empty());
}

TEST_F(SourceBreakpoints, AfterTheSymbolsChangeABreakpointMovesWithItsLine) {
  read(kFirstLayout);
  DbgBreakPosition position = line_position(5);
  // The condition 1 is true at every hit, so the count alone decides: the first of three hits does
  // not stop and leaves 2.
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 3, "1", nullptr, nullptr, 32));
  DbgPointInstance *instance = dbg_find_point_at(state, 0x8000);
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(0, dbg_judge_break_hit(state, instance, nullptr, 0));
  EXPECT_EQ(2, instance->owner->current_count);

  read(kMovedLayout);
  EXPECT_EQ(0, reresolve());
  EXPECT_EQ((std::vector<uint32_t>{0x8104}), agent_addresses());
  ASSERT_NE(nullptr, dbg_find_point_at(state, 0x8104));
  // Resolving starts the count afresh, at 3 rather than the 2 left by the hit above. The condition
  // is available in parsed form again and the number is unchanged.
  EXPECT_EQ(3, state->controller->points.breakpoints->current_count);
  EXPECT_NE(nullptr, state->controller->points.breakpoints->parsed_condition);
  EXPECT_EQ(1, state->controller->points.breakpoints->number);

  // A load in which the line cannot be found keeps the breakpoint out of
  // the target; a later one in which it is found sets it again.
  read(kWithoutLine);
  // The error reports the missing line, but the breakpoint stays in the list; without that, the
  // later load could not bring it back.
  EXPECT_EQ(ErrMess_FileLineNotFound, reresolve());
  EXPECT_TRUE(points.agent_breaks().empty());
  EXPECT_EQ(1u, points.breakpoints().size());
  read(kMovedLayout);
  EXPECT_EQ(0, reresolve());
  EXPECT_EQ((std::vector<uint32_t>{0x8104}), agent_addresses());
}

TEST_F(SourceBreakpoints, ABreakpointKeptOutOfTheTargetIsSuspendedAndDeletedWithoutTheAgent) {
  read(kFirstLayout);
  DbgBreakPosition position = line_position(5);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 1, nullptr, nullptr, nullptr, 32));
  read(kWithoutLine);
  EXPECT_EQ(ErrMess_FileLineNotFound, reresolve());
  // Cleared after resolving, so the counts below cover the suspend, the reinstate and the delete.
  // All three must succeed without the agent, which has no point for this breakpoint to clear and
  // must not be given one.
  points.session.agent.log().clear();
  EXPECT_EQ(0, Dbg_SuspendAllBreakPoints(state));
  EXPECT_EQ(0, Dbg_ReinstateAllBreakPoints(state));
  EXPECT_EQ(0, Dbg_DeleteAllBreakPoints(state));
  EXPECT_EQ(0u, points.session.agent.log().count_of("RDI_ClearBreak"));
  EXPECT_EQ(0u, points.session.agent.log().count_of("RDI_SetBreak"));
  EXPECT_TRUE(points.breakpoints().empty());
}

TEST_F(SourceBreakpoints, AProcedureExitNeedsKnownReturnAddresses) {
  read(kFirstLayout);
  // The table knows f but has no return addresses for it, which is a different error from having
  // no table to look in.
  DbgBreakPosition exit = exit_position("f", table);
  EXPECT_EQ(ErrMess_NoReturn, dbg_set_breakpoint(state, &exit, 1, nullptr, nullptr, nullptr, 32));
  DbgBreakPosition no_table = exit_position("f", nullptr);
  EXPECT_EQ(ErrMess_NotFound, dbg_set_breakpoint(state, &no_table, 1, nullptr, nullptr, nullptr, 32));
  EXPECT_TRUE(points.breakpoints().empty());
  EXPECT_TRUE(points.break_notices.empty());
}

TEST_F(SourceBreakpoints, AProcedureExitIsSetAtEveryReturnAddressFromTheLast) {
  read(kFirstLayout);
  add_procedure_with_returns();
  DbgBreakPosition exit = exit_position("g", table);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &exit, 1, nullptr, nullptr, nullptr, 32));
  EXPECT_EQ((std::vector<uint32_t>{0x8020, 0x8018, 0x8010}), agent_addresses());
  EXPECT_EQ(1, dbg_is_exit_breakpoint(state->controller->points.breakpoints));
  // One notice for the three points. It carries 0x8010, the first return address in the record,
  // although that point was set last.
  std::vector<BreakNotice> told = {{0x8010, 1, DbgBreak_ProcExit}};
  EXPECT_EQ(told, points.break_notices);
  // Setting it again takes the same points over.
  points.session.agent.log().clear();
  ASSERT_EQ(0, dbg_set_breakpoint(state, &exit, 2, nullptr, nullptr, nullptr, 32));
  EXPECT_EQ(0u, points.session.agent.log().count_of("RDI_SetBreak"));
  // The addresses and the type are unchanged, so the new breakpoint keeps all three points and the
  // agent is not called.
  EXPECT_EQ(0u, points.session.agent.log().count_of("RDI_ClearBreak"));
  EXPECT_EQ(1u, points.breakpoints().size());
}

// One row: which of the two breakpoints is deleted and which points must remain, in the agent's
// order.
struct SharingCase {
  const char *what;
  bool delete_exit;
  std::vector<uint32_t> left_at_agent;
};

// The exit covers three addresses and the other breakpoint one of the same, which makes three
// points at the agent and not four. The shared point stays until both owners have gone.
TEST_F(SourceBreakpoints, AnExitAndAnotherBreakpointAtOneAddressShareItsPoint) {
  const SharingCase cases[] = {
      {"exit deleted", true, {0x8018}},
      {"address breakpoint deleted", false, {0x8020, 0x8018, 0x8010}},
  };
  read(kFirstLayout);
  add_procedure_with_returns();
  for (const SharingCase &c : cases) {
    SCOPED_TRACE(c.what);
    DbgBreakPosition exit = exit_position("g", table);
    DbgBreakPosition address = PointsSession::address_position(0x8018);
    ASSERT_EQ(0, dbg_set_breakpoint(state, &exit, 1, nullptr, nullptr, nullptr, 32));
    ASSERT_EQ(0, dbg_set_breakpoint(state, &address, 1, nullptr, nullptr, nullptr, 32));
    EXPECT_EQ(3u, points.agent_breaks().size());
    DbgPointInstance *shared = dbg_find_point_at(state, 0x8018);
    ASSERT_NE(nullptr, shared);
    // The breakpoint set later becomes the owner, and the exit that was there before moves to
    // second place.
    EXPECT_EQ(DbgBreak_Address, shared->owner->position.kind);
    ASSERT_NE(nullptr, shared->second_owner);
    EXPECT_EQ(DbgBreak_ProcExit, shared->second_owner->position.kind);
    EXPECT_EQ(0, Dbg_DeleteBreakPoint(state, c.delete_exit ? &exit : &address));
    // After the address breakpoint is deleted, 0x8018 is still in the middle of the list. Had its
    // point been cleared and set again, it would have come last.
    EXPECT_EQ(c.left_at_agent, agent_addresses());
    EXPECT_EQ(0, Dbg_DeleteAllBreakPoints(state));
    EXPECT_TRUE(points.agent_breaks().empty());
  }
}

TEST_F(SourceBreakpoints, AnExitIsNotReachedThroughAConditionalReturnThatFails) {
  read(kFirstLayout);
  add_procedure_with_returns();
  DbgBreakPosition exit = exit_position("g", table);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &exit, 1, nullptr, nullptr, nullptr, 32));
  DbgPointInstance *instance = dbg_find_point_at(state, 0x8010);
  ASSERT_NE(nullptr, instance);
  // Stands in for the processor's condition check. The top four bits of an instruction are its
  // condition: 0x01A0F00E gives 0, which fails here, and 0xE1A0F00E gives 14, which passes.
  auto passes_unless_eq = [](DbgProcessorState *, uint32_t word) { return (word >> 28) == 0 ? 0 : 1; };
  points.agent().store_word(0x8010, 0x01A0F00E);  // MOVEQ pc, lr
  EXPECT_EQ(0, dbg_judge_break_hit(state, instance, passes_unless_eq, 0));
  // A return that is not taken is not an exit, so it must not use up the count; here 1 is left for
  // the real return.
  EXPECT_EQ(1, instance->owner->current_count);
  points.agent().store_word(0x8010, 0xE1A0F00E);  // MOV pc, lr
  // The judging reads the instruction through the memory cache. Without this it could still see
  // the conditional return stored before.
  memcache_forget_controller(state->controller);
  EXPECT_EQ(1, dbg_judge_break_hit(state, instance, passes_unless_eq, 0));
}

TEST_F(SourceBreakpoints, AConditionReadsTheProgramsVariables) {
  read(kFirstLayout, true);
  // Gives names a place in the program, the start of f, from which the condition can find counter.
  ASSERT_EQ(0, dbg_env_set_current(state, 0x8000));
  DbgBreakPosition position = PointsSession::address_position(0x8004);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 1, "counter == 2", nullptr, nullptr, 32));
  DbgPointInstance *instance = dbg_find_point_at(state, 0x8004);
  ASSERT_NE(nullptr, instance);
  const uint32_t values[] = {1, 2};
  const int stops[] = {0, 1};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(values[i]);
    points.agent().store_word(0x9000, values[i]);
    // The variable is changed behind the debugger's back, so the cached value has to be dropped
    // before each hit. With 1 the condition is false and the program goes on; with 2 it stops.
    memcache_forget_controller(state->controller);
    EXPECT_EQ(stops[i], dbg_judge_break_hit(state, instance, nullptr, 0));
  }
}

TEST_F(SourceBreakpoints, AWatchpointIsSetOnTheItemAnExpressionNames) {
  read(kFirstLayout, true);
  ASSERT_EQ(0, dbg_env_set_current(state, 0x8000));
  // An expression that cannot be parsed fails before a watchpoint is made, so the next one still
  // gets number 1.
  EXPECT_EQ(ErrMess_ExprIncomplete, Dbg_SetWatchPoint(state, nullptr, "1 +", nullptr, 1, nullptr, nullptr, nullptr));
  EXPECT_TRUE(points.watch_numbers().empty());
  ASSERT_EQ(0, Dbg_SetWatchPoint(state, nullptr, "counter", "5", 1, nullptr, nullptr, nullptr));
  ASSERT_EQ((std::vector<int>{1}), points.watch_numbers());
  DbgWatchpoint *watchpoint = state->controller->points.watchpoints;
  EXPECT_EQ(DbgValue_TargetMemory, watchpoint->location.kind);
  // The name has been resolved to a place in target memory, the address that the layout gives to
  // counter. The expression text is kept beside it.
  EXPECT_EQ(0x9000u, watchpoint->location.location[0]);
  EXPECT_STREQ("counter", watchpoint->expression);
  EXPECT_STREQ("5", watchpoint->wait_text);
  EXPECT_EQ(1, watchpoint->has_wait_value);
  int number = 0;
  // The same expression may be watched twice. This does not replace the first watchpoint, and the
  // new number comes back through the last argument.
  ASSERT_EQ(0, Dbgcpp_SetWatchPoint_H(state, nullptr, "counter", nullptr, 1, nullptr, nullptr, nullptr, &number));
  EXPECT_EQ(2, number);
  // Both watchpoints match this text, but one call deletes one of them, the earlier, and number 2
  // stays.
  EXPECT_EQ(0, Dbg_DeleteWatchPoint(state, nullptr, "counter"));
  EXPECT_EQ((std::vector<int>{2}), points.watch_numbers());
}

}  // namespace

// Placing watchpoints: hardware or software by what the agent offers and
// where the item lives, the copies kept by the item's size, and the
// counters of software, special and hardware watchpoints.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "decl_api.h"
#include "points_session.h"
#include "rdi_info.h"
#include "type_records.h"
#include "watch_internal.h"

namespace {

// The three counters are compared together, so a watch that moves from one to another, or is
// counted twice, shows in a single check.
struct Counters {
  int32_t software;
  int32_t special;
  int32_t hardware;
  bool operator==(const Counters &other) const {
    return software == other.software && special == other.special && hardware == other.hardware;
  }
};

Counters counters_of(DbgProcessorState *state) {
  const DbgController *controller = state->controller;
  return {controller->points.software_watchpoints, controller->points.special_watchpoints,
          controller->points.hardware_watchpoints};
}

// A watchpoint as the agent received it. The meaning of bound depends on the form: in the masked
// rows it is an address mask, in the range row a length in bytes.
struct AgentWatch {
  uint32_t address;
  unsigned type;
  unsigned data_type;
  uint32_t bound;
  bool operator==(const AgentWatch &other) const {
    return address == other.address && type == other.type && data_type == other.data_type && bound == other.bound;
  }
};

// The agent keeps its points in one list, so those not marked as watches are left out here. The
// order is the agent's own.
std::vector<AgentWatch> agent_watches(PointsSession &points) {
  std::vector<AgentWatch> watches;
  for (const testkit::AgentPoint &point : points.agent().points())
    if (point.watch) watches.push_back({point.address, point.type, point.data_type, point.bound});
  return watches;
}

// An empty set means that the agent holds nothing and the toolbox must have fallen back to
// software, which the counters then confirm.
struct HardwareCase {
  const char *what;
  uint32_t points_word;
  bool refused;
  std::vector<AgentWatch> set;
  Counters counters;
};

// A 4-byte int at a multiple of 4.
TEST(WatchPlacement, PlainTargetMemoryIsOfferedToTheAgentByWhatItCanWatch) {
  // For a 4-byte item the mask is 0xFFFFFFFC, which drops the two low bits so that 0x9000 to
  // 0x9003 all match; the range form passes the length 4 instead. With both on offer the mask is
  // used. A refusal by the agent is no error for the caller, since the watch is still set and
  // counted as software.
  const HardwareCase cases[] = {
      {"masked", 0xE0 | 0x100, false, {{0x9000, 7, 0x38, 0xFFFFFFFCu}}, {0, 0, 1}},
      {"range", 0xE0 | 0x2, false, {{0x9000, 5, 0x38, 4}}, {0, 0, 1}},
      {"masked before range", 0xE0 | 0x100 | 0x2, false, {{0x9000, 7, 0x38, 0xFFFFFFFCu}}, {0, 0, 1}},
      {"no watchpoints", 0x100 | 0x2, false, {}, {1, 0, 0}},
      {"neither form", 0xE0, false, {}, {1, 0, 0}},
      {"agent refuses", 0xE0 | 0x100, true, {}, {1, 0, 0}},
  };
  for (const HardwareCase &c : cases) {
    SCOPED_TRACE(c.what);
    PointsSession points;
    if (c.refused) points.agent().refuse_point_at(0x9000, RDIError_CantSetPoint);
    points.start(c.points_word);
    ASSERT_NE(nullptr, points.state());
    Dbg_Value item = points.memory_value(0x9000, DbgPrim_Int);
    int number = 0;
    ASSERT_EQ(0, dbg_set_watchpoint(points.state(), "g", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr,
                                    &number));
    EXPECT_EQ(1, number);
    EXPECT_EQ(c.set, agent_watches(points));
    EXPECT_EQ(c.counters, counters_of(points.state()));
    DbgWatchpoint *watchpoint = points.state()->controller->points.watchpoints;
    // The same flags are expected in all rows, so placement does not tell a hardware watch from a
    // fallback to software; the counters do. One int is compared as a word, and its copies fit in
    // the record itself.
    EXPECT_EQ(uint32_t(DbgWatchPlace_NoWaitValue | DbgWatchPlace_Words | DbgWatchPlace_InRecord |
                       DbgWatchPlace_TargetMemory),
              watchpoint->placement);
    // Deleting takes it off the target and out of the counters.
    EXPECT_EQ(0, Dbg_DeleteWatchPoint_V(points.state(), &item));
    EXPECT_TRUE(agent_watches(points).empty());
    EXPECT_EQ((Counters{0, 0, 0}), counters_of(points.state()));
  }
}

// The points word is that of the masked row above, so the agent could take this watch. The address
// 0x7F00 lies above the stack base 0x7000, and that alone makes it a software watch, also counted
// as special.
TEST(WatchPlacement, AnItemOnTheLiveStackIsWatchedInSoftware) {
  PointsSession points;
  points.start(0xE0 | 0x100);
  PointsSession::live_stack_base = 0x7000;
  Dbg_Value local = points.memory_value(0x7F00, DbgPrim_Int);
  ASSERT_EQ(0, dbg_set_watchpoint(points.state(), "local", &local, nullptr, nullptr, 1, nullptr, nullptr, nullptr,
                                  nullptr));
  EXPECT_TRUE(agent_watches(points).empty());
  EXPECT_EQ((Counters{1, 1, 0}), counters_of(points.state()));
  EXPECT_TRUE(points.state()->controller->points.watchpoints->placement & DbgWatchPlace_Software);
}

// compare_count is in words when placement has DbgWatchPlace_Words and in bytes otherwise.
struct SizeCase {
  const char *what;
  Dbg_TypeSpec type;
  uint32_t address;
  uint32_t placement;  // the flags beyond "no wait value" and "target memory"
  int32_t compare_count;
};

// Twelve bytes at 0x9000 are compared as 3 words, with the copies outside the record. Three bytes
// do not make a whole word, so they are compared as 3 bytes. The 6-byte item is compared byte by
// byte as well, and both small items keep their copies in the record.
TEST(WatchPlacement, TheCopiesAndTheComparisonFollowTheItemsSize) {
  DbgAggregateRecord twelve = {0, 12, 0, "three_words", nullptr};
  // The upper bound is inclusive: 0 to 2 makes three chars, and 0 to 5 below makes six.
  DbgArrayRecord three_chars = {DbgArray_LowerConstant | DbgArray_UpperConstant, dbg_primitive_type(DbgPrim_Char), 0,
                                2};
  DbgArrayRecord six_chars = {DbgArray_LowerConstant | DbgArray_UpperConstant, dbg_primitive_type(DbgPrim_Char), 0,
                              5};
  const SizeCase cases[] = {
      {"12-byte structure", dbg_type_of(DbgSort_Structure, 0, reinterpret_cast<uintptr_t>(&twelve)), 0x9000,
       DbgWatchPlace_Words, 3},
      {"3-byte array", dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(&three_chars)), 0x9000,
       DbgWatchPlace_InRecord, 3},
      {"6-byte item at an odd address", dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(&six_chars)),
       0x9001, DbgWatchPlace_InRecord, 6},
  };
  for (const SizeCase &c : cases) {
    SCOPED_TRACE(c.what);
    PointsSession points;
    points.start();
    // The bytes all differ, so a copy taken from the wrong offset or in the wrong order would not
    // match.
    points.agent().store_bytes(c.address, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Built as an int to get the kind and address filled in; the type is then replaced by the
    // row's, which alone decides the size.
    Dbg_Value item = points.memory_value(c.address, DbgPrim_Int);
    item.type = c.type;
    ASSERT_EQ(0, dbg_set_watchpoint(points.state(), "item", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr,
                                    nullptr));
    DbgWatchpoint *watchpoint = points.state()->controller->points.watchpoints;
    EXPECT_EQ(uint32_t(DbgWatchPlace_NoWaitValue | DbgWatchPlace_TargetMemory) | c.placement, watchpoint->placement);
    EXPECT_EQ(c.compare_count, watchpoint->compare_count);
    // The old value is the item as it lies in the target.
    uint32_t size = (c.placement & DbgWatchPlace_Words) ? uint32_t(c.compare_count) * 4 : uint32_t(c.compare_count);
    std::vector<uint8_t> expected = points.agent().load_bytes(c.address, size);
    std::vector<uint8_t> copy(dbg_watch_old_area(watchpoint), dbg_watch_old_area(watchpoint) + size);
    EXPECT_EQ(expected, copy);
    // A heap block holds twice the item: the wait-for copy in its second half.
    if (!(c.placement & DbgWatchPlace_InRecord)) {
      EXPECT_EQ(dbg_watch_old_area(watchpoint) + size, dbg_watch_wait_area(watchpoint));
    }
  }
}

// Stands for the watched item: read_accessor returns it, and the test changes it between two
// checks. It is not set back afterwards.
int accessor_value = 0x1234;

// Only reads are served, so a write attempted while watching would surface as an error. The value
// goes into the first word of the immediate.
int read_accessor(DbgProcessorState *, int direction, void *, void *immediate) {
  if (direction != DbgAccess_Read) return ErrMess_Internal;
  static_cast<Dbg_ImmediateValue *>(immediate)->contents[0] = uint32_t(accessor_value);
  return 0;
}

int failing_accessor(DbgProcessorState *, int, void *, void *) { return ErrMess_NotAvailable; }

struct AccessorCase {
  const char *what;
  DbgAccessorProc *proc;
  Dbg_TypeSpec type;
  int result;
};

// An accessor has no target address, so its value is fetched by calling the procedure whose
// address is in the first location word. A null procedure, a failing one and an item of 20 bytes,
// above the limit of 16, each make the set fail with their own code.
TEST(WatchPlacement, AnAccessorItemIsReadThroughItsProcedure) {
  DbgAggregateRecord big = {0, 20, 0, "big", nullptr};
  const AccessorCase cases[] = {
      {"int", read_accessor, dbg_primitive_type(DbgPrim_Int), 0},
      {"no procedure", nullptr, dbg_primitive_type(DbgPrim_Int), ErrMess_Internal},
      {"procedure fails", failing_accessor, dbg_primitive_type(DbgPrim_Int), ErrMess_NotAvailable},
      {"above 16 bytes", read_accessor, dbg_type_of(DbgSort_Structure, 0, reinterpret_cast<uintptr_t>(&big)),
       ErrMess_BufferFull},
  };
  for (const AccessorCase &c : cases) {
    SCOPED_TRACE(c.what);
    PointsSession points;
    points.start();
    Dbg_Value item = {};
    item.type = c.type;
    item.kind = DbgValue_Accessor;
    item.location[0] = reinterpret_cast<uintptr_t>(c.proc);
    EXPECT_EQ(c.result, dbg_set_watchpoint(points.state(), "$acc", &item, nullptr, nullptr, 1, nullptr, nullptr,
                                           nullptr, nullptr));
    // A failed set must leave no trace, neither a watchpoint in the list nor a raised counter. The
    // rest of the loop needs a watchpoint and is for the int row.
    if (c.result != 0) {
      EXPECT_TRUE(points.watch_numbers().empty());
      EXPECT_EQ((Counters{0, 0, 0}), counters_of(points.state()));
      continue;
    }
    DbgWatchpoint *watchpoint = points.state()->controller->points.watchpoints;
    EXPECT_EQ(4, watchpoint->accessor_size);
    EXPECT_EQ((Counters{1, 1, 0}), counters_of(points.state()));
    int kind = 0;
    // The 1 means nothing found: the procedure still returns 0x1234, the value read when the watch
    // was set. After the change to 0x5678 the answer is 0 and the watchpoint heads the hit list.
    EXPECT_EQ(1, dbg_check_watchpoints(points.state(), &kind));
    accessor_value = 0x5678;
    EXPECT_EQ(0, dbg_check_watchpoints(points.state(), &kind));
    EXPECT_EQ(DbgWatchKind_Changed, kind);
    EXPECT_EQ(watchpoint, points.state()->task->points.watch_hits);
  }
}

// A moving variable that cannot be resolved (here: its declaration is not
// a variable) waits, counted as software and special, and is tried again at
// every stop.
TEST(WatchPlacement, AMovingVariableThatCannotBeResolvedWaits) {
  PointsSession points;
  points.start();
  DbgProcessorState *state = points.state();
  Dbg_Value moving = {};
  moving.type = dbg_primitive_type(DbgPrim_Int);
  moving.kind = DbgValue_Moving;
  int number = 0;
  // The set succeeds and gives a number although the variable has no location yet. The number form
  // is needed here, as the location form refuses moving variables.
  ASSERT_EQ(0, Dbgcpp_SetWatchPoint_VH(state, "local", &moving, nullptr, nullptr, 1, nullptr, nullptr, nullptr,
                                       &number));
  EXPECT_EQ(1, number);
  DbgWatchpoint *watchpoint = state->controller->points.watchpoints;
  EXPECT_EQ(0, watchpoint->placed);
  EXPECT_EQ((Counters{1, 1, 0}), counters_of(state));
  int kind = 0;
  // Two stops show that a repeated failed attempt does not raise the counters again: they stay at
  // 1, 1, 0.
  for (int stop = 0; stop < 2; ++stop) {
    EXPECT_EQ(1, dbg_check_watchpoints(state, &kind));
    EXPECT_EQ(0, watchpoint->placed);
    EXPECT_EQ((Counters{1, 1, 0}), counters_of(state));
  }
  // Deletion goes by number because lookup by location refuses this kind. The counters return to
  // zero even though the watchpoint was never placed.
  EXPECT_EQ(0, Dbgcpp_DeleteWatchPoint_VH(state, 1));
  EXPECT_EQ((Counters{0, 0, 0}), counters_of(state));
}

struct BadKindCase {
  int kind;
  int result;
};

// Deleting and setting through the location form give the same error for the same kind, before any
// watchpoint is looked for. Accessors are refused here although dbg_set_watchpoint accepts them.
TEST(WatchPlacement, LookupsRefuseMovingVariablesAndKindsThatCannotBeWatched) {
  PointsSession points;
  points.start();
  const BadKindCase cases[] = {
      {DbgValue_Moving, ErrMess_SetWatchPointOnMovingVarFailed},
      {DbgValue_DebuggerMemory, ErrMess_BadWatchPointSort},
      {DbgValue_Accessor, ErrMess_BadWatchPointSort},
  };
  for (const BadKindCase &c : cases) {
    SCOPED_TRACE(c.kind);
    Dbg_Value item = {};
    item.kind = c.kind;
    EXPECT_EQ(c.result, Dbg_DeleteWatchPoint_V(points.state(), &item));
    EXPECT_EQ(c.result,
              Dbg_SetWatchPoint_V(points.state(), "x", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr));
  }
  // Target memory is a kind that can be watched, so the lookup goes ahead and fails for a
  // different reason: no watchpoint is set there.
  Dbg_Value missing = points.memory_value(0x9000, DbgPrim_Int);
  EXPECT_EQ(ErrMess_NoSuchWatchPoint, Dbg_DeleteWatchPoint_V(points.state(), &missing));
}

}  // namespace

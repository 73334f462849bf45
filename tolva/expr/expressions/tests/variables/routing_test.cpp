// Dbg_RDIInfo's set requests that go through the debugger variable of the
// same meaning: the request reaches the agent through the variable's store,
// whose watchers are told, and the "$" table is made when first needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdi_info.h"
#include "target_records.h"
#include "tolva/target.h"
#include "variables_session.h"

namespace variables_test {
namespace {

// One set request and the variable whose store it has to become.
struct RoutedCase {
  unsigned code;
  const char *variable;
  std::vector<unsigned> needs;  // Info codes answered so that the variable exists
};

// Apart from 0x180, the codes are the write codes that info_variables_test.cpp lists for the same
// variables, so the request and an assignment to the variable end in the same call to the agent.
const RoutedCase kRouted[] = {
    {0x180, "vector_catch", {}},
    {0x181, "semihosting_enabled", {5}},
    {0x183, "semihosting_vector", {5}},
    {0x186, "floemark_lockedpoints", {7}},
    {0x195, "safe_non_vector_address", {7}},
    {0x197, "vector_address", {31}},
    {0x199, "cp15_cache_selected", {32}},
    {0x19B, "cp15_current_memory_area", {33}},
    {0x801, "rdi_log", {}},
};

// The null table before the call and the table after it show that Dbg_RDIInfo itself made it. The
// word 0x3C must then reach the agent exactly once, and the single notice proves that it went
// through the variable's store and not directly to the module.
TEST(Routing, EachSetRequestIsAStoreToItsVariable) {
  for (const RoutedCase &c : kRouted) {
    SCOPED_TRACE(c.variable);
    VariablesSession v;
    v.answer(c.needs);
    v.watch(c.code, 0);
    ASSERT_TRUE(v.start(false));
    EXPECT_EQ(v.controller()->symbols.base_image, nullptr);
    uint32_t word = 0x3C;
    EXPECT_EQ(0, Dbg_RDIInfo(v.state(), c.code, &word, nullptr));
    ASSERT_NE(v.controller()->symbols.base_image, nullptr) << "the \"$\" table is made for the request";
    EXPECT_TRUE(v.exists(c.variable));
    ASSERT_EQ(v.seen_of(c.code).size(), 1u);
    EXPECT_EQ(v.seen_of(c.code)[0].arg1_word, 0x3Cu);
    ASSERT_EQ(v.notices.size(), 1u) << "the variable's watchers are told";
    EXPECT_EQ(v.notices[0].words[0], uint32_t(DbgWritten_Accessor));
  }
}

// 0x44 has bits 2 and 6 set, so the third and seventh letters, s and i, print in upper case.
TEST(Routing, TheVectorCatchRequestSetsTheTasksWord) {
  VariablesSession v;
  ASSERT_TRUE(v.start(false));
  uint32_t word = 0x44;
  EXPECT_EQ(0, Dbg_RDIInfo(v.state(), RDIVector_Catch, &word, nullptr));
  EXPECT_EQ(v.state()->task->vector_catch, 0x44);
  EXPECT_EQ(v.print("$vector_catch"), "%ruSpdaIfe");
}

// The store returns the agent's 0x5A unchanged, and Dbg_RDIInfo hands it on. The notice comes only
// after a store that succeeded, so none is seen.
TEST(Routing, AnAnswerThatTheVariablePassesOnIsTheResult) {
  VariablesSession v;
  v.answer({5});
  v.watch(RDIInfo_SetSemihosting, 0x5A);
  ASSERT_TRUE(v.start());
  uint32_t word = 1;
  EXPECT_EQ(0x5A, Dbg_RDIInfo(v.state(), RDIInfo_SetSemihosting, &word, nullptr));
  EXPECT_EQ(v.notices.size(), 0u) << "a failed store is not noticed";
}

// Info 5 is left unanswered, so there is no variable to store to. The request still has to arrive
// with its word, and its answer comes back without a notice.
TEST(Routing, ARequestWhoseVariableDoesNotExistGoesToTheModule) {
  VariablesSession v;
  v.watch(RDIInfo_SetSemihosting, 0x5B);
  ASSERT_TRUE(v.start());
  ASSERT_FALSE(v.exists("semihosting_enabled"));
  uint32_t word = 1;
  EXPECT_EQ(0x5B, Dbg_RDIInfo(v.state(), RDIInfo_SetSemihosting, &word, nullptr));
  ASSERT_EQ(v.seen_of(RDIInfo_SetSemihosting).size(), 1u);
  EXPECT_EQ(v.seen_of(RDIInfo_SetSemihosting)[0].arg1_word, 1u);
  EXPECT_TRUE(v.notices.empty());
}

// Having a variable is not enough for routing: qor_swi would exist with 0x8190 answered, yet its
// request makes no table. Vector catch is routed only when a word is given; its variable would
// drop the agent's answer and return 0, so getting 0x5D shows that the store was bypassed.
TEST(Routing, OtherRequestsGoStraightToTheModule) {
  VariablesSession v;
  v.answer({0x8190});
  v.watch(RDIInfo_SetQorSwi, 0x5C);
  v.watch(RDIVector_Catch, 0x5D);
  ASSERT_TRUE(v.start(false));
  uint32_t word = 0x123456;
  EXPECT_EQ(0x5C, Dbg_RDIInfo(v.state(), RDIInfo_SetQorSwi, &word, nullptr));
  EXPECT_EQ(v.controller()->symbols.base_image, nullptr) << "no variable is needed";
  EXPECT_EQ(0x5D, Dbg_RDIInfo(v.state(), RDIVector_Catch, nullptr, nullptr)) << "no word to store";
  EXPECT_TRUE(v.notices.empty());
}

}  // namespace
}  // namespace variables_test

// Which debugger variables the "$" table gets, in which order, and under
// which condition: the feature bits the capability reading set and the
// probes made when the table is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_ops.h"
#include "rdi_info.h"
#include "variables_session.h"

namespace variables_test {
namespace {

// The variables that exist whatever the target answers.
const char *const kAlwaysThere[] = {"int_format",        "uint_format",   "float_format",   "sbyte_format",
                                    "ubyte_format",      "string_format", "complex_format", "pointer_format",
                                    "vector_catch",      "cmdline",       "rdi_log",        "target_fpu",
                                    "image_cache_enable"};

// With no Info code answered, the whole list is compared in order, so an extra name, a missing one
// or two swapped ones fail alike. A variable added without a condition must therefore be put in
// kAlwaysThere at the place where it is registered.
TEST(Registration, APlainTargetGetsTheUnconditionalVariablesOnly) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  const std::vector<std::string> expected(std::begin(kAlwaysThere), std::end(kAlwaysThere));
  EXPECT_EQ(variable_names(v.controller()->symbols.base_image), expected);
}

// A variable and the Info codes that must be answered for it to exist (Info
// 5, 7, 0x8012 and 0x8190 set feature bits when the capabilities are read;
// the others are probed when the table is made).
struct Conditional {
  const char *name;
  // Every code here must be required: the test drops each in turn and expects the variable to
  // vanish, so a code listed without need fails as surely as a missing one.
  std::vector<unsigned> needs;
};

// The order of the entries does not matter here, because each is tried in sessions of its own; the
// order of registration is checked by the test that answers everything.
const Conditional kConditionals[] = {
    {"semihosting_enabled", {5}},
    {"semihosting_vector", {5}},
    {"semihosting_qor_swi", {5, 0x8190}},
    {"semihosting_lisk_swi", {5, 0x8190}},
    {"semihosting_dcchandler_address", {5, 40}},
    {"qor_swi", {0x8190}},
    {"lisk_swi", {0x8190}},
    {"floemark_lockedpoints", {7}},
    {"safe_non_vector_address", {7}},
    {"clock", {0x8012}},
    {"top_of_memory", {21}},
    {"vector_address", {31}},
    {"cp15_cache_selected", {32}},
    {"cp15_current_memory_area", {33}},
    {"system_reset", {35}},
    {"belvo_restart_code_address", {0x1A0}},
    {"cp_access_code_address", {0x19E}},
    {"user_input_bit1", {37}},
    {"user_input_bit2", {37}},
    {"user_output_bit1", {37}},
    {"user_output_bit2", {37}},
    {"statistics", {0}},
};

// Each question gets a new session, since the answers have to be in place before start() makes the
// table.
bool exists_with(const char *name, const std::vector<unsigned> &answered) {
  VariablesSession v;
  v.answer(answered);
  if (!v.start()) {
    // ASSERT_TRUE cannot be used in a function that returns a value. The failure is recorded by
    // hand because the plain false would satisfy the callers that expect the variable to be
    // absent.
    ADD_FAILURE() << "the toolbox did not start";
    return false;
  }
  return v.exists(name);
}

// For semihosting_qor_swi with needs {5, 0x8190} this makes three sessions: both answered (it
// exists), only 0x8190 answered and only 5 answered (it does not). With a single need the reduced
// list is empty, which is the plain target.
TEST(Registration, EachConditionalVariableNeedsAllItsAnswers) {
  for (const Conditional &c : kConditionals) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(exists_with(c.name, c.needs));
    for (size_t missing = 0; missing < c.needs.size(); ++missing) {
      // A fresh copy in each round, so that exactly one code is missing and the earlier ones are
      // back.
      std::vector<unsigned> others = c.needs;
      others.erase(others.begin() + long(missing));
      EXPECT_FALSE(exists_with(c.name, others)) << "without Info " << c.needs[missing];
    }
  }
}

// The order is part of what is checked: statistics comes before the unconditional variables, and
// the other conditional ones follow them. The 13 unconditional names and the 22 of kConditionals
// make the 35 expected here, so a new variable has to be entered in this list as well.
TEST(Registration, EverythingAnsweredGivesEveryVariableInOrder) {
  VariablesSession v;
  // The union of all the needs in kConditionals; a variable that depends on a new code needs that
  // code added here too.
  v.answer({0, 5, 7, 0x8012, 0x8190, 21, 31, 32, 33, 35, 37, 40, 0x19E, 0x1A0});
  ASSERT_TRUE(v.start());
  const std::vector<std::string> expected = {"statistics",
                                             "int_format",
                                             "uint_format",
                                             "float_format",
                                             "sbyte_format",
                                             "ubyte_format",
                                             "string_format",
                                             "complex_format",
                                             "pointer_format",
                                             "vector_catch",
                                             "cmdline",
                                             "rdi_log",
                                             "target_fpu",
                                             "image_cache_enable",
                                             "semihosting_enabled",
                                             "semihosting_vector",
                                             "semihosting_qor_swi",
                                             "semihosting_lisk_swi",
                                             "semihosting_dcchandler_address",
                                             "qor_swi",
                                             "lisk_swi",
                                             "floemark_lockedpoints",
                                             "safe_non_vector_address",
                                             "clock",
                                             "top_of_memory",
                                             "vector_address",
                                             "cp15_cache_selected",
                                             "cp15_current_memory_area",
                                             "system_reset",
                                             "belvo_restart_code_address",
                                             "cp_access_code_address",
                                             "user_input_bit1",
                                             "user_input_bit2",
                                             "user_output_bit1",
                                             "user_output_bit2"};
  EXPECT_EQ(variable_names(v.controller()->symbols.base_image), expected);
}

// The request succeeds here, so the variable's absence comes from the word 0x10 in the answer and
// not from a refusal.
TEST(Registration, ATargetWithoutCountersGetsNoStatistics) {
  VariablesSession v;
  v.agent().answer_info(RDIInfo_Target, 0, {0x10});
  ASSERT_TRUE(v.start());
  EXPECT_FALSE(v.exists("statistics"));
}

// The reset probe is watched only after the table exists. If the second request made the table
// anew, the probe would show up in seen and system_reset could join the table; the same pointer
// and an empty list show that the existing table is handed back.
TEST(Registration, TheTableIsMadeOnceAndAskedForAgainUnchanged) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  Dbg_SymTable *first = v.controller()->symbols.base_image;
  v.clear();
  v.watch(RDIInfo_HasSystemReset, 0);
  EXPECT_EQ(v.make_variables(), first);
  EXPECT_TRUE(v.seen.empty()) << "the second request registers nothing";
}

// The texts are changed before the table exists, which is why start(false) is used: with a table
// already there, make_variables() would return it and reset nothing. Both stores have to succeed,
// or the later comparison would not show that "%d" and "%p" were replaced.
TEST(Registration, MakingTheTableResetsTheFormatTexts) {
  VariablesSession v;
  ASSERT_TRUE(v.start(false));
  ASSERT_EQ(0, dbg_set_format(v.state(), 4, "%d"));
  ASSERT_EQ(0, dbg_set_format(v.state(), 264, "%p"));
  ASSERT_NE(v.make_variables(), nullptr);
  EXPECT_STREQ(dbg_format_text(v.state(), DbgFormat_Int), "0x%.8lx");
  EXPECT_STREQ(dbg_format_text(v.state(), DbgFormat_Pointer), "0x%.8lx");
}

// The probe is also the first fetch of the value. The request's first argument works in both
// directions: it carries the task's 0x80000 to the agent and brings 0x200000 back, so the variable
// reads correctly without a further request.
TEST(Registration, TheProbeOfTopOfMemoryFillsTheTasksWord) {
  VariablesSession v;
  v.watch(RDIInfo_TopOfMemory, 0, {0x200000});
  ASSERT_TRUE(v.start());
  // The count is asserted before the element is used, as an empty list must not be indexed.
  ASSERT_EQ(v.seen_of(RDIInfo_TopOfMemory).size(), 1u);
  EXPECT_EQ(v.seen_of(RDIInfo_TopOfMemory)[0].arg1_word, 0x80000u) << "the task's word, as initialised";
  EXPECT_EQ(v.state()->task->top_of_memory, 0x200000u);
  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$top_of_memory", &word));
  EXPECT_EQ(word, 0x200000u);
}

}  // namespace
}  // namespace variables_test

// The variables that are one Info request each way: which request a read
// and a write make, with which words, and whether the agent's answer
// becomes the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "variables_session.h"

namespace variables_test {
namespace {

enum : unsigned { ReadOnly = 0 };

struct InfoVariableCase {
  const char *name;
  std::vector<unsigned> needs;  // Info codes answered so that the variable exists
  unsigned read_code;
  unsigned write_code;  // 0: the variable is read-only
  uint32_t bit;         // the user I/O bit the requests name first, 0 for none
  bool read_passes_on;
  bool write_passes_on;
};

const InfoVariableCase kCases[] = {
    {"rdi_log", {}, 0x800, 0x801, 0, false, false},
    {"semihosting_enabled", {5}, 0x182, 0x181, 0, true, true},
    {"semihosting_vector", {5}, 0x184, 0x183, 0, false, false},
    {"semihosting_qor_swi", {5, 0x8190}, 0x191, 0x190, 0, false, false},
    {"semihosting_lisk_swi", {5, 0x8190}, 0x193, 0x192, 0, false, false},
    {"semihosting_dcchandler_address", {5, 40}, 0x19C, 0x19D, 0, true, true},
    {"qor_swi", {0x8190}, 0x191, 0x190, 0, false, false},
    {"lisk_swi", {0x8190}, 0x193, 0x192, 0, false, false},
    {"floemark_lockedpoints", {7}, 0x185, 0x186, 0, false, false},
    {"safe_non_vector_address", {7}, 0x194, 0x195, 0, false, true},
    {"vector_address", {31}, 0x196, 0x197, 0, false, false},
    {"cp15_cache_selected", {32}, 0x198, 0x199, 0, false, false},
    {"cp15_current_memory_area", {33}, 0x19A, 0x19B, 0, false, false},
    {"belvo_restart_code_address", {0x1A0}, 0x1A0, 0x1A1, 0, false, false},
    {"cp_access_code_address", {0x19E}, 0x19E, 0x19F, 0, false, false},
    {"user_input_bit1", {37}, 39, ReadOnly, 3, true, false},
    {"user_input_bit2", {37}, 39, ReadOnly, 4, true, false},
    {"user_output_bit1", {37}, 39, 38, 1, true, true},
    {"user_output_bit2", {37}, 39, 38, 2, true, true},
};

const int kRefusal = 0x97;

TEST(InfoVariables, AReadAsksTheAgentForTheValue) {
  for (const InfoVariableCase &c : kCases) {
    SCOPED_TRACE(c.name);
    VariablesSession v;
    v.answer(c.needs);
    // The value goes through the second argument when a bit is named first.
    if (c.bit)
      v.watch(c.read_code, 0, {}, {0x1234});
    else
      v.watch(c.read_code, 0, {0x1234});
    ASSERT_TRUE(v.start());
    v.clear();
    uint32_t word = 0;
    EXPECT_EQ(0, v.read("$" + std::string(c.name), &word));
    EXPECT_EQ(word, 0x1234u);
    ASSERT_EQ(v.seen.size(), 1u);
    EXPECT_EQ(v.seen[0].code, c.read_code);
    if (c.bit) {
      EXPECT_EQ(v.seen[0].arg1_word, c.bit);
    }

    // A refused read fails only where the answer is passed on.
    v.result_of(c.read_code) = kRefusal;
    EXPECT_EQ(v.read("$" + std::string(c.name), &word), c.read_passes_on ? kRefusal : 0);
  }
}

TEST(InfoVariables, AWriteHandsTheAgentTheNewValue) {
  for (const InfoVariableCase &c : kCases) {
    SCOPED_TRACE(c.name);
    VariablesSession v;
    v.answer(c.needs);
    if (c.write_code != ReadOnly) v.watch(c.write_code, 0);
    ASSERT_TRUE(v.start());
    v.clear();
    if (c.write_code == ReadOnly) {
      EXPECT_EQ(ErrMess_VarReadOnly, v.write("$" + std::string(c.name), 1));
      continue;
    }
    EXPECT_EQ(0, v.write("$" + std::string(c.name), 0x55));
    ASSERT_EQ(v.seen.size(), 1u);
    EXPECT_EQ(v.seen[0].code, c.write_code);
    if (c.bit) {
      EXPECT_EQ(v.seen[0].arg1_word, c.bit);
      EXPECT_EQ(v.seen[0].arg2_word, 0x55u);
    } else {
      EXPECT_EQ(v.seen[0].arg1_word, 0x55u);
    }
    v.result_of(c.write_code) = kRefusal;
    EXPECT_EQ(v.write("$" + std::string(c.name), 0x56), c.write_passes_on ? kRefusal : 0);
  }
}

}  // namespace
}  // namespace variables_test

// Breakpoints on addresses that the image's mapping symbols mark as data (a
// literal pool in the code): the client's literal-pool procedure is asked,
// its refusal keeps the breakpoint off the target, and an address it accepted
// is not asked about again.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "dbg_errors.h"
#include "points_images.h"
#include "points_session.h"
#include "tolva/execution.h"
#include "tolva/symbols.h"
#include "tolva/target.h"

namespace literal_pool_test {
namespace {

// f at 0x8000, a literal pool word at 0x8008 ("$d"), code again at 0x800C
// ("$a").
const char *const kPoolInCode =
    ".section .text, 0x8000, x\n"
    "f:\n"
    ".line p.c 5\n"
    "  MOV r0, r0\n"
    "  MOV pc, lr\n"
    "pool: .word 0x12345678\n"
    "after: MOV r0, r0\n";

struct Question {
  DbgProcessorState *state;
  uint32_t address;
  bool operator==(const Question &other) const { return state == other.state && address == other.address; }
};

std::vector<Question> questions;
int answer = 0;

int ask(DbgProcessorState *state, uint32_t address) {
  questions.push_back(Question{state, address});
  return answer;
}

class LiteralPools : public ::testing::Test {
 protected:
  void SetUp() override {
    questions.clear();
    points.start();
    state = points.state();
    ASSERT_NE(nullptr, state);
    ASSERT_NE(nullptr, read_program(state, "pool.elf", ProgramImage{kPoolInCode, "f", "", 0}));
  }
  int set(uint32_t address) {
    DbgBreakPosition position = PointsSession::address_position(address);
    return dbg_set_breakpoint(state, &position, 1, nullptr, nullptr, nullptr, 32);
  }
  int remove(uint32_t address) {
    DbgBreakPosition position = PointsSession::address_position(address);
    return Dbg_DeleteBreakPoint(state, &position);
  }

  PointsSession points;
  DbgProcessorState *state = nullptr;
};

struct PoolCase {
  const char *what;
  uint32_t address;
  bool procedure;  // a literal-pool procedure is registered
  int answer;
  int result;
  bool asked;
};

TEST(LiteralPoolQuestion, OnlyDataAddressesAskAndARefusalKeepsTheBreakpointOff) {
  const PoolCase kCases[] = {
      {"pool word, refused", 0x8008, true, 0, ErrMess_BPinLitPool, true},
      {"pool word, accepted", 0x8008, true, 1, 0, true},
      {"pool word, any nonzero answer accepts", 0x8008, true, -1, 0, true},
      {"pool word, no procedure", 0x8008, false, 0, 0, false},
      {"code before the pool", 0x8004, true, 0, 0, false},
      {"code after the pool", 0x800C, true, 0, 0, false},
      {"outside every image", 0xA000, true, 0, 0, false},
  };
  for (const PoolCase &c : kCases) {
    SCOPED_TRACE(c.what);
    PointsSession fresh;
    fresh.start();
    DbgProcessorState *own = fresh.state();
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, read_program(own, "pool.elf", ProgramImage{kPoolInCode, "f", "", 0}));
    questions.clear();
    answer = c.answer;
    ASSERT_EQ(0, Dbgcpp_Register_Ask_SetBPinLitPool(own, c.procedure ? ask : nullptr));
    DbgBreakPosition position = PointsSession::address_position(c.address);
    EXPECT_EQ(c.result, dbg_set_breakpoint(own, &position, 1, nullptr, nullptr, nullptr, 32));
    std::vector<Question> expected;
    if (c.asked) expected.push_back(Question{own, c.address});
    EXPECT_EQ(expected, questions);
    std::vector<AgentBreak> at_agent;
    if (c.result == 0) at_agent.push_back(AgentBreak{c.address, 0});
    EXPECT_EQ(at_agent, fresh.agent_breaks());
  }
}

TEST_F(LiteralPools, AnAcceptedAddressIsNotAskedAboutAgain) {
  answer = 1;
  ASSERT_EQ(0, Dbgcpp_Register_Ask_SetBPinLitPool(state, ask));
  ASSERT_EQ(0, set(0x8008));
  ASSERT_EQ(0, remove(0x8008));
  answer = 0;  // a question now would refuse
  EXPECT_EQ(0, set(0x8008));
  EXPECT_EQ((std::vector<Question>{{state, 0x8008}}), questions);
  EXPECT_EQ((std::vector<AgentBreak>{{0x8008, 0}}), points.agent_breaks());
  // Lifting and setting the breakpoint again around a memory access asks
  // nothing either.
  uint8_t bytes[4];
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8006, 4, 1));
  EXPECT_EQ(1u, questions.size());
}

TEST_F(LiteralPools, ARefusedAddressIsAskedAboutEveryTime) {
  answer = 0;
  ASSERT_EQ(0, Dbgcpp_Register_Ask_SetBPinLitPool(state, ask));
  EXPECT_EQ(ErrMess_BPinLitPool, set(0x8008));
  EXPECT_EQ(ErrMess_BPinLitPool, set(0x8008));
  EXPECT_EQ(2u, questions.size());
  EXPECT_TRUE(points.breakpoints().empty());
}

// A reload writes the image afresh: what the client accepted in the old
// bytes is asked again.
TEST(LiteralPoolReload, AReloadForgetsTheAcceptedAddresses) {
  PointsSession points;
  points.start();
  DbgProcessorState *state = points.state();
  ASSERT_NE(nullptr, state);
  ASSERT_TRUE(write_program("pool_reload.elf", ProgramImage{kPoolInCode, "f", "", 0}));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(0, Dbg_LoadFile(state, "pool_reload.elf", &table));
  questions.clear();
  answer = 1;
  ASSERT_EQ(0, Dbgcpp_Register_Ask_SetBPinLitPool(state, ask));
  DbgBreakPosition position = PointsSession::address_position(0x8008);
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 1, nullptr, nullptr, nullptr, 32));
  ASSERT_EQ(0, Dbg_DeleteBreakPoint(state, &position));
  ASSERT_EQ(0, Dbg_Reload(state, table));
  EXPECT_EQ(0, dbg_set_breakpoint(state, &position, 1, nullptr, nullptr, nullptr, 32));
  EXPECT_EQ((std::vector<Question>{{state, 0x8008}, {state, 0x8008}}), questions);
  remove("pool_reload.elf");
}

}  // namespace
}  // namespace literal_pool_test

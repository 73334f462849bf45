// The RDI call layer: the result hook sees every hooked call's result and
// exact arguments and may change the result; empty entries answer their
// fixed codes; the access argument; execution and stop handling; child
// modules and the system-description register map.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rdi_info.h"
#include "rdi_layer.h"
#include "sdm_register_map.h"
#include "target_session.h"

namespace {

// Runs the RDI call layer against a scripted agent and checks three things: the words the result
// hook records, the calls in the agent's log, and the processor state afterwards. The RdiLayer
// tests share a fixture that starts a session with two modules and works mainly through the first
// module's state. The RdiModules tests build their own session, which lets them script the agent
// before it starts. The hook recorder is shared by tests, so a test clears it or takes a reading
// before relying on its contents.
uintptr_t word(const void *pointer) { return reinterpret_cast<uintptr_t>(pointer); }

class RdiLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    session.add_module();
    session.add_module();
    // Scripted before start, so a question asked while the session is starting already finds this
    // answer.
    session.agent.answer_info(0x29, 0, {0x00000201}, {}, 0);
    ASSERT_EQ(0, session.start());
    // This is the head of the state list: state->next belongs to module 1, which several tests
    // below rely on.
    state = session.state();
    module = state->handle;
    agent = state->controller->agent_handle;
  }
  TargetSession session;
  DbgProcessorState *state = nullptr;
  void *module = nullptr;
  void *agent = nullptr;
};

// One hooked call: the kinds of its arguments ('p' a pointer or handle, 'w' a
// 32-bit word, 'h' a point handle), the call made and the argument words the hook must see.
struct HookedCall {
  const char *name;
  const char *kinds;
  // Fills expected itself, just before making the call, because some words are known only at that
  // moment, such as a point handle set by an earlier row.
  std::function<int(std::vector<uintptr_t> &expected)> call;
};

TEST_F(RdiLayer, TheResultHookSeesEachCallsResultAndExactArguments) {
  uint8_t bytes[4] = {};
  uint32_t count = 4, values[4] = {}, address = 0x8000, bound = 0;
  RDI_PointHandle point = 0;
  // The order of the rows matters. The lambdas capture point by reference, so "clear break" and
  // "clear watch" each use the handle left by the set row just above them.
  const HookedCall calls[] = {
      {"read", "pwppw",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 0x8000, word(bytes), word(&count), 3};
         return dbg_rdi_read(state, 0x8000, bytes, &count, 3);
       }},
      {"write", "ppwpw",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), word(bytes), 0x8004, word(&count), 1};
         return dbg_rdi_write(state, 0x8004, bytes, &count, 1);
       }},
      {"cpu read", "pwwp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 255, 0x10000, word(values)};
         return dbg_rdi_cpu_read(state, 255, 0x10000, values);
       }},
      {"cpu write", "pwwp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 0x13, 0x3, word(values)};
         return dbg_rdi_cpu_write(state, 0x13, 0x3, values);
       }},
      {"cp read", "pwwp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 11, 0x7, word(values)};
         return dbg_rdi_cp_read(state, 11, 0x7, values);
       }},
      {"cp write", "pwwp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 10, 0x1, word(values)};
         return dbg_rdi_cp_write(state, 10, 0x1, values);
       }},
      {"set break", "pwwwpp",
       [&](std::vector<uintptr_t> &w) {
         // The caller passes no thread; the layer adds the task's thread ahead of the point's
         // address, so the hook sees six words for five call arguments.
         w = {word(module), 0x8100, 16, 0, word(state->task->thread), word(&point)};
         return dbg_rdi_set_break(state, 0x8100, 16, 0, &point);
       }},
      {"clear break", "ph",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), point};
         return dbg_rdi_clear_break(state, point);
       }},
      {"set watch", "pwwwwpp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 0x9000, 5, 0x38, 4, word(state->task->thread), word(&point)};
         return dbg_rdi_set_watch(state, 0x9000, 5, 0x38, 4, &point);
       }},
      {"clear watch", "ph",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), point};
         return dbg_rdi_clear_watch(state, point);
       }},
      {"info", "pwpp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), 0x201, word(&address), 0};
         return dbg_rdi_info(state, 0x201, &address, nullptr);
       }},
      {"point inquiry", "ppwwp",
       [&](std::vector<uintptr_t> &w) {
         w = {word(module), word(&address), 0, 0, word(&bound)};
         return dbg_rdi_point_inquiry(state, &address, 0, 0, &bound);
       }},
      {"execute", "ppwp",
       [&](std::vector<uintptr_t> &w) {
         // Execute is addressed to the agent handle, not the module. The hook also sees the
         // addresses of the layer's own run_module and run_point, where the stop is reported.
         w = {word(agent), word(&state->call_layer.run_module), 1, word(&state->call_layer.run_point)};
         return dbg_rdi_execute(state, 1, 0);
       }},
      {"step", "ppwwp",
       [&](std::vector<uintptr_t> &w) {
         // A stop_others of 0 is sent as 2, and the step count 3 follows unchanged.
         w = {word(agent), word(&state->call_layer.run_module), 2, 3, word(&state->call_layer.run_point)};
         return dbg_rdi_step(state, 0, 3);
       }},
  };
  for (const HookedCall &c : calls) {
    std::vector<uintptr_t> expected;
    hook_recorder.calls.clear();
    hook_recorder.kinds = c.kinds;
    int result = c.call(expected);
    // Cleared before the assertions, because a failing ASSERT leaves the test at once and would
    // skip a later reset.
    hook_recorder.kinds = nullptr;
    // Must be an ASSERT, since the next two checks index the first record.
    ASSERT_EQ(1u, hook_recorder.calls.size()) << c.name;
    EXPECT_EQ(result, hook_recorder.calls[0].result) << c.name;
    EXPECT_EQ(expected, hook_recorder.calls[0].words) << c.name;
  }
}

TEST_F(RdiLayer, UnhookedCallsDoNotReachTheHook) {
  uint32_t value = 0;
  // Compared with an earlier reading, not with zero, because hooked calls made before this point
  // may already have been counted.
  int before = hook_recorder.seen;
  dbg_rdi_cpu_read_nohook(state, 255, 1, &value);
  dbg_rdi_cpu_write_nohook(state, 255, 1, &value);
  dbg_rdi_info_nohook(state, 0, &value, nullptr);
  dbg_rdi_agent_info(state->controller, 0, &value, nullptr);
  EXPECT_EQ(before, hook_recorder.seen);
}

TEST_F(RdiLayer, TheHooksAnswerBecomesTheResult) {
  uint8_t bytes[4];
  // Success turned into a failure: the read itself gives 0 and the caller gets 143.
  hook_recorder.change = [](int result) { return result == 0 ? 143 : result; };
  EXPECT_EQ(143, Dbg_ReadBytes(state, bytes, 0x8000, 4, 3));
  session.agent.add_unreadable_range(0xA000, 4);
  // The opposite direction: the unreadable range makes the read fail with 5, and the hook turns
  // that into 0.
  hook_recorder.change = [](int result) { return result == 5 ? 0 : result; };
  EXPECT_EQ(0, Dbg_ReadBytes(state, bytes, 0xA000, 4, 3));
}

TEST_F(RdiLayer, AnAgentRefusingTheAccessArgumentGetsZeroFromThenOn) {
  uint8_t bytes[4];
  session.agent.log().clear();
  // Only the next read is refused. The layer answers the 254 by repeating the same read with
  // access 0, and the second Dbg_ReadBytes sends 0 straight away although its caller still passes
  // 3. That gives three agent calls for two reads.
  session.agent.refuse_next(RDIEntry_Read, 254);
  EXPECT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8000, 4, 3));
  EXPECT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8004, 4, 3));
  EXPECT_EQ((std::vector<std::string>{"RDI_Read(m0, 0x8000, 0x4, 0x3) = 254", "RDI_Read(m0, 0x8000, 0x4, 0x0) = 0",
                                      "RDI_Read(m0, 0x8004, 0x4, 0x0) = 0"}),
            session.calls_of("RDI_Read"));
  EXPECT_EQ(0, state->call_layer.access_argument);
}

struct EmptyEntryCase {
  RDI_EntryIndex entry;
  int result;
};

TEST_F(RdiLayer, EmptyEntriesAnswerTheirFixedCodes) {
  // Rows here and calls in results below are matched by index, so an entry added to one list must
  // be added at the same place in the other.
  const EmptyEntryCase cases[] = {
      {RDIEntry_Read, 0x1024},   {RDIEntry_Write, 0x1025},   {RDIEntry_CPURead, 0x102A}, {RDIEntry_CPUWrite, 0x102A},
      {RDIEntry_CPRead, 0x1027}, {RDIEntry_CPWrite, 0x1027}, {RDIEntry_SetBreak, 148},   {RDIEntry_ClearBreak, 145},
      {RDIEntry_SetWatch, 148},  {RDIEntry_ClearWatch, 145}, {RDIEntry_Execute, 0x1032}, {RDIEntry_Step, 0x1032},
      {RDIEntry_Info, 254},
  };
  // The entries are withheld from module 1, so the calls go through the second state.
  DbgProcessorState *second = state->next;
  for (const EmptyEntryCase &c : cases) session.agent.withhold_entry(c.entry, 1);
  uint32_t count = 4, value = 0;
  RDI_PointHandle point;
  uint8_t bytes[4];
  const int results[] = {
      dbg_rdi_read(second, 0, bytes, &count, 3),
      dbg_rdi_write(second, 0, bytes, &count, 3),
      dbg_rdi_cpu_read(second, 255, 1, &value),
      dbg_rdi_cpu_write(second, 255, 1, &value),
      dbg_rdi_cp_read(second, 1, 1, &value),
      dbg_rdi_cp_write(second, 1, 1, &value),
      dbg_rdi_set_break(second, 0, 0, 0, &point),
      dbg_rdi_clear_break(second, 1),
      dbg_rdi_set_watch(second, 0, 0, 0, 0, &point),
      dbg_rdi_clear_watch(second, 1),
      dbg_rdi_execute(second, 0, 0),
      dbg_rdi_step(second, 0, 1),
      dbg_rdi_info(second, 0, &value, nullptr),
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(cases[i].result, results[i]) << i;
}

struct StopOthersCase {
  int stop_others;
  int plain_run;
  // Adds bit 0x100 to the word, but only while plain_run is 0.
  int non_stop_request;
  uint32_t word;
};

TEST_F(RdiLayer, ExecuteSendsTheStopOthersByteAndTheNonStopBit) {
  // The low byte is 1 when stop_others is set and 2 when it is not. The last row has stop_others
  // 0, a request and no plain run, so 2 plus 0x100 gives 0x102; the row before it has plain_run 1,
  // so the request is ignored and the word stays 1.
  const StopOthersCase cases[] = {{1, 0, 0, 1}, {0, 0, 0, 2}, {1, 0, 1, 0x101}, {1, 1, 1, 1}, {0, 0, 1, 0x102}};
  for (const StopOthersCase &c : cases) {
    session.agent.log().clear();
    state->call_layer.non_stop_request = c.non_stop_request;
    EXPECT_EQ(0, dbg_rdi_execute(state, c.stop_others, c.plain_run));
    std::vector<testkit::CallRecord> runs = session.agent.log().records_of("RDI_Execute");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(c.word, runs[0].args[0]);
  }
  // The last row left the request at 1; it is cleared so that the step below is tested without it.
  state->call_layer.non_stop_request = 0;
  session.agent.log().clear();
  EXPECT_EQ(0, dbg_rdi_step(state, 1, 3));
  EXPECT_EQ((std::vector<std::string>{"RDI_Step(m0, 0x1, 0x3) = 0"}), session.calls_of("RDI_Step"));
}

// Kept at namespace scope so the plain callback can reach it; the test sets it to zero before each
// part.
int yields = 0;
void count_yield(void *) { ++yields; }

TEST_F(RdiLayer, ExecutingOrLinkResultsSkipStopHandling) {
  state->controller->yield_proc = count_yield;
  // These results come back unchanged, with executing still 1 and no yield. Each later pass
  // therefore also shows that a new execute goes ahead while the flag is set.
  for (int early : {168, 200, 201, 202}) {
    yields = 0;
    session.agent.script_stop(testkit::ScriptedStop::with(early));
    EXPECT_EQ(early, dbg_rdi_execute(state, 0, 0));
    EXPECT_EQ(1, state->executing);
    EXPECT_EQ(0, yields);
  }
  yields = 0;
  // An ordinary stop at point 7: the flag drops to 0, the yield procedure runs once and the point
  // is kept in run_point.
  session.agent.script_stop(testkit::ScriptedStop::with(143, std::nullopt, 7));
  // Stop handling answers the classification's result (the test core has none).
  EXPECT_EQ(0, dbg_rdi_step(state, 0, 1));
  EXPECT_EQ(0, state->executing);
  EXPECT_EQ(1, yields);
  EXPECT_EQ(state, state->task->current_state);
  EXPECT_EQ(7u, state->call_layer.run_point);
}

TEST_F(RdiLayer, AStopOfAModuleOfAnotherTaskMakesThatTasksStateCurrent) {
  DbgProcessorState *copy = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&copy, state, 0));
  testkit::ScriptedStop stop = testkit::ScriptedStop::with(0);
  stop.module = 1;
  session.agent.script_stop(stop);
  EXPECT_EQ(0, dbg_rdi_execute(state, 0, 0));
  // Execution began from the first task's state, yet the stop in module 1 selects the new task's
  // state for that module, not state->next.
  EXPECT_EQ(copy->next, state->task->current_state);
  stop.module = 1;
  // With that state deselected, the same stop falls back to the original task's state for module
  // 1.
  copy->next->program_state = DbgState_Deselected;
  session.agent.script_stop(stop);
  EXPECT_EQ(0, dbg_rdi_execute(state, 0, 0));
  EXPECT_EQ(state->next, state->task->current_state);
}

TEST_F(RdiLayer, GatedNoticeNeedsItsFeatureBit) {
  // The agent is ready to answer 0, so the 254 below can only come from the layer, as the empty
  // log confirms.
  session.agent.answer_info(0xA03, 0);
  session.agent.log().clear();
  EXPECT_EQ(254, Dbg_RDIInfo(state, 0xA03, nullptr, nullptr));
  EXPECT_TRUE(session.calls_of("RDI_Info").empty());
  state->capabilities.features |= DbgFeature_GatedNotice;
  EXPECT_EQ(0, Dbg_RDIInfo(state, 0xA03, nullptr, nullptr));
  EXPECT_EQ(1u, session.calls_of("RDI_Info").size());
}

TEST(RdiModules, ChildModulesAreLinkedFromTheModulesAnswers) {
  TargetSession session;
  for (int i = 0; i < 3; ++i) session.add_module();
  session.set("CONTROLLER_RDIVERSION", "151");
  testkit::ScriptedAgent *agent = &session.agent;
  session.agent.on_info(
      56,
      [agent](const testkit::InfoRequest &request) {
        uint32_t *count = static_cast<uint32_t *>(request.arg1);
        RDIModuleEntry *entries = static_cast<RDIModuleEntry *>(request.arg2);
        // Entries are written only when an array with room for two is given; otherwise just the
        // count is reported, so a caller can ask for the size first.
        if (entries && *count >= 2) {
          // Module 2 is listed before module 1 on purpose: the children must come out in the order
          // of the answer, not of the state list.
          entries[0] = agent->module_entry(2);
          entries[1] = agent->module_entry(1);
        }
        *count = 2;
        return 0;
      },
      0);
  session.agent.answer_info(56, 0, {0});
  ASSERT_EQ(0, session.start());
  DbgProcessorState *parent = session.state();
  std::vector<DbgProcessorState *> children;
  Dbg_SDMEnumerateChildModules(
      parent,
      [](DbgProcessorState *child, void *arg) {
        static_cast<std::vector<DbgProcessorState *> *>(arg)->push_back(child);
        return 0;
      },
      &children);
  ASSERT_EQ(2u, children.size());
  EXPECT_EQ(parent->next->next, children[0]);
  EXPECT_EQ(parent->next, children[1]);
  EXPECT_EQ(parent, children[0]->parent);
  for (DbgProcessorState *each = parent; each; each = each->next)
    EXPECT_TRUE(each->capabilities.features & DbgFeature_SystemDescription);
}

TEST(RdiModules, AChildCountAboveTheArrayGivenIsRefused) {
  TargetSession session;
  session.add_module();
  session.add_module();
  ASSERT_EQ(0, session.start());
  testkit::ScriptedAgent *agent = &session.agent;
  // Scripted after start, so the linking under test is the direct call below.
  session.agent.on_info(
      56,
      [agent](const testkit::InfoRequest &request) {
        uint32_t *count = static_cast<uint32_t *>(request.arg1);
        RDIModuleEntry *entries = static_cast<RDIModuleEntry *>(request.arg2);
        // Asked without an array the agent reports one child, but with an array it claims 40.
        // Linking must refuse that with 0x1032 and leave first_child null instead of reading past
        // the entries it made room for.
        if (entries) entries[0] = agent->module_entry(1);
        *count = entries ? 40 : 1;
        return 0;
      },
      0);
  EXPECT_EQ(0x1032, dbg_link_child_modules(session.state()->task));
  EXPECT_EQ(nullptr, session.state()->first_child);
}

TEST(RdiModules, SystemDescriptionRegistersAreMappedAndDoublesExchangedOnBigEndianTargets) {
  for (bool big_endian : {false, true}) {
    TargetSession session;
    session.add_module();
    if (big_endian) session.agent.set_open_result(241);
    session.agent.on_info(0x730, [](const testkit::InfoRequest &request) {
      uint32_t *count = static_cast<uint32_t *>(request.arg1);
      Dbg_SDMRegisterDescription *list = static_cast<Dbg_SDMRegisterDescription *>(request.arg2);
      list[0] = {3, 255, 0x20, "d0"};
      list[1] = {4, 255, 0x20, "big"};
      list[2] = {5, 255, 0x00, "plain"};
      *count = 3;
      return 0;
    });
    session.agent.on_info(0x735, [](const testkit::InfoRequest &request) {
      // Maps a description's index to its register number: index 0, "d0", becomes 64, index 1
      // becomes 83 and index 2 becomes 70.
      const uint32_t numbers[] = {64, 83, 70};
      *static_cast<uint32_t *>(request.arg2) = numbers[*static_cast<uint32_t *>(request.arg1)];
      return 0;
    });
    ASSERT_EQ(0, session.start());
    DbgProcessorState *state = session.state();
    Dbg_SDMRegisterDescription list[4] = {};
    uint32_t count = 4;
    ASSERT_EQ(0, Dbg_SDMReadRegisterDescriptions(state, &count, list));
    EXPECT_TRUE(state->capabilities.features & DbgFeature_SystemDescription);
    session.agent.set_register(0, 255, 3, 0xAAAA);
    // The agent supplies one word, 0xAAAA, for register 64. The preset 0x22 in the second word
    // shows whether the pair was exchanged: it stays second on a little-endian target and moves
    // first on a big-endian one.
    uint32_t value[2] = {0x11, 0x22};
    EXPECT_EQ(0, dbg_sdm_read_register(state, 64, value));
    if (big_endian) {
      EXPECT_EQ(0x22u, value[0]);
      EXPECT_EQ(0xAAAAu, value[1]);
    } else {
      EXPECT_EQ(0xAAAAu, value[0]);
      EXPECT_EQ(0x22u, value[1]);
    }
    // Registers 83 and 70 were described too, yet reading them is refused in both byte orders.
    EXPECT_EQ(0x101A, dbg_sdm_read_register(state, 83, value));
    EXPECT_EQ(0x101A, dbg_sdm_read_register(state, 70, value));
    EXPECT_EQ(0x101A, Dbg_SDMReadRegister(state, 255, 32, value));
  }
}

TEST(RdiModules, ARegisterDescriptionCountAboveTheArrayGivenIsRefused) {
  TargetSession session;
  session.add_module();
  session.agent.on_info(0x730, [](const testkit::InfoRequest &request) {
    *static_cast<uint32_t *>(request.arg1) = 1000;
    return 0;
  });
  ASSERT_EQ(0, session.start());
  Dbg_SDMRegisterDescription list[2] = {};
  uint32_t count = 2;
  EXPECT_EQ(0x1032, Dbg_SDMReadRegisterDescriptions(session.state(), &count, list));
  // The refusal leaves the caller's count at 2, so the agent's 1000 never reaches code that would
  // walk the list by it.
  EXPECT_EQ(2u, count);
}

}  // namespace

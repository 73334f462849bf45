// The process-wide SORDI state: the yield callback with its relay, and the
// simulator's own copy of the configuration given to InitToolconf.
#include <gtest/gtest.h>

#include "sordi_target.h"
#include "test_support.h"

namespace sordi_globals_test {
namespace {

// Exercises the state the simulator keeps for the whole process: one pair of yield callback and
// handle, a relay that passes the pair on, and a copy of the configuration. The test's callbacks
// write what they receive to relay_log, yields and yield_handle_seen, which the tests then
// compare. Both sides outlive a single test, so SetUp clears them all and TearDown resets the
// simulator's side again for whatever runs next.
struct RelayLog {
  int calls = 0;
  void *context = nullptr;
  SORDI_YieldCallback *callback = nullptr;
  void *handle = nullptr;
  bool register_back = false;
};

RelayLog relay_log;
int yields = 0;
void *yield_handle_seen = nullptr;

void yield(void *handle) {
  ++yields;
  yield_handle_seen = handle;
}

// Needed only for its address, which tells a second registration from the first.
void other_yield(void *) {}

// With register_back set this registers again from inside the relay, which would recurse without
// end if a relay in progress did not hold off another.
void relay(void *context, SORDI_YieldCallback *callback, void *handle) {
  relay_log.calls++;
  relay_log.context = context;
  relay_log.callback = callback;
  relay_log.handle = handle;
  // A target that registers back would call the relay again through this.
  if (relay_log.register_back) Sordi_RegisterYieldCallback(callback, handle);
}

class SordiGlobals : public ::testing::Test {
 protected:
  void SetUp() override {
    Sordi_ResetGlobals();
    relay_log = RelayLog();
    yields = 0;
    yield_handle_seen = nullptr;
  }
  void TearDown() override { Sordi_ResetGlobals(); }
  int context = 0;
  int handle = 0;
};

// With nothing registered the call must do nothing, so the simulator may make it at any time.
TEST_F(SordiGlobals, RegisteredCallbackIsCalledWithItsHandle) {
  Sordi_CallYieldCallback();
  EXPECT_EQ(yields, 0);
  Sordi_RegisterYieldCallback(yield, &handle);
  Sordi_CallYieldCallback();
  EXPECT_EQ(yields, 1);
  EXPECT_EQ(yield_handle_seen, &handle);
}

// Installing the relay after the pair delivers that pair at once, for one call; each later
// registration is delivered as it comes, for a second.
TEST_F(SordiGlobals, RelayInstalledLaterReceivesTheEarlierPairAtOnce) {
  Sordi_RegisterYieldCallback(yield, &handle);
  Sordi_SetYieldRelay(&context, relay);
  EXPECT_EQ(relay_log.calls, 1);
  EXPECT_EQ(relay_log.context, &context);
  EXPECT_EQ(relay_log.callback, yield);
  EXPECT_EQ(relay_log.handle, &handle);
  Sordi_RegisterYieldCallback(other_yield, nullptr);
  EXPECT_EQ(relay_log.calls, 2);
  EXPECT_EQ(relay_log.callback, other_yield);
  EXPECT_EQ(Sordi_YieldRelayContext(), &context);
}

TEST_F(SordiGlobals, RelayWithoutAPairWaitsForOne) {
  Sordi_SetYieldRelay(&context, relay);
  EXPECT_EQ(relay_log.calls, 0);
  Sordi_RegisterYieldCallback(yield, &handle);
  EXPECT_EQ(relay_log.calls, 1);
}

TEST_F(SordiGlobals, RelayIsNotReenteredThroughATargetThatRegistersBack) {
  relay_log.register_back = true;
  Sordi_SetYieldRelay(&context, relay);
  Sordi_RegisterYieldCallback(yield, &handle);
  // The registration made from inside the relay is not relayed, so the count is 1 and not 2.
  EXPECT_EQ(relay_log.calls, 1);
  Sordi_RegisterYieldCallback(yield, &handle);
  EXPECT_EQ(relay_log.calls, 2) << "the re-entry flag is cleared after each relay";
}

TEST_F(SordiGlobals, ResetForgetsPairAndRelay) {
  Sordi_RegisterYieldCallback(yield, &handle);
  Sordi_SetYieldRelay(&context, relay);
  Sordi_ResetGlobals();
  Sordi_CallYieldCallback();
  EXPECT_EQ(yields, 0);
  EXPECT_EQ(Sordi_YieldRelayContext(), nullptr);
  EXPECT_EQ(Sordi_GetToolconf(), nullptr);
}

TEST_F(SordiGlobals, KeptConfigurationIsACopyOfItsOwn) {
  skivtest::Config config{{"TARGET_DIR", "c:\\targets"}, {"PROCESSOR", "MYCORE"}};
  // Takes the tree out of config, because the test resets it itself below to show that the kept
  // copy does not depend on it.
  ToolConf *given = config.release();
  ASSERT_EQ(Sordi_InitToolconf(nullptr, given), 1);
  ToolConf *kept = Sordi_GetToolconf();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, given);
  ToolConf_Reset(given);
  EXPECT_STREQ(ToolConf_Lookup(kept, "PROCESSOR"), "MYCORE");
  skivtest::Config second{{"TARGET_DIR", "d:\\other"}};
  // A second call replaces the kept configuration, so the lookup must be made on a newly fetched
  // pointer and not on kept.
  ASSERT_EQ(Sordi_InitToolconf(nullptr, second.tree()), 1);
  EXPECT_STREQ(ToolConf_Lookup(Sordi_GetToolconf(), "TARGET_DIR"), "d:\\other");
}

}  // namespace
}  // namespace sordi_globals_test

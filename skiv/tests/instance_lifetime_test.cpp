// The lifetime of simulator instances inside one process: a failed creation
// leaves nothing behind, each instance's context is the yield relay while it
// lives, and the process-wide state goes only with the last instance.
#include <gtest/gtest.h>

#include "agent.h"
#include "capturing_hostif.h"
#include "instance.h"
#include "sordi_target.h"
#include "test_support.h"

namespace {

using skivtest::processor_file;
using skivtest::WorkingSetup;

// The live count, the relay and the toolconf belong to the process, so they are reset on both
// sides of each test; otherwise one test's leftovers would decide the next one's result.
class InstanceLifetime : public ::testing::Test {
 protected:
  void SetUp() override { Sordi_ResetGlobals(); }
  void TearDown() override { Sordi_ResetGlobals(); }
  testkit::CapturingHostIF host;
};

TEST_F(InstanceLifetime, FailedCreationLeavesNothingBehind) {
  skivtest::Config config{{"PROCESSOR", "MYCORE"}};  // no TARGET_DIR
  EXPECT_EQ(Skiv_CreateInstance(0, config.tree(), host.hostif(), nullptr), nullptr);
  EXPECT_EQ(host.text(), "Inadequate toolconf.\n");
  EXPECT_EQ(Skiv_LiveInstances(), 0u);
  EXPECT_EQ(Sordi_YieldRelayContext(), nullptr);

  // This configuration gets past the check that stopped the first attempt and is refused for its
  // cache associativity, so a later failure has to undo its work as well.
  WorkingSetup refused(processor_file("Corvel-A", {"ICACHE_ASSOCIATIVITY=0"}));
  EXPECT_EQ(Skiv_CreateInstance(0, refused.config.tree(), host.hostif(), nullptr), nullptr);
  EXPECT_EQ(Skiv_LiveInstances(), 0u);
  EXPECT_EQ(Sordi_YieldRelayContext(), nullptr);
}

TEST_F(InstanceLifetime, InstanceContextIsTheRelayWhileItLives) {
  WorkingSetup setup(processor_file("Corvel-A"));
  SkivState *state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(Sordi_YieldRelayContext(), state->AgentContext);
  // State and agent context share one loader pointer, and the context's OwnsLoader flag says which
  // side has to free it.
  EXPECT_EQ(state->Loader, state->AgentContext->Loader) << "one loader, the agent context's";
  EXPECT_TRUE(state->AgentContext->OwnsLoader);
  Skiv_FreeInstance(state);
  // The relay must be cleared together with the instance, or a later yield would go through a
  // freed context.
  EXPECT_EQ(Sordi_YieldRelayContext(), nullptr);
}

TEST_F(InstanceLifetime, ProcessStateStaysUntilTheLastInstanceCloses) {
  WorkingSetup setup(processor_file("Corvel-A"));
  // The toolconf is set up first, so that there is process-wide state whose survival can be
  // observed.
  ASSERT_EQ(Sordi_InitToolconf(nullptr, setup.config.tree()), 1);
  SkivState *first = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  SkivState *second = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Skiv_LiveInstances(), 2u);
  Skiv_FreeInstance(first);
  // One instance is still alive here, so the toolconf has to outlast the first close.
  EXPECT_NE(Sordi_GetToolconf(), nullptr);
  Skiv_FreeInstance(second);
  EXPECT_EQ(Skiv_LiveInstances(), 0u);
  EXPECT_EQ(Sordi_GetToolconf(), nullptr);
}

TEST_F(InstanceLifetime, SubAgentBorrowsItsParentsLoader) {
  WorkingSetup setup(processor_file("Corvel-A"),
                     {{"TARGET_CONTROLLER_IS_AGENT", "TRUE"}, {"VANTOR", "Corvel-B"}, {"HASMMU", "FALSE"}});
  SordiLoader *parent_loader = Sordi_NewLoader();
  RDIModuleEntry parent = {};
  // The open record is what makes the instance a sub-agent: it passes in the parent's module entry
  // and loader, where the other tests pass null.
  ModelOpenRecord record = {ModelOpenRecord_Size, &parent, &parent, parent_loader};
  SkivState *state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), &record);
  ASSERT_NE(state, nullptr) << host.text();
  EXPECT_TRUE(state->IsSubAgent);
  EXPECT_EQ(state->Loader, parent_loader);
  EXPECT_FALSE(state->AgentContext->OwnsLoader);
  EXPECT_EQ(state->TopModule, &parent);
  // The processor configuration is the very tree that was passed in, compared by address.
  EXPECT_EQ(state->ProcessorConfig, setup.config.tree());
  EXPECT_EQ(Sordi_YieldRelayContext(), nullptr) << "a borrowed loader installs no relay";
  // A sub-agent opens without printing the simulator's banner.
  EXPECT_EQ(host.text().find("Qor Instruction Set Simulator"), std::string::npos);
  Skiv_FreeInstance(state);
  // Freeing the loader here is correct only because the instance borrowed it; had the instance
  // freed it too, this would be a second free.
  Sordi_FreeLoader(parent_loader);  // still the parent's to free
}

}  // namespace

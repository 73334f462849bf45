// The converter tests' fixture: a scripted agent with one module offered
// through its RDI 1.0 face, a configuration tree, a capturing host
// interface, and a converter made over them.
#ifndef TOLVA_RDICONV_TESTS_CONV_FIXTURE_H
#define TOLVA_RDICONV_TESTS_CONV_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent_vector.h"
#include "capturing_hostif.h"
#include "scripted_agent.h"
#include "tolva/converters.h"
#include "toolconf.h"

namespace conv_test {

class ConvFixture : public ::testing::Test {
 protected:
  ConvFixture();
  ~ConvFixture() override;

  // Makes the converter over `target10` from the tree.
  void make();
  // Opens the agent as a controller does (no reopen): the result.
  int open_agent(unsigned type = 0);
  std::string setting(ToolConf *tree, const char *tag) const;
  std::vector<std::string> calls_of(const std::string &entry) const;

  testkit::ScriptedAgent agent;
  testkit::CapturingHostIF host;
  RDI10ProcVec target10;
  ToolConf *tree;
  RDIConvState *state = nullptr;
  const RDI_ProcVec *vector = nullptr;
  RDI_AgentHandle handle = nullptr;
};

}  // namespace conv_test

#endif

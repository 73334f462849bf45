// The converter tests' fixture.
#include "conv_fixture.h"

namespace conv_test {

// Stacks the converter on its parts: construction gives the agent one module and creates the tree,
// make() creates the state and the vector, and open_agent() calls through that vector, so make()
// must run first. Destruction frees the state before resetting the tree.
ConvFixture::ConvFixture() : target10(testkit::scripted_agent_vector10()), tree(ToolConf_New(-1)) {
  agent.add_module({});
}

ConvFixture::~ConvFixture() {
  RDIConv_Free(state);
  ToolConf_Reset(tree);
}

void ConvFixture::make() { state = RDIConv_150To100(&target10, &vector, tree); }

int ConvFixture::open_agent(unsigned type) {
  return vector->open_agent(&handle, type, tree, host.hostif(), nullptr);
}

std::string ConvFixture::setting(ToolConf *table, const char *tag) const {
  const char *value = ToolConf_Lookup(table, tag);
  return value ? value : "<absent>";
}

std::vector<std::string> ConvFixture::calls_of(const std::string &entry) const {
  std::vector<std::string> texts;
  for (const testkit::CallRecord &record : agent.log().records_of(entry)) texts.push_back(record.text());
  return texts;
}

}  // namespace conv_test

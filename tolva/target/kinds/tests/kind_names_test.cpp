// The kinds chosen by type name, with their device types and default names
// counted per device type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kinds_session.h"
#include "target_records.h"
#include "tolva/target.h"

namespace kinds_test {
namespace {

// Adds eight modules of mixed types to one session, starts it once, then walks the task's linked
// list of states and compares names and device types with the table by position. The types are
// interleaved so that a shared counter would show: the second XSTRACE is XTR_2 although a Foo
// stands between the two.
TEST(KindNames, EveryModuleGetsTheKindOfItsTypeAndIsNumberedWithinItsDeviceType) {
  KindsSession kinds;
  struct Module {
    const char *type;
    const char *name;
    int device_type;
  };
  const Module modules[] = {
      {"Qor", "Qor_1", 1},  {"XSTRACE", "XTR_1", 4}, {"Foo", "Unkn_1", 0}, {"XSTRACE", "XTR_2", 4},
      {"Bar", "Unkn_2", 0}, {"Prizm", "Prizm_1", 3}, {"Baz", "Unkn_3", 0}, {"Fiddock", "fid_1", 2},
  };
  for (const Module &module : modules) kinds.add(module.type);
  ASSERT_EQ(0, kinds.start());
  std::vector<std::string> names;
  std::vector<int> types;
  for (DbgProcessorState *state = kinds.session.state()->task->first_state; state; state = state->next) {
    names.push_back(state->name);
    types.push_back(state->device_type);
  }
  // The loop below indexes modules by position in names, so the sizes must agree first.
  ASSERT_EQ(std::size(modules), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(modules[i].name, names[i]) << i;
    EXPECT_EQ(modules[i].device_type, types[i]) << modules[i].name;
  }
}

}  // namespace
}  // namespace kinds_test

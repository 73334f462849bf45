// The main of every test program: GoogleTest's, with broken invariants
// (include/invariant.h) of the code under test failing the running test at the
// file and line of the invariant, in every build type.
#include <gtest/gtest.h>

#include "invariant.h"

namespace {

void fail_running_test(const char *file, int line, const char *condition) {
  ADD_FAILURE_AT(file, line) << "invariant does not hold: " << condition;
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QorInvariant_SetHandler(&fail_running_test);
  return RUN_ALL_TESTS();
}

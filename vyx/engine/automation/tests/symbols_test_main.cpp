// The test application of the symbol, context and value objects, with the
// fake engine and the fake display-format control registered.
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace automation_symbols_test {

testkit::TestApp the_app("VyxAutomationSymbolsTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace automation_symbols_test

// The test application of the router's tests over the real debug engine:
// the error, model, helpers and list libraries in the framework's chain, and
// the engine control's and the default display-format control's libraries
// registered for the current user, as the debugger finds them.
#include <gtest/gtest.h>

#include "router_fixture.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace router_real_engine_test {

testkit::TestApp the_app("VyxRouterRealEngineTests");

// Registers a control's library (which stays loaded while the tests run).
void register_library(const char *name) {
  HMODULE library = ::LoadLibraryA(name);
  ASSERT_NE(library, nullptr) << name;
  auto reg =
      reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void *>(::GetProcAddress(library, "DllRegisterServer")));
  ASSERT_NE(reg, nullptr) << name;
  ASSERT_EQ(reg(), S_OK) << name;
}

::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
  register_library("QorEngine.dll");
  register_library("GenericEDM.dll");
});

}  // namespace router_real_engine_test

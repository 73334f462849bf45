// The test application of the engine's tests: the engine object model in
// the framework's chain, and the engine control's library registered for
// the current user, as the debugger finds it.
#include <gtest/gtest.h>

#include "quillet.h"
#include "window_harness.h"

namespace engine_control_test {

testkit::TestApp the_app("EngineControlTests");

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseQuilletDLL();
    HMODULE library = ::LoadLibraryA("QorEngine.dll");
    ASSERT_NE(library, nullptr);
    auto reg =
        reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void *>(::GetProcAddress(library, "DllRegisterServer")));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    // The control host finds the class through the registration, which
    // names this library; the library stays loaded while the tests run.
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace engine_control_test

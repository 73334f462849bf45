// Without the program's string table (this test program does not link it),
// the default EDM's name and CLSID cannot be loaded: initialisation answers
// 523 after making the router window, with no EDM, and the system's error is
// recorded for the error library.
#include <gtest/gtest.h>

#include "router_fixture.h"

namespace router_test {
namespace {

class MissingStringsTest : public RouterFixture {};

TEST_F(MissingStringsTest, TheDefaultEDMsStringsMissingGive523) {
  SetLastInternalError(0);
  EXPECT_EQ(Make(), ROUTER_DefaultEDMFailed);
  EXPECT_NE(GetLastInternalError(), 0u);
  EXPECT_EQ(router_->GetEDMCount(), 0);
  EXPECT_NE(router_->GetSafeHwnd(), nullptr);  // the window's title comes from the error library
}

}  // namespace
}  // namespace router_test

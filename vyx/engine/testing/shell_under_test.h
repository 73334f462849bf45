// The shell's classes an engine test runs over, chosen when the test is
// built: the recording fakes (the default), or the shell's own main frame,
// command state and splash window (VYX_REAL_SHELL, real_shell/real_shell.h).
// A fixture names these types and connects them with ConnectFrame; a test
// reads what differs through its fixture.
#ifndef VYX_ENGINE_TESTING_SHELL_UNDER_TEST_H
#define VYX_ENGINE_TESTING_SHELL_UNDER_TEST_H

#include "fake_router_frame.h"
#include "fake_shell.h"

#ifdef VYX_REAL_SHELL
#include "real_shell.h"
#endif

namespace vyx_fakes {

#ifdef VYX_REAL_SHELL
using RouterFrameUnderTest = vyx_real_shell::RealRouterFrame;
using RouterHostUnderTest = vyx_real_shell::RealRouterHost;
using SiteHostUnderTest = vyx_real_shell::RealSiteHost;
using CommandStateUnderTest = vyx_real_shell::RealCommandState;
inline void ConnectFrame(RouterFrameUnderTest &frame, RouterHostUnderTest &router_host,
                         SiteHostUnderTest &site_host) {
  frame.Connect(router_host, &site_host);
}
#else
using RouterFrameUnderTest = FakeRouterFrame;
using RouterHostUnderTest = FakeRouterHost;
using SiteHostUnderTest = FakeSiteHost;
// The fake command state, made as the real one is (its host unused).
class CommandStateUnderTest : public FakeCommandState {
 public:
  explicit CommandStateUnderTest(IRouterHost *) {}
};
inline void ConnectFrame(RouterFrameUnderTest &, RouterHostUnderTest &, SiteHostUnderTest &) {}
#endif

}  // namespace vyx_fakes

#endif

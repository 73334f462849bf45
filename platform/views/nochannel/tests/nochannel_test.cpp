// The Comms Channel Viewer, Trace and RTOS Support Development views: each
// made by its CLSID shows its one line, answers the site events it gets 4
// without using them, and uses no key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nochannel_control.h"
#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_nochannel_test {
namespace {

views_testing::ViewTestProgram the_program("ViewsNoChannelTests");

TEST(NoChannelViews, EachSaysInOneLineThatTheTargetHasNoSuchChannel) {
  struct Case {
    const char *clsid;
    const char *text;
  };
  const Case kCases[] = {
      {view_clsid::kCommsChannel, "This target offers no comms channel."},
      {view_clsid::kTrace, "This target offers no trace channel."},
      {view_clsid::kRtosSupport, "This target offers no RTOS support channel."},
  };
  for (const Case &c : kCases) {
    views_testing::ViewTestHost host;
    ASSERT_TRUE(host.Make(c.clsid)) << c.clsid;
    CNoChannelViewControl *view = host.ControlAs<CNoChannelViewControl>();
    ASSERT_NE(nullptr, view) << c.clsid;
    char text[128] = {};
    ::GetWindowTextA(view->TextWindow(), text, sizeof text);
    EXPECT_STREQ(c.text, text);
    EXPECT_EQ(nullptr, std::strchr(text, '\n'));
    // What the site manager sends these views, unused.
    for (long code : {long(SITE_Add), long(SITE_ConsoleInput), long(SITE_ThreadModes), long(SITE_Tracing)})
      EXPECT_EQ(VIEWCTL_Ok, host.Send(code, LONG_PTR(1))) << c.clsid << " " << code;
    EXPECT_EQ(0, host.SendKey(VK_RETURN)) << c.clsid;
  }
}

}  // namespace
}  // namespace views_nochannel_test

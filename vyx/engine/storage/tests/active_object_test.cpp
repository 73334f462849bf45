// The automation root the application holds for the Command Line Interface
// view: replacing it deletes the previous one unless it is the same object,
// and the application deletes the one it holds when it ends.  The root is
// the recording stand-in of vyx_seams, which counts what was made and
// deleted.
#include <gtest/gtest.h>

#include "engine/automation/auto_proxy.h"
#include "shell/app/tev3_app.h"
#include "shell_seams.h"

namespace active_object_test {

TEST(ActiveObjectTest, ReplacingTheRootDeletesADifferentOne) {
  const int deleted = seams::auto_proxies_deleted();
  {
    CTEV3App app;
    EXPECT_EQ(app.GetActiveObject(), nullptr);
    CTEV3AutoProxy *first = new CTEV3AutoProxy;
    CTEV3AutoProxy *second = new CTEV3AutoProxy;
    app.SetActiveObject(first);
    app.SetActiveObject(first);  // the same one again: kept
    EXPECT_EQ(seams::auto_proxies_deleted(), deleted);
    EXPECT_EQ(app.GetActiveObject(), first);
    app.SetActiveObject(second);
    EXPECT_EQ(seams::auto_proxies_deleted(), deleted + 1);
    app.SetActiveObject(nullptr);
    EXPECT_EQ(seams::auto_proxies_deleted(), deleted + 2);
    EXPECT_EQ(app.GetActiveObject(), nullptr);
    app.SetActiveObject(new CTEV3AutoProxy);
  }
  EXPECT_EQ(seams::auto_proxies_deleted(), deleted + 3);  // the held one, at the end
}

}  // namespace active_object_test

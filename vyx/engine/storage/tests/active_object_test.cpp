// The automation root the application holds for the Command Line Interface
// view: replacing it releases the previous one unless it is the same object,
// and the settings object releases the one it holds when it ends; a root a
// client still holds lives until the client lets it go.  The roots are
// objects of the test's own that count their deletions.
#include <gtest/gtest.h>

#include "instance_settings.h"

namespace active_object_test {

// An automation object that counts its own deletions into the test's counter.
class CountedRoot : public CCmdTarget {
 public:
  explicit CountedRoot(int &deleted) : deleted_(deleted) { EnableAutomation(); }
  ~CountedRoot() override { deleted_++; }

 private:
  int &deleted_;
};

TEST(ActiveObjectTest, ReplacingTheRootDeletesADifferentOne) {
  int deleted = 0;
  {
    CInstanceSettings settings;
    EXPECT_EQ(settings.GetActiveObject(), nullptr);
    CountedRoot *first = new CountedRoot(deleted);
    CountedRoot *second = new CountedRoot(deleted);
    settings.SetActiveObject(first);
    settings.SetActiveObject(first);  // the same one again: kept
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(settings.GetActiveObject(), first);
    settings.SetActiveObject(second);
    EXPECT_EQ(deleted, 1);
    settings.SetActiveObject(nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(settings.GetActiveObject(), nullptr);
    settings.SetActiveObject(new CountedRoot(deleted));
  }
  EXPECT_EQ(deleted, 3);  // the held one, at the end
}

TEST(ActiveObjectTest, ARootAClientStillHoldsOutlivesItsReplacement) {
  int deleted = 0;
  CountedRoot *held = new CountedRoot(deleted);
  {
    CInstanceSettings settings;
    settings.SetActiveObject(held);
    // A client (the command-line view's control) takes a reference.
    LPDISPATCH client = held->GetIDispatch(TRUE);
    ASSERT_NE(client, nullptr);
    settings.SetActiveObject(nullptr);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(client->Release(), 0u);
    EXPECT_EQ(deleted, 1);
    // Held by the settings and a client when the settings end.
    CountedRoot *last = new CountedRoot(deleted);
    settings.SetActiveObject(last);
    client = last->GetIDispatch(TRUE);
    ASSERT_NE(client, nullptr);
    held = last;
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(held->GetIDispatch(FALSE)->Release(), 0u);
  EXPECT_EQ(deleted, 2);
}

}  // namespace active_object_test

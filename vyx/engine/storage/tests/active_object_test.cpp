// The automation root the application holds for the Command Line Interface
// view: replacing it deletes the previous one unless it is the same object,
// and the settings object deletes the one it holds when it ends.  The roots
// are objects of the test's own that count their deletions.
#include <gtest/gtest.h>

#include "instance_settings.h"

namespace active_object_test {

// An automation object that counts its own deletions into the test's counter.
class CountedRoot : public CCmdTarget {
 public:
  explicit CountedRoot(int &deleted) : deleted_(deleted) {}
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

}  // namespace active_object_test

// The source path list's edits and the Open Source rules, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_path_rules.h"

namespace source_path_rules_test {

using namespace vyx_dialogs;
using Paths = std::vector<std::string>;

// Four strings are loaded but the empty one is dropped, so the valid indices are 0 to 2 and D:\lib
// is at 1. The tests below count on these positions.
CSourcePathList ThreeEntries() {
  CSourcePathList list;
  list.Load({"C:/src", "", "D:\\lib", "E:\\inc/sub"});
  return list;
}

TEST(SourcePathListTest, LoadStoresBackslashesAndDropsEmptyEntries) {
  CSourcePathList list = ThreeEntries();
  EXPECT_EQ((Paths{"C:\\src", "D:\\lib", "E:\\inc\\sub"}), list.Entries());
  EXPECT_EQ(-1, list.Selected());
}

TEST(SourcePathListTest, Buttons) {
  struct Case {
    int selected;
    bool remove, up, down;
  };
  // With no selection only the buttons that need none are enabled. Index 0 cannot move up and
  // index 2, the last, cannot move down.
  for (Case c : {Case{-1, false, false, false}, Case{0, true, false, true}, Case{1, true, true, true},
                 Case{2, true, true, false}}) {
    CSourcePathList list = ThreeEntries();
    list.Select(c.selected);
    SourcePathButtons b = list.Buttons();
    EXPECT_TRUE(b.insert);
    EXPECT_TRUE(b.remove_all);
    EXPECT_EQ(c.remove, b.remove) << c.selected;
    EXPECT_EQ(c.up, b.up) << c.selected;
    EXPECT_EQ(c.down, b.down) << c.selected;
  }
  // In an empty list Remove All is off as well, which leaves Insert as the only way on.
  CSourcePathList empty;
  SourcePathButtons b = empty.Buttons();
  EXPECT_TRUE(b.insert);
  EXPECT_FALSE(b.remove_all || b.remove || b.up || b.down);
}

TEST(SourcePathListTest, EditsOfTheButtons) {
  // The steps share one list, so each expectation depends on all the edits before it.
  CSourcePathList list = ThreeEntries();
  list.Insert();  // no selection: at 0
  EXPECT_EQ(0, list.Editing());
  EXPECT_TRUE(list.EditingNewEntry());
  // Accepting ends the edit and leaves the new entry selected.
  list.Accept("F:\\new");
  EXPECT_EQ((Paths{"F:\\new", "C:\\src", "D:\\lib", "E:\\inc\\sub"}), list.Entries());
  EXPECT_EQ(0, list.Selected());
  EXPECT_EQ(-1, list.Editing());

  list.Select(1);
  // C:\src leaves index 1 and D:\lib moves into its place, so the selection stays at 1 but now
  // means another entry.
  list.Delete();  // the entry now at index 1 is selected
  EXPECT_EQ((Paths{"F:\\new", "D:\\lib", "E:\\inc\\sub"}), list.Entries());
  EXPECT_EQ(1, list.Selected());

  // The selection travels with the entry: D:\lib goes from 1 to 2, and the two calls of MoveUp
  // below bring it to 0.
  list.MoveDown();
  EXPECT_EQ((Paths{"F:\\new", "E:\\inc\\sub", "D:\\lib"}), list.Entries());
  EXPECT_EQ(2, list.Selected());
  list.MoveDown();  // the last stays
  EXPECT_EQ(2, list.Selected());
  list.MoveUp();
  list.MoveUp();
  EXPECT_EQ((Paths{"D:\\lib", "F:\\new", "E:\\inc\\sub"}), list.Entries());
  EXPECT_EQ(0, list.Selected());
  list.MoveUp();  // the first stays
  EXPECT_EQ(0, list.Selected());
  EXPECT_EQ((Paths{"D:\\lib", "F:\\new", "E:\\inc\\sub"}), list.Result());

  list.DeleteAll();
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_EQ(-1, list.Selected());
}

TEST(SourcePathListTest, InPlaceEdits) {
  struct Case {
    const char *what;
    Paths entries;
    int selected;
  };
  // Each case starts from the three entries.
  auto run = [](const char *what) {
    // The names compared below must match those in the table. A name without a branch returns the
    // list as it was loaded.
    CSourcePathList list = ThreeEntries();
    std::string w = what;
    if (w == "empty accepted") {
      // Accepting an empty text removes the entry; index 1 stays selected and is now E:\inc\sub.
      list.BeginEdit(1);
      list.Accept("");
    } else if (w == "edit accepted") {
      list.BeginEdit(1);
      list.Accept("G:\\x");
    } else if (w == "edit cancelled") {
      // BeginEdit followed by Cancel leaves no selection behind, hence the -1 in the table.
      list.BeginEdit(1);
      list.Cancel();
    } else if (w == "new cancelled") {
      // Insert places the new entry at the selected index 1. Cancel takes it out again and the
      // earlier selection remains.
      list.Select(1);
      list.Insert();
      list.Cancel();
    } else if (w == "double click below") {
      // Index 7 lies past the end, so a new entry is appended and gets index 3, not 7.
      list.DoubleClick(7);
      list.Accept("H:\\end");
    } else if (w == "double click on entry") {
      list.DoubleClick(2);
      list.Accept("H:\\two");
    }
    return list;
  };
  const Case cases[] = {
      {"empty accepted", {"C:\\src", "E:\\inc\\sub"}, 1},
      {"edit accepted", {"C:\\src", "G:\\x", "E:\\inc\\sub"}, 1},
      {"edit cancelled", {"C:\\src", "D:\\lib", "E:\\inc\\sub"}, -1},
      {"new cancelled", {"C:\\src", "D:\\lib", "E:\\inc\\sub"}, 1},
      {"double click below", {"C:\\src", "D:\\lib", "E:\\inc\\sub", "H:\\end"}, 3},
      {"double click on entry", {"C:\\src", "D:\\lib", "H:\\two"}, 2},
  };
  for (const Case &c : cases) {
    CSourcePathList list = run(c.what);
    EXPECT_EQ(c.entries, list.Entries()) << c.what;
    EXPECT_EQ(c.selected, list.Selected()) << c.what;
    // Accept and Cancel alike must leave no edit open.
    EXPECT_EQ(-1, list.Editing()) << c.what;
  }
}

TEST(SourcePathListTest, AnEntryWithASemicolonIsRefusedAndTheEditGoesOn) {
  CSourcePathList list = ThreeEntries();
  list.BeginEdit(1);
  // A semicolon separates the directories of a source path list, so this text would be read back
  // as two entries. The refusal changes neither the entry nor the edit, and the next Accept works
  // without another BeginEdit.
  EXPECT_FALSE(list.Accept("G:\\a;H:\\b"));
  EXPECT_EQ(1, list.Editing());
  EXPECT_EQ((Paths{"C:\\src", "D:\\lib", "E:\\inc\\sub"}), list.Entries());
  EXPECT_TRUE(list.Accept("G:\\a"));
  EXPECT_EQ((Paths{"C:\\src", "G:\\a", "E:\\inc\\sub"}), list.Entries());
}

TEST(SourcePathListTest, TheBrowserStartsAtTheEditsText) {
  EXPECT_EQ("C:\\src", BrowseStartFolder("C:\\src\\"));
  // Only one trailing backslash is removed, so a text ending in two keeps one.
  EXPECT_EQ("C:\\src\\", BrowseStartFolder("C:\\src\\\\"));
  EXPECT_EQ("C:\\src", BrowseStartFolder("C:\\src"));
  EXPECT_EQ("", BrowseStartFolder(""));
}

TEST(OpenSourceRulesTest, OkAndChosenObjects) {
  EXPECT_FALSE(OpenSourceOkEnabled(0));
  EXPECT_TRUE(OpenSourceOkEnabled(1));
  // The flags run parallel to the objects: the middle one is false, so 20 is left out and the
  // others keep their order.
  EXPECT_EQ((std::vector<int>{10, 30}), ChosenInListOrder(std::vector<int>{10, 20, 30}, {true, false, true}));
  EXPECT_TRUE(ChosenInListOrder(std::vector<int>{10, 20}, {false, false}).empty());
}

}  // namespace source_path_rules_test

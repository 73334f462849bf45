// The rules of the two dialogs without windows: the Array Expansion
// proposal, clamp and validation with the library's warning texts, and the
// order of the Default Display Options tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_rules.h"
#include "tev3list_api.h"

namespace dialog_rules_test {

using tev3list::ArrayExpansionCheck;
using tev3list::ArrayExpansionPlan;
using tev3list::FormatEntry;
using tev3list::FormatTreeItem;

// ------------------------------------------------------------------ plan and set-up
struct PlanCase {
  const char *what;
  int first, last, count, threshold, items;
  ArrayExpansionPlan plan;
};

TEST(ArrayExpansionPlanTest, AsksOnlyForLargeOrBoundedArraysAndNeverIntoAFullList) {
  const PlanCase cases[] = {
      {"15 elements below 16, no bounds", -1, -1, 15, 16, 0, ArrayExpansionPlan::no_dialog},
      {"16 elements reach the threshold", -1, -1, 16, 16, 0, ArrayExpansionPlan::ask},
      {"20 elements above 16", -1, -1, 20, 16, 0, ArrayExpansionPlan::ask},
      {"few elements but bounds set earlier", 2, 5, 10, 16, 0, ArrayExpansionPlan::ask},
      {"list holds 30000 items: nothing can pass", -1, -1, 20, 16, 30000, ArrayExpansionPlan::no_capacity},
      {"list over capacity", 0, 9, 20, 16, 30005, ArrayExpansionPlan::no_capacity},
      {"one item left still asks", -1, -1, 20, 16, 29999, ArrayExpansionPlan::ask},
      {"small array in a full list needs no dialog", -1, -1, 3, 16, 30000, ArrayExpansionPlan::no_dialog},
  };
  for (const PlanCase &c : cases)
    EXPECT_EQ(tev3list::PlanArrayExpansion(c.first, c.last, c.count, c.threshold, c.items), c.plan) << c.what;
}

struct SetupCase {
  const char *what;
  int first, last, count, threshold, items;
  int start, end, highest, available;
};

TEST(ArrayExpansionSetupTest, ProposesARangeAndClampsIt) {
  const SetupCase cases[] = {
      // No bounds: the first T elements from 0.
      {"20 elements, threshold 16", -1, -1, 20, 16, 0, 0, 15, 19, 30000},
      // Bounds kept.
      {"bounds 5 to 9 kept", 5, 9, 100, 16, 0, 5, 9, 99, 30000},
      // First set, last not: T elements from first.
      {"first 10, last unset", 10, -1, 100, 16, 0, 10, 25, 99, 30000},
      // 4097 elements apart (end - start above 4096): cut to 4096 elements.
      {"range of 4098 elements", 0, 4097, 10000, 16, 0, 0, 4095, 9999, 30000},
      {"range of 4098 elements from 100", 100, 4197, 10000, 16, 0, 100, 4195, 9999, 30000},
      // end - start of exactly 4096 is not cut by the set-up (the validation refuses it).
      {"range with end - start 4096", 0, 4096, 10000, 16, 0, 0, 4096, 9999, 30000},
      // 10 items left: at most 10 elements from start.
      {"10 items left", 3, 50, 100, 16, 29990, 3, 12, 99, 10},
      // A large threshold is cut by the limit first, then by capacity.
      {"threshold 5000, 20 items left", -1, -1, 6000, 5000, 29980, 0, 19, 5999, 20},
  };
  for (const SetupCase &c : cases) {
    tev3list::ArrayExpansionSetup s = tev3list::SetUpArrayExpansion(c.first, c.last, c.count, c.threshold, c.items);
    EXPECT_EQ(s.start, c.start) << c.what;
    EXPECT_EQ(s.end, c.end) << c.what;
    EXPECT_EQ(s.highest, c.highest) << c.what;
    EXPECT_EQ(s.available, c.available) << c.what;
  }
}

TEST(ArrayExpansionSetupTest, ExpandAllOnlyWhenEveryElementFits) {
  struct {
    int count, items;
    bool allowed;
  } cases[] = {
      {4097, 0, true},     // highest 4096: still allowed
      {4098, 0, false},    // more than 4097 elements
      {20000, 0, false},   //
      {20, 29990, false},  // 10 left, highest 19
      {11, 29990, true},   // 10 left, highest 10
      {12, 29990, false},  // 10 left, highest 11
  };
  for (const auto &c : cases)
    EXPECT_EQ(tev3list::ExpandAllAllowed(c.count - 1, tev3list::kListCapacity - c.items), c.allowed)
        << c.count << " elements, " << c.items << " items";
}

// ------------------------------------------------------------------ validation
struct CheckCase {
  const char *what;
  int start, end, highest, available;
  ArrayExpansionCheck::Failure failure;
  int field;
  int argument;
};

TEST(ArrayExpansionCheckTest, ChecksInTheDialogsOrder) {
  const int S = IDC_START_ELEMENT, E = IDC_END_ELEMENT;
  const CheckCase cases[] = {
      {"0 to 4095 of 10000", 0, 4095, 9999, 30000, ArrayExpansionCheck::ok, 0, 0},
      {"0 to 4096 of 10000", 0, 4096, 9999, 30000, ArrayExpansionCheck::too_many, E, 4096},
      {"start below 0", -1, 5, 99, 30000, ArrayExpansionCheck::start_range, S, 0},
      {"start above highest", 100, 100, 99, 30000, ArrayExpansionCheck::start_range, S, 0},
      {"end before start", 10, 9, 99, 30000, ArrayExpansionCheck::end_range, E, 0},
      {"end above highest", 0, 100, 99, 30000, ArrayExpansionCheck::end_range, E, 0},
      // Capacity 10: 10 elements pass, 11 do not, and the text names 10.
      {"10 elements, 10 left", 5, 14, 99, 10, ArrayExpansionCheck::ok, 0, 0},
      {"11 elements, 10 left", 5, 15, 99, 10, ArrayExpansionCheck::capacity, E, 10},
      // Capacity is checked before the element limit.
      {"5000 elements, 10 left", 0, 4999, 9999, 10, ArrayExpansionCheck::capacity, E, 10},
      // Range checks come first.
      {"start out of range and too many", -5, 9000, 9999, 30000, ArrayExpansionCheck::start_range, S, 0},
      {"single element", 7, 7, 99, 1, ArrayExpansionCheck::ok, 0, 0},
  };
  for (const CheckCase &c : cases) {
    ArrayExpansionCheck r = tev3list::CheckArrayExpansion(c.start, c.end, c.highest, c.available);
    EXPECT_EQ(r.failure, c.failure) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
    if (c.failure == ArrayExpansionCheck::capacity || c.failure == ArrayExpansionCheck::too_many) {
      EXPECT_EQ(r.argument, c.argument) << c.what;
    }
  }
}

// The library's strings come through the framework's chain once the library
// has entered it.
TEST(ArrayExpansionCheckTest, WarningTextsComeFromTheLibrarysStrings) {
  InitialiseTEV3ListDLL();
  ArrayExpansionCheck capacity = tev3list::CheckArrayExpansion(0, 10, 99, 10);
  ASSERT_EQ(capacity.message_id(), unsigned(IDS_ARRAY_CAPACITY));
  CString text;
  text.Format(capacity.message_id(), capacity.argument);
  EXPECT_STREQ(text, "The number of elements requested exceeds available list capacity\nElement available = 10");

  ArrayExpansionCheck limit = tev3list::CheckArrayExpansion(0, 4096, 9999, 30000);
  ASSERT_EQ(limit.message_id(), unsigned(IDS_ARRAY_ELEMENT_LIMIT));
  text.Format(limit.message_id(), limit.argument);
  EXPECT_STREQ(text, "The number of elements is restricted to 4096 elements");

  EXPECT_EQ(tev3list::CheckArrayExpansion(-1, 0, 9, 10).message_id(), 0u);
  CString none;
  ASSERT_TRUE(none.LoadString(IDS_NO_VALID_ITEMS));
  EXPECT_STREQ(none, "There were no valid items to add to the view. Select at least one valid data item to add.");
}

// ------------------------------------------------------------------ format tree
// The tree flattened to "label#id" lines, children indented by two blanks.
void flatten(const std::vector<FormatTreeItem> &items, int depth, std::vector<std::string> &out) {
  for (const FormatTreeItem &item : items) {
    out.push_back(std::string(2 * depth, ' ') + item.label + "#" + std::to_string(item.format_id));
    flatten(item.children, depth + 1, out);
  }
}
std::vector<std::string> flat(const std::vector<FormatEntry> &entries) {
  std::vector<std::string> out;
  flatten(tev3list::BuildFormatTree(entries), 0, out);
  return out;
}

TEST(FormatTreeTest, SizesZeroFourAndEight) {
  // Enumeration order mixes sizes and groups on purpose.
  std::vector<FormatEntry> entries = {
      {"Hex64", "", 8, 21},  {"Char", "", 0, 1},      {"Q31", "Fixed", 4, 12},    {"Hex32", "", 4, 11},
      {"Double", "", 8, 22}, {"Q15", "Fixed", 4, 13}, {"Ascii", "Text", 4, 14},   {"Default", "", 0, 2},
      {"Int32", "", 4, 15},  {"Bytes", "Raw", 0, 3},  {"Custom", "Fixed", 8, 23},
  };
  std::vector<std::string> expected = {
      // Size 0 at the top level: entries without group, then groups by name.
      "Char#1",
      "Default#2",
      "Raw#0",
      "  Bytes#3",
      // Size 4: its plain entries in enumeration order, then "Fixed" before "Text".
      "Size 4#0",
      "  Hex32#11",
      "  Int32#15",
      "  Fixed#0",
      "    Q31#12",
      "    Q15#13",
      "  Text#0",
      "    Ascii#14",
      // Size 8.
      "Size 8#0",
      "  Hex64#21",
      "  Double#22",
      "  Fixed#0",
      "    Custom#23",
  };
  EXPECT_EQ(flat(entries), expected);
}

TEST(FormatTreeTest, GroupsOrderAsBytesAndAppearOnce) {
  // Upper case before lower case and a byte above 0x7F last; "b" twice.
  std::vector<FormatEntry> entries = {
      {"one", "b", 2, 1}, {"two", "\xE9t\xE9", 2, 2}, {"three", "B", 2, 3}, {"four", "b", 2, 4}, {"five", "a", 2, 5},
  };
  std::vector<std::string> expected = {
      "Size 2#0", "  B#0",     "    three#3", "  a#0",         "    five#5",
      "  b#0",    "    one#1", "    four#4",  "  \xE9t\xE9#0", "    two#2",
  };
  EXPECT_EQ(flat(entries), expected);
  EXPECT_TRUE(tev3list::BuildFormatTree({}).empty());
}

}  // namespace dialog_rules_test

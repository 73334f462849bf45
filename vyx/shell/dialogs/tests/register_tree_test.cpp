// The Add Register tree and the rows Add makes, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register_tree.h"

namespace register_tree_test {

using namespace vyx_dialogs;

// Engine objects stand as addresses of these words.
int objects[64];
// Only the address counts, never the word's value. An index must stay within 0 to 63, and two
// objects that a test tells apart need different ones.
const void *Obj(int i) { return &objects[i]; }

// A bank with one or two registers named after it.
BankSource Bank(const std::string &name, int id) {
  // A bank takes three ids in a row: Bank("Float", 4) is object 4, with Float0 as 5 and Float1 as
  // 6. Ids given to banks must therefore be at least three apart.
  return {name, Obj(id), {name + "0", name + "1"}, {Obj(id + 1), Obj(id + 2)}};
}

// Writes the tree as one line, calling itself for the children: siblings are parted by a space and
// children stand in parentheses, as in "Kyn(Kyn0 Kyn1)". A leaf has no parentheses and an empty
// list gives "".
std::string Shape(const std::vector<RegisterItem> &items) {
  std::string out;
  for (const RegisterItem &item : items) {
    if (!out.empty()) out += " ";
    out += item.text;
    if (!item.children.empty()) out += "(" + Shape(item.children) + ")";
  }
  return out;
}

TEST(RegisterTreeTest, BankOrder) {
  struct Case {
    std::vector<std::string> banks;
    const char *shape;
  };
  // User gets the joint name even without a System bank, while System alone keeps its own. The
  // other banks don't always keep their given order: Float, User, Kyn puts Kyn before Float.
  const Case cases[] = {
      {{"User", "System", "Current", "Float", "Kyn"},
       "Current(Current0 Current1) User/System(User0 User1 System0 System1) Float(Float0 Float1) Kyn(Kyn0 Kyn1)"},
      {{"System", "Float"}, "System(System0 System1) Float(Float0 Float1)"},
      {{"User", "Float", "System"}, "User/System(User0 User1 System0 System1) Float(Float0 Float1)"},
      {{"Float", "User", "Kyn"}, "User/System(User0 User1) Kyn(Kyn0 Kyn1) Float(Float0 Float1)"},
      {{"Float", "Current", "Kyn"}, "Current(Current0 Current1) Float(Float0 Float1) Kyn(Kyn0 Kyn1)"},
  };
  for (const Case &c : cases) {
    std::vector<BankSource> banks;
    // Steps of four keep the three ids of one bank clear of the next bank's.
    for (size_t i = 0; i < c.banks.size(); ++i) banks.push_back(Bank(c.banks[i], static_cast<int>(i) * 4));
    EXPECT_EQ(c.shape, Shape(BankItems(banks)));
  }
}

TEST(RegisterTreeTest, TheUserSystemItemCarriesTheSystemBank) {
  std::vector<RegisterItem> items = BankItems({Bank("User", 0), Bank("System", 4)});
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(Obj(4), items[0].data);
  // The joint item lists User's two registers first, so child 0 is User0 (object 1) and child 2 is
  // System0 (object 5).
  EXPECT_EQ(Obj(1), items[0].children[0].data);
  EXPECT_EQ(Obj(5), items[0].children[2].data);
}

std::vector<UnitSource> TwoUnits() {
  // U2 has no processor and sits between two units that have one, so U3 is unit 2 in this list but
  // item 1 in the tree. Unit objects start at 40, above the ids of the banks and registers.
  return {{"U1", Obj(40), true, 7, {Bank("User", 0), Bank("Float", 4)}},
          {"U2", Obj(41), false, 0, {}},
          {"U3", Obj(42), true, 9, {Bank("Kyn", 8)}}};
}

TEST(RegisterTreeTest, AllUnitsShowsUnitsWithAProcessor) {
  EXPECT_EQ("U1(User/System(User0 User1) Float(Float0 Float1)) U3(Kyn(Kyn0 Kyn1))",
            Shape(RegisterTree(TwoUnits(), true)));
  // With all_units false the unit level is gone: the first unit's banks become the top items and
  // U3 isn't shown.
  EXPECT_EQ("User/System(User0 User1) Float(Float0 Float1)", Shape(RegisterTree(TwoUnits(), false)));
  EXPECT_EQ("", Shape(RegisterTree({{"U2", Obj(41), false, 0, {}}}, true)));
}

TEST(RegisterTreeTest, RowsOfAdd) {
  struct Case {
    bool all_units;
    // The path of child indexes from the top of the tree to the selected item; empty when nothing
    // is selected.
    std::vector<int> selection;
    RegisterRow::Kind kind;
    const void *object;
    const void *unit;
    const char *text;
    long type;
  };
  // With all units, {0, 1, 0} goes to U1, its second bank Float (object 4) and that bank's first
  // register, object 5. {1, 0} goes to U3, as U2 has no item, and to its bank Kyn, object 8. With
  // a single unit the path starts at the bank, so {1} is already Float.
  const Case cases[] = {
      {true, {}, RegisterRow::kNone, nullptr, nullptr, "", 0},
      {true, {0}, RegisterRow::kNone, nullptr, nullptr, "", 0},  // a unit item
      {true, {0, 1, 0}, RegisterRow::kRegister, Obj(5), Obj(40), "U1", 7},
      {true, {1, 0}, RegisterRow::kBank, Obj(8), Obj(42), "U3", 9},  // typed by U3's processor
      {true, {1, 0, 1}, RegisterRow::kRegister, Obj(10), Obj(42), "U3", 9},
      {false, {}, RegisterRow::kNone, nullptr, nullptr, "", 0},
      {false, {1}, RegisterRow::kBank, Obj(4), Obj(40), "", 7},
      {false, {0, 1}, RegisterRow::kRegister, Obj(2), Obj(40), "", 7},
  };
  for (const Case &c : cases) {
    std::vector<UnitSource> units = TwoUnits();
    // The single-unit rows are given just U1, matching a tree that has no unit level.
    if (!c.all_units) units.resize(1);
    RegisterRow row = RowToAdd(RegisterTree(units, c.all_units), units, c.all_units, c.selection);
    EXPECT_EQ(c.kind, row.kind);
    EXPECT_EQ(c.object, row.object);
    EXPECT_EQ(c.unit, row.unit);
    // The row names its unit only when all units are shown; a single-unit row still carries the
    // unit's object but has an empty text.
    EXPECT_EQ(c.text, row.text);
    EXPECT_EQ(c.type, row.processor_type);
  }
}

}  // namespace register_tree_test

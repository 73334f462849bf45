// The Low Level Symbols view's plain logic: sorting by name (without regard
// to case) or address either way, the header clicks that choose the order,
// and the filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols_model.h"

namespace symbols_model_test {
namespace {

using namespace symbols_view;

// Checks sorting, header clicks, the filter and the column texts on plain rows, with no window or
// engine object. Symbols() makes the same four rows anew at each call, in an order that matches
// none of the sorted ones, so every sort has work to do. Names() reduces rows to their names,
// which makes an expected order easy to write and compare.
std::vector<SymbolRow> Symbols() {
  return {{"main", 0x8100, true}, {"_start", 0x8000, true}, {"counter", 0x9000, false}, {"Fill", 0x8040, true}};
}

std::vector<std::string> Names(const std::vector<SymbolRow> &rows) {
  std::vector<std::string> names;
  for (const SymbolRow &row : rows) names.push_back(row.name);
  return names;
}

TEST(SymbolsModel, RowsSortByNameOrAddressEitherWay) {
  const struct {
    SortOrder order;
    std::vector<std::string> names;
  } cases[] = {
      {{SortKey::Name, false}, {"_start", "counter", "Fill", "main"}},
      {{SortKey::Name, true}, {"main", "Fill", "counter", "_start"}},
      {{SortKey::Address, false}, {"_start", "Fill", "main", "counter"}},
      {{SortKey::Address, true}, {"counter", "main", "Fill", "_start"}},
  };
  for (const auto &c : cases) {
    std::vector<SymbolRow> rows = Symbols();
    sort_rows(rows, c.order);
    // The key and direction are printed to tell which case failed.
    EXPECT_EQ(Names(rows), c.names) << int(c.order.key) << " " << c.order.descending;
  }
}

TEST(SymbolsModel, EqualKeysFallBackToTheOtherColumn) {
  // By address, B at 0x08 comes first, and a and b, both at 0x10, fall back to their names. By
  // name, B and b are equal without regard to case, so 0x08 puts B before b.
  std::vector<SymbolRow> rows = {{"b", 0x10, true}, {"a", 0x10, true}, {"B", 0x08, true}};
  sort_rows(rows, {SortKey::Address, false});
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"B", "a", "b"}));
  sort_rows(rows, {SortKey::Name, false});
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"a", "B", "b"}));
}

TEST(SymbolsModel, AHeaderClickTurnsTheOrderOrChoosesTheColumn) {
  SortOrder order{SortKey::Name, false};
  order = clicked(order, SortKey::Name);
  EXPECT_TRUE(order.key == SortKey::Name && order.descending);
  // The order is descending at this point; choosing another column must start ascending and not
  // take that over.
  order = clicked(order, SortKey::Address);
  EXPECT_TRUE(order.key == SortKey::Address && !order.descending);
}

TEST(SymbolsModel, TheFilterKeepsNamesHoldingItsTextInAnyCase) {
  const struct {
    const char *filter;
    std::vector<std::string> names;
  } cases[] = {
      {"", {"main", "_start", "counter", "Fill"}},
      {"IN", {"main"}},
      {"t", {"_start", "counter"}},
      {"fill", {"Fill"}},
      {"zz", {}},
  };
  // The kept rows stay in the order of Symbols(): the filter t gives _start before counter,
  // unsorted.
  for (const auto &c : cases) EXPECT_EQ(Names(filter_rows(Symbols(), c.filter)), c.names) << c.filter;
}

TEST(SymbolsModel, ColumnsShowTheAddressInHexadecimalAndTheKind) {
  EXPECT_EQ(address_text(0x8000), "0x00008000");
  // The largest 32-bit address fills all eight digits, so no zeros are added.
  EXPECT_EQ(address_text(0xFFFFFFFF), "0xFFFFFFFF");
  EXPECT_STREQ(kind_text({"main", 0, true}), "Code");
  EXPECT_STREQ(kind_text({"counter", 0, false}), "Data");
}

}  // namespace
}  // namespace symbols_model_test

// The Low Level Symbols view's plain logic (see symbols_model.h).
#include "symbols_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace symbols_view {

namespace {

// Compares, sorts, filters and formats symbol rows without touching a window or the engine. Names
// are lowered on both sides before they are compared or searched, so case never decides. The
// functions keep no state: the caller passes rows and order in.
std::string lowered(const std::string &text) {
  std::string lower = text;
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// -1, 0 or 1: the names without regard to case.
int compare_names(const SymbolRow &a, const SymbolRow &b) {
  std::string x = lowered(a.name), y = lowered(b.name);
  return x < y ? -1 : x > y ? 1 : 0;
}

int compare_addresses(const SymbolRow &a, const SymbolRow &b) {
  return a.address < b.address ? -1 : a.address > b.address ? 1 : 0;
}

}  // namespace

SortOrder clicked(SortOrder current, SortKey column) {
  if (current.key == column) return SortOrder{column, !current.descending};
  return SortOrder{column, false};
}

void sort_rows(std::vector<SymbolRow> &rows, SortOrder order) {
  std::stable_sort(rows.begin(), rows.end(), [order](const SymbolRow &a, const SymbolRow &b) {
    int first = order.key == SortKey::Name ? compare_names(a, b) : compare_addresses(a, b);
    // The other column breaks a tie, so rows sharing an address are listed by name.
    int result = first != 0 ? first : order.key == SortKey::Name ? compare_addresses(a, b) : compare_names(a, b);
    // Descending turns the tie-break round too. Both tests are strict, as std::stable_sort
    // requires: equal rows must compare false both ways.
    return order.descending ? result > 0 : result < 0;
  });
}

std::vector<SymbolRow> filter_rows(const std::vector<SymbolRow> &rows, const std::string &filter) {
  std::string wanted = lowered(filter);
  std::vector<SymbolRow> kept;
  for (const SymbolRow &row : rows)
    if (wanted.empty() || lowered(row.name).find(wanted) != std::string::npos) kept.push_back(row);
  return kept;
}

std::string address_text(uint64_t address) {
  char text[24];
  // Eight digits is a minimum: 0x8000 gives 0x00008000, and a wider address prints in full.
  // Sixteen digits still fit the buffer.
  std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(address));
  return text;
}

const char *kind_text(const SymbolRow &row) { return row.code ? "Code" : "Data"; }

}  // namespace symbols_view

// The Low Level Symbols view's plain logic: the rows of an image's symbols
// (name, address, code or data), sorted by name or by address either way,
// and the filter that keeps the rows whose name holds a text.
#ifndef VIEWS_SYMBOLS_SYMBOLS_MODEL_H
#define VIEWS_SYMBOLS_SYMBOLS_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

namespace symbols_view {

struct SymbolRow {
  std::string name;
  uint64_t address = 0;
  bool code = false;  // a code symbol, else data
};

enum class SortKey { Name, Address };

struct SortOrder {
  SortKey key = SortKey::Name;
  bool descending = false;
};

// The order after a click on a column header: the same column turns the
// order round, another column sorts by it ascending.
SortOrder clicked(SortOrder current, SortKey column);

// Sorts the rows: by name without regard to case (then by address), or by
// address (then by name); a stable order for equal keys.
void sort_rows(std::vector<SymbolRow> &rows, SortOrder order);

// The rows whose name holds the filter text, compared without regard to
// case, in their order; every row for an empty filter.
std::vector<SymbolRow> filter_rows(const std::vector<SymbolRow> &rows, const std::string &filter);

// The texts of a row's columns: the name, the address as 0x and eight
// hexadecimal digits, "Code" or "Data".
std::string address_text(uint64_t address);
const char *kind_text(const SymbolRow &row);

}  // namespace symbols_view

#endif

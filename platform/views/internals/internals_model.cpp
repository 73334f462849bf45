// The Debugger Internals view's plain logic (see internals_model.h).
#include "internals_model.h"

namespace internals_view {

// Turns a copied statistics table into column titles, row texts and a free snapshot name, without
// touching a window or the debugger. The functions share one rule: index 0 is the live counters,
// so each loop over named snapshots starts at 1, which also keeps a row's increments in the order
// of the titles.
std::vector<std::string> column_titles(const StatisticsTable &table) {
  std::vector<std::string> titles = {"Counter", "Value"};
  for (size_t i = 1; i < table.snapshots.size(); ++i) titles.push_back(table.snapshots[i].name);
  return titles;
}

std::vector<StatisticsRow> make_rows(const StatisticsTable &table) {
  std::vector<StatisticsRow> rows;
  if (table.snapshots.empty()) return rows;
  const Snapshot &live = table.snapshots[0];
  for (size_t j = 0; j < live.values.size(); ++j) {
    StatisticsRow row;
    row.counter = j < live.counter_names.size() ? live.counter_names[j] : "";
    row.live = std::to_string(live.values[j]);
    for (size_t i = 1; i < table.snapshots.size(); ++i) {
      const Snapshot &named = table.snapshots[i];
      // The empty text holds the place, so later increments stay under their own snapshot's title.
      if (j >= named.values.size()) {
        row.increments.push_back("");
        continue;
      }
      // Unsigned subtraction makes wrap-around well defined; the cast back gives a signed
      // difference, so 25 less 30 shows as -5.
      uint64_t grown = static_cast<uint64_t>(live.values[j]) - static_cast<uint64_t>(named.values[j]);
      row.increments.push_back(std::to_string(static_cast<int64_t>(grown)));
    }
    rows.push_back(row);
  }
  return rows;
}

std::string next_snapshot_name(const StatisticsTable &table) {
  for (unsigned n = 1;; ++n) {
    std::string name = "Snapshot " + std::to_string(n);
    bool taken = false;
    for (size_t i = 1; i < table.snapshots.size(); ++i) taken = taken || table.snapshots[i].name == name;
    if (!taken) return name;
  }
}

}  // namespace internals_view

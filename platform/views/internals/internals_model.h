// The Debugger Internals view's plain logic: the statistics table (the live
// counters and the named snapshots taken of them) turned into the rows the
// view shows: a counter's name, its live value and, for every snapshot, how
// far it has grown since that snapshot was taken.
#ifndef VIEWS_INTERNALS_INTERNALS_MODEL_H
#define VIEWS_INTERNALS_INTERNALS_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

namespace internals_view {

// One snapshot: its name and its counters in the engine's order.
struct Snapshot {
  std::string name;
  std::vector<std::string> counter_names;
  std::vector<int64_t> values;
};

// The table as the program copies it: snapshot 0 the live counters, the
// others named copies.
struct StatisticsTable {
  std::vector<Snapshot> snapshots;
};

struct StatisticsRow {
  std::string counter;
  std::string live;                     // the live value, signed decimal
  std::vector<std::string> increments;  // one per named snapshot; empty where it lacks the counter
};

// The column headers: "Counter", "Value", then the names of the snapshots.
std::vector<std::string> column_titles(const StatisticsTable &table);

// One row per live counter; an increment is the live value less the
// snapshot's value of the counter at the same place (64-bit wrap-around), or
// an empty text where the snapshot holds fewer counters.  No rows before the
// first refresh.
std::vector<StatisticsRow> make_rows(const StatisticsTable &table);

// The name a new snapshot gets: the lowest "Snapshot n" (n from 1) that no
// named snapshot of the table holds yet.
std::string next_snapshot_name(const StatisticsTable &table);

}  // namespace internals_view

#endif

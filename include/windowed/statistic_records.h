// The statistics records the Debugger Internals view exchanges with the
// debugger: a counter (StatisticEntry), a snapshot of the counters
// (StatisticSnapshot: "$statistics" for the live copy, the user's name for
// the others) and the table a view hands with REQ_CopyStatistics (word 1)
// and REQ_RefreshStatistics (word 2), which the debugger makes an exact copy
// of its own: it frees the array the table held (delete[]) and gives it a new
// one of count snapshots, capacity equal to count.  The view frees that
// array with delete[] when it is done with it; both sides use the one shared
// runtime and the framework's strings.  The layouts are fixed in the 32-bit
// configuration (static asserts below).
#ifndef QOR_WINDOWED_STATISTIC_RECORDS_H
#define QOR_WINDOWED_STATISTIC_RECORDS_H

#include <cstddef>

#include "framework.h"

// One counter (16 bytes): its signed 64-bit value and its name.
struct StatisticEntry {
  long long value;
  CString name;
};

enum { kStatisticEntries = 200 };

// One snapshot (3216 bytes): the first count entries are meaningful.
struct StatisticSnapshot {
  CString name;
  StatisticEntry entries[kStatisticEntries];
  int count;

  StatisticSnapshot() : count(0) {
    for (StatisticEntry &entry : entries) entry.value = 0;
  }
};

// The table (three 32-bit words in the 32-bit layout): snapshot 0 the live
// copy, snapshots 1 .. count-1 the named ones.
struct tagSTATISTIC_TABLE {
  StatisticSnapshot *records;
  unsigned count;
  unsigned capacity;
};

#if !defined(_WIN64)
static_assert(sizeof(StatisticEntry) == 16 && offsetof(StatisticEntry, name) == 8, "a counter takes 16 bytes");
static_assert(sizeof(StatisticSnapshot) == 3216 && offsetof(StatisticSnapshot, entries) == 8 &&
                  offsetof(StatisticSnapshot, count) == 3208,
              "a snapshot takes 3216 bytes, its count at 3208");
static_assert(sizeof(tagSTATISTIC_TABLE) == 12, "the table is three 32-bit words");
#endif

#endif

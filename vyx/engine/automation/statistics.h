// The statistics snapshots: the records the Debugger Internals view control
// exchanges with the program (StatisticEntry, StatisticSnapshot and the
// table CStatisticTable, whose layouts are fixed), the table's operations
// (snapshot 0 refreshed from the engine's "$statistics" value, named copies
// added and deleted, the table copied and trimmed), the site manager's table
// made over it (CStatisticStore), and the automation object of one
// snapshot (CStatisticInc).
#ifndef VYX_ENGINE_AUTOMATION_STATISTICS_H
#define VYX_ENGINE_AUTOMATION_STATISTICS_H

#include <cstddef>

#include "framework.h"
#include "quillet.h"
#include "statistic_records.h"
#include "statistic_store.h"

class CRouter;
class IRouterHost;

// The table (12 bytes in the 32-bit layout): snapshot 0 is the live copy,
// snapshots 1 .. count-1 carry distinct non-empty names.  The array grows
// to capacity + capacity / 2 + 20 when count reaches capacity.
class CStatisticTable {
 public:
  CStatisticTable() : m_pRecords(nullptr), m_nCount(0), m_nCapacity(0) {}
  CStatisticTable(const CStatisticTable &other);
  CStatisticTable &operator=(const CStatisticTable &other);
  ~CStatisticTable();

  // Refreshes snapshot 0 from the engine's "$statistics" value, expanding it
  // through the router; a failing expansion reports AUTO_NoCollection to the
  // running automation call and keeps the table as it was.
  void Refresh(CDBE_Value *value, CRouter *router);
  // A copy of snapshot 0 under the name, appended: 1, or 0 when the table is
  // empty, the name is empty or a named snapshot has it already.
  int AddSnapshot(const char *name);
  // Removes the named snapshot (never snapshot 0): 1 when found, else 0.
  int DeleteSnapshot(const char *name);
  // Makes the other table, or a view's table record, an exact copy
  // (capacity equal to count): 1.
  int CopyTo(CStatisticTable &table) const;
  int CopyTo(tagSTATISTIC_TABLE &table) const;
  // Keeps snapshot 0 only.
  void TrimToLive();

  unsigned GetCount() const { return m_nCount; }
  unsigned GetCapacity() const { return m_nCapacity; }
  // Snapshot i, or null outside 0 .. count-1.
  const StatisticSnapshot *GetSnapshot(unsigned index) const {
    return index < m_nCount ? &m_pRecords[index] : nullptr;
  }

 private:
  void Append(const StatisticSnapshot &snapshot);
  // The named snapshot's index (1 .. count-1), or 0 when none has the name.
  unsigned FindNamed(const char *name) const;

  StatisticSnapshot *m_pRecords;
  unsigned m_nCount;
  unsigned m_nCapacity;
};

#if !defined(_WIN64)
static_assert(sizeof(CStatisticTable) == sizeof(tagSTATISTIC_TABLE), "the table is three 32-bit words");
#endif

// The site manager's statistics table: a CStatisticTable reached through
// the site manager's interface, refreshed through the router of the
// application.  Another table named by a request is copied into only when
// it is one of these.
class CStatisticStore : public IStatisticTable {
 public:
  explicit CStatisticStore(IRouterHost *host) : m_pHost(host) {}
  void Refresh(CDBE_Value *value) override;
  int AddSnapshot(const char *name) override { return m_table.AddSnapshot(name); }
  int DeleteSnapshot(const char *name) override { return m_table.DeleteSnapshot(name); }
  int CopyTo(IStatisticTable *table) override;
  int CopyToRecord(tagSTATISTIC_TABLE *table) override;
  int RefreshAndCopy(CDBE_Value *value, tagSTATISTIC_TABLE *table) override;
  void TrimToLive() override { m_table.TrimToLive(); }

  CStatisticTable &Table() { return m_table; }

 private:
  IRouterHost *m_pHost;
  CStatisticTable m_table;
};

// The automation object of one snapshot, an independent copy (ids 1 to 3).
class CStatisticInc : public CCmdTarget {
  DECLARE_DYNCREATE(CStatisticInc)
 public:
  CStatisticInc();
  explicit CStatisticInc(const StatisticSnapshot &snapshot);
  ~CStatisticInc() override;

  const StatisticSnapshot &Snapshot() const { return m_snapshot; }
  StatisticSnapshot &Snapshot() { return m_snapshot; }

  // ------------------------------------------------ automation members
  BSTR GetEntryName();
  // Each meaningful value as "%-10I64d  ": signed decimal left-aligned in 10
  // columns, then two blanks.
  BSTR GetEntryValues();
  // Each meaningful name in 12 columns: up to 10 characters and two blanks,
  // a longer one its first 7 characters and "...  ".
  BSTR GetCycleNames();

  // The texts of the two lists (the members' answers).
  static CString EntryValuesText(const StatisticSnapshot &snapshot);
  static CString CycleNamesText(const StatisticSnapshot &snapshot);

 private:
  StatisticSnapshot m_snapshot;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

extern const IID IID_IStatisticInc;

#endif

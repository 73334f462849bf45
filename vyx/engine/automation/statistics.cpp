// The statistics snapshots, the site manager's table and the automation
// object of one snapshot (see statistics.h).
#include "statistics.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "router.h"
#include "router_host.h"
#include "status_words.h"
#include "tev3err.h"

namespace {

// The counter's name: the part of the value's expression text after its
// first ".", the whole text when it has none.
CString CounterName(const CString &expression) {
  // Only the first dot counts: "a.b.c" gives "b.c", and a text that ends at its first dot gives an
  // empty name.
  int dot = expression.Find('.');
  return dot < 0 ? expression : expression.Mid(dot + 1);
}

bool IsEmptyName(const char *name) { return !name || !*name; }

}  // namespace

// ------------------------------------------------------------------ the table

CStatisticTable::CStatisticTable(const CStatisticTable &other) : CStatisticTable() { other.CopyTo(*this); }

CStatisticTable &CStatisticTable::operator=(const CStatisticTable &other) {
  if (this != &other) other.CopyTo(*this);
  return *this;
}

CStatisticTable::~CStatisticTable() { delete[] m_pRecords; }

// The argument must not refer to an element of m_pRecords, because growing frees the old array
// before the argument is stored.
void CStatisticTable::Append(const StatisticSnapshot &snapshot) {
  if (m_nCount == m_nCapacity) {
    // Starting from an empty table the capacity goes 0, 20, 50, 95; the constant 20 is what lets
    // it leave 0.
    unsigned capacity = m_nCapacity + m_nCapacity / 2 + 20;
    StatisticSnapshot *records = new StatisticSnapshot[capacity];
    for (unsigned i = 0; i < m_nCount; ++i) records[i] = m_pRecords[i];
    delete[] m_pRecords;
    m_pRecords = records;
    m_nCapacity = capacity;
  }
  m_pRecords[m_nCount++] = snapshot;
}

unsigned CStatisticTable::FindNamed(const char *name) const {
  // The search starts at 1, so the live snapshot's own name never matches and 0 is free to mean
  // "not found". Compare is case-sensitive, so names differing only in case are distinct.
  for (unsigned i = 1; i < m_nCount; ++i)
    if (m_pRecords[i].name.Compare(name) == 0) return i;
  return 0;
}

void CStatisticTable::Refresh(CDBE_Value *value, CRouter *router) {
  if (!value || !router) return;
  StatisticSnapshot work;
  // Work is done on a copy, so a failed expansion leaves snapshot 0 untouched, and slots the new
  // list does not fill keep their earlier contents.
  if (m_nCount > 0) work = m_pRecords[0];
  work.name = value->GetExprString();

  CDBEC_List list;
  unsigned long status = router->ExpandList(value, &list);
  if (status != ROUTER_Ok) {
    while (CDBE_Param item = list.GetNextValueOut()) router->DeleteItem(item);
    CTEVError(AUTO_NoCollection).ProcessAutoErrorCode();
    return;
  }
  int n = list.GetNumEntries();
  work.count = n < kStatisticEntries ? n : kStatisticEntries;
  int index = 0;
  // The loop runs on past kStatisticEntries because the surplus items must also be handed back to
  // the router. The index advances even for an item that is not a CDBE_Value: if item 2 is
  // skipped, item 3 still lands in slot 3, which keeps the match by position between snapshots.
  while (CDBE_Param item = list.GetNextValueOut()) {
    CDBE_Value *counter = dynamic_cast<CDBE_Value *>(item.GetObject());
    if (index < kStatisticEntries && counter) {
      work.entries[index].value = static_cast<long long>(counter->GetData());
      work.entries[index].name = CounterName(counter->GetExprString());
    }
    ++index;
    router->DeleteItem(item);
  }
  if (m_nCount == 0)
    Append(work);
  else
    m_pRecords[0] = work;
}

int CStatisticTable::AddSnapshot(const char *name) {
  if (m_nCount == 0 || IsEmptyName(name) || FindNamed(name) != 0) return 0;
  // A local copy is required here: passing m_pRecords[0] itself to Append would leave it reading
  // freed memory when the array grows.
  StatisticSnapshot copy = m_pRecords[0];
  copy.name = name;
  Append(copy);
  return 1;
}

int CStatisticTable::DeleteSnapshot(const char *name) {
  if (m_nCount < 2 || IsEmptyName(name)) return 0;
  unsigned found = FindNamed(name);
  if (found == 0) return 0;
  // Later snapshots move down one place, keeping their order. With four snapshots and found = 1, 2
  // goes to 1 and 3 to 2, then slot 3 is reset.
  for (unsigned i = found; i + 1 < m_nCount; ++i) m_pRecords[i] = m_pRecords[i + 1];
  --m_nCount;
  m_pRecords[m_nCount] = StatisticSnapshot();
  return 1;
}

int CStatisticTable::CopyTo(CStatisticTable &table) const {
  if (&table == this) return 1;
  StatisticSnapshot *records = m_nCount ? new StatisticSnapshot[m_nCount] : nullptr;
  for (unsigned i = 0; i < m_nCount; ++i) records[i] = m_pRecords[i];
  delete[] table.m_pRecords;
  table.m_pRecords = records;
  table.m_nCount = m_nCount;
  // With no spare room, the next Append on the copy reallocates: a copy of 3 snapshots grows to 3
  // + 1 + 20 = 24.
  table.m_nCapacity = m_nCount;
  return 1;
}

int CStatisticTable::CopyTo(tagSTATISTIC_TABLE &table) const {
  // If the record already holds this table's own array, the delete[] below would free it while
  // m_pRecords still points to it.
  if (table.records == m_pRecords) return 1;
  StatisticSnapshot *records = m_nCount ? new StatisticSnapshot[m_nCount] : nullptr;
  for (unsigned i = 0; i < m_nCount; ++i) records[i] = m_pRecords[i];
  // The record owns its array, which must be null or come from new[] of StatisticSnapshot.
  delete[] table.records;
  table.records = records;
  table.count = m_nCount;
  table.capacity = m_nCount;
  return 1;
}

void CStatisticTable::TrimToLive() {
  while (m_nCount > 1) m_pRecords[--m_nCount] = StatisticSnapshot();
}

// ------------------------------------------------------------------ the site manager's table

void CStatisticStore::Refresh(CDBE_Value *value) {
  // A store made without a host passes a null router, which makes the refresh do nothing; such a
  // store can still receive copies.
  m_table.Refresh(value, m_pHost ? m_pHost->GetRouter() : nullptr);
}

int CStatisticStore::CopyTo(IStatisticTable *table) {
  CStatisticStore *other = dynamic_cast<CStatisticStore *>(table);
  return other ? m_table.CopyTo(other->m_table) : 0;
}

int CStatisticStore::CopyToRecord(tagSTATISTIC_TABLE *table) { return table ? m_table.CopyTo(*table) : 0; }

int CStatisticStore::RefreshAndCopy(CDBE_Value *value, tagSTATISTIC_TABLE *table) {
  // Refresh returns no status, so the answer tells only whether a record was given; after a null
  // value the record receives the table as it stood.
  Refresh(value);
  return CopyToRecord(table);
}

// ------------------------------------------------------------------ the automation object

// {4E946D67-45C4-11D4-8A58-0060B0F60105}
const IID IID_IStatisticInc = {0x4E946D67, 0x45C4, 0x11D4, {0x8A, 0x58, 0x00, 0x60, 0xB0, 0xF6, 0x01, 0x05}};

IMPLEMENT_DYNCREATE(CStatisticInc, CCmdTarget)

CStatisticInc::CStatisticInc() { EnableAutomation(); }

CStatisticInc::CStatisticInc(const StatisticSnapshot &snapshot) : m_snapshot(snapshot) { EnableAutomation(); }

CStatisticInc::~CStatisticInc() = default;

// MFC numbers these entries by position, so reordering them would change the ids 1 to 3 that
// clients call.
BEGIN_DISPATCH_MAP(CStatisticInc, CCmdTarget)
DISP_FUNCTION(CStatisticInc, "GetEntryName", GetEntryName, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CStatisticInc, "GetEntryValues", GetEntryValues, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CStatisticInc, "GetCycleNames", GetCycleNames, VT_BSTR, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CStatisticInc, CCmdTarget)
INTERFACE_DISPATCH(CStatisticInc, IID_IStatisticInc)
END_INTERFACE_MAP()

CString CStatisticInc::EntryValuesText(const StatisticSnapshot &snapshot) {
  CString text;
  int count = snapshot.count < kStatisticEntries ? snapshot.count : kStatisticEntries;
  for (int i = 0; i < count; ++i) {
    char field[40];
    // 1234 takes 10 columns plus two blanks; a value longer than 10 characters is not cut and
    // pushes later columns right.
    std::snprintf(field, sizeof field, "%-10" PRId64 "  ", static_cast<int64_t>(snapshot.entries[i].value));
    text += field;
  }
  return text;
}

CString CStatisticInc::CycleNamesText(const StatisticSnapshot &snapshot) {
  CString text;
  int count = snapshot.count < kStatisticEntries ? snapshot.count : kStatisticEntries;
  for (int i = 0; i < count; ++i) {
    const CString &name = snapshot.entries[i].name;
    // Either branch gives 12 columns after padding: an 8-character name becomes 10 with its blanks
    // and is padded by 2, while an 11-character one becomes 7 + 3 + 2.
    CString cut = name.GetLength() <= 10 ? name + "  " : name.Left(7) + "...  ";
    char field[40];
    std::snprintf(field, sizeof field, "%-12s", static_cast<const char *>(cut));
    text += field;
  }
  return text;
}

BSTR CStatisticInc::GetEntryName() { return m_snapshot.name.AllocSysString(); }

BSTR CStatisticInc::GetEntryValues() { return EntryValuesText(m_snapshot).AllocSysString(); }

BSTR CStatisticInc::GetCycleNames() { return CycleNamesText(m_snapshot).AllocSysString(); }

// The Debugger Internals view control (see internals_control.h).
#include "internals_control.h"

#include "list_requests.h"
#include "quillet.h"
#include "site_events.h"
#include "statistic_records.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_requests.h"

// Shows the debugger's statistics table as a list and lets the user add and delete snapshots. The
// debugger owns the table; m_table is a copy that CopyTable replaces and ShowRows turns into
// columns and rows. Refresh lists the internal variables first to bring the counters up to date,
// then copies. The two buttons send a snapshot's name and copy the table again rather than change
// m_table themselves, so the list follows what the debugger holds.
IMPLEMENT_DYNCREATE(CInternalsView, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CInternalsView, view_clsid::kInternals)

namespace {

// Zero, the value each request block starts with, counts as failure, as does a status with either
// low bit set: 4 and 8 pass, 1 and 6 do not.
bool Done(long status) { return status != 0 && (status & 3) == 0; }

// The view's own copy of a table record the debugger filled.
internals_view::StatisticsTable TableOf(const tagSTATISTIC_TABLE &record) {
  internals_view::StatisticsTable table;
  for (unsigned i = 0; i < record.count && record.records; ++i) {
    const StatisticSnapshot &snapshot = record.records[i];
    internals_view::Snapshot copy;
    copy.name = static_cast<const char *>(snapshot.name);
    // The count is held between 0 and kStatisticEntries: -1 copies nothing, and one too many
    // copies kStatisticEntries entries.
    int count = snapshot.count < 0 ? 0 : snapshot.count > kStatisticEntries ? kStatisticEntries : snapshot.count;
    for (int j = 0; j < count; ++j) {
      copy.counter_names.push_back(static_cast<const char *>(snapshot.entries[j].name));
      copy.values.push_back(snapshot.entries[j].value);
    }
    table.snapshots.push_back(copy);
  }
  return table;
}

}  // namespace

CInternalsView::CInternalsView() = default;
CInternalsView::~CInternalsView() = default;

bool CInternalsView::OnCreateView(CWnd *panel) {
  const RECT none = {0, 0, 0, 0};
  if (!m_add.Create("Add Snapshot", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, panel, kAddId))
    return false;
  if (!m_delete.Create("Delete Snapshot", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, panel,
                       kDeleteId))
    return false;
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, none, panel,
                     kListId))
    return false;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  ShowRows();
  return true;
}

void CInternalsView::OnLayout(int cx, int cy) {
  const int gap = 4, button = 24;
  m_add.MoveWindow(gap, gap, 110, button);
  m_delete.MoveWindow(gap + 110 + gap, gap, 110, button);
  int top = gap + button + gap;
  // Here top is 4 + 24 + 4 = 32, so a 300 by 200 panel gives a list of 292 by 164; a panel too
  // small gives 0, not a negative size.
  m_list.MoveWindow(gap, top, cx > 2 * gap ? cx - 2 * gap : 0, cy > top + gap ? cy - top - gap : 0);
}

long CInternalsView::OnInit(const ViewInit &) {
  // The record's fonts are made anew at every initialisation.
  if (CFont *font = ViewFont(false)) m_list.SetFont(font);
  Refresh();
  return VIEWCTL_Ok;
}

void CInternalsView::OnShown() { Refresh(); }

long CInternalsView::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (code) {
    case SITE_Add:
    case SITE_ObjectRemoved:
      // A snapshot an automation client added or deleted: the record only
      // names it; the table holds it.
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      CopyTable();
      return VIEWCTL_Ok;
    case SITE_ExecutionState:
    case SITE_Update: Refresh(); return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

BOOL CInternalsView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kAddId) return AddSnapshot(), TRUE;
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kDeleteId) return DeleteSnapshot(), TRUE;
  return CQorViewControl::OnCommand(wParam, lParam);
}

bool CInternalsView::AddSnapshot() {
  Refresh();
  std::string name = internals_view::next_snapshot_name(m_table);
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(name.c_str()), 0, 0};
  RouterRequest(REQ_AddStatistic, &block);
  CopyTable();
  return Done(block.status);
}

bool CInternalsView::DeleteSnapshot() {
  // With one snapshot or none nothing is asked; otherwise the last one goes, named from the copy
  // the list shows.
  if (m_table.snapshots.size() < 2) return false;
  std::string name = m_table.snapshots.back().name;
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(name.c_str()), 0, 0};
  RouterRequest(REQ_DeleteStatistic, &block);
  CopyTable();
  return Done(block.status);
}

void CInternalsView::Refresh() {
  // Listing the internal variables refreshes the live counters; the values
  // listed go back to the engine at once.
  CDBEC_List list;
  // The list travels as a bare number, so it is cast to CQuillet first and the receiver gets the
  // address of that base.
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&list)), 0, 0};
  RouterRequest(REQ_GetInternalList, &block);
  while (CDBE_Param value = list.GetNextValueOut()) {
    tagROUTER_BLOCK release = {0, static_cast<LONG_PTR>(value.GetWord()), 0, 0};
    RouterRequest(REQ_ReleaseValue, &release);
  }
  CopyTable();
}

void CInternalsView::CopyTable() {
  tagSTATISTIC_TABLE record = {nullptr, 0, 0};
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(&record), 0, 0};
  RouterRequest(REQ_CopyStatistics, &block);
  // On failure the old copy stays in m_table and is shown again. The records array passes to this
  // view, which frees it once TableOf has copied the names and values; the pointer starts null, so
  // deleting an untouched record does nothing.
  if (Done(block.status)) m_table = TableOf(record);
  delete[] record.records;
  ShowRows();
}

void CInternalsView::ShowRows() {
  m_rows = internals_view::make_rows(m_table);
  if (!m_list.GetSafeHwnd()) return;
  m_list.DeleteAllItems();
  // Deleting column 0 moves the others down, so the loop ends when none is left.
  while (m_list.DeleteColumn(0)) {
  }
  std::vector<std::string> titles = internals_view::column_titles(m_table);
  for (size_t c = 0; c < titles.size(); ++c)
    m_list.InsertColumn(static_cast<int>(c), titles[c].c_str(), c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT,
                        c == 0 ? 120 : 90);
  for (size_t r = 0; r < m_rows.size(); ++r) {
    int item = m_list.InsertItem(static_cast<int>(r), m_rows[r].counter.c_str());
    m_list.SetItemText(item, 1, m_rows[r].live.c_str());
    // Columns 0 and 1 hold the counter and its live value, so increments[0] goes to column 2.
    for (size_t i = 0; i < m_rows[r].increments.size(); ++i)
      m_list.SetItemText(item, static_cast<int>(i) + 2, m_rows[r].increments[i].c_str());
  }
}

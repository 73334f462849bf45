// The Breakpoints and Watchpoints view controls.
#include "actionpoints_control.h"

#include <algorithm>

#include "status_words.h"
#include "view_clsids.h"

using views_actionpoints::CPointTable;
using views_actionpoints::EventEffect;
using views_actionpoints::PointKind;
using views_actionpoints::PointRow;

namespace {

// The context menu: command, text, whether the Watchpoints view offers it
// (a watchpoint has no place in the source to go to).
struct MenuItem {
  // Also serves as the menu item's id. The commands start at 1, so 0 is free to mean that nothing
  // was chosen.
  CActionPointsControl::Command command;
  const char *text;
  bool watchpoints;
};
const MenuItem kMenu[] = {
    {CActionPointsControl::kEnable, "Enable", true},
    {CActionPointsControl::kDisable, "Disable", true},
    {CActionPointsControl::kDelete, "Delete", true},
    {CActionPointsControl::kGoToSource, "Go to Source", false},
};

// The width a column starts with and the least that FitColumns gives it.
constexpr int kColumnWidth = 110;

}  // namespace

IMPLEMENT_DYNAMIC(CActionPointsControl, CQorViewControl)

BEGIN_MESSAGE_MAP(CActionPointsControl, CQorViewControl)
ON_NOTIFY(NM_DBLCLK, CActionPointsControl::kListId, OnListDoubleClick)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CActionPointsControl::CActionPointsControl(PointKind kind) : m_table(kind, *this) {}

// The table gets this control as its ISiteRequests and sends its requests through here. It reads
// its block, which lives on its own stack, right after the call, so a request must be complete on
// return.
void CActionPointsControl::SendSiteRequest(long code, void *block) { SiteRequest(code, block); }

bool CActionPointsControl::OnCreateView(CWnd *panel) {
  // Created without a size; OnLayout gives the list its place.
  CRect empty(0, 0, 0, 0);
  // Single selection is what lets Selected() stand for one row. The selection stays visible while
  // another window has the focus.
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, empty,
                     panel, kListId))
    return false;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  int column = 0;
  // Columns go in in the order of ColumnHeadings, the same order ColumnTexts uses, so a column
  // index means the same field in both.
  for (const CString &heading : views_actionpoints::ColumnHeadings(m_table.Kind()))
    m_list.InsertColumn(column++, heading, LVCFMT_LEFT, kColumnWidth);
  return true;
}

void CActionPointsControl::OnLayout(int cx, int cy) {
  if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

long CActionPointsControl::OnInit(const ViewInit &init) {
  // The record's arrays tell how many points there are; the debugger
  // describes them (its breakpoint objects are its own).
  size_t count = m_table.Kind() == PointKind::kBreakPoint ? init.breakpoints.size() : init.watchpoints.size();
  // The count is known here, so Reload sends no count request; a count of 0 just empties the
  // table.
  m_table.Reload(static_cast<long>(count));
  Fill();
  return VIEWCTL_Ok;
}

// A hidden view misses the events: it reads the list again when shown.
void CActionPointsControl::OnShown() {
  if (!IsInitialised()) return;
  // Fill has to follow a reload: the list's row numbers are used as indexes into the table, so the
  // two must match row for row.
  m_table.Reload();
  Fill();
}

long CActionPointsControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  // For some events data may not be an address. Such a value becomes null, which the table reports
  // as a bad record if the event is one of its own.
  const void *record = MayBeRecordAddress(data) ? reinterpret_cast<const void *>(data) : nullptr;
  switch (m_table.OnSiteEvent(code, record)) {
    case EventEffect::kNotMine: return CQorViewControl::OnSiteEvent(code, data, argument);
    case EventEffect::kBadRecord: return VIEWCTL_BadRequest;
    // The table did not change, so the event is accepted without filling the list again.
    case EventEffect::kUnknownPoint: return VIEWCTL_Ok;
    default: Fill(); return VIEWCTL_Ok;
  }
}

bool CActionPointsControl::OnKey(const MSG &message) {
  if (message.message != WM_KEYDOWN) return false;
  int index = Selected();
  if (index < 0) return false;
  const PointRow &row = m_table.Rows()[static_cast<size_t>(index)];
  // A key whose command did nothing comes back false, such as Enter on a row without a position.
  switch (message.wParam) {
    // A point the engine did not set cannot be enabled.
    case VK_SPACE: return row.created && Run(row.enabled ? kDisable : kEnable);
    case VK_DELETE: return Run(kDelete);
    case VK_RETURN: return Run(kGoToSource);
    default: return false;
  }
}

void CActionPointsControl::OnListDoubleClick(NMHDR *, LRESULT *result) {
  // Acts on the selected row, not on the clicked spot, so with nothing selected it does nothing.
  Run(kGoToSource);
  *result = 0;
}

void CActionPointsControl::OnContextMenu(CWnd *, CPoint point) {
  int index = Selected();
  if (index < 0) return;
  const PointRow &row = m_table.Rows()[static_cast<size_t>(index)];
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (const MenuItem &item : kMenu) {
    if (m_table.Kind() == PointKind::kWatchPoint && !item.watchpoints) continue;
    // A disabled point that the engine has set offers Enable and grays Disable. One the engine did
    // not set has both grayed, which leaves Delete and, if it has a position, Go to Source.
    bool offered = item.command == kEnable       ? !row.enabled && row.created
                   : item.command == kDisable    ? row.enabled
                   : item.command == kGoToSource ? row.has_position
                                                 : true;
    menu.AppendMenu(MF_STRING | (offered ? 0 : MF_GRAYED), item.command, item.text);
  }
  if (point.x == -1 && point.y == -1) {  // from the keyboard: at the selected row
    CRect rect;
    m_list.GetItemRect(index, &rect, LVIR_LABEL);
    // The item's rectangle is relative to the list, while the menu wants screen coordinates.
    m_list.ClientToScreen(&rect);
    point = rect.CenterPoint();
  }
  // TPM_RETURNCMD hands the choice back as the return value instead of posting a WM_COMMAND, for
  // which the message map has no handler. It is 0 when the menu was dismissed.
  UINT command = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
  menu.DestroyMenu();
  // Run looks the selection up again instead of taking index: messages are handled while the menu
  // is open, so a site event may have changed the rows. For the same reason row must not be used
  // from here on.
  if (command != 0) Run(static_cast<Command>(command));
}

int CActionPointsControl::Selected() const {
  if (!m_list.m_hWnd) return -1;
  int index = m_list.GetNextItem(-1, LVNI_SELECTED);
  // The check against the table lets callers index Rows() with the result unchecked.
  return index >= 0 && index < static_cast<int>(m_table.Rows().size()) ? index : -1;
}

bool CActionPointsControl::Run(Command command) {
  int index = Selected();
  if (index < 0) return false;
  bool done = false;
  switch (command) {
    case kEnable: done = m_table.SetEnabled(index, true); break;
    case kDisable: done = m_table.SetEnabled(index, false); break;
    case kDelete: done = m_table.Delete(index); break;
    case kGoToSource: done = m_table.Show(index); break;
  }
  // The other three commands reload the table, so the list has to be filled again. Going to the
  // source leaves the rows as they are.
  if (done && command != kGoToSource) Fill();
  return done;
}

void CActionPointsControl::Fill() {
  if (!m_list.m_hWnd) return;
  int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  // The selection is saved both as a row number and as a point, before DeleteAllItems loses it.
  // The pointer may be stale by now and is only compared, not followed.
  const CQuillet *kept = selected >= 0 ? reinterpret_cast<const CQuillet *>(m_list.GetItemData(selected)) : nullptr;
  m_list.DeleteAllItems();
  const std::vector<PointRow> &rows = m_table.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<CString> texts = views_actionpoints::ColumnTexts(m_table.Kind(), rows[i]);
    int item = m_list.InsertItem(static_cast<int>(i), texts.empty() ? "" : static_cast<const char *>(texts[0]));
    for (size_t column = 1; column < texts.size(); ++column)
      m_list.SetItemText(item, static_cast<int>(column), texts[column]);
    // Lets the next Fill recognise the selected point although its row has moved.
    m_list.SetItemData(item, reinterpret_cast<DWORD_PTR>(rows[i].point));
  }
  FitColumns();
  // The selected point stays selected; when it went, the row now in its
  // place (or the last one) is.
  if (selected < 0 || rows.empty()) return;
  // Found by its point: if a new breakpoint is added at the top, a selection in row 2 follows its
  // point to row 3.
  int reselect = m_table.Find(kept);
  // With the last of five rows selected (index 4) and deleted, four remain; 4 is not below 4, so
  // index 3 is taken. Had index 1 been deleted, index 1 would be selected again.
  if (reselect < 0)
    reselect = selected < static_cast<int>(rows.size()) ? selected : static_cast<int>(rows.size()) - 1;
  m_list.SetItemState(reselect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CActionPointsControl::FitColumns() {
  // Each column at least its first width, and as wide as its heading and
  // its cells' texts: what a row says is never cut.
  const int kRoom = 16;
  const std::vector<CString> headings = views_actionpoints::ColumnHeadings(m_table.Kind());
  for (int column = 0; column < static_cast<int>(headings.size()); ++column) {
    // A text 60 wide needs 76 and so keeps the 110 minimum; one of 140 makes the column 156.
    int width = std::max(kColumnWidth, m_list.GetStringWidth(headings[static_cast<size_t>(column)]) + kRoom);
    for (int row = 0, rows = m_list.GetItemCount(); row < rows; ++row)
      width = std::max(width, m_list.GetStringWidth(m_list.GetItemText(row, column)) + kRoom);
    m_list.SetColumnWidth(column, width);
  }
}

// ------------------------------------------------------------------ the two views

IMPLEMENT_DYNCREATE(CBreakpointsControl, CActionPointsControl)
IMPLEMENT_CONTROL_CLASS(CBreakpointsControl, view_clsid::kBreakpoints)
CBreakpointsControl::CBreakpointsControl() : CActionPointsControl(PointKind::kBreakPoint) {}

// Differs from the Breakpoints view in the kind it passes down, which selects the columns, the
// request and event codes and the shorter menu.
IMPLEMENT_DYNCREATE(CWatchpointsControl, CActionPointsControl)
IMPLEMENT_CONTROL_CLASS(CWatchpointsControl, view_clsid::kWatchpoints)
CWatchpointsControl::CWatchpointsControl() : CActionPointsControl(PointKind::kWatchPoint) {}

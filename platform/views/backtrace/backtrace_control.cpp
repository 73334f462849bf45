// The Backtrace view control: its list of call-stack entries, its answers to
// the site events, and the selection of another entry.
#include "backtrace_control.h"

#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_requests.h"

// Initialisation, a stop and being shown again all lead to Reload, which builds the rows from the
// live thread. Show then keeps them in m_rows and mirrors them into the list in the same order, so
// a list index is also an index into m_rows. A user's choice travels back through OnItemChanged to
// Choose, which changes the engine's selection before it sends the request. m_bSetting is raised
// around the view's own list changes, so that the notifications they cause are not taken for
// choices.
IMPLEMENT_DYNCREATE(CBacktraceControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CBacktraceControl, view_clsid::kBacktrace)

BEGIN_MESSAGE_MAP(CBacktraceControl, CQorViewControl)
ON_NOTIFY(LVN_ITEMCHANGED, CBacktraceControl::kListId, OnItemChanged)
END_MESSAGE_MAP()

CBacktraceControl::CBacktraceControl() = default;

CBacktraceControl::~CBacktraceControl() = default;

bool CBacktraceControl::OnCreateView(CWnd *panel) {
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                     CRect(0, 0, 0, 0), panel, kListId))
    return false;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  static const int kWidths[kBacktraceColumns] = {140, 140, 50, 90};
  for (int column = 0; column < kBacktraceColumns; ++column)
    m_list.InsertColumn(column, kBacktraceColumnTitles[column], column == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT,
                        kWidths[column]);
  return true;
}

void CBacktraceControl::OnLayout(int cx, int cy) {
  if (m_list.GetSafeHwnd()) m_list.MoveWindow(0, 0, cx, cy);
}

long CBacktraceControl::OnInit(const ViewInit &init) {
  // The thread is set before anything is read, because Reload(nullptr) below falls back on it.
  // Without a live thread the view starts empty and still answers VIEWCTL_Ok.
  m_thread.Follow(LiveThread(init.engine));
  if (!m_list.GetSafeHwnd()) return VIEWCTL_BadRequest;
  if (CFont *font = ViewFont(false)) m_list.SetFont(font);
  Reload(nullptr);
  return VIEWCTL_Ok;
}

void CBacktraceControl::OnClosing() {
  // m_rows is still filled while the list empties, so a notification let through here could reach
  // Choose with a usable line.
  m_bSetting = true;
  if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
  m_bSetting = false;
  m_rows.clear();
  m_thread.Follow(nullptr);
}

// A hidden view hears of no stop: it reads the stack when it comes back.
void CBacktraceControl::OnShown() { Reload(nullptr); }

long CBacktraceControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  const void *word = reinterpret_cast<const void *>(data);
  switch (code) {
    case SITE_ExecutionState:
    case SITE_RefreshAll:
    case SITE_ImageReloaded: Reload(LiveThread(word)); return VIEWCTL_Ok;
    case SITE_Update:
      // An entry selected elsewhere; a thread (a register or memory write)
      // changes nothing here.
      if (word && !LiveThread(word)) ShowSelected(BacktraceRowOf(m_rows, word));
      return VIEWCTL_Ok;
    case SITE_ImageRemoved:
    // m_thread is left as it is, so a later stop can fill the list again even if its event names
    // no live thread.
    case SITE_ImagesUnloaded: Show({}, nullptr); return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

void CBacktraceControl::Reload(CDBE_Thread *named) {
  // The unit's thread goes with the target; one that went is not read.
  CDBE_Thread *thread = m_thread.Live(named);
  Show(thread ? BacktraceRows(thread) : std::vector<BacktraceRow>(), thread);
}

void CBacktraceControl::Show(std::vector<BacktraceRow> rows, CDBE_Thread *thread) {
  m_rows = std::move(rows);
  if (!m_list.GetSafeHwnd()) return;
  // From here until the loop ends the list and m_rows disagree, so a line number reported by the
  // list must not be looked up.
  m_bSetting = true;
  m_list.DeleteAllItems();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    int item = m_list.InsertItem(static_cast<int>(i), BacktraceCell(m_rows[i], 0).c_str());
    for (int column = 1; column < kBacktraceColumns; ++column)
      m_list.SetItemText(item, column, BacktraceCell(m_rows[i], column).c_str());
  }
  m_bSetting = false;
  // ShowSelected raises and lowers m_bSetting itself, so it runs after the refill. For an empty
  // stack it gets -1 and does nothing.
  ShowSelected(SelectedBacktraceRow(m_rows, thread));
}

void CBacktraceControl::ShowSelected(int line) {
  if (!m_list.GetSafeHwnd() || line < 0 || line >= m_list.GetItemCount()) return;
  m_bSetting = true;
  m_list.SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(line, FALSE);
  m_bSetting = false;
}

int CBacktraceControl::SelectedLine() const {
  if (!m_list.GetSafeHwnd()) return -1;
  return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CBacktraceControl::OnItemChanged(NMHDR *header, LRESULT *result) {
  *result = 0;
  NMLISTVIEW *change = reinterpret_cast<NMLISTVIEW *>(header);
  if (m_bSetting || !change || !(change->uChanged & LVIF_STATE)) return;
  if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) Choose(change->iItem);
}

void CBacktraceControl::Choose(int line) {
  if (line < 0 || line >= static_cast<int>(m_rows.size())) return;
  // The entries go with the next stop; one that went is not announced.
  CDBE_CallStackEntry *entry = LiveEntry(m_rows[line]);
  CDBE_Thread *thread = m_thread.Live();
  if (!entry || !thread || !SelectStackEntry(thread, entry)) return;
  tagSITE_FRAME_BLOCK block = FrameSelection(thread, entry);
  SiteRequest(REQ_SelectStackFrame, &block);
}

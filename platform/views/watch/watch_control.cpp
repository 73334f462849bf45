// The Watch view control: four lists behind a tab strip, the lists'
// requests passed on as view requests, watches added from the add-watch
// event, and the values brought up to date on stops, writes and refreshes.
#include "watch_control.h"

#include <commctrl.h>

#include "engine_threads.h"
#include "list_requests.h"
#include "site_events.h"
#include "status_words.h"
#include "view_control_requests.h"
#include "view_clsids.h"

IMPLEMENT_DYNCREATE(CWatchControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CWatchControl, view_clsid::kWatch)

namespace {

enum { kTabsId = 0x200, kFirstListId = 0x210 };

const char *const kTabTitles[kWatchTabs] = {"Tab 1", "Tab 2", "Tab 3", "Tab 4"};

}  // namespace

// ------------------------------------------------------------------ the lists

unsigned long CWatchViewList::FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) {
  if (m_pOwner) m_pOwner->PassListRequest(target, code, block, reserved);
  // The editor covered the selected row: it is drawn again with its value.
  if (code == REQ_EditValue) {
    int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) RedrawItems(selected, selected);
  }
  return LIST_Success;
}

// ------------------------------------------------------------------ the control

BEGIN_MESSAGE_MAP(CWatchControl, CQorViewControl)
ON_NOTIFY(TCN_SELCHANGE, kTabsId, OnTabChange)
END_MESSAGE_MAP()

CWatchControl::CWatchControl() {
  for (CWatchViewList &list : m_lists) {
    list.SetOwner(this);
    // An edited value is read back at once.
    list.SetImmediateUpdate(true);
  }
}

CWatchControl::~CWatchControl() = default;

bool CWatchControl::OnCreateView(CWnd *panel) {
  if (!m_tabs.Create(WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 10, 10), panel,
                     kTabsId))
    return false;
  m_tabs.SetFont(ViewFont(false), FALSE);
  for (int i = 0; i < kWatchTabs; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char *>(kTabTitles[i]);
    m_tabs.SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  for (int i = 0; i < kWatchTabs; ++i) {
    DWORD style = WS_CHILD | WS_TABSTOP | (i == 0 ? WS_VISIBLE : 0);
    if (!m_lists[i].Create(style, CRect(0, 0, 10, 10), panel, static_cast<UINT>(kFirstListId + i))) return false;
    m_lists[i].SetFont(ViewFont(false), FALSE);
  }
  return true;
}

void CWatchControl::OnLayout(int cx, int cy) {
  if (!m_tabs.GetSafeHwnd()) return;
  RECT area = {0, 0, cx, cy};
  m_tabs.SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  int strip = area.top > 0 && area.top < cy ? area.top : 0;
  m_tabs.MoveWindow(0, 0, cx, strip);
  for (CWatchViewList &list : m_lists) {
    list.MoveWindow(0, strip, cx, cy - strip);
    list.ResizeListColumns(0);
  }
}

long CWatchControl::OnInit(const ViewInit &init) {
  // The system view files watches of several units under their unit's
  // group row; a processor view's are all of its own unit.
  m_bGlobal = !init.IsProcessorView();
  for (CWatchViewList &list : m_lists) {
    list.SetFont(ViewFont(false));
    if (list.IsInit()) continue;
    list.Initialise(2, 0, m_bGlobal ? 1 : 0);
    list.SetColumnInfo(0, LVCFMT_LEFT, 120, "Expression", LVCF_TEXT | LVCF_WIDTH);
    list.SetColumnInfo(1, LVCFMT_LEFT, 0, "Value", LVCF_TEXT);
    list.ResizeListColumns(0);
  }
  return VIEWCTL_Ok;
}

void CWatchControl::OnClosing() {
  // The rows release their values while the debugger still answers.
  for (CWatchViewList &list : m_lists)
    if (list.GetSafeHwnd()) list.OnFinalise();
  StopListRequests();
}

void CWatchControl::SelectTab(int tab) {
  if (tab < 0 || tab >= kWatchTabs || !m_tabs.GetSafeHwnd()) return;
  m_nTab = tab;
  m_tabs.SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  for (int i = 0; i < kWatchTabs; ++i) m_lists[i].ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
}

void CWatchControl::OnTabChange(NMHDR *, LRESULT *pResult) {
  int tab = static_cast<int>(m_tabs.SendMessage(TCM_GETCURSEL, 0, 0));
  SelectTab(tab);
  *pResult = 0;
}

long CWatchControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  if (IsEnded()) return VIEWCTL_BadRequest;
  switch (code) {
    case SITE_AddWatch: return AddWatches(data);
    case SITE_ExecutionState: {
      // A stop of the unit whose thread the event names; with a stack entry
      // (a frame selected) the unit's watches are evaluated in that frame.
      CDBE_Thread *thread = LiveThread(reinterpret_cast<void *>(data));
      if (!thread) return VIEWCTL_BadRequest;
      Refresh(thread, LiveContext(reinterpret_cast<void *>(static_cast<LONG_PTR>(argument))), true);
      return VIEWCTL_Ok;
    }
    case SITE_Update: {
      CDBE_Thread *thread = LiveThread(reinterpret_cast<void *>(data));
      if (!thread) return VIEWCTL_BadRequest;
      Refresh(thread, nullptr, false);
      return VIEWCTL_Ok;
    }
    case SITE_RefreshAll: Refresh(nullptr, nullptr, false); return VIEWCTL_Ok;
    case VIEW_ListWatches: {
      // The debugger keeps the watches in its session.
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      auto &record = *reinterpret_cast<tagVIEW_WATCH_LIST_RECORD *>(data);
      if (record.size < static_cast<long>(sizeof record) || record.capacity < 0) return VIEWCTL_BadRequest;
      record.count = 0;
      for (int tab = 0; tab < kWatchTabs; ++tab)
        if (m_lists[tab].GetSafeHwnd()) WriteWatchEntries(ShownWatches(m_lists[tab]), tab, record);
      return VIEWCTL_Ok;
    }
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

void CWatchControl::Refresh(CDBE_Thread *thread, CDBE_Context *context, bool takeReference) {
  // Rows in the middle of a request of their own are left alone.
  if (InListRequest()) return;
  for (CWatchViewList &list : m_lists) {
    if (!list.GetSafeHwnd() || list.GetItemCount() == 0) continue;
    list.SetRedraw(FALSE);
    RefreshWatches(list, thread, context, takeReference);
    list.SetRedraw(TRUE);
    list.Invalidate();
  }
}

CString CWatchControl::UnitName(const WatchEntry &entry) {
  if (!entry.unitName.IsEmpty()) return entry.unitName;
  // The unit's name is the name of its engine thread's processor.
  CDBE_Thread *thread = RequestThread(&m_lists[0], entry.unit);
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  if (processor && !processor->GetName().IsEmpty()) return processor->GetName();
  return thread ? CString(thread->GetName()) : CString();
}

long CWatchControl::AddWatches(LONG_PTR data) {
  if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
  std::vector<WatchEntry> entries;
  if (ReadAddWatchBlock(reinterpret_cast<const void *>(data), entries) != AddWatchRead::kOk)
    return VIEWCTL_BadRequest;
  int added = 0, lastTab = m_nTab;
  for (const WatchEntry &entry : entries) {
    CWatchViewList &list = m_lists[entry.tab];
    if (!list.IsInit()) continue;
    CListOrgWatchData *row = MakeWatchRow(list, entry);
    if (!row) continue;
    CString name = UnitName(entry);
    unsigned long status = list.AddItem(row, entry.unit, m_bGlobal ? &name : nullptr, list.GetItemCount(), 1);
    if (!StatusOK(status)) {
      delete row;
      continue;
    }
    // A new unit group opens so that the watch shows.
    if (m_bGlobal) {
      if (CListUnitData *group = list.FindUnitGroup(name)) {
        int index = list.FindItemIndex(group);
        if (index >= 0 && !group->IsExpanded()) group->Expand(index, false);
      }
    }
    ++added;
    lastTab = entry.tab;
  }
  if (added == 0) return VIEWCTL_BadRequest;
  SelectTab(lastTab);
  m_lists[lastTab].Invalidate();
  return VIEWCTL_Ok;
}

// The Control view's control.
#include "control_control.h"

#include <cstring>

#include "site_events.h"
#include "view_control_requests.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"

// Turns site reports into changes of m_model and shows the model in m_tree. OnSiteEvent checks a
// record's address and size before reading it, hands it to the model, and calls Refill when the
// model reports a change. Refill rebuilds the whole tree, so between fills the tree holds only its
// selection and open branches of its own. Each item's data is its engine object's address, the key
// by which a double-click, a Configure Processor request and the restored selection are matched to
// rows.
IMPLEMENT_DYNCREATE(CControlViewControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CControlViewControl, view_clsid::kControl)

namespace {

// The object record's name, cut at its field's end.
std::string NameOf(const tagVIEW_OBJECT_RECORD &record) {
  return std::string(record.name, strnlen(record.name, sizeof record.name));
}

}  // namespace

bool CControlViewControl::OnCreateView(CWnd *panel) {
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
  return m_tree.Create(style, CRect(0, 0, 10, 10), panel, kTreeId) != FALSE;
}

void CControlViewControl::OnLayout(int cx, int cy) {
  if (m_tree.m_hWnd) m_tree.MoveWindow(0, 0, cx, cy);
}

long CControlViewControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (code) {
    case SITE_Add:
    case SITE_ObjectRemoved:
    case SITE_ObjectLinked:
    case SITE_Update: {
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      const tagVIEW_OBJECT_RECORD &record = *reinterpret_cast<const tagVIEW_OBJECT_RECORD *>(data);
      // The sender's size must cover the whole structure before any other field is read; a longer
      // record passes.
      if (record.size < sizeof(tagVIEW_OBJECT_RECORD)) return VIEWCTL_BadRequest;
      bool changed = false;
      if (code == SITE_Add)
        changed = m_model.Added(record.object, record.kind, NameOf(record));
      else if (code == SITE_ObjectRemoved)
        changed = m_model.Removed(record.object);
      else if (code == SITE_ObjectLinked)
        changed = m_model.Linked(record.object, record.related, record.value, NameOf(record));
      else
        changed = m_model.StateChanged(record.object, record.state, record.state_mask);
      // A report the model ignores, such as a link to an unknown object, leaves the tree alone but
      // is still answered with VIEWCTL_Ok.
      if (changed) Refill();
      return VIEWCTL_Ok;
    }
    case VIEW_ConfigureProcessor: SelectObject(reinterpret_cast<const void *>(data)); return VIEWCTL_Ok;
    case SITE_TraceState: m_nTraceState = static_cast<long>(data); return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

BOOL CControlViewControl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  if (header && header->idFrom == kTreeId && header->code == NM_DBLCLK && m_tree.m_hWnd) {
    // The row under the pointer (the first click of the double-click has
    // selected it).
    DWORD at = ::GetMessagePos();
    // Screen coordinates are signed: left of the primary monitor a low word of 0xFFF6 must become
    // -10, not 65526.
    CPoint point(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
    m_tree.ScreenToClient(&point);
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A hit on the indent or the expand button names an item without a TVHT_ONITEM flag, so the
    // selected row is used instead.
    if (!item || !(hit.flags & TVHT_ONITEM)) item = m_tree.GetSelectedItem();
    if (item) OpenSourceFile(reinterpret_cast<const void *>(m_tree.GetItemData(item)));
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CQorViewControl::OnNotify(wParam, lParam, pResult);
}

long CControlViewControl::OpenSourceFile(const void *object) {
  if (!object || m_model.KindOf(object) != CONTROL_SourceFile) return 0;
  tagSITE_UNIT_BLOCK block = {};
  // The stored address came from a CDBE_External pointer, so the void pointer must be cast back to
  // that type first; only then can the compiler adjust it to CQuillet.
  block.object = static_cast<CQuillet *>(static_cast<CDBE_External *>(const_cast<void *>(object)));
  SiteRequest(REQ_SelectSourceFiles, &block);
  return block.status;
}

void CControlViewControl::Refill() {
  if (!m_tree.m_hWnd) return;
  const void *selected = nullptr;
  // The object is kept rather than the item, since DeleteAllItems ends all item handles.
  if (HTREEITEM item = m_tree.GetSelectedItem()) selected = reinterpret_cast<const void *>(m_tree.GetItemData(item));
  m_tree.SetRedraw(FALSE);
  m_tree.DeleteAllItems();
  // at_depth[d] is the latest item at depth d. After rows of depth 0, 1 and 2, another row of
  // depth 1 goes under at_depth[0], and the resize to 1 drops the old branch before the row is
  // pushed.
  std::vector<HTREEITEM> at_depth;
  HTREEITEM reselect = nullptr;
  for (const ControlRow &row : m_model.Rows()) {
    HTREEITEM parent = row.depth > 0 && static_cast<size_t>(row.depth) <= at_depth.size()
                           ? at_depth[static_cast<size_t>(row.depth - 1)]
                           : TVI_ROOT;
    HTREEITEM item = m_tree.InsertItem(row.text.c_str(), parent);
    m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(row.object));
    if (row.current) {
      TVITEMA bold = {};
      bold.mask = TVIF_STATE;
      bold.hItem = item;
      bold.state = TVIS_BOLD;
      bold.stateMask = TVIS_BOLD;
      m_tree.SetItem(&bold);
    }
    at_depth.resize(static_cast<size_t>(row.depth));
    at_depth.push_back(item);
    if (parent != TVI_ROOT) m_tree.Expand(parent, TVE_EXPAND);
    if (row.object == selected) reselect = item;
  }
  if (reselect) m_tree.SelectItem(reselect);
  m_tree.SetRedraw(TRUE);
  m_tree.Invalidate();
}

void CControlViewControl::SelectObject(const void *object) {
  if (!m_tree.m_hWnd || !object) return;
  // Depth first through the items.
  std::vector<HTREEITEM> pending;
  for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item)) pending.push_back(item);
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    // An object has at most one row, so the first match ends the search; without a match the
    // selection stays as it was.
    if (reinterpret_cast<const void *>(m_tree.GetItemData(item)) == object) {
      m_tree.SelectItem(item);
      m_tree.EnsureVisible(item);
      return;
    }
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      pending.push_back(child);
  }
}

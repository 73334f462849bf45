// The Output view's control.
#include "output_control.h"

#include <cstring>

#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"

// Shows output records as rows of a list box backed by a model. A site event adds a record's lines
// to the model first and then one row for each new line, so a row's index is also its line's
// index. Copying depends on that: the selected row numbers are looked up in the model, not read
// from the list. Keys and menu commands end in the same copy and select methods, and clearing
// empties model and list together.
IMPLEMENT_DYNCREATE(COutputViewControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(COutputViewControl, view_clsid::kOutput)

BEGIN_MESSAGE_MAP(COutputViewControl, CQorViewControl)
ON_WM_CONTEXTMENU()
ON_COMMAND(COutputViewControl::ID_OUTPUT_COPY, OnCopy)
ON_COMMAND(COutputViewControl::ID_OUTPUT_SELECT_ALL, OnSelectAll)
ON_COMMAND(COutputViewControl::ID_OUTPUT_CLEAR, OnClear)
END_MESSAGE_MAP()

bool COutputViewControl::OnCreateView(CWnd *panel) {
  // The style has no LBS_SORT, so rows stay in the order they were added, as the model's lines do.
  // LBS_EXTENDEDSEL allows the multiple selection that CopyLines asks for.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                      LBS_EXTENDEDSEL | LBS_NOTIFY;
  if (!m_list.Create(style, CRect(0, 0, 10, 10), panel, kListId)) return false;
  m_list.SetFont(ViewFont(true));
  return true;
}

void COutputViewControl::OnLayout(int cx, int cy) {
  if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

long COutputViewControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  if (code != SITE_Add) return CQorViewControl::OnSiteEvent(code, data, argument);
  // The data arrives as a plain number, so it is tested before it is read as a record.
  if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
  const tagVIEW_OUTPUT_RECORD &record = *reinterpret_cast<const tagVIEW_OUTPUT_RECORD *>(data);
  // The count before adding marks the first new line: with 5 lines present, a text of two lines
  // adds rows 5 and 6. A null text counts as empty and still adds one row.
  size_t first = m_model.Lines().size();
  m_model.Add(record.kind, record.text ? record.text : "", Init().tab_size > 0 ? Init().tab_size : 8);
  for (size_t i = first; i < m_model.Lines().size(); ++i) AddRow(m_model.Lines()[i].text);
  // The newest line in sight.
  if (m_list.m_hWnd && m_list.GetCount() > 0) m_list.SetTopIndex(m_list.GetCount() - 1);
  return VIEWCTL_Ok;
}

void COutputViewControl::AddRow(const std::string &text) {
  if (!m_list.m_hWnd) return;
  m_list.AddString(text.c_str());
  // The list scrolls sideways as far as its widest line.
  if (CDC *dc = m_list.GetDC()) {
    // A fresh device context does not carry the list's font, so that font is selected for
    // measuring and the old one put back before release.
    CFont *old = dc->SelectObject(ViewFont(true));
    int width = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx + 8;
    dc->SelectObject(old);
    m_list.ReleaseDC(dc);
    // The extent only grows here, so a short line never narrows the scroll range of a longer one.
    if (width > m_nWidest) {
      m_nWidest = width;
      m_list.SetHorizontalExtent(width);
    }
  }
}

bool COutputViewControl::OnKey(const MSG &message) {
  // GetKeyState is negative while the key is down, so this turns away every key without Ctrl.
  if (message.message != WM_KEYDOWN || ::GetKeyState(VK_CONTROL) >= 0) return false;
  switch (message.wParam) {
    case 'C': CopyLines(); return true;
    case 'A': SelectAllLines(); return true;
    default: return false;
  }
}

void COutputViewControl::OnContextMenu(CWnd *, CPoint point) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  const UINT lines = m_model.Lines().empty() ? MF_GRAYED : MF_ENABLED;
  menu.AppendMenu(MF_STRING | lines, ID_OUTPUT_COPY, "&Copy\tCtrl+C");
  menu.AppendMenu(MF_STRING | lines, ID_OUTPUT_SELECT_ALL, "Select &All\tCtrl+A");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | lines, ID_OUTPUT_CLEAR, "C&lear");
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: at the list's corner.
    CRect rect;
    m_list.GetWindowRect(&rect);
    point = rect.TopLeft();
  }
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

bool COutputViewControl::CopyLines() {
  std::vector<size_t> indices;
  int selected = m_list.m_hWnd ? m_list.GetSelCount() : 0;
  if (selected > 0) {
    std::vector<int> items(static_cast<size_t>(selected));
    int got = m_list.GetSelItems(selected, items.data());
    for (int i = 0; i < got; ++i) indices.push_back(static_cast<size_t>(items[static_cast<size_t>(i)]));
  }
  // With nothing selected, or no list window, the whole model is copied.
  std::string text = indices.empty() ? m_model.CopyAll() : m_model.CopyText(indices);
  return SetClipboardText(text.c_str(), text.size()) != FALSE;
}

void COutputViewControl::ClearLines() {
  m_model.Clear();
  // Starting again from zero lets the next line set the extent, however short it is.
  m_nWidest = 0;
  if (m_list.m_hWnd) {
    m_list.ResetContent();
    m_list.SetHorizontalExtent(0);
  }
}

void COutputViewControl::SelectAllLines() {
  if (m_list.m_hWnd && m_list.GetCount() > 0)
    m_list.SendMessage(LB_SELITEMRANGE, TRUE, MAKELPARAM(0, m_list.GetCount() - 1));
}

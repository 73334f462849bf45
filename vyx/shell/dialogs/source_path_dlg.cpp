// Set Source Path and its editable list: the windows read and show the
// state the plain source path list keeps (entries, selection, the entry
// being edited and whether it is new).
#include "source_path_dlg.h"

#include <utility>

#include "router_frame.h"
#include "shell_host.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"

using vyx_dialogs::BrowseStartFolder;
using vyx_dialogs::SourcePathButtons;

namespace {

// Posted by the list to itself when its edit lost the focus to the button.
const UINT kBrowseMessage = WM_APP + 0x158;

std::string TextOf(const CWnd &window) {
  CString text;
  window.GetWindowText(text);
  return std::string(LPCSTR(text));
}

}  // namespace

FolderBrowser ShellFolderBrowser() {
  return [](CWnd *pOwner, const std::string &start, std::string &chosen) {
    return vyx_shell_host::browse_for_folder(pOwner ? pOwner->GetSafeHwnd() : nullptr, "Choose Source Directory",
                                             start, chosen);
  };
}

// ------------------------------------------------------------------ CPathEdit

BEGIN_MESSAGE_MAP(CPathEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// Enter, Escape and Tab come to the edit rather than to the dialog.
UINT CPathEdit::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

// The three keys end the edit and return without the base class, since by then the edit may be
// hidden and the focus back on the list.
void CPathEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_RETURN: m_list.EndEdit(true); return;
    case VK_ESCAPE:
    case VK_TAB: m_list.EndEdit(false); return;
    default: CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

// The characters of the three keys are not typed into the edit.
void CPathEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Handling the key down does not stop the WM_CHAR that follows it, so the characters are dropped
  // separately; 27 is Escape.
  if (nChar == '\r' || nChar == '\t' || nChar == 27) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CPathEdit::OnKillFocus(CWnd *pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  // The focus also leaves when EndEdit hides the edit, when the refusal message is shown and when
  // the folder browser opens. In these cases the edit has ended or must survive, so the loss is
  // ignored; without the two flags the user's text would be cancelled behind the message or the
  // browser.
  if (m_list.EditingIndex() < 0 || m_list.m_bRefusing || m_list.m_bBrowsing) return;
  if (pNewWnd && pNewWnd->GetSafeHwnd() == m_list.BrowseButton().GetSafeHwnd())
    m_list.BrowseLater();
  else
    m_list.EndEdit(false);
}

// ------------------------------------------------------------------ CPathListBox

BEGIN_MESSAGE_MAP(CPathListBox, CListBox)
ON_WM_KEYDOWN()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCodeMessage)
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(kBrowseMessage, OnBrowseLater)
END_MESSAGE_MAP()

CPathListBox::CPathListBox() : m_edit(*this), m_bBrowsing(false), m_bRefusing(false) {}

void CPathListBox::Prepare() {
  // The edit and the button are children lying over the entries. WS_CLIPCHILDREN keeps the list's
  // own painting from drawing over them.
  ModifyStyle(0, WS_CLIPCHILDREN);
  CRect none(0, 0, 0, 0);
  // Both windows start without WS_VISIBLE and with an empty rectangle; BeginEditWindows places and
  // shows them for the entry being edited.
  m_edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, none, this, kEditId);
  m_browse.Create("...", WS_CHILD | BS_PUSHBUTTON, none, this, kBrowseId);
  m_edit.SetFont(GetFont());
  m_browse.SetFont(GetFont());
}

void CPathListBox::Load(const std::vector<std::string> &paths) {
  m_paths.Load(paths);
  Show();
}

SourcePathButtons CPathListBox::Buttons() {
  TakeSelection();
  return m_paths.Buttons();
}

// Copies the list box's selection into m_paths, because a click or an arrow key changes the window
// alone. While an entry is being edited the kept selection is left as it is. Without a selection
// GetCurSel gives -1.
void CPathListBox::TakeSelection() {
  if (m_paths.Editing() < 0) m_paths.Select(GetCurSel());
}

void CPathListBox::Show() {
  const std::vector<std::string> &entries = m_paths.Entries();
  // The lines are compared first and rebuilt when the count or a text differs, because
  // ResetContent also drops the selection and the scroll position. A mere change of selection
  // therefore leaves the lines alone.
  bool same = GetCount() == int(entries.size());
  for (int i = 0; same && i < GetCount(); ++i) {
    CString text;
    GetText(i, text);
    same = entries[size_t(i)] == LPCSTR(text);
  }
  if (!same) {
    ResetContent();
    for (const std::string &entry : entries) AddString(entry.c_str());
  }
  // The selection must be set before the parent is told. The dialog's handler calls Buttons(),
  // which runs TakeSelection and would otherwise copy the window's old selection back over the new
  // one.
  if (GetCurSel() != m_paths.Selected()) SetCurSel(m_paths.Selected());
  UpdateExtent();
  // SetCurSel sends no notification, so the selection change is sent by hand. It is what makes the
  // dialog refresh its buttons after an insert, delete or move.
  if (CWnd *parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

void CPathListBox::UpdateExtent() {
  CClientDC dc(this);
  // A new device context does not carry the list's font, so it is selected before measuring;
  // otherwise the widths would belong to another font. With a widest entry of 200 and an average
  // character of 7 the extent becomes 207.
  CFont *previous = dc.SelectObject(GetFont());
  int widest = 0;
  for (const std::string &entry : m_paths.Entries()) {
    CSize size = dc.GetTextExtent(entry.c_str(), int(entry.size()));
    if (size.cx > widest) widest = size.cx;
  }
  TEXTMETRICA metrics{};
  dc.GetTextMetrics(&metrics);
  dc.SelectObject(previous);
  SetHorizontalExtent(widest + metrics.tmAveCharWidth);
}

// Show comes before BeginEditWindows because the list box must already hold the new line for its
// rectangle to be asked for.
void CPathListBox::Insert() {
  TakeSelection();
  m_paths.Insert();
  Show();
  BeginEditWindows(m_paths.Editing());
}

void CPathListBox::InsertAt(int index) {
  m_paths.InsertAt(index);
  Show();
  BeginEditWindows(m_paths.Editing());
}

void CPathListBox::EditEntry(int index) {
  // One entry is edited at a time; the single edit window and the state in m_paths serve just one.
  if (m_paths.Editing() >= 0) return;
  m_paths.BeginEdit(index);
  BeginEditWindows(m_paths.Editing());
}

// A negative index means that no edit is open in m_paths, so the windows stay hidden.
void CPathListBox::BeginEditWindows(int index) {
  if (index < 0) return;
  CRect item;
  SendMessage(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(static_cast<RECT *>(&item)));
  // The rectangle is in the list's client coordinates, which suit its child windows as they are.
  // An entry from 0 to 200 across and 32 to 48 down gives an edit from 0 to 170 and a button from
  // 170 to 200, both from 30 to 50 down.
  item.top -= kEditMargin;
  item.bottom += kEditMargin;
  CRect edit(item.left, item.top, item.right - kBrowseWidth, item.bottom);
  CRect button(item.right - kBrowseWidth, item.top, item.right, item.bottom);
  m_edit.SetWindowText(m_paths.Entries()[size_t(index)].c_str());
  m_edit.MoveWindow(&edit);
  m_browse.MoveWindow(&button);
  m_edit.ShowWindow(SW_SHOW);
  m_browse.ShowWindow(SW_SHOW);
  m_edit.SetSel(0, -1);
  m_edit.SetFocus();
  // The edit is placed once, over the entry's present position, so the scroll bars are disabled
  // until EndEditWindows to keep the entry from moving away under it.
  vyx_shell_host::enable_scroll_bars(m_hWnd, false);
}

// Does nothing when no edit is open, so a second call from a late key or focus change is harmless
// to the list.
void CPathListBox::EndEdit(bool bAccept) {
  if (m_paths.Editing() < 0) return;
  if (bAccept) {
    std::string text = TextOf(m_edit);
    if (!m_paths.Accept(text)) {
      // The edit stays, with its text, for the user to mend.
      m_bRefusing = true;
      // The message box takes the focus from the edit. m_bRefusing makes OnKillFocus ignore that,
      // and it must be cleared before the focus is given back so that later losses count again.
      VYXMessageBox(IDS_SOURCE_PATH_SEMICOLON);
      m_bRefusing = false;
      m_edit.SetFocus();
      return;
    }
  } else {
    m_paths.Cancel();
  }
  // m_paths is settled before the windows are hidden: hiding the edit takes its focus, and
  // OnKillFocus then decides by EditingIndex() whether there is still something to cancel.
  EndEditWindows();
  Show();
}

void CPathListBox::EndEditWindows() {
  m_edit.ShowWindow(SW_HIDE);
  m_browse.ShowWindow(SW_HIDE);
  vyx_shell_host::enable_scroll_bars(m_hWnd, true);
  // The focus returns to the list, so its keys such as Insert, Delete and Shift with the arrows
  // work straight after an edit.
  SetFocus();
}

void CPathListBox::DeleteSelected() {
  TakeSelection();
  m_paths.Delete();
  Show();
}

void CPathListBox::DeleteAll() {
  m_paths.DeleteAll();
  Show();
}

void CPathListBox::MoveUp() {
  TakeSelection();
  m_paths.MoveUp();
  Show();
}

void CPathListBox::MoveDown() {
  TakeSelection();
  m_paths.MoveDown();
  Show();
}

// Posted rather than called, because this runs inside the edit's WM_KILLFOCUS, and opening a modal
// window there would change the focus again before the first change is done.
void CPathListBox::BrowseLater() { PostMessage(kBrowseMessage); }

LRESULT CPathListBox::OnBrowseLater(WPARAM, LPARAM) {
  Browse();
  return 0;
}

void CPathListBox::Browse() {
  // The request arrives by a posted message, so the edit may have ended in the meantime. A browser
  // already open is not opened twice, and an empty std::function would throw if called.
  if (m_paths.Editing() < 0 || m_bBrowsing || !m_browser) return;
  std::string chosen;
  m_bBrowsing = true;
  bool made = m_browser(this, BrowseStartFolder(TextOf(m_edit)), chosen);
  m_bBrowsing = false;
  // Other messages can be handled while the browser is open, so the edit is checked again before
  // its window is given the focus or a text.
  if (m_paths.Editing() < 0) return;
  m_edit.SetFocus();
  if (!made) return;
  m_edit.SetWindowText(chosen.c_str());
  // The chosen folder goes through the same acceptance as typed text; if it is refused, it stays
  // in the edit with the message shown.
  EndEdit(true);
}

// Enter comes to the list (it edits the selected entry) rather than to the
// dialog's default button.
LRESULT CPathListBox::OnGetDlgCodeMessage(WPARAM, LPARAM lParam) {
  LRESULT code = Default();
  const MSG *message = reinterpret_cast<const MSG *>(lParam);
  // lParam is null when the dialog manager asks in general rather than about one message. Claiming
  // Enter alone leaves Tab and Escape to the dialog's usual handling.
  if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
  return code;
}

void CPathListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  bool shift = vyx_shell_host::shift_key_down();
  if (nChar == VK_RETURN) {
    TakeSelection();
    if (m_paths.Selected() >= 0) EditEntry(m_paths.Selected());
  } else if (nChar == VK_INSERT) {
    Insert();
  } else if (nChar == VK_DELETE) {
    // Up and Down are taken for moving an entry while Shift is held; without it they reach the
    // base class, which moves the selection.
    DeleteSelected();
  } else if (nChar == VK_UP && shift) {
    MoveUp();
  } else if (nChar == VK_DOWN && shift) {
    MoveDown();
  } else {
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

// On an entry it is edited; below the last one a new entry is added at the
// end and edited.
void CPathListBox::OnLButtonDblClk(UINT, CPoint point) {
  if (m_paths.Editing() >= 0) return;
  LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // LB_ITEMFROMPOINT answers the nearest item in the low word even when the point is on none, and
  // a high word that is not zero says so. With five entries an answer of 0x00010004 becomes -1,
  // and the new entry goes in at index 5.
  int index = HIWORD(hit) ? -1 : int(LOWORD(hit));
  if (index >= 0 && index < GetCount()) {
    m_paths.Select(index);
    Show();
    EditEntry(index);
  } else {
    InsertAt(GetCount());
  }
}

// ------------------------------------------------------------------ CSetSourcePathDlg

BEGIN_MESSAGE_MAP(CSetSourcePathDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_SOURCEPATH_INSERT, OnInsert)
ON_BN_CLICKED(IDC_SOURCEPATH_DELETE, OnDelete)
ON_BN_CLICKED(IDC_SOURCEPATH_DELETE_ALL, OnDeleteAll)
ON_BN_CLICKED(IDC_SOURCEPATH_UP, OnUp)
ON_BN_CLICKED(IDC_SOURCEPATH_DOWN, OnDown)
ON_LBN_SELCHANGE(IDC_SOURCEPATH_LIST, OnSelectionChange)
END_MESSAGE_MAP()

CSetSourcePathDlg::CSetSourcePathDlg(IRouterSessions *pSessions, CWnd *pParentWnd)
    : CTEV3Dialog(IDD_SET_SOURCE_PATH, pParentWnd), m_pSessions(pSessions) {
  // The shell's browser is the default; a caller can replace it through SetFolderBrowser before
  // Browse runs.
  m_list.SetFolderBrowser(ShellFolderBrowser());
}

BOOL CSetSourcePathDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  // The list must be subclassed before Prepare, which creates child windows in it and copies its
  // font.
  m_list.SubclassDlgItem(IDC_SOURCEPATH_LIST, this);
  int height = int(m_list.SendMessage(LB_GETITEMHEIGHT, 0));
  // The entries are made a quarter taller, in whole pixels: a height of 13 becomes 13 + 3 = 16.
  // This is done before any edit takes its rectangle from an entry.
  m_list.SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(height + height / 4, 0));
  m_list.Prepare();
  std::vector<std::string> paths;
  // Without a session the list opens empty, and OnOK then writes nothing back.
  if (m_pSessions) {
    CStringArray &directories = m_pSessions->GetSourceDirectories();
    for (int i = 0; i < directories.GetSize(); ++i) paths.push_back(std::string(LPCSTR(directories.GetAt(i))));
  }
  m_list.Load(paths);
  UpdateButtons();
  return TRUE;
}

void CSetSourcePathDlg::UpdateButtons() {
  // A selection change can be reported while the list has no window; Buttons() would then ask a
  // missing list box for its selection.
  if (!m_list.GetSafeHwnd()) return;
  SourcePathButtons buttons = m_list.Buttons();
  const std::pair<int, bool> states[] = {{IDC_SOURCEPATH_INSERT, buttons.insert},
                                         {IDC_SOURCEPATH_DELETE, buttons.remove},
                                         {IDC_SOURCEPATH_DELETE_ALL, buttons.remove_all},
                                         {IDC_SOURCEPATH_UP, buttons.up},
                                         {IDC_SOURCEPATH_DOWN, buttons.down}};
  for (const auto &state : states)
    if (CWnd *button = GetDlgItem(state.first)) button->EnableWindow(state.second ? TRUE : FALSE);
}

// These handlers do not refresh the buttons themselves: the list's Show sends a selection change,
// which leads to UpdateButtons.
void CSetSourcePathDlg::OnInsert() { m_list.Insert(); }
void CSetSourcePathDlg::OnDelete() { m_list.DeleteSelected(); }
void CSetSourcePathDlg::OnDeleteAll() { m_list.DeleteAll(); }
void CSetSourcePathDlg::OnUp() { m_list.MoveUp(); }
void CSetSourcePathDlg::OnDown() { m_list.MoveDown(); }
void CSetSourcePathDlg::OnSelectionChange() { UpdateButtons(); }

void CSetSourcePathDlg::OnOK() {
  if (m_pSessions) {
    // The session's own array is emptied and refilled through the reference, and ApplySourcePaths
    // comes last so that it runs with the new directories in place. Until OK the edits live in the
    // list alone, so a cancel leaves the session untouched.
    CStringArray &directories = m_pSessions->GetSourceDirectories();
    directories.RemoveAll();
    for (const std::string &path : m_list.Result()) directories.Add(path.c_str());
    m_pSessions->ApplySourcePaths();
  }
  EndDialog(IDOK);
}

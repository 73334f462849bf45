// The Array Expansion and Default Display Options dialogs, and the warning
// box of a failed Array Expansion check.
#include "list_dialogs.h"

#include <vector>

#include "dialog_rules.h"

// CString::Format with a resource id loads the format text from the string table first, so the
// string behind stringId may use one int at most. DoDataExchange passes 4096 here for too_many and
// the number of free list items for capacity.
void ShowListWarning(HWND owner, UINT stringId, int argument) {
  CString text;
  text.Format(stringId, argument);
  AfxShowMessageBox(owner, text, "Warning", MB_OK | MB_ICONEXCLAMATION);
}

// ------------------------------------------------------------------ Array Expansion

IMPLEMENT_DYNAMIC(CArrayExpansionDlg, CTEV3Dialog)

BEGIN_MESSAGE_MAP(CArrayExpansionDlg, CTEV3Dialog)
ON_EN_CHANGE(IDC_START_ELEMENT, OnEditChange)
ON_EN_CHANGE(IDC_END_ELEMENT, OnEditChange)
ON_BN_CLICKED(IDC_EXPAND_ALL, OnExpandAll)
ON_BN_CLICKED(IDC_LIMIT_EXPANSION, OnLimitExpansion)
END_MESSAGE_MAP()

CArrayExpansionDlg::CArrayExpansionDlg(CWnd *pParentWnd)
    : CTEV3Dialog(IDD_ARRAY_EXPANSION, pParentWnd),
      m_nStart(0),
      m_nEnd(0),
      m_nAvailable(0),
      m_nHighest(0),
      m_bShown(false) {}

CArrayExpansionDlg::~CArrayExpansionDlg() = default;

// The fields must be set before the modal run, since the base call copies them into the controls
// through DoDataExchange. m_bShown is false during that copy, so the change notices it causes
// leave the default button alone; clearing it first also covers a second run of the same object.
BOOL CArrayExpansionDlg::OnInitDialog() {
  m_bShown = false;
  BOOL result = CTEV3Dialog::OnInitDialog();
  m_bShown = true;
  // With 5000 as the highest index the button is greyed because of kElementLimit; with highest 500
  // and 200 free items it is greyed because the list lacks room.
  if (!tev3list::ExpandAllAllowed(m_nHighest, m_nAvailable)) {
    if (CWnd *expandAll = GetDlgItem(IDC_EXPAND_ALL)) expandAll->EnableWindow(FALSE);
  }
  return result;
}

void CArrayExpansionDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  // Both numbers have to be read before the check below, which compares them with each other. Text
  // that is no number already fails inside DDX_Text, so the check is not reached with a half-read
  // pair.
  DDX_Text(pDX, IDC_START_ELEMENT, m_nStart);
  DDX_Text(pDX, IDC_END_ELEMENT, m_nEnd);
  if (pDX->m_bSaveAndValidate) {
    tev3list::ArrayExpansionCheck check = tev3list::CheckArrayExpansion(m_nStart, m_nEnd, m_nHighest, m_nAvailable);
    switch (check.failure) {
      case tev3list::ArrayExpansionCheck::ok: break;
      case tev3list::ArrayExpansionCheck::start_range:
        // The framework's range check shows its own text and fails.
        pDX->PrepareEditCtrl(IDC_START_ELEMENT);
        // The check has already found the start outside 0 to m_nHighest, so this call fails too:
        // it reports the range and leaves by exception.
        DDV_MinMaxInt(pDX, m_nStart, 0, m_nHighest);
        break;
      case tev3list::ArrayExpansionCheck::end_range:
        pDX->PrepareEditCtrl(IDC_END_ELEMENT);
        // The lower bound is m_nStart, which has passed its own check by now. With start 10, end 5
        // and highest 99 the user is told the range 10 to 99.
        DDV_MinMaxInt(pDX, m_nEnd, m_nStart, m_nHighest);
        break;
      default:
        pDX->PrepareEditCtrl(check.field);
        ShowListWarning(m_hWnd, check.message_id(), check.argument);
        // Fail throws, so the caption line below is skipped and UpdateData returns FALSE, which
        // keeps the dialog open. PrepareEditCtrl came first so that the focus returns to the
        // failing field.
        pDX->Fail();
    }
  }
  DDX_Text(pDX, IDC_ARRAY_CAPTION, m_strCaption);
}

// Filling the fields at the start is no edit of the user's.
void CArrayExpansionDlg::OnEditChange() {
  if (m_bShown) SetDefID(IDC_LIMIT_EXPANSION);
}

void CArrayExpansionDlg::OnExpandAll() {
  if (UpdateData(TRUE)) EndDialog(ARRAYDLG_ExpandAll);
}

void CArrayExpansionDlg::OnLimitExpansion() {
  if (UpdateData(TRUE)) EndDialog(ARRAYDLG_Limit);
}

// Return with the focus in a field presses the default button, never IDOK.
void CArrayExpansionDlg::OnOK() {}

void CArrayExpansionDlg::OnCancel() { EndDialog(ARRAYDLG_Cancel); }

// ------------------------------------------------------------------ Default Display Options

IMPLEMENT_DYNAMIC(CWatchAndVarProp, CTEV3Dialog)

BEGIN_MESSAGE_MAP(CWatchAndVarProp, CTEV3Dialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWatchAndVarProp::CWatchAndVarProp(CDisplayEnumeration &formats, CWnd *pParentWnd)
    : CTEV3Dialog(IDD_DISPLAY_OPTIONS, pParentWnd),
      m_nApplyTo(-1),
      m_nFormat(0),
      m_formats(formats),
      m_hSelect(nullptr) {}

CWatchAndVarProp::~CWatchAndVarProp() = default;

void CWatchAndVarProp::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FORMAT_TREE, m_tree);
  DDX_Radio(pDX, IDC_APPLY_ALL, m_nApplyTo);
}

// TVI_LAST keeps the order in which BuildFormatTree delivers the items; a sorting insert would
// lose it. The format id travels as item data, where OnOK reads it back.
HTREEITEM CWatchAndVarProp::InsertTreeItem(const char *label, unsigned formatId, HTREEITEM parent) {
  HTREEITEM item = m_tree.InsertItem(label, parent, TVI_LAST);
  if (item) m_tree.SetItemData(item, formatId);
  return item;
}

namespace {

// Inserts the items and their children; the first format entry (an item
// without children) of the chosen id becomes the item to select.
void insert_items(CWatchAndVarProp &dialog, const std::vector<tev3list::FormatTreeItem> &items, HTREEITEM parent) {
  for (const tev3list::FormatTreeItem &item : items) {
    HTREEITEM added = dialog.InsertTreeItem(item.label.c_str(), item.format_id, parent);
    if (item.children.empty()) {
      // Size and group items carry format 0 but have children, so a chosen format of 0 cannot
      // select one of them. An id listed under several sizes selects its first place in the tree.
      if (!dialog.m_hSelect && item.format_id == dialog.m_nFormat) dialog.m_hSelect = added;
    } else {
      insert_items(dialog, item.children, added);
    }
  }
}

}  // namespace

BOOL CWatchAndVarProp::OnInitDialog() {
  // The base call attaches m_tree to its control through DDX_Control, so nothing may be inserted
  // before it.
  BOOL result = CTEV3Dialog::OnInitDialog();
  std::vector<tev3list::FormatEntry> entries;
  for (int i = 0; i < m_formats.size(); i++) {
    CString name, label, group;
    int size = 0, formatId = 0;
    if (!m_formats.get(i, name, label, group, size, formatId)) continue;
    entries.push_back(
        {static_cast<const char *>(label), static_cast<const char *>(group), size, unsigned(formatId)});
  }
  m_hSelect = nullptr;
  insert_items(*this, tev3list::BuildFormatTree(entries), TVI_ROOT);
  if (m_hSelect) {
    m_tree.SelectItem(m_hSelect);
    m_tree.EnsureVisible(m_hSelect);
  }
  return result;
}

// The data exchange does not cover the tree, so the format is taken from the selection while the
// window still exists. No selection, or a size or group item, gives format 0.
void CWatchAndVarProp::OnOK() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  m_nFormat = selected ? unsigned(m_tree.GetItemData(selected)) : 0;
  CTEV3Dialog::OnOK();
}

BOOL CWatchAndVarProp::OnHelpInfo(HELPINFO *pHelpInfo) {
  AfxGetApp()->WinHelp(DWORD_PTR(pHelpInfo ? pHelpInfo->iCtrlId : 0), HELP_CONTEXTPOPUP);
  return TRUE;
}

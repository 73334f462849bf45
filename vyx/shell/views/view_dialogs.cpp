// View Properties and Goto.
#include "view_dialogs.h"

#include "tev3_view.h"
#include "view_rules.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

// ---------------------------------------------------------------- View Properties

CViewPropertiesDlg::CViewPropertiesDlg(CWnd *pParentWnd, CTEV3View *pView)
    : CTEV3Dialog(IDD_VIEW_PROPERTIES, pParentWnd), m_nInterleave(0), m_nLabels(0), m_nMargin(0), m_pView(pView) {}

// UpdateData runs this in both directions: with FALSE the three flags go into the check boxes,
// with TRUE they are read back from them.
void CViewPropertiesDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VIEWPROP_TITLE, m_title);
  DDX_Control(pDX, IDC_VIEWPROP_INTERLEAVE, m_interleave);
  DDX_Control(pDX, IDC_VIEWPROP_MARGIN, m_margin);
  DDX_Control(pDX, IDC_VIEWPROP_LABELS, m_labels);
  DDX_Check(pDX, IDC_VIEWPROP_INTERLEAVE, m_nInterleave);
  DDX_Check(pDX, IDC_VIEWPROP_MARGIN, m_nMargin);
  DDX_Check(pDX, IDC_VIEWPROP_LABELS, m_nLabels);
}

BOOL CViewPropertiesDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  CString title;
  m_pView->GetFrameTitle(title);
  m_title.SetWindowText(title);
  // Equal start and end select nothing and leave the caret behind the last character of the title.
  m_title.SetSel(title.GetLength(), title.GetLength());
  m_nInterleave = m_pView->GetMode() == DOCMODE_Interleaved ? 1 : 0;
  m_nLabels = m_pView->AreLabelsShown() ? 1 : 0;
  m_nMargin = m_pView->IsMarginShown() ? 1 : 0;
  // Interleaving can be switched only in a view that has a unit and is not in disassembly mode.
  m_interleave.EnableWindow(m_pView->GetMode() != DOCMODE_Disassembly && m_pView->GetUnit() != nullptr);
  // The flags set above reach the check boxes only through this call, so it has to follow them.
  UpdateData(FALSE);
  return TRUE;
}

// The view offers toggles and no setters, so each one runs only when its box differs from the
// view's present state. With the margin shown and its box still checked, nothing is called; an
// unconditional call would hide it.
void CViewPropertiesDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if ((m_nMargin != 0) != m_pView->IsMarginShown()) m_pView->OnToggleMargin();
  if (m_pView->GetMode() != DOCMODE_Disassembly &&
      (m_nInterleave != 0) != (m_pView->GetMode() == DOCMODE_Interleaved))
    m_pView->OnToggleInterleave();
  if ((m_nLabels != 0) != m_pView->AreLabelsShown()) m_pView->OnToggleLineNumbers();
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- Goto

CGotoDlg::CGotoDlg(int nMode, std::vector<CString> &history, long nLineCount, CWnd *pParentWnd)
    : CTEV3Dialog(IDD_GOTO, pParentWnd),
      m_nRadio(GotoRadioOf(nMode)),
      m_nMode(nMode),
      m_history(history),
      m_nValue(0),
      m_nLineCount(nLineCount) {}

// DDV_MaxChars checks the text that DDX_CBString has just transferred, so it must stay directly
// behind it. The radio index is read as GOTO_Line (0) or GOTO_Address (1).
void CGotoDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GOTO_LINE, m_line);
  DDX_Control(pDX, IDC_GOTO_ADDRESS, m_address);
  DDX_Control(pDX, IDC_GOTO_VALUE, m_combo);
  DDX_CBString(pDX, IDC_GOTO_VALUE, m_strText);
  DDV_MaxChars(pDX, m_strText, 10);
  DDX_Radio(pDX, IDC_GOTO_LINE, m_nRadio);
}

BOOL CGotoDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  m_line.EnableWindow(GotoLineOffered(m_nMode));
  m_address.EnableWindow(GotoAddressOffered(m_nMode));
  for (const CString &entry : GotoHistoryNewestFirst(m_history)) m_combo.AddString(entry);
  m_combo.LimitText(10);
  UpdateData(FALSE);
  m_combo.SetFocus();
  // FALSE keeps the focus set on the combo box; TRUE would let the dialog manager move it to the
  // default control.
  return FALSE;
}

// The value and the history change only after the entry passes the check. A refused entry leaves
// both as they were and the dialog open.
void CGotoDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  unsigned long value = 0;
  if (!CheckGotoEntry(m_strText, m_nRadio, m_nLineCount, value)) {
    VYXMessageBox(IDS_VIEW_LOCATION_INVALID);
    m_combo.SetFocus();
    return;
  }
  m_nValue = value;
  // m_history refers to the caller's vector, so the entry is still there after the dialog is gone,
  // and that vector must outlive the dialog.
  AddGotoHistory(m_history, m_strText);
  EndDialog(IDOK);
}

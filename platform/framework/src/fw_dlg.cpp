// Dialogs, data exchange, property sheets, the file and font dialogs.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fw_internal.h"

namespace {

// Every framework dialog's dialog procedure: the window is subclassed, so
// its messages reach the maps first; the dialog manager's own processing
// needs nothing from here.
INT_PTR CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The framework's dialogs open alike: one about to appear for the first
// time over a disabled owner (a modal one), or with no owner, opens centred
// on its owner (or on the screen), unless it placed itself while it was made
// ready (its top left moved from `placed`).
bool opens_centred(HWND hWnd, const CPoint &placed, bool over_disabled_owner) {
  // An owner that is still enabled means a modeless dialog, which stays where it was made.
  if (::GetWindow(hWnd, GW_OWNER) != nullptr && !over_disabled_owner) return false;
  CRect now;
  ::GetWindowRect(hWnd, &now);
  // Made at (100, 100) and still there, it is to be centred; moved to (300, 200) meanwhile, it has
  // placed itself and is left alone.
  return now.TopLeft() == placed;
}

// Returns the template as it lies in the module, so the pointer is good while that module stays
// loaded and is not to be freed. hInst receives the module, which the caller needs to create the
// window, and is null when none has the template.
const DLGTEMPLATE *find_template(LPCSTR lpszTemplateName, HINSTANCE &hInst) {
  hInst = AfxFindResourceHandle(lpszTemplateName, MAKEINTRESOURCEA(5));
  if (hInst == nullptr) return nullptr;
  HRSRC hRsrc = ::FindResourceA(hInst, lpszTemplateName, MAKEINTRESOURCEA(5));
  HGLOBAL hGlobal = hRsrc ? ::LoadResource(hInst, hRsrc) : nullptr;
  return hGlobal ? static_cast<const DLGTEMPLATE *>(::LockResource(hGlobal)) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- modal loops of CWnd

int CWnd::RunModalLoop(DWORD) {
  // The caller sets WF_CONTINUEMODAL before the call, as DoModal does; without it the loop body
  // never runs. This flag only marks that the loop is active, for EndDialog.
  m_nFlags |= WF_MODALLOOP;
  BOOL bShown = FALSE;
  MSG msg;
  while (m_nFlags & WF_CONTINUEMODAL) {
    // Looked at on the first pass only, so a dialog that hides itself later is not shown again.
    if (!bShown && m_hWnd && !(GetStyle() & WS_VISIBLE)) {
      ShowWindow(SW_SHOWNORMAL);
      UpdateWindow();
    }
    bShown = TRUE;
    // WM_QUIT ends the loop without EndModalLoop, so the result stays as it was, which is -1 when
    // DoModal started it.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(int(msg.wParam));  // the outer loop ends too
      break;
    }
    CWinThread *pThread = AfxGetThread();
    // The thread sees the message first, which is how the keys get to PreTranslateMessage; a
    // message handled there must not be dispatched again. Without a thread object the window walk
    // is called directly.
    BOOL bTranslated = pThread ? pThread->PreTranslateMessage(&msg) : fw::pre_translate_walk(&msg, nullptr);
    if (!bTranslated) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  m_nFlags &= ~WF_MODALLOOP;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
  // Stored before the flag is cleared, as RunModalLoop returns it once it sees the flag gone.
  // Clearing the flag is not enough by itself, since the loop may be waiting in GetMessage.
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
  }
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // Runs DoDataExchange in one direction: TRUE reads the controls into the variables, FALSE fills
  // the controls. A check that fails throws out of the exchange, so the variables exchanged before
  // it already have their new values when FALSE comes back.
  CDataExchangeRecord dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException *e) {
    e->Delete();  // the user was told already
    return FALSE;
  } catch (CException *e) {
    // Other exceptions have not been shown to the user yet, so they are reported here before they
    // are deleted.
    e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_COMMAND_FAILURE);
    e->Delete();
    return FALSE;
  }
}

void CWnd::DoDataExchange(CDataExchangeRecord *) {}

// ---------------------------------------------------------------- CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr) {}
CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd *pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog() {
  // Destroyed while the CDialog part still exists, so the last messages find its handlers.
  if (m_hWnd) DestroyWindow();
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOKCommand)
ON_COMMAND(IDCANCEL, OnCancelCommand)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CDialog::CreateFromTemplate(LPCSTR lpszTemplateName, HWND hWndParent) {
  HINSTANCE hInst = nullptr;
  const DLGTEMPLATE *pTemplate = find_template(lpszTemplateName, hInst);
  if (pTemplate == nullptr) return FALSE;
  HWND hWnd;
  {
    // The hook ties the new window to this object during creation, so that WM_INITDIALOG already
    // reaches its maps. The block ends it as soon as the call returns.
    CWndCreateHook hook(this);
    hWnd = ::CreateDialogIndirectParamA(hInst, pTemplate, hWndParent, &dialog_proc, 0);
  }
  // Creation can fail after the window was attached; the object must not keep that handle.
  if (hWnd == nullptr && m_hWnd) Detach();
  return hWnd != nullptr;
}

// Chooses the window that DoModal disables. A given parent is replaced by its top-level window,
// since disabling just a child would leave the rest of the frame usable. Without one it is the
// main window, or null.
HWND CDialog::PreModal() {
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return m_pParentWnd->GetTopLevelParent()->m_hWnd;
  CWnd *pMain = AfxGetMainWnd();
  return pMain && pMain->m_hWnd ? pMain->m_hWnd : nullptr;
}

void CDialog::PostModal() {}

INT_PTR CDialog::DoModal() {
  HWND hWndParent = PreModal();
  BOOL bEnableParent = FALSE;
  // Only a parent that is enabled now gets enabled again later; one already disabled by an outer
  // modal dialog stays so. It is disabled before creation because HandleInitDialog takes a
  // disabled owner as the sign of a modal dialog.
  if (hWndParent && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = TRUE;
  }
  // What the caller gets if the dialog cannot be created.
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateFromTemplate(m_lpszTemplateName, hWndParent)) {
    // OnInitDialog may have called EndDialog already; the flag is then clear and the loop is
    // skipped.
    if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop();
    if (m_hWnd)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  // The parent is enabled before the dialog is destroyed: otherwise Windows finds it disabled when
  // it looks for the next window to activate and may pick another program's.
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  if (hWndParent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
  if (m_hWnd) DestroyWindow();
  PostModal();
  return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd *pParentWnd) {
  return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd *pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // A template given by number also serves as the help id, unless one is set; a template name has
  // no number to use.
  if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = UINT(UINT_PTR(lpszTemplateName));
  m_pParentWnd = pParentWnd;
  // Only the local variable falls back to the main window; m_pParentWnd keeps what the caller
  // passed.
  if (pParentWnd == nullptr) pParentWnd = AfxGetMainWnd();
  return CreateFromTemplate(lpszTemplateName, pParentWnd ? pParentWnd->m_hWnd : nullptr);
}

void CDialog::EndDialog(int nResult) {
  // Both flags are tested because a call from OnInitDialog comes when WF_CONTINUEMODAL is set but
  // RunModalLoop has not started.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(nResult);
  else
    ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  // Position and style are taken before OnInitDialog, to tell afterwards whether it moved or
  // showed the window. Property pages and the file dialog's hook come through here too, but as
  // child windows they are not centred.
  CRect before;
  GetWindowRect(&before);
  DWORD dwStyleBefore = GetStyle();
  LRESULT lResult = OnInitDialog();
  // It opens centred on its owner unless it showed itself while
  // initialising or the dialog manager centres it.
  DWORD dwStyle = GetStyle();
  HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
  if ((dwStyleBefore & WS_VISIBLE) == 0 && (dwStyle & (WS_VISIBLE | WS_CHILD)) == 0 && (dwStyle & DS_CENTER) == 0)
    if (opens_centred(m_hWnd, before.TopLeft(), hOwner && !::IsWindowEnabled(hOwner))) CenterWindow();
  return lResult;
}

BOOL CDialog::OnInitDialog() {
  // Fills the controls from the variables, so a derived class sets its variables before it calls
  // this. TRUE leaves the first focus to the dialog manager.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed check keeps the dialog open (the user was told).
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { Default(); }

BOOL CDialog::PreTranslateMessage(MSG *pMsg) {
  // Takes keyboard messages for this window and its children only. IsDialogMessage then handles
  // Tab, Enter, Escape and the like, and returns TRUE for a message that it has dispatched itself.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  // The dialog's own maps answer first. Commands and their updates go on to the application;
  // notifications and control events end here.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (nCode != CN_COMMAND && UINT(nCode) != CN_UPDATE_COMMAND_UI) return FALSE;
  CWinApp *pApp = AfxGetApp();
  return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::GotoDlgCtrl(CWnd *pWndCtrl) {
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

BOOL CDialog::OnHelpInfo(HELPINFO *pHelpInfo) {
  // A context pop-up for the control the user asked about.
  WinHelp(pHelpInfo ? DWORD_PTR(pHelpInfo->dwContextId) : 0, HELP_CONTEXTPOPUP);
  return TRUE;
}

// The help number is the template's id plus 0x20000, so id 130 (0x82) asks for topic 0x20082.
void CDialog::OnHelp() { WinHelp(0x20000 + m_nIDHelp, HELP_CONTEXT); }

// ---------------------------------------------------------------- data exchange

CDataExchangeRecord::CDataExchangeRecord(CWnd *pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate),
      m_pDlgWnd(pDlgWnd),
      m_hWndLastControl(nullptr),
      m_bEditLastControl(FALSE) {}

// Remembers the control, so that a failing check that follows knows where to put the focus. Each
// exchange calls this or PrepareEditCtrl before its checks.
HWND CDataExchangeRecord::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  m_hWndLastControl = hWndCtrl;
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchangeRecord::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it.
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

// Puts the user back at the control that failed, with its text selected if it is an edit, and
// leaves by an exception that UpdateData catches. It does not return, so callers need no code for
// what follows.
void CDataExchangeRecord::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SendMessageA(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl), TRUE);
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {

CString window_text(HWND hWnd) {
  CString text;
  int n = ::GetWindowTextLengthA(hWnd);
  // The length asked for first may be larger than the text, so the count actually copied sets the
  // string's length.
  n = ::GetWindowTextA(hWnd, text.GetBuffer(n + 1), n + 1);
  text.ReleaseBuffer(n);
  return text;
}

// A whole text as a number of the given signedness; FALSE when it is none.
BOOL parse_number(CString text, BOOL bSigned, long long &value) {
  // The text is a copy, so trimming leaves the caller's string alone.
  text.TrimLeft();
  text.TrimRight();
  if (text.IsEmpty()) return FALSE;
  // strtoll would accept the minus sign, so an unsigned number turns it away here.
  if (!bSigned && text[0] == '-') return FALSE;
  char *end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an old value would make a good number
  // fail.
  errno = 0;
  value = std::strtoll(text, &end, 10);
  // The whole text has to be used up: "12" passes, while "12a" stops at the a and is refused.
  return errno == 0 && end && *end == '\0';
}

void fail_with(CDataExchangeRecord *pDX, UINT nIDPrompt) {
  AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}

// Shared by the integer fields. Limits and value are compared as long long, so 4294967296 for a
// UINT is seen as too large instead of wrapping to 0. The format must fit T, as the value is
// passed to Format unconverted.
template <class T>
void exchange_number(CDataExchangeRecord *pDX, int nIDC, T &value, BOOL bSigned, long long lo, long long hi,
                     LPCSTR format, UINT nIDPrompt) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long n = 0;
    // The limits are tested only after the text has parsed. fail_with throws, so a bad entry
    // leaves the variable as it was.
    if (!parse_number(window_text(hWnd), bSigned, n) || n < lo || n > hi) fail_with(pDX, nIDPrompt);
    value = T(n);
  } else {
    CString text;
    text.Format(format, value);
    ::SetWindowTextA(hWnd, text);
  }
}

// Checks when reading only; a value outside the range can still be shown. With limits 1 and 10, an
// entry of 11 brings up the prompt with both limits filled in and then fails, while 1 and 10
// themselves pass.
template <class T>
void check_range(CDataExchangeRecord *pDX, T value, T minVal, T maxVal, LPCSTR format, UINT nIDPrompt) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString lo, hi, message;
  lo.Format(format, minVal);
  hi.Format(format, maxVal);
  AfxFormatString2(message, nIDPrompt, lo, hi);
  AfxMessageBox(message, MB_ICONEXCLAMATION, nIDPrompt);
  pDX->Fail();
}

}  // namespace

void DDX_Control(CDataExchangeRecord *pDX, int nIDC, CWnd &rControl) {
  // Attaches the control the first time through and does nothing in later exchanges, whichever way
  // they go. A missing control raises an exception instead of a message to the user.
  if (rControl.m_hWnd == nullptr) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr || !rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
  }
}

void DDX_Text(CDataExchangeRecord *pDX, int nIDC, int &value) {
  exchange_number(pDX, nIDC, value, TRUE, INT_MIN, INT_MAX, "%d", AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchangeRecord *pDX, int nIDC, UINT &value) {
  exchange_number(pDX, nIDC, value, FALSE, 0, UINT_MAX, "%u", AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchangeRecord *pDX, int nIDC, long &value) {
  exchange_number(pDX, nIDC, value, TRUE, LONG_MIN, LONG_MAX, "%ld", AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchangeRecord *pDX, int nIDC, DWORD &value) {
  exchange_number(pDX, nIDC, value, FALSE, 0, ULONG_MAX, "%lu", AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchangeRecord *pDX, int nIDC, CString &value) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = window_text(hWnd);
  else
    ::SetWindowTextA(hWnd, value);
}

void DDX_Check(CDataExchangeRecord *pDX, int nIDC, int &value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = int(::SendMessageA(hWnd, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(hWnd, BM_SETCHECK, WPARAM(value), 0);
}

// value counts the radio buttons from nIDC: with the second of three checked it is 1, and with
// none checked -1. Passing -1 when filling clears the whole group.
void DDX_Radio(CDataExchangeRecord *pDX, int nIDC, int &value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group: from nIDC to the next control with WS_GROUP.
  int index = 0;
  // The first button carries WS_GROUP itself, so the style is tested only after stepping on. Other
  // controls within the group are passed over without being counted.
  do {
    if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
      } else {
        ::SendMessageA(hWnd, BM_SETCHECK, index == value, 0);
      }
      index++;
    }
    hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
  } while (hWnd && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP));
}

void DDX_CBString(CDataExchangeRecord *pDX, int nIDC, CString &value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = window_text(hWnd);
    return;
  }
  // CB_SELECTSTRING takes the first item that begins with the value, so "Ann" may select "Anna";
  // the exact variant below avoids that. With no match the text goes into the edit part.
  if (::SendMessageA(hWnd, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.operator LPCSTR())) == CB_ERR)
    ::SetWindowTextA(hWnd, value);
}

void DDX_CBStringExact(CDataExchangeRecord *pDX, int nIDC, CString &value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = window_text(hWnd);
    return;
  }
  // Looks for the whole string, without regard to case, starting from the top of the list.
  LRESULT i =
      ::SendMessageA(hWnd, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(value.operator LPCSTR()));
  if (i == CB_ERR)
    ::SetWindowTextA(hWnd, value);
  else
    ::SendMessageA(hWnd, CB_SETCURSEL, WPARAM(i), 0);
}

void DDX_CBIndex(CDataExchangeRecord *pDX, int nIDC, int &index) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  // No selection is -1 in both directions: CB_GETCURSEL returns it, and setting it clears the
  // selection.
  if (pDX->m_bSaveAndValidate)
    index = int(::SendMessageA(hWnd, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(hWnd, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_LBString(CDataExchangeRecord *pDX, int nIDC, CString &value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    LRESULT i = ::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
    // Emptied first, so a list with nothing selected gives an empty string and not the old value.
    value.Empty();
    if (i != LB_ERR) {
      LRESULT n = ::SendMessageA(hWnd, LB_GETTEXTLEN, WPARAM(i), 0);
      ::SendMessageA(hWnd, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(value.GetBuffer(int(n) + 1)));
      value.ReleaseBuffer();
    }
  } else {
    ::SendMessageA(hWnd, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.operator LPCSTR()));
  }
}

void DDX_LBIndex(CDataExchangeRecord *pDX, int nIDC, int &index) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = int(::SendMessageA(hWnd, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(hWnd, LB_SETCURSEL, WPARAM(index), 0);
}

// Call it right after the exchange of the same control: when filling, it limits the control that
// was prepared last, and only if that was an edit. When reading, it checks the length again, since
// the limit holds for typing but not for text set by the program.
void DDV_MaxChars(CDataExchangeRecord *pDX, const CString &value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // The edit takes no more than that.
    if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
      ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, WPARAM(nChars), 0);
    return;
  }
  if (value.GetLength() <= nChars) return;
  CString count, message;
  count.Format("%d", nChars);
  AfxFormatString1(message, AFX_IDP_PARSE_STRING_SIZE, count);
  AfxMessageBox(message, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
  pDX->Fail();
}

void DDV_MinMaxInt(CDataExchangeRecord *pDX, int value, int minVal, int maxVal) {
  check_range(pDX, value, minVal, maxVal, "%d", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxLong(CDataExchangeRecord *pDX, long value, long minVal, long maxVal) {
  check_range(pDX, value, minVal, maxVal, "%ld", AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchangeRecord *pDX, UINT value, UINT minVal, UINT maxVal) {
  check_range(pDX, value, minVal, maxVal, "%u", AFX_IDP_PARSE_UINT_RANGE);
}
void DDV_MinMaxDWord(CDataExchangeRecord *pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  check_range(pDX, value, minVal, maxVal, "%lu", AFX_IDP_PARSE_UINT_RANGE);
}

// ---------------------------------------------------------------- property pages

namespace {

INT_PTR CALLBACK page_dialog_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // The sheet's copy of the page record carries the page object.
  CPropertyPage *pPage = reinterpret_cast<CPropertyPage *>(reinterpret_cast<PROPSHEETPAGEA *>(lParam)->lParam);
  // The sheet creates its pages itself, so the object is attached here, at the first message that
  // carries the page record. WM_INITDIALOG is already on its way by then, hence the direct call of
  // HandleInitDialog.
  pPage->SubclassWindow(hWnd);
  return pPage->HandleInitDialog(wParam, lParam);
}

// The sheet's callback gets no pointer to the object, so DoModal and Create leave it here just
// before PropertySheet. It is per thread, as the callback runs on the thread that makes the sheet.
thread_local CPropertySheet *sheet_in_creation = nullptr;

int CALLBACK sheet_callback(HWND hWnd, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && sheet_in_creation) {
    CPropertySheet *pSheet = sheet_in_creation;
    // Cleared at the first use, so a sheet opened from within this one cannot be attached to the
    // same object.
    sheet_in_creation = nullptr;
    pSheet->SubclassWindow(hWnd);
    CRect made;
    ::GetWindowRect(hWnd, &made);
    // Where the system put the sheet; OnShowWindow compares with it to see whether the sheet has
    // been moved since.
    pSheet->m_ptMade = made.TopLeft();
  }
  return 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_psp(), m_bChanged(FALSE), m_hTemplateCopy(nullptr) {
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
  m_psp.dwSize = sizeof m_psp;
  // The page uses a template in memory, which BuildHeader finds and puts in pResource.
  m_psp.dwFlags = PSP_DLGINDIRECT;
  m_psp.pfnDlgProc = &page_dialog_proc;
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

CPropertyPage::~CPropertyPage() {}

void CPropertyPage::SetModified(BOOL bChanged) {
  // Kept even while the page has no window; the sheet is told only once there is one.
  m_bChanged = bChanged;
  if (m_hWnd == nullptr) return;
  HWND hSheet = ::GetParent(m_hWnd);
  ::SendMessageA(hSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// Goes through OnOK, which for a page only clears the changed mark and does not end a dialog. The
// controls have been read before, in OnKillActive.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnSetActive() {
  // Controls are filled the first time the page shows (at its creation).
  return TRUE;
}
// A failed check returns FALSE, and the sheet then stays on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
// Replaces CDialog's version, which would end the dialog: closing is up to the sheet.
void CPropertyPage::OnOK() { m_bChanged = FALSE; }
void CPropertyPage::OnCancel() {}

// Turns the sheet's notifications into the virtual calls and their BOOL answers into what the
// sheet expects. The sense is sometimes reversed: OnKillActive returning FALSE becomes TRUE, which
// refuses to leave the page.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  NMHDR *pNMHDR = reinterpret_cast<NMHDR *>(lParam);
  LRESULT lResult;
  switch (pNMHDR->code) {
    case PSN_SETACTIVE: lResult = OnSetActive() ? 0 : -1; break;
    case PSN_KILLACTIVE: lResult = OnKillActive() ? FALSE : TRUE; break;
    case PSN_APPLY: lResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
    case PSN_RESET:
      OnReset();
      lResult = 0;
      break;
    case PSN_QUERYCANCEL: lResult = OnQueryCancel() ? FALSE : TRUE; break;
    // Anything else is left to the base and must not touch the result slot below.
    default: return CDialog::OnNotify(wParam, lParam, pResult);
  }
  // The sheet reads the answer of a dialog through its result slot.
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
  *pResult = lResult;
  return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG *) { return FALSE; }  // the sheet's loop does it

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd *pParentWnd, UINT iSelectPage)
    : m_psh(), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
}
CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : m_psh(), m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {}

// The sheet opens as the framework's dialogs do when it first shows, laid
// out whole; a modal sheet counts as one over its disabled owner.
void CPropertySheet::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  // Centring is done once per opening; BuildHeader clears the mark for the next one.
  if (!bShow || m_bOpened) return;
  m_bOpened = TRUE;
  if (opens_centred(m_hWnd, m_ptMade, (m_psh.dwFlags & PSH_MODELESS) == 0)) CenterWindow();
}
CPropertySheet::~CPropertySheet() {
  // The system may have destroyed the sheet's window already, so the handle is checked first.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

// Only the pointer is kept and the sheet does not delete it, so the page has to outlive its use in
// the sheet.
void CPropertySheet::AddPage(CPropertyPage *pPage) { m_pages.Add(pPage); }
void CPropertySheet::RemovePage(CPropertyPage *pPage) {
  for (int i = 0; i < m_pages.GetSize(); i++) {
    if (m_pages[i] == pPage) {
      // Sent before the list changes, while i still names the same page in both.
      if (m_hWnd) ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, WPARAM(i), 0);
      m_pages.RemoveAt(i);
      return;
    }
  }
}
// Finds the page by its window handle, so a page the sheet has not created yet cannot be the
// answer.
CPropertyPage *CPropertySheet::GetActivePage() const {
  HWND hPage = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (int i = 0; i < m_pages.GetSize(); i++)
    if (GetPage(i)->m_hWnd == hPage) return GetPage(i);
  return nullptr;
}
BOOL CPropertySheet::SetActivePage(int nPage) {
  // Before the sheet exists the choice is stored as the start page for BuildHeader.
  if (m_hWnd == nullptr) {
    m_nStartPage = UINT(nPage);
    return TRUE;
  }
  return BOOL(::SendMessageA(m_hWnd, PSM_SETCURSEL, WPARAM(nPage), 0));
}
void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle) {
  m_strCaption = lpszText;
  if (m_hWnd) ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(lpszText));
}

// Fills the system's records from the page objects just before the sheet is made. The titles and
// the caption are pointers into the strings of the pages and the sheet, so these must not change
// until PropertySheet has read them.
void CPropertySheet::BuildHeader(PROPSHEETPAGEA *pPages) {
  m_bOpened = FALSE;
  for (int i = 0; i < m_pages.GetSize(); i++) {
    CPropertyPage *pPage = GetPage(i);
    HINSTANCE hInst = nullptr;
    pPage->m_psp.pResource = find_template(pPage->m_lpszTemplateName, hInst);
    pPage->m_psp.hInstance = hInst;
    if (!pPage->m_strCaption.IsEmpty()) {
      pPage->m_psp.dwFlags |= PSP_USETITLE;
      pPage->m_psp.pszTitle = pPage->m_strCaption;
    }
    // Copied last, when the record is complete; later changes to m_psp do not reach the array.
    pPages[i] = pPage->m_psp;
  }
  m_psh.dwSize = sizeof m_psh;
  // Added to the flags already there, so PSH_MODELESS from Create survives.
  m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  m_psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = UINT(m_pages.GetSize());
  m_psh.nStartPage = m_nStartPage;
  m_psh.ppsp = pPages;
  m_psh.pfnCallback = &sheet_callback;
}

INT_PTR CPropertySheet::DoModal() {
  PROPSHEETPAGEA pages[64];
  // The array takes 64 pages; more would be written past its end by BuildHeader.
  if (m_pages.GetSize() > 64) return -1;
  BuildHeader(pages);
  sheet_in_creation = this;
  INT_PTR nResult = ::PropertySheetA(&m_psh);
  // Cleared again in case the sheet failed before the callback took it.
  sheet_in_creation = nullptr;
  // The system has closed the windows by now, so sheet and pages let go of their handles and can
  // be shown again.
  if (m_hWnd) Detach();
  for (int i = 0; i < m_pages.GetSize(); i++)
    if (GetPage(i)->m_hWnd) GetPage(i)->Detach();
  // A negative result means the sheet could not be opened; zero is a cancel, and anything above
  // counts as OK.
  if (nResult < 0) return -1;
  return nResult > 0 ? IDOK : IDCANCEL;
}

BOOL CPropertySheet::Create(CWnd *pParentWnd, DWORD, DWORD) {
  static thread_local PROPSHEETPAGEA pages[64];
  if (m_pages.GetSize() > 64) return FALSE;
  m_pParentWnd = pParentWnd;
  m_psh.dwFlags |= PSH_MODELESS;
  BuildHeader(pages);
  sheet_in_creation = this;
  ::PropertySheetA(&m_psh);
  sheet_in_creation = nullptr;
  // The callback attaches the window while PropertySheet runs, so m_hWnd tells whether the sheet
  // was made.
  return m_hWnd != nullptr;
}

// Posted like a click on the button with that id, so the pages still get their notifications, and
// the sheet is still open when this returns.
void CPropertySheet::EndDialog(int nEndID) { ::PostMessageA(m_hWnd, WM_COMMAND, WPARAM(nEndID), 0); }

BOOL CPropertySheet::PreTranslateMessage(MSG *pMsg) {
  // For a modeless sheet the program's own loop has to offer it the keys; a modal one has its own
  // loop inside PropertySheet.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && (m_psh.dwFlags & PSH_MODELESS))
    return BOOL(::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
  return FALSE;
}

// ---------------------------------------------------------------- common dialogs

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
CCommonDialog::CCommonDialog(CWnd *pParentWnd) : CDialog(UINT(0), pParentWnd) { m_lpszTemplateName = nullptr; }
// The system's dialog closes itself, so CDialog's versions, which end the dialog, are replaced by
// empty ones.
void CCommonDialog::OnOK() {}
void CCommonDialog::OnCancel() {}

namespace {

// The system's file dialog that is to open centred, when it first shows
// (laid out whole then), and the hook of the thread's messages that sees it
// show, while a file dialog runs.
thread_local HWND file_dialog_to_centre = nullptr;

LRESULT CALLBACK file_dialog_show_hook(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
  if (code == HC_ACTION && sent->hwnd == file_dialog_to_centre && sent->message == WM_SHOWWINDOW && sent->wParam) {
    // Cleared before centring, because CenterWindow sends messages that pass through this hook
    // again.
    file_dialog_to_centre = nullptr;
    CWnd::FromHandle(sent->hwnd)->CenterWindow();
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

UINT_PTR CALLBACK file_hook_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  // The hook's dialog is the child dialog below the system's; the object is
  // attached to it, so notifications reach its maps.
  CFileDialog *pDlg = reinterpret_cast<CFileDialog *>(reinterpret_cast<OPENFILENAMEA *>(lParam)->lCustData);
  // The system makes this window, so the object is attached at its first useful message, as with a
  // property page.
  pDlg->SubclassWindow(hWnd);
  return pDlg->HandleInitDialog(wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd *pParentWnd)
    : CCommonDialog(pParentWnd), m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_bFileNameConfirmed(FALSE) {
  m_szFileName[0] = '\0';
  m_szFileTitle[0] = '\0';
  m_ofn.lStructSize = sizeof m_ofn;
  // The structure points into this object's own buffers and back to the object, so a CFileDialog
  // must not be copied or moved in memory.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpfnHook = &file_hook_proc;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  if (lpszDefExt) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  // Cut to the buffer's size with its NUL if the name is too long.
  if (lpszFileName) lstrcpynA(m_szFileName, lpszFileName, int(sizeof m_szFileName));
  if (lpszFilter) {
    // "text|pattern|...||": the system wants NUL separators.
    m_strFilter = lpszFilter;
    // "Text|*.txt||" becomes Text, NUL, *.txt, NUL, NUL: pairs of text and pattern, with an empty
    // string as the end.
    LPSTR p = m_strFilter.GetBuffer(0);
    for (; *p; p++)
      if (*p == '|') *p = '\0';
    // The length is passed on explicitly; without it ReleaseBuffer would look for the first NUL
    // and cut the string after the first text.
    m_strFilter.ReleaseBuffer(m_strFilter.GetLength());
    m_ofn.lpstrFilter = m_strFilter;
  }
}

CFileDialog::~CFileDialog() {}

INT_PTR CFileDialog::DoModal() {
  CWnd *pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_ofn.hwndOwner = pOwner ? pOwner->m_hWnd : nullptr;
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.hInstance == nullptr)
    m_ofn.hInstance = AfxFindResourceHandle(m_ofn.lpTemplateName, MAKEINTRESOURCEA(5));
  // Limited to this thread and to the time the dialog runs; it centres the dialog when it first
  // shows.
  HHOOK hShowHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &file_dialog_show_hook, nullptr, ::GetCurrentThreadId());
  BOOL bOK = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  if (hShowHook) ::UnhookWindowsHookEx(hShowHook);
  file_dialog_to_centre = nullptr;
  // The system has destroyed the hook's window, so the object only lets go of the handle. From
  // here on GetPathName reads the buffer.
  if (m_hWnd) Detach();
  return bOK ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnInitDialog() { return TRUE; }

CString CFileDialog::GetPathName() const {
  // The running dialog's own answer joins the folder shown and the text
  // typed, which is wrong for a typed full path: once the name is
  // confirmed, the buffer holds the path as the dialog resolved it.
  if (m_hWnd && ::IsWindow(m_hWnd) && !m_bFileNameConfirmed) {
    // While the dialog runs: the name it would answer now.
    char buf[MAX_PATH * 2];
    if (::SendMessageA(::GetParent(m_hWnd), CDM_GETFILEPATH, sizeof buf, reinterpret_cast<LPARAM>(buf)) > 0)
      return buf;
  }
  // With a single choice the buffer is the path. Otherwise the first of the names is put together
  // with its folder.
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0) return FileNames();
  POSITION pos = GetStartPosition();
  return pos ? GetNextPathName(pos) : CString();
}
CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  // For "C:\\docs\\a.txt" the last backslash is at 7 and the name starts at 8. With no backslash
  // the find gives -1, so the whole text is the name.
  return path.Mid(path.ReverseFind('\\') + 1);
}
CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // The extension comes without its dot, and only the last one counts: "a.tar.gz" gives "gz", and
  // GetFileTitle gives "a.tar".
  return dot < 0 ? CString() : name.Mid(dot + 1);
}
CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

// The names the dialog answered, in the buffer it was given: the dialog's
// own, or one the caller put in m_ofn.lpstrFile for a longer selection.
LPCSTR CFileDialog::FileNames() const { return m_ofn.lpstrFile ? m_ofn.lpstrFile : m_szFileName; }

POSITION CFileDialog::GetStartPosition() const {
  // A position is a pointer into the name buffer, so it is good only until the buffer changes, as
  // when the dialog runs again. An empty buffer gives null, which ends a loop before it starts.
  LPCSTR names = FileNames();
  return names[0] ? reinterpret_cast<POSITION>(const_cast<char *>(names)) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION &pos) const {
  // One name: the path itself.  Several: the folder, then NUL-separated
  // names, ended by two NULs.
  LPCSTR p = reinterpret_cast<LPCSTR>(pos);
  LPCSTR dir = FileNames();
  size_t dirLen = std::strlen(dir);
  // Even with multiple selection allowed, one chosen file comes as a full path. Only text after
  // the first NUL shows that the first string is a folder, as in C:\\docs, NUL, a.txt, NUL, b.txt,
  // NUL, NUL.
  BOOL bMulti = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && dir[dirLen + 1] != '\0';
  if (!bMulti) {
    pos = nullptr;
    return dir;
  }
  if (p == dir) p += dirLen + 1;  // the first name follows the folder
  CString path(dir);
  // A drive's root folder already ends in a backslash, so none is added there.
  if (path.Right(1) != "\\") path += '\\';
  path += p;
  LPCSTR next = p + std::strlen(p) + 1;
  // An empty string after this name is the end of the list, and pos becomes null.
  pos = *next ? reinterpret_cast<POSITION>(const_cast<char *>(next)) : nullptr;
  return path;
}

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  NMHDR *pNMHDR = reinterpret_cast<NMHDR *>(lParam);
  LRESULT lResult = 0;
  switch (pNMHDR->code) {
    case CDN_INITDONE: {
      // The system's dialog (this one's parent) opens as the framework's
      // own dialogs do, centred when it first shows, laid out whole.
      HWND hDialog = ::GetParent(m_hWnd);
      // Taken before OnInitDone, which may move the dialog; opens_centred then sees that it did.
      CRect made;
      ::GetWindowRect(hDialog, &made);
      OnInitDone();
      HWND hOwner = ::GetWindow(hDialog, GW_OWNER);
      if (!::IsWindowVisible(hDialog) &&
          opens_centred(hDialog, made.TopLeft(), hOwner && !::IsWindowEnabled(hOwner)))
        file_dialog_to_centre = hDialog;
      break;
    }
    case CDN_SELCHANGE: OnFileNameChange(); break;
    case CDN_FOLDERCHANGE: OnFolderChange(); break;
    case CDN_TYPECHANGE: OnTypeChange(); break;
    case CDN_FILEOK: {
      // The dialog has written the confirmed name into its structure's
      // buffer (the caller's own, or a copy the system made).
      const OPENFILENAMEA *pOfn = reinterpret_cast<OFNOTIFYA *>(pNMHDR)->lpOFN;
      if (pOfn && pOfn->lpstrFile && pOfn->lpstrFile != m_szFileName) {
        // Copies no more than the smaller of the two buffers holds. The copy is by bytes, as a
        // string copy would stop at the first NUL and lose the names after the folder.
        size_t nBytes = std::min<size_t>(sizeof m_szFileName, pOfn->nMaxFile);
        std::memcpy(m_szFileName, pOfn->lpstrFile, nBytes);
        m_szFileName[sizeof m_szFileName - 1] = '\0';
      }
      // Set just around the call, so GetPathName inside OnFileNameOK reads the buffer instead of
      // asking the dialog. It is cleared afterwards because the dialog may stay open for another
      // choice.
      m_bFileNameConfirmed = TRUE;
      lResult = OnFileNameOK() ? 1 : 0;  // nonzero keeps the dialog open
      m_bFileNameConfirmed = FALSE;
      break;
    }
    default: return CCommonDialog::OnNotify(wParam, lParam, pResult);
  }
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
  *pResult = lResult;
  return TRUE;
}

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC *, CWnd *pParentWnd)
    : CCommonDialog(pParentWnd), m_cf(), m_lf() {
  m_cf.lStructSize = sizeof m_cf;
  // Points into this object, so the chosen font ends up in m_lf, where GetCurrentFont reads it.
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = dwFlags | CF_SCREENFONTS;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    // Without this flag the dialog would ignore the font just copied.
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

INT_PTR CFontDialog::DoModal() {
  CWnd *pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_cf.hwndOwner = pOwner ? pOwner->m_hWnd : nullptr;
  return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONTA lplf) { *lplf = m_lf; }

// ---------------------------------------------------------------- the application's file commands

void CWinApp::OnFileOpen() {
  // Gathers name and pattern pairs from the document templates, in list order. A template with no
  // filter name or no extension is left out. The extension brings its own dot: the name "Text"
  // with ".txt" adds "Text|*.txt|".
  CString filter;
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
    CDocumentTemplate *pTemplate = static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos));
    CString name, ext;
    if (pTemplate->GetDocString(name, CDocumentTemplate::filterName) && !name.IsEmpty() &&
        pTemplate->GetDocString(ext, CDocumentTemplate::filterExt) && !ext.IsEmpty())
      filter += name + "|*" + ext + "|";
  }
  CString all;
  all.LoadString(AFX_IDS_ALLFILTER);
  // The entry for all files comes last and its double bar ends the list, so the filter is complete
  // even without any template.
  filter += all + "|*.*||";
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter);
  if (dlg.DoModal() == IDOK) OpenDocumentFile(dlg.GetPathName());
}

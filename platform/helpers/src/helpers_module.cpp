// The library's entry, dialog and list bases, the message box and the console
// request.
#include "helpers.h"

namespace {
AFX_EXTENSION_MODULE helpers_module = {FALSE, nullptr, nullptr};
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) return AfxInitExtensionModule(helpers_module, hInstance);
  if (dwReason == DLL_PROCESS_DETACH) AfxTermExtensionModule(helpers_module);
  return TRUE;
}

void InitialiseHelpersDLL() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  new CDynLinkLibrary(helpers_module);
}

// ------------------------------------------------------------------ CTEV3Dialog
IMPLEMENT_DYNAMIC(CTEV3Dialog, CDialog)

BEGIN_MESSAGE_MAP(CTEV3Dialog, CDialog)
ON_BN_CLICKED(IDHELP, OnHelpButton)
END_MESSAGE_MAP()

CTEV3Dialog::CTEV3Dialog(UINT nIDTemplate, CWnd *pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_nTemplateId(nIDTemplate) {
  m_nIDHelp = nIDTemplate;
}

CTEV3Dialog::~CTEV3Dialog() {}

void CTEV3Dialog::DoDataExchange(CDataExchangeRecord *pDX) { CDialog::DoDataExchange(pDX); }

unsigned long CTEV3Dialog::FireControlEvent(tagTARGETS, long, LONG_PTR, long) { return kHelpersUnknownRequest; }

// The help of the dialog's template.
void CTEV3Dialog::OnHelpButton() {
  if (CWinApp *app = AfxGetApp()) app->WinHelp(0x20000 + m_nTemplateId, HELP_CONTEXT);
}

// ------------------------------------------------------------------ sheets and lists
IMPLEMENT_DYNAMIC(CTEV3PropertySheet, CPropertySheet)

CTEV3PropertySheet::CTEV3PropertySheet(UINT nIDCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

CTEV3PropertySheet::~CTEV3PropertySheet() {}

IMPLEMENT_DYNAMIC(CTEV3ListCtrl, CListCtrl)

CTEV3ListCtrl::CTEV3ListCtrl(int nColumns) : m_nColumns(nColumns > 0 ? nColumns : 1) {}

CTEV3ListCtrl::~CTEV3ListCtrl() {}

BOOL CTEV3ListCtrl::CreateList(const RECT &rect, CWnd *pParentWnd, UINT nID) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, rect, pParentWnd, nID))
    return FALSE;
  SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  int width = (rect.right - rect.left) / m_nColumns;
  for (int i = 0; i < m_nColumns; i++) InsertColumn(i, "", LVCFMT_LEFT, width);
  return TRUE;
}

// ------------------------------------------------------------------ engine values
CGUIExpression::CGUIExpression(CDBE_Value *value) : m_pValue(value), m_nUses(1) {
  if (m_pValue) m_pValue->SetGUIHandle(this);
}

CGUIExpression::~CGUIExpression() {
  if (m_pValue && CQuillet::IsLiveObject(m_pValue) && m_pValue->GetGUIHandle() == this)
    m_pValue->SetGUIHandle(nullptr);
}

CTEV3IORequest::CTEV3IORequest(CDBEC_IORequest *request, CEvent *release) : m_pRequest(request), m_pEvent(release) {}

CTEV3IORequest::~CTEV3IORequest() {}

void CTEV3IORequest::Release() {
  if (m_pEvent) m_pEvent->SetEvent();
}

// ------------------------------------------------------------------ message box
namespace {

// Inside a member called by an automation client no box is shown, since no
// person may be there to close it: its text goes to the client as the call's
// failure (after the text of a failure met before it, whose code it keeps),
// and the box answers its refusing button.
int ReportBoxToClient(const CString &text, UINT type) {
  CString description = text, earlier;
  SCODE code = E_FAIL;
  if (CCmdTarget::GetPendingDispatchError(earlier, code) && !earlier.IsEmpty()) description += "\n" + earlier;
  CCmdTarget::SetPendingDispatchError(0, description, code);
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

}  // namespace

int VYXMessageBox(const char *text, UINT type, UINT helpId) {
  if (CCmdTarget::InDispatchCall()) return ReportBoxToClient(text ? text : "", type);
  return AfxMessageBox(text, type, helpId);
}

int VYXMessageBox(unsigned stringId, UINT type, UINT helpId) {
  if (CCmdTarget::InDispatchCall()) {
    CString text;
    text.LoadString(stringId);
    return ReportBoxToClient(text, type);
  }
  return AfxMessageBox(static_cast<UINT>(stringId), type, helpId);
}

// The main frame as the engine sees it: the frame of the status bar of the
// site manager, the host of the view bars and the source
// documents, and the router's parent; the processor views and files it
// opens for them.
#include "frame_host.h"
#include "image.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "router.h"
#include "site_man.h"
#include "site_tables.h"
#include "target_objects.h"
#include "tev3err.h"
#include "text_view_site.h"
#include "tev3_file.h"
#include "view_bar.h"
#include "vyx_resources.h"

// ------------------------------------------------------------------ views and files
void CMainFrame::OpenProcessorView(int nKind) {
  if (nKind == PROCVIEW_Trace && GetTraceState() == 0) return;
  CUnit *unit = nullptr;
  if (!m_pSiteMan || m_pSiteMan->GetCurrentUnit(unit) != SITEMAN_Ok || !unit) return;
  m_pSiteMan->OpenProcessorView(unit, nKind);
}

// A site's request gives a start and a length: the range's last byte is
// start + length - 1, and without a length the end is left for the user.
void CMainFrame::ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) {
  ShowSearchMemory(pUnit, nStart, nLength ? nStart + nLength - 1 : 0, lpszText, nLength != 0);
}

void CMainFrame::ShowSearchMemory(CUnit *pUnit, unsigned long nStart, unsigned long nEnd, LPCSTR lpszText,
                                  BOOL bHasEnd) {
  if (!m_pSearchMemoryDlg || !m_pSearchMemoryDlg->m_hWnd || m_pSearchMemoryDlg->IsWindowVisible()) return;
  if (ISearchMemoryDlg *search = dynamic_cast<ISearchMemoryDlg *>(m_pSearchMemoryDlg))
    search->Setup(pUnit, nStart, nEnd, lpszText, bHasEnd);
  m_pSearchMemoryDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::OnSearchMemory() { ShowSearchMemory(nullptr, 0, 4096, "", TRUE); }

void CMainFrame::OnFlashDownload() {
  if (m_pApp) m_pApp->RunFlashDownloadDlg(this);
}

void CMainFrame::OnSourcePath() {
  if (m_pApp) m_pApp->RunSetSourcePathDlg(this);
}

unsigned long CMainFrame::OpenFile(LPCSTR lpszPath, int bAddToRecent) {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (!router) return ROUTER_ConnectFailed;
  CDBEC_FileRequest request(lpszPath);
  CDBEC_Single single;
  unsigned long status = router->OpenFile(&request, &single);
  CDBE_File *file = dynamic_cast<CDBE_File *>(single.GetValue().GetObject());
  if (StatusOK(status) && file && m_pSiteMan) {
    m_pSiteMan->AddFileObject(file, FALSE);
    CTEV3File *object = static_cast<CTEV3File *>(file->GetGUIHandle());
    // A source of a loaded image opens as that image's source view (its
    // unit's), where points are set and the execution place is shown; any
    // other file opens in a window of no unit.
    CUnit *unit = nullptr;
    if (CImage *image = object ? object->GetImageObject() : nullptr) {
      int position = 0;
      unit = static_cast<CUnit *>(image->GetNextContainedOfKind(TARGETOBJ_Unit, position));
    }
    ITextView *view = nullptr;
    m_pSiteMan->OpenDocument(unit, object, GetFirstDocTemplate(), view);
    if (bAddToRecent) AddToRecentFiles(lpszPath);
  }
  single.Clear();
  // A file that did not open: a box with the engine's words, which name the
  // file and why (shown once where the engine's own box has just said so).
  if (!StatusOK(status)) CTEVError(status).ProcessErrorCode(nullptr);
  return status;
}

// ------------------------------------------------------------------ messages
void CMainFrame::SendFrameMessage(UINT message) {
  if (m_hWnd) SendMessage(message, 0, 0);
}

void CMainFrame::PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd) PostMessage(message, wParam, lParam);
}

void CMainFrame::SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd) SendMessage(message, wParam, lParam);
}

// ------------------------------------------------------------------ the host of the bars and documents
IViewBar *CMainFrame::NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) {
  return new CViewBar(m_pApp, descriptor, dwStyleFlags);
}

void CMainFrame::GetFrameRect(RECT &rect) const {
  if (m_hWnd)
    GetWindowRect(&rect);
  else
    rect = RECT();
}

void CMainFrame::ShowViewBar(IViewBar *bar, BOOL bShow) {
  CControlBar *control = dynamic_cast<CControlBar *>(bar);
  if (control && control->m_hWnd) ShowControlBar(control, bShow, FALSE);
}

void CMainFrame::ActivateFloatingFrame(IViewBar *bar) {
  CTEVSizeControlBar *sizing = dynamic_cast<CTEVSizeControlBar *>(bar);
  CWnd *floating = sizing ? sizing->GetFloatingFrame() : nullptr;
  if (floating && floating->m_hWnd && MDIGetActive() != floating) MDIActivate(floating);
}

CSize CMainFrame::GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState, LPCSTR lpszInstanceKey) {
  return CTEVMDIFrameWndSizeDock::GetBarSize(nControlId, dwDockStyle, nViewState, lpszInstanceKey);
}

BOOL CMainFrame::IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey) {
  return CTEVMDIFrameWndSizeDock::IsWindowOpen(nControlId, lpszInstanceKey);
}

int CMainFrame::GetViewState() const { return CTEVMDIFrameWndSizeDock::GetViewState(); }

void CMainFrame::BeginViewRestore() {
  if (m_hWndMDIClient) ::SendMessageA(m_hWndMDIClient, WM_SETREDRAW, FALSE, 0);
}

void CMainFrame::EndViewRestore() {
  // The docked views back where they stood when they were saved, all
  // together: a view stands in a line that views opened after it may fill.
  if (m_hWnd && m_pApp) RestoreSizeBarState(m_pApp->GetSettings().GetInstanceName());
  if (m_hWndMDIClient) {
    ::SendMessageA(m_hWndMDIClient, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(m_hWndMDIClient, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
  if (m_hWnd) {
    RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    SetActiveWindow();
  }
}

CDocumentTemplate *CMainFrame::GetFirstDocTemplate() {
  CWinApp *app = AfxGetApp();
  POSITION position = app ? app->GetFirstDocTemplatePosition() : nullptr;
  return position ? app->GetNextDocTemplate(position) : nullptr;
}

ITextDocument *CMainFrame::OpenTextDocument(CDocumentTemplate *doc_template) {
  if (!doc_template) return nullptr;
  return dynamic_cast<ITextDocument *>(doc_template->OpenDocumentFile(nullptr));
}

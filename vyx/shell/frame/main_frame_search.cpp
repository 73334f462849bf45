// The main frame's Search Source service and command.
#include "frame_host.h"
#include "main_frame.h"
#include "router.h"
#include "search_source_setup.h"

// Opens the search dialog, either for a unit and view a caller names or, from the command, for the
// active MDI child's view. Both ways end in one routine, which fills the dialog before showing it
// and leaves a visible one untouched.
void CMainFrame::ShowSearchSourceDlg(CUnit *pUnit, CView *pView, LPCSTR lpszText) {
  CDialog *dialog = m_pSearchSourceDlg;
  if (!dialog || !dialog->m_hWnd || dialog->IsWindowVisible()) return;
  ISearchSourceSetup *setup = dynamic_cast<ISearchSourceSetup *>(dialog);
  if (!setup) return;
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  setup->Setup(router, pUnit, pView, lpszText ? lpszText : "", m_settings.m_nTabSize);
  dialog->ShowWindow(SW_SHOW);
}

void CMainFrame::OnSearchSource() {
  CUnit *unit = nullptr;
  CString text;
  CView *view = nullptr;
  ISearchSourceSetup *setup = dynamic_cast<ISearchSourceSetup *>(m_pSearchSourceDlg);
  if (CMDIChildWnd *child = m_hWnd ? MDIGetActive() : nullptr) view = child->GetActiveView();
  // A view that ReadView cannot read is passed on as null.
  if (view && (!setup || !setup->ReadView(view, unit, text))) view = nullptr;
  ShowSearchSourceDlg(unit, view, text);
}

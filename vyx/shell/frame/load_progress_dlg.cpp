// The "Loading Image" dialog.
#include "load_progress_dlg.h"

#include "frame_host.h"
#include "router.h"
#include "shell_host.h"
#include "site_man.h"
#include "target_objects.h"
#include "vyx_resources.h"

CLoadProgressDlg::CLoadProgressDlg(IFrameHost *pApp) : CDialog(IDD_LOAD_PROGRESS), m_pApp(pApp) {}

CLoadProgressDlg::~CLoadProgressDlg() {
  // The window must go before the members do, since m_bar may still be subclassed to a control
  // inside it.
  if (m_hWnd) DestroyWindow();
}

BOOL CLoadProgressDlg::CreateHidden(CWnd *pOwner) { return Create(IDD_LOAD_PROGRESS, pOwner); }

// The bar is attached on first use, which needs the dialog's window; null means there is no window
// yet or attaching failed.
CProgressCtrl *CLoadProgressDlg::GetBar() {
  if (m_bar.m_hWnd == nullptr && m_hWnd) m_bar.SubclassDlgItem(IDC_LOAD_PROGRESS_BAR, this);
  return m_bar.m_hWnd ? &m_bar : nullptr;
}

BOOL CLoadProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CProgressCtrl *bar = GetBar()) bar->SetRange(0, 100);
  CenterWindow(GetOwner());
  return TRUE;
}

void CLoadProgressDlg::OnCancel() {
  CSiteMan *siteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (siteMan && router) {
    int position = 0;
    CUnit *unit = nullptr;
    while (siteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
      CDBE_Thread *thread = unit->GetEngineThread();
      CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
      // Units without an engine thread or processor are passed by, and a unit already marked
      // running is left alone: only a load in progress is stopped.
      if (unit->IsRunning() || !processor || !processor->IsLoading()) continue;
      router->Stop(thread, DBE_BREAK_Hardware);
      vyx_shell_host::sleep_ms(10);
    }
  }
  m_bStopped = TRUE;
  ShowWindow(SW_HIDE);
}

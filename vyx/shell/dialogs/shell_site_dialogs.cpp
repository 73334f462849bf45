// The site manager's file dialogs as the program runs them.
#include "shell_site_dialogs.h"

#include "file_dialogs.h"

INT_PTR CShellSiteDialogs::RunLoadImageDlg(CDBE_Processor *pProcessor, int bLoadImage) {
  CLoadImageDlg dialog(AfxGetMainWnd(), m_siteMan(), pProcessor, bLoadImage);
  return dialog.DoModal();
}

INT_PTR CShellSiteDialogs::RunLoadSymbolsDlg(CDBE_Processor *pProcessor) {
  CLoadSymbolsDlg dialog(AfxGetMainWnd(), m_siteMan(), pProcessor);
  return dialog.DoModal();
}

INT_PTR CShellSiteDialogs::RunLoadMemoryDlg(CDBE_Processor *pProcessor) {
  CLoadMemoryDlg dialog(AfxGetMainWnd(), m_siteMan(), pProcessor);
  return dialog.DoModal();
}

INT_PTR CShellSiteDialogs::RunSaveMemoryDlg(CDBE_Processor *pProcessor) {
  CSaveMemoryDlg dialog(AfxGetMainWnd(), m_siteMan(), pProcessor);
  return dialog.DoModal();
}

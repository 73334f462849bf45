// The site manager's file dialogs as the program runs them.
#include "shell_site_dialogs.h"

#include "file_dialogs.h"
#include "source_dialogs.h"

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

INT_PTR CShellSiteDialogs::RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) {
  CAddRegisterDlg dialog(static_cast<tagSITE_ADD_REGISTER_BLOCK *>(pBlock), pSiteMan, AfxGetMainWnd());
  return dialog.DoModal();
}

INT_PTR CShellSiteDialogs::RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen,
                                            CImage *&pImage) {
  COpenSourceDlg dialog(nListKind, pObject, pUnit, AfxGetMainWnd());
  chosen.RemoveAll();
  pImage = nullptr;
  INT_PTR answer = dialog.DoModal();
  if (answer != IDOK) return answer;
  for (CTEV3Object *object : dialog.GetChosen()) chosen.Add(object);
  pImage = dialog.GetImage();
  return answer;
}

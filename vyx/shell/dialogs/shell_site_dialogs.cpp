// The site manager's dialogs as the program runs them.
#include "shell_site_dialogs.h"

#include "add_watch_dlg.h"
#include "file_dialogs.h"
#include "source_dialogs.h"
#include "status_words.h"

// The site manager is asked for through m_siteMan() at the moment of the call and no pointer is
// kept, so the dialog gets the current one, null included when it is gone. The dialog is modal and
// lives on the stack; DoModal's answer goes back unchanged.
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

// The block comes in untyped and static_cast checks nothing, so the caller must pass a
// tagSITE_ADD_REGISTER_BLOCK. The site manager is the caller's argument here, not the one
// m_siteMan answers.
INT_PTR CShellSiteDialogs::RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) {
  CAddRegisterDlg dialog(static_cast<tagSITE_ADD_REGISTER_BLOCK *>(pBlock), pSiteMan, AfxGetMainWnd());
  return dialog.DoModal();
}

INT_PTR CShellSiteDialogs::RunAddWatchDlg(void *pBlock) {
  CAddWatchDlg dialog(m_siteMan(), m_router(), AfxGetMainWnd());
  dialog.SetRequestRecord(static_cast<tagADD_WATCH_RECORD *>(pBlock));
  return dialog.DoModal();
}

// The expression and the tab are set before AddWatches runs because no controls are shown to read
// them from. DoModal is not called.
int CShellSiteDialogs::AddWatches(LPCSTR lpszExpression, LONG_PTR nValue, CUnit *pUnit, int bSystem,
                                  LONG_PTR *pWord2, LONG_PTR *pWord3) {
  CAddWatchDlg dialog(m_siteMan(), m_router(), AfxGetMainWnd());
  dialog.SetInitialExpression(lpszExpression);
  dialog.SetTab(int(nValue));
  dialog.AddWatches(pUnit, bSystem ? TRUE : FALSE, pWord2, pWord3);
  return SITEMAN_Ok;
}

BOOL CShellSiteDialogs::RunSaveFileDlg(LPCSTR lpszDefExt, DWORD dwFlags, LPCSTR lpszFilter, CString &strPath) {
  CFileDialog dialog(FALSE, lpszDefExt, nullptr, dwFlags, lpszFilter, AfxGetMainWnd());
  // strPath is written after OK alone, so a cancelled dialog leaves the caller's string as it was.
  if (dialog.DoModal() != IDOK) return FALSE;
  strPath = dialog.GetPathName();
  return TRUE;
}

INT_PTR CShellSiteDialogs::RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen,
                                            CImage *&pImage) {
  COpenSourceDlg dialog(nListKind, pObject, pUnit, AfxGetMainWnd());
  // Both outputs are cleared before the dialog opens, so a cancel leaves an empty array and a null
  // image rather than what the caller had there.
  chosen.RemoveAll();
  pImage = nullptr;
  INT_PTR answer = dialog.DoModal();
  if (answer != IDOK) return answer;
  for (CTEV3Object *object : dialog.GetChosen()) chosen.Add(object);
  pImage = dialog.GetImage();
  return answer;
}

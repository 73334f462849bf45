// CShellSiteDialogs: the site manager's dialogs as the program runs them.
// Add Register, Open Source and the file dialogs of loading an image or its
// symbols and of loading and saving memory are this library's, made over
// the main window with the application's site manager; the others go to the
// dialogs given.
#ifndef VYX_SHELL_DIALOGS_SHELL_SITE_DIALOGS_H
#define VYX_SHELL_DIALOGS_SHELL_SITE_DIALOGS_H

#include <functional>

#include "site_dialogs.h"

class CShellSiteDialogs : public ISiteDialogs {
 public:
  // siteMan answers the application's site manager (null when it is gone).
  CShellSiteDialogs(std::function<CSiteMan *()> siteMan, ISiteDialogs &others)
      : m_siteMan(std::move(siteMan)), m_others(others) {}

  INT_PTR RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) override;
  INT_PTR RunAddWatchDlg(void *pBlock) override { return m_others.RunAddWatchDlg(pBlock); }
  int AddWatches(LPCSTR lpszExpression, LONG_PTR nValue, CUnit *pUnit, int bSystem, LONG_PTR *pWord2,
                 LONG_PTR *pWord3) override {
    return m_others.AddWatches(lpszExpression, nValue, pUnit, bSystem, pWord2, pWord3);
  }
  INT_PTR RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen,
                           CImage *&pImage) override;
  INT_PTR RunLoadImageDlg(CDBE_Processor *pProcessor, int bLoadImage) override;
  INT_PTR RunLoadSymbolsDlg(CDBE_Processor *pProcessor) override;
  INT_PTR RunLoadMemoryDlg(CDBE_Processor *pProcessor) override;
  INT_PTR RunSaveMemoryDlg(CDBE_Processor *pProcessor) override;
  BOOL RunSaveFileDlg(LPCSTR lpszDefExt, DWORD dwFlags, LPCSTR lpszFilter, CString &strPath) override {
    return m_others.RunSaveFileDlg(lpszDefExt, dwFlags, lpszFilter, strPath);
  }

 private:
  std::function<CSiteMan *()> m_siteMan;
  ISiteDialogs &m_others;
};

#endif

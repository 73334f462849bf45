// CShellSiteDialogs: the site manager's dialogs as the program runs them,
// made over the main window with the application's site manager: Add
// Register, Open Source and the file dialogs of loading an image or its
// symbols and of loading and saving memory (this library's), Add Watch,
// shown or not (the action points', with the application's router), and
// the framework's save-file dialog.
#ifndef VYX_SHELL_DIALOGS_SHELL_SITE_DIALOGS_H
#define VYX_SHELL_DIALOGS_SHELL_SITE_DIALOGS_H

#include <functional>

#include "site_dialogs.h"

class CRouter;

class CShellSiteDialogs : public ISiteDialogs {
 public:
  // siteMan and router answer the application's site manager and router
  // (null when they are gone).
  CShellSiteDialogs(std::function<CSiteMan *()> siteMan, std::function<CRouter *()> router)
      : m_siteMan(std::move(siteMan)), m_router(std::move(router)) {}

  INT_PTR RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) override;
  INT_PTR RunAddWatchDlg(void *pBlock) override;
  // The Add Watch dialog, not shown, adds the expression on the tab of the
  // value word; SITEMAN_Ok once it ran (it reports its own failures).
  int AddWatches(LPCSTR lpszExpression, LONG_PTR nValue, CUnit *pUnit, int bSystem, LONG_PTR *pWord2,
                 LONG_PTR *pWord3) override;
  INT_PTR RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen,
                           CImage *&pImage) override;
  INT_PTR RunLoadImageDlg(CDBE_Processor *pProcessor, int bLoadImage) override;
  INT_PTR RunLoadSymbolsDlg(CDBE_Processor *pProcessor) override;
  INT_PTR RunLoadMemoryDlg(CDBE_Processor *pProcessor) override;
  INT_PTR RunSaveMemoryDlg(CDBE_Processor *pProcessor) override;
  BOOL RunSaveFileDlg(LPCSTR lpszDefExt, DWORD dwFlags, LPCSTR lpszFilter, CString &strPath) override;

 private:
  std::function<CSiteMan *()> m_siteMan;
  std::function<CRouter *()> m_router;
};

#endif

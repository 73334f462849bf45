// Plain forms of the engine's neighbours that the application holds until
// they are built: dialogs that are not shown (each answers as a cancelled
// dialog).
#ifndef VYX_SHELL_APP_PLAIN_NEIGHBOURS_H
#define VYX_SHELL_APP_PLAIN_NEIGHBOURS_H

#include "framework.h"
#include "site_dialogs.h"

class CNoSiteDialogs : public ISiteDialogs {
 public:
  INT_PTR RunAddRegisterDlg(void *, CSiteMan *) override { return IDCANCEL; }
  INT_PTR RunAddWatchDlg(void *) override { return IDCANCEL; }
  int AddWatches(LPCSTR, LONG_PTR, CUnit *, int, LONG_PTR *, LONG_PTR *) override;
  INT_PTR RunOpenSourceDlg(int, CTEV3Object *, CUnit *, CPtrArray &, CImage *&pImage) override {
    pImage = nullptr;
    return IDCANCEL;
  }
  INT_PTR RunLoadImageDlg(CDBE_Processor *, int) override { return IDCANCEL; }
  INT_PTR RunLoadSymbolsDlg(CDBE_Processor *) override { return IDCANCEL; }
  INT_PTR RunLoadMemoryDlg(CDBE_Processor *) override { return IDCANCEL; }
  INT_PTR RunSaveMemoryDlg(CDBE_Processor *) override { return IDCANCEL; }
  BOOL RunSaveFileDlg(LPCSTR, DWORD, LPCSTR, CString &) override { return FALSE; }
};

#endif

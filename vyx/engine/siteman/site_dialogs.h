// ISiteDialogs: the dialogs the site manager opens, each run modally over
// the main frame: Add Register (CAddRegisterDlg) and Add Watch (CAddWatchDlg)
// for a request block, the watches added by processor through an Add Watch
// dialog that is not shown, Open Source (COpenSourceDlg), the file dialogs
// of loading an image or its symbols and of loading and saving memory
// (CLoadImageDlg, CLoadSymbolsDlg, CLoadMemoryDlg, CSaveMemoryDlg), which do
// their work themselves, and a save-file dialog.
#ifndef VYX_ENGINE_SITEMAN_SITE_DIALOGS_H
#define VYX_ENGINE_SITEMAN_SITE_DIALOGS_H

#include "framework.h"
#include "quillet.h"

class CImage;
class CProcessor;
class CSiteMan;
class CTEV3Object;
class CUnit;

class ISiteDialogs {
 public:
  virtual ~ISiteDialogs() = default;
  // Add Register for the block of REQ_AddRegisterDialog, with the site
  // manager.
  virtual INT_PTR RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) = 0;
  // Add Watch for the block of REQ_AddWatchDialog.
  virtual INT_PTR RunAddWatchDlg(void *pBlock) = 0;
  // An Add Watch dialog that is not shown adds the expression of the block
  // of REQ_AddWatchesToSystemView or REQ_AddWatchesToUnitView for a unit to
  // the Watch system view (bSystem 1) or the unit's Watch view (0), on the
  // tab of the block's value word; the words at the two addresses are not
  // read.
  virtual int AddWatches(LPCSTR lpszExpression, LONG_PTR nValue, CUnit *pUnit, int bSystem, LONG_PTR *pWord2,
                         LONG_PTR *pWord3) = 0;
  // Open Source: a list of the source files (kind 5) or units (kind 4) of
  // an object for a unit; after IDOK the chosen objects, in list order, and
  // the image the files are to be shown for (null when the dialog names
  // none).
  virtual INT_PTR RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen,
                                   CImage *&pImage) = 0;
  // The file dialogs for an engine processor; bLoadImage: 1 Load Image, 0
  // Load Debug Symbols through the Load Image dialog.
  virtual INT_PTR RunLoadImageDlg(CDBE_Processor *pProcessor, int bLoadImage) = 0;
  virtual INT_PTR RunLoadSymbolsDlg(CDBE_Processor *pProcessor) = 0;
  virtual INT_PTR RunLoadMemoryDlg(CDBE_Processor *pProcessor) = 0;
  virtual INT_PTR RunSaveMemoryDlg(CDBE_Processor *pProcessor) = 0;
  // The framework's save-file dialog with a default extension, its option
  // flags and a filter; TRUE with the chosen path when the user confirmed.
  virtual BOOL RunSaveFileDlg(LPCSTR lpszDefExt, DWORD dwFlags, LPCSTR lpszFilter, CString &strPath) = 0;
};

#endif

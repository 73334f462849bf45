// The Add Watch dialog as far as its watch-only list and the site manager
// use it: the dialog receives the list's requests through the dialog base's
// FireControlEvent and names the unit (the target object) its watch is for;
// the site manager runs it modally for a request block (request 33) and adds
// watches by processor without showing it (requests 36 and 37).
#ifndef VYX_ENGINE_ACTIONPOINTS_ADD_WATCH_DLG_H
#define VYX_ENGINE_ACTIONPOINTS_ADD_WATCH_DLG_H

#include "helpers.h"

class CProcessor;
class CRouter;
class CSiteMan;
class CTargetObj;

class CAddWatchDlg : public CTEV3Dialog {
 public:
  explicit CAddWatchDlg(CWnd *pParent = nullptr);
  CAddWatchDlg(CSiteMan *pSiteMan, CRouter *pRouter, CWnd *pParent = nullptr);
  // The unit chosen in the dialog, or null.
  CTargetObj *GetUnit() const;
  // The request block the modal dialog serves (request 33).
  void SetRequestBlock(void *pBlock);
  INT_PTR DoModal() override;
  // Adds the watches of the words at the two addresses for the processor,
  // to its Watch view (nToProcessorView 1) or the Watch system view (0).
  int AddWatches(CProcessor *pProcessor, int nToProcessorView, LONG_PTR *pWords, LONG_PTR *pCount);
};

#endif

// The Add Watch dialog as far as its watch-only list uses it: the dialog
// receives the list's requests through the dialog base's FireControlEvent,
// and names the unit (the target object) its watch is for.
#ifndef VYX_ENGINE_ACTIONPOINTS_ADD_WATCH_DLG_H
#define VYX_ENGINE_ACTIONPOINTS_ADD_WATCH_DLG_H

#include "helpers.h"

class CTargetObj;

class CAddWatchDlg : public CTEV3Dialog {
 public:
  explicit CAddWatchDlg(CWnd *pParent = nullptr);
  // The unit chosen in the dialog, or null.
  CTargetObj *GetUnit() const;
};

#endif

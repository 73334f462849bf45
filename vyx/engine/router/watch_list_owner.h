// IWatchListOwner: what the watch-only list of a dialog asks of the dialog
// that owns it (the Add Watch dialog, CAddWatchDlg): every request the list
// raises goes through the dialog's FireControlEvent, and the dialog names
// the unit its watch is for.
#ifndef VYX_ENGINE_ROUTER_WATCH_LIST_OWNER_H
#define VYX_ENGINE_ROUTER_WATCH_LIST_OWNER_H

#include "helpers.h"

class CTargetObj;

class IWatchListOwner {
 public:
  virtual ~IWatchListOwner() = default;
  // The unit chosen in the dialog, or null.
  virtual CTargetObj *GetUnit() const = 0;
  // The dialog's hook (CTEV3Dialog::FireControlEvent) with the list's four
  // words.
  virtual unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) = 0;
};

#endif

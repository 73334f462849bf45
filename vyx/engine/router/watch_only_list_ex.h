// CWatchOnlyListEx: the watch-only list of a dialog (the Add Watch dialog).
// Every request the list raises goes to the dialog that owns it, and the
// list's command availability is the command availability object's answer
// for writing a value of the dialog's unit.
#ifndef VYX_ENGINE_ROUTER_WATCH_ONLY_LIST_EX_H
#define VYX_ENGINE_ROUTER_WATCH_ONLY_LIST_EX_H

#include "watch_and_var_list.h"
#include "watch_list_owner.h"

class CWatchOnlyListEx : public CWatchOnlyList {
 public:
  CWatchOnlyListEx();
  ~CWatchOnlyListEx() override;

  // The list's own initialisation, then the owner is kept.  The list must
  // raise no request before this.
  unsigned long Initialise(IWatchListOwner *pOwner, int columns, long hostWord, int global);
  using CWatchOnlyList::Initialise;

  BOOL IsCommandAllowed() override;
  // Passes the four words unchanged to the owner; after an in-place edit
  // (REQ_EditValue) redraws the selected row alone.  Answers LIST_Success.
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override;

  IWatchListOwner *GetOwnerDialog() const { return m_pOwner; }

 private:
  IWatchListOwner *m_pOwner = nullptr;
};

#endif

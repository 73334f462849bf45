// CWatchOnlyListEx: the watch-only list of a dialog (the Add Watch dialog).
// Every request the list raises goes to the dialog that owns it, and the
// list's command availability is the command state's answer for writing a
// value (action 141) of the dialog's unit.
#ifndef VYX_ENGINE_ROUTER_WATCH_ONLY_LIST_EX_H
#define VYX_ENGINE_ROUTER_WATCH_ONLY_LIST_EX_H

#include "list/watch_and_var_list.h"

class CAddWatchDlg;

class CWatchOnlyListEx : public CWatchOnlyList {
 public:
  // The action whose availability the list's commands follow.
  enum { kWriteValueAction = 141 };

  CWatchOnlyListEx();
  ~CWatchOnlyListEx() override;

  // The list's own initialisation, then the owner is kept.  The list must
  // raise no request before this.
  unsigned long Initialise(CAddWatchDlg *pOwner, int columns, long hostWord, int global);
  using CWatchOnlyList::Initialise;

  BOOL IsCommandAllowed() override;
  // Passes the four words unchanged to the owner; after an in-place edit
  // (request 97) redraws the selected row alone.  Answers 28.
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override;

  CAddWatchDlg *GetOwnerDialog() const { return m_pOwner; }

 private:
  CAddWatchDlg *m_pOwner = nullptr;
};

#endif

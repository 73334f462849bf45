// The Watch view control (system view 2 and processor view 1): the list
// library's watch-only list on four tabs ("Tab 1" to "Tab 4").  Watches come
// from the add-watch event (the Add Watch dialog's selection, or a view's
// add-watch request), each on its tab; the user deletes them (Delete), edits
// a value in place (double click or Return) and opens structures, arrays and
// pointers (+/- box, keypad + and -).  After every stop the stopped unit's
// values are evaluated again and a changed value is drawn in the change
// colour; a write or a refresh brings the values up to date as well.  The
// system view files its watches under their unit's group row.
//
// The lists ask for everything through their hook; the control passes each
// request on as a view request: target 1 as VIEWEVENT_SiteRequest, target 2
// as VIEWEVENT_RouterRequest.
#ifndef VIEWS_WATCH_WATCH_CONTROL_H
#define VIEWS_WATCH_WATCH_CONTROL_H

#include "qor_view_control.h"
#include "watch_and_var_list.h"
#include "watch_model.h"

class CWatchControl;

// One tab's list: its requests go out through the control.
class CWatchViewList : public CWatchOnlyList {
 public:
  CWatchViewList() = default;
  void SetOwner(CWatchControl *owner) { m_pOwner = owner; }
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override;
  BOOL IsCommandAllowed() override { return TRUE; }

 private:
  CWatchControl *m_pOwner = nullptr;
};

class CWatchControl : public CQorViewControl {
  DECLARE_DYNCREATE(CWatchControl)
 public:
  CWatchControl();
  ~CWatchControl() override;

  CWatchViewList &List(int tab) { return m_lists[tab]; }
  int CurrentTab() const { return m_nTab; }
  // Shows a tab's list (0 to kWatchTabs - 1).
  void SelectTab(int tab);

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnClosing() override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  afx_msg void OnTabChange(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()

 private:
  long AddWatches(LONG_PTR data);
  // Every tab's values brought up to date (see RefreshWatches).
  void Refresh(CDBE_Thread *thread, CDBE_Context *context, bool takeReference);
  // The name a row of a unit is filed under in the system view.
  CString UnitName(const WatchEntry &entry);

  CWnd m_tabs;
  CWatchViewList m_lists[kWatchTabs];
  int m_nTab = 0;
  bool m_bGlobal = false;
};

#endif

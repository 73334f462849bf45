// CVariablesControl: the Variables view of a unit.  It lists the variables
// of the unit's current context (the selected stack entry, or where the
// thread stands) in a variable list of the list library, whose structures,
// arrays and pointers open into their members.  The values are read anew on
// every stop and whenever another stack entry is selected
// (SITE_ExecutionState), the rows that were open opened again and every
// value that differs from what the last stop in the same procedure showed
// marked changed (drawn red), at every level; re-evaluated in place after a
// register or memory write (SITE_Update), and dropped when the image goes (SITE_ImageRemoved,
// SITE_ImagesUnloaded).  Every request of the list goes to the debugger as
// a view request: target 1 through VIEWEVENT_SiteRequest, target 2 through
// VIEWEVENT_RouterRequest.
#ifndef QOR_VIEWS_VARIABLES_VARIABLES_CONTROL_H
#define QOR_VIEWS_VARIABLES_VARIABLES_CONTROL_H

#include "qor_view_control.h"
#include "variables_model.h"
#include "watch_and_var_list.h"

class CVariablesControl;

// The list of the view: the list library's variable list, whose requests go
// out through the control's events.
class CVariablesList : public CWatchOnlyList {
 public:
  explicit CVariablesList(CVariablesControl &control) : m_control(control) {}
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override;
  BOOL IsCommandAllowed() override { return TRUE; }
  // A row whose value the engine has already let go (a stop, before the
  // view hears of it) is not drawn.
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  CVariablesControl &m_control;
};

class CVariablesControl : public CQorViewControl {
  DECLARE_DYNCREATE(CVariablesControl)
 public:
  CVariablesControl();
  ~CVariablesControl() override;

  // The list of the view (for its tests).
  CVariablesList &List() { return m_list; }

 protected:
  long OnInit(const ViewInit &init) override;
  void OnClosing() override;
  void OnShown() override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;

 private:
  friend class CVariablesList;
  enum { kListId = 100 };
  // Reads the variables of the current context of the thread named (or the
  // view's own) into fresh rows.
  void Rebuild(CDBE_Thread *named);
  // Re-evaluates the shown values in the thread's current context.
  void Update(CDBE_Thread *named);
  // Deletes every row.
  void Clear();

  // Every value row, in the list's order.
  std::vector<CListOrgWatchData *> ValueRows() const;

  HandedValues m_handed;  // the values the rows are bound to (the list's rows use it until they go)
  ShownValues m_shown;    // what the rows showed, to mark what a stop changed
  CVariablesList m_list;
  FollowedThread m_thread;  // the unit's engine thread
};

#endif

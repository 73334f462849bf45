// The Breakpoints and Watchpoints view controls: a list of the action points
// of one kind, read from the debugger when the view is initialised and
// shown, kept current by the action point site events; Enable, Disable,
// Delete and (breakpoints) Go to Source on the selected point, from the
// list's context menu and from the keys Space (enable or disable), Delete
// and Enter (go to source); a double click goes to the source as well.
#ifndef QOR_VIEWS_ACTIONPOINTS_CONTROL_H
#define QOR_VIEWS_ACTIONPOINTS_CONTROL_H

#include "actionpoints_model.h"
#include "framework.h"
#include "qor_view_control.h"

class CActionPointsControl : public CQorViewControl, private views_actionpoints::ISiteRequests {
  DECLARE_DYNAMIC(CActionPointsControl)
 public:
  // The commands of the context menu.
  enum Command { kEnable = 1, kDisable, kDelete, kGoToSource };
  enum { kListId = 0x101 };

  const views_actionpoints::CPointTable &Table() const { return m_table; }
  CListCtrl &List() { return m_list; }
  // The selected row, -1 when none.
  int Selected() const;
  // Runs a command on the selected row; false when it did nothing.
  bool Run(Command command);

 protected:
  explicit CActionPointsControl(views_actionpoints::PointKind kind);

  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnShown() override;
  bool OnKey(const MSG &message) override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  afx_msg void OnListDoubleClick(NMHDR *header, LRESULT *result);
  afx_msg void OnContextMenu(CWnd *window, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void SendSiteRequest(long code, void *block) override;
  // The list window shows the table's rows again, the selected point kept.
  void Fill();
  // Widens the columns to their headings' and cells' texts.
  void FitColumns();

  views_actionpoints::CPointTable m_table;
  CListCtrl m_list;
};

class CBreakpointsControl : public CActionPointsControl {
  DECLARE_DYNCREATE(CBreakpointsControl)
 public:
  CBreakpointsControl();
};

class CWatchpointsControl : public CActionPointsControl {
  DECLARE_DYNCREATE(CWatchpointsControl)
 public:
  CWatchpointsControl();
};

#endif

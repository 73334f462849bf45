// CBacktraceControl: the Backtrace view of a unit.  It lists the entries of
// the unit's call stack, innermost first, with their procedure, source file,
// line and code address, and marks the selected entry.  Selecting another
// entry makes it the unit's selected stack entry and announces it to the
// site manager (REQ_SelectStackFrame), which moves the source views there
// and has the unit's Variables, Watch and Registers views read the new
// context.  The lines are read anew on every stop (SITE_ExecutionState);
// SITE_Update names an entry selected elsewhere.
#ifndef QOR_VIEWS_BACKTRACE_BACKTRACE_CONTROL_H
#define QOR_VIEWS_BACKTRACE_BACKTRACE_CONTROL_H

#include <vector>

#include "backtrace_model.h"
#include "qor_view_control.h"

class CBacktraceControl : public CQorViewControl {
  DECLARE_DYNCREATE(CBacktraceControl)
 public:
  enum { kListId = 100 };
  CBacktraceControl();
  ~CBacktraceControl() override;

  // What the view shows (for its tests).
  const std::vector<BacktraceRow> &Rows() const { return m_rows; }
  CListCtrl &List() { return m_list; }
  // The line shown selected; -1 when none.
  int SelectedLine() const;

 protected:
  long OnInit(const ViewInit &init) override;
  void OnClosing() override;
  void OnShown() override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;

  afx_msg void OnItemChanged(NMHDR *header, LRESULT *result);
  DECLARE_MESSAGE_MAP()

 private:
  // Reads the call stack of the thread named (which becomes the view's) or
  // of the view's own into the lines, and marks its selected entry.
  void Reload(CDBE_Thread *named);
  // Shows the lines, the thread's selected entry marked.
  void Show(std::vector<BacktraceRow> rows, CDBE_Thread *thread);
  // Shows a line selected without announcing it.
  void ShowSelected(int line);
  // The user chose a line: its entry becomes the selected stack entry.
  void Choose(int line);

  CListCtrl m_list;
  std::vector<BacktraceRow> m_rows;
  FollowedThread m_thread;  // the unit's engine thread
  bool m_bSetting = false;  // the view itself is changing the selection
};

#endif

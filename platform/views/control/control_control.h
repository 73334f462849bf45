// The Control view (system view 0): the tree of the target, its
// processors, units, images and source files from the site manager's
// object reports (17 added, 19 image removed, 21 linked, 22 state changed,
// each with the 304-byte object record); the current processor, unit and
// image are shown in bold.  Configure Processor (51, forced) selects the
// processor's row; the trace state of the connected target (54) is kept.
// A double-click on a source file asks the site manager to open it (site
// request 29 with the file's engine object).
#ifndef QOR_VIEWS_CONTROL_CONTROL_CONTROL_H
#define QOR_VIEWS_CONTROL_CONTROL_CONTROL_H

#include "control_model.h"
#include "qor_view_control.h"

class CControlViewControl : public CQorViewControl {
  DECLARE_DYNCREATE(CControlViewControl)
 public:
  enum { kTreeId = 1 };

  const ControlModel &Model() const { return m_model; }
  HWND TreeWindow() const { return m_tree.m_hWnd; }
  long TraceState() const { return m_nTraceState; }
  // Site request 29 for the row's object when it is a source file; the
  // site manager's status, 0 when nothing was asked.
  long OpenSourceFile(const void *object);

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;

 private:
  // The tree's items again from the model's rows.
  void Refill();
  void SelectObject(const void *object);

  ControlModel m_model;
  CTreeCtrl m_tree;
  long m_nTraceState = 0;
};

#endif

// The Registers view control (system view 3 and processor view 2): the
// register banks of a unit's engine thread in the list library's register
// list, the Current bank first and open.  After a stop, a refresh or a write
// every register is read again and those whose value changed are drawn in
// the change colour; a value edited in place is written to the target.  A
// processor view shows its own unit; the system view shows the thread the
// debugger's events last named (the unit that stopped, the current unit
// after a write or an image load) and the registers added to it one by one.
//
// The list asks for everything through its hook; the control passes each
// request on as a view request: the site manager's requests (target 1) as
// VIEWEVENT_SiteRequest, the router's (target 2) as VIEWEVENT_RouterRequest.
#ifndef VIEWS_REGISTERS_REGISTERS_CONTROL_H
#define VIEWS_REGISTERS_REGISTERS_CONTROL_H

#include "qor_view_control.h"
#include "registers_model.h"
#include "watch_and_var_list.h"

class CRegistersControl;

// The list of the Registers view: its requests go out through the control,
// and a register's value is edited in place on a double click or Return.
class CRegisterList : public CWatchOnlyList {
 public:
  explicit CRegisterList(CRegistersControl &owner) : m_owner(owner) {}
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override;
  BOOL IsCommandAllowed() override { return TRUE; }
  // Register rows: the in-place editor over the value cell when the point
  // lies in it and the register can be written.  Always FALSE (no resize).
  BOOL HandleDoubleClick(int index, POINT &point) override;

 private:
  CRegistersControl &m_owner;
};

class CRegistersControl : public CQorViewControl {
  DECLARE_DYNCREATE(CRegistersControl)
 public:
  CRegistersControl();
  ~CRegistersControl() override;

  CRegisterList &List() { return m_list; }
  const CRegistersModel &Model() const { return m_model; }

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnClosing() override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  afx_msg LRESULT OnDeferredShow(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Shows a thread's banks; while a request of the list is under way the
  // rows are not replaced at once (a row may be in the middle of its own
  // request) but after it, through a posted message.
  void ShowThread(CDBE_Thread *thread);
  // The unit a thread belongs to: this processor view's unit, else the
  // unit the thread names.
  CUnit *UnitOf(CDBE_Thread *thread) const;
  // The system view's first rows: the thread of the target's one processor.
  void ShowOnlyProcessorsThread();
  // The rows go when their thread is no longer an engine object.
  bool DropDeadThread();
  long OnExecutionState(LONG_PTR data);
  long OnUpdate(LONG_PTR data);
  long OnImageLoaded(LONG_PTR data);
  long OnAddRegister(LONG_PTR data);

  CRegisterList m_list;
  CRegistersModel m_model;
  CUnit *m_pUnit = nullptr;  // a processor view's unit
  CDBE_Thread *m_pDeferred = nullptr;
  bool m_bDeferredPosted = false;
};

#endif

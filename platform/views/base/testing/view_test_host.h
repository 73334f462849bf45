// The test host of the view controls: a top-level window that makes one view
// control by its CLSID as its child (as a docking bar does), sends it
// requests through dispatch id 1, passes it keys as the bar's wrapper does,
// and records the control's four events, each answered by a hook the test
// sets (a hook may fill the event's block, as the site manager or the
// router would).
#ifndef QOR_VIEWS_BASE_TESTING_VIEW_TEST_HOST_H
#define QOR_VIEWS_BASE_TESTING_VIEW_TEST_HOST_H

#include <functional>
#include <vector>

#include "framework.h"
#include "view_control_events.h"

class CDBE_External;

namespace views_testing {

// One event of the control (view_control_events.h): a site or router
// request, a docking operation (code is the operation), or the focus (only
// target is set).
struct ViewEvent {
  int event = 0;  // a tagVIEW_EVENT
  long target = 0;
  long code = 0;
  LONG_PTR block = 0;
  long extra = 0;
};

class ViewTestHost : public CWnd {
 public:
  // The control's child window id, in the range of the debugger's bars.
  enum { kControlId = 4201 };
  using Hook = std::function<BOOL(const ViewEvent &)>;

  ViewTestHost();
  ~ViewTestHost() override;

  // Makes the host window (visible, the client area of this size) and the
  // control of the CLSID filling it; false when either is not made.
  bool Make(const char *clsid, int width = 480, int height = 320);
  // Destroys the control and the window (the destructor does too).
  void Destroy();

  // Dispatch id 1; 0 when the control is gone or the call fails.
  long Send(long code, LONG_PTR data = 0, long argument = 0);
  long Send(long code, const void *record, long argument = 0) {
    return Send(code, reinterpret_cast<LONG_PTR>(record), argument);
  }
  // Request 39 with a key message for the control's focus window (or the
  // control): the control's answer.
  long SendKey(UINT vk, UINT message = WM_KEYDOWN);
  // Request 0 with an initialisation record of the view kind and scope (1 a
  // processor view, 3 a system view), the unit and the engine object, the
  // size word set and every other word zero: the control's answer.
  long SendInit(long view_number, long scope, const void *unit = nullptr, CDBE_External *engine = nullptr);

  HWND ControlWindow() const { return m_control.m_hWnd; }
  // The control's own object (made in this process from its class).
  template <class T>
  T *ControlAs() const {
    return dynamic_cast<T *>(CWnd::FromHandlePermanent(m_control.m_hWnd));
  }

  // The events since the last clear, oldest first.
  const std::vector<ViewEvent> &Events() const { return m_events; }
  void ClearEvents() { m_events.clear(); }
  // The events of one kind.
  std::vector<ViewEvent> EventsOf(int event) const;
  // The hook that answers every event (TRUE without one).
  void OnEvent(Hook hook) { m_hook = std::move(hook); }

  // Keys in the control as the bar's wrapper takes them: Tab goes to the
  // control's first child's dialog navigation, every other key press to
  // the control as request 39 (kept from the window when it answers 1).
  BOOL PreTranslateMessage(MSG *pMsg) override;

 protected:
  BOOL OnControlEvent1(long target, long code, LONG_PTR block, long extra);
  BOOL OnControlEvent2(long target, long code, LONG_PTR block, long extra);
  BOOL OnControlEvent3(long target, long code, LONG_PTR block, long extra);
  BOOL OnControlEvent4(long target);
  DECLARE_EVENTSINK_MAP()

 private:
  BOOL Record(const ViewEvent &event);

  CWnd m_control;
  std::vector<ViewEvent> m_events;
  Hook m_hook;
};

}  // namespace views_testing

#endif

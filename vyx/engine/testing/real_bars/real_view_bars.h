// The shell's docking view bars (CViewBar) over the recording view control in
// place of the fake bars, for the engine tests over the real bars (a
// fixture's kRealBars kind, shell_kinds.h).  The main frame as the site
// manager sees it stays the fake one; only its bars are real: they dock in a
// hidden docking frame of the test's own, their application is a
// FrameAppHost, and every request that reaches one of their controls is
// written into the fake's log as the fake bar writes it, read from the
// control: the bar, its descriptor's kind and its unit, the code, data and
// argument (the target and view number of the initialisation record and the
// unit of the command line record, the scope from the initialisation
// record), the snapshot of what the data points to, the order and thread,
// and the force flag the bar was given (the control does not get it: the
// bar's request entry notes it on its way in, and the requests the bar sends
// its control directly, initialisation and closing, count as forced).
// The control answers what the log's answers say.  A request a hidden bar
// keeps back is one its control never got (the log's withheld list stays
// empty).
#ifndef VYX_ENGINE_TESTING_REAL_VIEW_BARS_H
#define VYX_ENGINE_TESTING_REAL_VIEW_BARS_H

#include <map>
#include <memory>
#include <set>

#include "fake_main_frame.h"
#include "fake_views.h"
#include "frame_app_host.h"
#include "view_bar.h"

namespace vyx_real_bars {

class BarDockFrame;

class RealBarMainFrame : public vyx_fakes::FakeMainFrame {
 public:
  // Bars, views and frame messages record into the log; the recording view
  // control's log, answers and hook are reset.
  explicit RealBarMainFrame(vyx_fakes::FakeViewLog &log);
  // The docking frame is destroyed (the site manager has deleted its bars
  // before).
  ~RealBarMainFrame() override;

  // ---- IViewHost: real bars in the docking frame (made on first use).
  IViewBar *NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) override;
  CFrameWnd *GetFrameWnd() override;
  void ShowViewBar(IViewBar *bar, BOOL bShow) override;

  // A real bar of the descriptor made and created as the site manager makes
  // one, with the unit, added to the descriptor and shown or hidden.
  CViewBar *OpenBar(CSiteDescriptor *descriptor, CUnit *unit = nullptr, bool shown = true);

  // The bars' application: the site manager and action point list the
  // test gives it.
  FrameAppHost app;

 private:
  friend class ProbedViewBar;
  // What a bar being deleted still sends its control (VIEW_Closing) is
  // written in its name.
  struct EndingBar {
    CViewBar *bar = nullptr;  // not read through: it is being deleted
    HWND control = nullptr;
    CSiteDescriptor *descriptor = nullptr;
    CUnit *unit = nullptr;
  };
  void BarEnding(CViewBar *bar);
  void OnControlRequest(long code, LONG_PTR data, long argument);

  std::unique_ptr<BarDockFrame> frame_;
  std::set<CViewBar *> bars_;         // made here and not yet deleted
  std::map<CViewBar *, int> forces_;  // the force flag of the request a bar is passing on
  EndingBar ending_;                  // the bar deleted last
};

}  // namespace vyx_real_bars

#endif

// The real view bars in the engine tests (see real_view_bars.h).
#include "real_view_bars.h"

#include <vector>

#include "site_descriptor.h"
#include "status_words.h"
#include "test_doubles.h"
#include "view_control_requests.h"

namespace vyx_real_bars {

using testkit::RecordingViewControl;

// The docking frame the bars dock in: hidden, with a status bar of one pane.
class BarDockFrame : public CTEVMDIFrameWndSizeDock {
 public:
  // Owned by the main frame's fake, not deleted with its window.
  void PostNcDestroy() override {}
  CStatusBar status;
};

// The shell's bar, whose request entry notes the force flag it was given
// while the request is on its way to the control.
class ProbedViewBar : public CViewBar {
 public:
  ProbedViewBar(RealBarMainFrame &host, CSiteDescriptor *descriptor, DWORD dwStyleFlags)
      : CViewBar(&host.app, descriptor, dwStyleFlags), host_(host) {}
  // The bar is off the host's list before its own part ends its control.
  ~ProbedViewBar() override { host_.BarEnding(this); }
  int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) override {
    // A request the control's own work sends through the bar again nests.
    auto outer = host_.forces_.find(this);
    const bool nested = outer != host_.forces_.end();
    const int outer_force = nested ? outer->second : 0;
    host_.forces_[this] = nForce;
    int answer = CViewBar::SendRequest(nCode, data, arg, nForce);
    if (nested)
      host_.forces_[this] = outer_force;
    else
      host_.forces_.erase(this);
    return answer;
  }

 private:
  RealBarMainFrame &host_;
};

RealBarMainFrame::RealBarMainFrame(vyx_fakes::FakeViewLog &log) : FakeMainFrame(log) {
  RecordingViewControl::Reset();
  RecordingViewControl::OnRequest(
      [this](long code, LONG_PTR data, long argument) { OnControlRequest(code, data, argument); });
}

RealBarMainFrame::~RealBarMainFrame() {
  RecordingViewControl::Reset();
  if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
}

CFrameWnd *RealBarMainFrame::GetFrameWnd() {
  if (!frame_) {
    frame_.reset(new BarDockFrame);
    if (!frame_->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600))) return nullptr;
    static const UINT kPanes[] = {ID_SEPARATOR};
    if (frame_->status.Create(frame_.get())) frame_->status.SetIndicators(kPanes, 1);
    frame_->RecalcLayout();
  }
  return frame_.get();
}

IViewBar *RealBarMainFrame::NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) {
  CViewBar *bar = new ProbedViewBar(*this, descriptor, dwStyleFlags);
  bars_.insert(bar);
  return bar;
}

void RealBarMainFrame::ShowViewBar(IViewBar *bar, BOOL bShow) {
  CViewBar *real = dynamic_cast<CViewBar *>(bar);
  if (real && frame_ && frame_->m_hWnd) frame_->ShowControlBar(real, bShow, FALSE);
}

CViewBar *RealBarMainFrame::OpenBar(CSiteDescriptor *descriptor, CUnit *unit, bool shown) {
  CViewBar *bar = static_cast<CViewBar *>(NewViewBar(descriptor, static_cast<DWORD>(descriptor->GetBarStyle())));
  if (bar->CreateViewWindow(GetFrameWnd(), descriptor->GetDockingStyle(), CRect(0, 0, 160, 120),
                            descriptor->GetTitle()) != SITEMAN_Ok) {
    bars_.erase(bar);
    delete bar;
    return nullptr;
  }
  bar->SetUnit(unit);
  descriptor->AddBar(bar);
  ShowViewBar(bar, shown ? TRUE : FALSE);
  return bar;
}

void RealBarMainFrame::BarEnding(CViewBar *bar) {
  ending_.bar = bar;
  ending_.control = bar->GetViewControl() ? bar->GetViewControl()->m_hWnd : nullptr;
  ending_.descriptor = bar->GetSiteDescriptor();
  ending_.unit = bar->GetUnit();
  bars_.erase(bar);
  forces_.erase(bar);
  log.deleted++;
}

// Runs inside the control's request: the request written as the fake bar
// writes it, and the log's answer given to the control.
void RealBarMainFrame::OnControlRequest(long code, LONG_PTR data, long argument) {
  HWND window = RecordingViewControl::RequestWindow();
  EndingBar from;
  for (CViewBar *made : bars_)
    if (made->GetViewControl() && made->GetViewControl()->m_hWnd == window)
      from = {made, window, made->GetSiteDescriptor(), made->GetUnit()};
  if (!from.bar && window && window == ending_.control) from = ending_;
  if (!from.bar) return;
  CViewBar *bar = from.bar;
  CSiteDescriptor *descriptor = from.descriptor;
  vyx_fakes::BarRequest request{bar,
                                descriptor && descriptor->IsProcessorView() != 0,
                                descriptor ? descriptor->GetKindIndex() : -1,
                                from.unit,
                                static_cast<int>(code),
                                reinterpret_cast<const void *>(data),
                                CDBE_Param(argument),
                                1,
                                0,
                                {},
                                {},
                                -1,
                                log.next_sequence(),
                                ::GetCurrentThreadId()};
  auto force = forces_.find(bar);
  if (force != forces_.end()) request.force = force->second;
  if (code == VIEW_Init && data) {
    const tagVIEW_INIT_RECORD *record = reinterpret_cast<const tagVIEW_INIT_RECORD *>(data);
    request.data = static_cast<const void *>(record->target);
    request.arg = CDBE_Param(record->view_number);
    request.scope = record->scope;
  } else if (code == VIEW_CommandLine && data) {
    request.data = static_cast<const void *>(reinterpret_cast<const tagVIEW_COMMAND_LINE_RECORD *>(data)->unit);
  } else {
    vyx_fakes::TakeRequestSnapshot(request);
  }
  log.requests.push_back(request);
  if (log.on_request) log.on_request(request);
  auto answer = log.answers.find(request.code);
  RecordingViewControl::Answer(code, answer == log.answers.end() ? SITEMAN_Ok : answer->second);
}

}  // namespace vyx_real_bars

// The fake main frame of the router (see fake_router_frame.h).
#include "fake_router_frame.h"

namespace vyx_fakes {

// The window goes while the object is still whole, so the PostNcDestroy override here is the one
// that runs; the one in CFrameWnd would delete the object.
FakeRouterFrame::~FakeRouterFrame() {
  if (m_hWnd) DestroyWindow();
}

CWnd *FakeRouterFrame::Window() {
  // Made without WS_VISIBLE, so it stays hidden; later calls find the handle and make no second
  // window.
  if (!m_hWnd) Create(nullptr, "Main frame", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480));
  return this;
}

void FakeRouterFrame::Clear() {
  // These values repeat the initialisers in the class, so a changed default has to be changed in
  // both places.
  report_all_warnings = 0;
  report_exceptions = 1;
  array_threshold = 16;
  capability = FALSE;
  tracing = FALSE;
  reprogram_count = 0;
  connected_target = nullptr;
  status_messages.clear();
  progress_begun.clear();
  progress_ended = 0;
  running_checked = 0;
  connect_warning = FALSE;
  tracing_started = 0;
  tracing_stopped = 0;
  tracing_switched.clear();
  reprogrammed = 0;
  run_polling.clear();
  sessions_restored.clear();
  source_directories.RemoveAll();
  source_paths_applied = 0;
  posted.clear();
  sent.clear();
}

void FakeRouterFrame::SetStatusMessage(const char *text) {
  status_messages.push_back({text ? text : "", ::GetCurrentThreadId()});
}

int FakeRouterFrame::EnableTracing(BOOL bOn) {
  tracing_switched.push_back(bOn);
  // IsTracingEnabled answers from this flag, while StartTracing and StopTracing only count and
  // leave it alone.
  tracing = bOn;
  return 1;
}

void FakeRouterFrame::PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  posted.push_back({message, wParam, lParam});
}

void FakeRouterFrame::SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  sent.push_back({message, wParam, lParam});
}

int FakeRouterFrame::Posted(UINT message) const {
  int n = 0;
  for (const FrameMessage &entry : posted) n += entry.message == message;
  return n;
}

int FakeRouterFrame::Sent(UINT message, WPARAM command) const {
  int n = 0;
  // For WM_COMMAND only the low word of wparam is compared: 0x10005 counts for command 5. For
  // other messages the command is ignored.
  for (const FrameMessage &entry : sent)
    if (entry.message == message && (message != WM_COMMAND || LOWORD(entry.wparam) == command)) n++;
  return n;
}

}  // namespace vyx_fakes

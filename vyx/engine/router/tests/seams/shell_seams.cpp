// The recording implementations of the application object, the command
// state, the main frame and the Add Watch dialog (see shell_seams.h).
#include "shell_seams.h"

#include "engine/actionpoints/add_watch_dlg.h"
#include "shell/app/command_state.h"
#include "shell/app/tev3_app.h"
#include "router_messages.h"
#include "shell/frame/main_frame.h"

namespace seams {

namespace {
AppState app_state;
// Distinct from the frame_state in engine_seams.cpp, since both have internal linkage.
// CMainFrame's members are split between the two, and each state has its own reset.
MainFrameState frame_state;
CommandState command_calls;
CTargetObj *watch_unit = nullptr;
CTEV3App the_app;
// Created on first use by main_frame_window and kept across resets.
CMainFrame *frame_window = nullptr;
}  // namespace

AppState &app() { return app_state; }
MainFrameState &main_frame() { return frame_state; }
CommandState &command_state() { return command_calls; }
CTargetObj *&add_watch_unit() { return watch_unit; }

std::string &registry_product_path() {
  // reset_shell does not restore this path, so a test that changes it through the reference must
  // put it back.
  static std::string path = "Software\\QorTests\\vyx_router\\Product";
  return path;
}

CMainFrame *main_frame_window() {
  if (frame_window == nullptr) {
    frame_window = new CMainFrame;
    // Created without WS_VISIBLE, so it stays hidden. Its messages go to the queue of the creating
    // thread, so take_main_frame_messages must be called on that same thread.
    frame_window->CreateEx(0, AFX_WND_CLASS, "Main frame", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, nullptr, nullptr);
  }
  return frame_window;
}

int take_main_frame_messages(UINT message) {
  int count = 0;
  MSG msg;
  while (::PeekMessageA(&msg, main_frame_window()->GetSafeHwnd(), message, message, PM_REMOVE)) count++;
  // The messages are removed but not dispatched, so the window's handlers do not run for them.
  return count;
}

void reset_shell() {
  app_state = AppState();
  MainFrameState fresh;
  frame_state = fresh;
  command_calls = CommandState();
  watch_unit = nullptr;
  // The check keeps a reset from creating the window just to drain it. Messages left in the queue
  // would be counted by the next test.
  if (frame_window != nullptr) {
    take_main_frame_messages(WM_MAINFRAME_FATAL_ERROR);
    take_main_frame_messages(WM_MAINFRAME_REQUEST_DONE);
  }
}

}  // namespace seams

// ------------------------------------------------------------------ the application
CTEV3App *GetTEV3App() { return seams::app_state.present ? &seams::the_app : nullptr; }
// Answers come from app_state, so a test can withhold a single object, or the whole application by
// clearing present.
CSiteMan *CTEV3App::GetSiteMan() const { return seams::app_state.site_man; }
CCommandState *CTEV3App::GetCommandState() const { return seams::app_state.command_state; }
CRouter *CTEV3App::GetRouter() const { return seams::app_state.router; }
CActionPtList *CTEV3App::GetActionPtList() const { return seams::app_state.action_pt_list; }

// ------------------------------------------------------------------ the command state
int CCommandState::IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) {
  seams::command_calls.calls.push_back({action, object, processor});
  return seams::command_calls.answer;
}

// Unlike IsActionEnabled, this leaves no entry in the calls.
int CCommandState::HasAnyCapabilitySet(CDBE_Processor *) { return seams::command_calls.capability_answer; }

// ------------------------------------------------------------------ the main frame
int CMainFrame::GetReportAllWarnings() const { return seams::frame_state.report_all_warnings; }
int CMainFrame::GetReportExceptions() const { return seams::frame_state.report_exceptions; }
int CMainFrame::GetArrayThreshold() const { return seams::frame_state.array_threshold; }

void CMainFrame::SetStatusMessage(const char *text) {
  // The thread id lets a test check which thread set the message; null becomes empty text.
  seams::frame_state.status_messages.push_back({text ? text : "", ::GetCurrentThreadId()});
}

// ------------------------------------------------------------------ the Add Watch dialog
CAddWatchDlg::CAddWatchDlg(CWnd *pParent) : CTEV3Dialog(112, pParent) {}
// Answers what the test stored through add_watch_unit, whichever dialog object is asked.
CTargetObj *CAddWatchDlg::GetUnit() const { return seams::watch_unit; }

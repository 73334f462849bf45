// The real shell's classes set up for the engine libraries' tests: the test
// frame host, the site and router frames over the real main frame, and the
// command state over the test's router host.
#include "real_shell.h"

#include "auto_proxy.h"
#include "config_pages.h"
#include "frame_file_dialogs.h"
#include "instance_settings.h"
#include "router.h"
#include "session_files.h"
#include "settings_groups.h"
#include "test_doubles.h"
#include "vyx_resources.h"
#include "window_harness.h"
#include "window_messages.h"

namespace vyx_real_shell {

namespace {

// The connection flag of a target with trace support.
const unsigned char kTraceTargetFlag = 0x10;

// The frame whose window's messages the hook counts (one at a time).
RealRouterFrame *g_hooked = nullptr;

// A pane's text as a user reads it: a blank pane (spaces only) is empty.
std::string Visible(const std::string &text) {
  // Only a wholly blank text changes: three spaces give an empty string, while " Run " comes back
  // with its spaces.
  return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

}  // namespace

// ------------------------------------------------------------------ the frame's application
TestFrameHost::TestFrameHost(vyx_fakes::FakeRouterHost &router_host)
    : router_host_(router_host), gui_thread_(::GetCurrentThreadId()) {}

TestFrameHost::~TestFrameHost() = default;

// Made on the first call and kept for the host's life, so references handed out earlier stay good.
CInstanceSettings &TestFrameHost::GetSettings() {
  if (!settings_) settings_.reset(new CInstanceSettings);
  return *settings_;
}

CDumpLog *TestFrameHost::GetDumpLog() {
  if (!dump_log_) dump_log_.reset(new CDumpLog);
  return dump_log_.get();
}

void TestFrameHost::ShowSplashScreen(CWnd *pParent, BOOL bDismiss) {
  CSplashWnd::ShowSplashScreen(pParent, bDismiss);
}
void TestFrameHost::HideSplash() { CSplashWnd::HideSplash(); }
INT_PTR TestFrameHost::ShowConfigureInterface(CMainFrame *pFrame) { return RunConfigureInterface(pFrame); }
IFrameSettingsGroups *TestFrameHost::NewSettingsGroups(CMainFrame &frame) { return new CFrameSettingsGroups(frame); }

IFrameSessions *TestFrameHost::NewSessions(CMainFrame &frame) { return new CFrameSessions(frame); }

INT_PTR TestFrameHost::RunFileDialog(FileDialogKind kind, CWnd *pParent, CString &rPath) {
  return RunFrameFileDialog(kind, pParent, rPath);
}

// Being const, this makes no settings: until something else has made them the answer is null. The
// setter below goes through GetSettings and does make them.
CCmdTarget *TestFrameHost::GetActiveObject() const { return settings_ ? settings_->GetActiveObject() : nullptr; }
void TestFrameHost::SetActiveObject(CCmdTarget *pObject) { GetSettings().SetActiveObject(pObject); }
CCmdTarget *TestFrameHost::NewAutomationRoot() { return new CTEV3AutoProxy; }

void RealRouterHost::HideSplash() { CSplashWnd::HideSplash(); }

// ------------------------------------------------------------------ the site manager's frame
void SplitSiteFrame::SetStatusImageName(LPCSTR lpszName) {
  // Without a live frame window the name is dropped, not kept for a frame made later.
  if (real && real->m_hWnd) real->SetStatusImageName(lpszName);
}

void SplitSiteFrame::SetStatusUnitName(LPCSTR lpszName) {
  if (real && real->m_hWnd) real->SetStatusUnitName(lpszName);
}

void SplitSiteFrame::SendFrameMessage(UINT message) {
  if (real) real->SendFrameMessage(message);
}

ISiteFrame *RealSiteHost::GetMainFrame() {
  // Taken afresh at each call, because the split frame forwards to its fake without a null check.
  split.fake = frame;
  return &split;
}

// ------------------------------------------------------------------ the main frame
RealRouterFrame::~RealRouterFrame() {
  CSplashWnd::HideSplash();
  // Destroying the window also deletes the frame object, so the pointer is only cleared, never
  // deleted.
  if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
  frame_ = nullptr;
  if (hook_) ::UnhookWindowsHookEx(hook_);
  if (sent_hook_) ::UnhookWindowsHookEx(sent_hook_);
  // The hook procedures reach the instance through this pointer; another instance that has taken
  // it over keeps it.
  if (g_hooked == this) g_hooked = nullptr;
}

void RealRouterFrame::SetTraceLibrary(HMODULE module) {
  // The host may be made here before the frame exists; Window() then reuses it, so the frame sees
  // the library from its creation on.
  if (!host_ && router_host_) host_.reset(new TestFrameHost(*router_host_));
  if (host_) host_->trace_library = module;
}

void RealRouterFrame::Destroy() {
  if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
  frame_ = nullptr;
  // Hands the null pointer on, so that the command state and the split frame do not keep the
  // deleted frame.
  Attach();
}

void RealRouterFrame::Close() {
  if (!frame_ || !frame_->m_hWnd) return;
  // The handle is copied first because handling WM_CLOSE may delete the frame object, after which
  // m_hWnd could not be read. If the frame declines to close, the window survives and frame_
  // stays.
  HWND window = frame_->m_hWnd;
  ::SendMessageA(window, WM_CLOSE, 0, 0);
  if (!::IsWindow(window)) frame_ = nullptr;  // the frame deleted itself with its window
  Attach();
}

void RealRouterFrame::Connect(vyx_fakes::FakeRouterHost &host, RealSiteHost *site_host) {
  router_host_ = &host;
  // A null site host leaves the one given earlier in place.
  if (site_host) site_host_ = site_host;
  Attach();
}

void RealRouterFrame::Attach() {
  // The host may hold a command state of another class; only a CCommandState takes the frame. The
  // pointer passed on may be null, which detaches both receivers.
  if (router_host_)
    if (CCommandState *state = dynamic_cast<CCommandState *>(router_host_->command_state))
      state->SetMainFrame(frame_);
  if (site_host_) site_host_->split.real = frame_;
}

CWnd *RealRouterFrame::Window() {
  if (frame_ && frame_->m_hWnd) return frame_;
  if (!router_host_) return nullptr;
  if (!host_) host_.reset(new TestFrameHost(*router_host_));
  // Set before LoadFrame, so when an earlier frame left the hooks in place they already record the
  // new window's creation.
  frame_ = new CMainFrame(host_.get());
  // Hidden: the frame's style without WS_VISIBLE, and never shown.
  if (!frame_->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr)) {
    frame_ = nullptr;  // a refused creation deletes the frame
    return nullptr;
  }
  // Both hooks are installed once and outlive the frame; they compare handles at each message, so
  // a frame made again needs no new ones.
  if (!hook_) hook_ = ::SetWindowsHookExA(WH_GETMESSAGE, &OnMessage, nullptr, ::GetCurrentThreadId());
  if (!sent_hook_) sent_hook_ = ::SetWindowsHookExA(WH_CALLWNDPROC, &OnSent, nullptr, ::GetCurrentThreadId());
  // Drops whatever was recorded during creation or left by an earlier frame, and seeds the
  // histories from the panes as they now stand.
  StartPaneTexts();
  g_hooked = this;
  Attach();
  return frame_;
}

void RealRouterFrame::Clear() {
  taken_.clear();
  StartPaneTexts();
  if (frame_) {
    frame_->SetConnectWarning(FALSE);
    frame_->SetCapabilityFlag(FALSE);
  }
}

// Each pane's history starts with the text it shows now, which the frame
// may set again as it lays its panes out.
void RealRouterFrame::StartPaneTexts() {
  pane_texts_.clear();
  if (!frame_ || !frame_->m_hWnd) return;
  // With no array to fill, SB_GETPARTS just returns the number of panes.
  int panes = int(::SendMessageA(frame_->GetStatusBar().m_hWnd, SB_GETPARTS, 0, 0));
  for (int pane = 0; pane < panes; pane++) pane_texts_[pane].push_back(Pane(pane));
}

std::vector<std::string> RealRouterFrame::PaneTexts(int pane) const {
  auto found = pane_texts_.find(pane);
  if (found == pane_texts_.end() || found->second.empty()) return {};
  // The first entry is the seed, not a text the frame set: a history of "Ready", "Loading",
  // "Ready" gives "Loading", "Ready".
  return std::vector<std::string>(found->second.begin() + 1, found->second.end());
}

// Counts add up across frames made again; only Clear() resets them.
int RealRouterFrame::Posted(UINT message) const {
  auto found = taken_.find(message);
  return found == taken_.end() ? 0 : found->second;
}

std::string RealRouterFrame::Pane(int pane) const {
  if (!frame_ || !frame_->m_hWnd) return "(no frame)";
  return Visible(testkit::status_pane_text(frame_->GetStatusBar().m_hWnd, pane));
}

LRESULT CALLBACK RealRouterFrame::OnMessage(int code, WPARAM wParam, LPARAM lParam) {
  // A message merely peeked at (PM_NOREMOVE) passes the hook too and would be counted again on its
  // removal.
  if (code == HC_ACTION && wParam == PM_REMOVE && g_hooked && g_hooked->frame_) {
    MSG *msg = reinterpret_cast<MSG *>(lParam);
    // Thread messages carry a null window and must not match a frame whose own handle is null.
    if (msg->hwnd && msg->hwnd == g_hooked->frame_->m_hWnd) {
      g_hooked->taken_[msg->message]++;
      // Counted above under its own number first; the window then receives a WM_NULL, which does
      // nothing.
      if (msg->message == WM_MAINFRAME_FATAL_ERROR) msg->message = WM_NULL;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK RealRouterFrame::OnSent(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_hooked && g_hooked->frame_) {
    const CWPSTRUCT *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    HWND status = g_hooked->frame_->GetStatusBar().m_hWnd;
    if (status && sent->hwnd == status && sent->message == SB_SETTEXTA) {
      std::string text = Visible(sent->lParam ? reinterpret_cast<const char *>(sent->lParam) : "");
      // The low byte of SB_SETTEXT's wParam is the pane and the higher bits are drawing style:
      // 0x0102 means pane 2.
      std::vector<std::string> &texts = g_hooked->pane_texts_[int(LOBYTE(sent->wParam))];
      // The hook runs before the status bar handles the message, so the comparison is with the
      // last recorded text, seed included. Setting "A", "A", "B", "A" adds "A", "B", "A".
      if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// ------------------------------------------------------------------ a connected target
TargetConnection::~TargetConnection() { Disconnect(); }

bool TargetConnection::Connect(RealRouterFrame &frame, vyx_fakes::FakeRouterHost &host, bool trace_target) {
  frame_ = &frame;
  host_ = &host;
  CWnd *window = frame.Window();
  if (!window) return false;
  // A router left from an earlier Connect is used again; Disconnect() is what deletes it.
  if (!router_) {
    router_ = new CRouter;
    router_->SetHost(&host);
    // The frame's application hands out the host's router, so it is published here before anything
    // connects.
    host.router = router_;
    if (router_->Initialise(window) != ROUTER_Ok) return false;
  }
  environment_.reset(new CDBE_Environment);
  environment_->SetName("Test environment");
  connection_.reset(new CDBE_Environment);
  target_.reset(new CDBE_Target);
  target_->SetName(TargetName());
  if (trace_target) {
    connection_->SetFlags(kTraceTargetFlag);
    target_->SetOptions(CDBE_Target::kPrizm, CDBE_Target::kPrizm);
  }

  testkit::EngineScript connect;
  connect.fill = testkit::FakeEngineControl::PutSingle(2, connection_.get());
  testkit::FakeEngineControl::Script(6, connect);
  testkit::EngineEvent configuration;
  configuration.kind = testkit::EE_GotTargetConfig;
  // The lambda holds the bare pointer and builds a new list at each call, so target_ must still be
  // alive whenever the event is raised.
  CDBE_Target *target = target_.get();
  configuration.make_container = [target]() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(target);
    return list;
  };
  testkit::EngineScript load;
  load.events = {configuration};
  testkit::FakeEngineControl::Script(7, load);

  CMainFrame *main_frame = frame.Frame();
  // The scripts above must be in place by now, since this call is what sends the engine the
  // requests they answer.
  return main_frame->ApplyTargetEnvironment(environment_.get()) == 1 && main_frame->GetConnectedTarget() != nullptr;
}

void TargetConnection::Disconnect() {
  // Done while the router still exists and is still the host's, as the frame reaches it through
  // the host. The RealRouterFrame must therefore outlive the connection.
  if (frame_ && frame_->Frame() && frame_->Frame()->GetConnectedTarget()) frame_->Frame()->ResetDebugState();
  if (router_) {
    // A router the host was given since then is left alone.
    if (host_ && host_->router == router_) host_->router = nullptr;
    delete router_;
    router_ = nullptr;
  }
  // With the pointers cleared a second call does nothing, so the destructor may follow an explicit
  // Disconnect(). The engine objects stay until the next Connect() or the end of this object.
  frame_ = nullptr;
  host_ = nullptr;
}

bool ShowSplashWindow() {
  // Tried once per process: a failed load is remembered too, and later calls return false without
  // trying again.
  static HMODULE custom = ::LoadLibraryA("custom.dll");
  if (!custom) return false;
  CSplashWnd::SetResourceInstance(custom);
  CSplashWnd::SetBitmapName("SPLASHBITMAP");
  CSplashWnd::EnableSplashScreen(TRUE);
  return CSplashWnd::ShowSplashScreen(nullptr, FALSE) != nullptr;
}

}  // namespace vyx_real_shell

// The shell's own classes in place of the recording fakes, for the engine
// libraries' tests over the real shell (a fixture's kRealShell kind,
// shell_kinds.h): the main frame (CMainFrame, made hidden from the
// program's resources) as the router's parent and frame and as the site
// manager's status bar, the command state (CCommandState) over the test's
// router host and that frame, and the splash window's hiding (CSplashWnd).
// What the fakes recorded is read through these classes: the status panes
// and the texts the frame set in them, the frame's flags and state, and the
// messages its window took from its queue (both seen by message hooks of
// the test's thread).
//
// The classes of later work (recent lists, sessions, settings, the frame's
// commands, trace, view bars and the dialogs) keep their fakes: the site
// manager's frame is split between the real frame (status names, the
// frame's messages) and the fake one (everything else).
#ifndef VYX_ENGINE_TESTING_REAL_SHELL_H
#define VYX_ENGINE_TESTING_REAL_SHELL_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command_state.h"
#include "dump_log.h"
#include "fake_main_frame.h"
#include "fake_shell.h"
#include "frame_host.h"
#include "main_frame.h"
#include "splash_wnd.h"

namespace vyx_real_shell {

// The application as the real main frame sees it in an engine test: the
// router, site manager, action points and command state the test's router
// host hands out (the test owns and deletes them: the Delete calls of a
// closing frame leave them), settings and the dump log made on first use,
// the splash window of the shell.
class TestFrameHost : public IFrameHost {
 public:
  explicit TestFrameHost(vyx_fakes::FakeRouterHost &router_host);
  ~TestFrameHost() override;

  // The program's dump log (the test program's scratch file).
  CDumpLog *GetDumpLog() override;
  CRouter *GetRouter() override { return router_host_.router; }
  CSiteMan *GetSiteMan() override { return router_host_.site_man; }
  IActionPointList *GetActionPtList() override { return router_host_.action_points; }
  ICommandAvailability *GetCommandState() override { return router_host_.command_state; }
  void DeleteDumpLog() override {}
  void DeleteSiteMan() override {}
  void DeleteCommandState() override {}
  void DeleteActionPtList() override {}
  void DeleteRouter() override {}
  CInstanceSettings &GetSettings() override;
  int GetConnectMode() const override { return connect_mode_; }
  void SetConnectMode(int nMode) override { connect_mode_ = nMode; }
  void ShowSplashScreen(CWnd *pParent, BOOL bDismiss) override;
  void HideSplash() override;
  CCmdTarget *GetActiveObject() const override;
  void SetActiveObject(CCmdTarget *pObject) override;
  CCmdTarget *NewAutomationRoot() override;
  HMODULE GetTraceLibrary() const override { return trace_library; }
  DWORD GetGuiThreadId() const override { return gui_thread_; }
  void FrameDestroyed(CMainFrame *) override {}
  // The shell's own Configure Interface sheet.
  INT_PTR ShowConfigureInterface(CMainFrame *pFrame) override;
  // The shell's own session and format file dialogs.
  INT_PTR RunFileDialog(FileDialogKind kind, CWnd *pParent, CString &rPath) override;
  // The application's settings groups and sessions of the frame.
  IFrameSettingsGroups *NewSettingsGroups(CMainFrame &frame) override;
  IFrameSessions *NewSessions(CMainFrame &frame) override;

  // The trace library the frame is given (none unless a test sets one).
  HMODULE trace_library = nullptr;

 private:
  vyx_fakes::FakeRouterHost &router_host_;
  std::unique_ptr<CInstanceSettings> settings_;
  std::unique_ptr<CDumpLog> dump_log_;
  int connect_mode_ = 0;
  DWORD gui_thread_;
};

// The router's host with the shell's splash window: hiding it hides the
// real one.
class RealRouterHost : public vyx_fakes::FakeRouterHost {
 public:
  void HideSplash() override;
};

// The command state of the shell over the test's router host; its frame is
// the real main frame once that is made.  The questions put to it through
// the availability interface are kept, as the fake keeps them; the answers
// are the shell's own.
class RealCommandState : public CCommandState {
 public:
  explicit RealCommandState(IRouterHost *host) : CCommandState(host) {}
  int IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) override {
    calls.push_back({action, object, processor});
    return CCommandState::IsActionEnabled(action, object, processor);
  }

  std::vector<vyx_fakes::FakeCommandState::Call> calls;
};

// The site manager's frame: status names and messages to the real main
// frame (when one is made), everything else to the fake one.
class SplitSiteFrame : public ISiteFrame {
 public:
  void SetStatusImageName(LPCSTR lpszName) override;
  void SetStatusUnitName(LPCSTR lpszName) override;
  void AddToRecentImages(LPCSTR lpszPath) override { fake->AddToRecentImages(lpszPath); }
  void AddToRecentSymbols(LPCSTR lpszPath) override { fake->AddToRecentSymbols(lpszPath); }
  void SaveImageSession(CImage *pImage) override { fake->SaveImageSession(pImage); }
  void OpenProcessorView(int nKind) override { fake->OpenProcessorView(nKind); }
  int GetInterleaveSetting() const override { return fake->GetInterleaveSetting(); }
  long GetViewSettingsWord(int nIndex) const override { return fake->GetViewSettingsWord(nIndex); }
  void ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) override {
    fake->ShowSearchMemoryDlg(pUnit, nStart, nLength, lpszText);
  }
  void SendFrameMessage(UINT message) override;

  CMainFrame *real = nullptr;
  vyx_fakes::FakeMainFrame *fake = nullptr;
};

// The application as the site manager sees it, with the split frame.
class RealSiteHost : public vyx_fakes::FakeSiteHost {
 public:
  ISiteFrame *GetMainFrame() override;
  // The host of the bars and documents: the fake's unless a test sets
  // another (the real frame, whose bars are the program's).
  IViewHost *GetViewHost() override { return view_host ? view_host : FakeSiteHost::GetViewHost(); }
  SplitSiteFrame split;
  IViewHost *view_host = nullptr;
};

// The program's main frame, made hidden on first use of Window() over a
// frame host of the test's router host, with a hook that counts the
// messages its window takes from the queue.  A fatal engine error's message
// is counted and not handled: the frame's answer to it (connecting again or
// closing) is the start-up tests' case, and here it would take the router's
// window with it.
class RealRouterFrame {
 public:
  RealRouterFrame() = default;
  ~RealRouterFrame();
  RealRouterFrame(const RealRouterFrame &) = delete;
  RealRouterFrame &operator=(const RealRouterFrame &) = delete;

  // The router host whose objects the frame's application hands out; the
  // command state the host holds is given the frame.
  void Connect(vyx_fakes::FakeRouterHost &host, RealSiteHost *site_host = nullptr);
  // The frame's window, made when it has none.
  CWnd *Window();
  CMainFrame *Frame() const { return frame_; }
  // The frame's application (made with the frame), or null.
  TestFrameHost *Host() const { return host_.get(); }
  // The trace library the frame's application hands out (null: none).
  void SetTraceLibrary(HMODULE module);
  // The frame's window destroyed (before the objects it reads go).
  void Destroy();
  // The frame closed as the user closes it (WM_CLOSE); forgotten once its
  // window is gone.
  void Close();
  // The messages taken and the pane texts forgotten, and the connection's
  // flags (connect warning, capability) cleared.
  void Clear();
  // How many messages of a number the frame's window took from its queue.
  int Posted(UINT message) const;
  // A status pane's text (a blank pane, of spaces only, reads as empty).
  std::string Pane(int pane) const;
  // The texts the frame set in a status pane since the frame was made or
  // cleared, in order (a text set again unchanged, the one it showed then
  // included, is not counted).
  std::vector<std::string> PaneTexts(int pane) const;

 private:
  static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnSent(int code, WPARAM wParam, LPARAM lParam);
  void Attach();
  void StartPaneTexts();

  vyx_fakes::FakeRouterHost *router_host_ = nullptr;
  RealSiteHost *site_host_ = nullptr;
  std::unique_ptr<TestFrameHost> host_;
  CMainFrame *frame_ = nullptr;  // deletes itself with its window
  HHOOK hook_ = nullptr;
  HHOOK sent_hook_ = nullptr;
  std::map<UINT, int> taken_;
  std::map<int, std::vector<std::string>> pane_texts_;
};

// A target connected the one way the program connects one: the real main
// frame's ApplyTargetEnvironment, over a router of the engine library made
// as the application makes its own (the child of the frame's window, over
// the fake engine and the fake display-format control, which the test
// program registers).  The engine's answers are scripted: the connection (6)
// answers an environment of its own, and the target's load (7) raises the
// target's configuration, complete and without processors, so that the
// connection adds no object to the site manager.  The router is the router
// host's for the connection's life; the engine objects are the
// connection's.
class TargetConnection {
 public:
  TargetConnection() = default;
  ~TargetConnection();
  TargetConnection(const TargetConnection &) = delete;
  TargetConnection &operator=(const TargetConnection &) = delete;

  // Makes the frame's window and the router when there are none, and
  // connects; whether the frame holds a connected target.  A trace target's
  // connection says so in its flags (0x10) and the target offers Prizm
  // trace.
  bool Connect(RealRouterFrame &frame, vyx_fakes::FakeRouterHost &host, bool trace_target = false);
  // The target's name, shown in the frame's target pane once connected.
  static const char *TargetName() { return "Connected target"; }
  // The debug state reset as before a new connection (the frame lets go of
  // its target and the site manager of every object), and the router
  // deleted.
  void Disconnect();

 private:
  RealRouterFrame *frame_ = nullptr;
  vyx_fakes::FakeRouterHost *host_ = nullptr;
  CRouter *router_ = nullptr;
  std::unique_ptr<CDBE_Environment> environment_;
  std::unique_ptr<CDBE_Environment> connection_;
  std::unique_ptr<CDBE_Target> target_;
};

// The splash window shown over the custom library's logo (loaded on first
// use, beside the test program); false when it could not be.
bool ShowSplashWindow();

}  // namespace vyx_real_shell

#endif

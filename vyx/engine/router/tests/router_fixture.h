// A router made and initialised for one test over the fake engine and the
// fake display-format control, its parent the main frame (a hidden window of
// the test's), its application the fake router host; the real site manager
// over the fakes of its neighbours when the test asks for one.  The registry's
// EDM list is read through the registry key object from a scratch key of the
// test's own (none unless the test writes one).  The fixture runs over the
// shell kind it is made with (shell_kinds.h): over the fakes the main frame is
// the recording fake; over the real shell it is the shell's own main frame
// (made hidden from the program's resources) with the shell's command state
// and splash window, what the fake recorded read through the frame's status
// panes, flags and messages (real_shell.h); over the real bars the site
// manager's bars are the shell's own over the recording view control, and the
// fake's log is read from the control (real_view_bars.h).
#ifndef VYX_ROUTER_TESTS_ROUTER_FIXTURE_H
#define VYX_ROUTER_TESTS_ROUTER_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "action_pt_list.h"
#include "engine_methods.h"
#include "fake_debug_engine.h"
#include "fake_main_frame.h"
#include "fake_router_frame.h"
#include "fake_shell.h"
#include "fake_views.h"
#include "real_shell.h"
#include "real_view_bars.h"
#include "router.h"
#include "shell_kinds.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_man.h"
#include "status_words.h"
#include "target_objects.h"
#include "test_doubles.h"
#include "tev3_reg.h"
#include "window_messages.h"

namespace router_test {

// A scratch key of the current user that stands for HKEY_LOCAL_MACHINE (the
// root of the product key the router reads its EDM list from) while it
// lives: HKEY_CURRENT_USER\Software\QorTests\vyx_router\<name>-<process>.
// The registry key object finds the product key below it; everything is
// removed at the end.
class ScratchProductKey {
 public:
  explicit ScratchProductKey(const std::string &name)
      : root_("Software\\QorTests\\vyx_router\\" + name + "-" + std::to_string(::GetCurrentProcessId())) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    ::RegCreateKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch_, nullptr);
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch_);
    CString product;
    CTEV3Reg::BuildKeyPath(product, -1);
    path_ = root_ + "\\" + static_cast<const char *>(product);
    Active() = true;
  }
  ~ScratchProductKey() {
    Active() = false;
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    ::RegCloseKey(scratch_);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
  }
  ScratchProductKey(const ScratchProductKey &) = delete;
  ScratchProductKey &operator=(const ScratchProductKey &) = delete;
  // Writes a string value (creating the keys on the way); subkey is relative
  // to the product key.
  void SetString(const std::string &subkey, const char *name, const char *value) {
    HKEY key = Create(subkey);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
    ::RegCloseKey(key);
  }
  void SetDword(const std::string &subkey, const char *name, DWORD value) {
    HKEY key = Create(subkey);
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    ::RegCloseKey(key);
  }
  void CreateKey(const std::string &subkey) { ::RegCloseKey(Create(subkey)); }
  // Whether one is in use now.
  static bool &Active() {
    static bool active = false;
    return active;
  }

 private:
  HKEY Create(const std::string &subkey) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, (path_ + "\\" + subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
    return key;
  }
  std::string root_;
  std::string path_;
  HKEY scratch_ = nullptr;
};

// A site event that reached a unit's bar.
struct Told {
  CUnit *unit;
  CDBE_Param data;
};

// A console request that reached a unit's Console or Comms Channel Viewer.
struct Routed {
  int view;  // PROCVIEW_Console or PROCVIEW_Comms
  int code;  // SITE_Add, SITE_ConsoleInput or SITE_Update
  int kind;  // the IO request's kind
  std::string text;
  DWORD thread;
};

// Deletes every object of the fixture's site manager when it goes: declared
// after a test's own engine objects, it makes the objects made over them go
// first.
class ObjectsScope {
 public:
  explicit ObjectsScope(CSiteMan *site_man) : site_man_(site_man) {}
  ~ObjectsScope() {
    if (site_man_) site_man_->Reset();
  }
  ObjectsScope(const ObjectsScope &) = delete;
  ObjectsScope &operator=(const ObjectsScope &) = delete;

 private:
  CSiteMan *site_man_;
};

// The neighbours of the site manager and the router in the shell that a
// test reads: the fakes of the view bars and text views (one log), of the
// main frame as the site manager sees it (over the real bars, the frame of
// the shell's own bars) and of the dialogs with the Set PC dialog and the
// splash window; the command availability object (the fake, or over the real
// shell the shell's own over the router host); and the program's action
// point list.
struct ShellFakes {
  ShellFakes(vyx_fakes::ShellKind kind, IRouterHost *router_host)
      : site_frame_made(kind == vyx_fakes::ShellKind::kRealBars ? new vyx_real_bars::RealBarMainFrame(views)
                                                                : new vyx_fakes::FakeMainFrame(views)),
        real_command_state(
            kind == vyx_fakes::ShellKind::kRealShell ? new vyx_real_shell::RealCommandState(router_host) : nullptr) {
  }
  // The command availability object the shell's neighbours are given.
  ICommandAvailability *CommandState() {
    return real_command_state ? static_cast<ICommandAvailability *>(real_command_state.get()) : &command_state;
  }
  vyx_fakes::FakeViewLog views;
  std::unique_ptr<vyx_fakes::FakeMainFrame> site_frame_made;
  vyx_fakes::FakeMainFrame &site_frame = *site_frame_made;
  vyx_fakes::FakeDialogs dialogs;
  vyx_fakes::FakeCommandState command_state;
  std::unique_ptr<vyx_real_shell::RealCommandState> real_command_state;
  CActionPtList action_points;
};

class RouterFixture : public ::testing::Test {
 protected:
  explicit RouterFixture(vyx_fakes::ShellKind kind = vyx_fakes::ShellKind::kFakes) : kind_(kind) {}

  void SetUp() override {
    shell_.reset(new ShellFakes(kind_, &router_host_));
    ConnectShell();
    // Made before any scratch key stands for the registry's root (the real
    // frame is made by Make, over the site manager made before it).
    if (!RealShell()) frame_.Window();
    objects_host_.reset(new vyx_fakes::TargetObjectHostScope(&site_host_));
    points_host_.reset(new vyx_fakes::ActionPointHostScope(&point_host_));
    testkit::FakeEngineControl::Reset();
    testkit::FakeDisplayFormatControl::Reset();
  }
  void TearDown() override {
    DropActionPoints();
    Destroy();
    DestroySiteMan();
    points_host_.reset();
    objects_host_.reset();
  }

  // Makes and initialises the router; the status of its initialisation.
  // Without a scratch product key of the test's own the product key is
  // missing (an empty scratch key stands for its root).
  unsigned long Make() {
    router_ = new CRouter;
    router_->SetHost(&router_host_);
    router_host_.router = router_;
    site_host_.router = router_;
    point_host_.router = router_;
    CWnd *frame = FrameWindow();
    unsigned long status;
    if (ScratchProductKey::Active()) {
      status = router_->Initialise(frame);
    } else {
      ScratchProductKey none("NoProduct");
      status = router_->Initialise(frame);
    }
    if (site_man_) site_man_->InitSiteTables();
    return status;
  }
  // Makes the router without a window of the frame's: attached to the fake
  // frame, its engine the fake engine without a window (the same scripts and
  // log as the fake engine control's), its own window message-only (the
  // engine's events are posted to it), no display-format control.  Needs no
  // display.
  void MakeWithoutWindow() {
    router_ = new CRouter;
    router_->SetHost(&router_host_);
    router_host_.router = router_;
    site_host_.router = router_;
    point_host_.router = router_;
    engine_.reset(new vyx_fakes::FakeDebugEngine(VYX_ROUTER_CONTROL_ID));
    router_->SetEngine(engine_.get());
    router_->Attach(dynamic_cast<IRouterFrame *>(FrameWindow()));
    ASSERT_TRUE(router_->CreateMessageWindow());
    if (site_man_) site_man_->InitSiteTables();
  }
  void Destroy() {
    delete router_;  // its sink unbound first: the engine's last events go nowhere
    engine_.reset();
    router_ = nullptr;
    router_host_.router = nullptr;
    site_host_.router = nullptr;
    point_host_.router = nullptr;
  }

  // The program's site manager as the application's, before Make (its
  // tables are made with the router).
  void MakeSiteMan() {
    site_man_ = new CSiteMan;
    site_man_->SetHost(&site_host_);
    site_host_.site_man = site_man_;
    router_host_.site_man = site_man_;
    point_host_.site_man = site_man_;
    if (RealBars()) BarFrame().app.site = site_man_;
    if (router_) site_man_->InitSiteTables();
  }
  void DestroySiteMan() {
    if (!site_man_) return;
    delete site_man_;
    site_man_ = nullptr;
    site_host_.site_man = nullptr;
    router_host_.site_man = nullptr;
    point_host_.site_man = nullptr;
    if (RealBars()) BarFrame().app.site = nullptr;
  }

  // Every object of the site manager deleted, its tables made again, and
  // fresh fakes of the neighbours with their defaults.
  void ResetObjects() {
    DropActionPoints();
    if (site_man_) site_man_->Reset();
    shell_.reset();  // its bars' hook goes before the new one's is set
    shell_.reset(new ShellFakes(kind_, &router_host_));
    ConnectShell();
    site_host_.statistics = vyx_fakes::FakeStatistics();
    if (RealShell())
      main_frame_.Clear();
    else
      frame_.Clear();
  }

  // The unit of an engine thread, made by the site manager in the object of
  // the thread's processor (of the fixture's own processor when the thread
  // has none), with a Variables bar of its own whose requests show the site
  // events the unit's bars are sent.
  CUnit *MakeUnit(CDBE_Thread *thread) {
    CProcessor *processor = MakeProcessor(thread->GetParent() ? thread->GetParent() : &unit_processor_);
    EXPECT_EQ(site_man_->AddUnitObject(thread), SITEMAN_Ok);
    CUnit *unit = UnitOf(thread);
    site_man_->LinkContained(processor, unit);
    EXPECT_NE(site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Variables), unit), nullptr);
    return unit;
  }
  // The processor object of an engine processor: the one it has, else a new
  // one registered with the site manager (the engine processor's user word
  // points to it).
  CProcessor *MakeProcessor(CDBE_Processor *processor) {
    if (CProcessor *object = ProcessorObjectOf(processor)) return object;
    CProcessor *object = new CProcessor(processor);
    site_man_->RegisterObject(object);
    return object;
  }
  // The image object the site manager makes for an engine image.
  CImage *MakeImageObject(CDBE_Image *image) {
    EXPECT_EQ(site_man_->AddImageObject(image), SITEMAN_Ok);
    return ImageObjectOf(image);
  }
  // The site events of a code that reached the units' Variables bars, in
  // order.
  std::vector<Told> Notifications(int code) const {
    std::vector<Told> told;
    for (const vyx_fakes::BarRequest &request : shell_->views.requests)
      if (request.processor_view && request.view == PROCVIEW_Variables && request.code == code)
        told.push_back({request.unit, request.data});
    return told;
  }
  // The console requests that reached the units' Console and Comms Channel
  // Viewer bars, in order.
  std::vector<Routed> RoutedRequests() const {
    std::vector<Routed> routed;
    for (const vyx_fakes::BarRequest &request : shell_->views.requests) {
      bool console = request.view == PROCVIEW_Console || request.view == PROCVIEW_Comms;
      bool io = request.code == SITE_Add || request.code == SITE_ConsoleInput || request.code == SITE_Update;
      if (request.processor_view && console && io)
        routed.push_back({request.view, request.code, request.kind, request.text, request.thread});
    }
    return routed;
  }
  // How many images the site manager was told were loaded (the main frame's
  // recent images and symbol files), reloads included.
  size_t ImagesLoaded() const {
    return shell_->site_frame.recent_images.size() + shell_->site_frame.recent_symbols.size();
  }
  // The messages of a number posted to the main frame so far.
  int Posted(UINT message) const { return RealShell() ? main_frame_.Posted(message) : frame_.Posted(message); }

  // The fakes of the neighbours now.
  vyx_fakes::FakeViewLog &views() { return shell_->views; }
  vyx_fakes::FakeMainFrame &site_frame() { return shell_->site_frame; }
  vyx_fakes::FakeDialogs &dialogs() { return shell_->dialogs; }
  // The fake command availability object (asked over the fakes and the real
  // bars; over the real shell the shell's own is asked).
  vyx_fakes::FakeCommandState &command_state() { return shell_->command_state; }
  CActionPtList &action_points() { return shell_->action_points; }
  // Every point of the list let go without telling anyone (their engine
  // points deleted).
  void DropActionPoints() {
    while (CActionPt *point = shell_->action_points.GetAt(0)) shell_->action_points.RemoveSilently(point);
  }

  // What the main frame showed and holds: read through the shell's own
  // frame (its status panes and flags) or from what the fake recorded.
  // A status pane of the shell's main frame.
  std::string Pane(int pane) const { return main_frame_.Pane(pane); }
  // The shell's main frame (null over the fakes and the real bars).
  CMainFrame *MainFrame() const { return main_frame_.Frame(); }
  // The progress display's texts, in order (status pane 1).
  std::vector<std::string> ProgressTexts() const {
    std::vector<std::string> shown;
    if (RealShell()) {
      for (const std::string &text : main_frame_.PaneTexts(1))
        if (!text.empty()) shown.push_back(text);
      return shown;
    }
    for (UINT id : frame_.progress_begun) {
      CString text;
      text.LoadString(id);
      shown.push_back(static_cast<LPCSTR>(text));
    }
    return shown;
  }
  bool ProgressOn() const {
    if (RealShell()) return MainFrame() && MainFrame()->Status().IsBusyIndicatorOn();
    return frame_.progress_begun.size() > size_t(frame_.progress_ended);
  }
  // The status message shown now (status pane 3).
  std::string StatusMessage() const {
    if (RealShell()) return Pane(3);
    return frame_.status_messages.empty() ? "" : frame_.status_messages.back().text;
  }
  bool ConnectWarning() const {
    if (RealShell()) return MainFrame() && MainFrame()->IsConnectWarning();
    return frame_.connect_warning != FALSE;
  }
  bool CapabilityFlag() const {
    if (RealShell()) return MainFrame() && MainFrame()->GetCapabilityFlag();
    return frame_.capability != FALSE;
  }
  // The thread the run polling polls (none: null).
  CDBE_Thread *PolledThread() const {
    if (RealShell()) return MainFrame() ? MainFrame()->GetPolledThread() : nullptr;
    return frame_.run_polling.empty() ? nullptr : frame_.run_polling.back();
  }
  // The image name shown (status pane 7).
  std::string ImageNameShown() const {
    if (RealShell()) return Pane(7);
    return shell_->site_frame.status_image_names.empty() ? "(none)" : shell_->site_frame.status_image_names.back();
  }
  // Over the real shell, the splash window shown (over the custom library's
  // logo), to be hidden; over the others the fake dialogs count its hiding.
  void ShowSplash() {
    if (RealShell()) {
      ASSERT_TRUE(vyx_real_shell::ShowSplashWindow());
    }
  }

  // The kind of shell the test runs over.
  bool RealShell() const { return kind_ == vyx_fakes::ShellKind::kRealShell; }
  bool RealBars() const { return kind_ == vyx_fakes::ShellKind::kRealBars; }
  // The main frame's window, made when it has none: the shell's own over the
  // real shell, else the fake's.
  CWnd *FrameWindow() { return RealShell() ? main_frame_.Window() : frame_.Window(); }
  // The site manager's frame over the real bars.
  vyx_real_bars::RealBarMainFrame &BarFrame() {
    return static_cast<vyx_real_bars::RealBarMainFrame &>(site_frame());
  }
  // The application as the site manager sees it over the real shell (its
  // frame split between the real frame and the fake).
  vyx_real_shell::RealSiteHost &real_site_host() { return static_cast<vyx_real_shell::RealSiteHost &>(site_host_); }

  const vyx_fakes::ShellKind kind_;
  // The router's main frame: the recording fake (its window made over the
  // fakes and the real bars), and the shell's own (made over the real shell
  // only).
  vyx_fakes::FakeRouterFrame frame_;
  vyx_real_shell::RealRouterFrame main_frame_;
  // The application as the router and as the site manager see it (over the
  // real shell, the router host hides the shell's splash window and the site
  // manager's frame is split between the real frame and the fake).
  std::unique_ptr<vyx_fakes::FakeRouterHost> router_host_made_{RealShell() ? new vyx_real_shell::RealRouterHost
                                                                           : new vyx_fakes::FakeRouterHost};
  vyx_fakes::FakeRouterHost &router_host_ = *router_host_made_;
  std::unique_ptr<vyx_fakes::FakeSiteHost> site_host_made_{RealShell() ? new vyx_real_shell::RealSiteHost
                                                                       : new vyx_fakes::FakeSiteHost};
  vyx_fakes::FakeSiteHost &site_host_ = *site_host_made_;
  vyx_fakes::FakeActionPointHost point_host_;
  CRouter *router_ = nullptr;
  std::unique_ptr<vyx_fakes::FakeDebugEngine> engine_;  // the engine of a router without a window
  CSiteMan *site_man_ = nullptr;
  // The processor of units whose engine thread has none.
  CDBE_Processor unit_processor_{"core"};

 private:
  void ConnectShell() {
    site_host_.frame = &shell_->site_frame;
    site_host_.dialogs = &shell_->dialogs;
    site_host_.command_state = shell_->CommandState();
    site_host_.action_points = &shell_->action_points;
    router_host_.dialogs = &shell_->dialogs;
    router_host_.command_state = shell_->CommandState();
    router_host_.action_points = &shell_->action_points;
    point_host_.command_state = shell_->CommandState();
    point_host_.list = &shell_->action_points;
    if (RealBars()) {
      BarFrame().app.site = site_man_;
      BarFrame().app.points = &shell_->action_points;
    }
    if (RealShell()) main_frame_.Connect(router_host_, &real_site_host());
  }

  std::unique_ptr<ShellFakes> shell_;
  std::unique_ptr<vyx_fakes::TargetObjectHostScope> objects_host_;
  std::unique_ptr<vyx_fakes::ActionPointHostScope> points_host_;
};

// The fixture over the shell kind its test is instantiated with.
class RouterTest : public RouterFixture, public ::testing::WithParamInterface<vyx_fakes::ShellKind> {
 protected:
  RouterTest() : RouterFixture(GetParam()) {}
};

}  // namespace router_test

#endif

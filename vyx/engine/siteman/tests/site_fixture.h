// A site manager made for one test with its site tables over a fake
// application (FakeSiteHost) whose main frame, view bars, text views,
// dialogs and command availability object are fakes the fixture owns, with
// a fake router of the engine calls (FakeEngineRequests), the program's
// action point list, and engine objects of the fake model.  The host is the
// target objects' and the action points' host for the test's time.  The
// fixture runs over the shell kind its test is instantiated with
// (shell_kinds.h): over the fakes no window is made; over the real shell
// the status names go to the shell's own main frame, made hidden over the
// site manager, and the command availability object is the shell's; over
// the real bars the view bars are the shell's own over the recording view
// control, docked in a hidden frame, and the fake's log is read from the
// control (real_view_bars.h).
#ifndef VYX_SITEMAN_TESTS_SITE_FIXTURE_H
#define VYX_SITEMAN_TESTS_SITE_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "action_pt_list.h"
#include "fake_engine_requests.h"
#include "fake_main_frame.h"
#include "fake_shell.h"
#include "fake_views.h"
#include "real_shell.h"
#include "real_view_bars.h"
#include "shell_kinds.h"
#include "site_events.h"
#include "site_man.h"
#include "status_words.h"
#include "target_objects.h"
#include "test_doubles.h"
#include "view_control_requests.h"
#include "view_requests.h"
#include "window_messages.h"

namespace siteman_test {

// The bars a test opens: the fakes, or the real bars.
using BarUnderTest = IViewBar;

class SiteFixture : public ::testing::Test {
 public:
  // A fixture made without a kind runs over the fakes.
  explicit SiteFixture(vyx_fakes::ShellKind kind = vyx_fakes::ShellKind::kFakes) : kind_(kind) {}

  void SetUp() override {
    host_.frame = &frame_;
    host_.dialogs = &dialogs_;
    host_.command_state = CommandState();
    host_.action_points = &action_points_;
    host_.router = &router_;
    scope_.reset(new vyx_fakes::TargetObjectHostScope(&host_));
    site_ = new CSiteMan;
    site_->SetHost(&host_);
    host_.site_man = site_;
    site_->InitSiteTables();
    if (RealBars()) {
      static_cast<vyx_real_bars::RealBarMainFrame &>(frame_).app.site = site_;
      static_cast<vyx_real_bars::RealBarMainFrame &>(frame_).app.points = &action_points_;
    }
    app_.site_man = site_;
    app_.command_state = CommandState();
    if (RealShell()) {
      main_frame_.Connect(app_, static_cast<vyx_real_shell::RealSiteHost *>(&host_));
      ASSERT_NE(main_frame_.Window(), nullptr);
    }
    point_host_.site_man = site_;
    point_host_.router = &router_;
    point_host_.command_state = CommandState();
    point_host_.list = &action_points_;
    point_scope_.reset(new vyx_fakes::ActionPointHostScope(&point_host_));
  }
  void TearDown() override {
    while (CActionPt *point = action_points_.GetAt(0)) action_points_.RemoveSilently(point);
    point_scope_.reset();
    if (RealShell()) main_frame_.Destroy();
    delete site_;
    site_ = nullptr;
    host_.site_man = nullptr;
    for (auto it = engine_.rbegin(); it != engine_.rend(); ++it) it->reset();
    engine_.clear();
    scope_.reset();
  }

  // A bar of the descriptor, made as the site manager makes one (instance,
  // unit) and added to the descriptor; shown or hidden.
  BarUnderTest *OpenBar(CSiteDescriptor *descriptor, CUnit *unit = nullptr, bool shown = true) {
    if (RealBars()) return static_cast<vyx_real_bars::RealBarMainFrame &>(frame_).OpenBar(descriptor, unit, shown);
    return frame_.OpenBar(descriptor, unit, shown);
  }
  BarUnderTest *OpenSystemBar(int index, bool shown = true) {
    return OpenBar(site_->SystemDescriptor(index), nullptr, shown);
  }
  BarUnderTest *OpenUnitBar(CUnit *unit, int kind, bool shown = true) {
    return OpenBar(unit->GetDescriptor(kind), unit, shown);
  }

  // A text view in a document of the fake frame, in a mode, attached to the
  // unit (its main view when there is no file).
  vyx_fakes::FakeTextView *OpenTextView(CUnit *unit, int mode, CTEV3File *file = nullptr) {
    vyx_fakes::FakeTextDocument *doc = frame_.NewDocument();
    doc->SetContents(nullptr, nullptr, file, mode);
    vyx_fakes::FakeTextView *view = doc->View();
    site_->AttachView(unit, view, file);
    return view;
  }
  // The names of the actions asked of a view, in order.
  std::vector<std::string> ActionNames(vyx_fakes::FakeTextView *view) const { return views_.action_names(view); }

  // Engine objects of the fake model.
  template <class T>
  T *Own(T *object) {
    engine_.emplace_back(object);
    return object;
  }
  // A processor, with its own thread when asked.
  CDBE_Processor *EngineProcessor(const char *name, bool own_thread = true) {
    CDBE_Processor *processor = Own(new CDBE_Processor(name));
    if (own_thread) {
      CDBE_Thread *thread = Own(new CDBE_Thread(name));
      thread->SetParent(processor);
      thread->SetProcessor(processor);
      processor->SetDefaultThread(thread);
    }
    return processor;
  }
  CDBE_Thread *EngineThread(const char *name, CDBE_Processor *processor) {
    CDBE_Thread *thread = Own(new CDBE_Thread(name));
    thread->SetParent(processor);
    thread->SetProcessor(processor);
    return thread;
  }
  CDBE_Image *EngineImage(const char *name, CDBE_Processor *processor) {
    CDBE_Image *image = Own(new CDBE_Image(name));
    image->SetProcessor(processor);
    if (processor) processor->AddImage(image);
    return image;
  }

  // The processor object made by the site manager for a new engine
  // processor, and its unit.
  CProcessor *AddProcessor(const char *name, bool own_thread = true) {
    CDBE_Processor *engine = EngineProcessor(name, own_thread);
    EXPECT_EQ(SITEMAN_Ok, site_->AddProcessorObject(engine));
    return ProcessorObjectOf(engine);
  }
  static CUnit *OwnUnit(CProcessor *processor) {
    return UnitOf(processor->GetEngineProcessor()->GetDefaultThread());
  }

  // A breakpoint of the unit at an address of an engine image (its parent
  // image), set through the action point list; the point.
  CActionPt *SetBreakPoint(CUnit *unit, CDBE_Image *image, unsigned long long address) {
    CDBE_Position *position = Own(new CDBE_Position);
    position->SetImage(image);
    position->SetAsmLine(Own(new CDBE_AsmLine(address)));
    position->SetPositionType(DBE_POSITION_Asm);
    EXPECT_TRUE(action_points_.AddBreakPointAtPosition(nullptr, unit, position));
    return action_points_.GetAt(0);
  }
  // The engine states the next calls of SetData send, in order (filled as
  // the calls come).
  std::shared_ptr<std::vector<unsigned long>> RecordSetDataStates(int calls) {
    auto states = std::make_shared<std::vector<unsigned long>>();
    for (int i = 0; i < calls; ++i) {
      vyx_fakes::EngineRequestScript script;
      script.fill = [states](CDBE_Param item, CDBE_Param) {
        if (CDBE_ActionPoint *point = dynamic_cast<CDBE_ActionPoint *>(item.GetObject()))
          states->push_back(point->GetState());
      };
      router_.Script("SetData", script);
    }
    return states;
  }

  // The Control view's records of a request code, in order.
  std::vector<tagVIEW_OBJECT_RECORD> ControlRecords(int code) const {
    std::vector<tagVIEW_OBJECT_RECORD> records;
    for (const vyx_fakes::BarRequest &request : views_.system_requests(SYSVIEW_Control, code)) {
      tagVIEW_OBJECT_RECORD record{};
      std::memcpy(&record, request.record.data(), std::min(sizeof record, request.record.size()));
      records.push_back(record);
    }
    return records;
  }

  // The status names the frame was given, in order: the fake's record, or
  // the texts the shell's frame set in its unit and image panes.
  std::vector<std::string> UnitNamesShown() const {
    return RealShell() ? main_frame_.PaneTexts(6) : frame_.status_unit_names;
  }
  std::vector<std::string> ImageNamesShown() const {
    return RealShell() ? main_frame_.PaneTexts(7) : frame_.status_image_names;
  }
  // Names given in turn as the frame shows them: the fake keeps each; the
  // shell's pane shows a name given again unchanged once, and an empty image
  // name as "<No Image Name>".
  std::vector<std::string> AsShown(const std::vector<std::string> &names, bool image) const {
    if (!RealShell()) return names;
    std::vector<std::string> shown;
    for (std::string name : names) {
      if (image && name.empty()) name = "<No Image Name>";
      if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    return shown;
  }

  // The router calls of one member so far; how often an engine object was
  // given back.
  int RouterCalls(const char *member) const { return static_cast<int>(router_.CallsOf(member).size()); }
  int Deletions(const void *object) const { return router_.Deletions(object); }

  // The kind of shell the test runs over.
  bool RealShell() const { return kind_ == vyx_fakes::ShellKind::kRealShell; }
  bool RealBars() const { return kind_ == vyx_fakes::ShellKind::kRealBars; }

  const vyx_fakes::ShellKind kind_;
  vyx_fakes::FakeViewLog views_;
  // The main frame's fake with its bars (the real bars' frame over them).
  std::unique_ptr<vyx_fakes::FakeMainFrame> frame_made_{RealBars() ? new vyx_real_bars::RealBarMainFrame(views_)
                                                                   : new vyx_fakes::FakeMainFrame(views_)};
  vyx_fakes::FakeMainFrame &frame_ = *frame_made_;
  vyx_fakes::FakeDialogs dialogs_;
  // The application as the main frame sees it, and the main frame (its
  // window made over the real shell only).
  std::unique_ptr<vyx_fakes::FakeRouterHost> app_made_{RealShell() ? new vyx_real_shell::RealRouterHost
                                                                   : new vyx_fakes::FakeRouterHost};
  vyx_fakes::FakeRouterHost &app_ = *app_made_;
  vyx_real_shell::RealRouterFrame main_frame_;
  // The command availability: the recording fake, or over the real shell
  // the shell's command state (which keeps the questions put to it too).
  vyx_fakes::FakeCommandState command_state_;
  std::unique_ptr<vyx_real_shell::RealCommandState> real_command_state_{
      RealShell() ? new vyx_real_shell::RealCommandState(&app_) : nullptr};
  ICommandAvailability *CommandState() {
    return real_command_state_ ? static_cast<ICommandAvailability *>(real_command_state_.get()) : &command_state_;
  }
  vyx_fakes::FakeEngineRequests router_;
  CActionPtList action_points_;
  // The application as the site manager sees it (its frame split between
  // the real frame and the fake over the real shell).
  std::unique_ptr<vyx_fakes::FakeSiteHost> host_made_{RealShell() ? new vyx_real_shell::RealSiteHost
                                                                  : new vyx_fakes::FakeSiteHost};
  vyx_fakes::FakeSiteHost &host_ = *host_made_;
  vyx_fakes::FakeActionPointHost point_host_;
  CSiteMan *site_ = nullptr;
  std::unique_ptr<vyx_fakes::TargetObjectHostScope> scope_;
  std::unique_ptr<vyx_fakes::ActionPointHostScope> point_scope_;
  std::vector<std::unique_ptr<CQuillet>> engine_;
};

// The fixture over the shell kind its test is instantiated with.
class SiteTest : public SiteFixture, public ::testing::WithParamInterface<vyx_fakes::ShellKind> {
 public:
  SiteTest() : SiteFixture(GetParam()) {}
};

}  // namespace siteman_test

#endif

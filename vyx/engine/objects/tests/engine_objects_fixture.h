// A site manager made for one test over a fake application (FakeSiteHost)
// that hands out a fake router of the engine calls (FakeEngineRequests), a
// command availability object and, when a test gives it, the program's
// action point list; the host is the target objects' and the action points'
// host for the test's time.
// Engine objects of the fake model live as long as the fixture.  The
// fixture runs over a shell kind (shell_kinds.h): over the fakes no window
// is made and the command availability is the recording fake; over the
// real shell the command availability is the shell's own command state over
// the shell's main frame (made hidden), with a target connected through the
// frame for every test: the command state allows the objects' actions only
// then.
#ifndef VYX_OBJECTS_TESTS_ENGINE_OBJECTS_FIXTURE_H
#define VYX_OBJECTS_TESTS_ENGINE_OBJECTS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "action_pt_list.h"
#include "col_object.h"
#include "dump_log.h"
#include "fake_engine_requests.h"
#include "fake_main_frame.h"
#include "fake_shell.h"
#include "real_shell.h"
#include "shell_kinds.h"
#include "site_man.h"
#include "test_doubles.h"
#include "tev3err.h"

namespace engine_objects_test {

// The text of an automation string result, which is freed.
// The items of a collection a member handed out, in order, and the
// client's reference given back; empty for no collection.
inline std::vector<CCmdTarget *> TakeItems(LPDISPATCH dispatch) {
  std::vector<CCmdTarget *> items;
  CColObject *collection = dynamic_cast<CColObject *>(CCmdTarget::FromIDispatch(dispatch));
  if (!collection) return items;
  for (int i = 0; i < collection->GetCount(); i++) items.push_back(collection->GetAt(i));
  dispatch->Release();
  return items;
}

inline std::string TakeText(BSTR text) {
  std::string result = text ? static_cast<const char *>(CString(static_cast<LPCWSTR>(text))) : "";
  ::SysFreeString(text);
  return result;
}

class EngineObjectsFixture : public ::testing::Test {
 protected:
  explicit EngineObjectsFixture(vyx_fakes::ShellKind kind = vyx_fakes::ShellKind::kFakes) : kind_(kind) {}

  void SetUp() override {
    host_.frame = &frame_;
    host_.dialogs = &dialogs_;
    host_.command_state = command_state_.get();
    host_.router = &router_;
    host_.dump_log = &dump_log_;
    scope_.reset(new vyx_fakes::TargetObjectHostScope(&host_));
    point_host_.router = &router_;
    point_host_.command_state = command_state_.get();
    point_host_.list = &action_points_;
    point_scope_.reset(new vyx_fakes::ActionPointHostScope(&point_host_));
    site_man_ = new CSiteMan;
    site_man_->SetHost(&host_);
    host_.site_man = site_man_;
    point_host_.site_man = site_man_;
    site_man_->InitSiteTables();
    if (RealShell()) {
      router_host_.site_man = site_man_;
      router_host_.command_state = command_state_.get();
      main_frame_.reset(new vyx_real_shell::RealRouterFrame);
      main_frame_->Connect(router_host_, static_cast<vyx_real_shell::RealSiteHost *>(&host_));
      testkit::FakeEngineControl::Reset();
      ASSERT_TRUE(connection_.Connect(*main_frame_, router_host_));
      // Nothing of the connection is counted as the objects' own.
      CommandCalls().clear();
    }
  }
  void TearDown() override {
    action_points_.RemoveAll();
    if (main_frame_) {
      connection_.Disconnect();
      main_frame_->Destroy();
    }
    delete site_man_;
    site_man_ = nullptr;
    host_.site_man = nullptr;
    for (auto it = engine_.rbegin(); it != engine_.rend(); ++it) it->reset();
    engine_.clear();
    point_scope_.reset();
    scope_.reset();
  }

  // Engine objects of the fake model, destroyed after the test.
  template <class T>
  T *Own(T *object) {
    engine_.emplace_back(object);
    return object;
  }

  // A text view that outlives the test's units (a unit that goes tells its
  // views).
  vyx_fakes::FakeTextView *NewView() {
    text_views_.emplace_back(new vyx_fakes::FakeTextView(views_));
    return text_views_.back().get();
  }

  // Whether the command availability lets the objects' actions run: the
  // fake's answer, or the shell's command state with or without its frame
  // (without a frame no target is connected, and only the restricted set
  // passes, none of the objects' actions among it).
  void AllowActions(bool allowed) {
    if (RealShell())
      static_cast<vyx_real_shell::RealCommandState &>(*command_state_)
          .SetMainFrame(allowed ? main_frame_->Frame() : nullptr);
    else
      static_cast<vyx_fakes::FakeCommandState &>(*command_state_).answer = allowed ? 1 : 0;
  }
  // The questions put to the command availability so far, in order.
  std::vector<vyx_fakes::FakeCommandState::Call> &CommandCalls() {
    if (RealShell()) return static_cast<vyx_real_shell::RealCommandState &>(*command_state_).calls;
    return static_cast<vyx_fakes::FakeCommandState &>(*command_state_).calls;
  }
  // A unit the user works on: the current unit (the shell's command state
  // allows a unit's run control only for the current unit; the fake asks
  // nothing of it).
  void MakeCurrent(CUnit *unit) {
    if (RealShell()) site_man_->SelectUnit(unit);
  }

  // The router calls of one member so far, in order.
  std::vector<vyx_fakes::EngineRequestCall> Calls(const char *member) const { return router_.CallsOf(member); }
  // How many times an engine object was given back.
  int Deletions(const CQuillet *object) const { return router_.Deletions(object); }
  // The code the last automation member reported (0 after Clear).
  static void ClearReported() { CTEVError(0).ProcessAutoErrorCode(); }
  static unsigned long Reported() { return CTEVError::LastAutoErrorCode(); }

  // Whether the test runs over the real shell.
  bool RealShell() const { return kind_ == vyx_fakes::ShellKind::kRealShell; }

  const vyx_fakes::ShellKind kind_;
  vyx_fakes::FakeViewLog views_;
  std::vector<std::unique_ptr<vyx_fakes::FakeTextView>> text_views_;
  vyx_fakes::FakeMainFrame frame_{views_};
  vyx_fakes::FakeDialogs dialogs_;
  // The application as the shell's frame and command state see it (its
  // router is the connection's), before the command state made over it.
  std::unique_ptr<vyx_fakes::FakeRouterHost> router_host_made_{RealShell() ? new vyx_real_shell::RealRouterHost
                                                                           : new vyx_fakes::FakeRouterHost};
  vyx_fakes::FakeRouterHost &router_host_ = *router_host_made_;
  // The command availability: the recording fake, or the shell's command
  // state.
  std::unique_ptr<ICommandAvailability> command_state_{
      RealShell() ? static_cast<ICommandAvailability *>(new vyx_real_shell::RealCommandState(&router_host_))
                  : new vyx_fakes::FakeCommandState};
  vyx_fakes::FakeEngineRequests router_;
  CActionPtList action_points_;
  CDumpLog dump_log_;
  std::unique_ptr<vyx_fakes::FakeSiteHost> host_made_{RealShell() ? new vyx_real_shell::RealSiteHost
                                                                  : new vyx_fakes::FakeSiteHost};
  vyx_fakes::FakeSiteHost &host_ = *host_made_;
  // The shell's main frame with its connected target (over the real shell).
  std::unique_ptr<vyx_real_shell::RealRouterFrame> main_frame_;
  vyx_real_shell::TargetConnection connection_;
  vyx_fakes::FakeActionPointHost point_host_;
  std::unique_ptr<vyx_fakes::ActionPointHostScope> point_scope_;
  CSiteMan *site_man_ = nullptr;
  std::unique_ptr<vyx_fakes::TargetObjectHostScope> scope_;
  std::vector<std::unique_ptr<CQuillet>> engine_;
};

// The fixture over the shell kind its test is instantiated with.
class EngineObjectsTest : public EngineObjectsFixture, public ::testing::WithParamInterface<vyx_fakes::ShellKind> {
 protected:
  EngineObjectsTest() : EngineObjectsFixture(GetParam()) {}
};

}  // namespace engine_objects_test

#endif

// The Registers view control through the views' test host, its events
// answered as the debugger would (the site manager's leave to open a bank,
// the router's register reads and writes over a scripted target, and the
// display-format control's editor): the banks with the Current bank first,
// a changed register marked after a stop, an edit producing the write
// request, the system view following the threads the events name, and the
// faults (events for objects that are gone, damaged records).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "list_requests.h"
#include "register_target.h"
#include "registers_control.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_records.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_registers_test {
namespace {

views_testing::ViewTestProgram the_program("ViewsRegistersTests");

using views_testing::ViewEvent;
using views_testing::ViewTestHost;

class RegistersControlTest : public ::testing::Test {
 protected:
  RegistersControlTest() : target_({{"User", {"r0", "r1"}}, {"Current", {"r0", "pc"}}}) {}

  void SetUp() override {
    target_.Thread()->SetGUIHandle(unit_);
    host_.OnEvent([this](const ViewEvent &e) { return Answer(e); });
    ASSERT_TRUE(host_.Make(view_clsid::kRegisters));
    view_ = host_.ControlAs<CRegistersControl>();
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override { host_.Destroy(); }

  BOOL Answer(const ViewEvent &e) {
    if (e.event == VIEWEVENT_SiteRequest && e.code == REQ_CommandAllowed)
      reinterpret_cast<tagREQ_COMMANDALLOWED *>(e.block)->allowed = TRUE;
    if (e.event == VIEWEVENT_SiteRequest && e.code == REQ_GetThread) {
      tagREQ_GETTHREAD &b = *reinterpret_cast<tagREQ_GETTHREAD *>(e.block);
      if (b.unit == unit_) b.thread = target_.Thread();
    }
    if (e.event == VIEWEVENT_SiteRequest && e.code == REQ_ListProcessors) {
      tagSITE_PROCESSORS_BLOCK &b = *reinterpret_cast<tagSITE_PROCESSORS_BLOCK *>(e.block);
      for (CDBE_Processor *processor : processors_) {
        b.processors->Add(processor);
        b.names->AddTail(processor->GetName());
      }
    }
    if (e.event != VIEWEVENT_RouterRequest) return TRUE;
    tagROUTER_BLOCK &b = *reinterpret_cast<tagROUTER_BLOCK *>(e.block);
    switch (e.code) {
      case REQ_ReadValue:
        target_.Read(reinterpret_cast<CDBE_Reg *>(b.first));
        b.status = ROUTER_Ok;
        break;
      case REQ_WriteValue:
        written_.push_back(reinterpret_cast<CDBE_Reg *>(b.first));
        target_.Write(reinterpret_cast<CDBE_Reg *>(b.first));
        b.status = ROUTER_Ok;
        break;
      case REQ_EditValue: {
        // The editor: the typed value goes into the copy's data.
        CDTBBaseData *copy = reinterpret_cast<CDTBBaseData *>(b.first);
        *static_cast<unsigned long long *>(copy->GetDataPtr()) = typed_;
        reinterpret_cast<CDisplayData *>(b.second)->status = LIST_EditEntered1;  // a new value was entered
        b.status = ROUTER_Ok;
        break;
      }
      default: break;
    }
    return TRUE;
  }

  long Init(bool processorView, CUnit *unit, CDBE_External *engine) {
    return processorView ? host_.SendInit(2, 1, unit, engine) : host_.SendInit(3, 3, unit, engine);
  }

  std::string Names() {
    CRegisterList &list = view_->List();
    std::string names;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      CListOrgRegData *row = dynamic_cast<CListOrgRegData *>(list.GetRow(i));
      names += (names.empty() ? "" : ",") + std::string(row ? static_cast<const char *>(row->GetString()) : "?");
    }
    return names;
  }
  int IndexOf(CDBE_Reg *reg) {
    CRegisterList &list = view_->List();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      CListOrgRegData *row = dynamic_cast<CListOrgRegData *>(list.GetRow(i));
      if (row && row->GetReg() == reg) return i;
    }
    return -1;
  }
  tagMODIFIED MarkOf(CDBE_Reg *reg) {
    int index = IndexOf(reg);
    CListItemData *row = index >= 0 ? view_->List().GetRow(index) : nullptr;
    return row && row->GetDTBInfo() ? row->GetDTBInfo()->GetModifiedState() : MOD_NeverRead;
  }
  std::vector<ViewEvent> Router(long code) {
    std::vector<ViewEvent> found;
    for (const ViewEvent &e : host_.EventsOf(VIEWEVENT_RouterRequest))
      if (e.code == code) found.push_back(e);
    return found;
  }

  RegisterTarget target_;
  CUnit *const unit_ = reinterpret_cast<CUnit *>(0x5000);
  unsigned long long typed_ = 0;
  std::vector<CDBE_Reg *> written_;           // the registers the router was asked to write
  std::vector<CDBE_Processor *> processors_;  // the processors that have a thread
  ViewTestHost host_;
  CRegistersControl *view_ = nullptr;
};

TEST_F(RegistersControlTest, AProcessorViewShowsItsUnitsBanksCurrentFirst) {
  target_.Set("Current", "pc", 0x8000);
  ASSERT_EQ(Init(true, unit_, target_.Thread()), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "Current,r0,pc,User/System");
  EXPECT_EQ(target_.Reg("Current", "pc")->GetData(), 0x8000u);
  // The bank was opened with the site manager's leave, the registers read
  // through the router.
  ASSERT_FALSE(host_.EventsOf(VIEWEVENT_SiteRequest).empty());
  EXPECT_EQ(host_.EventsOf(VIEWEVENT_SiteRequest)[0].code, REQ_CommandAllowed);
  EXPECT_EQ(host_.EventsOf(VIEWEVENT_SiteRequest)[0].target, 1);
  ASSERT_FALSE(Router(REQ_ReadValue).empty());
  EXPECT_EQ(Router(REQ_ReadValue)[0].target, 2);
}

TEST_F(RegistersControlTest, AStopMarksTheRegistersThatChanged) {
  target_.Set("Current", "r0", 3);
  target_.Set("Current", "pc", 0x8000);
  ASSERT_EQ(Init(true, unit_, target_.Thread()), VIEWCTL_Ok);
  target_.Set("Current", "pc", 0x8004);
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(target_.Thread())), VIEWCTL_Ok);
  EXPECT_EQ(MarkOf(target_.Reg("Current", "pc")), MOD_Changed);
  EXPECT_EQ(MarkOf(target_.Reg("Current", "r0")), MOD_Unchanged);
  // The next stop without a change clears the mark.
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(target_.Thread())), VIEWCTL_Ok);
  EXPECT_EQ(MarkOf(target_.Reg("Current", "pc")), MOD_Unchanged);
}

// Return on a selected register runs the display-format control's editor
// over its value cell; the value typed is written to the target.
TEST_F(RegistersControlTest, AnEditedValueIsWrittenToTheTarget) {
  target_.Set("Current", "r0", 3);
  ASSERT_EQ(Init(true, unit_, target_.Thread()), VIEWCTL_Ok);
  CRegisterList &list = view_->List();
  list.UpdateWindow();
  int index = IndexOf(target_.Reg("Current", "r0"));
  ASSERT_GE(index, 0);
  list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetFocus();
  typed_ = 0x1234;
  host_.ClearEvents();
  testkit::post_key(list.m_hWnd, VK_RETURN);
  ASSERT_TRUE(testkit::pump_until([&] { return !written_.empty(); }));
  EXPECT_EQ(Router(REQ_EditValue).size(), 1u);
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], target_.Reg("Current", "r0"));
  EXPECT_EQ(target_.Held("Current", "r0"), 0x1234u);
  // The edited register shows as changed; one that is not writeable is not edited.
  EXPECT_EQ(MarkOf(target_.Reg("Current", "r0")), MOD_Changed);
  CDBE_Reg *pc = target_.Reg("Current", "pc");
  pc->SetOptions(CDBE_Reg::kWriteable, 0);
  list.SetItemState(index, 0, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(IndexOf(pc), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  host_.ClearEvents();
  testkit::post_key(list.m_hWnd, VK_RETURN);
  testkit::pump_pending();
  EXPECT_TRUE(Router(REQ_EditValue).empty());
}

// The system view has no unit of its own: it shows the thread a stop names
// (or the current unit's, asked for when an image is loaded), and a write
// through another thread leaves it alone.
TEST_F(RegistersControlTest, TheSystemViewFollowsTheThreadsTheEventsName) {
  ASSERT_EQ(Init(false, nullptr, nullptr), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "");
  EXPECT_EQ(host_.Send(SITE_ImageLoaded, reinterpret_cast<LONG_PTR>(unit_)), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "Current,r0,pc,User/System");
  EXPECT_EQ(view_->Model().Unit(), unit_);

  RegisterTarget second({{"Current", {"sp"}}}, "second");
  CUnit *secondUnit = reinterpret_cast<CUnit *>(0x6000);
  second.Thread()->SetGUIHandle(secondUnit);
  EXPECT_EQ(host_.Send(SITE_Update, reinterpret_cast<LONG_PTR>(second.Thread())), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "Current,r0,pc,User/System");
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(second.Thread())), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "Current,sp");
  EXPECT_EQ(view_->Model().Unit(), secondUnit);

  // A register added to the system view comes after the banks.
  tagSITE_WATCH_ITEM item{0, nullptr, second.Reg("Current", "sp"), "sp", 0, nullptr};
  EXPECT_EQ(host_.Send(SITE_Add, &item), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "Current,sp,Current : sp");
  host_.Send(VIEW_Closing);
}

// Opened on a target with one processor, the system view shows that
// processor's thread at once; with none or several it waits for an event.
TEST_F(RegistersControlTest, TheSystemViewStartsWithTheOnlyProcessorsThread) {
  CDBE_Processor withThread("P1"), other("P2"), withoutThread("P3");
  withThread.SetDefaultThread(target_.Thread());
  other.SetDefaultThread(target_.Thread());
  struct Case {
    std::vector<CDBE_Processor *> processors;
    const char *names;
  } cases[] = {
      {{&withThread}, "Current,r0,pc,User/System"},
      {{&withThread, &other}, ""},
      {{}, ""},
      {{&withoutThread}, ""},
  };
  for (const Case &c : cases) {
    host_.Destroy();
    ASSERT_TRUE(host_.Make(view_clsid::kRegisters));
    view_ = host_.ControlAs<CRegistersControl>();
    ASSERT_NE(view_, nullptr);
    processors_ = c.processors;
    ASSERT_EQ(Init(false, nullptr, nullptr), VIEWCTL_Ok);
    EXPECT_EQ(Names(), c.names) << c.processors.size();
  }
}

TEST_F(RegistersControlTest, EventsForObjectsThatAreGoneAreRefused) {
  auto doomed = std::make_unique<RegisterTarget>(std::vector<BankShape>{{"Current", {"pc"}}}, "doomed");
  CDBE_Thread *dead = doomed->Thread();
  ASSERT_EQ(Init(false, nullptr, nullptr), VIEWCTL_Ok);
  ASSERT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(dead)), VIEWCTL_Ok);
  ASSERT_EQ(Names(), "Current,pc");
  doomed.reset();  // the engine deleted the thread and its registers
  // The image went: the rows of the deleted thread go with it.
  EXPECT_EQ(host_.Send(SITE_ImagesUnloaded), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "");
  CDBE_Value notAThread("v");
  struct Case {
    const char *name;
    long code;
    LONG_PTR data;
  } cases[] = {
      {"stop of a deleted thread", SITE_ExecutionState, reinterpret_cast<LONG_PTR>(dead)},
      {"stop without a thread", SITE_ExecutionState, 0},
      {"stop of a value", SITE_ExecutionState, reinterpret_cast<LONG_PTR>(&notAThread)},
      {"write through a deleted thread", SITE_Update, reinterpret_cast<LONG_PTR>(dead)},
      {"register added without an item", SITE_Add, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(host_.Send(c.code, c.data), VIEWCTL_BadRequest) << c.name;
  tagSITE_WATCH_ITEM deleted{0, nullptr, reinterpret_cast<CQuillet *>(dead), "", 0, nullptr};
  EXPECT_EQ(host_.Send(SITE_Add, &deleted), VIEWCTL_BadRequest);
  tagSITE_WATCH_ITEM value{0, nullptr, &notAThread, "", 0, nullptr};
  EXPECT_EQ(host_.Send(SITE_Add, &value), VIEWCTL_BadRequest);
  EXPECT_EQ(Names(), "");
  // Null and short initialisation records are refused; the view still works.
  EXPECT_EQ(host_.Send(VIEW_Init, LONG_PTR(0)), VIEWCTL_BadRequest);
  long shortRecord[2] = {8, 0};
  EXPECT_EQ(host_.Send(VIEW_Init, shortRecord), VIEWCTL_BadRequest);
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(target_.Thread())), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "Current,r0,pc,User/System");
  // Unused events are answered as such; after the end nothing is served.
  EXPECT_EQ(host_.Send(SITE_TabSize, 8), VIEWCTL_Ok);
  EXPECT_EQ(host_.Send(VIEW_Closing), VIEWCTL_Ok);
  EXPECT_EQ(Names(), "");
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(target_.Thread())), VIEWCTL_BadRequest);
}

}  // namespace
}  // namespace views_registers_test

// The notification paths: the running broadcast around code 32, the order
// of the system views, the bars of every unit, what a hidden bar receives,
// the text views' actions by event code, and the refreshes after register
// and memory writes.
#include <string>
#include <utility>

#include "engine/objects/image.h"
#include "site_fixture.h"

namespace notify_test {

using siteman_test::SiteFixture;

// The (processor view, index) of every request of a code that reached a
// control, in order.
std::vector<std::pair<bool, int>> Reached(int code) {
  std::vector<std::pair<bool, int>> reached;
  for (const seams::BarRequest &r : seams::view_bars().requests)
    if (r.code == code) reached.emplace_back(r.processor_view, r.view);
  return reached;
}

TEST_F(SiteFixture, NotifyWithoutAUnitStillBracketsARunningBroadcast) {
  CViewBar *output = OpenSystemBar(CSiteMan::kViewOutput);
  ASSERT_NE(nullptr, output);
  EXPECT_EQ(2566, site_->Notify(nullptr, 32, 0L, 0, 0));
  std::vector<seams::FrameMessage> &sent = seams::main_frame().broadcasts;
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(0x2B6Eu, sent[0].message);
  EXPECT_EQ(0x2B6Fu, sent[1].message);
  EXPECT_TRUE(Reached(32).empty());

  // Other codes are not bracketed.
  EXPECT_EQ(2566, site_->Notify(nullptr, 33, 0L, 0, 0));
  EXPECT_EQ(2u, sent.size());
}

TEST_F(SiteFixture, AUnitsBroadcastReachesItsBarsBetweenTheTwoMessages) {
  CProcessor *processor = AddProcessor("P1");
  CUnit *unit = OwnUnit(processor);
  OpenUnitBar(unit, CSiteMan::kProcVariables);
  OpenSystemBar(CSiteMan::kViewOutput);
  CDBE_Thread *thread = unit->GetEngineThread();
  EXPECT_EQ(4, site_->Notify(unit, 32, thread, 0, 0));
  std::vector<seams::BarRequest> variables = seams::unit_requests(unit, CSiteMan::kProcVariables, 32);
  std::vector<seams::BarRequest> output = seams::system_requests(CSiteMan::kViewOutput, 32);
  ASSERT_EQ(1u, variables.size());
  ASSERT_EQ(1u, output.size());
  EXPECT_EQ(static_cast<const void *>(thread), static_cast<const void *>(variables[0].data));
  std::vector<seams::FrameMessage> &sent = seams::main_frame().broadcasts;
  ASSERT_EQ(2u, sent.size());
  EXPECT_LT(sent[0].sequence, variables[0].sequence);
  EXPECT_LT(variables[0].sequence, output[0].sequence);  // the unit's bars before the system views
  EXPECT_LT(output[0].sequence, sent[1].sequence);
}

TEST_F(SiteFixture, SystemViewsAreNotifiedInTheirOrder) {
  for (int index = 0; index < 9; ++index) ASSERT_NE(nullptr, OpenSystemBar(index));
  EXPECT_EQ(4, site_->NotifyAllUnits(33, 1L, 0, 0));
  // Watch, Registers, Debugger Internals, Output, Control, Breakpoints,
  // Watchpoints, Command Line Interface; the Memory system view gets none.
  EXPECT_EQ((std::vector<std::pair<bool, int>>{
                {false, 2}, {false, 3}, {false, 6}, {false, 4}, {false, 0}, {false, 7}, {false, 8}, {false, 1}}),
            Reached(33));
}

TEST_F(SiteFixture, EveryUnitsBarsComeBeforeTheSystemViews) {
  CUnit *u1 = OwnUnit(AddProcessor("P1"));
  CUnit *u2 = OwnUnit(AddProcessor("P2"));
  OpenSystemBar(CSiteMan::kViewWatch);
  OpenUnitBar(u2, CSiteMan::kProcWatch);
  OpenUnitBar(u1, CSiteMan::kProcBacktrace);
  OpenUnitBar(u1, CSiteMan::kProcWatch);
  site_->NotifyAllUnits(16, 4L, 0, 0);
  std::vector<std::pair<bool, int>> reached = Reached(16);
  EXPECT_EQ((std::vector<std::pair<bool, int>>{{true, 1}, {true, 5}, {true, 1}, {false, 2}}), reached);
  std::vector<CUnit *> units;
  for (const seams::BarRequest &r : seams::view_bars().requests)
    if (r.code == 16 && r.processor_view) units.push_back(r.unit);
  EXPECT_EQ((std::vector<CUnit *>{u1, u1, u2}), units);
  EXPECT_TRUE(seams::main_frame().broadcasts.empty());
}

TEST_F(SiteFixture, AHiddenBarGetsOnlyForcedRequests) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  OpenSystemBar(CSiteMan::kViewControl, false);
  OpenSystemBar(CSiteMan::kViewCommandLine, false);
  OpenUnitBar(unit, CSiteMan::kProcWatch, false);
  seams::view_bars().requests.clear();
  seams::view_bars().withheld.clear();

  struct Case {
    const char *what;
    int code;
    size_t reached;   // requests of the code that reached a control
    size_t withheld;  // requests of the code held back
  };
  LOGFONTA font{};
  site_->NotifyAllUnits(14, &font, 0, 1);
  site_->NotifyAllUnits(15, &font, 0, 1);
  site_->NotifyAllUnits(33, 0L, 0, 0);
  site_->Notify(unit, 9, 0L, 0, 0);
  site_->ReportObjectAdded(unit, nullptr, 1);
  site_->SaveViewStates();
  site_->RestoreViews();
  const Case cases[] = {
      {"fixed font, forced", 14, 3, 0},
      {"general font, forced", 15, 3, 0},
      {"refresh", 33, 0, 3},
      {"image reloaded", 9, 0, 3},
      {"object added to the Control view", 17, 1, 0},
      {"view states saved", 48, 3, 0},
      {"view settings restored", 47, 3, 0},
  };
  for (const Case &c : cases) {
    size_t withheld = 0;
    for (const seams::BarRequest &r : seams::view_bars().withheld) withheld += r.code == c.code;
    EXPECT_EQ(c.reached, Reached(c.code).size()) << c.what;
    EXPECT_EQ(c.withheld, withheld) << c.what;
  }

  // Clearing the sites tells the hidden Command Line Interface (request 1,
  // forced) before its bar goes (whose own closing sends 1 again).
  seams::view_bars().requests.clear();
  site_->Reset();
  std::vector<seams::BarRequest> cleared = seams::system_requests(CSiteMan::kViewCommandLine, 1);
  ASSERT_EQ(2u, cleared.size());
  EXPECT_EQ(1, cleared[0].force);
}

TEST_F(SiteFixture, RegisterViewsAreTheUnitsRegistersBarAndTheSystemView) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  OpenUnitBar(unit, CSiteMan::kProcRegisters);
  OpenUnitBar(unit, CSiteMan::kProcVariables);
  OpenSystemBar(CSiteMan::kViewRegisters);
  OpenSystemBar(CSiteMan::kViewWatch);
  CDBE_Thread *thread = unit->GetEngineThread();
  EXPECT_EQ(4, site_->NotifyRegisterViews(unit, 22, thread));
  EXPECT_EQ((std::vector<std::pair<bool, int>>{{true, 2}, {false, 3}}), Reached(22));
  for (const seams::BarRequest &r : seams::view_bars().requests)
    EXPECT_EQ(static_cast<const void *>(thread), static_cast<const void *>(r.data));
  EXPECT_EQ(2566, site_->NotifyRegisterViews(nullptr, 22, thread));
}

// The text views' actions by event code.
struct ViewEventCase {
  int code;
  int mode;
  std::vector<std::string> actions;
};

TEST_F(SiteFixture, TextViewsActOnTheirEvents) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  CTEV3View *disassembly = OpenTextView(unit, CTEV3View::kModeDisassembly);
  CTEV3View *source = OpenTextView(unit, CTEV3View::kModeSource);
  ASSERT_TRUE(disassembly && source);
  LOGFONTA font{};
  const ViewEventCase cases[] = {
      {5, 2, {"RefreshDisassembly"}},
      {5, 0, {}},
      {6, 2, {"OnImageRemoved"}},
      {7, 0, {"OnImageUnloadedEvent"}},
      {9, 0, {"OnImageReloadedEvent"}},
      {13, 0, {"UpdateFrameTitle"}},
      {14, 0, {"SetViewFont"}},
      {16, 0, {"SetTabSize"}},
      {33, 2, {"OnRefresh"}},
      {8, 0, {}},
      {15, 0, {}},
  };
  for (const ViewEventCase &c : cases) {
    SCOPED_TRACE(c.code);
    CTEV3View *view = c.mode == 2 ? disassembly : source;
    seams::text_views().actions.clear();
    CDBE_Param data = c.code == 14 ? CDBE_Param(static_cast<const void *>(&font)) : CDBE_Param(8L);
    EXPECT_EQ(4, site_->NotifyUnitViews(unit, c.code, data, 0));
    EXPECT_EQ(c.actions, ActionNames(view));
  }
  // The data is handed on: the tab size and the font.
  seams::text_views().actions.clear();
  site_->NotifyUnitViews(unit, 16, 6L, 0);
  ASSERT_EQ(2u, seams::view_actions(nullptr, "SetTabSize").size());
  EXPECT_EQ(6, seams::view_actions(source, "SetTabSize")[0].p.GetLong());
  EXPECT_EQ(2566, site_->NotifyUnitViews(nullptr, 16, 6L, 0));
}

// Register and memory writes: request 22 to the bars in the table's order.
class WriteFixture : public SiteFixture {
 protected:
  void SetUp() override {
    SiteFixture::SetUp();
    processor_ = AddProcessor("P1");
    unit_ = OwnUnit(processor_);
    memory_[0] = OpenUnitBar(unit_, CSiteMan::kProcMemory);
    memory_[1] = OpenUnitBar(unit_, CSiteMan::kProcMemory);
    OpenUnitBar(unit_, CSiteMan::kProcMemoryLocate);
    rtos_ = OpenUnitBar(unit_, CSiteMan::kProcRTOS);
    OpenUnitBar(unit_, CSiteMan::kProcVariables);
    OpenUnitBar(unit_, CSiteMan::kProcWatch);
    OpenUnitBar(unit_, CSiteMan::kProcRegisters);
    OpenUnitBar(unit_, CSiteMan::kProcBacktrace);
    OpenSystemBar(CSiteMan::kViewWatch);
    OpenSystemBar(CSiteMan::kViewRegisters);
    internals_ = OpenSystemBar(CSiteMan::kViewInternals);
    OpenSystemBar(CSiteMan::kViewMemory);
  }
  // (processor view, index, data is the address) of the refreshes.
  struct Refresh {
    bool processor_view;
    int view;
    bool address;
    bool operator==(const Refresh &o) const {
      return processor_view == o.processor_view && view == o.view && address == o.address;
    }
  };
  std::vector<Refresh> Refreshes(const void *address) {
    std::vector<Refresh> found;
    const void *thread = unit_->GetEngineThread();
    for (const seams::BarRequest &r : seams::view_bars().requests) {
      if (r.code != 22) continue;
      const void *data = r.data;
      EXPECT_TRUE(data == thread || data == address);
      found.push_back({r.processor_view, r.view, data == address && data != thread});
    }
    return found;
  }
  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
  CViewBar *memory_[2] = {};
  CViewBar *rtos_ = nullptr;
  CViewBar *internals_ = nullptr;
};

TEST_F(WriteFixture, NothingIsRefreshedWithoutACurrentUnit) {
  CDBE_Reg reg("r0");
  EXPECT_EQ(4, site_->OnRegisterChanged(&reg));
  EXPECT_TRUE(Reached(22).empty());
}

TEST_F(WriteFixture, EachKindRefreshesItsViewsInOrder) {
  site_->SelectProcessor(processor_);
  const void *address = reinterpret_cast<const void *>(std::uintptr_t(0x8000));

  seams::view_bars().requests.clear();
  CDBE_Memory memory;
  memory.AskForArea(0x8000, 16);
  site_->OnRegisterChanged(&memory);
  EXPECT_EQ((std::vector<Refresh>{{true, 3, true},
                                  {true, 3, true},
                                  {true, 11, true},
                                  {true, 10, false},
                                  {true, 4, false},
                                  {true, 1, false},
                                  {false, 2, false}}),
            Refreshes(address));

  seams::view_bars().requests.clear();
  CDBE_Reg reg("r0");
  site_->OnRegisterChanged(&reg);
  EXPECT_EQ((std::vector<Refresh>{{false, 3, false},
                                  {true, 2, false},
                                  {true, 10, false},
                                  {true, 4, false},
                                  {true, 1, false},
                                  {false, 2, false}}),
            Refreshes(address));

  // A plain value without a valid address: no memory refresh.
  seams::view_bars().requests.clear();
  CDBE_Value value("x");
  site_->OnRegisterChanged(&value);
  const std::vector<Refresh> value_views = {{true, 4, false}, {false, 3, false}, {true, 2, false}, {true, 10, false},
                                            {true, 1, false}, {false, 2, false}, {false, 6, false}};
  EXPECT_EQ(value_views, Refreshes(address));

  // With its address valid (flag 0x100) the memory bars follow.
  seams::view_bars().requests.clear();
  value.SetAddress(true, 0x8000);
  site_->OnRegisterChanged(&value);
  std::vector<Refresh> with_memory = value_views;
  with_memory.push_back({true, 3, true});
  with_memory.push_back({true, 3, true});
  with_memory.push_back({true, 11, true});
  EXPECT_EQ(with_memory, Refreshes(address));

  // Other kinds refresh nothing.
  seams::view_bars().requests.clear();
  CDBE_File file("a.c");
  site_->OnRegisterChanged(&file);
  EXPECT_TRUE(Reached(22).empty());
}

TEST_F(WriteFixture, BarsInsideARequestOfTheirOwnAreSkipped) {
  site_->SelectProcessor(processor_);
  seams::set_request_nesting(memory_[0], 1);
  seams::set_request_nesting(rtos_, 1);
  seams::set_request_nesting(internals_, 2);
  seams::view_bars().requests.clear();
  CDBE_Value value("x");
  value.SetAddress(true, 0x8000);
  site_->OnRegisterChanged(&value);
  const void *address = reinterpret_cast<const void *>(std::uintptr_t(0x8000));
  EXPECT_EQ((std::vector<Refresh>{{true, 4, false},
                                  {false, 3, false},
                                  {true, 2, false},
                                  {true, 1, false},
                                  {false, 2, false},
                                  {true, 3, true},
                                  {true, 11, true}}),
            Refreshes(address));
  std::vector<seams::BarRequest> memory = seams::unit_requests(unit_, CSiteMan::kProcMemory, 22);
  ASSERT_EQ(1u, memory.size());
  EXPECT_EQ(memory_[1], memory[0].bar);
}

}  // namespace notify_test

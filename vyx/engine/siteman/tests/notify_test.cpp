// The notification paths: the running broadcast around an execution-state
// change, the order
// of the system views, the bars of every unit, what a hidden bar receives,
// the text views' actions by event code, and the refreshes after register
// and memory writes.
#include <string>
#include <utility>

#include "image.h"
#include "site_fixture.h"

namespace notify_test {

using siteman_test::SiteTest;

// Gives the tests one way to read what was delivered. views_.requests lists the requests that
// reached a control and frame_.messages the messages sent to the main frame; entries of both carry
// a sequence number, so their order can be compared across the two lists.
class NotifyTest : public SiteTest {
 protected:
  // The (processor view, index) of every request of a code that reached a
  // control, in order.
  std::vector<std::pair<bool, int>> Reached(int code) const {
    // Filtering by code lets a test check one event without first clearing what other calls
    // recorded. The result keeps the order of delivery and drops the unit, so a test that cares
    // whose bar it was must look at the requests themselves.
    std::vector<std::pair<bool, int>> reached;
    for (const vyx_fakes::BarRequest &r : views_.requests)
      if (r.code == code) reached.emplace_back(r.processor_view, r.view);
    return reached;
  }
};

TEST_P(NotifyTest, NotifyWithoutAUnitStillBracketsARunningBroadcast) {
  siteman_test::BarUnderTest *output = OpenSystemBar(SYSVIEW_Output);
  ASSERT_NE(nullptr, output);
  // A null unit is answered with SITEMAN_NoUnit, yet the execution-state code still sends the
  // begin and end messages: the bracket does not depend on there being a unit.
  EXPECT_EQ(SITEMAN_NoUnit, site_->Notify(nullptr, SITE_ExecutionState, 0L, 0, 0));
  std::vector<vyx_fakes::FakeMainFrame::FrameMessage> &sent = frame_.messages;
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(WM_MAINFRAME_BROADCAST_BEGIN, sent[0].message);
  EXPECT_EQ(WM_MAINFRAME_BROADCAST_END, sent[1].message);
  // The Output bar is open, so this shows that a null unit keeps the event from the system views
  // too, not just from a unit's own bars.
  EXPECT_TRUE(Reached(SITE_ExecutionState).empty());

  // Other codes are not bracketed.
  EXPECT_EQ(SITEMAN_NoUnit, site_->Notify(nullptr, SITE_RefreshAll, 0L, 0, 0));
  // The list was not cleared, so these are still the two messages of the first call.
  EXPECT_EQ(2u, sent.size());
}

TEST_P(NotifyTest, AUnitsBroadcastReachesItsBarsBetweenTheTwoMessages) {
  CProcessor *processor = AddProcessor("P1");
  CUnit *unit = OwnUnit(processor);
  OpenUnitBar(unit, PROCVIEW_Variables);
  OpenSystemBar(SYSVIEW_Output);
  CDBE_Thread *thread = unit->GetEngineThread();
  EXPECT_EQ(SITEMAN_Ok, site_->Notify(unit, SITE_ExecutionState, thread, 0, 0));
  std::vector<vyx_fakes::BarRequest> variables = views_.unit_requests(unit, PROCVIEW_Variables, SITE_ExecutionState);
  std::vector<vyx_fakes::BarRequest> output = views_.system_requests(SYSVIEW_Output, SITE_ExecutionState);
  ASSERT_EQ(1u, variables.size());
  ASSERT_EQ(1u, output.size());
  // The thread given to Notify must arrive unchanged as the request's data, since the views take
  // the stopped thread from it. Both sides are cast to const void * so that plain addresses are
  // compared.
  EXPECT_EQ(static_cast<const void *>(thread), static_cast<const void *>(variables[0].data));
  std::vector<vyx_fakes::FakeMainFrame::FrameMessage> &sent = frame_.messages;
  ASSERT_EQ(2u, sent.size());
  // The sequence numbers put frame messages and bar requests on one scale, and the whole order is
  // begin, Variables, Output, end. A bar reached outside the two messages would fail one of these
  // comparisons.
  EXPECT_LT(sent[0].sequence, variables[0].sequence);
  EXPECT_LT(variables[0].sequence, output[0].sequence);  // the unit's bars before the system views
  EXPECT_LT(output[0].sequence, sent[1].sequence);
}

TEST_P(NotifyTest, SystemViewsAreNotifiedInTheirOrder) {
  // The bars are opened by rising index, which is not the order expected below, so a match can
  // only come from the notification's own order.
  for (int index = 0; index < 9; ++index) ASSERT_NE(nullptr, OpenSystemBar(index));
  // No processor was added, so there is no unit to visit. NotifyAllUnits still answers SITEMAN_Ok
  // and goes on to the system views, where Notify with a null unit stops with SITEMAN_NoUnit.
  EXPECT_EQ(SITEMAN_Ok, site_->NotifyAllUnits(SITE_RefreshAll, 1L, 0, 0));
  // Watch, Registers, Debugger Internals, Output, Control, Breakpoints,
  // Watchpoints, Command Line Interface; the Memory system view gets none.
  EXPECT_EQ((std::vector<std::pair<bool, int>>{{false, SYSVIEW_Watch},
                                               {false, SYSVIEW_Registers},
                                               {false, SYSVIEW_Internals},
                                               {false, SYSVIEW_Output},
                                               {false, SYSVIEW_Control},
                                               {false, SYSVIEW_Breakpoints},
                                               {false, SYSVIEW_Watchpoints},
                                               {false, SYSVIEW_CommandLine}}),
            Reached(SITE_RefreshAll));
}

TEST_P(NotifyTest, EveryUnitsBarsComeBeforeTheSystemViews) {
  CUnit *u1 = OwnUnit(AddProcessor("P1"));
  CUnit *u2 = OwnUnit(AddProcessor("P2"));
  OpenSystemBar(SYSVIEW_Watch);
  // The bars are opened against the expected order on purpose: the second unit's before the first
  // unit's, and Backtrace before Watch. Neither the units nor the views may be visited in the
  // order of opening.
  OpenUnitBar(u2, PROCVIEW_Watch);
  OpenUnitBar(u1, PROCVIEW_Backtrace);
  OpenUnitBar(u1, PROCVIEW_Watch);
  site_->NotifyAllUnits(SITE_TabSize, 4L, 0, 0);
  std::vector<std::pair<bool, int>> reached = Reached(SITE_TabSize);
  EXPECT_EQ((std::vector<std::pair<bool, int>>{
                {true, PROCVIEW_Watch}, {true, PROCVIEW_Backtrace}, {true, PROCVIEW_Watch}, {false, SYSVIEW_Watch}}),
            reached);
  // The pairs above cannot tell one unit's Watch bar from the other's, so the units are collected
  // separately: two requests for u1, then one for u2.
  std::vector<CUnit *> units;
  for (const vyx_fakes::BarRequest &r : views_.requests)
    if (r.code == SITE_TabSize && r.processor_view) units.push_back(r.unit);
  EXPECT_EQ((std::vector<CUnit *>{u1, u1, u2}), units);
  // SITE_TabSize goes to the same bars but is not bracketed by frame messages, unlike
  // SITE_ExecutionState.
  EXPECT_TRUE(frame_.messages.empty());
}

TEST_P(NotifyTest, AHiddenBarGetsOnlyForcedRequests) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  OpenSystemBar(SYSVIEW_Control, false);
  OpenSystemBar(SYSVIEW_CommandLine, false);
  OpenUnitBar(unit, PROCVIEW_Watch, false);
  // Opening the bars can leave requests behind, so both lists are emptied to make the counts below
  // belong to the calls under test.
  views_.requests.clear();
  views_.withheld.clear();

  // Three hidden bars are open, so a code sent to them all must total 3, either reached or
  // withheld. A code meant for the Control view alone totals 1.
  struct Case {
    const char *what;
    int code;
    size_t reached;   // requests of the code that reached a control
    size_t withheld;  // requests of the code held back
  };
  LOGFONTA font{};
  // The last argument forces the request. With 1 the fonts get through to hidden bars; the refresh
  // and the reload below pass 0 and are held back.
  site_->NotifyAllUnits(SITE_FixedFont, &font, 0, 1);
  site_->NotifyAllUnits(SITE_GeneralFont, &font, 0, 1);
  site_->NotifyAllUnits(SITE_RefreshAll, 0L, 0, 0);
  site_->Notify(unit, SITE_ImageReloaded, 0L, 0, 0);
  // These three calls take no force argument, yet their requests must arrive at hidden bars: a
  // Control view that missed an added object would show an incomplete tree, and view states have
  // to be saved and restored whether or not a bar is visible.
  site_->ReportObjectAdded(unit, nullptr, 1);
  site_->SaveViewStates();
  site_->RestoreViews();
  const Case cases[] = {
      {"fixed font, forced", SITE_FixedFont, 3, 0},
      {"general font, forced", SITE_GeneralFont, 3, 0},
      {"refresh", SITE_RefreshAll, 0, 3},
      {"image reloaded", SITE_ImageReloaded, 0, 3},
      {"object added to the Control view", SITE_Add, 1, 0},
      {"view states saved", SITE_SaveViewState, 3, 0},
      {"view settings restored", SITE_RestoreViews, 3, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.reached, Reached(c.code).size()) << c.what;
    // A real bar keeps them back unseen: its controls never got them.
    if (RealBars()) continue;
    size_t withheld = 0;
    for (const vyx_fakes::BarRequest &r : views_.withheld) withheld += r.code == c.code;
    EXPECT_EQ(c.withheld, withheld) << c.what;
  }

  // Clearing the sites tells the hidden Command Line Interface that its
  // view is closing (forced) before its bar goes (whose own closing tells
  // it again).
  views_.requests.clear();
  site_->Reset();
  std::vector<vyx_fakes::BarRequest> cleared = views_.system_requests(SYSVIEW_CommandLine, VIEW_Closing);
  ASSERT_EQ(2u, cleared.size());
  // Only the first of the two closing requests is checked for force, since the second comes from
  // the bar's own closing.
  EXPECT_EQ(1, cleared[0].force);
}

TEST_P(NotifyTest, RegisterViewsAreTheUnitsRegistersBarAndTheSystemView) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  OpenUnitBar(unit, PROCVIEW_Registers);
  OpenUnitBar(unit, PROCVIEW_Variables);
  OpenSystemBar(SYSVIEW_Registers);
  OpenSystemBar(SYSVIEW_Watch);
  CDBE_Thread *thread = unit->GetEngineThread();
  EXPECT_EQ(SITEMAN_Ok, site_->NotifyRegisterViews(unit, SITE_Update, thread));
  // The Variables bar and the Watch system view are open as well, and their absence shows that the
  // call stays with the register views. The unit's bar comes first here, while a register write
  // refreshes the system view first.
  EXPECT_EQ((std::vector<std::pair<bool, int>>{{true, PROCVIEW_Registers}, {false, SYSVIEW_Registers}}),
            Reached(SITE_Update));
  // This runs over all requests, not only the SITE_Update ones, so a request with other data left
  // by opening a bar would fail it too.
  for (const vyx_fakes::BarRequest &r : views_.requests)
    EXPECT_EQ(static_cast<const void *>(thread), static_cast<const void *>(r.data));
  EXPECT_EQ(SITEMAN_NoUnit, site_->NotifyRegisterViews(nullptr, SITE_Update, thread));
}

// The text views' actions by event code.
struct ViewEventCase {
  int code;
  // Picks the view whose actions are compared; the event itself is sent to both views of the unit.
  int mode;
  // The action names in call order. An empty list means that the view must do nothing for the
  // code.
  std::vector<std::string> actions;
};

TEST_P(NotifyTest, TextViewsActOnTheirEvents) {
  CUnit *unit = OwnUnit(AddProcessor("P1"));
  vyx_fakes::FakeTextView *disassembly = OpenTextView(unit, ITextView::kModeDisassembly);
  vyx_fakes::FakeTextView *source = OpenTextView(unit, ITextView::kModeSource);
  ASSERT_TRUE(disassembly && source);
  LOGFONTA font{};
  // The mode can decide the action: SITE_ImageLoaded refreshes the disassembly view and leaves the
  // source view alone.
  const ViewEventCase cases[] = {
      {SITE_ImageLoaded, ITextView::kModeDisassembly, {"RefreshDisassembly"}},
      {SITE_ImageLoaded, ITextView::kModeSource, {}},
      {SITE_ImageRemoved, ITextView::kModeDisassembly, {"OnImageRemoved"}},
      {SITE_ImagesUnloaded, ITextView::kModeSource, {"OnImageUnloadedEvent"}},
      {SITE_ImageReloaded, ITextView::kModeSource, {"OnImageReloadedEvent"}},
      {VIEW_Title, ITextView::kModeSource, {"UpdateFrameTitle"}},
      {SITE_FixedFont, ITextView::kModeSource, {"SetViewFont"}},
      {SITE_TabSize, ITextView::kModeSource, {"SetTabSize"}},
      {SITE_RefreshAll, ITextView::kModeDisassembly, {"OnRefresh"}},
      {8, ITextView::kModeSource, {}},  // a code without a text-view action
      {SITE_GeneralFont, ITextView::kModeSource, {}},
  };
  for (const ViewEventCase &c : cases) {
    SCOPED_TRACE(c.code);
    vyx_fakes::FakeTextView *view = c.mode == ITextView::kModeDisassembly ? disassembly : source;
    // Without this a case would also see the actions of the cases before it.
    views_.actions.clear();
    // The fixed font travels as a pointer to a LOGFONTA; the other codes get the plain number 8,
    // which only the tab size gives a meaning.
    CDBE_Param data = c.code == SITE_FixedFont ? CDBE_Param(static_cast<const void *>(&font)) : CDBE_Param(8L);
    // SITEMAN_Ok is expected even for codes on which no view acts, so the status does not tell
    // whether anything was done.
    EXPECT_EQ(SITEMAN_Ok, site_->NotifyUnitViews(unit, c.code, data, 0));
    EXPECT_EQ(c.actions, ActionNames(view));
  }
  // The data is handed on: the tab size and the font.
  views_.actions.clear();
  site_->NotifyUnitViews(unit, SITE_TabSize, 6L, 0);
  // One call reached both views of the unit: the null view stands for no filter, so the
  // disassembly and the source view each count once.
  ASSERT_EQ(2u, views_.view_actions(nullptr, "SetTabSize").size());
  EXPECT_EQ(6, views_.view_actions(source, "SetTabSize")[0].p.GetLong());
  EXPECT_EQ(SITEMAN_NoUnit, site_->NotifyUnitViews(nullptr, SITE_TabSize, 6L, 0));
}

// Register and memory writes: an update to the bars in the table's order.
class WriteFixture : public NotifyTest {
 protected:
  // The base set-up must run first, as the processor and the bars are made through the site it
  // prepares. The processor is added but not selected, so each test decides whether there is a
  // current unit.
  void SetUp() override {
    NotifyTest::SetUp();
    processor_ = AddProcessor("P1");
    unit_ = OwnUnit(processor_);
    // Two bars of one kind show that a refresh goes to each open bar of a kind, and let one be
    // marked busy while the other is not.
    memory_[0] = OpenUnitBar(unit_, PROCVIEW_Memory);
    memory_[1] = OpenUnitBar(unit_, PROCVIEW_Memory);
    OpenUnitBar(unit_, PROCVIEW_MemoryLocate);
    rtos_ = OpenUnitBar(unit_, PROCVIEW_RTOS);
    OpenUnitBar(unit_, PROCVIEW_Variables);
    OpenUnitBar(unit_, PROCVIEW_Watch);
    OpenUnitBar(unit_, PROCVIEW_Registers);
    // Neither Backtrace nor the Memory system view is in any expected list below. They are open so
    // that a refresh sent to them by mistake would be noticed.
    OpenUnitBar(unit_, PROCVIEW_Backtrace);
    OpenSystemBar(SYSVIEW_Watch);
    OpenSystemBar(SYSVIEW_Registers);
    internals_ = OpenSystemBar(SYSVIEW_Internals);
    OpenSystemBar(SYSVIEW_Memory);
  }
  // (processor view, index, data is the address) of the refreshes.
  struct Refresh {
    bool processor_view;
    int view;
    // True if the refresh carried the written address, false if it carried the unit's thread.
    bool address;
    // The vector comparisons in EXPECT_EQ need this operator.
    bool operator==(const Refresh &o) const {
      return processor_view == o.processor_view && view == o.view && address == o.address;
    }
  };
  // Reduces the recorded SITE_Update requests to what the tests compare. Data that is neither the
  // unit's thread nor the given address fails the calling test, but the entry is still added, so
  // the list comparison shows where it occurred.
  std::vector<Refresh> Refreshes(const void *address) {
    std::vector<Refresh> found;
    const void *thread = unit_->GetEngineThread();
    for (const vyx_fakes::BarRequest &r : views_.requests) {
      if (r.code != SITE_Update) continue;
      const void *data = r.data;
      EXPECT_TRUE(data == thread || data == address);
      // Were the address ever equal to the thread pointer, the entry would count as a thread
      // refresh.
      found.push_back({r.processor_view, r.view, data == address && data != thread});
    }
    return found;
  }
  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
  siteman_test::BarUnderTest *memory_[2] = {};
  siteman_test::BarUnderTest *rtos_ = nullptr;
  siteman_test::BarUnderTest *internals_ = nullptr;
};

TEST_P(WriteFixture, NothingIsRefreshedWithoutACurrentUnit) {
  // All the bars are open, so the empty result is due to the missing selection alone. The write is
  // still answered with SITEMAN_Ok.
  CDBE_Reg reg("r0");
  EXPECT_EQ(SITEMAN_Ok, site_->OnRegisterChanged(&reg));
  EXPECT_TRUE(Reached(SITE_Update).empty());
}

TEST_P(WriteFixture, EachKindRefreshesItsViewsInOrder) {
  // A write refreshes the bars of the current unit, so the processor has to be selected before the
  // writes below.
  site_->SelectProcessor(processor_);
  // The address is carried as a pointer value and only compared here, never read through.
  const void *address = reinterpret_cast<const void *>(std::uintptr_t(0x8000));

  views_.requests.clear();
  CDBE_Memory memory;
  memory.AskForArea(0x8000, 16);
  site_->OnRegisterChanged(&memory);
  // The memory bars get the start of the written area and come first; the rest get the thread.
  // Memory appears twice because two bars are open, and no register view is refreshed.
  EXPECT_EQ((std::vector<Refresh>{{true, PROCVIEW_Memory, true},
                                  {true, PROCVIEW_Memory, true},
                                  {true, PROCVIEW_MemoryLocate, true},
                                  {true, PROCVIEW_RTOS, false},
                                  {true, PROCVIEW_Variables, false},
                                  {true, PROCVIEW_Watch, false},
                                  {false, SYSVIEW_Watch, false}}),
            Refreshes(address));

  views_.requests.clear();
  CDBE_Reg reg("r0");
  site_->OnRegisterChanged(&reg);
  // A register write leaves the memory bars out, so all entries carry the thread.
  EXPECT_EQ((std::vector<Refresh>{{false, SYSVIEW_Registers, false},
                                  {true, PROCVIEW_Registers, false},
                                  {true, PROCVIEW_RTOS, false},
                                  {true, PROCVIEW_Variables, false},
                                  {true, PROCVIEW_Watch, false},
                                  {false, SYSVIEW_Watch, false}}),
            Refreshes(address));

  // A plain value without a valid address: no memory refresh.
  views_.requests.clear();
  CDBE_Value value("x");
  site_->OnRegisterChanged(&value);
  // Kept apart because the next case expects these seven entries again with the memory bars behind
  // them. Debugger Internals is refreshed only for a plain value: neither list above contains it.
  const std::vector<Refresh> value_views = {{true, PROCVIEW_Variables, false}, {false, SYSVIEW_Registers, false},
                                            {true, PROCVIEW_Registers, false}, {true, PROCVIEW_RTOS, false},
                                            {true, PROCVIEW_Watch, false},     {false, SYSVIEW_Watch, false},
                                            {false, SYSVIEW_Internals, false}};
  EXPECT_EQ(value_views, Refreshes(address));

  // With its address valid (flag 0x100) the memory bars follow.
  views_.requests.clear();
  value.SetAddress(true, 0x8000);
  site_->OnRegisterChanged(&value);
  // The seven entries grow to ten. The memory bars come last for a value, whereas a memory write
  // refreshes them first.
  std::vector<Refresh> with_memory = value_views;
  with_memory.push_back({true, PROCVIEW_Memory, true});
  with_memory.push_back({true, PROCVIEW_Memory, true});
  with_memory.push_back({true, PROCVIEW_MemoryLocate, true});
  EXPECT_EQ(with_memory, Refreshes(address));

  // Other kinds refresh nothing.
  views_.requests.clear();
  // The unit is current and the bars are open, so the silence comes from the kind of object.
  CDBE_File file("a.c");
  site_->OnRegisterChanged(&file);
  EXPECT_TRUE(Reached(SITE_Update).empty());
}

// A real bar is inside a request of its own only while its control's event
// runs, which a test cannot hold open around a write: the fake bars only.
class WriteFakeBarsTest : public WriteFixture {};

TEST_P(WriteFakeBarsTest, BarsInsideARequestOfTheirOwnAreSkipped) {
  site_->SelectProcessor(processor_);
  // A nesting count above zero marks a bar as inside its own request. Only the first Memory bar is
  // marked, to show that the skip goes by bar and not by kind.
  static_cast<vyx_fakes::FakeViewBar *>(memory_[0])->SetRequestNesting(1);
  static_cast<vyx_fakes::FakeViewBar *>(rtos_)->SetRequestNesting(1);
  // A deeper nesting must be skipped just as a single one is.
  static_cast<vyx_fakes::FakeViewBar *>(internals_)->SetRequestNesting(2);
  views_.requests.clear();
  CDBE_Value value("x");
  value.SetAddress(true, 0x8000);
  site_->OnRegisterChanged(&value);
  const void *address = reinterpret_cast<const void *>(std::uintptr_t(0x8000));
  // Of the ten entries for a value with an address, three are missing: RTOS, Debugger Internals
  // and one of the two Memory bars. The others keep their order.
  EXPECT_EQ((std::vector<Refresh>{{true, PROCVIEW_Variables, false},
                                  {false, SYSVIEW_Registers, false},
                                  {true, PROCVIEW_Registers, false},
                                  {true, PROCVIEW_Watch, false},
                                  {false, SYSVIEW_Watch, false},
                                  {true, PROCVIEW_Memory, true},
                                  {true, PROCVIEW_MemoryLocate, true}}),
            Refreshes(address));
  std::vector<vyx_fakes::BarRequest> memory = views_.unit_requests(unit_, PROCVIEW_Memory, SITE_Update);
  ASSERT_EQ(1u, memory.size());
  // A Refresh does not say which Memory bar it was, so the request's bar is compared: it must be
  // the one left unmarked.
  EXPECT_EQ(memory_[1], memory[0].bar);
}

// Parameterized tests run only for the suites instantiated here. A derived fixture does not
// inherit its base's line, so each of the three needs its own.
VYX_TEST_OVER_SHELLS(NotifyTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(WriteFixture, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(WriteFakeBarsTest, vyx_fakes::ShellKind::kFakes);

}  // namespace notify_test

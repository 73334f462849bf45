// The main frame's trace support over the trace library's stand-in (its two
// builds, every call recorded) and the fake engine: the initialisation for
// a connected target and the trace menu it builds, tracing switched on and
// off, the trace commands, and the trace view's messages over the current
// processor's trace objects, under an X display.  The frame is the
// program's own, connected through ApplyTargetEnvironment as the program
// connects; the Kelvane key is written below a scratch key that stands for
// HKEY_LOCAL_MACHINE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "action_pt.h"
#include "engine_fixture.h"
#include "main_frame.h"
#include "png_image.h"
#include "site_tables.h"
#include "test_doubles.h"
#include "tracehost.h"
#include "view_bar.h"
#include "view_control_requests.h"
#include "vyx_resources.h"
#include "window_harness.h"

namespace trace_support_test {

using testkit::EngineScript;
using testkit::FakeEngineControl;

// The folder of the test programs.
std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// A library beside the programs, loaded once for the run.
HMODULE Library(const char *relative) { return ::LoadLibraryA((ProgramFolder() + relative).c_str()); }
HMODULE CurrentLibrary() {
  static HMODULE module = Library("tracehost_current\\tracehost.dll");
  return module;
}
HMODULE OlderLibrary() {
  static HMODULE module = Library("tracehost_older\\tracehost.dll");
  return module;
}
// A library without any trace entry point.
HMODULE CustomLibrary() {
  static HMODULE module = Library("custom.dll");
  return module;
}

template <class Proc>
Proc Entry(HMODULE module, const char *name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void *>(::GetProcAddress(module, name)));
}

// The calls a build of the stand-in recorded, in order.
std::vector<std::string> Calls(HMODULE module) {
  std::vector<std::string> found;
  auto count = Entry<TraceHost_CallCountProc>(module, "TraceHost_CallCount");
  auto get = Entry<TraceHost_GetCallProc>(module, "TraceHost_GetCall");
  char buffer[256];
  for (int i = 0; count && get && i < count(); ++i)
    if (get(i, buffer, sizeof buffer)) found.push_back(buffer);
  return found;
}

void SetAnswer(HMODULE module, const char *entry, int answer) {
  Entry<TraceHost_SetAnswerProc>(module, "TraceHost_SetAnswer")(entry, answer);
}

// A menu item's text and whether it is grayed.
struct Item {
  std::string text;
  bool grayed;
};
Item ItemAt(HMENU menu, int position) {
  char text[256] = "";
  ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return {text, (::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) != 0};
}
Item ItemById(HMENU menu, UINT id) {
  char text[256] = "";
  ::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return {text, (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0};
}
// The positions of the items of a text.
std::vector<int> PositionsOf(HMENU menu, const std::string &text) {
  std::vector<int> found;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (ItemAt(menu, i).text == text) found.push_back(i);
  return found;
}

// Engine objects of a connected target: the connection's environment, the
// target with one processor and its thread.
struct EngineTarget {
  CDBE_Environment connection;
  CDBE_Target target;
  CDBE_Processor processor{"core"};
  CDBE_Thread thread{"main thread"};
  EngineTarget() {
    processor.SetDefaultThread(&thread);
    thread.SetParent(&processor);
    target.AddProcessor(&processor);
  }
};

class TraceTest : public router_engine_test::EngineFixture {
 protected:
  TraceTest() : EngineFixture(vyx_fakes::ShellKind::kRealShell) {}

  enum : unsigned char { kTraceTarget = 0x10 };
  static constexpr const char *kKelvaneKey = "Software\\Qor Limited\\Qor Kelvane";

  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_NE(nullptr, CurrentLibrary());
    ASSERT_NE(nullptr, OlderLibrary());
    for (HMODULE module : {CurrentLibrary(), OlderLibrary()})
      Entry<TraceHost_ResetProc>(module, "TraceHost_Reset")();
    testkit::TestApp::boxes().clear();
    scratch_.reset(new router_test::ScratchProductKey("Trace"));
  }
  void TearDown() override {
    // The frame goes before the engine objects it holds.
    if (site_man_) site_man_->Reset();
    main_frame_.Destroy();
    scratch_.reset();
    EngineFixture::TearDown();
  }

  CMainFrame *Frame() { return MainFrame(); }
  void UseLibrary(HMODULE module) { main_frame_.SetTraceLibrary(module); }
  // The Kelvane installation key below the scratch root.
  void InstallKelvane() {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKelvaneKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                               nullptr, &key, nullptr));
    ::RegCloseKey(key);
  }
  // Connects the target through the frame, the connection's environment
  // with the flags given and the target with the trace options given.
  void Connect(unsigned char flags, bool prizm, bool xstral) {
    // A connected frame is reset first, as reconfiguring does; the site
    // manager forgets the objects of an earlier connection.
    if (Frame()->GetConnectedTarget()) Frame()->ResetDebugState();
    site_man_->Reset();
    engine_.target.ClearProcessors();
    engine_.target.AddProcessor(&engine_.processor);
    engine_.connection.SetFlags(flags);
    engine_.target.SetOptions(CDBE_Target::kPrizm, prizm ? CDBE_Target::kPrizm : 0);
    engine_.target.SetOptions(CDBE_Target::kXStralTrace, xstral ? CDBE_Target::kXStralTrace : 0);
    EngineScript connect;
    connect.fill = FakeEngineControl::PutSingle(2, &engine_.connection);
    FakeEngineControl::Script(6, connect);
    testkit::EngineEvent configured;
    configured.kind = testkit::EE_GotTargetConfig;
    CDBE_Target *target = &engine_.target;
    configured.make_container = [target]() -> CDBEC_Event * {
      CDBEC_EventList *list = new CDBEC_EventList;
      list->AddValue(target);
      return list;
    };
    EngineScript load;
    load.events = {configured};
    FakeEngineControl::Script(7, load);
    CDBE_Environment environment;
    ASSERT_EQ(1, Frame()->ApplyTargetEnvironment(&environment));
    ASSERT_NE(nullptr, Frame()->GetConnectedTarget());
  }
  // A trace target with Prizm, the current library and the key: state 1.
  void ConnectPrizm() {
    UseLibrary(CurrentLibrary());
    InstallKelvane();
    SetAnswer(CurrentLibrary(), "Trace_InitTraceControl", 1);
    Connect(kTraceTarget, true, false);
    ASSERT_EQ(1, Frame()->GetTraceState());
  }

  HMENU MenuBar() { return ::GetMenu(Frame()->m_hWnd); }
  HMENU ProcessorViews() { return ::GetSubMenu(MenuBar(), 2); }
  HMENU HelpMenu() { return ::GetSubMenu(MenuBar(), ::GetMenuItemCount(MenuBar()) - 1); }
  HMENU TracePopup() {
    std::vector<int> at = PositionsOf(ProcessorViews(), "&Trace");
    return at.empty() ? nullptr : ::GetSubMenu(ProcessorViews(), at.back());
  }
  // The popup's items after the frame's update of a popup that opens.
  std::vector<Item> TraceItems() {
    HMENU popup = TracePopup();
    std::vector<Item> items;
    if (!popup) return items;
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) items.push_back(ItemAt(popup, i));
    return items;
  }

  void ExpectMenuBuilt(bool xstral, const std::vector<bool> &grayed);

  EngineTarget engine_;
  std::unique_ptr<router_test::ScratchProductKey> scratch_;
};

// ------------------------------------------------------------------ initialisation
TEST_F(TraceTest, InitialisationForEachLibraryAndTarget) {
  // library (0 none, 1 current, 2 older), trace target flag, the key,
  // Prizm, XStral; the calls the library recorded, the box, the state.
  struct Case {
    int library;
    bool trace_target;
    bool key;
    bool prizm, xstral;
    std::vector<std::string> calls;
    const char *box;
    int state;
  };
  const char *kPrizmOnly =
      "The currently installed version of Kelvane only supports Prizm trace.\nPlease contact your vendor to update "
      "your software.";
  const Case kCases[] = {
      {0, true, true, true, false, {}, nullptr, 0},
      {1, false, true, true, false, {"Trace_DestroyTraceControl()"}, nullptr, 0},
      {1, true, false, true, false, {"Trace_DestroyTraceControl()"}, nullptr, 0},
      {1, true, true, true, false, {"Trace_DestroyTraceControl()", "Trace_InitTraceControl(1, 0)"}, nullptr, 1},
      {1, true, true, true, true, {"Trace_DestroyTraceControl()", "Trace_InitTraceControl(1, 1)"}, nullptr, 2},
      {2, true, true, false, true, {"Trace_DestroyTraceControl()"}, kPrizmOnly, 0},
      {2, true, true, true, false, {"Trace_DestroyTraceControl()", "Trace_InitTraceControl()"}, nullptr, 1},
  };
  int line = 0;
  for (const Case &c : kCases) {
    SCOPED_TRACE(++line);
    HMODULE module = c.library == 1 ? CurrentLibrary() : c.library == 2 ? OlderLibrary() : nullptr;
    if (module) {
      Entry<TraceHost_ResetProc>(module, "TraceHost_Reset")();
      SetAnswer(module, "Trace_InitTraceControl", 1);
    }
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Qor Limited");
    if (c.key) InstallKelvane();
    testkit::TestApp::boxes().clear();
    UseLibrary(module);
    // The tracing flag of an earlier configuration is cleared.
    if (module) {
      SetAnswer(module, "Trace_EnableTracing", 1);
      Frame()->EnableTracing(1);
      Entry<TraceHost_ResetProc>(module, "TraceHost_Reset")();
      SetAnswer(module, "Trace_InitTraceControl", 1);
    }
    Connect(c.trace_target ? kTraceTarget : 0, c.prizm, c.xstral);
    if (module) {
      EXPECT_EQ(c.calls, Calls(module));
    }
    std::vector<std::string> boxes = testkit::TestApp::boxes();
    EXPECT_EQ(c.box ? 1 : 0, std::count(boxes.begin(), boxes.end(), std::string(kPrizmOnly)));
    EXPECT_EQ(c.state, Frame()->GetTraceState());
    EXPECT_FALSE(Frame()->IsTracingEnabled());
    EXPECT_EQ(c.state, Frame()->GetReprogramCount());
  }
}

TEST_F(TraceTest, WithoutTheLibraryTheTraceMenuIsGrayed) {
  Connect(kTraceTarget, true, false);
  EXPECT_EQ(0, Frame()->GetTraceState());
  std::vector<int> at = PositionsOf(ProcessorViews(), "&Trace");
  ASSERT_EQ(1u, at.size());
  EXPECT_TRUE(ItemAt(ProcessorViews(), at[0]).grayed);
  EXPECT_TRUE(ItemAt(ProcessorViews(), at[0] - 1).text.empty());  // the separator before it
  // Kelvane Help is added to Help, grayed.
  Item help = ItemById(HelpMenu(), ID_TRACE_HELP);
  EXPECT_EQ("&Kelvane Help", help.text);
  EXPECT_TRUE(help.grayed);
}

// The trace popup as built for a Prizm target, with or without XStral:
// its texts, ids and grayed items, and the Kelvane Help item enabled.
void TraceTest::ExpectMenuBuilt(bool xstral, const std::vector<bool> &grayed) {
  UseLibrary(CurrentLibrary());
  InstallKelvane();
  SetAnswer(CurrentLibrary(), "Trace_InitTraceControl", 1);
  Connect(kTraceTarget, true, xstral);
  EXPECT_EQ(xstral ? 2 : 1, Frame()->GetTraceState());
  HMENU popup = TracePopup();
  ASSERT_NE(nullptr, popup);
  const std::vector<std::string> kTexts = {"&View Trace", "&Configure Capture", "Configure &Prizm",
                                           "View Prizm S&tate", "&Start Tracing"};
  const UINT kIds[] = {ID_PROCVIEW_TRACE, ID_TRACE_CONFIGURE_CAPTURE, ID_TRACE_CONFIGURE_PRIZM, ID_TRACE_PRIZM_STATE,
                       ID_START_STOP_TRACING};
  std::vector<std::string> texts;
  std::vector<bool> seen;
  // As built, before any update.
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    texts.push_back(ItemAt(popup, i).text);
    seen.push_back(ItemAt(popup, i).grayed);
    EXPECT_EQ(kIds[i], ::GetMenuItemID(popup, i));
  }
  EXPECT_EQ(kTexts, texts);
  EXPECT_EQ(grayed, seen);
  EXPECT_FALSE(ItemById(HelpMenu(), ID_TRACE_HELP).grayed);
}

TEST_F(TraceTest, ThePrizmMenuHasEveryItemEnabled) { ExpectMenuBuilt(false, {false, false, false, false, false}); }

TEST_F(TraceTest, TheXStralMenuGraysThePrizmItems) { ExpectMenuBuilt(true, {false, false, true, true, false}); }

TEST_F(TraceTest, ASecondInitialisationAddsNoSecondMenu) {
  ConnectPrizm();
  // Configured again without the key: the popup is only grayed.
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Qor Limited");
  Frame()->InitTraceControl(&engine_.target);
  EXPECT_EQ(0, Frame()->GetTraceState());
  std::vector<int> at = PositionsOf(ProcessorViews(), "&Trace");
  ASSERT_EQ(1u, at.size());
  EXPECT_TRUE(ItemAt(ProcessorViews(), at[0]).grayed);
  EXPECT_EQ(1u, PositionsOf(HelpMenu(), "&Kelvane Help").size());
  // And enabled once more.
  InstallKelvane();
  Frame()->InitTraceControl(&engine_.target);
  EXPECT_FALSE(ItemAt(ProcessorViews(), at[0]).grayed);
  EXPECT_EQ(std::vector<int>{at[0]}, PositionsOf(ProcessorViews(), "&Trace"));
}

// Configure Prizm and View Prizm State need Prizm trace (state 1), Kelvane
// Help any trace state, whatever the command availability says.
TEST_F(TraceTest, ThePrizmCommandsFollowTheTraceState) {
  struct Probe : public CCmdUpdate {
    BOOL enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn; }
  };
  struct Case {
    bool xstral;
    int state;
    BOOL prizm;  // 33990 and 33992
    BOOL help;   // 33993
  };
  const Case kCases[] = {{false, 1, TRUE, TRUE}, {true, 2, FALSE, TRUE}};
  UseLibrary(CurrentLibrary());
  InstallKelvane();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.state);
    SetAnswer(CurrentLibrary(), "Trace_InitTraceControl", 1);
    Connect(kTraceTarget, true, c.xstral);
    ASSERT_EQ(c.state, Frame()->GetTraceState());
    for (UINT id : {ID_TRACE_CONFIGURE_PRIZM, ID_TRACE_PRIZM_STATE, ID_TRACE_HELP}) {
      Probe probe;
      probe.m_nID = id;
      Frame()->OnUpdateCommandUI(&probe);
      EXPECT_EQ(id == ID_TRACE_HELP ? c.help : c.prizm, probe.enabled) << id;
    }
  }
}

// A document's menu that becomes the menu bar gets the trace menu when the
// frame is asked to rebuild it (as a document's contents are set), with
// the trace state's enables; the frame's own menu keeps its one popup.
TEST_F(TraceTest, TheTraceMenuIsBuiltOnADocumentsMenuBar) {
  ConnectPrizm();
  HMENU own = MenuBar();
  HMENU document = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TEVTYPE));
  ASSERT_NE(nullptr, document);
  ASSERT_TRUE(PositionsOf(::GetSubMenu(document, 2), "&Trace").empty());
  ::SetMenu(Frame()->m_hWnd, document);
  Frame()->UpdateTraceMenu();
  std::vector<int> at = PositionsOf(ProcessorViews(), "&Trace");
  ASSERT_EQ(1u, at.size());
  EXPECT_FALSE(ItemAt(ProcessorViews(), at[0]).grayed);
  Item help = ItemById(HelpMenu(), ID_TRACE_HELP);
  EXPECT_EQ("&Kelvane Help", help.text);
  EXPECT_FALSE(help.grayed);
  Frame()->UpdateTraceMenu();  // again: nothing is added twice
  EXPECT_EQ(1u, PositionsOf(ProcessorViews(), "&Trace").size());
  EXPECT_EQ(1u, PositionsOf(HelpMenu(), "&Kelvane Help").size());
  ::SetMenu(Frame()->m_hWnd, own);
  ::DestroyMenu(document);
  EXPECT_EQ(1u, PositionsOf(ProcessorViews(), "&Trace").size());
}

// ------------------------------------------------------------------ tracing on and off
TEST_F(TraceTest, EnablingTracingTellsTheUnitsTraceView) {
  ConnectPrizm();
  CProcessor *processor = ProcessorObjectOf(&engine_.processor);
  ASSERT_NE(nullptr, processor);
  CUnit *unit = MakeUnit(&engine_.thread);
  ASSERT_EQ(SITEMAN_Ok, site_man_->SetCurrentUnit(unit, processor));
  ASSERT_NE(nullptr, site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Trace), unit));
  auto told = [&] {
    std::vector<long> data;
    for (const vyx_fakes::BarRequest &request : views().requests)
      if (request.processor_view && request.view == PROCVIEW_Trace && request.code == 57)
        data.push_back(request.data.GetLong());
    return data;
  };
  // The library refuses: flag, text and view unchanged.
  SetAnswer(CurrentLibrary(), "Trace_EnableTracing", 0);
  EXPECT_EQ(0, Frame()->EnableTracing(1));
  EXPECT_FALSE(Frame()->IsTracingEnabled());
  EXPECT_EQ("&Start Tracing", TraceItems().back().text);
  EXPECT_EQ(std::vector<long>{}, told());
  // Accepted: on, the text, the view told (1, 0, 0).
  SetAnswer(CurrentLibrary(), "Trace_EnableTracing", 1);
  EXPECT_EQ(1, Frame()->EnableTracing(1));
  EXPECT_TRUE(Frame()->IsTracingEnabled());
  EXPECT_EQ("&Stop Tracing", TraceItems().back().text);
  EXPECT_EQ(std::vector<long>{1}, told());
  // The command switches it off again.
  Frame()->SendMessage(WM_COMMAND, ID_START_STOP_TRACING);
  EXPECT_FALSE(Frame()->IsTracingEnabled());
  EXPECT_EQ((std::vector<long>{1, 0}), told());
  std::vector<std::string> calls = Calls(CurrentLibrary());
  ASSERT_LE(3u, calls.size());
  EXPECT_EQ((std::vector<std::string>{"Trace_EnableTracing(1)", "Trace_EnableTracing(1)", "Trace_EnableTracing(0)"}),
            std::vector<std::string>(calls.end() - 3, calls.end()));
}

TEST_F(TraceTest, TheStartStopTextFollowsTheFlagWhateverTheState) {
  // Tracing on at trace state 0 (the library is then configured without the
  // key): "&Stop Tracing", grayed.
  ConnectPrizm();
  SetAnswer(CurrentLibrary(), "Trace_EnableTracing", 1);
  Frame()->EnableTracing(1);
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Qor Limited");
  Frame()->InitTraceControl(&engine_.target);
  Frame()->EnableTracing(1);  // the initialisation cleared it
  ASSERT_EQ(0, Frame()->GetTraceState());
  Item item = TraceItems().back();
  EXPECT_EQ("&Stop Tracing", item.text);
  EXPECT_TRUE(item.grayed);
}

// Start/Stop Tracing is allowed while the trace state is above 0, except
// at state 2 while the current unit's processor runs (which needs its
// capability 80 while running).
TEST_F(TraceTest, StartStopIsRefusedForARunningXStralTarget) {
  CDBE_LocalOptions options;
  options.SetThread(&engine_.thread);
  options.RT_AllowedWhileRunning[80] = 1;
  engine_.thread.SetLocalOptions(&options);
  struct Release {
    CDBE_Thread &thread;
    ~Release() {
      thread.SetStatus(0);
      thread.SetLocalOptions(nullptr);
    }
  } release{engine_.thread};
  // XStral, running; trace state, grayed
  struct Case {
    bool xstral;
    bool running;
    int state;
    bool grayed;
  };
  const Case kCases[] = {
      {false, false, 1, false},
      {false, true, 1, false},
      {true, false, 2, false},
      {true, true, 2, true},
  };
  UseLibrary(CurrentLibrary());
  InstallKelvane();
  SetAnswer(CurrentLibrary(), "Trace_InitTraceControl", 1);
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.running);
    engine_.thread.SetStatus(0);
    Connect(kTraceTarget, true, c.xstral);
    ASSERT_EQ(c.state, Frame()->GetTraceState());
    CUnit *unit = MakeUnit(&engine_.thread);
    ASSERT_EQ(SITEMAN_Ok, site_man_->SetCurrentUnit(unit, ProcessorObjectOf(&engine_.processor)));
    engine_.thread.SetStatus(c.running ? static_cast<unsigned long>(CMainFrame::kStateRunning) : 0ul);
    std::vector<Item> items = TraceItems();
    ASSERT_EQ(5u, items.size());
    EXPECT_EQ(c.grayed, items.back().grayed);
    EXPECT_EQ("&Start Tracing", items.back().text);
    engine_.thread.SetStatus(0);
  }
}

TEST_F(TraceTest, StartAndStopAnswerWhetherTheLibraryIsLoaded) {
  // library, Start/Stop answer, what the library recorded
  struct Case {
    HMODULE library;
    int answer;
    std::vector<std::string> calls;
  };
  const Case kCases[] = {
      {nullptr, 0, {}},
      {CustomLibrary(), 1, {}},
      {CurrentLibrary(), 1, {"Trace_StartTracing()", "Trace_StopTracing()"}},
  };
  for (const Case &c : kCases) {
    UseLibrary(c.library);
    Entry<TraceHost_ResetProc>(CurrentLibrary(), "TraceHost_Reset")();
    EXPECT_EQ(c.answer, Frame()->StartTracing());
    EXPECT_EQ(c.answer, Frame()->StopTracing());
    EXPECT_EQ(c.calls, Calls(CurrentLibrary()));
  }
}

TEST_F(TraceTest, CommandsAndFileOperationsCallTheirEntryPoints) {
  // Connected at trace state 1, where the update lets the four commands
  // through; the connection's own calls are forgotten.
  ConnectPrizm();
  Entry<TraceHost_ResetProc>(CurrentLibrary(), "TraceHost_Reset")();
  SetAnswer(CurrentLibrary(), "Trace_LoadCaptureRules", 6);
  SetAnswer(CurrentLibrary(), "Trace_SaveCaptureRules", 7);
  const UINT kCommands[] = {ID_TRACE_CONFIGURE_PRIZM, ID_TRACE_CONFIGURE_CAPTURE, ID_TRACE_PRIZM_STATE,
                            ID_TRACE_HELP};
  for (UINT id : kCommands) Frame()->SendMessage(WM_COMMAND, id);
  Frame()->ReprogramPrizm();
  EXPECT_EQ(6, Frame()->LoadCaptureRules("C:\\s\\one.tev.tcf"));
  EXPECT_EQ(7, Frame()->SaveCaptureRules("C:\\s\\two.tev.tcf"));
  EXPECT_EQ((std::vector<std::string>{"Trace_ConfigPRIZM()", "Trace_ConfigCapture()", "Trace_PRIZMState()",
                                      "Trace_Help()", "Trace_ReProgramPRIZM(1)",
                                      "Trace_LoadCaptureRules(\"C:\\s\\one.tev.tcf\")",
                                      "Trace_SaveCaptureRules(\"C:\\s\\two.tev.tcf\")"}),
            Calls(CurrentLibrary()));
  // Without a library, or without the entry points: 0.
  for (HMODULE module : {static_cast<HMODULE>(nullptr), CustomLibrary()}) {
    UseLibrary(module);
    EXPECT_EQ(0, Frame()->LoadCaptureRules("x.tcf"));
    EXPECT_EQ(0, Frame()->SaveCaptureRules("x.tcf"));
    EXPECT_EQ(0, Frame()->EnableTracing(1));
  }
}

// ------------------------------------------------------------------ the trace view's messages
// The current processor's trace objects, obtained through 0x2B75 with the
// engine answering a list of the two.
class TraceMessageTest : public TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    if (HasFatalFailure()) return;
    processor_ = MakeProcessor(&engine_.processor);
    unit_ = MakeUnit(&engine_.thread);
    ASSERT_EQ(SITEMAN_Ok, site_man_->SetCurrentUnit(unit_, processor_));
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return Frame()->SendMessage(message, wParam, lParam);
  }
  // 0x2B75 answered with the two objects.
  void Obtain() {
    EngineScript request;
    request.fill = FakeEngineControl::PutList(2, {&buffer_, &run_});
    FakeEngineControl::Script(35, request);
    ASSERT_EQ(1, Send(0x2B75));
    FakeEngineControl::Reset();
  }
  // The engine calls of a method, by the handle of their first argument.
  std::vector<long> Methods() {
    std::vector<long> methods;
    for (const testkit::EngineCall &call : FakeEngineControl::Log())
      if (call.dispid == 1 || call.dispid == 2) methods.push_back(call.dispid);
    return methods;
  }

  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
  CDBE_TraceBufferControl buffer_;
  CDBE_TraceRunControl run_;
};

TEST_F(TraceMessageTest, ObtainingTheObjectsStartsTheRunControl) {
  EngineScript request;
  request.fill = FakeEngineControl::PutList(2, {&buffer_, &run_});
  FakeEngineControl::Script(35, request);
  EXPECT_EQ(1, Send(0x2B75));
  EXPECT_EQ(&buffer_, processor_->GetTraceBufferControl());
  EXPECT_EQ(&run_, processor_->GetTraceRunControl());
  EXPECT_EQ(1UL, run_.GetWord(CDBE_TraceRunControl::kStartedWord));
  std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(35, log[0].dispid);
  EXPECT_EQ(engine_.processor.Handle(), log[0].first);
  EXPECT_EQ(2, log[1].dispid);
  EXPECT_EQ(run_.Handle(), log[1].first);
}

// A second request replaces the processor's objects and hands the earlier
// ones back to the engine; objects answered again are kept.
TEST_F(TraceMessageTest, ASecondRequestHandsTheEarlierObjectsBack) {
  Obtain();
  CDBE_TraceBufferControl buffer;
  CDBE_TraceRunControl run;
  auto released = [] {
    std::vector<unsigned long> handles;
    for (const testkit::EngineCall &call : FakeEngineControl::Log())
      if (call.dispid == 5) handles.push_back(call.first);
    return handles;
  };
  EngineScript request;
  request.fill = FakeEngineControl::PutList(2, {&buffer, &run});
  FakeEngineControl::Script(35, request);
  EXPECT_EQ(1, Send(0x2B75));
  EXPECT_EQ(&buffer, processor_->GetTraceBufferControl());
  EXPECT_EQ(&run, processor_->GetTraceRunControl());
  EXPECT_EQ((std::vector<unsigned long>{buffer_.Handle(), run_.Handle()}), released());
  FakeEngineControl::Reset();
  FakeEngineControl::Script(35, request);
  EXPECT_EQ(1, Send(0x2B75));
  EXPECT_TRUE(released().empty());
  EXPECT_EQ(&buffer, processor_->GetTraceBufferControl());
}

TEST_F(TraceMessageTest, ATargetWithoutTraceRefusesTheObjects) {
  EngineScript refused;
  refused.action = EngineScript::fail;
  refused.error_codes = {0x2C02};
  FakeEngineControl::Script(35, refused);
  EXPECT_EQ(0, Send(0x2B75));
  std::vector<std::string> boxes = testkit::TestApp::boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ("Warning: Trace functionality is not available with current target configuration.", boxes.back());
  EXPECT_EQ(nullptr, processor_->GetTraceRunControl());
}

TEST_F(TraceMessageTest, BufferControlWordsSetByTheMessages) {
  Obtain();
  EXPECT_EQ(1, Send(0x2B79, 0, 5));
  EXPECT_EQ(1, Send(0x2B7B, 7, 0));
  EXPECT_EQ(0x180000UL, buffer_.GetWord(CDBE_TraceBufferControl::kFlagsWord));
  EXPECT_EQ(5UL, buffer_.GetWord(0x1C));
  EXPECT_EQ(7UL, buffer_.GetWord(0x20));
  EXPECT_EQ(1, Send(0x2B7D, 0, 9));
  EXPECT_EQ(9UL, buffer_.GetWord(0x2C));
  EXPECT_EQ(0x980000UL, buffer_.GetWord(CDBE_TraceBufferControl::kFlagsWord));
  EXPECT_EQ((std::vector<long>{2, 2, 2}), Methods());
  // The two controls.
  FakeEngineControl::Reset();
  EXPECT_EQ(1, Send(0x2B7E));
  EXPECT_EQ(0x10000UL, buffer_.Control());
  EXPECT_EQ(1, Send(0x2B7F));
  EXPECT_EQ(0x20000UL, buffer_.Control());
  EXPECT_EQ((std::vector<long>{2, 2}), Methods());
}

TEST_F(TraceMessageTest, TheRangeIsSetThenReadBack) {
  Obtain();
  CDBE_TraceBufferControl *buffer = &buffer_;
  EngineScript read;
  read.fill = [buffer](CQuillet *, CQuillet *) {
    buffer->SetWord(0x5C, 0x111);
    buffer->SetWord(0x60, 0x222);
  };
  FakeEngineControl::Script(1, read);
  unsigned long first = 0x30, second = 0x40;
  EXPECT_EQ(1, Send(0x2B7C, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(0x30UL, buffer_.GetWord(0x30));
  EXPECT_EQ(0x40UL, buffer_.GetWord(0x34));
  EXPECT_EQ(0x1000000UL, buffer_.GetWord(CDBE_TraceBufferControl::kFlagsWord));
  EXPECT_EQ((std::vector<long>{2, 1}), Methods());
  EXPECT_EQ(0x111UL, first);
  EXPECT_EQ(0x222UL, second);
}

TEST_F(TraceMessageTest, TheStatusWordIsReadWithMaskFour) {
  Obtain();
  CDBE_TraceBufferControl *buffer = &buffer_;
  unsigned long mask_seen = 0;
  EngineScript read;
  read.fill = [buffer, &mask_seen](CQuillet *, CQuillet *) {
    mask_seen = buffer->ActionMask();
    buffer->SetWord(0x48, 0xABC);
  };
  FakeEngineControl::Script(1, read);
  unsigned long word = 0;
  EXPECT_EQ(1, Send(0x2B78, 0, reinterpret_cast<LPARAM>(&word)));
  EXPECT_EQ(4UL, mask_seen);
  EXPECT_EQ(0xABCUL, word);
}

TEST_F(TraceMessageTest, RunControlWordsSetAndRead) {
  Obtain();
  unsigned long words[3] = {0x14, 0x18, 0x1C};
  EXPECT_EQ(1, Send(0x2B77, reinterpret_cast<WPARAM>(words)));
  EXPECT_EQ(0x14UL, run_.GetWord(CDBE_TraceRunControl::kSelectorWord));
  EXPECT_EQ(0x18UL, run_.GetWord(0x18));
  EXPECT_EQ(0x1CUL, run_.GetWord(0x1C));

  // 0x2B76: the selector given, three words answered and copied, the fourth
  // of the destination untouched.
  static unsigned long answered[3] = {11, 22, 33};
  CDBE_TraceRunControl *run = &run_;
  unsigned long selector_seen = 0;
  EngineScript read;
  read.fill = [run, &selector_seen](CQuillet *, CQuillet *) {
    selector_seen = run->GetWord(CDBE_TraceRunControl::kSelectorWord);
    run->SetBuffer(answered);
    run->SetWord(CDBE_TraceRunControl::kCountWord, 3);
  };
  FakeEngineControl::Script(1, read);
  unsigned long destination[4] = {0, 0, 0, 0xEEEE};
  tagTRACE_READ_RECORD record = {6, destination};
  EXPECT_EQ(1, Send(0x2B76, reinterpret_cast<WPARAM>(&record)));
  EXPECT_EQ(6UL, selector_seen);
  EXPECT_EQ(11UL, destination[0]);
  EXPECT_EQ(22UL, destination[1]);
  EXPECT_EQ(33UL, destination[2]);
  EXPECT_EQ(0xEEEEUL, destination[3]);

  // The engine answers a count without a buffer: 0, nothing copied.
  EngineScript no_buffer;
  no_buffer.fill = [run](CQuillet *, CQuillet *) {
    run->SetBuffer(nullptr);
    run->SetWord(CDBE_TraceRunControl::kCountWord, 3);
  };
  FakeEngineControl::Script(1, no_buffer);
  unsigned long untouched[4] = {7, 7, 7, 7};
  record.destination = untouched;
  EXPECT_EQ(0, Send(0x2B76, reinterpret_cast<WPARAM>(&record)));
  EXPECT_EQ((std::vector<unsigned long>{7, 7, 7, 7}), std::vector<unsigned long>(untouched, untouched + 4));
}

TEST_F(TraceMessageTest, WithoutAProcessorOrItsObjectsTheMessagesAnswerZero) {
  // No objects obtained yet.
  unsigned long word = 3;
  unsigned long words[3] = {1, 2, 3};
  unsigned long destination[1] = {9};
  tagTRACE_READ_RECORD record = {1, destination};
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case kCases[] = {
      {0x2B76, reinterpret_cast<WPARAM>(&record), 0},
      {0x2B77, reinterpret_cast<WPARAM>(words), 0},
      {0x2B78, 0, reinterpret_cast<LPARAM>(&word)},
      {0x2B79, 0, 5},
      {0x2B7B, 5, 0},
      {0x2B7C, reinterpret_cast<WPARAM>(&word), reinterpret_cast<LPARAM>(&word)},
      {0x2B7D, 0, 5},
      {0x2B7E, 0, 0},
      {0x2B7F, 0, 0},
  };
  for (const Case &c : kCases) EXPECT_EQ(0, Send(c.message, c.wParam, c.lParam)) << std::hex << c.message;
  EXPECT_EQ(3UL, word);
  EXPECT_EQ(9UL, destination[0]);
  EXPECT_TRUE(FakeEngineControl::Log().empty());
  // No processor at all: 0x2B75 answers 0 as well, the engine not asked.
  site_man_->Reset();
  EXPECT_EQ(0, Send(0x2B75));
  EXPECT_TRUE(FakeEngineControl::Log().empty());
}

TEST_F(TraceMessageTest, AnExpressionIsEvaluatedForTheCurrentUnit) {
  CDBE_Value value;
  value.SetData(0x100000005ULL);
  value.SetValid(true);
  EngineScript create;
  create.fill = FakeEngineControl::PutSingle(2, &value);
  FakeEngineControl::Script(3, create);
  unsigned long word = 0;
  EXPECT_EQ(1, Send(0x2B74, reinterpret_cast<WPARAM>("x"), reinterpret_cast<LPARAM>(&word)));
  EXPECT_EQ(5UL, word);
  std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(3, log[0].dispid);
  EXPECT_EQ(5, log[1].dispid);  // the value handed back
  EXPECT_EQ(value.Handle(), log[1].first);

  // An empty text, and no current unit: 0, the word as it was.
  word = 8;
  EXPECT_EQ(0, Send(0x2B74, reinterpret_cast<WPARAM>(""), reinterpret_cast<LPARAM>(&word)));
  site_man_->Reset();
  EXPECT_EQ(0, Send(0x2B74, reinterpret_cast<WPARAM>("x"), reinterpret_cast<LPARAM>(&word)));
  EXPECT_EQ(8UL, word);
}

TEST_F(TraceMessageTest, MessagesPostedOrSentFromAnotherThreadAreNotServed) {
  Obtain();
  HWND frame = Frame()->m_hWnd;
  // Posted: dropped before it is handled.
  unsigned long word = 3;
  ::PostMessageA(frame, 0x2B79, 0, 5);
  ::PostMessageA(frame, 0x2B78, 0, reinterpret_cast<LPARAM>(&word));
  testkit::pump_pending();
  EXPECT_EQ(0UL, buffer_.GetWord(0x1C));
  EXPECT_EQ(3UL, word);
  // Sent from another thread: 0, nothing written.
  LRESULT answers[2] = {-1, -1};
  router_engine_test::EngineThread other([frame, &answers, &word] {
    answers[0] = ::SendMessageA(frame, 0x2B7D, 0, 9);
    answers[1] = ::SendMessageA(frame, 0x2B78, 0, reinterpret_cast<LPARAM>(&word));
  });
  ASSERT_TRUE(testkit::pump_until(other.is_done(), testkit::kGenerousWaitMs));
  EXPECT_EQ(0, answers[0]);
  EXPECT_EQ(0, answers[1]);
  EXPECT_EQ(0UL, buffer_.GetWord(0x2C));
  EXPECT_EQ(3UL, word);
  EXPECT_TRUE(FakeEngineControl::Log().empty());
  // The frame's own thread sending is served.
  EXPECT_EQ(1, Send(0x2B79, 0, 5));
  EXPECT_EQ(5UL, buffer_.GetWord(0x1C));
}

TEST_F(TraceMessageTest, MessageSevenASwitchesTracing) {
  UseLibrary(CurrentLibrary());
  SetAnswer(CurrentLibrary(), "Trace_EnableTracing", 1);
  EXPECT_EQ(1, Send(0x2B7A, 1));
  EXPECT_TRUE(Frame()->IsTracingEnabled());
  SetAnswer(CurrentLibrary(), "Trace_EnableTracing", 0);
  EXPECT_EQ(0, Send(0x2B7A, 0));
  EXPECT_TRUE(Frame()->IsTracingEnabled());
}

// ------------------------------------------------------------------ the picture
// The main window with the Control Monitor, Output and Registers bars
// docked, trace state 1 and the trace menu built, written as
// vyx_frame_views.png beside the test programs (kept).
// The record the unit's Registers view gets from a bar of the program's
// frame: the frame's capability flag and, after the breakpoints, the engine
// object of each watchpoint.
TEST_F(TraceTest, TheRegistersRecordCarriesTheCapabilityFlagAndTheWatchpoints) {
  real_site_host().view_host = Frame();
  testkit::RecordingViewControl::Reset();
  testkit::RecordingViewControl::Answer(VIEW_Init, SITEMAN_Ok);
  Connect(0, false, false);
  CProcessor *processor = ProcessorObjectOf(&engine_.processor);
  ASSERT_NE(nullptr, processor);
  CUnit *unit = MakeUnit(&engine_.thread);
  ASSERT_EQ(SITEMAN_Ok, site_man_->SetCurrentUnit(unit, processor));
  ASSERT_TRUE(action_points().AddWatchPoint(nullptr, "0x8000", unit, 0, "", FALSE, 0, 1, ""));
  CActionPt *watchpoint = action_points().GetAt(0);
  ASSERT_NE(nullptr, watchpoint);
  ASSERT_NE(nullptr, watchpoint->GetDBEObject());
  Frame()->SetCapabilityFlag(TRUE);
  long capability = -1;
  std::vector<void *> watchpoints;
  INT_PTR breakpoints = -1;
  testkit::RecordingViewControl::OnRequest([&](long code, LONG_PTR data, long) {
    if (code != VIEW_Init) return;
    const tagVIEW_INIT_RECORD *live = reinterpret_cast<const tagVIEW_INIT_RECORD *>(data);
    if (live->target != unit) return;
    capability = live->capability_flag;
    breakpoints = live->breakpoints.GetSize();
    for (INT_PTR i = 0; i < live->watchpoints.GetSize(); ++i) watchpoints.push_back(live->watchpoints.GetAt(i));
  });
  ASSERT_EQ(SITEMAN_Ok, site_man_->OpenProcessorView(unit, PROCVIEW_Registers));
  testkit::RecordingViewControl::OnRequest(nullptr);
  EXPECT_EQ(1, capability);
  EXPECT_EQ(0, breakpoints);
  EXPECT_EQ(std::vector<void *>{watchpoint->GetDBEObject()}, watchpoints);
  Frame()->SetCapabilityFlag(FALSE);
  while (CActionPt *point = action_points().GetAt(0)) action_points().RemoveSilently(point);
}

TEST_F(TraceTest, TheMainWindowWithItsViewBarsAndTheTraceMenu) {
  real_site_host().view_host = Frame();
  testkit::RecordingViewControl::Reset();
  testkit::RecordingViewControl::Answer(VIEW_Init, SITEMAN_Ok);
  ConnectPrizm();
  CProcessor *processor = ProcessorObjectOf(&engine_.processor);
  ASSERT_NE(nullptr, processor);
  CUnit *unit = MakeUnit(&engine_.thread);
  ASSERT_EQ(SITEMAN_Ok, site_man_->SetCurrentUnit(unit, processor));
  ASSERT_EQ(SITEMAN_Ok, site_man_->OpenSystemView(SYSVIEW_Control));
  ASSERT_EQ(SITEMAN_Ok, site_man_->OpenSystemView(SYSVIEW_Output));
  ASSERT_EQ(SITEMAN_Ok, site_man_->OpenProcessorView(unit, PROCVIEW_Registers));
  Frame()->ShowWindow(SW_SHOWNORMAL);
  Frame()->RecalcLayout();
  testkit::pump_pending();
  CSiteDescriptor *descriptors[] = {site_man_->SystemDescriptor(SYSVIEW_Control),
                                    site_man_->SystemDescriptor(SYSVIEW_Output),
                                    unit->GetDescriptor(PROCVIEW_Registers)};
  for (CSiteDescriptor *descriptor : descriptors) {
    CViewBar *bar = dynamic_cast<CViewBar *>(descriptor->GetFirstBar());
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsBarVisible());
    EXPECT_FALSE(bar->IsBarFloating());
    EXPECT_EQ(Frame()->m_hWnd, ::GetAncestor(bar->m_hWnd, GA_ROOT));
  }
  std::vector<int> at = PositionsOf(ProcessorViews(), "&Trace");
  ASSERT_EQ(1u, at.size());
  EXPECT_FALSE(ItemAt(ProcessorViews(), at[0]).grayed);
  testkit::Picture picture;
  ASSERT_TRUE(testkit::capture_window(Frame()->m_hWnd, picture));
  EXPECT_TRUE(testkit::write_png_file(ProgramFolder() + "vyx_frame_views.png", picture));
}

}  // namespace trace_support_test

// The docking view bar over the recording view control, in a docking frame
// with a status bar: creation and its failures, the control ids, the
// initialisation and command line records, requests to a hidden bar, the
// control's four events, the keys inside a control and tooltips.  The bars
// are made by the site manager of the site manager's test fixture, whose
// view host here makes real bars in the test's frame.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "action_pt.h"
#include "frame_app_host.h"
#include "instance_settings.h"
#include "list_requests.h"
#include "router.h"
#include "site_fixture.h"
#include "site_tables.h"
#include "test_doubles.h"
#include "view_bar.h"
#include "vyx_strings.h"
#include "window_harness.h"

namespace view_bar_test {

using testkit::RecordingViewControl;

// The words of an initialisation record that the tests read, taken while
// the record lives.  The record's two pointer arrays own their storage, so
// the record is never copied byte by byte: the copy's arrays would free the
// sender's storage a second time.
struct InitWords {
  long size = 0;
  CTargetObj *target = nullptr;
  long view_number = -1;
  long scope = -1;
  long instance = -1;
  long naming_flag = -1;
  long capability_flag = -1;
  CDBE_External *engine = nullptr;
  CWnd *default_format_host = nullptr;
  long tab_size = -1;
};
InitWords WordsOf(const tagVIEW_INIT_RECORD &live) {
  InitWords words;
  words.size = live.size;
  words.target = live.target;
  words.view_number = live.view_number;
  words.scope = live.scope;
  words.instance = live.instance;
  words.naming_flag = live.naming_flag;
  words.capability_flag = live.capability_flag;
  words.engine = live.engine;
  words.default_format_host = live.default_format_host;
  words.tab_size = live.tab_size;
  return words;
}

// A docking frame with a status bar of one pane; it records the system
// characters it gets.
class TestFrame : public CTEVMDIFrameWndSizeDock {
 public:
  void PostNcDestroy() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SYSCHAR) {
      sys_chars.push_back(static_cast<int>(wParam));
      return 0;
    }
    return CTEVMDIFrameWndSizeDock::WindowProc(message, wParam, lParam);
  }
  CStatusBar status;
  std::vector<int> sys_chars;
};

// The view host of the site manager: real bars in the test's frame.
class BarViewHost : public vyx_fakes::FakeMainFrame {
 public:
  BarViewHost(vyx_fakes::FakeViewLog &log, FrameAppHost &app, TestFrame *&frame)
      : FakeMainFrame(log), app_(app), frame_(frame) {}
  IViewBar *NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) override {
    return new CViewBar(&app_, descriptor, dwStyleFlags);
  }
  CFrameWnd *GetFrameWnd() override { return frame_; }
  void GetFrameRect(RECT &rect) const override { frame_->GetWindowRect(&rect); }
  void ShowViewBar(IViewBar *bar, BOOL bShow) override {
    if (CViewBar *real = dynamic_cast<CViewBar *>(bar)) frame_->ShowControlBar(real, bShow, FALSE);
  }

 private:
  FrameAppHost &app_;
  TestFrame *&frame_;
};

class ViewBarTest : public siteman_test::SiteFixture {
 public:
  void SetUp() override {
    SiteFixture::SetUp();
    app_.site = site_;
    app_.points = &action_points_;
    host_.frame = &bar_host_;
    frame_wnd_ = new TestFrame;
    ASSERT_TRUE(frame_wnd_->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    static const UINT kPanes[] = {ID_SEPARATOR};
    ASSERT_TRUE(frame_wnd_->status.Create(frame_wnd_));
    frame_wnd_->status.SetIndicators(kPanes, 1);
    frame_wnd_->ShowWindow(SW_SHOWNORMAL);
    frame_wnd_->RecalcLayout();
    before_main_ = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = frame_wnd_;
    RecordingViewControl::Reset();
    RecordingViewControl::Answer(VIEW_Init, SITEMAN_Ok);
    testkit::TestApp::boxes().clear();
  }
  void TearDown() override {
    RecordingViewControl::Reset();
    // The site manager deletes its bars while the frame still stands.
    SiteFixture::TearDown();
    AfxGetApp()->m_pMainWnd = before_main_;
    frame_wnd_->DestroyWindow();
    delete frame_wnd_;
    testkit::pump_pending();
  }

  // A bar of a descriptor made as the site manager makes one; null when it
  // was not made.
  CViewBar *MakeBar(CSiteDescriptor *descriptor, const CRect &rect = CRect(0, 0, 160, 120)) {
    CViewBar *bar = new CViewBar(&app_, descriptor, static_cast<DWORD>(descriptor->GetBarStyle()));
    if (bar->CreateViewWindow(frame_wnd_, descriptor->GetDockingStyle(), rect, "View") != SITEMAN_Ok) {
      delete bar;
      return nullptr;
    }
    descriptor->AddBar(bar);
    return bar;
  }
  // The bar of a system view the site manager opened.
  CViewBar *SystemBar(int index) { return dynamic_cast<CViewBar *>(site_->SystemDescriptor(index)->GetFirstBar()); }
  // The codes of the requests that reached a bar's control, in order.
  static std::vector<long> CodesOf(CViewBar *bar) {
    std::vector<long> codes;
    for (const testkit::ViewRequest &request : RecordingViewControl::Log())
      if (bar->GetViewControl() && request.window == bar->GetViewControl()->m_hWnd) codes.push_back(request.code);
    return codes;
  }
  // A copy of the record of the next request of a code, taken while it
  // lives (records of plain words only).
  template <class Record>
  std::shared_ptr<Record> CaptureRecord(long wanted) {
    static_assert(std::is_trivially_copyable<Record>::value, "a record of plain words");
    auto copy = std::make_shared<Record>();
    RecordingViewControl::OnRequest([copy, wanted](long code, LONG_PTR data, long) {
      if (code == wanted && data)
        std::memcpy(static_cast<void *>(copy.get()), reinterpret_cast<void *>(data), sizeof(Record));
    });
    return copy;
  }
  // The words of the next initialisation record.
  std::shared_ptr<InitWords> CaptureInitWords() {
    auto words = std::make_shared<InitWords>();
    RecordingViewControl::OnRequest([words](long code, LONG_PTR data, long) {
      if (code == VIEW_Init && data) *words = WordsOf(*reinterpret_cast<const tagVIEW_INIT_RECORD *>(data));
    });
    return words;
  }

  FrameAppHost app_;
  TestFrame *frame_wnd_ = nullptr;
  BarViewHost bar_host_{views_, app_, frame_wnd_};
  CWnd *before_main_ = nullptr;
};

// Runs first in the program: the first view control of a run gets 4201,
// the next 4202.
TEST_F(ViewBarTest, ControlIdsCountFrom4201) {
  CViewBar *first = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  CViewBar *second = MakeBar(site_->SystemDescriptor(SYSVIEW_Output));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(4201, first->GetViewControlId());
  EXPECT_EQ(4202, second->GetViewControlId());
  EXPECT_EQ(4202, ::GetDlgCtrlID(second->GetViewControl()->m_hWnd));
}

TEST_F(ViewBarTest, CreationFailuresShowTheirTextAndAnswer8710) {
  // A kind whose control nobody makes, and a kind with every instance in use.
  CSiteDescriptor unknown(0, 2, 1, 0, CSiteDescriptor::kDockLeft, IDS_SITE_WATCH_TITLE, IDS_SITE_WATCH_TITLE);
  CSiteDescriptor full(1, PROCVIEW_Memory, 33, 1, CSiteDescriptor::kDockBottom, IDS_SITE_MEMORY_TITLE,
                       IDS_SITE_MEMORY_CLSID);
  for (int i = 0; i < CSiteDescriptor::kInstanceLimit; ++i) frame_.OpenBar(&full);
  struct Case {
    CSiteDescriptor *descriptor;
    const char *text;
  };
  const Case kCases[] = {
      {&full, "Failed to create a window for the requested view.\nInternal limit exceeded."},
      {&unknown, "Failed to create a window for the requested view.\nEnsure all OCXs are registered correctly."},
  };
  for (const Case &c : kCases) {
    testkit::TestApp::boxes().clear();
    CViewBar bar(&app_, c.descriptor, 0);
    EXPECT_EQ(8710, bar.CreateViewWindow(frame_wnd_, c.descriptor->GetDockingStyle(), CRect(0, 0, 100, 100), "x"));
    EXPECT_EQ(std::vector<std::string>{c.text}, testkit::TestApp::boxes());
    EXPECT_EQ(nullptr, bar.m_hWnd);
  }
}

TEST_F(ViewBarTest, AnEmptyRectangleGivesANewBarRoomForItsView) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Output), CRect(0, 0, 0, 0));
  ASSERT_NE(nullptr, bar);
  // In the 800 x 600 frame a quarter of the width and a sixth of the height
  // are below the least 280 x 200, which is below half of each.
  CRect client;
  frame_wnd_->GetClientRect(&client);
  ASSERT_GT(client.Height(), 400);
  ASSERT_LT(client.Width(), 1120);
  EXPECT_EQ(CSize(280, 200), bar->GetBarSize());
  // The docked window has that depth.
  frame_wnd_->RecalcLayout();
  CRect shown;
  ::GetWindowRect(bar->m_hWnd, &shown);
  if (bar->GetDockSide() & CBRS_ORIENT_HORZ)
    EXPECT_EQ(200, shown.Height());
  else
    EXPECT_EQ(280, shown.Width());
  EXPECT_EQ(DWORD(0x42000000), bar->GetStyle() & 0x42000000);
}

TEST_F(ViewBarTest, TheUnitsRegistersGetTheInitialisationRecord) {
  CProcessor *processor = AddProcessor("core");
  CUnit *unit = OwnUnit(processor);
  CDBE_Image *image = EngineImage("app", processor->GetEngineProcessor());
  CActionPt *first = SetBreakPoint(unit, image, 0x8000);
  CActionPt *second = SetBreakPoint(unit, image, 0x8010);
  // What the record holds while the control has it.
  InitWords record;
  std::string registry_key, profile_name, instance_name;
  std::vector<void *> breakpoints;
  INT_PTR watchpoints = -1;
  RecordingViewControl::OnRequest([&](long code, LONG_PTR data, long) {
    if (code != VIEW_Init) return;
    const tagVIEW_INIT_RECORD *live = reinterpret_cast<const tagVIEW_INIT_RECORD *>(data);
    record = WordsOf(*live);
    registry_key = live->registry_key ? live->registry_key : "";
    profile_name = live->profile_name ? live->profile_name : "";
    instance_name = live->instance_name ? live->instance_name : "";
    for (INT_PTR i = 0; i < live->breakpoints.GetSize(); ++i) breakpoints.push_back(live->breakpoints.GetAt(i));
    watchpoints = live->watchpoints.GetSize();
  });
  ASSERT_EQ(SITEMAN_Ok, site_->OpenProcessorView(unit, PROCVIEW_Registers));
  CWinApp *app = AfxGetApp();
  EXPECT_EQ(long(sizeof(tagVIEW_INIT_RECORD)), record.size);
  EXPECT_EQ(unit, record.target);
  EXPECT_EQ(2, record.view_number);
  EXPECT_EQ(1, record.scope);
  EXPECT_EQ(0, record.instance);
  EXPECT_EQ(0, record.naming_flag);
  EXPECT_EQ(0, record.capability_flag);  // no main frame of the program
  EXPECT_EQ(unit->GetEngineObject(), record.engine);
  EXPECT_EQ(nullptr, record.default_format_host);  // the router has no display-format control
  EXPECT_EQ(std::string(app->m_pszRegistryKey), registry_key);
  EXPECT_EQ(std::string(app->m_pszProfileName), profile_name);
  EXPECT_EQ(std::string(app_.settings.GetInstanceName()), instance_name);
  EXPECT_EQ(4, record.tab_size);
  std::vector<void *> expected = {first, second};
  if (action_points_.GetAt(0) != first) expected = {second, first};
  EXPECT_EQ(expected, breakpoints);
  EXPECT_EQ(0, watchpoints);
}

TEST_F(ViewBarTest, DebuggerInternalsGetsTheCurrentUnitOtherSystemViewsNone) {
  CProcessor *processor = AddProcessor("core");
  CUnit *unit = OwnUnit(processor);
  site_->SetCurrentUnit(unit, processor);
  struct Case {
    int index;
    CTargetObj *target;
  };
  const Case kCases[] = {
      {SYSVIEW_Internals, unit},
      {SYSVIEW_Watch, nullptr},
      {SYSVIEW_Breakpoints, nullptr},
  };
  for (const Case &c : kCases) {
    auto record = CaptureInitWords();
    ASSERT_EQ(SITEMAN_Ok, site_->OpenSystemView(c.index)) << c.index;
    EXPECT_EQ(c.target, record->target) << c.index;
    EXPECT_EQ(c.index, record->view_number);
    EXPECT_EQ(3, record->scope);
  }
}

TEST_F(ViewBarTest, TheCommandLineRecordNamesTheUnit) {
  CProcessor *processor = AddProcessor("core");
  CUnit *unit = OwnUnit(processor);
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_CommandLine));
  ASSERT_NE(nullptr, bar);
  std::string title;
  auto record = CaptureRecord<tagVIEW_COMMAND_LINE_RECORD>(VIEW_CommandLine);
  RecordingViewControl::OnRequest([record, &title](long code, LONG_PTR data, long) {
    if (code != VIEW_CommandLine) return;
    std::memcpy(static_cast<void *>(record.get()), reinterpret_cast<void *>(data), sizeof *record);
    title = record->title;
  });
  bar->InitCommandLineView(unit);
  EXPECT_EQ(long(sizeof(tagVIEW_COMMAND_LINE_RECORD)), record->size);
  EXPECT_EQ(unit, record->unit);
  EXPECT_EQ(unit->GetEngineObject(), record->engine);
  EXPECT_EQ("Command Line Interface", title);
  EXPECT_EQ(2566, bar->InitCommandLineView(nullptr));
}

TEST_F(ViewBarTest, AHiddenBarPassesNoSiteEventButAForcedRequest) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Control));
  ASSERT_NE(nullptr, bar);
  frame_wnd_->ShowControlBar(bar, FALSE, FALSE);
  RecordingViewControl::Reset();
  RecordingViewControl::Answer(51, 9);
  EXPECT_EQ(SITEMAN_Ok, bar->SendRequest(SITE_ExecutionState, CDBE_Param(), CDBE_Param(), 0));
  EXPECT_EQ(9, bar->SendRequest(51, CDBE_Param(), CDBE_Param(), 1));
  EXPECT_EQ(std::vector<long>{51}, CodesOf(bar));
}

TEST_F(ViewBarTest, RequestEventsReachTheSiteManagerAndTheRouter) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(1, bar->OnViewEventRequest(4201, 1, REQ_ArrayExpansionLimit, 0, 0));
  tagROUTER_BLOCK block = {};
  EXPECT_FALSE(bar->OnViewEvent2(4201, 2, REQ_CommandAllowed, reinterpret_cast<LONG_PTR>(&block), 0));
  EXPECT_EQ(266, block.status);
}

TEST_F(ViewBarTest, DockingOperationsOfEventThree) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Output));
  ASSERT_NE(nullptr, bar);
  UINT id = static_cast<UINT>(bar->GetViewControlId());
  tagVIEW_DOCKING_RECORD record = {};
  LONG_PTR address = reinterpret_cast<LONG_PTR>(&record);

  // operation, text, answer, answer word, status pane text
  struct Case {
    long operation;
    const char *text;
    BOOL answer;
    long word;
    const char *pane;
  };
  const Case kCases[] = {
      {9, nullptr, FALSE, 11782, nullptr},
      {7, "Ready", TRUE, 0, "Ready"},
      {7, nullptr, TRUE, 0, "For Help, press F1"},
      {7, "", TRUE, 0, "For Help, press F1"},
  };
  for (const Case &c : kCases) {
    record.answer = -5;
    record.text = c.text;
    EXPECT_EQ(c.answer, bar->OnViewEventContextMenu(id, 0, c.operation, address, 0)) << c.operation;
    EXPECT_EQ(c.word, record.answer);
    if (c.pane) {
      EXPECT_EQ(c.pane, testkit::status_pane_text(frame_wnd_->status.m_hWnd, 0));
    }
  }

  // The menu's items: three.
  HMENU menu = ::CreatePopupMenu();
  record.menu = menu;
  record.position = static_cast<DWORD_PTR>(-1);
  EXPECT_TRUE(bar->OnViewEventContextMenu(id, 0, 1, address, 0));
  EXPECT_EQ(3, record.answer);
  EXPECT_EQ(3, ::GetMenuItemCount(menu));
  ::DestroyMenu(menu);

  // Docked at a size.
  record.rect = CRect(0, 0, 210, 90);
  record.dock_bar = AFX_IDW_DOCKBAR_BOTTOM;
  EXPECT_TRUE(bar->OnViewEventContextMenu(id, 0, 6, address, 0));
  EXPECT_EQ(CSize(210, 90), bar->GetBarSize());
  EXPECT_EQ(DWORD(CBRS_ALIGN_BOTTOM), bar->GetBarStyle() & CBRS_ALIGN_ANY);

  // Without a record: refused.
  EXPECT_FALSE(bar->OnViewEventContextMenu(id, 0, 7, 0, 0));
}

TEST_F(ViewBarTest, TheControlsEventsReachTheBarThroughItsEventMap) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Output));
  ASSERT_NE(nullptr, bar);
  RecordingViewControl *control = RecordingViewControl::Last();
  ASSERT_NE(nullptr, control);
  tagVIEW_DOCKING_RECORD record = {};
  record.text = "Fired";
  control->Fire(VIEWEVENT_ContextMenu, 0, 7, reinterpret_cast<LONG_PTR>(&record), 0);
  EXPECT_EQ("Fired", testkit::status_pane_text(frame_wnd_->status.m_hWnd, 0));
}

TEST_F(ViewBarTest, OperationThreeEndsTheBarAfterPumping) {
  CSiteDescriptor *descriptor = site_->SystemDescriptor(SYSVIEW_Output);
  CViewBar *bar = MakeBar(descriptor);
  ASSERT_NE(nullptr, bar);
  HWND control = bar->GetViewControl()->m_hWnd;
  HWND window = bar->m_hWnd;
  tagVIEW_DOCKING_RECORD record = {};
  EXPECT_TRUE(bar->OnViewEventContextMenu(static_cast<UINT>(bar->GetViewControlId()), 0, 3,
                                          reinterpret_cast<LONG_PTR>(&record), 0));
  EXPECT_EQ(bar, descriptor->GetFirstBar());  // nothing happens before the message is taken
  testkit::pump_until([&] { return !::IsWindow(window); });
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindow(control));
  EXPECT_EQ(nullptr, descriptor->GetFirstBar());
  std::vector<long> closing;
  for (const testkit::ViewRequest &request : RecordingViewControl::Log())
    if (request.window == control) closing.push_back(request.code);
  EXPECT_EQ(std::vector<long>{VIEW_Closing}, closing);
}

TEST_F(ViewBarTest, FocusEventFocusesTheFloatingFrame) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  ASSERT_NE(nullptr, bar);
  EXPECT_TRUE(bar->OnViewEventFocus(static_cast<UINT>(bar->GetViewControlId()), 0));
  bar->OnFloatAsMDI();
  CWnd *floating = bar->GetFloatingFrame();
  ASSERT_NE(nullptr, floating);
  EXPECT_TRUE(bar->OnViewEventFocus(static_cast<UINT>(bar->GetViewControlId()), 0));
  EXPECT_EQ(floating->m_hWnd, ::GetFocus());
}

TEST_F(ViewBarTest, KeysInsideTheControl) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  ASSERT_NE(nullptr, bar);
  HWND control = bar->GetViewControl()->m_hWnd;
  CWinApp *app = AfxGetApp();
  // message, key, the control's answer to VIEW_Key, taken, sent as VIEW_Key
  struct Case {
    UINT message;
    WPARAM key;
    long answer;
    BOOL taken;
    bool sent;
  };
  const Case kCases[] = {
      {WM_KEYDOWN, 'A', 1, TRUE, true},    {WM_KEYDOWN, 'A', 0, FALSE, true}, {WM_SYSKEYDOWN, 'A', 1, FALSE, true},
      {WM_KEYDOWN, VK_TAB, 1, TRUE, true},  // a Tab without a child goes to the control
      {WM_KEYDOWN, VK_TAB, 0, TRUE, true},  // and, when it leaves it, the bar keeps it
  };
  for (const Case &c : kCases) {
    RecordingViewControl::Reset();
    RecordingViewControl::Answer(VIEW_Key, c.answer);
    MSG msg = {control, c.message, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(c.taken, app->PreTranslateMessage(&msg)) << c.message << " " << c.key;
    EXPECT_EQ(c.sent ? std::vector<long>{VIEW_Key} : std::vector<long>{}, CodesOf(bar));
  }
  // A system character goes to the main window.
  MSG syschar = {control, WM_SYSCHAR, 'f', 0, 0, {0, 0}};
  EXPECT_TRUE(app->PreTranslateMessage(&syschar));
  EXPECT_EQ(std::vector<int>{'f'}, frame_wnd_->sys_chars);
}

TEST_F(ViewBarTest, TabMovesBetweenTheControlsOwnEdits) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  ASSERT_NE(nullptr, bar);
  HWND control = bar->GetViewControl()->m_hWnd;
  HWND panel = ::CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, control,
                                 nullptr, nullptr, nullptr);
  HWND first = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 80, 20, panel,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND second = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30, 80, 20, panel,
                                  reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ::SetFocus(first);
  ASSERT_EQ(first, ::GetFocus());
  RecordingViewControl::Reset();
  MSG tab = {first, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(AfxGetApp()->PreTranslateMessage(&tab));
  EXPECT_EQ(second, ::GetFocus());
  EXPECT_EQ(std::vector<long>{}, CodesOf(bar));  // the Tab stayed in the control
}

TEST_F(ViewBarTest, TooltipsAnswerTheControlsWord) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  ASSERT_NE(nullptr, bar);
  TOOLINFOA info = {};
  EXPECT_EQ(-1, bar->OnToolHitTest(CPoint(5, 6), &info));
  tagVIEW_TOOLTIP_RECORD seen = {};
  RecordingViewControl::OnRequest([&seen](long code, LONG_PTR data, long) {
    if (code != VIEW_ToolHit) return;
    tagVIEW_TOOLTIP_RECORD *record = reinterpret_cast<tagVIEW_TOOLTIP_RECORD *>(data);
    seen = *record;
    record->answer = 7;
  });
  EXPECT_EQ(7, bar->OnToolHitTest(CPoint(5, 6), &info));
  EXPECT_EQ(5, seen.x);
  EXPECT_EQ(6, seen.y);
  EXPECT_EQ(&info, seen.info);
  EXPECT_EQ(-1, seen.answer);
}

// Runs last in the program: control ids are never given twice, so once
// 4398 is given no further bar can be made in the run.
// The help key inside a bar asks the application's help for the context id
// the help information carries, and the bar answers 1.
TEST_F(ViewBarTest, HelpAsksTheApplicationsHelpWithTheContextId) {
  CViewBar *bar = MakeBar(site_->SystemDescriptor(SYSVIEW_Watch));
  ASSERT_NE(nullptr, bar);
  CWinApp *app = AfxGetApp();
  int before = app->m_nHelpCalls;
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.dwContextId = 0x2D;
  EXPECT_EQ(1, ::SendMessageA(bar->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(before + 1, app->m_nHelpCalls);
  EXPECT_EQ(DWORD_PTR(0x2D), app->m_dwLastHelpData);
}

TEST_F(ViewBarTest, AfterTheLastControlIdNoBarCanBeMade) {
  CSiteDescriptor *descriptor = site_->SystemDescriptor(SYSVIEW_Watch);
  while (CViewBar::GetLastControlId() < 4398) {
    CViewBar *bar = MakeBar(descriptor);
    ASSERT_NE(nullptr, bar);
    delete bar;
  }
  EXPECT_EQ(nullptr, MakeBar(descriptor));
  EXPECT_EQ(
      std::vector<std::string>{"Failed to create a window for the requested view.\nEnsure all OCXs are registered "
                               "correctly."},
      testkit::TestApp::boxes());
}

}  // namespace view_bar_test

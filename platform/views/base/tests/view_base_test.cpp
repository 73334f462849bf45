// The view controls' base through the test host: the request entry refuses
// null and short records and every request after the view's end, reads the
// initialisation and command line records at their offsets, answers keys,
// tooltips and unused site events as the bar expects, moves Tab between the
// view's own children, fires its four events with their words and passes
// its lists' requests on; its panel fills the room between its children
// with the bar's face.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "qor_view_control.h"
#include "status_words.h"
#include "view_control_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_base_test {
namespace {

// Drives the view control base from both sides: requests go in through ViewTestHost::Send and
// TestView notes what got past the base, while calls on the view send events out to the host's
// list and hook. The ViewBase fixture makes a new host and control for each of its tests, and the
// initialisation and command line records are written byte by byte to check their offsets. The
// last test works on the built library: it registers it, makes each listed control by CLSID,
// unregisters it and registers it again. The program object has to exist before the tests run.
views_testing::ViewTestProgram the_program("ViewsBaseTests");

// The class is registered under this id below and the fixture asks for the same id, so the two
// must stay one definition.
#define TEST_VIEW_CLSID "{3E5D1C70-2B8A-4F61-9D0E-A4C7B2E91F35}"

// A child of a view that measures its own items (as the owner-drawn lists do).
class MeasuredChild : public CWnd {
 public:
  // Counts the measure messages that came back to the child, so a test can tell one delivery from
  // none or several.
  int measured = 0;
  afx_msg void MeasureItem(LPMEASUREITEMSTRUCT item) {
    ++measured;
    item->itemHeight = 37;
  }
  DECLARE_MESSAGE_MAP()
};
// The reflected entry handles a WM_MEASUREITEM that was sent to the parent and handed back to the
// child it concerns.
BEGIN_MESSAGE_MAP(MeasuredChild, CWnd)
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

// A view that records which of its virtuals ran and with what.
class TestView : public CQorViewControl {
  // The control is made from its CLSID, not by the test, so the class needs dynamic creation; the
  // fixture fetches the finished object through ControlAs.
  DECLARE_DYNCREATE(TestView)
 public:
  // Holds the codes in order of arrival. An empty list after a request proves that the base
  // answered without asking the view.
  std::vector<long> calls;  // the request codes that reached the view
  ViewInit seen_init;
  ViewCommandLine seen_line;
  std::string seen_title;
  long tool_id = -1;  // the tooltip answer, -1: the view has none
  HWND first = nullptr;
  HWND second = nullptr;
  MeasuredChild measured;

  using CQorViewControl::AskFocus;
  using CQorViewControl::DockOperation;
  using CQorViewControl::RouterRequest;
  using CQorViewControl::SiteRequest;
  using CQorViewControl::StopListRequests;

 protected:
  // Makes two edits that Tab can reach and a list box that it can't, as the list box is neither
  // visible nor a tab stop. The ids matter: the measuring test finds the list box by its 3. A
  // window that fails to be made fails the whole view.
  bool OnCreateView(CWnd *panel) override {
    first = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 80, 20, panel->m_hWnd,
                              reinterpret_cast<HMENU>(1), nullptr, nullptr);
    second = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30, 80, 20, panel->m_hWnd,
                               reinterpret_cast<HMENU>(2), nullptr, nullptr);
    if (!measured.CreateEx(0, "LISTBOX", "", WS_CHILD, CRect(0, 60, 80, 90), panel, 3)) return false;
    // The first edit takes the view's fixed font here, before any initialisation; the record test
    // later asks the same edit for its font to see that it was changed.
    if (first) ::SendMessageA(first, WM_SETFONT, reinterpret_cast<WPARAM>(ViewFont(true)->GetSafeHandle()), FALSE);
    return first && second;
  }
  long OnInit(const ViewInit &init) override {
    calls.push_back(VIEW_Init);
    // A copy, so the tests can look at the values after the record's buffer has changed or gone.
    seen_init = init;
    return VIEWCTL_Ok;
  }
  void OnClosing() override { calls.push_back(VIEW_Closing); }
  void OnShown() override { calls.push_back(VIEW_Shown); }
  void OnHidden() override { calls.push_back(VIEW_Hidden); }
  long OnCommandLine(const ViewCommandLine &line) override {
    calls.push_back(VIEW_CommandLine);
    seen_line = line;
    return VIEWCTL_Ok;
  }
  void OnTitle(const std::string &title) override {
    calls.push_back(VIEW_Title);
    seen_title = title;
  }
  // F5 is the view's key; nothing else is.
  bool OnKey(const MSG &message) override {
    calls.push_back(VIEW_Key);
    // Alt+F5 arrives as WM_SYSKEYDOWN and is therefore not the view's key.
    return message.message == WM_KEYDOWN && message.wParam == VK_F5;
  }
  long OnToolTip(POINT point, TOOLINFOA *info) override {
    calls.push_back(VIEW_ToolHit);
    // With no tool set the base gives the answer, so the same view serves to test the default and
    // the overridden case.
    if (tool_id < 0) return CQorViewControl::OnToolTip(point, info);
    // Packs both coordinates into one number, so the test can see that they arrived and in the
    // right order.
    if (info) info->uId = static_cast<UINT_PTR>(point.x * 1000 + point.y);
    return tool_id;
  }
  long OnSiteEvent(long code, LONG_PTR data, long argument) override {
    // Noted first and then left to the base, whose answer for unused codes is what the tests look
    // at.
    calls.push_back(code);
    return CQorViewControl::OnSiteEvent(code, data, argument);
  }
};
IMPLEMENT_DYNCREATE(TestView, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(TestView, TEST_VIEW_CLSID)

// ---- the records, laid out by hand
// The words of the initialisation record: in the 32-bit configuration the
// offsets of the bar's record; in the 64-bit one the address words are 8
// bytes on 8-byte boundaries and the pointer arrays 32 bytes (table, data,
// then three 32-bit words, padded).
struct InitLayout {
  size_t target, view_number, scope, instance, naming, capability, engine, automation, format_host, general_font,
      fixed_font, start_directory, registry_key, profile_name, instance_name, breakpoints, watchpoints, tab_size,
      size;
};
// Between engine and title lies a gap, 4 bytes in the 32-bit layout and 8 in the other, which the
// tests leave zero.
struct CommandLineLayout {
  size_t unit, engine, title, size;
};
#if defined(_WIN64)
constexpr InitLayout kInit = {8, 16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 144, 176, 184};
constexpr CommandLineLayout kLine = {8, 16, 32, 40};
#else
// The tail shows how the offsets add up: the first pointer array starts at 0x40 and takes five
// 4-byte words, so the second starts at 0x54, the tab size at 0x68, and the record ends 4 bytes
// on, at 108.
constexpr InitLayout kInit = {0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20, 0x24, 0x28,
                              0x2C, 0x30, 0x34, 0x38, 0x3C, 0x40, 0x54, 0x68, 108};
constexpr CommandLineLayout kLine = {0x04, 0x08, 0x10, 20};
#endif

// The type of the value decides how many bytes are written: 5L writes a long, and a char array
// passed here decays, so its address goes into the record and not its text. The text must
// therefore outlive the request.
template <class T>
void Put(unsigned char *record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// A record of the given size word in a buffer of the record's full size.
struct RecordBuffer {
  // Larger than either layout and zeroed, so a field that a test does not set reads as 0 or null.
  // The alignment is needed because pointer arrays are constructed inside the buffer.
  alignas(8) unsigned char bytes[256] = {};
  explicit RecordBuffer(long size) { Put(bytes, 0, size); }
};

// Gives each test a control that has had no request yet. The assertions in SetUp are fatal, so a
// test body does not run without a host and a view.
class ViewBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make(TEST_VIEW_CLSID));
    // Null when the control's object is not a TestView. The pointer is borrowed from the host's
    // control and is good until TearDown destroys it.
    view_ = host_.ControlAs<TestView>();
    ASSERT_NE(nullptr, view_);
  }
  void TearDown() override { host_.Destroy(); }

  views_testing::ViewTestHost host_;
  TestView *view_ = nullptr;
};

TEST_F(ViewBase, RequestsWithoutTheirRecordAreRefusedBeforeTheView) {
  // One below the full size is the nearest value that must still be refused, so a limit set one
  // too low shows up here.
  RecordBuffer short_init(static_cast<long>(kInit.size) - 1);
  RecordBuffer short_line(static_cast<long>(kLine.size) - 1);
  RecordBuffer empty_init(0);
  struct Case {
    long code;
    const void *record;
    const char *what;
  };
  const Case kCases[] = {
      {VIEW_Init, nullptr, "initialisation without a record"},
      {VIEW_Init, short_init.bytes, "initialisation record one byte short"},
      {VIEW_Init, empty_init.bytes, "initialisation record of size 0"},
      {VIEW_Init, reinterpret_cast<const void *>(1), "initialisation with a small number"},
      {VIEW_CommandLine, nullptr, "command line without a record"},
      {VIEW_CommandLine, short_line.bytes, "command line record one byte short"},
      {VIEW_Title, nullptr, "title without a text"},
      {VIEW_Key, nullptr, "key without a message"},
      {VIEW_ToolHit, nullptr, "tooltip without a record"},
  };
  // The record given as the number 1 can't be read at all, so the base has to refuse it by its
  // value before it looks for a size word.
  for (const Case &c : kCases) {
    EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(c.code, c.record)) << c.what;
  }
  // The answers alone don't show who refused; the empty list shows that none of the requests got
  // as far as an override.
  EXPECT_EQ(std::vector<long>{}, view_->calls);
  EXPECT_FALSE(view_->IsInitialised());
}

TEST_F(ViewBase, NoRequestReachesTheViewAfterItsEnd) {
  RecordBuffer init(static_cast<long>(kInit.size));
  // The key is the one the view does use, and the initialisation record has its full size, so a
  // refusal below is due to the view's end and not to a bad record.
  MSG key = {view_->first, WM_KEYDOWN, VK_F5, 1, 0, {0, 0}};
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Closing));
  EXPECT_TRUE(view_->IsEnded());
  struct Case {
    long code;
    const void *record;
  };
  const Case kCases[] = {
      {VIEW_Closing, nullptr}, {VIEW_Init, init.bytes}, {VIEW_Shown, nullptr}, {VIEW_Hidden, nullptr},
      {VIEW_Title, "Output"},  {VIEW_Key, &key},        {17, nullptr},         {33, nullptr},
  };
  for (const Case &c : kCases) EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(c.code, c.record)) << c.code;
  // One entry, although closing was sent twice: the second one was refused like the rest.
  EXPECT_EQ(std::vector<long>{VIEW_Closing}, view_->calls);
}

TEST_F(ViewBase, InitialisationRecordIsReadAtItsOffsets) {
  RecordBuffer record(static_cast<long>(kInit.size));
  unsigned char *bytes = record.bytes;
  // These locals lend their addresses and nothing else. The checks compare the pointers, so no
  // real engine or target is needed.
  char target = 0, engine = 0, automation = 0, host = 0, breakpoint = 0, watchpoint = 0;
  LOGFONTA general = {};
  general.lfHeight = -13;
  std::strcpy(general.lfFaceName, "General Face");
  LOGFONTA fixed = {};
  fixed.lfHeight = -11;
  std::strcpy(fixed.lfFaceName, "Fixed Face");
  const char start[] = "C:\\start";
  const char key[] = "Qor";
  const char profile[] = "vyx";
  const char instance[] = "Default";
  // The numbers that are checked later all differ (view 5, scope 1, instance 2, capability 3, tab
  // size 8), so a field read from its neighbour's offset gives a wrong value and not a lucky
  // match.
  Put(bytes, kInit.target, &target);
  Put(bytes, kInit.view_number, 5L);
  Put(bytes, kInit.scope, 1L);
  Put(bytes, kInit.instance, 2L);
  Put(bytes, kInit.naming, 0L);
  Put(bytes, kInit.capability, 3L);
  Put(bytes, kInit.engine, &engine);
  Put(bytes, kInit.automation, &automation);
  Put(bytes, kInit.format_host, &host);
  Put(bytes, kInit.general_font, &general);
  Put(bytes, kInit.fixed_font, &fixed);
  Put(bytes, kInit.start_directory, start);
  Put(bytes, kInit.registry_key, key);
  Put(bytes, kInit.profile_name, profile);
  Put(bytes, kInit.instance_name, instance);
  // The record holds the arrays themselves, not pointers to them, so they are constructed in place
  // at their offsets.
  CPtrArray *breakpoints = new (bytes + kInit.breakpoints) CPtrArray;
  CPtrArray *watchpoints = new (bytes + kInit.watchpoints) CPtrArray;
  breakpoints->Add(&breakpoint);
  // Two entries here against one in the other array, so the checks notice if the arrays are
  // swapped or one of them is cut short.
  breakpoints->Add(&watchpoint);
  watchpoints->Add(&watchpoint);
  Put(bytes, kInit.tab_size, 8L);

  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Init, bytes));
  // The buffer is plain bytes and runs no destructors, so the arrays are ended by hand. Doing it
  // before the checks means that the lists compared below must be the view's own copies.
  breakpoints->~CPtrArray();
  watchpoints->~CPtrArray();

  // Fatal, because the values checked below mean nothing if the view was not initialised once.
  ASSERT_EQ(std::vector<long>{VIEW_Init}, view_->calls);
  const ViewInit &seen = view_->seen_init;
  EXPECT_EQ(reinterpret_cast<void *>(&target), reinterpret_cast<void *>(seen.target));
  EXPECT_EQ(5, seen.view_number);
  EXPECT_EQ(1, seen.scope);
  EXPECT_TRUE(seen.IsProcessorView());
  EXPECT_EQ(2, seen.instance);
  EXPECT_EQ(3, seen.capability_flag);
  EXPECT_EQ(reinterpret_cast<void *>(&engine), reinterpret_cast<void *>(seen.engine));
  EXPECT_EQ(reinterpret_cast<void *>(&automation), reinterpret_cast<void *>(seen.automation));
  EXPECT_EQ(reinterpret_cast<void *>(&host), reinterpret_cast<void *>(seen.default_format_host));
  EXPECT_TRUE(seen.has_general_font);
  EXPECT_EQ(-13, seen.general_font.lfHeight);
  EXPECT_STREQ("General Face", seen.general_font.lfFaceName);
  EXPECT_TRUE(seen.has_fixed_font);
  EXPECT_EQ(-11, seen.fixed_font.lfHeight);
  EXPECT_STREQ("Fixed Face", seen.fixed_font.lfFaceName);
  EXPECT_EQ("C:\\start", seen.start_directory);
  EXPECT_EQ("Qor", seen.registry_key);
  EXPECT_EQ("vyx", seen.profile_name);
  EXPECT_EQ("Default", seen.instance_name);
  EXPECT_EQ((std::vector<void *>{&breakpoint, &watchpoint}), seen.breakpoints);
  EXPECT_EQ(std::vector<void *>{&watchpoint}, seen.watchpoints);
  EXPECT_EQ(8, seen.tab_size);
  // The children that showed the view's fixed font show the record's.
  LOGFONTA shown = {};
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(view_->first, WM_GETFONT, 0, 0));
  // WM_GETFONT answers null for a control that shows the system font, and there would be nothing
  // to compare.
  ASSERT_NE(nullptr, font);
  ASSERT_NE(0, ::GetObjectA(font, sizeof shown, &shown));
  EXPECT_EQ(-11, shown.lfHeight);
  EXPECT_STREQ("Fixed Face", shown.lfFaceName);
  // The view keeps the record as read, not the record.
  EXPECT_EQ("Default", view_->Init().instance_name);
  EXPECT_TRUE(view_->IsInitialised());
}

TEST_F(ViewBase, InitialisationRecordWithoutFontsOrTexts) {
  RecordBuffer record(static_cast<long>(kInit.size));
  // Even empty arrays have to be constructed, since the reader takes the bytes at these offsets
  // for array objects.
  new (record.bytes + kInit.breakpoints) CPtrArray;
  new (record.bytes + kInit.watchpoints) CPtrArray;
  // Scope 3 is a system view, the counterpart of scope 1 in the test before.
  Put(record.bytes, kInit.scope, 3L);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Init, record.bytes));
  const ViewInit &seen = view_->seen_init;
  EXPECT_FALSE(seen.IsProcessorView());
  // The font and text words are still null from the zeroed buffer: a null font clears its flag,
  // and a null text reads as an empty string.
  EXPECT_FALSE(seen.has_general_font);
  EXPECT_FALSE(seen.has_fixed_font);
  EXPECT_EQ("", seen.instance_name);
  EXPECT_TRUE(seen.breakpoints.empty());
}

TEST_F(ViewBase, CommandLineRecordIsReadAtItsOffsets) {
  RecordBuffer record(static_cast<long>(kLine.size));
  char unit = 0, engine = 0;
  Put(record.bytes, kLine.unit, &unit);
  Put(record.bytes, kLine.engine, &engine);
  // What goes into the record is the literal's address, and the view is expected to read the text
  // through it.
  Put(record.bytes, kLine.title, "Command Line Interface");
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_CommandLine, record.bytes));
  EXPECT_EQ(reinterpret_cast<void *>(&unit), reinterpret_cast<void *>(view_->seen_line.unit));
  EXPECT_EQ(reinterpret_cast<void *>(&engine), reinterpret_cast<void *>(view_->seen_line.engine));
  EXPECT_EQ("Command Line Interface", view_->seen_line.title);
}

TEST_F(ViewBase, TitleShownAndHiddenAreKept) {
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Title, "core0 - Console"));
  EXPECT_EQ("core0 - Console", view_->Title());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Shown));
  EXPECT_TRUE(view_->IsShown());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Hidden));
  EXPECT_FALSE(view_->IsShown());
  // Each request got to the view once and in the order sent, besides being kept by the base.
  EXPECT_EQ((std::vector<long>{VIEW_Title, VIEW_Shown, VIEW_Hidden}), view_->calls);
}

TEST_F(ViewBase, SiteEventsTheViewDoesNotUseAreAnsweredFour) {
  // None of these codes needs a record, so null data is no reason to refuse them, unlike the title
  // or key requests.
  for (long code : {5L, 17L, 22L, 33L, 37L, 51L, 59L}) EXPECT_EQ(VIEWCTL_Ok, host_.Send(code, nullptr)) << code;
}

TEST_F(ViewBase, KeyAnsweredOneOnlyWhenTheViewUsesIt) {
  struct Case {
    UINT message;
    UINT key;
    long answer;
    BOOL kept;  // kept from the window by the host, as the bar does
  };
  const Case kCases[] = {
      {WM_KEYDOWN, VK_F5, 1, TRUE},
      {WM_KEYDOWN, 'A', 0, FALSE},
      {WM_SYSKEYDOWN, VK_F5, 0, FALSE},  // the view's key only when pressed alone
  };
  for (const Case &c : kCases) {
    MSG message = {view_->first, c.message, c.key, 1, 0, {0, 0}};
    EXPECT_EQ(c.answer, host_.Send(VIEW_Key, &message)) << c.key;
    // The application offers the message to its window and then to each parent in turn, which is
    // how it gets to the host's PreTranslateMessage. The host sends VIEW_Key once more there, and
    // keeps the message when the answer is 1.
    EXPECT_EQ(c.kept, AfxGetApp()->PreTranslateMessage(&message)) << c.key;
  }
}

TEST_F(ViewBase, TabMovesBetweenTheViewsOwnChildren) {
  ::SetFocus(view_->first);
  ASSERT_EQ(view_->first, ::GetFocus());
  // Made by hand and never queued, so its window has to be set to the one that has the focus, here
  // and again before the second Tab.
  MSG tab = {view_->first, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(AfxGetApp()->PreTranslateMessage(&tab));
  EXPECT_EQ(view_->second, ::GetFocus());
  tab.hwnd = view_->second;
  // From the last tab stop the dialog navigation wraps round to the first, as the list box takes
  // no part.
  EXPECT_TRUE(AfxGetApp()->PreTranslateMessage(&tab));
  EXPECT_EQ(view_->first, ::GetFocus());
  EXPECT_EQ(std::vector<long>{}, view_->calls);  // Tab is not a key request
}

TEST_F(ViewBase, TooltipAnswersMinusOneUnlessTheViewSetsOne) {
  // The answer word already holds -1, so the first request can't show that the base writes it; the
  // change to 7 in the second one does.
  tagVIEW_TOOLTIP_RECORD record = {12, 34, nullptr, -1};
  TOOLINFOA info = {};
  record.info = &info;
  EXPECT_EQ(-1, host_.Send(VIEW_ToolHit, &record));
  EXPECT_EQ(-1, record.answer);
  view_->tool_id = 7;
  EXPECT_EQ(7, host_.Send(VIEW_ToolHit, &record));
  EXPECT_EQ(7, record.answer);
  // The point was (12, 34), and 12 * 1000 + 34 = 12034; swapped coordinates would give 34012.
  EXPECT_EQ(UINT_PTR(12034), info.uId);  // the point reached the view
}

TEST_F(ViewBase, EventsReachTheHostWithTheirWords) {
  // Laid out so that the second word is the status, the one that the hook fills.
  struct Block {
    long word0;
    long status;
  } site_block = {0, 0}, router_block = {0, 0};
  tagVIEW_DOCKING_RECORD dock = {};
  host_.OnEvent([](const views_testing::ViewEvent &event) {
    // Just the two request events carry a Block. The docking event's block is another record and
    // the focus event's is 0, so writing a status there would spoil memory or fault. Four times
    // the event number gives each request its own status, 4 and 8.
    if (event.event == VIEWEVENT_SiteRequest || event.event == VIEWEVENT_RouterRequest)
      reinterpret_cast<Block *>(event.block)->status = 4 * event.event;
    return TRUE;
  });
  // The view is called directly here, with neither target named: the base adds 1 for the site
  // manager and 2 for the router, as the expected rows show.
  view_->SiteRequest(55, &site_block);
  view_->RouterRequest(89, &router_block, 6);
  view_->DockOperation(2, &dock);
  view_->AskFocus();
  const std::vector<views_testing::ViewEvent> &events = host_.Events();
  // Fatal, since the loop below reads four entries whatever the list holds.
  ASSERT_EQ(4u, events.size());
  struct Expected {
    int event;
    long target, code;
    LONG_PTR block;
    long extra;
  };
  const Expected kExpected[] = {
      {VIEWEVENT_SiteRequest, 1, 55, reinterpret_cast<LONG_PTR>(&site_block), 0},
      {VIEWEVENT_RouterRequest, 2, 89, reinterpret_cast<LONG_PTR>(&router_block), 6},
      {VIEWEVENT_ContextMenu, 0, 2, reinterpret_cast<LONG_PTR>(&dock), 0},
      {VIEWEVENT_Focus, 0, 0, 0, 0},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(kExpected[i].event, events[i].event) << i;
    EXPECT_EQ(kExpected[i].target, events[i].target) << i;
    EXPECT_EQ(kExpected[i].code, events[i].code) << i;
    EXPECT_EQ(kExpected[i].block, events[i].block) << i;
    EXPECT_EQ(kExpected[i].extra, events[i].extra) << i;
  }
  // The hook's answers came back in the blocks during the events.
  EXPECT_EQ(4, site_block.status);
  EXPECT_EQ(8, router_block.status);
}

// A list's request goes out as the event of its target with the list's
// words, and is under way while the debugger answers it; once the view has
// let its lists go, none goes out.
TEST_F(ViewBase, ListRequestsGoOutAsTheEventOfTheirTarget) {
  struct Block {
    long word0;
    long status;
  } block = {0, 0};
  const LONG_PTR word = reinterpret_cast<LONG_PTR>(&block);
  // Takes one entry per event, so comparing it with a single true checks both that the hook ran
  // once and that the request was under way at that moment.
  std::vector<bool> under_way;
  host_.OnEvent([&](const views_testing::ViewEvent &) {
    under_way.push_back(view_->InListRequest());
    return TRUE;
  });
  struct Case {
    // The first row passes 7 here and expects 0 in the event; with a 0 passed, a dropped word
    // could not be told from one sent on.
    long target, code, reserved;
    int event;  // 0: no event
    long extra;
  };
  const Case kCases[] = {
      {1, 16, 7, VIEWEVENT_SiteRequest, 0},    // the site manager's: no extra word
      {2, 89, 6, VIEWEVENT_RouterRequest, 6},  // the router's: with the extra word
      {3, 89, 0, 0, 0},                        // no such target
      {0, 16, 0, 0, 0},
  };
  for (const Case &c : kCases) {
    // Both lists start empty for each row, so an event left from the row before can't pass for
    // this one's.
    host_.ClearEvents();
    under_way.clear();
    view_->PassListRequest(c.target, c.code, word, c.reserved);
    // The mark has to be gone once the call returns, also for a target that caused no event.
    EXPECT_FALSE(view_->InListRequest()) << c.target;
    if (c.event == 0) {
      EXPECT_TRUE(host_.Events().empty()) << c.target;
      continue;
    }
    ASSERT_EQ(1u, host_.Events().size()) << c.target;
    const views_testing::ViewEvent &e = host_.Events()[0];
    EXPECT_EQ(c.event, e.event);
    EXPECT_EQ(c.target, e.target);
    EXPECT_EQ(c.code, e.code);
    EXPECT_EQ(word, e.block);
    EXPECT_EQ(c.extra, e.extra);
    EXPECT_EQ(std::vector<bool>{true}, under_way) << c.target;
  }
  host_.ClearEvents();
  view_->StopListRequests();
  // The same targets and codes went out in the loop above, so the silence now comes from the stop
  // alone.
  view_->PassListRequest(1, 16, word, 0);
  view_->PassListRequest(2, 89, word, 0);
  EXPECT_TRUE(host_.Events().empty());
}

TEST_F(ViewBase, AChildInThePanelMeasuresItsOwnItems) {
  HWND panel = ::GetWindow(host_.ControlWindow(), GW_CHILD);
  MEASUREITEMSTRUCT item = {};
  item.CtlType = ODT_LISTBOX;
  // The id of the list box made in OnCreateView, by which the message finds its way from the panel
  // to the child.
  item.CtlID = 3;
  ::SendMessageA(panel, WM_MEASUREITEM, 3, reinterpret_cast<LPARAM>(&item));
  // The list box is not owner-drawn, so Windows sends no measure message of its own and the count
  // is this one's.
  EXPECT_EQ(1, view_->measured.measured);
  EXPECT_EQ(37u, item.itemHeight);
}

TEST_F(ViewBase, ChildrenFillTheControlAndFollowItsSize) {
  HWND control = host_.ControlWindow();
  HWND panel = ::GetWindow(control, GW_CHILD);
  ASSERT_NE(nullptr, panel);
  EXPECT_TRUE(::IsChild(panel, view_->first));
  ::MoveWindow(control, 0, 0, 300, 150, TRUE);
  // A client rectangle starts at 0, 0, so its right and bottom are the panel's width and height.
  // The 300 x 150 differs from the host's default size, so a panel that kept its first size would
  // fail.
  RECT client = {};
  ::GetClientRect(panel, &client);
  EXPECT_EQ(300, client.right);
  EXPECT_EQ(150, client.bottom);
}

// The test view's children lie within the panel's top-left 80 x 90 pixels:
// the rest of the panel, drawn again, is the face colour of the bar around
// it, not what the screen held before.
TEST_F(ViewBase, ThePanelShowsTheFaceBetweenTheChildren) {
  HWND control = host_.ControlWindow();
  ::MoveWindow(control, 0, 0, 300, 150, TRUE);
  ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Lets messages still waiting be handled first, so the picture shows the finished drawing.
  testkit::pump_pending();
  testkit::Picture picture;
  ASSERT_TRUE(testkit::capture_window(control, picture));
  // The first rectangle starts at x = 100, right of the children, and the second at y = 100, below
  // them. Both end 10 pixels short of the 300 x 150 edges.
  EXPECT_TRUE(
      testkit::rect_is_all(picture, CRect(100, 10, 290, 140), testkit::rgb_of(::GetSysColor(COLOR_BTNFACE))));
  EXPECT_TRUE(
      testkit::rect_is_all(picture, CRect(10, 100, 290, 140), testkit::rgb_of(::GetSysColor(COLOR_BTNFACE))));
}

// ---- the library's registration
// The per-user in-process server of a CLSID, "" when none is registered.
std::string RegisteredServer(const char *clsid) {
  std::string key = std::string("Software\\Classes\\CLSID\\") + clsid + "\\InprocServer32";
  char path[MAX_PATH] = {};
  DWORD size = sizeof path;
  // A null value name reads the key's default value, where the library's path stands. Another
  // value type, a missing key or a path too long for the buffer counts as not registered.
  if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS)
    return "";
  return path;
}

// Compares the file name at the end, since the folder depends on where the program runs, and
// ignores case: a path ending in QorViews.dll matches.
bool EndsWithLibrary(const std::string &path) {
  const std::string name = "qorviews.dll";
  // Needed before the subtraction below, which would wrap round to a huge offset for a shorter
  // path, such as the "" of an unregistered control.
  if (path.size() < name.size()) return false;
  std::string end = path.substr(path.size() - name.size());
  // tolower is undefined for negative values, which a plain char can hold for letters outside
  // ASCII, hence the unsigned step.
  for (char &c : end) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  return end == name;
}

// The view kinds whose controls the library holds, with the CLSIDs of the
// debugger's site tables.
struct RegisteredView {
  // Used to name the view in a failure message; the control is found by its CLSID.
  const char *view;
  const char *clsid;
};
const RegisteredView kRegisteredViews[] = {
    {"Control", "{B7916C56-EBDB-11D0-8018-00805F01D194}"},
    {"Output", "{A123B958-6D50-11D1-96F5-00805F01D194}"},
    {"Console", "{7154BFFD-72FF-11D1-96F6-00805F01D194}"},
    {"Comms Channel Viewer", "{A123B986-6D50-11D1-96F5-00805F01D194}"},
    {"Trace", "{97C067BA-EA93-11D3-BDF6-0060B0C2F8F1}"},
    {"RTOS Support Development", "{97C067A4-EA93-11D3-BDF6-0060B0C2F8F1}"},
    {"Command Line Interface", "{EE07768C-6B24-11D1-96F5-00805F01D194}"},
    {"Watch", "{A123B96F-6D50-11D1-96F5-00805F01D194}"},
    {"Registers", "{B7916C73-EBDB-11D0-8018-00805F01D194}"},
    {"Variables", "{A123B9CB-6D50-11D1-96F5-00805F01D194}"},
    {"Backtrace", "{A123B99D-6D50-11D1-96F5-00805F01D194}"},
    {"Memory", "{D271F6A5-F15D-11D0-8018-00805F01D194}"},
    {"Low Level Symbols", "{A123B9B4-6D50-11D1-96F5-00805F01D194}"},
    {"Debugger Internals", "{732608FE-935C-11D2-BDA2-0060B0C2F8F1}"},
};

TEST(ViewLibrary, RegistersEveryViewPerUserAndTheControlsAreMadeByCLSID) {
  ASSERT_EQ(S_OK, testkit::register_control_library("QorViews.dll"));
  for (const RegisteredView &v : kRegisteredViews) {
    EXPECT_TRUE(EndsWithLibrary(RegisteredServer(v.clsid))) << v.view << ": " << RegisteredServer(v.clsid);
    // Made anew in each turn, so its destructor ends one control before the next is made.
    views_testing::ViewTestHost host;
    ASSERT_TRUE(host.Make(v.clsid)) << v.view;
    EXPECT_EQ(VIEWCTL_Ok, host.Send(VIEW_Shown)) << v.view;
    // Expects the same refusal as the test view gives, so the library's controls are held to the
    // base's rule for a missing record.
    EXPECT_EQ(VIEWCTL_BadRequest, host.Send(VIEW_Init, nullptr)) << v.view;
  }
  // Unregistered, the keys are gone; registered again, they are back.
  HMODULE library = ::GetModuleHandleA("QorViews.dll");
  // GetModuleHandle does not load anything: it finds the library because it is already loaded in
  // this process.
  ASSERT_NE(nullptr, library);
  // The type must match the export exactly, with no arguments and the WINAPI convention, as
  // nothing checks the cast.
  auto unregister = reinterpret_cast<HRESULT(WINAPI *)()>(
      reinterpret_cast<void *>(::GetProcAddress(library, "DllUnregisterServer")));
  ASSERT_NE(nullptr, unregister);
  EXPECT_EQ(S_OK, unregister());
  for (const RegisteredView &v : kRegisteredViews) EXPECT_EQ("", RegisteredServer(v.clsid)) << v.view;
  // Leaves the views registered for the user when the test ends, and not removed as the step
  // before left them.
  EXPECT_EQ(S_OK, testkit::register_control_library("QorViews.dll"));
  EXPECT_TRUE(EndsWithLibrary(RegisteredServer(kRegisteredViews[0].clsid)));
}

}  // namespace
}  // namespace views_base_test

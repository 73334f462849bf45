// The main frame's sessions: loading and saving session files, the
// start-up's choice of the session, the session requests of other programs
// and the import of user formats.
#include <cstring>

#include "command_line.h"
#include "engine_requests.h"
#include "image.h"
#include "recent_list.h"
#include "session_fixture.h"
#include "site_events.h"
#include "site_tables.h"
#include "text_view_site.h"
#include "vyx_resources.h"
#include "vyx_strings.h"
#include "window_harness.h"
#include "window_messages.h"

namespace sessions_test {

using session_test::HiveBytes;
using session_test::ScratchFolder;
using session_test::SessionTest;
using testkit::EngineScript;
using testkit::FakeEngineControl;
using testkit::MessageBoxSink;

// A session file of the text form with the target connection setting 2 and
// a source directory, and whatever else a test adds.
std::string SessionText(const std::string &more = "") {
  // The text ends inside the SourcePaths group, so whatever is added must open with a group header
  // of its own, or its lines would count as source paths. Integer entries carry the prefix dw in
  // the file; the round-trip test writes the same kind of setting without it (HexIsUser here
  // becomes dwHexIsUser).
  return "[Interface\\General]\r\ndwTarget Connection=2\r\n[Interface\\SourcePaths]\r\nPaths=src\r\n" + more;
}

// The text of a string of the program formatted with a file's path.
std::string Formatted(UINT id, const std::string &path) {
  // The string resource is used as a printf format with one argument, so it must take a single
  // string. The result is copied into a std::string before the CString goes out of scope.
  CString format, text;
  format.LoadString(id);
  text.Format(format, path.c_str());
  return static_cast<LPCSTR>(text);
}

// Fixture of the session tests, and by inheritance of the start-up tests. It adds three things to
// its base: a marker value that tells whether the instance subtree was replaced, senders for the
// WM_COPYDATA requests, and a scripted engine connection.
class SessionsTest : public SessionTest {
 protected:
  void SetUp() override {
    // The base comes first, since the marker below is written through the settings object that the
    // base supplies.
    SessionTest::SetUp();
    // A value of the instance subtree that a refused load must leave.
    Settings().WriteSessionInt("Marker", "Kept", 1);
  }
  // Sends a request as another program would and returns the frame's answer. SendMessage returns
  // after the frame has handled the request, so the data need not outlive the call. The cast is
  // needed because COPYDATASTRUCT holds a non-const pointer.
  LRESULT Send(ULONG_PTR type, const char *data, DWORD length) {
    COPYDATASTRUCT request = {type, length, const_cast<char *>(data)};
    return frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request));
  }
  // The length leaves out the terminating zero, so the frame is told the number of path characters
  // and no more.
  LRESULT Send(ULONG_PTR type, const std::string &path) { return Send(type, path.c_str(), DWORD(path.size())); }
  std::string SessionPath() { return static_cast<LPCSTR>(Settings().GetSessionPath()); }
  // Scripts the engine's connection to a target: call 6 puts the connection
  // and call 7 reports the target's configuration.
  void ScriptConnection(CDBE_Target *target, CDBE_Environment *connection) {
    // The scripts keep the bare pointers of the target and the connection. Both objects must
    // therefore outlive each connection made through them, which is why the tests declare them as
    // locals ahead of the load.
    EngineScript connect;
    connect.fill = FakeEngineControl::PutSingle(2, connection);
    FakeEngineControl::Script(6, connect);
    EngineScript configure;
    testkit::EngineEvent config;
    config.kind = testkit::EE_GotTargetConfig;
    // Runs when the event is delivered, after this method has returned, so the pointer is captured
    // by value. Each run makes a new list and hands it to the caller; nothing here keeps or frees
    // it.
    config.make_container = [target]() -> CDBEC_Event * {
      CDBEC_EventList *list = new CDBEC_EventList;
      list->AddValue(target);
      return list;
    };
    configure.events = {config};
    FakeEngineControl::Script(7, configure);
  }

  // A member, so each test has its own folder object. File only forms a path, while Write also
  // creates the file and returns its path; tests of missing files use File for that reason.
  ScratchFolder folder{"sessions"};
};

// ------------------------------------------------------------------ loading
struct LoadCase {
  // Shown in the failure trace, to tell which row failed.
  const char *name;
  const char *file;          // in the scratch folder; "" for the default session path
  bool hive;                 // written in the hive form (else not written)
  // Taken in order: the first answer goes to the probe of the file, the second to the fill of the
  // subtree. A row with one error is thus refused at the probe, and {ERROR_SUCCESS, 5} passes the
  // probe and fails at the fill.
  std::vector<LONG> loader;  // the hive loader's answers
  UINT box;                  // 0: none
};
// clang-format off
const LoadCase kRefusedLoads[] = {
    // name, file, hive, loader answers, box
    {"missing file", "missing.ses", false, {}, IDS_SESSION_NOT_FOUND},
    {"missing default file", "", false, {}, 0},
    {"corrupt hive", "corrupt.ses", true, {1017}, IDS_SESSION_INVALID},
    {"unreadable hive", "unreadable.ses", true, {5}, IDS_SESSION_NOT_LOADED},
    {"probed but not filled", "refused.ses", true, {ERROR_SUCCESS, 5}, IDS_SESSION_NOT_LOADED},
};
// clang-format on

TEST_F(SessionsTest, ARefusedLoadAnswersZeroWithItsBoxAndKeepsTheSubtreeUntilTheFill) {
  // The rows share one frame and one subtree, so the loader's answers, the marker and the message
  // box sink are set afresh for each.
  for (const LoadCase &c : kRefusedLoads) {
    SCOPED_TRACE(c.name);
    // An empty name selects the default session path. That row expects no box, whereas a missing
    // file under a name of its own is reported as not found.
    std::string path = *c.file ? folder.File(c.file) : std::string(Settings().GetDefaultSessionPath());
    if (c.hive) folder.Write(c.file, HiveBytes());
    // Replaces the whole list, so an answer left unused by one row can't reach the next.
    loader.answers.assign(c.loader.begin(), c.loader.end());
    Settings().WriteSessionInt("Marker", "Kept", 1);
    // One IDOK is queued if the row expects a box and none otherwise. The texts compared below
    // then show a missing box as well as an unexpected one.
    MessageBoxSink boxes(c.box ? std::deque<int>{IDOK} : std::deque<int>{});
    EXPECT_EQ(frame->LoadSession(path.c_str(), 0), 0);
    std::vector<std::string> expected;
    if (c.box) expected.push_back(Formatted(c.box, path));
    EXPECT_EQ(Texts(boxes), expected);
    // The subtree is only deleted once the file was probed as a session.
    if (c.loader.size() < 2) {
      EXPECT_EQ(Int("Marker", "Kept"), 1);
    }
  }
}

TEST_F(SessionsTest, AFileThatIsNoSessionIsRefusedAndChangesNothing) {
  // Readable text without any group header. It gets the same box as a corrupt hive, and the path
  // of the current session must not change to it.
  std::string path = folder.Write("notes.txt", "just some notes\r\nand nothing else\r\n");
  MessageBoxSink boxes({IDOK});
  EXPECT_EQ(frame->LoadSession(path.c_str(), 0), 0);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{Formatted(IDS_SESSION_INVALID, path)});
  EXPECT_EQ(Int("Marker", "Kept"), 1);
  EXPECT_NE(SessionPath(), path);
}

TEST_F(SessionsTest, ALoadedSessionReplacesTheSubtreeAndIsReadBack) {
  std::string path = folder.Write("good.ses", SessionText());
  EXPECT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  EXPECT_EQ(SessionPath(), path);
  // The file has no Marker group, so the value is gone once the subtree is replaced; -7 is what
  // Int answers for an absent value.
  EXPECT_EQ(Int("Marker", "Kept"), -7);
  EXPECT_EQ(frame->GetTargetConnection(), 2);
  ASSERT_EQ(frame->GetSourceDirectoryList().GetSize(), 1);
  EXPECT_EQ(std::string(frame->GetSourceDirectoryList().GetAt(0)), "src");
}

// A loaded session's user formats reach the display-format control at
// once (style 4 hexadecimal, 5 decimal); a format not marked as the user's
// stays automatic.
TEST_F(SessionsTest, ALoadedSessionsUserFormatsReachTheDisplayFormatControl) {
  // The script below writes to this vector by reference, each time the control receives a default
  // style.
  std::vector<std::pair<int, std::string>> styles;
  testkit::FakeDisplayFormatControl::Script(EDM_SetDefaultStyle, [&styles](LONG_PTR first, LONG_PTR second) {
    // The style may arrive in either message parameter, so the first non-null one is taken. A
    // message with neither leaves the collected styles alone.
    const CDisplayDefaultStyle *style = reinterpret_cast<const CDisplayDefaultStyle *>(first ? first : second);
    if (!style) return;
    styles.clear();  // the styles last handed over
    for (int id = 0; id < CDisplayDefaultStyle::kStyles; id++)
      if (style->isUserStyle(id)) styles.push_back({id, static_cast<LPCSTR>(style->getStyle(id))});
  });
  // Three formats are stored, two of them marked as the user's. HexFormat must arrive as style 4
  // and DecFormat as style 5, while Q15Format has a text but dwQ15IsUser=0 and must be absent from
  // the result.
  std::string path =
      folder.Write("formats.ses",
                   SessionText("[Interface\\Formatting]\r\ndwHexIsUser=1\r\nHexFormat=%08X\r\n"
                               "dwDecIsUser=1\r\nDecFormat=%5d\r\ndwQ15IsUser=0\r\nQ15Format=%.2f\r\n"));
  ASSERT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  // Checked before the styles, to separate a format that was not read from one that was read but
  // not passed on to the control.
  ASSERT_EQ(frame->IsFormatUser(CMainFrame::kFormatHex), 1);
  EXPECT_EQ(styles, (std::vector<std::pair<int, std::string>>{{4, "%08X"}, {5, "%5d"}}));
}

TEST_F(SessionsTest, AMissingConfigurationScriptIsReportedAndTheLoadGoesOn) {
  // A target the session reconnects: the fake engine connects it.
  CDBE_Target target;
  CDBE_Processor core("core");
  target.AddProcessor(&core);
  CDBE_Environment connection;
  // Declared after the engine objects, so it is destroyed before them.
  router_test::ObjectsScope objects(site_man_);
  ScriptConnection(&target, &connection);
  // The connected processor's formats import without a word.
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [](LONG_PTR record, LONG_PTR) {
    reinterpret_cast<CFormatImportRecord *>(record)->status = 0;
  });
  // The path is formed but no file is written, which makes the script the missing part of an
  // otherwise complete session.
  std::string script = folder.File("missing.txt");
  std::string path =
      folder.Write("script.ses",
                   SessionText("[DebugEnvironment]\r\nbiDebugEnvironment=BGBGAKAA\r\n[Interface\\SessionFiles]\r\n"
                               "dwRun Config Script=1\r\ndwReload Images=0\r\nConfig Script Name=" +
                               script + "\r\n"));
  MessageBoxSink boxes({IDOK});
  EXPECT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  ASSERT_EQ(Texts(boxes), std::vector<std::string>{Formatted(IDS_CONFIG_SCRIPT_MISSING, script)});
  // The load goes on after this box, and its icon is that of an information, not of an error.
  EXPECT_EQ(boxes.boxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
  EXPECT_EQ(EngineCalls(6), 1);
  EXPECT_NE(frame->GetConnectedEnvironment(), nullptr);
  // Done while the target, the processor and the connection on this stack still exist.
  frame->ResetDebugState();
}

TEST_F(SessionsTest, AConfigurationScriptGoesToTheCurrentUnitByItsFullPath) {
  CDBE_Target target;
  CDBE_Processor core("core");
  CDBE_Thread thread("main");
  // The unit made below belongs to this thread. As the processor's default thread it gives the
  // script a current unit to go to.
  core.SetDefaultThread(&thread);
  target.AddProcessor(&core);
  CDBE_Environment connection;
  router_test::ObjectsScope objects(site_man_);
  ScriptConnection(&target, &connection);
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [](LONG_PTR record, LONG_PTR) {
    reinterpret_cast<CFormatImportRecord *>(record)->status = 0;
  });
  // Once connected, the thread's values are written: its unit becomes the
  // current one then.
  EngineScript write;
  // The fill runs during the load, when the engine is called to write the thread's values. Making
  // the unit before LoadSession would not show that the script waits for the connection.
  write.fill = [this, &thread](CQuillet *, CQuillet *) {
    CUnit *unit = MakeUnit(&thread);
    site_man_->SetCurrentUnit(unit, nullptr);
  };
  FakeEngineControl::Script(2, write);
  std::string told;
  // Copies the text while the request is being made. The callback refers to a local string, so it
  // is removed as soon as the load has returned.
  views().on_request = [&told](const vyx_fakes::BarRequest &request) {
    if (request.code == SITE_SessionLoaded)
      told = static_cast<const char *>(static_cast<const void *>(request.data));
  };
  std::string script = folder.Write("config.txt", "echo\r\n");
  // The session names the script with a detour, as in c:\tmp\.\config.txt, while Write returned
  // c:\tmp\config.txt. The comparison below holds only if the path is made full and plain before
  // it is passed on.
  std::string path =
      folder.Write("run.ses",
                   SessionText("[DebugEnvironment]\r\nbiDebugEnvironment=BGBGAKAA\r\n[Interface\\SessionFiles]\r\n"
                               "dwRun Config Script=1\r\ndwReload Images=0\r\nConfig Script Name=" +
                               folder.File(".\\config.txt") + "\r\n"));
  EXPECT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  views().on_request = nullptr;
  EXPECT_EQ(told, script);
  frame->ResetDebugState();
}

// ------------------------------------------------------------------ recent lists
// A list's popup of the File menu: its items' texts once the File menu and
// the popup have been opened, and whether the File menu's entry and the
// popup's first item are enabled.
struct RecentMenu {
  // Items without a text are left out, so an index here can differ from the position in the popup.
  std::vector<std::string> items;
  bool entry_enabled;
  bool first_enabled;
};
RecentMenu OpenRecentMenu(CMainFrame *frame, int position, UINT first_id) {
  // Answered unchanged when the menu has no popup at that position: no items and nothing enabled.
  // A wrong position thus fails the expectations of the callers.
  RecentMenu shown{{}, false, false};
  HMENU file = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
  HMENU popup = file ? ::GetSubMenu(file, position) : nullptr;
  if (!popup) return shown;
  // The File menu is opened first, because its entries get their state when it opens. The answer
  // is not needed here; the entry's own state is read by position in the next step.
  testkit::menu_state_after_popup(frame, file, 0);
  // For an entry that opens a popup, GetMenuState puts the item count in the high byte, so the
  // grayed bit is masked out. A failed call answers all bits set and therefore reads as disabled.
  shown.entry_enabled = (::GetMenuState(file, UINT(position), MF_BYPOSITION) & MF_GRAYED) == 0;
  shown.first_enabled = (testkit::menu_state_after_popup(frame, popup, first_id) & MF_GRAYED) == 0;
  for (int i = 0; i < ::GetMenuItemCount(popup); i++) {
    char text[256] = "";
    ::GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
    if (*text) shown.items.push_back(text);
  }
  return shown;
}

TEST_F(SessionsTest, ALoadLeavesTheUsersSessionList) {
  CWinApp *app = AfxGetApp();
  // The list shows the latest addition first, so mine.ses becomes item 1 and older.ses item 2.
  frame->AddToRecentSessions("c:\\older.ses");
  frame->AddToRecentSessions("c:\\mine.ses");
  // Taken before the loads, to show below that neither of them writes to the user's list in the
  // profile.
  const CString profile_before = app->GetProfileString("RecentSessionList", "File_1", "(none)");
  // The file holds a list of that name of its own, in the instance subtree.
  std::string path =
      folder.Write("lists.ses", SessionText("[RecentSessionList]\r\ndwFileCount=8\r\nFile_1=c:\\stranger.ses\r\n"));
  struct Case {
    int add_to_recent;
    std::vector<std::string> items;  // how each item of the session list ends
  };
  // The rows run in this order on the same list. The first load leaves its two items as they are;
  // the second puts the loaded file in front, which moves mine.ses from 1 to 2 and older.ses from
  // 2 to 3. The stranger.ses of the file must appear in neither.
  const Case kCases[] = {
      // add to recent, the session list's items after the load
      {0, {"&1 c:\\mine.ses", "&2 c:\\older.ses"}},
      {1, {"\\lists.ses", "&2 c:\\mine.ses", "&3 c:\\older.ses"}},  // the first shortened to fit
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.add_to_recent);
    ASSERT_EQ(frame->LoadSession(path.c_str(), c.add_to_recent), 1);
    std::vector<std::string> items = OpenRecentMenu(frame, 16, ID_RECENT_SESSION_FIRST).items;
    ASSERT_EQ(items.size(), c.items.size());
    for (size_t i = 0; i < items.size(); i++) {
      const std::string &end = c.items[i];
      // Compares the ends of the texts, because the menu may shorten a long path in its middle.
      // The size is tested first, as the unsigned subtraction would wrap around for an item
      // shorter than the expected end.
      EXPECT_TRUE(items[i].size() >= end.size() &&
                  items[i].compare(items[i].size() - end.size(), end.size(), end) == 0)
          << items[i];
    }
    // The expected end of the added item holds no number, so its place at the front is checked
    // separately.
    if (c.add_to_recent) {
      EXPECT_EQ(items[0].rfind("&1 ", 0), 0u) << items[0];
    }
    // File_1 keeps its old value even after the load that put a new item at the head of the menu's
    // list.
    EXPECT_EQ(app->GetProfileString("RecentSessionList", "File_1", "(none)"), profile_before);
  }
  frame->ResetDebugState();
}

TEST_F(SessionsTest, NonEmptyRecentListsAreEnabledWhenTheirActionIsAllowed) {
  frame->AddToRecentFiles("c:\\src\\a.c");
  frame->AddToRecentImages("c:\\prog.axf");
  frame->AddToRecentSymbols("c:\\prog.sym");
  frame->AddToRecentSessions("c:\\s.ses");
  struct List {
    int position;
    UINT first_id;
    const char *item;
    bool without_target;  // enabled with no target connected
  };
  const List kLists[] = {
      // File menu position, first id, first item, enabled without a target
      {13, ID_RECENT_FILE_FIRST, "&1 c:\\src\\a.c", true},
      {14, ID_RECENT_IMAGE_FIRST, "&1 c:\\prog.axf", false},
      {15, ID_RECENT_SYMBOLS_FIRST, "&1 c:\\prog.sym", false},
      {16, ID_RECENT_SESSION_FIRST, "&1 c:\\s.ses", true},
  };
  // Run once without and once with a target. An ASSERT that fails in here leaves the lambda only,
  // so the test body goes on.
  auto expect_lists = [this, &kLists](bool connected) {
    for (const List &l : kLists) {
      SCOPED_TRACE(l.position);
      // With no target the file and session lists are enabled and the image and symbol lists are
      // not; with one connected, all four are.
      const bool enabled = connected || l.without_target;
      RecentMenu shown = OpenRecentMenu(frame, l.position, l.first_id);
      EXPECT_EQ(shown.entry_enabled, enabled);
      EXPECT_EQ(shown.first_enabled, enabled);
      // The texts are compared for enabled lists only; for a disabled one the state alone counts.
      if (enabled) {
        ASSERT_FALSE(shown.items.empty());
        EXPECT_EQ(shown.items[0], l.item);
      }
    }
  };
  {
    SCOPED_TRACE("no target");
    expect_lists(false);
  }

  // A target of one processor whose unit is the current one.
  CDBE_Target target;
  CDBE_Processor core("core");
  CDBE_Thread thread("main");
  core.SetDefaultThread(&thread);
  thread.SetParent(&core);
  target.AddProcessor(&core);
  CDBE_Environment connection;
  router_test::ObjectsScope objects(site_man_);
  ScriptConnection(&target, &connection);
  CDBE_Environment environment;
  // Connects directly, without a session file, by way of the calls scripted above.
  ASSERT_EQ(frame->ApplyTargetEnvironment(&environment), 1);
  ASSERT_NE(frame->GetConnectedTarget(), nullptr);
  site_man_->SetCurrentUnit(MakeUnit(&thread), nullptr);
  {
    SCOPED_TRACE("target connected, a current unit");
    expect_lists(true);
  }
  frame->ResetDebugState();
}

TEST_F(SessionsTest, ALoadReconnectsItsTargetAndReloadsItsImageAndView) {
  CDBE_Target target;
  CDBE_Processor core("core");
  CDBE_Thread thread("main");
  core.SetDefaultThread(&thread);
  thread.SetParent(&core);
  target.AddProcessor(&core);
  CDBE_Environment connection;
  CDBE_Image image("prog.axf");
  image.SetProcessor(&core);
  router_test::ObjectsScope objects(site_man_);
  ScriptConnection(&target, &connection);
  // Once connected, the thread's values are written: its unit is made then.
  EngineScript write;
  write.fill = [this, &thread](CQuillet *, CQuillet *) {
    // The engine may be called to write values more than once. The check keeps the thread to a
    // single unit, on which the view count at the end depends.
    if (!UnitOf(&thread)) site_man_->SetCurrentUnit(MakeUnit(&thread), nullptr);
  };
  FakeEngineControl::Script(2, write);
  EngineScript load;
  testkit::EngineEvent loaded;
  loaded.kind = testkit::EE_ImageLoaded;
  // Captures locals by reference, which holds because the event is delivered during the load
  // below. The originator is the processor the image belongs to.
  loaded.make_container = [&core, &image]() -> CDBEC_Event * {
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(&core);
    event->AddValue(&image);
    return event;
  };
  load.events = {loaded};
  FakeEngineControl::Script(9, load);

  // The names tie the stored parts to the scripted engine objects: Processor and UnitName are the
  // name of the processor, and Filename and ImageName are the name of the image. With other names
  // the image and the view would not find their partners.
  std::string path =
      folder.Write("whole.ses",
                   SessionText("[DebugEnvironment]\r\nbiDebugEnvironment=BGBGAKAA\r\n[Images\\Image_0]\r\n"
                               "Filename=prog.axf\r\nProcessor=core\r\n[Views]\r\ndwLastView=0\r\n"
                               "[Views\\View_0]\r\nUnitName=core\r\nImageName=prog.axf\r\ndwDisassembly=1\r\n"
                               "FileName=none\r\n"));
  ASSERT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  EXPECT_NE(frame->GetConnectedTarget(), nullptr);
  EXPECT_EQ(EngineCalls(6), 1);
  // One image is stored, so one load is expected; a second would mean that the image was loaded
  // again for its view.
  EXPECT_EQ(EngineCalls(9), 1);
  CImage *reloaded = ImageObjectOf(&image);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(std::string(reloaded->GetName()), "prog.axf");
  // The stored disassembly view of the unit.
  CUnit *unit = UnitOf(&thread);
  ASSERT_NE(unit, nullptr);
  std::vector<ITextView *> views;
  // The cursor of the enumeration. It starts at 0 and is moved on by each call until the answer is
  // no longer SITEMAN_Ok; an answer may come without a view, which is skipped.
  int position = 0;
  ITextView *view = nullptr;
  while (site_man_->GetNextAttachedView(unit, position, view) == SITEMAN_Ok)
    if (view) views.push_back(view);
  ASSERT_EQ(views.size(), 1u);
  ITextDocument *document = views[0]->GetTEV3Document();
  ASSERT_NE(document, nullptr);
  // The view was stored as disassembly with FileName=none, so its document has no source file.
  EXPECT_EQ(document->GetFile(), nullptr);
  EXPECT_EQ(site_man_->UnloadImage(reloaded), 4);  // before the image goes
  frame->ResetDebugState();
}

// ------------------------------------------------------------------ saving
TEST_F(SessionsTest, SavingIntoAFolderThatDoesNotExistAnswersZero) {
  // The second save, into the folder that does exist, shows that the first was refused because of
  // the folder and not for another reason.
  EXPECT_EQ(frame->SaveSession(folder.File("no such folder\\s.ses").c_str()), 0);
  EXPECT_EQ(frame->SaveSession(folder.File("written.ses").c_str()), 1);
}

TEST_F(SessionsTest, ARoundTripKeepsEveryInterfaceGroup) {
  Settings().WriteSessionString("Interface\\SourcePaths", "Paths", "one;two");
  // Chosen to differ from the default of 4, which is asserted before the load. The same holds for
  // the idea of the other values: one equal to its default would prove nothing.
  Settings().WriteSessionInt("Interface\\Views", "Tab Size", 7);
  Settings().WriteSessionInt("Interface\\Formatting", "HexIsUser", 1);
  Settings().WriteSessionString("Interface\\Formatting", "HexFormat", "%08X");
  Settings().WriteSessionInt("Interface\\Formatting", "ArrayThreshold", 40);
  Settings().WriteSessionInt("Interface\\Toolbars", "TBHelp", 0);
  Settings().WriteSessionInt("Interface\\General", "Report All Warnings", 1);
  // Cleared first, because the structure is stored as raw bytes and the unset fields would
  // otherwise be written with random contents.
  LOGFONTA font = {};
  font.lfHeight = -31;
  std::strcpy(font.lfFaceName, "Round Trip Mono");
  Settings().WriteSessionBinary("Interface\\Views", "Default Fixed Font", reinterpret_cast<LPBYTE>(&font),
                                sizeof font);
  // The values were written to the subtree only. The frame reads them here, so that both hold the
  // same state when the session is saved.
  frame->ReadInterfaceSettings();
  frame->AddToRecentImages("C:\\images\\first.zof");
  std::string path = folder.File("round.ses");
  ASSERT_EQ(frame->SaveSession(path.c_str()), 1);

  // Another state, then the file loaded into a fresh subtree.
  Settings().DeleteInstanceKey();
  // With the subtree deleted the frame falls back to its defaults. What it holds after the load
  // can then only come from the file.
  frame->ReadInterfaceSettings();
  ASSERT_EQ(frame->GetTabSize(), 4);
  ASSERT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  EXPECT_EQ(frame->GetTabSize(), 7);
  EXPECT_EQ(std::string(frame->GetFormat(CMainFrame::kFormatHex)), "%08X");
  EXPECT_EQ(frame->IsFormatUser(CMainFrame::kFormatHex), 1);
  EXPECT_EQ(frame->Settings().GetArrayThreshold(), 40);
  EXPECT_EQ(frame->Settings().GetReportAllWarnings(), 1);
  EXPECT_EQ(frame->GetFixedFont().lfHeight, -31);
  EXPECT_EQ(std::string(frame->GetFixedFont().lfFaceName), "Round Trip Mono");
  // TBHelp was stored as 0, so that toolbar is hidden. The file toolbar, which was not changed,
  // shows that the load does not hide them all.
  EXPECT_EQ(frame->GetToolbar(IDR_TOOLBAR_HELP)->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_NE(frame->GetToolbar(IDR_TOOLBAR_FILE)->GetStyle() & WS_VISIBLE, 0u);
  // The stored text "one;two" is split at the semicolon into two directories, with index 1 being
  // "two".
  ASSERT_EQ(frame->GetSourceDirectoryList().GetSize(), 2);
  EXPECT_EQ(std::string(frame->GetSourceDirectoryList().GetAt(1)), "two");
  CRecentFileList *images = frame->GetRecentList(CMainFrame::kRecentImages);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(std::string((*images)[0]), "C:\\images\\first.zof");
}

// ------------------------------------------------------------------ requests of other programs
TEST_F(SessionsTest, TheCurrentSessionIsComparedExactly) {
  std::string path = folder.Write("current.ses", SessionText());
  ASSERT_EQ(frame->LoadSession(path.c_str(), 0), 1);
  std::string upper = path;
  // toupper requires a value in the range of unsigned char, and a plain char may be negative.
  for (char &c : upper) c = char(::toupper(static_cast<unsigned char>(c)));
  // Guards the test itself: were both spellings equal, the next two expectations would contradict
  // each other.
  ASSERT_NE(upper, path);
  // Windows would open the same file under either spelling, but request 6 compares the text and
  // answers 1 for the exact one alone.
  EXPECT_EQ(Send(6, upper), 0);
  EXPECT_EQ(Send(6, path), 1);
}

struct NoDataCase {
  ULONG_PTR type;
  const char *data;  // null: no pointer
  // Independent of the pointer, so that a null pointer with a length and a pointer with length 0
  // are both covered.
  DWORD length;
};
// clang-format off
const NoDataCase kNoDataCases[] = {
    // type, data, length
    {2, nullptr, 10},
    {2, "x.ses", 0},
    {4, nullptr, 5},
    {4, "x.ses", 0},
    {6, nullptr, 0},
    {6, "x", 0},
    {7, "x", 1},
};
// clang-format on

TEST_F(SessionsTest, RequestsWithoutTheirDataOrOfAnotherTypeAnswerZero) {
  for (const NoDataCase &c : kNoDataCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Send(c.type, c.data, c.length), 0);
  }
  EXPECT_EQ(EngineCalls(32), 0);  // nothing was loaded
}

TEST_F(SessionsTest, ALongPathIsCutTo259CharactersBeforeUse) {
  // A file whose full path has 259 characters, named by 300 bytes of data.
  std::string stem = folder.File("");
  // Fills the name so that the whole path has 259 characters, which is MAX_PATH less the
  // terminating zero. A folder part of 40 characters gets 259 - 40 - 4 = 215 letters p, then the
  // four of ".ses". The folder part must stay below 255 characters, since the count is unsigned.
  std::string path = stem + std::string(259 - stem.size() - 4, 'p') + ".ses";
  ASSERT_EQ(path.size(), 259u);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the request is sent.
  std::ofstream(path, std::ios::binary) << SessionText();
  // Adds 300 - 259 = 41 letters q. If the frame took them along, the name would be that of a file
  // that does not exist and the load would fail.
  std::string data = path + std::string(300 - path.size(), 'q');
  EXPECT_EQ(Send(2, data), 1);
  EXPECT_EQ(SessionPath(), path);
  ::DeleteFileA(path.c_str());
}

TEST_F(SessionsTest, ASessionRequestOfAnotherProgramIsLoaded) {
  std::string path = folder.Write("other.ses", SessionText());
  // The sender program lies beside the test program.
  char program[MAX_PATH];
  ::GetModuleFileNameA(nullptr, program, sizeof program);
  std::string sender(program);
  // Keeps the folder with its last backslash and puts the sender's name behind it.
  sender = sender.substr(0, sender.find_last_of('\\') + 1) + "vyx_copydata_sender.exe";
  char command[1024];
  // The sender gets the frame's window handle in hexadecimal, the request type 2 and the path.
  std::snprintf(command, sizeof command, "\"%s\" %llx 2 %s", sender.c_str(),
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(frame->m_hWnd)), path.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(::CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  // The frame answers while this thread takes messages.
  EXPECT_TRUE(testkit::pump_until([&] { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }));
  // Starts with a value that is not an expected answer, so a failed query of the exit code can't
  // pass for success.
  DWORD answer = 255;
  ::GetExitCodeProcess(process.hProcess, &answer);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The sender's exit code stands for the frame's answer to the request.
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(SessionPath(), path);
  EXPECT_EQ(frame->GetTargetConnection(), 2);
}

TEST_F(SessionsTest, DuringALoadRequestsAreRefusedAndTheAutomationLoadWaits) {
  // Written in the hive form, because the hook below belongs to the hive loader and has to run in
  // the middle of this load.
  std::string first = folder.Write("first.hiv", HiveBytes());
  std::string second = folder.Write("second.ses", SessionText());
  std::string third = folder.Write("third.ses", SessionText());
  std::vector<LRESULT> answers;
  frame->SetPendingSessionFile(third.c_str());
  // Inside the first load's fill: a load request, a save request, and the
  // automation root's load.
  int hooked = 0;
  loader.during = [&] {
    // Counts the loader's calls: the first finds 0 and returns, the second finds 1 and sends the
    // requests, and later ones return again.
    if (hooked++ != 1) return;  // the fill, not the probe
    answers.push_back(Send(2, second));
    answers.push_back(Send(4, folder.File("saved.ses")));
    answers.push_back(Send(3, nullptr, 0));
    answers.push_back(frame->SendMessage(WM_MAINFRAME_LOAD_SESSION, 0, 0));
    // The path of the session is already the new one during the fill, and none of the requests may
    // have changed it.
    EXPECT_EQ(SessionPath(), first);
  };
  EXPECT_EQ(frame->LoadSession(first.c_str(), 0), 1);
  // All four answers are 0, but they differ in effect: the first three requests are dropped, while
  // the automation root's load is put off until later.
  EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0, 0, 0}));
  EXPECT_EQ(SessionPath(), first);
  // The refused save must not have created its file.
  EXPECT_FALSE(::GetFileAttributesA(folder.File("saved.ses").c_str()) != INVALID_FILE_ATTRIBUTES);
  // The automation root's load runs once the first has ended.
  EXPECT_TRUE(testkit::pump_until([&] { return SessionPath() == third; }));
}

TEST_F(SessionsTest, AFailedAutomationLoadIsToldToTheCommandLineView) {
  std::string good = folder.Write("good.ses", SessionText());
  std::string missing = folder.File("missing.ses");
  // The view's answer is scripted as 7, a value the frame would not produce itself, so finding it
  // as the message's result shows that it was passed through.
  views().answers[SITE_SessionLoadFailed] = 7;
  struct Case {
    const char *name;
    bool command_line_open;
    const std::string *path;
    LRESULT answer;
    int told;  // requests 50 to the Command Line Interface view
  };
  // The row without the view must come first, because a view opened by a later row stays open.
  const Case kCases[] = {
      // name, view open, pending path, answer, requests
      {"no view", false, &missing, 0, 0},
      {"the view answers", true, &missing, 7, 1},
      {"loaded", true, &good, 1, 0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.command_line_open) site_man_->OpenSystemView(SYSVIEW_CommandLine);
    // Cleared after the view is opened, so that requests caused by the opening are not counted.
    views().requests.clear();
    MessageBoxSink boxes({IDOK});
    frame->SetPendingSessionFile(c.path->c_str());
    EXPECT_EQ(frame->SendMessage(WM_MAINFRAME_LOAD_SESSION, 0, 0), c.answer);
    int told = 0;
    for (const vyx_fakes::BarRequest &request : views().requests) {
      // Other requests may reach the views during a load; they are not the subject here and are
      // passed over.
      if (request.code != SITE_SessionLoadFailed) continue;
      told++;
      EXPECT_FALSE(request.processor_view);
      EXPECT_EQ(request.view, SYSVIEW_CommandLine);
      EXPECT_EQ(request.data.GetObject(), nullptr);
      EXPECT_EQ(request.arg.GetObject(), nullptr);
      EXPECT_EQ(request.force, 0);
    }
    EXPECT_EQ(told, c.told);
  }
  views().answers.erase(SITE_SessionLoadFailed);
}

// A window of the test whose message, posted before an image load, is taken
// inside the router's nested loop: it sends the frame a load request and
// the automation root's load.
struct InsideTheLoop {
  // A window procedure is a plain function without an object, which is why its input and its
  // answers are static. Both requests are sent, not posted, so their answers are known before the
  // nested loop goes on.
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    COPYDATASTRUCT request = {2, DWORD(path->size()), const_cast<char *>(path->c_str())};
    answers.push_back(::SendMessageA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request)));
    answers.push_back(::SendMessageA(frame, WM_MAINFRAME_LOAD_SESSION, 0, 0));
    return 0;
  }
  // Set by the test before the message is posted, as are the path and the empty list of answers.
  static HWND frame;
  static const std::string *path;
  static std::vector<LRESULT> answers;
};
HWND InsideTheLoop::frame = nullptr;
const std::string *InsideTheLoop::path = nullptr;
std::vector<LRESULT> InsideTheLoop::answers;

TEST_F(SessionsTest, WhileAnImageLoadWaitsRequestsAreRefusedAndTheAutomationLoadWaits) {
  std::string requested = folder.Write("requested.ses", SessionText());
  std::string pending = folder.Write("pending.ses", SessionText());
  frame->SetPendingSessionFile(pending.c_str());
  WNDCLASSA kind = {};
  kind.lpfnWndProc = &InsideTheLoop::Proc;
  kind.lpszClassName = "VyxSessionTestsInsideTheLoop";
  ::RegisterClassA(&kind);
  // A message-only window: it isn't shown, but messages posted to it go through this thread's
  // queue, and so reach it in whichever loop is running.
  HWND window = ::CreateWindowA(kind.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  InsideTheLoop::frame = frame->m_hWnd;
  InsideTheLoop::path = &requested;
  InsideTheLoop::answers.clear();
  // The image load ends with its loaded event, which comes after the
  // window's message.
  CDBE_Processor processor("core0");
  CDBE_Image image("prog.axf");
  image.SetProcessor(&processor);
  testkit::EngineEvent loaded;
  loaded.kind = testkit::EE_ImageLoaded;
  // The processor and the image are captured by reference and outlive the load, which ends inside
  // this test.
  loaded.make_container = [&processor, &image]() -> CDBEC_Event * {
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(&processor);
    event->AddValue(&image);
    return event;
  };
  EngineScript script;
  script.events = {loaded};
  FakeEngineControl::Script(9, script);
  CDBEC_FileRequest request("prog.axf");
  request.AddProcessor(&processor);
  ::PostMessageA(window, WM_APP, 0, 0);
  // Returns once the loaded event has been handled. The message posted just before lies in the
  // queue until the nested loop of this call takes it.
  EXPECT_EQ(router_->LoadImage(&request, FALSE, TRUE), ROUTER_Ok);
  // Two zeros show both that the window was reached during the wait and that its requests were
  // refused. Had the message not been taken inside the loop, the list would be empty.
  EXPECT_EQ(InsideTheLoop::answers, (std::vector<LRESULT>{0, 0}));
  // The refused request is dropped for good, whereas the pending path is merely not loaded yet; it
  // follows below.
  EXPECT_NE(SessionPath(), requested);
  EXPECT_NE(SessionPath(), pending);
  ASSERT_NE(ImageObjectOf(&image), nullptr);
  EXPECT_EQ(site_man_->UnloadImage(ImageObjectOf(&image)), 4);  // before the image goes
  // The automation root's load runs once the loop has ended.
  EXPECT_TRUE(testkit::pump_until([&] { return SessionPath() == pending; }));
  ::DestroyWindow(window);
}

// ------------------------------------------------------------------ user formats
TEST_F(SessionsTest, ImportingFormatsShowsTheControlsResult) {
  std::string files, second;
  long flag = -1, status = -1;
  // Plays the control's part: it copies what the frame put into the record, then writes the result
  // text that the frame is expected to show.
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [&](LONG_PTR first, LONG_PTR) {
    CFormatImportRecord *record = reinterpret_cast<CFormatImportRecord *>(first);
    files = record->files;
    second = record->second;
    flag = record->flag;
    status = record->status;
    std::strcpy(record->result, "2 formats imported");
  });
  MessageBoxSink boxes({IDOK});
  frame->ImportFormats("C:\\formats\\user.fmt");
  // The record's file list: the one name and its line end.
  EXPECT_EQ(files, "C:\\formats\\user.fmt\n");
  EXPECT_EQ(second, "m");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(status, 32);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"2 formats imported"});
}

// ------------------------------------------------------------------ start-up
class StartupTest : public SessionsTest {
 protected:
  // Splits the line at blanks and puts a program name in front, as a real command line has one.
  // "-session c:\a.ses" becomes three words, and an empty line leaves the program name alone.
  // Paths with a blank in them can't be passed this way.
  void Start(const std::string &line) {
    std::vector<std::string> words = {"vyx.exe"};
    size_t start = 0;
    while (start < line.size()) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      // Skips the empty pieces that leading or repeated blanks would give.
      if (end > start) words.push_back(line.substr(start, end - start));
      start = end + 1;
    }
    // Built after the list of words is complete, because adding a word could move the strings and
    // leave the pointers invalid.
    std::vector<const char *> argv;
    for (const std::string &word : words) argv.push_back(word.c_str());
    CAppCommandLineInfo info;
    info.ParseCommandLine(int(argv.size()), argv.data());
    frame->ProcessStartupOptions(info);
  }
};

TEST_F(StartupTest, AMissingSessionFileShowsItsBoxAndTheDialogAndCancelConnectsNothing) {
  std::string path = folder.File("absent.ses");
  MessageBoxSink boxes({IDOK});
  testkit::DialogDriver driver;
  // Cancels the dialog as soon as it appears; it is modal, so without this the start-up would not
  // return.
  driver.on_caption("Load Session", [](HWND dialog) { testkit::click(dialog, IDCANCEL); });
  Start("-session " + path);
  EXPECT_EQ(driver.handled(), 1);
  // At start-up a missing file is reported as not loaded, where a plain load of a missing file
  // reports it as not found.
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{Formatted(IDS_SESSION_NOT_LOADED, path)});
  EXPECT_EQ(EngineCalls(32), 0);
  EXPECT_EQ(EngineCalls(6), 0);
  EXPECT_EQ(frame->GetConnectedEnvironment(), nullptr);
}

TEST_F(StartupTest, WithoutReselectingTheDefaultSessionConnectsTheEnginesEnvironmentButAGivenOneDoesNot) {
  std::string text = SessionText("[Interface\\SessionFiles]\r\ndwReselect Target=0\r\n");
  std::string given = folder.Write("given.ses", text);
  // The session is given by name, so although reselecting is off, the engine must not be asked for
  // its environment.
  Start("-session " + given);
  EXPECT_EQ(SessionPath(), given);
  EXPECT_EQ(frame->GetReselectTarget(), 0);
  EXPECT_EQ(EngineCalls(32), 0);

  std::string default_path = static_cast<LPCSTR>(Settings().GetDefaultSessionPath());
  // The default file lies in the home folder of the whole program run. It is deleted right after
  // the start-up, since the refused loads count on there being none.
  std::ofstream(default_path, std::ios::binary) << text;
  Start("");
  ::DeleteFileA(default_path.c_str());
  EXPECT_EQ(SessionPath(), default_path);
  // The count covers both start-ups. As it was 0 after the first, this one call belongs to the
  // default session.
  EXPECT_EQ(EngineCalls(32), 1);  // the engine's current environment asked for
}

}  // namespace sessions_test

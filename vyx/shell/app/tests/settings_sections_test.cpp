// The main frame's settings groups: values written into the instance
// subtree (by the frame's writers or by hand, as a session file would hold
// them) and read back into the frame.
#include <algorithm>
#include <cstring>

#include "app_text_view_host.h"
#include "image.h"
#include "session_fixture.h"
#include "site_tables.h"
#include "text_view_site.h"
#include "tracehost.h"
#include "vyx_resources.h"

namespace settings_sections_test {

using session_test::SessionTest;
using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

// A target of one processor "core" with a thread, connected by the fake
// engine when scripted (Connect, then the target load's configuration).
struct ScriptedTarget {
  // The members are declared below but are built before this body runs, so the addresses passed
  // here are those of finished objects.
  ScriptedTarget() {
    core.SetDefaultThread(&thread);
    target.AddProcessor(&core);
  }
  // Must run before ReadDebugEnvironment, which makes the scripted calls. Both scripts capture
  // this, so the struct has to stay alive and in place for as long as they can be played.
  void ScriptConnection() {
    EngineScript connect;
    // Plays the engine's side of the connection: notes what it was asked to connect, then hands
    // back this struct's own environment as the result.
    connect.fill = [this](CQuillet *first, CQuillet *second) {
      if (CDBE_Environment *given = dynamic_cast<CDBE_Environment *>(first)) {
        const char *data = static_cast<const char *>(given->GetData());
        // The size is passed along because the saved data is a byte block and may hold nulls. A
        // null pointer becomes an empty string, as std::string must not be built from null.
        connected_data = data ? std::string(data, given->GetDataSize()) : std::string();
      }
      // PutSingle returns a callable, which is run at once with the two arguments this script
      // received.
      FakeEngineControl::PutSingle(2, &connection)(first, second);
    };
    FakeEngineControl::Script(6, connect);
    EngineScript load;
    EngineEvent config;
    config.kind = testkit::EE_GotTargetConfig;
    // Makes a new list for each event but puts the same target in it, so the test can look at its
    // own core and thread after the read.
    config.make_container = [this]() -> CDBEC_Event * {
      CDBEC_EventList *list = new CDBEC_EventList;
      list->AddValue(&target);
      return list;
    };
    load.events = {config};
    FakeEngineControl::Script(7, load);
  }
  CDBE_Target target;
  CDBE_Processor core{"core"};
  CDBE_Thread thread{"main"};
  CDBE_Environment connection;
  std::string connected_data;  // the saved data of the environment the engine was asked to connect
};

class SettingsSectionsTest : public SessionTest {
 protected:
  // The bytes argument sets how much of the structure is stored, so a caller can write a truncated
  // one. The rectangle is 400 by 300: left 40 and top 30 give right 440 and bottom 330.
  void WritePlacement(int show, int left, int top, UINT bytes) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    placement.showCmd = UINT(show);
    placement.rcNormalPosition = {left, top, left + 400, top + 300};
    Settings().WriteSessionBinary("MainWnd", "WndPlacement", reinterpret_cast<LPBYTE>(&placement), bytes);
  }
  // Writes one view's section but not "LastView" in "Views", which each test stores itself to say
  // how far the reader should go.
  void WriteViewSection(int n, const char *unit, const char *image, int disassembly) {
    CString section;
    section.Format("Views\\View_%d", n);
    Settings().WriteSessionString(section, "UnitName", unit);
    Settings().WriteSessionString(section, "ImageName", image);
    Settings().WriteSessionInt(section, "Disassembly", disassembly);
    // A disassembly view has no source file and is stored with the word "none", the same text
    // WriteViews produces for such a view.
    Settings().WriteSessionString(section, "FileName", disassembly ? "none" : "");
  }
  // The position starts at 0 and is handed back to the site manager on each step. The count ends
  // at the first answer other than SITEMAN_Ok.
  int ViewsWithoutUnit() {
    int position = 0, count = 0;
    ITextView *view = nullptr;
    while (site_man_->GetNextViewWithoutUnit(position, view) == SITEMAN_Ok) count++;
    return count;
  }
  // Copies the list into standard strings so that a test can compare it whole with an expected
  // vector. Empty entries stay in as empty strings.
  std::vector<std::string> SourceDirectories() const {
    std::vector<std::string> entries;
    const CStringArray &list = frame->GetSourceDirectoryList();
    for (int i = 0; i < list.GetSize(); i++) entries.push_back(static_cast<LPCSTR>(list.GetAt(i)));
    return entries;
  }
};

// ------------------------------------------------------------------ debug environment
TEST_F(SettingsSectionsTest, WithoutAStoredEnvironmentNothingIsConnected) {
  // The test stores nothing beforehand, so the read has to answer 0 without ever asking the engine
  // to connect.
  EXPECT_EQ(frame->ReadDebugEnvironment(), 0);
  EXPECT_EQ(EngineCalls(6), 0);
  EXPECT_EQ(frame->GetConnectedEnvironment(), nullptr);
}

TEST_F(SettingsSectionsTest, AnEnvironmentLongerThanItsRecordCountsAsMissing) {
  // 0x10000 is 65536 bytes, one more than a 16-bit length can hold. The read must refuse the entry
  // whole and not connect with the part that would fit.
  std::string saved(0x10000, 'e');
  // The writer takes a non-const byte pointer, hence &saved[0]. The size is that of the text, so
  // no terminating null is stored.
  Settings().WriteSessionBinary("DebugEnvironment", "DebugEnvironment", reinterpret_cast<LPBYTE>(&saved[0]),
                                UINT(saved.size()));
  EXPECT_EQ(frame->ReadDebugEnvironment(), 0);
  EXPECT_EQ(EngineCalls(6), 0);
}

// Follows one read from end to end: the saved bytes reach the engine, the target load brings in
// the thread, the stored values go to the thread, and the top of memory is set through a temporary
// value item.
TEST_F(SettingsSectionsTest, TheStoredEnvironmentIsConnectedAndTheThreadValuesSet) {
  ScriptedTarget scripted;
  // Declared after the scripted target, so it is destroyed first, while the target, core and
  // thread still exist.
  router_test::ObjectsScope objects(site_man_);
  scripted.ScriptConnection();
  std::string saved = "env=sim\nlog=1\n";
  Settings().WriteSessionBinary("DebugEnvironment", "DebugEnvironment", reinterpret_cast<LPBYTE>(&saved[0]),
                                UINT(saved.size()));
  // The thread gets known values before the read. Semihosting 2 has to survive the stored -1, and
  // the vector 0 has to become the stored 5.
  scripted.thread.SetSemiHosting(static_cast<tagDBE_SEMIHOSTING_MODE>(2));
  scripted.thread.SetExceptionCatchVector(0, 0xFFFFFFFFul);
  // The section is named after the processor, here "core", as given in ScriptedTarget.
  Settings().WriteSessionInt("Target\\core", "Mode", -1);
  Settings().WriteSessionInt("Target\\core", "ECVector", 5);
  Settings().WriteSessionInt("Target\\core", "TopOfMemoryExists", 1);
  // "$top_of_memory" comes back as a value item of the engine.
  CDBE_Value top;
  // Scripted before the read, because the value item is asked for while ReadDebugEnvironment is
  // still running.
  EngineScript evaluate;
  evaluate.fill = FakeEngineControl::PutSingle(2, &top);
  FakeEngineControl::Script(3, evaluate);

  EXPECT_EQ(frame->ReadDebugEnvironment(), 1);
  // The engine must be given the stored bytes unchanged, line breaks included.
  EXPECT_EQ(scripted.connected_data, saved);
  EXPECT_EQ(int(scripted.thread.GetSemiHosting()), 2);  // "Mode" -1 leaves the engine's value
  EXPECT_EQ(scripted.thread.GetExceptionCatchVector(), 5u);
  // The session says that the top of memory exists but stores no address for it, so 0x80000 is
  // what the reader uses when the address is absent.
  EXPECT_EQ(top.GetData(), 0x80000u);
  // The thread and the value written to the engine, the value's item deleted.
  EXPECT_EQ(EngineCalls(2), 2);
  // Looks for the deletion of this very item by its handle. A bare count of the deletions would
  // not tell whose item went.
  bool deleted = false;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    deleted = deleted || (call.dispid == 5 && call.first == top.Handle());
  EXPECT_TRUE(deleted);
  // Done while the scripted objects still exist, since the frame's debug state was built from
  // them.
  frame->ResetDebugState();
}

// An absent "ECVector" and a stored 0 must differ: the first leaves the thread's vector at 3, the
// second clears it to 0. A stored -1 is a real value here, unlike the -1 of "Mode".
TEST_F(SettingsSectionsTest, AStoredCatchVectorIsSetWholeWhateverItsValue) {
  struct Case {
    bool stored;
    int value;               // "ECVector" as stored
    unsigned long expected;  // the thread's vector after the read
    // 0 means that the read set no bits at all. 0xFFFFFFFF means that it replaced the vector
    // whole, the zero bits included.
    unsigned long mask;      // the bits its write to the engine sets
  };
  const Case kCases[] = {
      // stored, value, vector after, mask
      {false, 0, 0x3, 0},  // the engine's value left
      {true, 5, 5, 0xFFFFFFFF},
      {true, 0, 0, 0xFFFFFFFF},
      {true, -1, 0xFFFFFFFF, 0xFFFFFFFF},  // every vector caught
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.value);
    // Removes the previous row's entries. A leftover "ECVector" would make a row that stores none
    // look as if it had one.
    Settings().DeleteInstanceKey();
    ScriptedTarget scripted;
    router_test::ObjectsScope objects(site_man_);
    scripted.ScriptConnection();
    // Starts from 3, which none of the stored values gives, so an untouched vector can be told
    // from a written one.
    scripted.thread.SetExceptionCatchVector(0x3, 0xFFFFFFFF);
    // Setting the vector also marks its bits in the mask. Without this reset the first row would
    // find the mask of the line above and not the expected 0.
    scripted.thread.ClearExceptionCatchMask();  // as the engine holds it
    std::string saved = "env=sim\n";
    Settings().WriteSessionBinary("DebugEnvironment", "DebugEnvironment", reinterpret_cast<LPBYTE>(&saved[0]),
                                  UINT(saved.size()));
    if (c.stored) Settings().WriteSessionInt("Target\\core", "ECVector", c.value);
    // An assertion, since without a connection the thread would keep its starting values and the
    // checks below would say nothing about the read.
    ASSERT_EQ(frame->ReadDebugEnvironment(), 1);
    EXPECT_EQ(scripted.thread.GetExceptionCatchVector(), c.expected);
    EXPECT_EQ(scripted.thread.GetExceptionCatchMask(), c.mask);
    frame->ResetDebugState();
  }
}

// The writer has to carry on past the failed evaluation: it records that there is no top of memory
// and still stores the processor's catch vector.
TEST_F(SettingsSectionsTest, AFailedTopOfMemoryIsWrittenAsNotExisting) {
  ScriptedTarget scripted;
  router_test::ObjectsScope objects(site_man_);
  scripted.ScriptConnection();
  std::string saved = "env=sim\n";
  Settings().WriteSessionBinary("DebugEnvironment", "DebugEnvironment", reinterpret_cast<LPBYTE>(&saved[0]),
                                UINT(saved.size()));
  // The connection comes first and the refusal is scripted after it, so the failure falls on the
  // writer's evaluation and not on the read.
  ASSERT_EQ(frame->ReadDebugEnvironment(), 1);
  // The engine makes no item for "$top_of_memory".
  EngineScript refused;
  refused.action = EngineScript::fail;
  refused.error_codes = {4098};
  FakeEngineControl::Script(3, refused);
  frame->WriteDebugEnvironment();
  EXPECT_EQ(Int("Target\\core", "TopOfMemoryExists"), 0);
  EXPECT_EQ(Int("Target\\core", "ECVector"), int(scripted.thread.GetExceptionCatchVector()));
  frame->ResetDebugState();
}

// ------------------------------------------------------------------ trace capture rules
// The trace library's stand-in beside the programs, loaded once for the run.
HMODULE TraceLibrary() {
  // A function-local static runs this lambda on the first call and keeps its result, so later
  // calls return the same handle. The library is not freed here.
  static HMODULE module = [] {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Keeps everything up to and including the last separator: "C:\bin\t.exe" gives "C:\bin\".
    // With no separator, npos + 1 wraps to 0 and the folder is empty.
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    // The full path makes Windows load this very file and not another library of the same name
    // from its search path.
    return ::LoadLibraryA((folder + "tracehost_current\\tracehost.dll").c_str());
  }();
  return module;
}
// Finds a function of the loaded library by name and casts it to the caller's type. The type must
// match the export, and callers use the result without a null check, so the library has to be
// loaded first.
template <class Proc>
Proc TraceEntry(const char *name) {
  // The step through void * avoids the warning some compilers give for a direct cast between
  // unrelated function types.
  return reinterpret_cast<Proc>(reinterpret_cast<void *>(::GetProcAddress(TraceLibrary(), name)));
}
// The capture-rules calls the stand-in recorded.
std::vector<std::string> CaptureRulesCalls() {
  std::vector<std::string> found;
  auto count = TraceEntry<TraceHost_CallCountProc>("TraceHost_CallCount");
  auto get = TraceEntry<TraceHost_GetCallProc>("TraceHost_GetCall");
  char buffer[512];
  // Keeps the calls in the order they were made. The filter takes loads and saves of the rules
  // alike and passes over the library's other calls, such as the one that starts trace control.
  for (int i = 0; i < count(); ++i)
    if (get(i, buffer, sizeof buffer) && std::strstr(buffer, "CaptureRules")) found.push_back(buffer);
  return found;
}

struct TraceCase {
  const char *name;
  bool kelvane;        // the trace library's installation key exists
  const char *stored;  // "Trace" "Filename" in the session read back
  int state;           // the trace state after the connection
  bool saved;          // the writer saves the rules beside the session
  const char *loaded;  // the reader's load call, or null
};
// The second row shows that saving does not depend on a file having been stored. The third has a
// stored file and the same target flags as the others, but without the key there is neither a load
// nor a save.
const TraceCase kTraceCases[] = {
    // name, key, stored file name, state, saved, load call
    {"trace target", true, "C:\\rules\\mine.tcf", 1, true, "Trace_LoadCaptureRules(\"C:\\rules\\mine.tcf\")"},
    {"trace target, no file stored", true, "", 1, true, nullptr},
    {"no trace", false, "C:\\rules\\mine.tcf", 0, false, nullptr},
};

// Each row makes a round trip: the read loads the rules named in the session, then the write saves
// them under a name made from the current session path. The recorded calls are cleared between the
// two halves.
TEST_F(SettingsSectionsTest, TheCaptureRulesGoWithTheSessionWhileTheTargetHasTrace) {
  // Checked before any TraceEntry call, because the functions it returns are called straight away.
  ASSERT_NE(TraceLibrary(), nullptr);
  const std::string session = "C:\\sessions\\trace.ses";
  for (const TraceCase &c : kTraceCases) {
    SCOPED_TRACE(c.name);
    // A new scope for each row. Nothing below deletes the key that the first two rows create, so
    // the last row, which needs it absent, relies on this scope.
    router_test::ScratchProductKey scratch("SessionTrace");
    if (c.kelvane) {
      HKEY key = nullptr;
      // The existence of the key is all that counts, so no value is written and the handle is
      // closed at once.
      ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Qor Limited\\Qor Kelvane", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      ::RegCloseKey(key);
    }
    // Clears the calls recorded for the previous row, so the comparison after the read sees this
    // row's calls alone.
    TraceEntry<TraceHost_ResetProc>("TraceHost_Reset")();
    TraceEntry<TraceHost_SetAnswerProc>("TraceHost_SetAnswer")("Trace_InitTraceControl", 1);
    main_frame_.SetTraceLibrary(TraceLibrary());
    Settings().DeleteInstanceKey();
    // The writer names the rules file after this path, so it is set before the write. The path and
    // "Trace" "Filename" are independent: the read uses the second, the write the first.
    Settings().SetSessionPath(session.c_str());

    ScriptedTarget scripted;
    router_test::ObjectsScope objects(site_man_);
    // Set in all the rows, so the third one differs from the first in the library's key and not in
    // the target.
    scripted.connection.SetFlags(0x10);  // a target with trace
    scripted.target.SetOptions(CDBE_Target::kPrizm, CDBE_Target::kPrizm);
    scripted.ScriptConnection();
    std::string saved = "env=trace\n";
    Settings().WriteSessionBinary("DebugEnvironment", "DebugEnvironment", reinterpret_cast<LPBYTE>(&saved[0]),
                                  UINT(saved.size()));
    Settings().WriteSessionString("Trace", "Filename", c.stored);
    ASSERT_EQ(frame->ReadDebugEnvironment(), 1);
    EXPECT_EQ(frame->GetTraceState(), c.state);
    std::vector<std::string> expected;
    if (c.loaded) expected.push_back(c.loaded);
    EXPECT_EQ(CaptureRulesCalls(), expected);

    // Written: the rules beside the current session file, named in "Trace".
    TraceEntry<TraceHost_ResetProc>("TraceHost_Reset")();
    // Drops the name stored for the read. Otherwise the last row would find it and could not show
    // that the writer wrote nothing.
    Settings().DeleteSessionSection("Trace");
    frame->WriteDebugEnvironment();
    expected.clear();
    // The extension is added to the whole session name and does not replace ".ses": the result is
    // "C:\sessions\trace.ses.tcf".
    if (c.saved) expected.push_back("Trace_SaveCaptureRules(\"" + session + ".tcf\")");
    EXPECT_EQ(CaptureRulesCalls(), expected);
    EXPECT_EQ(Text("Trace", "Filename"), c.saved ? session + ".tcf" : std::string("(missing)"));
    frame->ResetDebugState();
  }
  // Takes the library back from the frame so that the handle does not stay with it after this
  // test.
  main_frame_.SetTraceLibrary(nullptr);
}

// ------------------------------------------------------------------ source directories
TEST_F(SettingsSectionsTest, PathsKeepTheirEmptyEntriesAndAreWrittenWithout) {
  // The reader splits at each semicolon, so the doubled one gives an empty entry in the middle.
  // The writer leaves that entry out, so after a round trip "b" moves from index 2 to index 1.
  Settings().WriteSessionString("Interface\\SourcePaths", "Paths", "a;;b");
  frame->ReadInterfaceSettings();
  EXPECT_EQ(SourceDirectories(), (std::vector<std::string>{"a", "", "b"}));
  frame->WriteInterfaceSettings();
  EXPECT_EQ(Text("Interface\\SourcePaths", "Paths"), "a;b");
}

// ------------------------------------------------------------------ what the text views take
struct ViewSettingCase {
  const char *off;  // the one of the three stored as 0
  bool margin, line_numbers, tooltips;
};
// One value is off in each row and the other two are on, so a setting read under another's name
// fails in at least one row.
const ViewSettingCase kViewSettingCases[] = {
    // value stored as 0, margin, line numbers, tooltips
    {"Show Margin", false, true, true},
    {"Show Line Numbers", true, false, true},
    {"Show Tooltips", true, true, false},
};

TEST_F(SettingsSectionsTest, TheTextViewsTakeTheStoredViewSettings) {
  for (const ViewSettingCase &c : kViewSettingCases) {
    SCOPED_TRACE(c.off);
    // All three are written on each pass, which puts the previous row's 0 back to 1. The names are
    // compared by content, since equal literals need not share an address.
    for (const char *name : {"Show Margin", "Show Line Numbers", "Show Tooltips"})
      Settings().WriteSessionInt("Interface\\Views", name, std::strcmp(name, c.off) == 0 ? 0 : 1);
    Settings().WriteSessionInt("Interface\\Views", "Tab Size", 7);
    frame->ReadInterfaceSettings();
    // The settings are taken from the frame after the read, so this covers the step from the frame
    // to the text views as well as the stored values.
    CTextViewSettings views = TextViewSettingsOf(*frame);
    EXPECT_EQ(views.show_margin, c.margin);
    EXPECT_EQ(views.show_line_numbers, c.line_numbers);
    EXPECT_EQ(views.show_tooltips, c.tooltips);
    EXPECT_EQ(views.tab_size, 7);
  }
}

struct InsertCase {
  const char *text;
  int position;
  std::vector<std::string> expected;
};
// Pieces are trimmed and empty ones dropped: "a; b;c;" at position 1 of x, y gives a, b and c
// between them, with no blank before b and no entry after the last semicolon. Position 2 equals
// the list's size and appends.
const InsertCase kInsertCases[] = {
    // text, position, expected
    {"a; b;c;", 1, {"x", "a", "b", "c", "y"}},
    {"  d", 0, {"d", "x", "y"}},
    {"e;f", 2, {"x", "y", "e", "f"}},
};

TEST_F(SettingsSectionsTest, InsertedPathsGoInOrderAtThePosition) {
  for (const InsertCase &c : kInsertCases) {
    SCOPED_TRACE(c.text);
    // Puts the list back to two entries on each pass, so the insertions of one row do not shift
    // the positions of the next.
    Settings().WriteSessionString("Interface\\SourcePaths", "Paths", "x;y");
    frame->ReadInterfaceSettings();
    EXPECT_EQ(frame->InsertSourcePaths(c.text, c.position), 1);
    EXPECT_EQ(SourceDirectories(), c.expected);
  }
}

// ------------------------------------------------------------------ display formats
struct FormatCase {
  // "Dec" stands for the pair "DecIsUser" and "DecFormat".
  const char *name;  // the stem of the value names
  int format;        // the frame's format
  const char *expected;
};
// clang-format off
const FormatCase kFormatCases[] = {
    // name, format, expected
    {"Dec", CMainFrame::kFormatDecimal, "%d"},
    {"Hex", CMainFrame::kFormatHex, "%0X"},
    {"Float", CMainFrame::kFormatSingle, "%.7g"},
    {"Dble", CMainFrame::kFormatDouble, "%.10g"},
    {"Q15", CMainFrame::kFormatQ15, "%.6g"},
    {"Q31", CMainFrame::kFormatQ31, "%.12g"},
};
// clang-format on

TEST_F(SettingsSectionsTest, AnEmptyUserFormatReadsAsItsDefault) {
  for (const FormatCase &c : kFormatCases) {
    SCOPED_TRACE(c.name);
    Settings().DeleteInstanceKey();
    // Marks the format as the user's own but stores an empty text for it. The mark is kept, and
    // the text falls back to the default for that kind of number.
    Settings().WriteSessionInt("Interface\\Formatting", (std::string(c.name) + "IsUser").c_str(), 1);
    Settings().WriteSessionString("Interface\\Formatting", (std::string(c.name) + "Format").c_str(), "");
    frame->ReadInterfaceSettings();
    EXPECT_EQ(frame->IsFormatUser(c.format), 1);
    EXPECT_EQ(std::string(frame->GetFormat(c.format)), c.expected);
  }
}

TEST_F(SettingsSectionsTest, AStoredUserFormatIsKeptUnderItsName) {
  // The two stems get different texts, so exchanged names would show. No "IsUser" value is stored,
  // and the texts are taken all the same.
  Settings().WriteSessionString("Interface\\Formatting", "FloatFormat", "%.3f");
  Settings().WriteSessionString("Interface\\Formatting", "DbleFormat", "%.5e");
  frame->ReadInterfaceSettings();
  EXPECT_EQ(std::string(frame->GetFormat(CMainFrame::kFormatSingle)), "%.3f");
  EXPECT_EQ(std::string(frame->GetFormat(CMainFrame::kFormatDouble)), "%.5e");
  // The session holds no threshold, so this is the value used when none is stored.
  EXPECT_EQ(frame->Settings().GetArrayThreshold(), 16);
}

// ------------------------------------------------------------------ window placement
TEST_F(SettingsSectionsTest, AMinimizedPlacementIsShownRestored) {
  // Taken literally, the stored state would bring the frame up as an icon. The read has to replace
  // the state but keep the stored position.
  WritePlacement(SW_SHOWMINIMIZED, 40, 30, sizeof(WINDOWPLACEMENT));
  frame->ReadWindowPlacement();
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_FALSE(frame->IsIconic());
  WINDOWPLACEMENT now = {};
  // GetWindowPlacement requires the length to be set before the call.
  now.length = sizeof now;
  ASSERT_TRUE(::GetWindowPlacement(frame->m_hWnd, &now));
  EXPECT_EQ(now.rcNormalPosition.left, 40);
  EXPECT_EQ(now.rcNormalPosition.top, 30);
}

TEST_F(SettingsSectionsTest, AMissingOrShortPlacementShowsTheFrameAsItIs) {
  // 0 stands for no entry at all. 40 is four bytes short of the 44-byte structure, so the end of
  // the rectangle is missing.
  for (UINT bytes : {0u, 40u}) {
    SCOPED_TRACE(bytes);
    // Hidden first, so that being visible afterwards can come from nothing but the read.
    frame->ShowWindow(SW_HIDE);
    Settings().DeleteInstanceKey();
    if (bytes) WritePlacement(SW_SHOWNORMAL, 70, 60, bytes);
    WINDOWPLACEMENT before = {};
    before.length = sizeof before;
    ::GetWindowPlacement(frame->m_hWnd, &before);
    frame->ReadWindowPlacement();
    EXPECT_TRUE(frame->IsWindowVisible());
    WINDOWPLACEMENT now = {};
    now.length = sizeof now;
    ::GetWindowPlacement(frame->m_hWnd, &now);
    // The short entry held left 70. An unchanged left edge shows that no part of it was used.
    EXPECT_EQ(now.rcNormalPosition.left, before.rcNormalPosition.left);
  }
}

// ------------------------------------------------------------------ fonts
TEST_F(SettingsSectionsTest, AStoredFontOfItsSizeIsTakenWithItsFaceNameEnded) {
  LOGFONTA font = {};
  font.lfHeight = -20;
  // Fills all 32 characters of the name. The read has to put a null in the last one, which leaves
  // 31 letters; otherwise the string built from the name below would run past the array.
  std::memset(font.lfFaceName, 'A', sizeof font.lfFaceName);  // no terminator
  Settings().WriteSessionBinary("Interface\\Views", "Default Fixed Font", reinterpret_cast<LPBYTE>(&font),
                                sizeof font);
  // One byte short: not a font.
  Settings().WriteSessionBinary("Interface\\Views", "Default General Font", reinterpret_cast<LPBYTE>(&font),
                                sizeof font - 1);
  // A copy taken before the read, as the rejected font must leave the general font as it was.
  const LOGFONTA general = frame->GetGeneralFont();
  frame->ReadInterfaceSettings();
  EXPECT_EQ(frame->GetFixedFont().lfHeight, -20);
  EXPECT_EQ(std::string(frame->GetFixedFont().lfFaceName), std::string(31, 'A'));
  EXPECT_EQ(std::string(frame->GetGeneralFont().lfFaceName), std::string(general.lfFaceName));
  EXPECT_EQ(frame->GetGeneralFont().lfHeight, general.lfHeight);
}

// ------------------------------------------------------------------ toolbars and timed refresh
struct ToolbarCase {
  const char *flag;
  UINT toolbar;
};
// This is the order of the flags in these tests. The order in which the frame shows the toolbars
// is another one and has its own test.
const ToolbarCase kToolbarCases[] = {
    // flag, toolbar
    {"TBFile", IDR_TOOLBAR_FILE},
    {"TBSearch", IDR_TOOLBAR_SEARCH},
    {"TBExecute", IDR_TOOLBAR_EXECUTE},
    {"TBSystemView", IDR_TOOLBAR_SYSTEM_VIEWS},
    {"TBProcView", IDR_TOOLBAR_PROCESSOR_VIEWS},
    {"TBHelp", IDR_TOOLBAR_HELP},
};

TEST_F(SettingsSectionsTest, EachToolbarFlagShowsItsOwnToolbar) {
  for (const ToolbarCase &c : kToolbarCases) {
    SCOPED_TRACE(c.flag);
    // With the key gone the other five flags are absent, and an absent flag means that the toolbar
    // is shown. One stored 0 is then enough to tell each toolbar from the rest.
    Settings().DeleteInstanceKey();
    Settings().WriteSessionInt("Interface\\Toolbars", c.flag, 0);
    frame->ReadInterfaceSettings();
    for (const ToolbarCase &other : kToolbarCases) {
      // Reads the toolbar's own style bit. IsWindowVisible would also need every parent to be
      // visible and so would depend on the frame.
      bool shown = (frame->GetToolbar(other.toolbar)->GetStyle() & WS_VISIBLE) != 0;
      EXPECT_EQ(shown, other.toolbar != c.toolbar) << other.flag;
    }
    // Written back as read.
    frame->WriteInterfaceSettings();
    // The writer stores all six flags, including the five that were absent when it read.
    for (const ToolbarCase &other : kToolbarCases)
      EXPECT_EQ(Int("Interface\\Toolbars", other.flag), other.toolbar != c.toolbar);
  }
}

// The toolbars' windows in the order they were shown while a hook ran.
struct ShownOrder {
  // Windows calls the hook with no object to go with it, so both the function and the list it
  // fills are static.
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
    // WM_SHOWWINDOW is sent for hiding too; a nonzero wParam means that the window is being shown.
    if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam) shown.push_back(message->hwnd);
    // Passes the call on so that other hooks in the chain still run. The first argument is ignored
    // by Windows.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static std::vector<HWND> shown;
};
std::vector<HWND> ShownOrder::shown;

TEST_F(SettingsSectionsTest, TheToolbarsAreShownInTheirOrder) {
  // All hidden, then all shown by the flags read.
  for (const ToolbarCase &c : kToolbarCases) Settings().WriteSessionInt("Interface\\Toolbars", c.flag, 0);
  // Hides all six first, because a window that is already visible gets no WM_SHOWWINDOW when it is
  // shown again.
  frame->ReadInterfaceSettings();
  // Without their section the flags read as shown, so the next read brings all six back.
  Settings().DeleteSessionSection("Interface\\Toolbars");
  ShownOrder::shown.clear();
  // Installed after the hiding read, so that just the second read is recorded. The hook is limited
  // to this thread and its procedure is in this program, so no module handle is needed.
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &ShownOrder::Hook, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  frame->ReadInterfaceSettings();
  ::UnhookWindowsHookEx(hook);
  // File, Search, System Views, Processor Views, Execute, Help.
  std::vector<HWND> expected;
  // Execute comes fifth here, though it is third in kToolbarCases.
  for (UINT toolbar : {171u, 173u, 179u, 175u, 177u, 128u}) expected.push_back(frame->GetToolbar(toolbar)->m_hWnd);
  std::vector<HWND> toolbars;
  // Drops other windows shown in the meantime. A toolbar shown twice stays in twice and fails the
  // comparison.
  for (HWND window : ShownOrder::shown)
    if (std::find(expected.begin(), expected.end(), window) != expected.end()) toolbars.push_back(window);
  EXPECT_EQ(toolbars, expected);
}

struct RefreshCase {
  const char *name;
  BOOL on_before;
  int stored;
  BOOL on_after;
};
// Covers each pairing of current and stored state. A reader that switched every time would fail
// "left off" and "left on".
const RefreshCase kRefreshCases[] = {
    // name, on before, stored "Enabled", on after
    {"switched on", FALSE, 1, TRUE},
    {"left off", FALSE, 0, FALSE},
    {"left on", TRUE, 1, TRUE},
    {"switched off", TRUE, 0, FALSE},
};

TEST_F(SettingsSectionsTest, TheTimedRefreshIsSwitchedOnlyWhenTheStoredStateDiffers) {
  for (const RefreshCase &c : kRefreshCases) {
    SCOPED_TRACE(c.name);
    // The call with 1 reverses the current state, so it is made when that state is not the wanted
    // one. The same call serves for switching on and off.
    if (frame->IsTimedRefreshOn() != c.on_before) frame->ApplyTimedRefreshSettings(1);
    ASSERT_EQ(frame->IsTimedRefreshOn(), c.on_before);
    Settings().WriteSessionInt("Interface\\AutoRefresh", "Enabled", c.stored);
    // The interval has to be taken in every row, also where the refresh itself is not switched.
    Settings().WriteSessionInt("Interface\\AutoRefresh", "Interval", 250);
    frame->ReadInterfaceSettings();
    EXPECT_EQ(frame->IsTimedRefreshOn(), c.on_after);
    EXPECT_EQ(frame->GetRefreshInterval(), 250);
  }
  // Leaves the refresh off, so that no timer runs on into later tests.
  if (frame->IsTimedRefreshOn()) frame->ApplyTimedRefreshSettings(1);
}

// ------------------------------------------------------------------ images
TEST_F(SettingsSectionsTest, AnImageWithoutProfilingHasNoIntervalAndReadsItAsMinusOne) {
  CDBE_Processor core("core");
  CDBE_Image plain("plain.zof"), profiled("profiled.zof");
  plain.SetProcessor(&core);
  profiled.SetProcessor(&core);
  profiled.SetArguments("-x 1");
  // Comes after the processor and the images, so it is destroyed before the engine objects its
  // image objects were made from.
  router_test::ObjectsScope objects(site_man_);
  // The order of creation gives the section numbers checked below: plain becomes Image_0 and
  // profiled Image_1.
  CImage *first = MakeImageObject(&plain);
  CImage *second = MakeImageObject(&profiled);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Load options 0 and 1 are what "ProfileState" shows as 0 and 1 below. With 0 no interval is
  // written at all.
  first->SetLoadOptions(0);
  second->SetLoadOptions(1);
  second->SetProfilingInterval(500);
  frame->WriteImages();
  EXPECT_EQ(Text("Images\\Image_0", "Filename"), "plain.zof");
  EXPECT_EQ(Text("Images\\Image_0", "Processor"), "core");
  // An image without arguments gets no entry, as opposed to an empty one.
  EXPECT_EQ(Text("Images\\Image_0", "CommandLineArgs"), "(missing)");
  EXPECT_EQ(Int("Images\\Image_0", "ProfileState"), 0);
  EXPECT_EQ(Int("Images\\Image_0", "ProfileInterval", -1), -1);
  EXPECT_EQ(Int("Images\\Image_0", "ProfileInterval", 12), 12);  // absent, not stored as -1
  EXPECT_EQ(Text("Images\\Image_1", "CommandLineArgs"), "-x 1");
  EXPECT_EQ(Int("Images\\Image_1", "ProfileState"), 1);
  EXPECT_EQ(Int("Images\\Image_1", "ProfileInterval"), 500);
}

TEST_F(SettingsSectionsTest, WithoutStoredImagesReadImagesAnswersOne) {
  // Having no images to load counts as success, and the engine is not called for it.
  EXPECT_EQ(frame->ReadImages(), 1);
  EXPECT_EQ(EngineCalls(9), 0);
}

// ------------------------------------------------------------------ views
TEST_F(SettingsSectionsTest, AStoredLastViewBeyondTheSectionsRestoresOnlyThoseThatExist) {
  // The stored number is an upper bound that the session may get wrong. The two sections that
  // exist are restored, and the missing ones add no empty views.
  Settings().WriteSessionInt("Views", "LastView", 1000000);
  WriteViewSection(0, "", "", 1);
  WriteViewSection(1, "", "", 1);
  frame->ReadViews(nullptr);
  EXPECT_EQ(ViewsWithoutUnit(), 2);
}

TEST_F(SettingsSectionsTest, AnImagesViewsAreOnlyThoseOfItsName) {
  CDBE_Image engine("one.zof");
  router_test::ObjectsScope objects(site_man_);
  CImage *image = MakeImageObject(&engine);
  ASSERT_NE(image, nullptr);
  // "LastView" is the index of the last section and not a count: 2 covers View_0 to View_2.
  Settings().WriteSessionInt("Views", "LastView", 2);
  WriteViewSection(0, "", "one.zof", 1);
  WriteViewSection(1, "", "other.zof", 1);
  // A match after a section of another image, so a reader that stopped at the first mismatch would
  // find one view and not two.
  WriteViewSection(2, "", "one.zof", 1);
  frame->ReadViews(image);
  EXPECT_EQ(ViewsWithoutUnit(), 2);
}

TEST_F(SettingsSectionsTest, AViewWithoutUnitIsWrittenAsADisassemblyViewAndRestoredWithoutFile) {
  Settings().WriteSessionInt("Views", "LastView", 0);
  WriteViewSection(0, "", "", 1);
  frame->ReadViews(nullptr);
  ASSERT_EQ(ViewsWithoutUnit(), 1);
  int position = 0;
  ITextView *view = nullptr;
  // Fetches the view itself with the position back at 0; the count above used a position of its
  // own.
  ASSERT_EQ(site_man_->GetNextViewWithoutUnit(position, view), SITEMAN_Ok);
  EXPECT_EQ(view->GetUnit(), nullptr);
  EXPECT_EQ(view->GetTEV3Document()->GetFile(), nullptr);
  // Removes the section the view was restored from, so the values checked below can come from
  // WriteViews alone.
  Settings().DeleteInstanceKey();
  frame->WriteViews();
  // 0 means one view, stored as View_0.
  EXPECT_EQ(Int("Views", "LastView"), 0);
  EXPECT_EQ(Text("Views\\View_0", "UnitName"), "");
  EXPECT_EQ(Int("Views\\View_0", "Disassembly"), 1);
  EXPECT_EQ(Text("Views\\View_0", "FileName"), "none");
}

// ------------------------------------------------------------------ view settings words
TEST_F(SettingsSectionsTest, TheViewSettingsWordsComeFromTheViewsSection) {
  Settings().WriteSessionInt("Interface\\Views", "Show Tooltips", 0);
  // A value other than 0 or 1, so a reader that reduced it to a flag would be noticed.
  Settings().WriteSessionInt("Interface\\Views", "InitViewState", 2);
  frame->ReadInterfaceSettings();
  EXPECT_EQ(frame->GetViewSettingsWord(CMainFrame::kViewWordTooltips), 0);
  EXPECT_EQ(frame->GetViewSettingsWord(CMainFrame::kViewWordInitialState), 2);
}

}  // namespace settings_sections_test

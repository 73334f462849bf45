// The main frame's commands and their update, on the program's own frame
// (made hidden from the program's resources) over the router on the fake
// engine, the program's site manager with the recording bars and text views
// of the engine's fakes, the shell's command state and the program's action
// point list: each command sent as WM_COMMAND (or its service called), what
// it did read from the bars' and views' log, the engine's calls, the boxes
// and the help calls; the menus' states read after WM_INITMENUPOPUP and the
// toolbars' through TB_GETSTATE.
#include <gtest/gtest.h>

#include <dlgs.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "auto_proxy.h"
#include "engine_fixture.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "recent_list.h"
#include "site_tables.h"
#include "view_control_requests.h"
#include "vyx_resources.h"
#include "window_harness.h"

namespace frame_commands_test {

using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

int EngineCalls(long dispid) {
  int n = 0;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == dispid) n++;
  return n;
}

std::vector<std::string> BoxTexts(const testkit::MessageBoxSink &sink) {
  std::vector<std::string> texts;
  for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
  return texts;
}

// The path the online books start was asked for, and what it answers.
std::vector<std::string> g_started;
INT_PTR g_start_answer = 42;
INT_PTR RecordStart(const char *path) {
  g_started.push_back(path ? path : "");
  return g_start_answer;
}

// The command availability that allows only the actions of a set, or
// every action but those.
class OnlyActions : public ICommandAvailability {
 public:
  int IsActionEnabled(int action, CTargetObj *, CDBE_Processor *) override {
    return (actions.count(action) != 0) != all_but ? 1 : 0;
  }
  int HasAnyCapabilitySet(CDBE_Processor *) override { return 0; }
  std::set<int> actions;
  bool all_but = false;
};

// An availability in the shell's place while the scope lasts.
class AvailabilityScope {
 public:
  AvailabilityScope(ICommandAvailability *&slot, ICommandAvailability *availability) : slot_(slot), kept_(slot) {
    slot_ = availability;
  }
  ~AvailabilityScope() { slot_ = kept_; }
  AvailabilityScope(const AvailabilityScope &) = delete;
  AvailabilityScope &operator=(const AvailabilityScope &) = delete;

 private:
  ICommandAvailability *&slot_;
  ICommandAvailability *kept_;
};

class FrameCommandsTest : public router_engine_test::EngineFixture {
 protected:
  FrameCommandsTest() : EngineFixture(vyx_fakes::ShellKind::kRealShell) {}

  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_NE(MainFrame(), nullptr);
    MainFrame()->SetAutoSession(0);
    g_started.clear();
    g_start_answer = 42;
    CMainFrame::SetShellStart(&RecordStart);
  }
  void TearDown() override {
    CMainFrame::SetShellStart(nullptr);
    EngineFixture::TearDown();
  }

  void Command(UINT id) { MainFrame()->SendMessage(WM_COMMAND, id, 0); }

  // A unit of an engine thread of the test's own, made current.
  CUnit *CurrentUnit(CDBE_Thread *thread) {
    CUnit *unit = MakeUnit(thread);
    EXPECT_EQ(site_man_->SelectUnit(unit), SITEMAN_Ok);
    return unit;
  }
  // A text view of the fake frame as the unit's disassembly view.
  vyx_fakes::FakeTextView *DisassemblyView(CUnit *unit) {
    vyx_fakes::FakeTextDocument *doc = site_frame().NewDocument();
    doc->SetContents(nullptr, nullptr, nullptr, ITextView::kModeDisassembly);
    vyx_fakes::FakeTextView *view = doc->View();
    site_man_->AttachView(unit, view, nullptr);
    return view;
  }
  std::vector<std::string> ActionNames(vyx_fakes::FakeTextView *view) { return views().action_names(view); }
  // The codes of the requests that reached a bar, in order.
  std::vector<int> CodesOf(IViewBar *bar) {
    std::vector<int> codes;
    for (const vyx_fakes::BarRequest &request : views().requests)
      if (request.bar == bar) codes.push_back(request.code);
    return codes;
  }
  IViewBar *SystemBar(int index) const { return site_man_->SystemDescriptor(index)->GetFirstBar(); }

  // The target connected through the frame (the engine answers a complete
  // configuration).
  // The target's next load (7) raises the fixture's complete configuration.
  void ScriptTargetLoad() {
    EngineScript load;
    EngineEvent event;
    event.kind = testkit::EE_GotTargetConfig;
    CDBE_Target *target = &target_;
    event.make_container = [target]() -> CDBEC_Event * {
      CDBEC_EventList *list = new CDBEC_EventList;
      list->AddValue(target);
      return list;
    };
    load.events = {event};
    FakeEngineControl::Script(7, load);
  }
  void ConnectTarget() {
    ScriptTargetLoad();
    CDBE_Environment environment;
    MainFrame()->ApplyTargetEnvironment(&environment);
    ASSERT_NE(MainFrame()->GetConnectedTarget(), nullptr);
  }

  // A menu item's state after the frame was asked to fill its popup.
  UINT MenuState(UINT id) {
    HMENU menu = MainFrame()->m_hMenuDefault;
    HMENU popup = FindPopup(menu, id);
    EXPECT_NE(popup, nullptr) << id;
    if (!popup) return 0;
    MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    return ::GetMenuState(popup, id, MF_BYCOMMAND);
  }
  static HMENU FindPopup(HMENU menu, UINT id) {
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
      HMENU sub = ::GetSubMenu(menu, i);
      if (sub) {
        if (HMENU found = FindPopup(sub, id)) return found;
      } else if (::GetMenuItemID(menu, i) == id) {
        return menu;
      }
    }
    return nullptr;
  }
  static bool Grayed(UINT state) { return (state & MF_GRAYED) != 0; }
  static bool Checked(UINT state) { return (state & MF_CHECKED) != 0; }
  // A toolbar button's state after the idle update of the frame's bars.
  int ButtonState(UINT toolbar, UINT id) {
    CToolBar *bar = MainFrame()->GetToolbar(toolbar);
    MainFrame()->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return int(::SendMessageA(bar->m_hWnd, TB_GETSTATE, id, 0));
  }

  CDBE_Target target_;
};

// ------------------------------------------------------------------ system views
TEST_F(FrameCommandsTest, AHiddenSystemViewIsShownThenHiddenAndItsBarStays) {
  ConnectTarget();
  IViewBar *output = site_frame().OpenBar(site_man_->SystemDescriptor(SYSVIEW_Output), nullptr, false);
  ASSERT_NE(output, nullptr);
  Command(ID_SYSVIEW_OUTPUT);
  EXPECT_TRUE(output->IsBarVisible());
  EXPECT_EQ(CodesOf(output), std::vector<int>{VIEW_Shown});
  Command(ID_SYSVIEW_OUTPUT);
  EXPECT_FALSE(output->IsBarVisible());
  EXPECT_EQ(CodesOf(output), (std::vector<int>{VIEW_Shown, VIEW_Hidden}));
  EXPECT_EQ(SystemBar(SYSVIEW_Output), output);
}

TEST_F(FrameCommandsTest, ASystemViewWithoutABarIsOpened) {
  ConnectTarget();
  ASSERT_EQ(SystemBar(SYSVIEW_Watchpoints), nullptr);
  Command(ID_SYSVIEW_WATCHPOINTS);
  ASSERT_NE(SystemBar(SYSVIEW_Watchpoints), nullptr);
  EXPECT_TRUE(SystemBar(SYSVIEW_Watchpoints)->IsBarVisible());
}

TEST_F(FrameCommandsTest, TheControlMonitorOnlyFlipsItsBar) {
  ConnectTarget();
  Command(ID_SYSVIEW_CONTROL);  // no bar: nothing is made
  EXPECT_EQ(SystemBar(SYSVIEW_Control), nullptr);
  IViewBar *control = site_frame().OpenBar(site_man_->SystemDescriptor(SYSVIEW_Control), nullptr, true);
  Command(ID_SYSVIEW_CONTROL);
  EXPECT_FALSE(control->IsBarVisible());
  Command(ID_SYSVIEW_CONTROL);
  EXPECT_TRUE(control->IsBarVisible());
  EXPECT_EQ(CodesOf(control), std::vector<int>{});
}

// The Command Line Interface view without a bar: the application gets an
// automation root for the command line first, unless it holds one.
TEST_F(FrameCommandsTest, TheCommandLineViewWithoutABarMakesTheAutomationRootOnlyWhenNoneIsHeld) {
  ConnectTarget();
  vyx_real_shell::TestFrameHost *host = main_frame_.Host();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->GetActiveObject(), nullptr);
  // Another view without a bar makes no root.
  Command(ID_SYSVIEW_WATCHPOINTS);
  EXPECT_EQ(host->GetActiveObject(), nullptr);
  ASSERT_EQ(SystemBar(SYSVIEW_CommandLine), nullptr);
  Command(ID_SYSVIEW_CLI);
  CCmdTarget *root = host->GetActiveObject();
  EXPECT_NE(dynamic_cast<CTEV3AutoProxy *>(root), nullptr);
  ASSERT_NE(SystemBar(SYSVIEW_CommandLine), nullptr);
  EXPECT_TRUE(SystemBar(SYSVIEW_CommandLine)->IsBarVisible());
  // With its bar the command only hides and shows it; the root stays.
  Command(ID_SYSVIEW_CLI);
  EXPECT_FALSE(SystemBar(SYSVIEW_CommandLine)->IsBarVisible());
  Command(ID_SYSVIEW_CLI);
  EXPECT_TRUE(SystemBar(SYSVIEW_CommandLine)->IsBarVisible());
  EXPECT_EQ(host->GetActiveObject(), root);
}

TEST_F(FrameCommandsTest, AHeldCommandLineObjectIsKeptWhenTheCommandLineViewIsOpened) {
  ConnectTarget();
  vyx_real_shell::TestFrameHost *host = main_frame_.Host();
  ASSERT_NE(host, nullptr);
  CCmdTarget *held = new CTEV3AutoProxy;
  host->SetActiveObject(held);
  Command(ID_SYSVIEW_CLI);
  EXPECT_EQ(host->GetActiveObject(), held);
  EXPECT_NE(SystemBar(SYSVIEW_CommandLine), nullptr);
}

// ------------------------------------------------------------------ processor views
TEST_F(FrameCommandsTest, TheTraceViewOpensOnlyWithATraceState) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  MainFrame()->OnProcessorView(ID_PROCVIEW_TRACE);  // the update disables it at trace state 0
  EXPECT_EQ(unit->GetDescriptor(PROCVIEW_Trace)->GetFirstBar(), nullptr);
}

TEST_F(FrameCommandsTest, RegistersOpensTheUnitsRegistersView) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  Command(ID_PROCVIEW_REGISTERS);
  IViewBar *bar = unit->GetDescriptor(PROCVIEW_Registers)->GetFirstBar();
  ASSERT_NE(bar, nullptr);
  std::vector<vyx_fakes::BarRequest> inits;
  for (const vyx_fakes::BarRequest &request : views().requests)
    if (request.bar == bar && request.code == VIEW_Init) inits.push_back(request);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].view, PROCVIEW_Registers);
  EXPECT_EQ(inits[0].scope, 1);
}

TEST_F(FrameCommandsTest, NoUnitNoProcessorView) {
  MainFrame()->OnProcessorView(ID_PROCVIEW_REGISTERS);
  MainFrame()->OnProcessorView(ID_PROCVIEW_CONSOLE);
  EXPECT_TRUE(views().requests.empty());
}

// ------------------------------------------------------------------ execution
struct ExecuteCase {
  UINT id;
  bool running;  // the unit runs when the command comes
  long dispid;   // the engine method called for the unit's thread
};
const ExecuteCase kExecuteCases[] = {
    {ID_EXECUTE_GO, false, 17},       {ID_EXECUTE_STEP_IN, false, 14}, {ID_EXECUTE_STEP, false, 15},
    {ID_EXECUTE_STEP_OUT, false, 16}, {ID_EXECUTE_STOP, true, 19},
};

TEST_F(FrameCommandsTest, ExecutionCommandsCallTheEngineForTheCurrentUnitsThread) {
  ConnectTarget();
  for (const ExecuteCase &c : kExecuteCases) {
    SCOPED_TRACE(c.id);
    ResetObjects();
    FakeEngineControl::Reset();
    CDBE_Thread thread("main thread");
    CDBE_LocalOptions options;  // a running thread may be stopped (capability 68)
    options.RT_AllowedWhileRunning[68] = 1;
    thread.SetLocalOptions(&options);
    router_test::ObjectsScope objects(site_man_);
    CUnit *unit = CurrentUnit(&thread);
    unit->SetRunning(c.running);
    thread.SetRunning(c.running);
    Command(c.id);
    EXPECT_EQ(EngineCalls(c.dispid), 1);
    bool found = false;
    for (const testkit::EngineCall &call : FakeEngineControl::Log())
      if (call.dispid == c.dispid) found = call.first == thread.Handle() && (c.dispid != 19 || call.second == 0);
    EXPECT_TRUE(found);
    testkit::pump_pending();
  }
}

TEST_F(FrameCommandsTest, ExecutionCommandsWithoutAUnitDoNothing) {
  CMainFrame *frame = MainFrame();
  frame->OnGo();
  frame->OnStepIn();
  frame->OnStep();
  frame->OnStepOut();
  frame->OnStop();
  EXPECT_TRUE(FakeEngineControl::Log().empty());
}

TEST_F(FrameCommandsTest, ShowExecutionContextWithoutAUnitSays61488) {
  testkit::MessageBoxSink boxes({IDOK});
  MainFrame()->OnShowExecutionContext();
  EXPECT_EQ(BoxTexts(boxes),
            std::vector<std::string>{
                "There is no valid source file or the source file is not associated with a running image."});
}

TEST_F(FrameCommandsTest, ShowExecutionContextShowsTheThreadInTheDisassemblyView) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  vyx_fakes::FakeTextView *view = DisassemblyView(unit);
  Command(ID_EXECUTE_SHOW_CONTEXT);
  std::vector<std::string> names = ActionNames(view);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "ShowPosition");
}

// ------------------------------------------------------------------ disassembly modes
TEST_F(FrameCommandsTest, TheDisassemblyModeGoesThroughTheViewOrTheModeWord) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  CProcessor *processor = nullptr;
  site_man_->GetCurrentProcessor(processor);
  ASSERT_NE(processor, nullptr);
  ASSERT_EQ(processor->GetDisassemblyMode(), 0x2000u);  // Qor at creation

  // Without the view (its update disables the command): the mode word.
  MainFrame()->OnDisassemblyMode(ID_OPTIONS_MODE_LISK);
  EXPECT_EQ(processor->GetDisassemblyMode(), 0x1000u);

  // With the view: the mode the processor has changes nothing; another is
  // the view's.
  vyx_fakes::FakeTextView *view = DisassemblyView(unit);
  size_t made = ActionNames(view).size();  // what making the view asked of it
  Command(ID_OPTIONS_MODE_LISK);
  EXPECT_EQ(ActionNames(view).size(), made);
  Command(ID_OPTIONS_MODE_BYTECODE);
  std::vector<std::string> names = ActionNames(view);
  ASSERT_EQ(names.size(), made + 1);
  EXPECT_EQ(names.back(), "SetDisassemblyMode");
  EXPECT_EQ(views().actions.back().p.GetLong(), 0x4000);
}

TEST_F(FrameCommandsTest, DisassemblyInAutoModeWithoutAnImageSays61532ThenOpensTheView) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  CProcessor *processor = nullptr;
  site_man_->GetCurrentProcessor(processor);
  processor->SetDisassemblyMode(0x8000);
  testkit::MessageBoxSink boxes({IDOK});
  Command(ID_PROCVIEW_DISASSEMBLY);
  EXPECT_EQ(BoxTexts(boxes),
            std::vector<std::string>{"AUTO disassembly mode needs an image. Defaulting to Qor mode."});
  EXPECT_NE(unit->GetMainView(), nullptr);
}

// ------------------------------------------------------------------ options
TEST_F(FrameCommandsTest, ConfigureProcessorAsksTheHiddenControlMonitor) {
  {
    testkit::MessageBoxSink boxes({IDOK});
    MainFrame()->OnConfigureProcessor();  // the update disables it without a unit
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"Please select a processor."});
  }
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CurrentUnit(&thread);
  IViewBar *control = site_frame().OpenBar(site_man_->SystemDescriptor(SYSVIEW_Control), nullptr, false);
  Command(ID_OPTIONS_PROCESSOR);
  std::vector<vyx_fakes::BarRequest> asked;
  for (const vyx_fakes::BarRequest &request : views().requests)
    if (request.bar == control && request.code == VIEW_ConfigureProcessor) asked.push_back(request);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].data.GetObject(), static_cast<CQuillet *>(&unit_processor_));
  EXPECT_EQ(asked[0].force, 1);
}

TEST_F(FrameCommandsTest, ToolboxAndProfilingButtonAreNotYetImplemented) {
  for (UINT id : {ID_OPTIONS_TOOLBOX, ID_PROFILING_BUTTON}) {
    testkit::MessageBoxSink boxes({IDOK});
    if (id == ID_OPTIONS_TOOLBOX)
      Command(id);
    else
      MainFrame()->OnNotYetImplemented();  // Toggle profiling's update needs an image that profiles
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"Not Yet Implemented"});
  }
}

// ------------------------------------------------------------------ session and format files
// The session and format commands over the shell's own file dialogs, which
// the harness drives: a path typed and OK, or Cancel.  The files live in a
// scratch folder; the instance subtree a load fills is emptied afterwards.
class SessionFileCommandsTest : public FrameCommandsTest {
 protected:
  void SetUp() override {
    FrameCommandsTest::SetUp();
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "vyx_frame_session_files_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const char *name : {"chosen.ses", "saved.ses", "user.sdm", "main.c"}) ::DeleteFileA(File(name).c_str());
    ::RemoveDirectoryA(folder_.c_str());
    if (main_frame_.Host()) {
      CInstanceSettings &settings = main_frame_.Host()->GetSettings();
      settings.DeleteInstanceKey();
      settings.SetSessionPath(settings.GetDefaultSessionPath());
    }
    FrameCommandsTest::TearDown();
  }
  std::string File(const char *name) const { return folder_ + "\\" + name; }
  std::string SessionPath() { return static_cast<LPCSTR>(main_frame_.Host()->GetSettings().GetSessionPath()); }
  // The command run with its dialog answered: the path typed and OK, or
  // Cancel (an empty path); whether the dialog of that title came.
  bool Choose(UINT id, const char *title, const std::string &path) {
    testkit::DialogDriver driver;
    driver.on_caption(title, [path](HWND dialog) {
      if (path.empty()) {
        testkit::click(dialog, IDCANCEL);
        return;
      }
      HWND box = ::GetDlgItem(dialog, cmb13);
      if (!box) box = ::GetDlgItem(dialog, edt1);
      ::SetWindowTextA(box, path.c_str());
      testkit::click(dialog, IDOK);
    });
    Command(id);
    return driver.handled() == 1;
  }

  std::string folder_;
};

TEST_F(SessionFileCommandsTest, LoadSessionLoadsTheChosenFileAndCancelLoadsNothing) {
  std::string path = File("chosen.ses");
  std::ofstream(path, std::ios::binary)
      << "[Interface\\General]\r\ndwTarget Connection=2\r\n[Interface\\SourcePaths]\r\nPaths=src\r\n";
  std::string before = SessionPath();
  ASSERT_TRUE(Choose(ID_FILE_LOAD_SESSION, "Load Session", ""));
  EXPECT_EQ(SessionPath(), before);
  EXPECT_EQ(MainFrame()->GetTargetConnection(), 1);
  ASSERT_TRUE(Choose(ID_FILE_LOAD_SESSION, "Load Session", path));
  EXPECT_EQ(SessionPath(), path);
  EXPECT_EQ(MainFrame()->GetTargetConnection(), 2);
  ASSERT_EQ(MainFrame()->GetSourceDirectoryList().GetSize(), 1);
  EXPECT_EQ(std::string(MainFrame()->GetSourceDirectoryList().GetAt(0)), "src");
}

// Open File: each chosen path is opened by the engine, its file object
// registered with the site manager (one object however often the file is
// opened), and the path joins the recent files.
TEST_F(SessionFileCommandsTest, OpenFileOpensTheChosenPathAndAddsItToTheRecentFiles) {
  OnlyActions every_action;
  every_action.all_but = true;
  AvailabilityScope scope(router_host_.command_state, &every_action);
  std::string path = File("main.c");
  std::ofstream(path) << "int main() { return 0; }\n";
  CDBE_File file("main.c");
  router_test::ObjectsScope objects(site_man_);
  std::string asked;
  EngineScript open;
  open.fill = [&file, &asked](CQuillet *first, CQuillet *second) {
    if (CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(first))
      asked = static_cast<LPCSTR>(request->GetName());
    FakeEngineControl::PutSingle(2, &file)(first, second);
  };
  FakeEngineControl::Script(23, open);
  ASSERT_TRUE(Choose(ID_FILE_OPEN_SOURCE, "Open File", path));
  EXPECT_EQ(asked, path);
  void *object = file.GetGUIHandle();
  EXPECT_NE(object, nullptr);
  ASSERT_TRUE(Choose(ID_FILE_OPEN_SOURCE, "Open File", path));
  EXPECT_EQ(file.GetGUIHandle(), object);
  CRecentFileList *files = MainFrame()->GetRecentList(CMainFrame::kRecentFiles);
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(std::string((*files)[0]), path);
}

// Open File of a loaded image's own source opens it as the source of the
// image's unit: the unit's window of the file comes to the front. A file of
// no image (of the same name) is not the unit's: its window stays behind.
TEST_F(SessionFileCommandsTest, OpenFileOfALoadedImagesSourceIsTheSourceOfTheImagesUnit) {
  OnlyActions every_action;
  every_action.all_but = true;
  AvailabilityScope scope(router_host_.command_state, &every_action);
  std::string path = File("main.c");
  std::ofstream(path) << "int main() { return 0; }\n";
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  CDBE_Image engine_image("app.axf");
  CImage *image = MakeImageObject(&engine_image);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(site_man_->LinkContained(image, unit), SITEMAN_Ok);
  CDBE_File of_image("main.c"), of_no_image("main.c");
  of_image.SetImage(&engine_image);
  ASSERT_EQ(site_man_->AddFileObject(&of_image, FALSE), SITEMAN_Ok);
  // The unit's window of the image's main.c.
  vyx_fakes::FakeTextDocument *doc = site_frame().NewDocument();
  CTEV3File *object = static_cast<CTEV3File *>(of_image.GetGUIHandle());
  doc->SetContents(image, nullptr, object, ITextView::kModeSource);
  vyx_fakes::FakeTextView *unit_view = doc->View();
  ASSERT_EQ(site_man_->AttachView(unit, unit_view, object), SITEMAN_Ok);

  const struct {
    const char *name;
    CDBE_File *file;
    int brought_to_front;  // the unit's window, after
  } cases[] = {
      {"the image's source", &of_image, 1},
      {"a file of no image", &of_no_image, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EngineScript open;
    open.fill = FakeEngineControl::PutSingle(2, c.file);
    FakeEngineControl::Script(23, open);
    ASSERT_TRUE(Choose(ID_FILE_OPEN_SOURCE, "Open File", path));
    EXPECT_EQ(unit_view->brought_to_front, c.brought_to_front);
  }
}

TEST_F(SessionFileCommandsTest, SaveSessionWritesTheChosenFileAndCancelWritesNothing) {
  std::string path = File("saved.ses");
  std::string before = SessionPath();
  ASSERT_TRUE(Choose(ID_FILE_SAVE_SESSION, "Save Session", ""));
  EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(Choose(ID_FILE_SAVE_SESSION, "Save Session", path));
  std::ifstream saved(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[Interface\\General]"), std::string::npos);
  EXPECT_EQ(SessionPath(), before);  // saving does not change the current session
}

TEST_F(SessionFileCommandsTest, ImportFormatsImportsTheChosenFileAndCancelImportsNothing) {
  std::string path = File("user.sdm");
  std::ofstream(path, std::ios::binary) << "formats";
  std::vector<std::string> imported;
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [&imported](LONG_PTR first, LONG_PTR) {
    CFormatImportRecord *record = reinterpret_cast<CFormatImportRecord *>(first);
    imported.push_back(record->files);
    std::strcpy(record->result, "1 format imported");
  });
  {
    testkit::MessageBoxSink boxes;
    ASSERT_TRUE(Choose(ID_FILE_IMPORT_FORMATS, "Import Formats", ""));
    EXPECT_TRUE(imported.empty());
    EXPECT_TRUE(boxes.boxes().empty());
  }
  testkit::MessageBoxSink boxes({IDOK});
  ASSERT_TRUE(Choose(ID_FILE_IMPORT_FORMATS, "Import Formats", path));
  // The file list the control reads is of lines: the one chosen file ends with "\n".
  EXPECT_EQ(imported, std::vector<std::string>{path + "\n"});
  EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"1 format imported"});
}

// ------------------------------------------------------------------ Configure Target
TEST_F(FrameCommandsTest, ARefusedTargetChoiceResetsNothingAndAsksNothing) {
  ConnectTarget();
  CTarget *connected = MainFrame()->GetConnectedTarget();
  FakeEngineControl::Reset();
  EngineScript refuse;
  refuse.action = EngineScript::fail;
  refuse.error_codes = {4098};
  FakeEngineControl::Script(32, refuse);
  testkit::MessageBoxSink boxes;
  Command(ID_OPTIONS_TARGET);
  EXPECT_EQ(EngineCalls(32), 1);
  EXPECT_EQ(EngineCalls(6), 0);
  EXPECT_EQ(MainFrame()->GetConnectedTarget(), connected);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FrameCommandsTest, AFatalErrorHeldTheEnvironmentForOneReconfiguration) {
  ConnectTarget();
  ASSERT_NE(MainFrame()->GetHeldEnvironment(), nullptr);
  FakeEngineControl::Reset();
  ScriptTargetLoad();
  // The router's fatal action is to hold the environment and reconfigure.
  ASSERT_EQ(router_->GetFatalAction(), CTEVError::DBE_HoldAndReconfigure);
  MainFrame()->SendMessage(WM_MAINFRAME_FATAL_ERROR, 0, 0);
  EXPECT_EQ(EngineCalls(32), 0);
  EXPECT_EQ(EngineCalls(6), 1);
  EXPECT_NE(MainFrame()->GetConnectedTarget(), nullptr);
  // The flag lived for that one run: the next choice is the engine's.
  EngineScript refuse;
  refuse.action = EngineScript::fail;
  refuse.error_codes = {4098};
  FakeEngineControl::Script(32, refuse);
  Command(ID_OPTIONS_TARGET);
  EXPECT_EQ(EngineCalls(32), 1);
}

// Configure Target over a target of one processor ("core", with its
// default thread): the engine's choice (32) answers an environment of the
// test's own, the connection (6) and the target's load (7) connect the same
// target again.
class ConfigureTargetTest : public FrameCommandsTest {
 protected:
  void SetUp() override {
    FrameCommandsTest::SetUp();
    thread_.SetParent(&core_);
    core_.SetDefaultThread(&thread_);
    target_.AddProcessor(&core_);
    image_.SetProcessor(&core_);
    QuietFormats();
  }
  void TearDown() override {
    if (MainFrame()) MainFrame()->ResetDebugState();
    FrameCommandsTest::TearDown();
  }
  // The connected processor's formats import without a word.
  static void QuietFormats() {
    testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [](LONG_PTR record, LONG_PTR) {
      if (record) reinterpret_cast<CFormatImportRecord *>(record)->status = 0;
    });
  }
  void ScriptReconfiguration() {
    EngineScript choose;
    choose.fill = FakeEngineControl::PutSingle(2, &chosen_);
    FakeEngineControl::Script(32, choose);
    EngineScript load;
    EngineEvent event;
    event.kind = testkit::EE_GotTargetConfig;
    CDBE_Target *target = &target_;
    CDBE_Processor *core = &core_;
    event.make_container = [target, core]() -> CDBEC_Event * {
      Populate(target, core);
      CDBEC_EventList *list = new CDBEC_EventList;
      list->AddValue(target);
      return list;
    };
    load.events = {event};
    FakeEngineControl::Script(7, load);
    QuietFormats();
  }
  // The target holds its processor again (the frame's target object empties
  // the list when it goes).
  static void Populate(CDBE_Target *target, CDBE_Processor *core) {
    target->ClearProcessors();
    target->AddProcessor(core);
  }
  std::string StoredImage() {
    return static_cast<LPCSTR>(
        main_frame_.Host()->GetSettings().GetSessionString("Images\\Image_0", "Filename", ""));
  }
  int DeletedItems(CQuillet *item) {
    int n = 0;
    for (const testkit::EngineCall &call : FakeEngineControl::Log())
      if (call.dispid == 5 && call.first == item->Handle()) n++;
    return n;
  }

  CDBE_Processor core_{"core"};
  CDBE_Thread thread_{"core thread"};
  CDBE_Image image_{"app.zof"};
  CDBE_Environment chosen_;
};

// With an image loaded the images and the action points are written first;
// the question's Yes loads the stored image again, No does not.
TEST_F(ConfigureTargetTest, TheStoredImageIsLoadedAgainOnlyWhenTheUserSaysYes) {
  core_.AddImage(&image_);
  struct Case {
    const char *name;
    int answer;
    int loads;  // engine image loads (9)
  };
  const Case kCases[] = {{"yes", IDYES, 1}, {"no", IDNO, 0}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    Populate(&target_, &core_);
    ConnectTarget();
    router_test::ObjectsScope objects(site_man_);
    ASSERT_NE(MakeImageObject(&image_), nullptr);
    main_frame_.Host()->GetSettings().DeleteSessionSection("Images");
    FakeEngineControl::Reset();
    ScriptReconfiguration();
    EngineScript refused;  // the load is refused at once: nothing waits for it
    refused.action = EngineScript::fail;
    refused.error_codes = {4098};
    FakeEngineControl::Script(9, refused);
    testkit::MessageBoxSink boxes({c.answer, IDOK, IDOK, IDOK});
    Command(ID_OPTIONS_TARGET);
    std::vector<std::string> texts = BoxTexts(boxes);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Reload the last image?");
    EXPECT_EQ(StoredImage(), "app.zof");
    EXPECT_EQ(EngineCalls(32), 1);
    EXPECT_EQ(EngineCalls(6), 1);
    EXPECT_EQ(EngineCalls(9), c.loads);
    EXPECT_EQ(DeletedItems(&chosen_), 1);  // the engine's environment handed back after the copy
    MainFrame()->ResetDebugState();
  }
}

TEST_F(ConfigureTargetTest, WithoutAnImageNothingIsAskedOrLoaded) {
  ConnectTarget();
  router_test::ObjectsScope objects(site_man_);
  FakeEngineControl::Reset();
  ScriptReconfiguration();
  testkit::MessageBoxSink boxes;
  Command(ID_OPTIONS_TARGET);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(EngineCalls(6), 1);
  EXPECT_EQ(EngineCalls(9), 0);
  EXPECT_EQ(StoredImage(), "");
  EXPECT_NE(MainFrame()->GetConnectedTarget(), nullptr);
}

// A running processor that cannot be stopped (the user keeps the debugger):
// the engine's environment is handed back and nothing else happens.
TEST_F(ConfigureTargetTest, ProcessorsThatAreNotStoppedEndTheCommand) {
  core_.AddImage(&image_);
  ConnectTarget();
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = UnitOf(&thread_);
  ASSERT_NE(unit, nullptr);
  CTarget *connected = MainFrame()->GetConnectedTarget();
  unit->SetRunning(true);
  thread_.SetRunning(true);
  FakeEngineControl::Reset();
  ScriptReconfiguration();
  EngineScript refused;
  refused.action = EngineScript::fail;
  refused.error_codes = {4098};
  FakeEngineControl::Script(19, refused);
  testkit::MessageBoxSink boxes({IDNO, IDOK, IDOK});
  MainFrame()->OnConfigureTarget();  // the update disables it while a processor runs
  thread_.SetRunning(false);
  unit->SetRunning(false);
  std::vector<std::string> texts = BoxTexts(boxes);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Reload the last image?")), 0);
  EXPECT_EQ(EngineCalls(19), 1);
  EXPECT_EQ(DeletedItems(&chosen_), 1);
  EXPECT_EQ(EngineCalls(6), 0);
  EXPECT_EQ(MainFrame()->GetConnectedTarget(), connected);
  EXPECT_EQ(UnitOf(&thread_), unit);  // the objects and their views were not reset
}

// Configure Target is grayed while the router connects (read from inside
// the engine's connection) and enabled while it is idle.
TEST_F(FrameCommandsTest, ConfigureTargetIsGrayedWhileTheRouterConnects) {
  EXPECT_FALSE(Grayed(MenuState(ID_OPTIONS_TARGET)));
  UINT during = 0;
  EngineScript connect;
  connect.fill = [this, &during](CQuillet *, CQuillet *) { during = MenuState(ID_OPTIONS_TARGET); };
  FakeEngineControl::Script(6, connect);
  ConnectTarget();
  EXPECT_TRUE(Grayed(during));
  EXPECT_FALSE(Grayed(MenuState(ID_OPTIONS_TARGET)));
}

// ------------------------------------------------------------------ help
TEST_F(FrameCommandsTest, UsingHelpAsksForTopic131) {
  CWinApp *app = AfxGetApp();
  int before = app->m_nHelpCalls;
  Command(ID_HELP_USING);
  EXPECT_EQ(app->m_nHelpCalls, before + 1);
  EXPECT_EQ(app->m_dwLastHelpData, 131u);
  EXPECT_EQ(app->m_nLastHelpCommand, UINT(HELP_CONTEXT));
}

// The registry value and the environment variable that name the folder of
// the online books, and the program started.
struct BooksCase {
  const char *name;
  const char *registry;     // null: no value
  const char *environment;  // null: not set
  INT_PTR answer;
  const char *started;
  bool box;
};
const BooksCase kBooksCases[] = {
    {"registry", "D:\\qh", "C:\\q", 42, "D:\\qh\\dtext41\\bin\\dtext.exe", false},
    {"environment", nullptr, "C:\\q", 42, "C:\\q\\dtext41\\bin\\dtext.exe", false},
    {"neither", nullptr, nullptr, 42, "\\dtext41\\bin\\dtext.exe", false},
    {"not started", nullptr, nullptr, 2, "\\dtext41\\bin\\dtext.exe", true},
};

TEST_F(FrameCommandsTest, OnlineBooksStartTheViewerFoundThroughTheProductKeyOrTheEnvironment) {
  for (const BooksCase &c : kBooksCases) {
    SCOPED_TRACE(c.name);
    // The scratch key stands for HKEY_LOCAL_MACHINE while it lives.
    router_test::ScratchProductKey key("OnlineBooks");
    if (c.registry) {
      HKEY books = nullptr;
      ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Qor Limited\\Kestova\\v1.2", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &books, nullptr),
                ERROR_SUCCESS);
      ::RegSetValueExA(books, "QORHOME", 0, REG_SZ, reinterpret_cast<const BYTE *>(c.registry),
                       DWORD(std::strlen(c.registry) + 1));
      ::RegCloseKey(books);
    }
    ::SetEnvironmentVariableA("QORHOME", c.environment);
    g_started.clear();
    g_start_answer = c.answer;
    testkit::MessageBoxSink boxes(c.box ? std::deque<int>{IDOK} : std::deque<int>{});
    Command(ID_HELP_ONLINE_BOOKS);
    ::SetEnvironmentVariableA("QORHOME", nullptr);
    EXPECT_EQ(g_started, std::vector<std::string>{c.started});
    std::vector<std::string> expected;
    if (c.box)
      expected.push_back(
          "Online books are not available,\neither because you have not installed them,\nor because they are not "
          "supplied with your version of Kva.");
    EXPECT_EQ(BoxTexts(boxes), expected);
  }
}

// ------------------------------------------------------------------ services
TEST_F(FrameCommandsTest, DisplayFormatsHandTheUserStylesOverThenRefreshEveryView) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  struct Style {
    int id;
    std::string text;
  };
  std::vector<Style> styles;
  testkit::FakeDisplayFormatControl::Script(EDM_SetDefaultStyle, [&styles](LONG_PTR first, LONG_PTR second) {
    const CDisplayDefaultStyle *style = reinterpret_cast<const CDisplayDefaultStyle *>(first ? first : second);
    if (!style) return;
    for (int id = 0; id < CDisplayDefaultStyle::kStyles; id++)
      if (style->isUserStyle(id)) styles.push_back({id, static_cast<LPCSTR>(style->getStyle(id))});
  });
  MainFrame()->SetUserFormat(CMainFrame::kFormatDecimal, 1, "%d");
  MainFrame()->SetUserFormat(CMainFrame::kFormatHex, 1, "%0X");
  MainFrame()->ApplyDisplayFormats();
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].id, 4);
  EXPECT_EQ(styles[0].text, "%0X");
  EXPECT_EQ(styles[1].id, 5);
  EXPECT_EQ(styles[1].text, "%d");
  std::vector<router_test::Told> refreshed = Notifications(SITE_RefreshAll);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0].data.GetLong(), 1);
}

// Delete All Breakpoints, Refresh All, the profiling commands and Unload
// Current Image each reach the service they name.
TEST_F(FrameCommandsTest, BreakpointRefreshProfilingAndUnloadCommandsReachTheirServices) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  CDBE_Image engine_image("app.axf");
  CImage *image = MakeImageObject(&engine_image);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(site_man_->SetCurrentImage(image), SITEMAN_Ok);

  // Every action allowed: the commands run whatever the state asks.
  OnlyActions every_action;
  every_action.all_but = true;
  AvailabilityScope scope(router_host_.command_state, &every_action);

  // Delete All Breakpoints: the breakpoints go, the watchpoints stay.
  ASSERT_TRUE(action_points().AddWatchPoint(nullptr, "0x8000", unit, 0, "", FALSE, 0, 1, ""));
  CActionPt *watch = action_points().GetAt(0);
  CDBE_AsmLine line(0x100);
  CDBE_Position position;
  position.SetAsmLine(&line);
  position.SetPositionType(DBE_POSITION_Asm);
  ASSERT_TRUE(action_points().AddBreakPointAtPosition(nullptr, unit, &position));
  ASSERT_EQ(action_points().GetCount(), 2);
  Command(ID_EXECUTE_DELETE_BREAKS);
  ASSERT_EQ(action_points().GetCount(), 1);
  EXPECT_EQ(action_points().GetAt(0), watch);

  // Refresh All: SITE_RefreshAll with 0 to every unit, and every window of
  // the shown frame waits to be drawn again whole (the frame's client area
  // and each child's, once everything was drawn).
  MainFrame()->ShowWindow(SW_SHOWNA);
  MainFrame()->RecalcLayout();
  MainFrame()->UpdateWindow();
  testkit::pump_pending();
  std::vector<HWND> children;
  for (HWND child = ::GetTopWindow(MainFrame()->m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child)) children.push_back(child);
  ASSERT_FALSE(children.empty());
  for (HWND child : children) ASSERT_FALSE(::GetUpdateRect(child, nullptr, FALSE)) << "not drawn yet";
  Command(ID_WINDOW_REFRESH_ALL);
  std::vector<router_test::Told> refreshed = Notifications(SITE_RefreshAll);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0].data.GetLong(), 0);
  for (HWND child : children) {
    CRect waiting, client;
    ::GetClientRect(child, &client);
    EXPECT_TRUE(::GetUpdateRect(child, &waiting, FALSE) && waiting == client)
        << "child " << ::GetDlgCtrlID(child) << " is not drawn again whole";
  }
  MainFrame()->ShowWindow(SW_HIDE);

  // Toggle Profiling switches it on (operation 1) and off (2); Clear
  // Collected is operation 3; Write To File is operation 4 with the file
  // chosen in the save dialog, and nothing when the dialog is cancelled.
  std::vector<std::string> operations;
  EngineScript profile;
  profile.fill = [&operations](CQuillet *first, CQuillet *) {
    if (CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(first))
      operations.push_back(std::to_string(request->GetProfileOperation()) + " " +
                           static_cast<LPCSTR>(request->GetName()));
  };
  for (int i = 0; i < 4; i++) FakeEngineControl::Script(30, profile);
  Command(ID_OPTIONS_PROFILING);
  EXPECT_TRUE(image->IsProfiling());
  Command(ID_OPTIONS_PROFILING);
  EXPECT_FALSE(image->IsProfiling());
  Command(ID_OPTIONS_PROFILE_CLEAR);
  dialogs().save_file_path = "C:\\out\\run.prf";
  dialogs().answers = {IDOK, IDCANCEL};
  Command(ID_OPTIONS_PROFILE_WRITE);
  Command(ID_OPTIONS_PROFILE_WRITE);
  EXPECT_EQ(operations, (std::vector<std::string>{"1 ", "2 ", "3 ", "4 C:\\out\\run.prf"}));

  // Unload Current Image: the image is no longer the current one.
  Command(ID_FILE_UNLOAD_IMAGE);
  CImage *current = image;
  site_man_->GetCurrentImage(current);
  EXPECT_EQ(current, nullptr);
}

// Reload Current Image asks the engine to reload the current image; its
// processor's unit is marked as reloading until the reload's event.
TEST_F(FrameCommandsTest, ReloadCurrentImageAsksTheEngineForTheCurrentImage) {
  ConnectTarget();
  OnlyActions every_action;
  every_action.all_but = true;
  AvailabilityScope scope(router_host_.command_state, &every_action);
  CDBE_Processor core("core");
  CDBE_Thread thread("main thread");
  thread.SetParent(&core);
  core.SetDefaultThread(&thread);
  CDBE_Image engine_image("app.axf");
  engine_image.SetProcessor(&core);
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  CImage *image = MakeImageObject(&engine_image);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(site_man_->SetCurrentImage(image), SITEMAN_Ok);
  std::vector<CQuillet *> reloaded;
  EngineScript reload;
  reload.fill = [&reloaded](CQuillet *first, CQuillet *) { reloaded.push_back(first); };
  FakeEngineControl::Script(10, reload);
  Command(ID_FILE_RELOAD_IMAGE);
  EXPECT_EQ(reloaded, std::vector<CQuillet *>{&engine_image});
  EXPECT_TRUE(unit->IsReloading());
  unit->SetReloading(false);
}

// Message 0x2B6C answers the Target Connection setting; the address in the
// message receives it only when the frame's own thread sent it.
TEST_F(FrameCommandsTest, TheTargetConnectionIsWrittenOnlyForTheFramesOwnThread) {
  HWND frame = MainFrame()->m_hWnd;
  ASSERT_EQ(MainFrame()->SendMessage(0x2B6D, 0, 3), 0);
  int mine = 0;
  EXPECT_EQ(MainFrame()->SendMessage(0x2B6C, 0, reinterpret_cast<LPARAM>(&mine)), 3);
  EXPECT_EQ(mine, 3);
  EXPECT_EQ(MainFrame()->SendMessage(0x2B6C, 0, 0), 3);
  int theirs = 0;
  LRESULT answer = -1;
  router_engine_test::EngineThread other(
      [frame, &theirs, &answer] { answer = ::SendMessageA(frame, 0x2B6C, 0, reinterpret_cast<LPARAM>(&theirs)); });
  ASSERT_TRUE(testkit::pump_until(other.is_done(), testkit::kGenerousWaitMs));
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(theirs, 0);
}

TEST_F(FrameCommandsTest, TheTabSizeGoesToEveryUnit) {
  CDBE_Thread first("first"), second("second");
  router_test::ObjectsScope objects(site_man_);
  CUnit *a = MakeUnit(&first);
  CUnit *b = MakeUnit(&second);
  MainFrame()->BroadcastTabSize();
  std::vector<router_test::Told> told = Notifications(SITE_TabSize);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].unit, a);
  EXPECT_EQ(told[1].unit, b);
  EXPECT_EQ(told[0].data.GetLong(), 4);
  EXPECT_EQ(told[1].data.GetLong(), 4);
}

TEST_F(FrameCommandsTest, TheFontsGoToEveryUnitFixedThenGeneral) {
  CDBE_Thread first("first"), second("second");
  router_test::ObjectsScope objects(site_man_);
  CUnit *a = MakeUnit(&first);
  CUnit *b = MakeUnit(&second);
  MainFrame()->BroadcastViewFonts();
  std::vector<std::pair<CUnit *, int>> told;
  for (const vyx_fakes::BarRequest &request : views().requests)
    if (request.code == SITE_FixedFont || request.code == SITE_GeneralFont)
      told.push_back({request.unit, request.code});
  std::vector<std::pair<CUnit *, int>> expected = {{a, SITE_FixedFont},
                                                   {a, SITE_GeneralFont},
                                                   {b, SITE_FixedFont},
                                                   {b, SITE_GeneralFont}};
  EXPECT_EQ(told, expected);
  for (const router_test::Told &fixed : Notifications(SITE_FixedFont))
    EXPECT_EQ(static_cast<const void *>(fixed.data), static_cast<const void *>(&MainFrame()->GetFixedFont()));
  for (const router_test::Told &general : Notifications(SITE_GeneralFont))
    EXPECT_EQ(static_cast<const void *>(general.data), static_cast<const void *>(&MainFrame()->GetGeneralFont()));
}

// ------------------------------------------------------------------ console log
TEST_F(FrameCommandsTest, TheConsoleLogRoutesItsTenRequestsInOrder) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  unit->SetRunning(true);
  site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Console), unit);
  site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Comms), unit);
  Command(ID_CONSOLE_LOG);
  // Done when the last console request and the comms channel's text have
  // come (the last read, of the comms channel, answers at once).
  auto arrived = [this] {
    int console = 0, comms = 0;
    for (const router_test::Routed &routed : RoutedRequests()) {
      if (routed.view == PROCVIEW_Console) console++;
      if (routed.view == PROCVIEW_Comms && routed.kind == 8) comms++;
    }
    return console == 7 && comms == 1;
  };
  ASSERT_TRUE(testkit::pump_until(arrived));
  std::vector<int> console_kinds;
  std::vector<std::string> console_texts;
  std::vector<std::string> comms;
  for (const router_test::Routed &routed : RoutedRequests()) {
    if (routed.view == PROCVIEW_Console) {
      console_kinds.push_back(routed.kind);
      console_texts.push_back(routed.text);
    } else if (routed.kind == 8) {
      comms.push_back(routed.text);
    }
  }
  EXPECT_EQ(console_kinds, (std::vector<int>{2, 3, 4, 4, 4, 5, 4}));
  ASSERT_EQ(console_texts.size(), 7u);
  EXPECT_EQ(console_texts[0], "Please enter some text");
  EXPECT_EQ(console_texts[2], "1");
  EXPECT_EQ(console_texts[3], "\r");
  EXPECT_EQ(console_texts[4], "\n");
  EXPECT_EQ(console_texts[6], "2");
  EXPECT_EQ(comms, std::vector<std::string>{"ABCD"});
}

// Closed while the worker waits for its first request to be handled: the
// router releases it and closing waits for it to end before the router
// could go; nothing reaches the views after.
TEST_F(FrameCommandsTest, ClosingDuringTheConsoleLogEndsItsWorkerFirst) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  unit->SetRunning(true);
  site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Console), unit);
  Command(ID_CONSOLE_LOG);
  ASSERT_TRUE(MainFrame()->IsConsoleLogRunning());
  main_frame_.Close();
  ASSERT_EQ(MainFrame(), nullptr);
  EXPECT_TRUE(router_->IsShuttingDown());
  testkit::pump_pending();
  EXPECT_TRUE(RoutedRequests().empty());
}

// A frame whose window goes without closing (the router stays) ends its
// console log's worker and lets go of the run all the same.
TEST_F(FrameCommandsTest, AFrameDestroyedWithoutClosingLetsGoOfItsConsoleLog) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  unit->SetRunning(true);
  site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Console), unit);
  int before = CMainFrame::GetConsoleLogRunCount();
  Command(ID_CONSOLE_LOG);
  ASSERT_EQ(CMainFrame::GetConsoleLogRunCount(), before + 1);
  main_frame_.Destroy();
  ASSERT_EQ(MainFrame(), nullptr);
  EXPECT_EQ(CMainFrame::GetConsoleLogRunCount(), before);
}

// ------------------------------------------------------------------ update
TEST_F(FrameCommandsTest, WithoutATargetOnlyTheRestrictedCommandsAreEnabled) {
  EXPECT_FALSE(Grayed(MenuState(ID_FILE_EXIT)));
  EXPECT_TRUE(Grayed(MenuState(ID_FILE_LOAD_IMAGE)));
  EXPECT_TRUE(Grayed(MenuState(ID_OPTIONS_STATUS_BAR)));
  EXPECT_FALSE(Grayed(MenuState(ID_OPTIONS_TARGET)));
}

TEST_F(FrameCommandsTest, SystemViewChecksFollowTheirBarsWithoutAUnit) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  ASSERT_EQ(site_man_->SetCurrentUnit(nullptr, nullptr), SITEMAN_Ok);
  CUnit *current = nullptr;
  site_man_->GetCurrentUnit(current);
  ASSERT_EQ(current, nullptr);
  IViewBar *output = site_frame().OpenBar(site_man_->SystemDescriptor(SYSVIEW_Output), nullptr, true);
  EXPECT_TRUE(Grayed(MenuState(ID_PROCVIEW_REGISTERS)));
  EXPECT_TRUE(Checked(MenuState(ID_SYSVIEW_OUTPUT)));
  site_frame().ShowViewBar(output, FALSE);
  EXPECT_FALSE(Checked(MenuState(ID_SYSVIEW_OUTPUT)));
  EXPECT_FALSE(Checked(MenuState(ID_SYSVIEW_WATCH)));  // no bar
}

TEST_F(FrameCommandsTest, DisassemblyModesAreCheckedByTheProcessorsModeWithTheView) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = CurrentUnit(&thread);
  struct Mode {
    UINT id;
    bool checked;
  };
  const Mode kModes[] = {{ID_OPTIONS_MODE_QOR, true},
                         {ID_OPTIONS_MODE_MIXED, false},
                         {ID_OPTIONS_MODE_LISK, false},
                         {ID_OPTIONS_MODE_BYTECODE, false}};
  for (const Mode &mode : kModes) EXPECT_TRUE(Grayed(MenuState(mode.id))) << mode.id;  // no view
  DisassemblyView(unit);
  for (const Mode &mode : kModes) {
    UINT state = MenuState(mode.id);
    EXPECT_FALSE(Grayed(state)) << mode.id;
    EXPECT_EQ(Checked(state), mode.checked) << mode.id;
  }
}

// Every id of the update tables is enabled by its own action and by no
// other: allowed alone it enables the command, refused alone it disables
// it.  The disassembly modes have a unit with its disassembly view open.
TEST_F(FrameCommandsTest, EveryUpdatedCommandFollowsItsOwnAction) {
  struct Row {
    UINT id;
    int action;
  };
  // clang-format off
  const Row kRows[] = {
      // id, action
      {32772, GUI_LoadImage}, {32875, GUI_LoadSymbols}, {32876, GUI_ReloadImage}, {32885, GUI_UnloadImage}, {33012, GUI_OpenFile}, {32872, GUI_LoadMemory}, {32871, GUI_SaveMemory}, {32879, GUI_FlashDownload},
      {32873, GUI_LoadSession}, {32874, GUI_SaveSession}, {33005, GUI_ImportFormats}, {32779, GUI_Exit}, {32877, GUI_SearchSource}, {32878, GUI_SearchMemory}, {32810, GUI_RegistersView}, {32783, GUI_WatchView},
      {32880, GUI_VariablesView}, {32812, GUI_BacktraceView}, {32813, GUI_MemoryView}, {33013, GUI_MemoryView}, {32881, GUI_LowLevelView}, {32882, GUI_CommsView}, {32823, GUI_ConsoleView}, {32814, GUI_DisassemblyView},
      {32784, GUI_OpenSource}, {32936, GUI_DeleteAllBreakpoints}, {32821, GUI_RtosView}, {59393, GUI_StatusBar}, {32840, GUI_Go}, {32841, GUI_Stop}, {32843, GUI_StepIn}, {32842, GUI_Step},
      {32844, GUI_StepOut}, {32846, GUI_ShowExecutionContext}, {32915, GUI_ClearProfile}, {32916, GUI_WriteProfile}, {32860, GUI_ConfigureInterface}, {32861, GUI_ConfigureToolbox}, {32862, GUI_ConfigureTarget}, {33010, GUI_ConfigureProcessor},
      {32859, GUI_ProfilingButton}, {32802, GUI_SourcePath}, {57650, GUI_Cascade}, {57651, GUI_Tile}, {57652, GUI_Tile}, {57649, GUI_ArrangeIcons}, {32939, GUI_Refresh}, {57667, GUI_HelpContents},
      {57666, GUI_HelpTopics}, {57668, GUI_UsingHelp}, {57664, GUI_About}, {33991, GUI_Tracing},
      // with a check mark
      {32786, GUI_ControlMonitorView}, {32787, GUI_SystemRegistersView}, {32788, GUI_SystemWatchView}, {32792, GUI_OutputView}, {32795, GUI_CommandLineView}, {32927, GUI_WatchpointsView}, {32926, GUI_BreakpointsView}, {32891, GUI_InternalsView},
      {32913, GUI_ToggleProfiling}, {33009, GUI_Refresh},
      // the disassembly modes
      {32895, GUI_ModeQor}, {32896, GUI_ModeLisk}, {33007, GUI_ModeLisk}, {32894, GUI_ModeMixed},
  };
  // clang-format on
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  DisassemblyView(CurrentUnit(&thread));
  struct Probe : public CCmdUpdate {
    BOOL enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn; }
  };
  OnlyActions availability;
  AvailabilityScope scope(router_host_.command_state, &availability);
  for (const Row &row : kRows) {
    for (bool all_but : {false, true}) {
      availability.actions = {row.action};
      availability.all_but = all_but;
      Probe probe;
      probe.m_nID = row.id;
      MainFrame()->OnUpdateCommandUI(&probe);
      EXPECT_EQ(probe.enabled, all_but ? FALSE : TRUE) << row.id << (all_but ? " refused" : " allowed");
    }
  }
  // The Trace view also needs GUI_Tracing.
  const struct {
    std::set<int> allowed;
    BOOL enabled;
  } kTraceView[] = {{{GUI_TraceView, GUI_Tracing}, TRUE}, {{GUI_TraceView}, FALSE}, {{GUI_Tracing}, FALSE}};
  for (const auto &c : kTraceView) {
    availability.actions = c.allowed;
    availability.all_but = false;
    Probe probe;
    probe.m_nID = 32937;
    MainFrame()->OnUpdateCommandUI(&probe);
    EXPECT_EQ(probe.enabled, c.enabled) << c.allowed.size();
  }
}

// Without a trace state the trace menu's commands are disabled, whatever
// the command availability says.
TEST_F(FrameCommandsTest, TheTraceMenusCommandsNeedATraceState) {
  ConnectTarget();
  ASSERT_EQ(MainFrame()->GetTraceState(), 0);
  struct Probe : public CCmdUpdate {
    BOOL enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn; }
  };
  for (UINT id : {33990u, 33992u, 33993u}) {
    Probe probe;
    probe.m_nID = id;
    MainFrame()->OnUpdateCommandUI(&probe);
    EXPECT_EQ(probe.enabled, FALSE) << id;
  }
}

// Timed Refresh is on the Window menu of a document's menu: its update is
// read through a command-update record.
TEST_F(FrameCommandsTest, TimedRefreshIsCheckedWhileOn) {
  struct Probe : public CCmdUpdate {
    int check = -1;
    void SetCheck(int nCheck) override { check = nCheck; }
  };
  for (int on : {1, 0}) {
    MainFrame()->OnTimedRefresh();  // the toggle of Timed Refresh
    Probe probe;
    probe.m_nID = ID_WINDOW_TIMED_REFRESH;
    MainFrame()->OnUpdateCommandUI(&probe);
    EXPECT_EQ(probe.check, on);
  }
}

// Options > Status Bar is checked while the status bar is shown.
TEST_F(FrameCommandsTest, StatusBarIsCheckedWhileShown) {
  struct Probe : public CCmdUpdate {
    int check = -1;
    void SetCheck(int nCheck) override { check = nCheck; }
  };
  CStatusBar &bar = MainFrame()->GetStatusBar();
  for (BOOL shown : {TRUE, FALSE, TRUE}) {
    MainFrame()->ShowControlBar(&bar, shown, FALSE);
    Probe probe;
    probe.m_nID = ID_OPTIONS_STATUS_BAR;
    MainFrame()->OnUpdateCommandUI(&probe);
    EXPECT_EQ(probe.check, shown ? 1 : 0);
  }
}

TEST_F(FrameCommandsTest, GoAndStopButtonsFollowTheRunningUnitsCapabilities) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  CDBE_LocalOptions options;
  thread.SetLocalOptions(&options);
  router_test::ObjectsScope objects(site_man_);
  CurrentUnit(&thread);
  struct Case {
    const char *name;
    bool running;
    int capability;  // set to 1; -1 none
    bool go, stop;
  };
  const Case kCases[] = {
      {"stopped", false, -1, true, false},
      {"running without 66", true, -1, false, false},
      {"running with 68", true, 68, false, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    for (unsigned short &allowed : options.RT_AllowedWhileRunning) allowed = 0;
    if (c.capability >= 0) options.RT_AllowedWhileRunning[c.capability] = 1;
    thread.SetRunning(c.running);
    EXPECT_EQ((ButtonState(IDR_TOOLBAR_EXECUTE, ID_EXECUTE_GO) & TBSTATE_ENABLED) != 0, c.go);
    EXPECT_EQ((ButtonState(IDR_TOOLBAR_EXECUTE, ID_EXECUTE_STOP) & TBSTATE_ENABLED) != 0, c.stop);
  }
  thread.SetRunning(false);
}

// A key of a command its update refuses runs nothing; while the unit's
// processor runs, the status bar's message says that the running target is
// why.  Stopped, a refused key (Stop) does not say so.
TEST_F(FrameCommandsTest, AKeyRefusedWhileTheProcessorRunsSaysWhyInTheStatusBar) {
  ConnectTarget();
  CDBE_Thread thread("main thread");
  CDBE_LocalOptions options;
  options.RT_AllowedWhileRunning[68] = 1;
  thread.SetLocalOptions(&options);
  router_test::ObjectsScope objects(site_man_);
  CurrentUnit(&thread);
  CStatusBar &bar = MainFrame()->GetStatusBar();
  const std::string kWhy = "Not allowed while the target is running: stop it first.";
  const struct {
    const char *name;
    bool running;
    UINT id;
    bool says_why;
  } kCases[] = {
      {"Go while running", true, ID_EXECUTE_GO, true},
      {"Step while running", true, ID_EXECUTE_STEP, true},
      {"Stop while stopped", false, ID_EXECUTE_STOP, false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    FakeEngineControl::Reset();
    thread.SetRunning(c.running);
    MainFrame()->SetMessageText("before");
    Command(c.id);
    const std::string message = static_cast<const char *>(bar.GetPaneText(0));
    EXPECT_EQ(message == kWhy, c.says_why) << message;
    // Go (17), Step (15) and Stop (19) reach no engine.
    EXPECT_EQ(EngineCalls(17) + EngineCalls(15) + EngineCalls(19), 0);
  }
  thread.SetRunning(false);
}

TEST_F(FrameCommandsTest, AnIdWithoutARowIsDisabledAndLoggedOnceWithoutABox) {
  testkit::MessageBoxSink boxes;
  const UINT kNoRow = 32001;
  ASSERT_FALSE(CMainFrame::HasUpdateRow(kNoRow));
  struct Probe : public CCmdUpdate {
    int enables = 0;
    BOOL last = TRUE;
    void Enable(BOOL bOn) override {
      enables++;
      last = bOn;
    }
  };
  // The scratch log is named by the process id, which a later run may get
  // again: only the lines of this run count.
  auto logged = [] {
    std::ifstream log(testkit::dump_log_path());
    std::string line;
    int lines = 0;
    while (std::getline(log, line))
      if (line.find("32001") != std::string::npos) lines++;
    return lines;
  };
  const int before = logged();
  for (int pass = 0; pass < 50; pass++) {
    Probe probe;
    probe.m_nID = kNoRow;
    MainFrame()->OnUpdateCommandUI(&probe);
    EXPECT_EQ(probe.enables, 1);
    EXPECT_FALSE(probe.last);
  }
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(logged(), before + 1);
}

}  // namespace frame_commands_test

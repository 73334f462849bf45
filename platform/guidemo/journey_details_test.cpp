// Details a user meets in a session with the windowed debugger: vyx.exe over
// the debug engine, the default display-format control and the view controls
// (registered for the user) on the simulator with the sample program, driven
// from this process through the system's window interfaces.
//
// - Go and Step before any image is loaded: the engine refuses them (its
//   words in the Output view) and the status bar's operation pane, which
//   showed "Running Image" or "Stepping Image" while the request was under
//   way, is empty again.
// - File > Load Image, File > Open File and Options > Configure Interface
//   open centred on the main window, as the debugger's other dialogs do.
// - Stopped in main, File > Open File with sample.c: the image's own
//   source, so the unit's window of it comes to the front (no window of no
//   unit is made); F9 there sets a point on line 30, and on line 35 (no
//   code) its box says why ("The position names no code address") before
//   "Failed to set breakpoint(s)."; Processor Views > Source still offers
//   the image's source files (the Open Source dialog).  A file no image
//   knows is not opened; the Output view says why.
// - Stopped in main (line 37), the pc written as 0x8088 in the Registers
//   view (the value cell double-clicked, the new value typed): the Backtrace
//   view's first frame is fill at line 30, and the Disassembly view's
//   execution marker stands on one row, the row of 0x8088 (the row's text,
//   copied as a whole line, begins with its address).
//
// Worked from sample.c and sample.s: main opens on line 37; line 30
// of fill starts at 0x8088.  The status bar's panes: 0 the message, 1 the
// operation text.  Pictures go beside the demo's (demo-gui/journey-*.png).
// Every wait has a bound and ends at once when the debugger shows a box it
// was not asked for, or ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "png_image.h"
#include "remote_windows.h"
#include "time_limit.h"
#include "vyx_icon_colours.h"
#include "window_harness.h"

namespace journey_details_test {
namespace {

// The main frame's commands (the program's resources).
const unsigned kLoadImage = 32772, kOpenFile = 33012, kSource = 32784, kGo = 32840, kStep = 32842,
               kRegisters = 32810, kDisassembly = 32814, kBacktrace = 32812, kConfigureInterface = 32860,
               kBreakpoints = 32926, kCopy = 57634, kExit = 32779;
// The status bar's window id and its pane of the operation text.
const int kStatusBar = 59393, kOperationPane = 1;
// The margin icons of an execution place: the context and the PC marker,
// drawn from the left of the margin; a click this far in falls in the
// margin, left of its border (which a click moves).
const int kContextMarker = 197, kPCMarker = 202;
const int kIconColumn = 12, kMarginClickX = 6;
const char kRefused[] = "Cannot execute in the present state";
const char kNoCode[] = "The position names no code address";
const char kBreakFailed[] = "Failed to set breakpoint(s).";
const char kNotASource[] = "The image names no such source file";

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Asks again every 100 ms until the condition holds or the bound passes.
bool Eventually(const std::function<bool()> &condition, unsigned long usual_ms = 60000) {
  const DWORD bound = DWORD(testkit::time_limit_ms(usual_ms));
  for (DWORD start = GetTickCount();;) {
    if (condition()) return true;
    if (GetTickCount() - start > bound) return condition();
    Sleep(100);
  }
}

size_t Occurrences(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

testkit::Rgb IconColour(int icon) {
  for (const VyxIconColour &entry : kVyxIconColours)
    if (entry.icon == icon) return testkit::Rgb{entry.red, entry.green, entry.blue};
  return testkit::Rgb{};
}

// The text on the clipboard (empty when none).
std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char *chars = static_cast<const char *>(GlobalLock(data))) text = chars;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// A visible descendant of a window of the class (the last one), or null.
HWND VisibleChild(HWND root, const char *kind) {
  HWND found = nullptr;
  for (HWND child : guidemo::descendants(root))
    if (IsWindowVisible(child) && guidemo::class_of(child) == kind) found = child;
  return found;
}

// The text view of a source or disassembly window: its largest descendant
// without children of its own (the splitter holds it with its scroll bars).
HWND TextViewOf(HWND window) {
  HWND best = nullptr;
  long best_area = 0;
  for (HWND child : guidemo::descendants(window)) {
    if (!IsWindowVisible(child) || GetWindow(child, GW_CHILD) || guidemo::class_of(child) == "ScrollBar") continue;
    RECT client;
    GetClientRect(child, &client);
    long area = long(client.right) * long(client.bottom);
    if (area > best_area) best = child, best_area = area;
  }
  return best;
}

// The rows of a text view's margin that show an execution marker (the
// context or the PC marker's colour in the icon column): the middle of each
// run of such pixel rows, in the view's client coordinates.
std::vector<int> MarkedRows(HWND view) {
  std::vector<int> rows;
  testkit::Picture picture;
  if (!testkit::capture_window(view, picture)) return rows;
  POINT origin = {0, 0};
  ClientToScreen(view, &origin);
  RECT place = {};
  GetWindowRect(view, &place);
  const int left = origin.x - place.left, top = origin.y - place.top;
  int run_start = -1;
  for (int y = top; y <= picture.height; y++) {
    const RECT pixels = {left, y, left + kIconColumn, y + 1};
    bool marked = y < picture.height && (testkit::rect_has_color(picture, pixels, IconColour(kContextMarker)) ||
                                         testkit::rect_has_color(picture, pixels, IconColour(kPCMarker)));
    if (marked && run_start < 0) run_start = y;
    if (!marked && run_start >= 0) {
      rows.push_back((run_start + y) / 2 - top);
      run_start = -1;
    }
  }
  return rows;
}

class DetailsJourney : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
      ASSERT_EQ(testkit::register_control_library(library), S_OK) << library;
  }

  void TearDown() override {
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  // Starts the debugger in the programs' folder and waits until its target's
  // processor is in the Control view.
  ::testing::AssertionResult Start(const std::string &arguments) {
    std::string command = ProgramFolder() + "vyx.exe " + arguments;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(), &start,
                        &process_))
      return ::testing::AssertionFailure() << "vyx.exe could not be started";
    if (!Eventually([this] { return (frame_ = guidemo::main_window(process_.dwProcessId)) != nullptr; }))
      return ::testing::AssertionFailure() << "vyx.exe showed no main window";
    return ViewShows("Control", "CORVEL_A");
  }

  void Command(unsigned id) { PostMessageA(frame_, WM_COMMAND, id, 0); }

  // Waits for a state; a box the journey did not ask for, or the program's
  // end, fails the wait at once with what it shows.
  ::testing::AssertionResult Await(const std::string &what, const std::function<bool()> &condition) {
    std::string trouble;
    bool seen = Eventually([&] {
      if (HWND box = guidemo::process_dialog(process_.dwProcessId)) trouble = "vyx.exe shows a box: " + Said(box);
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) trouble = "vyx.exe has ended";
      return !trouble.empty() || condition();
    });
    if (seen && trouble.empty()) return ::testing::AssertionSuccess();
    Picture("journey-details-failed.png");
    return ::testing::AssertionFailure() << what << ": " << (trouble.empty() ? "not seen in time" : trouble);
  }

  // The dialog of the debugger titled so, waited for.
  HWND Dialog(const std::string &title) {
    HWND dialog = nullptr;
    Eventually([&] {
      for (HWND window : guidemo::process_windows(process_.dwProcessId))
        if (guidemo::class_of(window) == "#32770" && guidemo::text_of(window) == title) dialog = window;
      return dialog != nullptr;
    });
    return dialog;
  }
  ::testing::AssertionResult Closed(HWND dialog) {
    if (Eventually([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the dialog \"" << guidemo::text_of(dialog) << "\" stays open";
  }

  // A dialog stands centred on the main window (a pixel off for an odd size).
  void ExpectCentred(HWND dialog, const std::string &title) {
    RECT shown = {}, main = {};
    GetWindowRect(dialog, &shown);
    GetWindowRect(frame_, &main);
    EXPECT_NEAR((shown.left + shown.right) / 2, (main.left + main.right) / 2, 1) << title;
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (main.top + main.bottom) / 2, 1) << title;
  }

  // A file dialog a command opens: it stands centred on the main window, and
  // the path typed into its file name box (its first edit box that takes
  // text) is chosen.
  void ChooseFile(unsigned command, const std::string &title, const std::string &path) {
    Command(command);
    HWND dialog = Dialog(title);
    ASSERT_NE(dialog, nullptr) << title << ": no dialog";
    ExpectCentred(dialog, title);
    HWND name_box = nullptr;
    for (HWND child : guidemo::descendants(dialog))
      if (!name_box && guidemo::class_of(child) == "Edit" && IsWindowVisible(child) &&
          (GetWindowLongA(child, GWL_STYLE) & ES_READONLY) == 0)
        name_box = child;
    ASSERT_NE(name_box, nullptr) << title << ": no file name box";
    guidemo::type_line(name_box, path);
    ASSERT_TRUE(Closed(dialog));
  }

  // The bar of a view: titled with the view's title, alone or after the
  // unit's name.
  HWND Bar(const std::string &title) const {
    for (HWND child : guidemo::descendants(frame_)) {
      if (!IsWindowVisible(child)) continue;
      std::string text = guidemo::text_of(child);
      if (text == title || (text.size() > title.size() + 3 &&
                            text.compare(text.size() - title.size() - 3, std::string::npos, " - " + title) == 0))
        return child;
    }
    return nullptr;
  }
  // What a view shows: its lists' and boxes' texts and its tree's items.
  std::string ViewText(const std::string &title) const {
    HWND bar = Bar(title);
    if (!bar) return std::string();
    std::string text = guidemo::shown_text(bar, process_.dwProcessId);
    for (HWND child : guidemo::descendants(bar))
      if (guidemo::class_of(child) == WC_TREEVIEWA)
        for (const std::string &item : guidemo::tree_texts(child, process_.dwProcessId)) text += item + "\n";
    return text;
  }
  ::testing::AssertionResult ViewShows(const std::string &title, const std::string &expect) {
    ::testing::AssertionResult seen =
        Await("the " + title + " view", [&] { return ViewText(title).find(expect) != std::string::npos; });
    if (!seen) seen << " (waiting for \"" << expect << "\"; it shows:\n" << ViewText(title) << ")";
    return seen;
  }
  ::testing::AssertionResult OpenView(const std::string &title, unsigned command) {
    if (!Bar(title)) Command(command);
    return Await("the " + title + " view opening", [&] { return Bar(title) != nullptr; });
  }
  // The MDI child whose title begins with the text (a window of a unit's
  // begins with the unit's name, a disassembly window's title ends with the
  // time it was made).
  HWND MdiWindow(const std::string &title_start) const {
    for (HWND child : guidemo::descendants(frame_))
      if (IsWindowVisible(child) && guidemo::text_of(child).rfind(title_start, 0) == 0 && GetParent(child) &&
          guidemo::class_of(GetParent(child)) == "MDIClient")
        return child;
    return nullptr;
  }

  // The MDI child in front.
  HWND ActiveWindow() const {
    HWND client = nullptr;
    for (HWND child : guidemo::descendants(frame_))
      if (!client && guidemo::class_of(child) == "MDIClient") client = child;
    return client ? reinterpret_cast<HWND>(guidemo::send_to(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
  }

  // A key pressed on a window so many times.
  static void Keys(HWND window, WPARAM key, int times) {
    for (int i = 0; i < times; i++) {
      PostMessageA(window, WM_KEYDOWN, key, 1);
      PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    }
  }

  // The box the debugger shows next, waited for: its picture kept, OK
  // pressed; what it says ("caption: text").
  std::string AnswerBox(const std::string &picture) {
    HWND box = nullptr;
    Eventually([&] { return (box = guidemo::process_dialog(process_.dwProcessId)) != nullptr; });
    if (!box) return "no box";
    std::string said = Said(box);
    Picture(picture, box);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(Closed(box));
    return said;
  }

  // The length of a status pane's text.
  int PaneLength(int pane) const {
    return LOWORD(guidemo::send_to(GetDlgItem(frame_, kStatusBar), SB_GETTEXTLENGTHA, WPARAM(pane), 0));
  }

  // Closes the debugger as the user does (File > Exit).
  ::testing::AssertionResult Exit() {
    Command(kExit);
    if (Eventually([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "vyx.exe did not end after File > Exit";
  }

  // A picture of a window of the debugger (its main window by default).
  void Picture(const std::string &name, HWND window = nullptr) {
    if (!window) window = frame_;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::string folder = ProgramFolder() + "..\\demo-gui";
    CreateDirectoryA(folder.c_str(), nullptr);
    testkit::Picture picture;
    std::string path = folder + "\\" + name;
    EXPECT_TRUE(testkit::capture_window(window, picture) && testkit::write_png_file(path, picture)) << path;
  }

  static std::string Said(HWND box) {
    std::string text = guidemo::text_of(box) + ": ";
    for (HWND child : guidemo::descendants(box))
      if (guidemo::class_of(child) == "Static") text += guidemo::text_of(child);
    return text;
  }

  PROCESS_INFORMATION process_ = {};
  HWND frame_ = nullptr;
};

TEST_F(DetailsJourney, RefusedRunsTheFileDialogsAndTheImagesSources) {
  ASSERT_TRUE(Start("-nologo -restore_default"));

  // No image: Go and Step are refused, and nothing is said to run.
  size_t refusals = 0;
  for (unsigned command : {kGo, kStep}) {
    SCOPED_TRACE(command == kGo ? "Go" : "Step");
    Command(command);
    refusals++;
    ASSERT_TRUE(Await("the refusal in the Output view",
                      [&] { return Occurrences(ViewText("Output"), kRefused) >= refusals; }));
    EXPECT_EQ(PaneLength(kOperationPane), 0);
  }
  Picture("journey-details-refused-runs.png");

  // File > Load Image: centred; the sample's full path typed.
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kLoadImage, "Load Image", ProgramFolder() + "sample.elf"));
  ASSERT_TRUE(ViewShows("Control", "sample.elf"));

  // Go: the load's breakpoint on main stops it.
  ASSERT_TRUE(OpenView("Backtrace", kBacktrace));
  Command(kGo);
  ASSERT_TRUE(ViewShows("Backtrace", "main  sample.c  37"));

  // File > Open File: centred; sample.c's full path typed. It is the
  // image's own source: the unit's window of it, which the stop opened,
  // comes to the front, and no window of no unit is made.
  ASSERT_TRUE(OpenView("Breakpoints", kBreakpoints));
  ASSERT_TRUE(Await("the unit's sample.c window", [&] { return MdiWindow("CORVEL_A - sample.c") != nullptr; }));
  HWND unit_source = MdiWindow("CORVEL_A - sample.c");
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kOpenFile, "Open File", ProgramFolder() + "sample.c"));
  ASSERT_TRUE(Await("the unit's sample.c window in front", [&] { return ActiveWindow() == unit_source; }));
  EXPECT_EQ(MdiWindow("sample.c"), nullptr) << "a window of no unit was opened";

  // F9 there, seven rows above the stop's caret (line 37): a point on line
  // 30. F9 five rows below, on line 35 (empty): the box says why no point
  // was set.
  HWND unit_text = TextViewOf(unit_source);
  ASSERT_NE(unit_text, nullptr) << "the sample.c window has no text view";
  Keys(unit_text, VK_UP, 7);
  Keys(unit_text, VK_F9, 1);
  ASSERT_TRUE(ViewShows("Breakpoints", "sample.c:30"));
  Keys(unit_text, VK_DOWN, 5);
  Keys(unit_text, VK_F9, 1);
  std::string said = AnswerBox("journey-details-no-code-box.png");
  EXPECT_NE(said.find(kNoCode), std::string::npos) << said;
  EXPECT_NE(said.find(kBreakFailed), std::string::npos) << said;
  EXPECT_EQ(Occurrences(ViewText("Breakpoints"), "sample.c:"), 2u) << ViewText("Breakpoints");

  // File > Open File of a file no image knows (the demo's script): the
  // engine opens only the loaded images' sources, so no window is made (a
  // window of no unit, where F9 says why, comes only from elsewhere) and the
  // Output view says why.
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kOpenFile, "Open File", ProgramFolder() + "demo-gui.script"));
  ASSERT_TRUE(ViewShows("Output", kNotASource));
  EXPECT_EQ(MdiWindow("demo-gui.script"), nullptr);

  // Processor Views > Source: the Open Source dialog with the image's file.
  Command(kSource);
  HWND source = Dialog("Open Source");
  ASSERT_NE(source, nullptr) << "Processor Views > Source opened no dialog";
  EXPECT_NE(guidemo::shown_text(source, process_.dwProcessId).find("sample.c"), std::string::npos);
  PostMessageA(source, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(Closed(source));

  // Options > Configure Interface: centred.
  Command(kConfigureInterface);
  HWND sheet = Dialog("Configure Interface");
  ASSERT_NE(sheet, nullptr) << "Options > Configure Interface opened no sheet";
  ExpectCentred(sheet, "Configure Interface");
  Picture("journey-details-configure-interface.png");
  PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(Closed(sheet));

  ASSERT_TRUE(Exit());
}

TEST_F(DetailsJourney, ThePCWrittenInTheRegistersViewMovesTheBacktraceAndTheDisassembly) {
  ASSERT_TRUE(Start("-nologo -restore_default sample.elf"));
  ASSERT_TRUE(ViewShows("Control", "sample.elf"));
  ASSERT_TRUE(OpenView("Backtrace", kBacktrace));
  Command(kGo);
  ASSERT_TRUE(ViewShows("Backtrace", "main  sample.c  37"));
  ASSERT_TRUE(OpenView("Registers", kRegisters));
  Command(kDisassembly);
  ASSERT_TRUE(Await("the Disassembly window", [&] { return MdiWindow("CORVEL_A - Disassembly") != nullptr; }));

  // The pc's row of the Registers view: its value cell double-clicked, the
  // new value typed into the box that opens there.
  HWND list = VisibleChild(Bar("Registers"), WC_LISTVIEWA);
  ASSERT_NE(list, nullptr) << "the Registers view has no list";
  int pc_row = -1;
  ASSERT_TRUE(Await("the pc's row", [&] {
    guidemo::RemoteListView rows(list, process_.dwProcessId);
    for (int row = 0; row < rows.rows() && pc_row < 0; row++)
      if (rows.text(row, 0) == "pc") pc_row = row;
    return pc_row >= 0;
  }));
  RECT cell = guidemo::RemoteListView(list, process_.dwProcessId).item_rect(pc_row);
  ASSERT_LT(cell.top, cell.bottom) << "the pc's row has no place";
  const int x = int(guidemo::send_to(list, LVM_GETCOLUMNWIDTH, 0, 0)) + 8, y = (cell.top + cell.bottom) / 2;
  testkit::post_mouse(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  testkit::post_mouse(list, WM_LBUTTONUP, x, y);
  testkit::post_mouse(list, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  testkit::post_mouse(list, WM_LBUTTONUP, x, y);
  HWND edit = nullptr;
  ASSERT_TRUE(Await("the box of the pc's new value",
                    [&] { return (edit = VisibleChild(Bar("Registers"), "Edit")) != nullptr; }));
  guidemo::type_line(edit, "0x8088");

  // The Backtrace view: fill at line 30 first.
  ASSERT_TRUE(Await("fill first in the Backtrace view", [&] {
    return ViewText("Backtrace").rfind("fill  sample.c  30", 0) == 0;
  })) << ViewText("Backtrace");

  // The Disassembly view: one row of its margin shows the execution marker
  // (looked for by its pixels), and that row, copied as a whole line (a
  // click in its margin, then Copy), is the row of 0x8088.
  HWND disassembly = MdiWindow("CORVEL_A - Disassembly");
  guidemo::send_to(GetParent(disassembly), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(disassembly), 0);
  HWND view = TextViewOf(disassembly);
  ASSERT_NE(view, nullptr) << "the Disassembly window has no text view";
  std::vector<int> marked;
  ASSERT_TRUE(Await("the execution marker in the Disassembly view", [&] {
    marked = MarkedRows(view);
    return !marked.empty();
  }));
  ASSERT_EQ(marked.size(), 1u) << "the execution marker stands on several rows";
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  testkit::post_mouse(view, WM_LBUTTONDOWN, kMarginClickX, marked[0], MK_LBUTTON);
  testkit::post_mouse(view, WM_LBUTTONUP, kMarginClickX, marked[0]);
  Command(kCopy);
  std::string copied;
  ASSERT_TRUE(Await("the marked row copied", [&] { return !(copied = ClipboardText()).empty(); }));
  EXPECT_EQ(copied.rfind("00008088\t", 0), 0u) << copied;
  Picture("journey-details-pc-written.png");
  ASSERT_TRUE(Exit());
}

}  // namespace
}  // namespace journey_details_test

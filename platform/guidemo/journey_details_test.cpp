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
//   code) its box says why ("There is no code on this line") before
//   "Failed to set breakpoint(s)."; Processor Views > Source still offers
//   the image's source files (the Open Source dialog).  A file no image
//   knows opens in a window of no unit, titled with its path.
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

#include "journey_debugger.h"
#include "png_image.h"
#include "remote_windows.h"
#include "source_windows.h"
#include "window_harness.h"

namespace journey_details_test {
namespace {

// The status bar's pane of the operation text.
const int kOperationPane = 1;
// The margin icons of an execution place: the context and the PC marker,
// drawn from the left of the margin; a click this far in falls in the
// margin, left of its border (which a click moves).
const int kContextMarker = 197, kPCMarker = 202;
const int kIconColumn = 12, kMarginClickX = 6;
const char kRefused[] = "Cannot execute in the present state";
const char kNoCode[] = "There is no code on this line";
const char kBreakFailed[] = "Failed to set breakpoint(s).";
const char kNotASource[] = "The image names no such source file";

size_t Occurrences(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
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
    bool marked = y < picture.height &&
                  (testkit::rect_has_color(picture, pixels, guidemo::source_icon_colour(kContextMarker)) ||
                   testkit::rect_has_color(picture, pixels, guidemo::source_icon_colour(kPCMarker)));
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
  static void SetUpTestSuite() { ASSERT_TRUE(guidemo::JourneyHome::RegisterLibraries()); }

  // A dialog stands centred on the main window (a pixel off for an odd size).
  void ExpectCentred(HWND dialog, const std::string &title) {
    RECT shown = {}, main = {};
    GetWindowRect(dialog, &shown);
    GetWindowRect(vyx_.frame(), &main);
    EXPECT_NEAR((shown.left + shown.right) / 2, (main.left + main.right) / 2, 1) << title;
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (main.top + main.bottom) / 2, 1) << title;
  }

  // A file dialog a command opens: it stands centred on the main window, and
  // the path typed into its file name box (its first edit box that takes
  // text) is chosen.
  void ChooseFile(unsigned command, const std::string &title, const std::string &path) {
    vyx_.Command(command);
    HWND dialog = vyx_.Dialog(title);
    ASSERT_NE(dialog, nullptr) << title << ": no dialog";
    ExpectCentred(dialog, title);
    ASSERT_TRUE(vyx_.ChooseFile(dialog, path)) << title;
  }

  // The MDI child in front.
  HWND ActiveWindow() const {
    HWND client = vyx_.MdiClient();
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
    guidemo::wait_for([&] { return (box = guidemo::process_dialog(vyx_.process_id())) != nullptr; });
    if (!box) return "no box";
    std::string said = guidemo::box_text(box);
    Picture(picture, box);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(vyx_.Closed(box));
    return said;
  }

  // The length of a status pane's text.
  int PaneLength(int pane) const {
    return LOWORD(
        guidemo::send_to(GetDlgItem(vyx_.frame(), guidemo::kStatusBarId), SB_GETTEXTLENGTHA, WPARAM(pane), 0));
  }

  // A picture of a window of the debugger (its main window by default).
  void Picture(const std::string &name, HWND window = nullptr) { EXPECT_TRUE(vyx_.Picture(name, window)) << name; }

  guidemo::JourneyDebugger vyx_{"journey-details-failed.png"};
};

TEST_F(DetailsJourney, RefusedRunsTheFileDialogsAndTheImagesSources) {
  ASSERT_TRUE(vyx_.Start("-nologo -restore_default"));

  // No image: Go and Step are refused, and nothing is said to run.
  size_t refusals = 0;
  for (unsigned command : {guidemo::kGoCommand, guidemo::kStepCommand}) {
    SCOPED_TRACE(command == guidemo::kGoCommand ? "Go" : "Step");
    vyx_.Command(command);
    refusals++;
    ASSERT_TRUE(vyx_.Await("the refusal in the Output view",
                           [&] { return Occurrences(vyx_.ViewText("Output"), kRefused) >= refusals; }));
    EXPECT_EQ(PaneLength(kOperationPane), 0);
  }
  Picture("journey-details-refused-runs.png");

  // File > Load Image: centred; the sample's full path typed.
  ASSERT_NO_FATAL_FAILURE(
      ChooseFile(guidemo::kLoadImageCommand, "Load Image", guidemo::program_folder() + "sample.elf"));
  ASSERT_TRUE(vyx_.ViewShows("Control", "sample.elf"));

  // Go: the load's breakpoint on main stops it.
  ASSERT_TRUE(vyx_.OpenView("Backtrace", guidemo::kBacktraceCommand));
  vyx_.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx_.ViewShows("Backtrace", "main  sample.c  37"));

  // File > Open File: centred; sample.c's full path typed. It is the
  // image's own source: the unit's window of it, which the stop opened,
  // comes to the front, and no window of no unit is made.
  ASSERT_TRUE(vyx_.OpenView("Breakpoints", guidemo::kBreakpointsCommand));
  ASSERT_TRUE(vyx_.Await("the unit's sample.c window",
                         [&] { return vyx_.MdiWindowStarting("CORVEL_A - sample.c") != nullptr; }));
  HWND unit_source = vyx_.MdiWindowStarting("CORVEL_A - sample.c");
  ASSERT_NO_FATAL_FAILURE(
      ChooseFile(guidemo::kOpenFileCommand, "Open File", guidemo::program_folder() + "sample.c"));
  ASSERT_TRUE(vyx_.Await("the unit's sample.c window in front", [&] { return ActiveWindow() == unit_source; }));
  EXPECT_EQ(vyx_.MdiWindowStarting("sample.c"), nullptr) << "a window of no unit was opened";

  // F9 there, seven rows above the stop's caret (line 37): a point on line
  // 30. F9 five rows below, on line 35 (empty): the box says why no point
  // was set.
  HWND unit_text = guidemo::source_text_view(unit_source);
  ASSERT_NE(unit_text, nullptr) << "the sample.c window has no text view";
  Keys(unit_text, VK_UP, 7);
  Keys(unit_text, VK_F9, 1);
  ASSERT_TRUE(vyx_.ViewShows("Breakpoints", "sample.c:30"));
  Keys(unit_text, VK_DOWN, 5);
  Keys(unit_text, VK_F9, 1);
  std::string said = AnswerBox("journey-details-no-code-box.png");
  EXPECT_NE(said.find(kNoCode), std::string::npos) << said;
  EXPECT_NE(said.find(kBreakFailed), std::string::npos) << said;
  EXPECT_EQ(Occurrences(vyx_.ViewText("Breakpoints"), "sample.c:"), 2u) << vyx_.ViewText("Breakpoints");

  // File > Open File of a file no image knows (the demo's script): it opens
  // to be read, in a window of no unit titled with its path, and nothing is
  // said against it in the Output view.
  const std::string script = guidemo::program_folder() + "demo-gui.script";
  ASSERT_NO_FATAL_FAILURE(ChooseFile(guidemo::kOpenFileCommand, "Open File", script));
  ASSERT_TRUE(
      vyx_.Await("the window of demo-gui.script", [&] { return vyx_.MdiWindow("\\demo-gui.script") != nullptr; }));
  EXPECT_EQ(vyx_.MdiWindowStarting("CORVEL_A - demo-gui.script"), nullptr) << "a unit's window was opened";
  EXPECT_EQ(vyx_.ViewText("Output").find(kNotASource), std::string::npos) << vyx_.ViewText("Output");

  // Processor Views > Source: the Open Source dialog with the image's file.
  vyx_.Command(guidemo::kSourceCommand);
  HWND source = vyx_.Dialog("Open Source");
  ASSERT_NE(source, nullptr) << "Processor Views > Source opened no dialog";
  EXPECT_NE(guidemo::shown_text(source, vyx_.process_id()).find("sample.c"), std::string::npos);
  PostMessageA(source, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(vyx_.Closed(source));

  // Options > Configure Interface: centred.
  vyx_.Command(guidemo::kConfigureInterfaceCommand);
  HWND sheet = vyx_.Dialog("Configure Interface");
  ASSERT_NE(sheet, nullptr) << "Options > Configure Interface opened no sheet";
  ExpectCentred(sheet, "Configure Interface");
  Picture("journey-details-configure-interface.png");
  PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(vyx_.Closed(sheet));

  ASSERT_TRUE(vyx_.Exit());
}

TEST_F(DetailsJourney, ThePCWrittenInTheRegistersViewMovesTheBacktraceAndTheDisassembly) {
  ASSERT_TRUE(vyx_.Start("-nologo -restore_default sample.elf"));
  ASSERT_TRUE(vyx_.ViewShows("Control", "sample.elf"));
  ASSERT_TRUE(vyx_.OpenView("Backtrace", guidemo::kBacktraceCommand));
  vyx_.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx_.ViewShows("Backtrace", "main  sample.c  37"));
  ASSERT_TRUE(vyx_.OpenView("Registers", guidemo::kRegistersCommand));
  vyx_.Command(guidemo::kDisassemblyCommand);
  ASSERT_TRUE(vyx_.Await("the Disassembly window",
                         [&] { return vyx_.MdiWindowStarting("CORVEL_A - Disassembly") != nullptr; }));

  // The pc's row of the Registers view: its value cell double-clicked, the
  // new value typed into the box that opens there.
  HWND list = guidemo::visible_child(vyx_.Bar("Registers"), WC_LISTVIEWA);
  ASSERT_NE(list, nullptr) << "the Registers view has no list";
  int pc_row = -1;
  ASSERT_TRUE(vyx_.Await("the pc's row", [&] {
    guidemo::RemoteListView rows(list, vyx_.process_id());
    for (int row = 0; row < rows.rows() && pc_row < 0; row++)
      if (rows.text(row, 0) == "pc") pc_row = row;
    return pc_row >= 0;
  }));
  RECT cell = guidemo::RemoteListView(list, vyx_.process_id()).item_rect(pc_row);
  ASSERT_LT(cell.top, cell.bottom) << "the pc's row has no place";
  const int x = int(guidemo::send_to(list, LVM_GETCOLUMNWIDTH, 0, 0)) + 8, y = (cell.top + cell.bottom) / 2;
  guidemo::JourneyDebugger::DoubleClick(list, x, y);
  HWND edit = nullptr;
  ASSERT_TRUE(vyx_.Await("the box of the pc's new value",
                         [&] { return (edit = guidemo::visible_child(vyx_.Bar("Registers"), "Edit")) != nullptr; }));
  guidemo::type_line(edit, "0x8088");

  // The Backtrace view: fill at line 30 first.
  ASSERT_TRUE(vyx_.Await("fill first in the Backtrace view", [&] {
    return vyx_.ViewText("Backtrace").rfind("fill  sample.c  30", 0) == 0;
  })) << vyx_.ViewText("Backtrace");

  // The Disassembly view: one row of its margin shows the execution marker
  // (looked for by its pixels), and that row, copied as a whole line (a
  // click in its margin, then Copy), is the row of 0x8088.
  HWND disassembly = vyx_.MdiWindowStarting("CORVEL_A - Disassembly");
  guidemo::send_to(GetParent(disassembly), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(disassembly), 0);
  HWND view = guidemo::source_text_view(disassembly);
  ASSERT_NE(view, nullptr) << "the Disassembly window has no text view";
  std::vector<int> marked;
  ASSERT_TRUE(vyx_.Await("the execution marker in the Disassembly view", [&] {
    marked = MarkedRows(view);
    return !marked.empty();
  }));
  ASSERT_EQ(marked.size(), 1u) << "the execution marker stands on several rows";
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  testkit::post_mouse(view, WM_LBUTTONDOWN, kMarginClickX, marked[0], MK_LBUTTON);
  testkit::post_mouse(view, WM_LBUTTONUP, kMarginClickX, marked[0]);
  vyx_.Command(guidemo::kCopyCommand);
  std::string copied;
  ASSERT_TRUE(vyx_.Await("the marked row copied", [&] { return !(copied = ClipboardText()).empty(); }));
  EXPECT_EQ(copied.rfind("00008088\t", 0), 0u) << copied;
  Picture("journey-details-pc-written.png");
  ASSERT_TRUE(vyx_.Exit());
}

}  // namespace
}  // namespace journey_details_test

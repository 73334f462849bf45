// A user's first session with the windowed debugger, the frame's part: vyx.exe
// over the debug engine, the view controls and the simulator, driven from
// this process through the system's window interfaces as a user drives it.
//
// - File > Load Image, a full path typed into the file-name box and Enter: a
//   file that is no image first, whose error box carries the engine's words
//   and an OK button and leaves the dialog in front of the disabled main
//   window; then the sample program, which loads.
// - Processor Views > Memory and System Views > Breakpoints: each bar has
//   room to show its view (several rows of the Memory view's list), the
//   Memory view's controls lie side by side, and
//   every column is as wide as the texts it shows.
// - The mouse over the Execute toolbar's Go button: the tooltip "Go" and the
//   prompt "Run the program" in the status bar; the Go menu item selected:
//   the same prompt.
//
// Worked from the program's resources and sample.c: Go (32840) has the
// string "Run the program\nGo"; loading an image sets the debugger's own
// breakpoint on main (sample.c line 37), on the unit CORVEL_A.  Pictures of
// the main window go beside the demo's (demo-gui/journey-*.png).  Every wait
// has a bound and ends at once when the debugger shows a box it was not
// asked for.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "png_image.h"
#include "remote_windows.h"
#include "time_limit.h"
#include "window_harness.h"

namespace journey_frame_test {

// Command ids of the main frame (the program's resources).
const UINT kLoadImage = 32772, kProcessorMemory = 32813, kSystemBreakpoints = 32926, kGo = 32840,
           kStatusBarToggle = 59393;
const UINT kExecuteToolbar = 177;
// The common file dialog's file-name box.
const int kFileNameBox = 0x047C;
// A bar has room to show its view when it is at least this wide and high.
const LONG kUsableWidth = 320, kUsableHeight = 100;

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Asks again every 100 ms until the condition holds or the bound passes.
bool WaitFor(const std::function<bool()> &condition, unsigned long usual_ms = 60000) {
  const DWORD bound = DWORD(testkit::time_limit_ms(usual_ms));
  for (DWORD start = GetTickCount();;) {
    if (condition()) return true;
    if (GetTickCount() - start > bound) return condition();
    Sleep(100);
  }
}

// Memory of the debugger's process, for the requests whose answers come
// through a pointer.
class RemoteBuffer {
 public:
  RemoteBuffer(DWORD process_id, size_t size) : size_(size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process_) remote_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer &) = delete;
  RemoteBuffer &operator=(const RemoteBuffer &) = delete;
  LPARAM address() const { return reinterpret_cast<LPARAM>(remote_); }
  bool Put(const void *data, size_t size) {
    SIZE_T done = 0;
    return remote_ && size <= size_ && WriteProcessMemory(process_, remote_, data, size, &done) && done == size;
  }
  bool Get(void *data, size_t size) const {
    SIZE_T done = 0;
    return remote_ && size <= size_ && ReadProcessMemory(process_, remote_, data, size, &done) && done == size;
  }

 private:
  size_t size_;
  HANDLE process_ = nullptr;
  void *remote_ = nullptr;
};

class FrameJourney : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
      ASSERT_EQ(testkit::register_control_library(library), S_OK) << library;
  }

  void SetUp() override {
    std::string command = "vyx.exe -nologo -restore_default";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    ASSERT_TRUE(
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process_))
        << "vyx.exe could not be started";
    ASSERT_TRUE(WaitFor([this] { return (frame_ = MainFrame()) != nullptr; })) << "vyx.exe showed no main window";
  }

  void TearDown() override {
    if (!process_.hProcess) return;
    if (frame_) PostMessageA(frame_, WM_CLOSE, 0, 0);
    // The closing questions are answered with their default button.
    bool ended = WaitFor([this] {
      if (HWND box = guidemo::process_dialog(process_.dwProcessId)) PostMessageA(box, WM_COMMAND, IDOK, 0);
      return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    });
    if (!ended) TerminateProcess(process_.hProcess, 1);
    EXPECT_TRUE(ended) << "vyx.exe did not end after its window was closed";
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  DWORD Process() const { return process_.dwProcessId; }

  HWND MainFrame() const {
    HWND best = nullptr;
    long best_area = 0;
    for (HWND window : guidemo::process_windows(Process())) {
      if (GetWindow(window, GW_OWNER) || guidemo::class_of(window) == "#32770" || !GetMenu(window)) continue;
      RECT rect;
      GetWindowRect(window, &rect);
      long area = long(rect.right - rect.left) * long(rect.bottom - rect.top);
      if (area > best_area) best = window, best_area = area;
    }
    return best;
  }

  // The visible dialog of the debugger titled so, or null.
  HWND Dialog(const std::string &title) const {
    for (HWND window : guidemo::process_windows(Process()))
      if (guidemo::class_of(window) == "#32770" && guidemo::text_of(window) == title) return window;
    return nullptr;
  }

  // The caption and static texts of a box.
  static std::string BoxText(HWND box) {
    std::string text = guidemo::text_of(box) + ": ";
    for (HWND child : guidemo::descendants(box))
      if (guidemo::class_of(child) == "Static") text += guidemo::text_of(child);
    return text;
  }
  static std::vector<std::string> Buttons(HWND box) {
    std::vector<std::string> buttons;
    for (HWND child : guidemo::descendants(box))
      if (guidemo::class_of(child) == "Button" && IsWindowVisible(child)) buttons.push_back(guidemo::text_of(child));
    return buttons;
  }

  // The bar of a view: a window of the frame titled with the view's title,
  // alone or after the unit's name.
  HWND Bar(const std::string &title) const {
    for (HWND child : guidemo::descendants(frame_)) {
      if (!IsWindowVisible(child)) continue;
      std::string text = guidemo::text_of(child);
      if (text == title) return child;
      if (text.size() > title.size() + 3 &&
          text.compare(text.size() - title.size() - 3, std::string::npos, " - " + title) == 0)
        return child;
    }
    return nullptr;
  }

  HWND ChildOfClass(HWND root, const char *kind) const {
    for (HWND child : guidemo::descendants(root))
      if (guidemo::class_of(child) == kind && IsWindowVisible(child)) return child;
    return nullptr;
  }

  // The texts of a tree view's items, depth first, one line each indented
  // by two blanks a level.
  std::string TreeText(HWND tree) const {
    std::string text;
    RemoteBuffer buffer(Process(), sizeof(TVITEMA) + 256);
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
      for (; item; item = reinterpret_cast<HTREEITEM>(
                       guidemo::send_to(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        TVITEMA request = {};
        request.mask = TVIF_TEXT;
        request.hItem = item;
        request.pszText = reinterpret_cast<LPSTR>(buffer.address() + sizeof(TVITEMA));
        request.cchTextMax = 255;
        char name[256] = "";
        if (buffer.Put(&request, sizeof request) && guidemo::send_to(tree, TVM_GETITEMA, 0, buffer.address()) &&
            buffer.Get(&request, sizeof request)) {
          char all[sizeof(TVITEMA) + 256];
          if (buffer.Get(all, sizeof all)) std::snprintf(name, sizeof name, "%s", all + sizeof(TVITEMA));
        }
        text += std::string(size_t(depth) * 2, ' ') + name + "\n";
        walk(reinterpret_cast<HTREEITEM>(
                 guidemo::send_to(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
             depth + 1);
      }
    };
    walk(reinterpret_cast<HTREEITEM>(guidemo::send_to(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0);
    return text;
  }

  // A box the journey did not ask for, or the debugger's end.
  std::string Trouble() const {
    if (HWND box = guidemo::process_dialog(Process())) return "vyx.exe shows a box: " + BoxText(box);
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return "vyx.exe has ended";
    return std::string();
  }
  // Waits for a state; a box or the debugger's end fails the wait at once.
  ::testing::AssertionResult Await(const std::string &what, const std::function<bool()> &condition) {
    std::string trouble;
    bool seen = WaitFor([&] {
      trouble = Trouble();
      return !trouble.empty() || condition();
    });
    if (seen && trouble.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": " << (trouble.empty() ? "not seen" : trouble);
  }

  std::string StatusPrompt() const {
    HWND status = GetDlgItem(frame_, kStatusBarToggle);  // the status bar's window id
    return status ? guidemo::text_of(status) : std::string();
  }

  // The Load Image dialog opened from the File menu, a full path typed
  // into its file-name box and Enter pressed.
  HWND LoadImageDialog() {
    // The command is refused until the frame's update allows it, which it
    // learns at its next idle time: asked again until the dialog is up.
    HWND dialog = nullptr;
    DWORD asked = 0;
    WaitFor([&] {
      if ((dialog = Dialog("Load Image")) != nullptr) return true;
      if (GetTickCount() - asked >= 2000) {
        PostMessageA(frame_, WM_COMMAND, kLoadImage, 0);
        asked = GetTickCount();
      }
      return false;
    });
    return dialog;
  }
  void TypeFileName(HWND dialog, const std::string &path) {
    // The box is an edit, alone or inside the combo boxes the dialog makes
    // of it.
    HWND box = GetDlgItem(dialog, kFileNameBox), edit = nullptr;
    if (box && guidemo::class_of(box) == "Edit") edit = box;
    for (HWND child : guidemo::descendants(box))
      if (!edit && guidemo::class_of(child) == "Edit") edit = child;
    ASSERT_NE(edit, nullptr) << "the Load Image dialog has no file-name box";
    guidemo::type_line(edit, path);
  }

  void Picture(const std::string &name) {
    RedrawWindow(frame_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::string folder = ProgramFolder() + "..\\demo-gui";
    CreateDirectoryA(folder.c_str(), nullptr);
    testkit::Picture picture;
    std::string path = folder + "\\" + name;
    EXPECT_TRUE(testkit::capture_window(frame_, picture) && testkit::write_png_file(path, picture)) << path;
  }

  // Every column of a list view is as wide as its header's and its cells'
  // texts (with the room the control keeps around a text).
  void ExpectColumnsShowTheirTexts(HWND list, const std::string &view) {
    guidemo::RemoteListView rows(list, Process());
    HWND header = reinterpret_cast<HWND>(guidemo::send_to(list, LVM_GETHEADER, 0, 0));
    RemoteBuffer text(Process(), 600);
    auto width_of = [&](const std::string &shown) {
      if (!text.Put(shown.c_str(), shown.size() + 1)) return 0;
      return int(guidemo::send_to(list, LVM_GETSTRINGWIDTHA, 0, text.address()));
    };
    for (int column = 0; column < rows.columns(); column++) {
      int width = int(guidemo::send_to(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
      std::vector<std::string> shown;
      HDITEMA item = {};
      item.mask = HDI_TEXT;
      item.pszText = reinterpret_cast<LPSTR>(text.address() + sizeof item);
      item.cchTextMax = 200;
      char all[sizeof item + 200] = "";
      if (header && text.Put(&item, sizeof item) &&
          guidemo::send_to(header, HDM_GETITEMA, WPARAM(column), text.address()) && text.Get(all, sizeof all))
        shown.push_back(all + sizeof item);
      for (int row = 0; row < rows.rows(); row++) shown.push_back(rows.text(row, column));
      for (const std::string &cell : shown) {
        if (width >= width_of(cell) + 12) continue;
        ADD_FAILURE() << view << ": column " << column << " (" << width << " wide) cuts \"" << cell << "\"";
        break;
      }
    }
  }

  PROCESS_INFORMATION process_ = {};
  HWND frame_ = nullptr;
};

TEST_F(FrameJourney, LoadImageByTypedPathViewsWithRoomAndHelpOnTheToolbar) {
  // The simulator's banner in the Output view: the target is connected.
  ASSERT_TRUE(Await("the simulator's banner", [&] {
    HWND output = Bar("Output");
    return output && guidemo::shown_text(output, Process()).find("Simulator") != std::string::npos;
  }));

  // A file that is no image, typed with its full path: the engine's words in
  // an error box with OK alone, and the dialog in front again afterwards.
  HWND dialog = LoadImageDialog();
  ASSERT_NE(dialog, nullptr) << "File > Load Image showed no dialog";
  TypeFileName(dialog, ProgramFolder() + "demo-gui.script");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (HWND window : guidemo::process_windows(Process()))
      if (window != dialog && guidemo::class_of(window) == "#32770") box = window;
    return box != nullptr;
  })) << "no error box for a file that is no image";
  std::string said = BoxText(box);
  EXPECT_EQ(said.rfind("Error: ", 0), 0u) << said;
  EXPECT_EQ(said.find("Error 0x"), std::string::npos) << said;  // words, not only the code
  EXPECT_NE(said.find("(0x"), std::string::npos) << said;
  EXPECT_EQ(Buttons(box), std::vector<std::string>{"OK"}) << said;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the refused name closed the dialog";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000)) << "the dialog is not in front";
  EXPECT_FALSE(IsWindowEnabled(frame_)) << "the main window takes keys while the dialog is open";

  // The sample program, typed with its full path: loaded, no box.
  TypeFileName(dialog, ProgramFolder() + "sample.elf");
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) << Trouble();
  ASSERT_TRUE(Await("sample.elf in the Control view", [&] {
    HWND tree = ChildOfClass(frame_, WC_TREEVIEWA);
    return tree && TreeText(tree).find("sample.elf") != std::string::npos;
  }));

  // The Memory and Breakpoints views: room to show them, controls side by
  // side, columns that show their texts.
  PostMessageA(frame_, WM_COMMAND, kProcessorMemory, 0);
  PostMessageA(frame_, WM_COMMAND, kSystemBreakpoints, 0);
  HWND memory = nullptr, breakpoints = nullptr;
  ASSERT_TRUE(Await("the Memory and Breakpoints bars", [&] {
    memory = Bar("Memory");
    breakpoints = Bar("Breakpoints");
    return memory && breakpoints;
  }));
  HWND memoryList = ChildOfClass(memory, WC_LISTVIEWA);
  HWND address = ChildOfClass(memory, "Edit");
  ASSERT_TRUE(memoryList && address) << "the Memory view has no list or address box";
  guidemo::type_line(address, "0x8000");
  ASSERT_TRUE(Await("the Memory view's rows", [&] {
    guidemo::RemoteListView rows(memoryList, Process());
    return rows.rows() > 0 && rows.text(0, 0).find("8000") != std::string::npos;
  }));
  HWND pointList = ChildOfClass(breakpoints, WC_LISTVIEWA);
  ASSERT_NE(pointList, nullptr);
  ASSERT_TRUE(Await("main's breakpoint in the Breakpoints view", [&] {
    return guidemo::shown_text(breakpoints, Process()).find("CORVEL_A") != std::string::npos;
  }));
  Picture("journey-memory-and-breakpoints.png");
  for (HWND bar : {memory, breakpoints}) {
    RECT place;
    GetWindowRect(bar, &place);
    EXPECT_GE(place.right - place.left, kUsableWidth) << guidemo::text_of(bar);
    EXPECT_GE(place.bottom - place.top, kUsableHeight) << guidemo::text_of(bar);
  }
  // The Memory view's list shows several rows at once.
  EXPECT_GE(guidemo::send_to(memoryList, LVM_GETCOUNTPERPAGE, 0, 0), 5);
  ExpectColumnsShowTheirTexts(memoryList, "Memory");
  ExpectColumnsShowTheirTexts(pointList, "Breakpoints");
  // At the default size the Memory view's controls stand in one row: the
  // buttons beside the address box, Next after Previous.
  HWND previous = nullptr, next = nullptr;
  for (HWND child : guidemo::descendants(memory)) {
    if (guidemo::class_of(child) != "Button") continue;
    if (guidemo::text_of(child) == "Previous") previous = child;
    if (guidemo::text_of(child) == "Next") next = child;
  }
  ASSERT_TRUE(previous && next) << "the Memory view has no Previous or Next button";
  RECT addressPlace, previousPlace, nextPlace;
  GetWindowRect(address, &addressPlace);
  GetWindowRect(previous, &previousPlace);
  GetWindowRect(next, &nextPlace);
  EXPECT_EQ(nextPlace.top, addressPlace.top) << "Next wraps to a row of its own";
  EXPECT_EQ(previousPlace.top, addressPlace.top) << "Previous wraps to a row of its own";
  EXPECT_GT(nextPlace.left, previousPlace.left);
  // The Memory view's controls lie inside its bar, none over another.
  std::vector<std::pair<std::string, RECT>> controls;
  RECT inside;
  GetWindowRect(memory, &inside);
  for (HWND child : guidemo::descendants(memory)) {
    if (!IsWindowVisible(child) || GetParent(child) != GetParent(memoryList)) continue;
    RECT place;
    GetWindowRect(child, &place);
    if (guidemo::class_of(child) == "ComboBox") {
      // A drop-down list's window may reach over its list: the box itself is
      // as high as its selection field.
      LRESULT field = guidemo::send_to(child, CB_GETITEMHEIGHT, WPARAM(-1), 0);
      if (field > 0) place.bottom = std::min(place.bottom, LONG(place.top + field + 6));
    }
    std::string name = guidemo::class_of(child) + " \"" + guidemo::text_of(child) + "\"";
    RECT both;
    EXPECT_TRUE(IntersectRect(&both, &place, &inside) && EqualRect(&both, &place))
        << name << " leaves the bar: " << place.left << "," << place.top << "," << place.right << "," << place.bottom
        << " in " << inside.left << "," << inside.top << "," << inside.right << "," << inside.bottom;
    for (const auto &other : controls)
      EXPECT_FALSE(IntersectRect(&both, &place, &other.second)) << name << " lies over " << other.first;
    controls.push_back({name, place});
  }

  // Help on the toolbar: the mouse over Go shows its tooltip and its prompt.
  HWND toolbar = GetDlgItem(frame_, kExecuteToolbar);
  ASSERT_NE(toolbar, nullptr);
  RemoteBuffer rect(Process(), sizeof(RECT));
  RECT button = {};
  ASSERT_TRUE(guidemo::send_to(toolbar, TB_GETRECT, kGo, rect.address()) && rect.Get(&button, sizeof button));
  MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT *>(&button), 2);
  SetForegroundWindow(frame_);
  SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  EXPECT_TRUE(Await("the Go button's prompt", [&] { return StatusPrompt() == "Run the program"; }))
      << StatusPrompt();
  // A tooltip shows while its window is the active one and the mouse rests
  // on the button: when a window of another program took the activation
  // meanwhile, the debugger's is brought to the front again and the mouse
  // set down anew (now and then, so that it rests long enough between).
  HWND tip = nullptr;
  DWORD rested = GetTickCount();
  int nudge = 0;
  EXPECT_TRUE(Await("the Go button's tooltip", [&] {
    for (HWND window : guidemo::process_windows(Process()))
      if (guidemo::class_of(window) == TOOLTIPS_CLASSA && guidemo::text_of(window) == "Go") tip = window;
    if (!tip && GetTickCount() - rested >= 3000) {
      SetForegroundWindow(frame_);
      SetCursorPos((button.left + button.right) / 2 + (++nudge % 2), (button.top + button.bottom) / 2);
      rested = GetTickCount();
    }
    return tip != nullptr;
  }));
  Picture("journey-toolbar-tooltip.png");
  // The mouse leaves the toolbar: the idle prompt again.
  SetCursorPos(0, 0);
  EXPECT_TRUE(Await("the idle prompt", [&] { return StatusPrompt() == "For Help, press F1"; })) << StatusPrompt();

  // A menu item's prompt while it is selected: Alt+E (the menu key the
  // window procedure is given) opens the Execute menu with its first item,
  // Go, selected; Escape twice leaves the menus.
  SetForegroundWindow(frame_);
  PostMessageA(frame_, WM_SYSCOMMAND, SC_KEYMENU, 'e');
  EXPECT_TRUE(Await("the Go item's prompt", [&] { return StatusPrompt() == "Run the program"; })) << StatusPrompt();
  Picture("journey-menu-prompt.png");
  // The prompt is in sight: the message pane keeps a third of the bar
  // beside the target's long description in the status pane.
  HWND status = GetDlgItem(frame_, kStatusBarToggle);
  RemoteBuffer pane(Process(), sizeof(RECT));
  RECT message = {}, bar = {};
  ASSERT_TRUE(guidemo::send_to(status, SB_GETRECT, 0, pane.address()) && pane.Get(&message, sizeof message));
  GetClientRect(status, &bar);
  EXPECT_GE(message.right - message.left, (bar.right - bar.left) / 3 - 8);
  // Escape twice, as the menu's own loop reads its keys from the thread's
  // queue.
  for (int press = 0; press < 2; press++) PostMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Await("the idle prompt after the menu", [&] { return StatusPrompt() == "For Help, press F1"; }))
      << StatusPrompt();
}

}  // namespace journey_frame_test

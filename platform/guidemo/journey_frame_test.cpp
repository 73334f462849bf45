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

#include "journey_debugger.h"
#include "png_image.h"
#include "remote_windows.h"
#include "window_harness.h"

namespace journey_frame_test {

// A bar has room to show its view when it is at least this wide and high.
const LONG kUsableWidth = 320, kUsableHeight = 100;

class FrameJourney : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guidemo::JourneyHome::RegisterLibraries()); }

  void SetUp() override { ASSERT_TRUE(vyx_.Launch("-nologo -restore_default")); }

  void TearDown() override {
    // The closing questions are answered with their default button.
    EXPECT_TRUE(vyx_.Close());
  }

  DWORD Process() const { return vyx_.process_id(); }

  static std::vector<std::string> Buttons(HWND box) {
    std::vector<std::string> buttons;
    for (HWND child : guidemo::descendants(box))
      if (guidemo::class_of(child) == "Button" && IsWindowVisible(child)) buttons.push_back(guidemo::text_of(child));
    return buttons;
  }

  std::string StatusPrompt() const {
    HWND status = GetDlgItem(vyx_.frame(), guidemo::kStatusBarId);
    return status ? guidemo::text_of(status) : std::string();
  }

  void Picture(const std::string &name) { EXPECT_TRUE(vyx_.Picture(name)) << name; }

  // Every column of a list view is as wide as its header's and its cells'
  // texts (with the room the control keeps around a text).
  void ExpectColumnsShowTheirTexts(HWND list, const std::string &view) {
    guidemo::RemoteListView rows(list, Process());
    HWND header = reinterpret_cast<HWND>(guidemo::send_to(list, LVM_GETHEADER, 0, 0));
    guidemo::RemoteBuffer text(Process(), 600);
    auto width_of = [&](const std::string &shown) {
      if (!text.put(shown.c_str(), shown.size() + 1)) return 0;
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
      if (header && text.put(&item, sizeof item) &&
          guidemo::send_to(header, HDM_GETITEMA, WPARAM(column), text.address()) && text.get(all, sizeof all))
        shown.push_back(all + sizeof item);
      for (int row = 0; row < rows.rows(); row++) shown.push_back(rows.text(row, column));
      for (const std::string &cell : shown) {
        if (width >= width_of(cell) + 12) continue;
        ADD_FAILURE() << view << ": column " << column << " (" << width << " wide) cuts \"" << cell << "\"";
        break;
      }
    }
  }

  guidemo::JourneyDebugger vyx_{""};
};

TEST_F(FrameJourney, LoadImageByTypedPathViewsWithRoomAndHelpOnTheToolbar) {
  // The simulator's banner in the Output view: the target is connected.
  ASSERT_TRUE(vyx_.Await("the simulator's banner", [&] {
    HWND output = vyx_.Bar("Output");
    return output && guidemo::shown_text(output, Process()).find("Simulator") != std::string::npos;
  }));

  // A file that is no image, typed with its full path: the engine's words in
  // an error box with OK alone, and the dialog in front again afterwards.
  // The command is refused until the frame's update allows it, which it
  // learns at its next idle time: asked again until the dialog is up.
  HWND dialog = vyx_.CommandDialog(guidemo::kLoadImageCommand, "Load Image");
  ASSERT_NE(dialog, nullptr) << "File > Load Image showed no dialog";
  ASSERT_TRUE(vyx_.TypeFileName(dialog, guidemo::program_folder() + "demo-gui.script"));
  HWND box = vyx_.OtherDialog(dialog);
  ASSERT_NE(box, nullptr) << "no error box for a file that is no image";
  std::string said = guidemo::box_text(box);
  EXPECT_EQ(said.rfind("Error: ", 0), 0u) << said;
  EXPECT_EQ(said.find("Error 0x"), std::string::npos) << said;  // words, not only the code
  EXPECT_NE(said.find("(0x"), std::string::npos) << said;
  EXPECT_EQ(Buttons(box), std::vector<std::string>{"OK"}) << said;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(vyx_.Closed(box));
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the refused name closed the dialog";
  EXPECT_TRUE(guidemo::wait_for([&] { return GetForegroundWindow() == dialog; }, 5000))
      << "the dialog is not in front";
  EXPECT_FALSE(IsWindowEnabled(vyx_.frame())) << "the main window takes keys while the dialog is open";

  // The sample program, typed with its full path: loaded, no box.
  ASSERT_TRUE(vyx_.TypeFileName(dialog, guidemo::program_folder() + "sample.elf"));
  ASSERT_TRUE(vyx_.Closed(dialog)) << vyx_.Trouble();
  ASSERT_TRUE(vyx_.Await("sample.elf in the Control view", [&] {
    HWND tree = guidemo::visible_child(vyx_.frame(), WC_TREEVIEWA);
    if (!tree) return false;
    for (const std::string &item : guidemo::tree_texts(tree, Process()))
      if (item.find("sample.elf") != std::string::npos) return true;
    return false;
  }));

  // The Memory and Breakpoints views: room to show them, controls side by
  // side, columns that show their texts.
  vyx_.Command(guidemo::kMemoryCommand);
  vyx_.Command(guidemo::kBreakpointsCommand);
  HWND memory = nullptr, breakpoints = nullptr;
  ASSERT_TRUE(vyx_.Await("the Memory and Breakpoints bars", [&] {
    memory = vyx_.Bar("Memory");
    breakpoints = vyx_.Bar("Breakpoints");
    return memory && breakpoints;
  }));
  HWND memoryList = guidemo::visible_child(memory, WC_LISTVIEWA);
  HWND address = guidemo::visible_child(memory, "Edit");
  ASSERT_TRUE(memoryList && address) << "the Memory view has no list or address box";
  guidemo::type_line(address, "0x8000");
  ASSERT_TRUE(vyx_.Await("the Memory view's rows", [&] {
    guidemo::RemoteListView rows(memoryList, Process());
    return rows.rows() > 0 && rows.text(0, 0).find("8000") != std::string::npos;
  }));
  HWND pointList = guidemo::visible_child(breakpoints, WC_LISTVIEWA);
  ASSERT_NE(pointList, nullptr);
  ASSERT_TRUE(vyx_.Await("main's breakpoint in the Breakpoints view", [&] {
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
  HWND toolbar = GetDlgItem(vyx_.frame(), guidemo::kExecuteToolbarId);
  ASSERT_NE(toolbar, nullptr);
  RECT button = {};
  ASSERT_TRUE(guidemo::toolbar_button_rect(toolbar, guidemo::kGoCommand, Process(), button));
  MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT *>(&button), 2);
  SetForegroundWindow(vyx_.frame());
  SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  EXPECT_TRUE(vyx_.Await("the Go button's prompt", [&] { return StatusPrompt() == "Run the program"; }))
      << StatusPrompt();
  // A tooltip shows while its window is the active one and the mouse rests
  // on the button: when a window of another program took the activation
  // meanwhile, the debugger's is brought to the front again and the mouse
  // set down anew (now and then, so that it rests long enough between).
  HWND tip = nullptr;
  DWORD rested = GetTickCount();
  int nudge = 0;
  EXPECT_TRUE(vyx_.Await("the Go button's tooltip", [&] {
    for (HWND window : guidemo::process_windows(Process()))
      if (guidemo::class_of(window) == TOOLTIPS_CLASSA && guidemo::text_of(window) == "Go") tip = window;
    if (!tip && GetTickCount() - rested >= 3000) {
      SetForegroundWindow(vyx_.frame());
      SetCursorPos((button.left + button.right) / 2 + (++nudge % 2), (button.top + button.bottom) / 2);
      rested = GetTickCount();
    }
    return tip != nullptr;
  }));
  Picture("journey-toolbar-tooltip.png");
  // The mouse leaves the toolbar: the idle prompt again.
  SetCursorPos(0, 0);
  EXPECT_TRUE(vyx_.Await("the idle prompt", [&] { return StatusPrompt() == "For Help, press F1"; }))
      << StatusPrompt();

  // A menu item's prompt while it is selected: Alt+E (the menu key the
  // window procedure is given) opens the Execute menu with its first item,
  // Go, selected; Escape twice leaves the menus.
  SetForegroundWindow(vyx_.frame());
  PostMessageA(vyx_.frame(), WM_SYSCOMMAND, SC_KEYMENU, 'e');
  EXPECT_TRUE(vyx_.Await("the Go item's prompt", [&] { return StatusPrompt() == "Run the program"; }))
      << StatusPrompt();
  Picture("journey-menu-prompt.png");
  // The prompt is in sight: the message pane keeps a third of the bar
  // beside the target's long description in the status pane.
  HWND status = GetDlgItem(vyx_.frame(), guidemo::kStatusBarId);
  guidemo::RemoteBuffer pane(Process(), sizeof(RECT));
  RECT message = {}, bar = {};
  ASSERT_TRUE(guidemo::send_to(status, SB_GETRECT, 0, pane.address()) && pane.get(&message, sizeof message));
  GetClientRect(status, &bar);
  EXPECT_GE(message.right - message.left, (bar.right - bar.left) / 3 - 8);
  // Escape twice, as the menu's own loop reads its keys from the thread's
  // queue.
  for (int press = 0; press < 2; press++) PostMessageA(vyx_.frame(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(vyx_.Await("the idle prompt after the menu", [&] { return StatusPrompt() == "For Help, press F1"; }))
      << StatusPrompt();
}

}  // namespace journey_frame_test

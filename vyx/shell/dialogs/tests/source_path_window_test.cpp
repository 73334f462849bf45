// Set Source Path in windows over a recording frame, driven through the
// harness: the list's entries and buttons, the in-place edit with its keys,
// an entry the list cannot keep refused through the message box, the
// folder browser started at the edit's text, and OK writing the list back
// to the frame and applying it once; and the frame's Source Path command
// reaching the dialog through the application.  Runs under an X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_router_frame.h"
#include "main_frame.h"
#include "real_shell.h"
#include "source_path_dlg.h"
#include "test_doubles.h"
#include "vyx_dialogs.h"
#include "window_harness.h"

namespace source_path_window_test {

using Lines = std::vector<std::string>;

Lines ListLines(HWND list) {
  Lines lines;
  int count = int(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = "";
    ::SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

Lines FrameLines(const CStringArray &directories) {
  Lines lines;
  for (int i = 0; i < directories.GetSize(); ++i) lines.push_back(std::string(LPCSTR(directories.GetAt(i))));
  return lines;
}

// The buttons Delete, Delete All, Up and Down as "1" (enabled) or "0", Insert
// first.
std::string ButtonStates(HWND dialog) {
  std::string states;
  for (int id : {IDC_SOURCEPATH_INSERT, IDC_SOURCEPATH_DELETE, IDC_SOURCEPATH_DELETE_ALL, IDC_SOURCEPATH_UP,
                 IDC_SOURCEPATH_DOWN})
    states += ::IsWindowEnabled(::GetDlgItem(dialog, id)) ? '1' : '0';
  return states;
}

// A key pressed in a window and handled as the dialog's loop would.
void Press(HWND window, UINT vk) {
  testkit::post_key(window, vk);
  testkit::pump_pending();
}

class SetSourcePathWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_.Window();
    frame_.source_directories.Add("C:/src");
    frame_.source_directories.Add("");
    frame_.source_directories.Add("D:\\lib");
  }
  vyx_fakes::FakeRouterFrame frame_;
};

TEST_F(SetSourcePathWindowTest, EditsOfTheListAndOkApplyingThePaths) {
  testkit::MessageBoxSink boxes;
  CSetSourcePathDlg dialog(&frame_);
  Lines shown;
  std::string at_first, after_insert, after_enter;
  Lines after_new_entry, after_escape, after_empty_accepted, after_up, after_delete;
  bool edit_shown_on_insert = false, edit_hidden_after_enter = false;
  testkit::DialogDriver driver;
  driver.on_template(IDD_SET_SOURCE_PATH, [&](HWND hDlg) {
    HWND list = ::GetDlgItem(hDlg, IDC_SOURCEPATH_LIST);
    HWND edit = ::GetDlgItem(list, CPathListBox::kEditId);
    shown = ListLines(list);
    at_first = ButtonStates(hDlg);
    // Insert without a selection: a new entry at 0, edited; Enter accepts.
    testkit::click(hDlg, IDC_SOURCEPATH_INSERT);
    edit_shown_on_insert = ::IsWindowVisible(edit) != FALSE;
    after_insert = ButtonStates(hDlg);
    ::SetWindowTextA(edit, "E:/new");
    Press(edit, VK_RETURN);
    edit_hidden_after_enter = ::IsWindowVisible(edit) == FALSE;
    after_new_entry = ListLines(list);
    after_enter = ButtonStates(hDlg);
    // Insert at the selection (1), typed into, then Escape: the new entry goes.
    ::SendMessageA(list, LB_SETCURSEL, 1, 0);
    testkit::click(hDlg, IDC_SOURCEPATH_INSERT);
    ::SetWindowTextA(edit, "F:\\gone");
    Press(edit, VK_ESCAPE);
    after_escape = ListLines(list);
    // Enter in the list edits the selected entry; emptied and accepted, it goes.
    ::SendMessageA(list, LB_SETCURSEL, 2, 0);
    Press(list, VK_RETURN);
    ::SetWindowTextA(edit, "");
    Press(edit, VK_RETURN);
    after_empty_accepted = ListLines(list);
    // Up keeps the moved entry selected; Delete selects the entry now at its index.
    ::SendMessageA(list, LB_SETCURSEL, 1, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_SOURCEPATH_LIST, LBN_SELCHANGE), LPARAM(list));
    testkit::click(hDlg, IDC_SOURCEPATH_UP);
    after_up = ListLines(list);
    EXPECT_EQ(0, int(::SendMessageA(list, LB_GETCURSEL, 0, 0)));
    testkit::click(hDlg, IDC_SOURCEPATH_DELETE);
    after_delete = ListLines(list);
    EXPECT_EQ(0, int(::SendMessageA(list, LB_GETCURSEL, 0, 0)));
    testkit::click(hDlg, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ((Lines{"C:\\src", "D:\\lib"}), shown);
  EXPECT_EQ("10100", at_first);  // nothing selected
  EXPECT_TRUE(edit_shown_on_insert);
  EXPECT_EQ("11101", after_insert);  // the new entry, first, selected
  EXPECT_TRUE(edit_hidden_after_enter);
  // The list keeps the text as typed; OK writes it with '\'.
  EXPECT_EQ((Lines{"E:/new", "C:\\src", "D:\\lib"}), after_new_entry);
  EXPECT_EQ("11101", after_enter);
  EXPECT_EQ((Lines{"E:/new", "C:\\src", "D:\\lib"}), after_escape);
  EXPECT_EQ((Lines{"E:/new", "C:\\src"}), after_empty_accepted);
  EXPECT_EQ((Lines{"C:\\src", "E:/new"}), after_up);
  EXPECT_EQ((Lines{"E:/new"}), after_delete);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ((Lines{"E:\\new"}), FrameLines(frame_.source_directories));
  EXPECT_EQ(1, frame_.source_paths_applied);
}

TEST_F(SetSourcePathWindowTest, AnEntryWithASemicolonIsRefusedThroughTheBoxAndTheEditStays) {
  testkit::MessageBoxSink boxes({IDOK});
  CSetSourcePathDlg dialog(&frame_);
  bool editing_after_refusal = false;
  std::string text_after_refusal;
  Lines after_mend;
  testkit::DialogDriver driver;
  driver.on_template(IDD_SET_SOURCE_PATH, [&](HWND hDlg) {
    HWND list = ::GetDlgItem(hDlg, IDC_SOURCEPATH_LIST);
    HWND edit = ::GetDlgItem(list, CPathListBox::kEditId);
    ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    Press(list, VK_RETURN);
    ::SetWindowTextA(edit, "C:\\a;C:\\b");
    Press(edit, VK_RETURN);
    editing_after_refusal = ::IsWindowVisible(edit) != FALSE;
    text_after_refusal = testkit::item_text(list, CPathListBox::kEditId);
    ::SetWindowTextA(edit, "C:\\a");
    Press(edit, VK_RETURN);
    after_mend = ListLines(list);
    // Cancel pressed while a new entry is edited: the edit is cancelled and
    // the press closes the dialog.
    testkit::click(hDlg, IDC_SOURCEPATH_INSERT);
    testkit::click(hDlg, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("A source directory cannot contain ';': it separates the directories of the list.",
            boxes.boxes()[0].text);
  EXPECT_TRUE(editing_after_refusal);
  EXPECT_EQ("C:\\a;C:\\b", text_after_refusal);
  EXPECT_EQ((Lines{"C:\\a", "D:\\lib"}), after_mend);
  // Cancel leaves the frame's list as it was, not applied.
  EXPECT_EQ((Lines{"C:/src", "", "D:\\lib"}), FrameLines(frame_.source_directories));
  EXPECT_EQ(0, frame_.source_paths_applied);
}

TEST_F(SetSourcePathWindowTest, TheBrowserStartsAtTheEditsTextAndItsFolderIsAccepted) {
  testkit::MessageBoxSink boxes;
  CSetSourcePathDlg dialog(&frame_);
  std::vector<std::string> starts;
  std::string answer = "G:\\chosen";
  dialog.SetFolderBrowser([&](CWnd *, const std::string &start, std::string &chosen) {
    starts.push_back(start);
    if (answer.empty()) return false;
    chosen = answer;
    return true;
  });
  Lines after_cancelled_browse, after_browse;
  bool editing_after_cancel = false;
  testkit::DialogDriver driver;
  driver.on_template(IDD_SET_SOURCE_PATH, [&](HWND hDlg) {
    HWND list = ::GetDlgItem(hDlg, IDC_SOURCEPATH_LIST);
    HWND edit = ::GetDlgItem(list, CPathListBox::kEditId);
    HWND button = ::GetDlgItem(list, CPathListBox::kBrowseId);
    // A double click below the last entry adds one at the end and edits it.
    RECT item{};
    ::SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    testkit::post_mouse(list, WM_LBUTTONDBLCLK, 5, item.bottom + 5);
    testkit::pump_pending();
    ::SetWindowTextA(edit, "H:\\start\\");
    // The focus going to the "..." button browses; cancelled, the edit stays.
    answer.clear();
    ::SetFocus(button);
    testkit::pump_pending();
    editing_after_cancel = ::IsWindowVisible(edit) != FALSE && ::GetFocus() == edit;
    after_cancelled_browse = ListLines(list);
    answer = "G:\\chosen";
    ::SetFocus(button);
    testkit::pump_pending();
    after_browse = ListLines(list);
    testkit::click(hDlg, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"H:\\start", "H:\\start"}), starts);
  EXPECT_TRUE(editing_after_cancel);
  EXPECT_EQ((Lines{"C:\\src", "D:\\lib", ""}), after_cancelled_browse);
  EXPECT_EQ((Lines{"C:\\src", "D:\\lib", "G:\\chosen"}), after_browse);
  EXPECT_EQ((Lines{"C:\\src", "D:\\lib", "G:\\chosen"}), FrameLines(frame_.source_directories));
  EXPECT_EQ(1, frame_.source_paths_applied);
  EXPECT_TRUE(boxes.boxes().empty());
}

// The application's side of the command, as the program has it.
class FrameHostWithSourcePath : public vyx_real_shell::TestFrameHost {
 public:
  using TestFrameHost::TestFrameHost;
  INT_PTR RunSetSourcePathDlg(CMainFrame *pFrame) override {
    CSetSourcePathDlg dialog(pFrame->GetRouterSessions(), pFrame);
    return dialog.DoModal();
  }
};

TEST(SourcePathCommandTest, TheFramesCommandEditsTheFramesSourceDirectories) {
  vyx_fakes::FakeRouterHost router_host;
  FrameHostWithSourcePath host(router_host);
  CMainFrame *frame = new CMainFrame(&host);
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr));
  frame->InsertSourcePaths("C:/one;D:\\two", 0);
  Lines shown;
  testkit::DialogDriver driver;
  driver.on_template(IDD_SET_SOURCE_PATH, [&](HWND hDlg) {
    HWND list = ::GetDlgItem(hDlg, IDC_SOURCEPATH_LIST);
    shown = ListLines(list);
    ::SendMessageA(list, LB_SETCURSEL, 1, 0);
    testkit::click(hDlg, IDC_SOURCEPATH_UP);
    testkit::click(hDlg, IDOK);
  });
  // Without a target the update leaves the command disabled, so its handler
  // is called as the command would call it.
  frame->OnSourcePath();
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ((Lines{"C:\\one", "D:\\two"}), shown);
  EXPECT_EQ((Lines{"D:\\two", "C:\\one"}), FrameLines(frame->GetSourceDirectoryList()));
  frame->DestroyWindow();
}

}  // namespace source_path_window_test

// Message maps: reflection of a control's notification to its own entries
// first, command and notification id ranges, registered messages, and command
// routing and update records through a frame and its view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_harness.h"
#include "window_test_ids.h"

namespace window_maps_test {

// Sends messages to real windows and checks which message map entry answers. Handlers leave marks
// in this shared trail or in fields of their window objects, and the tests read them after each
// synchronous SendMessage. Host pairs a parent with a list control for reflection, ranges and
// private messages; TestView and TestFrame handle one common command id, so the counters show the
// routing order. The trail outlives a test, so Host empties it on construction.
std::vector<std::string> trail;

class ReflectingList : public CListCtrl {
 public:
  BOOL m_bTakeClick = TRUE;
  // The return value decides who has the last word: with TRUE the sender gets 7, with FALSE the
  // parent's entry runs next and overwrites the result with 9.
  afx_msg BOOL OnClickReflect(NMHDR *, LRESULT *pResult) {
    trail.push_back("list");
    *pResult = 7;
    return m_bTakeClick;  // FALSE leaves the notification to the parent
  }
  afx_msg void OnMeasureItemReflect(LPMEASUREITEMSTRUCT lpMIS) {
    trail.push_back("list measure");
    lpMIS->itemHeight = 21;
  }
  // Forwards to the reflected handler, so a measure request arriving either way sets height 21 and
  // leaves the same mark.
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { OnMeasureItemReflect(lpMIS); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingList, CListCtrl)
ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClickReflect)
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

UINT close_session_message = RegisterWindowMessageA("VYXCloseSession");

class HostWindow : public CWnd {
 public:
  ReflectingList m_list;
  UINT m_nLastRangeCommand = 0;
  UINT m_nLastTrackId = 0;
  afx_msg void OnListClick(NMHDR *, LRESULT *pResult) {
    trail.push_back("parent");
    *pResult = 9;
  }
  afx_msg void OnRange(UINT nID) { m_nLastRangeCommand = nID; }
  // Mapped for both the A and W codes over ids 0 to 0xFFFF, so the id is what tells one call from
  // the next.
  afx_msg void OnEndTrack(UINT nID, NMHDR *, LRESULT *) { m_nLastTrackId = nID; }
  afx_msg LRESULT OnCloseSession(WPARAM wParam, LPARAM) {
    trail.push_back("close session " + std::to_string(wParam));
    return 42;
  }
  // Returning lParam plus one shows that both the argument and the result pass through the map: 41
  // comes back as 42.
  afx_msg LRESULT OnPrivate(WPARAM, LPARAM lParam) { return lParam + 1; }
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT) { trail.push_back("parent measure"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HostWindow, CWnd)
ON_NOTIFY(NM_CLICK, 100, OnListClick)
ON_COMMAND_RANGE(4200, 4399, OnRange)
ON_NOTIFY_RANGE(HDN_ENDTRACKA, 0, 0xFFFF, OnEndTrack)
ON_NOTIFY_RANGE(HDN_ENDTRACKW, 0, 0xFFFF, OnEndTrack)
ON_REGISTERED_MESSAGE(close_session_message, OnCloseSession)
ON_MESSAGE(0x2B11, OnPrivate)
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

struct Host {
  HostWindow wnd;
  // The parent window has to exist before the list can be its child. The list's id 100 is the one
  // the parent's NM_CLICK entry names.
  Host() {
    trail.clear();
    EXPECT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    EXPECT_TRUE(wnd.m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &wnd, 100));
  }
  // Stands in for a control's own notification. The id goes into both wParam and the header, while
  // the handle names the sending control. The header may live on the stack because SendMessage
  // returns only after the handlers have run.
  LRESULT notify(UINT code, UINT id, HWND from) {
    NMHDR hdr = {from, id, code};
    return wnd.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&hdr));
  }
};

TEST(Reflection, ControlEntryFirstParentOnlyWhenLeft) {
  Host host;
  EXPECT_EQ(host.notify(UINT(NM_CLICK), 100, host.wnd.m_list.m_hWnd), 7);
  EXPECT_EQ(trail, (std::vector<std::string>{"list"}));
  trail.clear();
  host.wnd.m_list.m_bTakeClick = FALSE;
  // Both handlers write the result; the parent does so last, hence 9 and not 7.
  EXPECT_EQ(host.notify(UINT(NM_CLICK), 100, host.wnd.m_list.m_hWnd), 9);
  EXPECT_EQ(trail, (std::vector<std::string>{"list", "parent"}));
  // Measuring an item: the control's reflected entry, not the parent's.
  trail.clear();
  // The height starts at 0, so the 21 read below must have been written by the list's handler.
  MEASUREITEMSTRUCT mis = {ODT_LISTVIEW, 100, 0, 0, 0, 0};
  host.wnd.SendMessage(WM_MEASUREITEM, 100, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(trail, (std::vector<std::string>{"list measure"}));
  EXPECT_EQ(mis.itemHeight, 21u);
}

TEST(MessageMaps, RangesRegisteredAndPrivateMessages) {
  Host host;
  host.wnd.SendMessage(WM_COMMAND, 4321);
  EXPECT_EQ(host.wnd.m_nLastRangeCommand, 4321u);
  host.wnd.SendMessage(WM_COMMAND, 4400);  // outside the range
  EXPECT_EQ(host.wnd.m_nLastRangeCommand, 4321u);
  // A header's end-track from any control id, in both character sets.
  host.notify(UINT(HDN_ENDTRACKW), 0x7777, host.wnd.m_list.m_hWnd);
  EXPECT_EQ(host.wnd.m_nLastTrackId, 0x7777u);
  // A different id from the one before, so this check cannot pass on the value left by the
  // wide-character notification.
  host.notify(UINT(HDN_ENDTRACKA), 12, host.wnd.m_list.m_hWnd);
  EXPECT_EQ(host.wnd.m_nLastTrackId, 12u);
  EXPECT_EQ(host.wnd.SendMessage(close_session_message, 3), 42);
  EXPECT_EQ(trail.back(), "close session 3");
  EXPECT_EQ(host.wnd.SendMessage(0x2B11, 0, 41), 42);
}

// ---------------------------------------------------------------- routing

class TestView : public CView {
 public:
  int m_nViewCommands = 0;
  void OnDraw(CDC *) override {}
  afx_msg void OnViewFirst() { m_nViewCommands++; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(ID_TEST_VIEW_FIRST, OnViewFirst)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
 public:
  int m_nFrameCommands = 0;
  int m_nCommandOnly = 0;
  // Shares its id with the view's entry, so it counts only when no active view has taken the
  // command first.
  afx_msg void OnViewFirst() { m_nFrameCommands++; }
  afx_msg void OnCommandOnly() { m_nCommandOnly++; }
  // Sets two states because grey alone proves little: an item without any handler is greyed too.
  // The check mark shows that this entry ran.
  afx_msg void OnUpdateHandled(CCmdUpdate *pCmdUI) {
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(1);
  }
  void PostNcDestroy() override {}  // the test owns the object
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_COMMAND(ID_TEST_VIEW_FIRST, OnViewFirst)
ON_COMMAND(ID_TEST_COMMAND_ONLY, OnCommandOnly)
ON_UPDATE_COMMAND_UI(ID_TEST_HANDLED, OnUpdateHandled)
END_MESSAGE_MAP()

TEST(Commands, ViewBeforeFrameAndUpdatesThroughTheRecord) {
  TestFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW));
  TestView *pView = new TestView;  // deleted with its window
  ASSERT_TRUE(
      pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
  // Being a child window does not put the view on the command route; being the active view does.
  // After SetActiveView(nullptr) below the view's window still exists, yet the frame handles the
  // same command.
  frame.SetActiveView(pView, FALSE);
  frame.SendMessage(WM_COMMAND, ID_TEST_VIEW_FIRST);
  EXPECT_EQ(pView->m_nViewCommands, 1);
  EXPECT_EQ(frame.m_nFrameCommands, 0);
  // The print commands reach the view's hooks, which report that no
  // printer is installed.
  testkit::TestApp::boxes().clear();
  frame.SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(pView->m_nPrintRuns, 1);
  // The box list is shared by the tests, so it was cleared above; otherwise boxes from earlier
  // tests would spoil the count of one.
  ASSERT_EQ(testkit::TestApp::boxes().size(), 1u);
  EXPECT_EQ(testkit::TestApp::boxes()[0], "No printer is installed.  Printing is not available.");
  frame.SetActiveView(nullptr, FALSE);
  frame.SendMessage(WM_COMMAND, ID_TEST_VIEW_FIRST);
  EXPECT_EQ(frame.m_nFrameCommands, 1);

  HMENU hPopup = GetSubMenu(GetMenu(frame.m_hWnd), 0);
  UINT handled = testkit::menu_state_after_popup(&frame, hPopup, ID_TEST_HANDLED);
  EXPECT_TRUE(handled & MF_GRAYED);
  EXPECT_TRUE(handled & MF_CHECKED);
  EXPECT_TRUE(testkit::menu_state_after_popup(&frame, hPopup, ID_TEST_UNHANDLED) & MF_GRAYED);
  // A command handler without an update entry is enough to keep an item enabled.
  EXPECT_FALSE(testkit::menu_state_after_popup(&frame, hPopup, ID_TEST_COMMAND_ONLY) & MF_GRAYED);
  frame.SendMessage(WM_COMMAND, ID_TEST_COMMAND_ONLY);
  EXPECT_EQ(frame.m_nCommandOnly, 1);
  // A key posted to a window inside the frame goes up the PreTranslateMessage
  // chain from the message loop; the frame's accelerator makes it a command.
  pView = new TestView;
  // This view is not made active: the key only needs a target window inside the frame.
  ASSERT_TRUE(
      pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
  testkit::post_key(pView->m_hWnd, VK_F5);
  // The key is posted, not sent, so messages must be pumped before it arrives. The count was 1
  // after the menu command above, so 2 means the accelerator fired.
  EXPECT_TRUE(testkit::pump_until([&] { return frame.m_nCommandOnly == 2; }));
  frame.DestroyWindow();
}

// The buffer starts empty, so a position without an item gives an empty string; longer texts are
// cut to 127 characters.
std::string menu_text(HMENU hMenu, int nPos) {
  char text[128] = "";
  GetMenuStringA(hMenu, UINT(nPos), text, sizeof text, MF_BYPOSITION);
  return text;
}

TEST(Commands, RecentFileItemsFollowTheListAndTheItemsAfterThem) {
  CWinApp *pApp = AfxGetApp();
  TestFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW));
  HMENU hRecent = GetSubMenu(GetMenu(frame.m_hWnd), 1);
  CRecentFileList *pOld = pApp->m_pRecentFileList;
  CRecentFileList list(0, "Recent File List", "File%d", 4);
  // The popup is filled from the application's list, so a local one takes its place here and the
  // old pointer is put back at the end.
  pApp->m_pRecentFileList = &list;

  // An empty list: the placeholder, disabled.
  frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hRecent), 1);
  // The placeholder and the one item that follows the list.
  EXPECT_EQ(GetMenuItemCount(hRecent), 2);
  EXPECT_TRUE(GetMenuState(hRecent, 0, MF_BYPOSITION) & MF_GRAYED);

  list.Add("C:\\x\\first.c");
  // Added last, so it takes first place and the older file moves to number 2.
  list.Add("C:\\x\\R&D.c");
  frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hRecent), 1);
  ASSERT_EQ(GetMenuItemCount(hRecent), 3);
  // The ampersand in the file name is doubled; a single one would be taken as a mnemonic mark and
  // not shown.
  EXPECT_EQ(menu_text(hRecent, 0), "&1 C:\\x\\R&&D.c");
  EXPECT_EQ(menu_text(hRecent, 1), "&2 C:\\x\\first.c");
  EXPECT_EQ(GetMenuItemID(hRecent, 1), UINT(ID_FILE_MRU_FILE1 + 1));
  EXPECT_FALSE(GetMenuState(hRecent, 0, MF_BYPOSITION) & MF_GRAYED);
  // The item after the list was still updated.
  UINT handled = GetMenuState(hRecent, ID_TEST_HANDLED, MF_BYCOMMAND);
  // Looked up by command id because the item moved from position 1 to 2 when the second file came
  // in.
  EXPECT_TRUE(handled & MF_GRAYED);
  EXPECT_TRUE(handled & MF_CHECKED);

  pApp->m_pRecentFileList = pOld;
  frame.DestroyWindow();
}

}  // namespace window_maps_test

// Frames and documents: an MDI frame with a document template whose frames
// make a splitter of scrolling views, the template's menu while a document is
// open, command routing to the document, toolbars from the framework's button
// tables with their tooltips and prompts, bar visibility commands and bar
// state in the profile.
#include <gtest/gtest.h>

#include <vector>

#include "window_harness.h"
#include "window_test_ids.h"

namespace window_frames_test {

class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)
 public:
  int m_nCommands = 0;
  afx_msg void OnDocCommand() { m_nCommands++; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND(ID_TEST_DOC_COMMAND, OnDocCommand)
END_MESSAGE_MAP()

class TestScrollView : public CScrollingView {
  DECLARE_DYNCREATE(TestScrollView)
 public:
  void OnDraw(CDC *) override {}
  void OnInitialUpdate() override { SetScrollSizes(MM_TEXT, CSize(1000, 2000), CSize(100, 200), CSize(10, 20)); }
};
IMPLEMENT_DYNCREATE(TestScrollView, CScrollingView)

class TestChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(TestChildFrame)
 public:
  CSplitWnd m_wndSplitter;
  BOOL OnCreateClient(LPCREATESTRUCTA, CCreateContext *pContext) override {
    return m_wndSplitter.Create(this, 1, 2, CSize(10, 10), pContext);
  }
};
IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)

class TestMainFrame : public CMDIFrameWnd {
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
        !m_wndToolBar.LoadToolBar(IDR_TEST_TOOLBAR))
      return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
    return 0;
  }
  afx_msg void OnUpdateHandled(CCmdUpdate *pCmdUI) {
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(1);
  }
  afx_msg void OnCommandOnly() {}
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_UPDATE_COMMAND_UI(ID_TEST_HANDLED, OnUpdateHandled)
ON_COMMAND(ID_TEST_COMMAND_ONLY, OnCommandOnly)
END_MESSAGE_MAP()

TEST(Frames, DocumentsInMdiFramesWithSplittersAndBars) {
  CWinApp *pApp = AfxGetApp();
  TestMainFrame *pMain = new TestMainFrame;
  ASSERT_TRUE(pMain->LoadFrame(IDR_TEST_MDI, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  pApp->m_pMainWnd = pMain;
  pMain->ShowWindow(SW_SHOW);
  HMENU hMainMenu = GetMenu(pMain->m_hWnd);
  CMultiDocumentTemplate *pTemplate =
      new CMultiDocumentTemplate(IDR_TEST_DOC, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChildFrame),
                                 RUNTIME_CLASS(TestScrollView));
  pApp->AddDocTemplate(pTemplate);
  CString name;
  pTemplate->GetDocString(name, CDocumentTemplate::docName);
  EXPECT_STREQ(name, "TestDoc");

  // A new document: its frame, splitter and view; the template's menu.
  TestDoc *pDoc = static_cast<TestDoc *>(pTemplate->OpenDocumentFile(nullptr));
  ASSERT_NE(pDoc, nullptr);
  testkit::pump_pending();
  EXPECT_STREQ(pDoc->GetTitle(), "TestDoc1");
  CMDIChildWnd *pChild = pMain->MDIGetActive();
  ASSERT_NE(pChild, nullptr);
  ASSERT_TRUE(pChild->IsKindOf(RUNTIME_CLASS(TestChildFrame)));
  EXPECT_EQ(GetMenu(pMain->m_hWnd), pTemplate->m_hMenuShared);
  CSplitWnd &splitter = static_cast<TestChildFrame *>(pChild)->m_wndSplitter;
  EXPECT_EQ(splitter.GetColumnCount(), 1);
  CView *pView = pChild->GetActiveView();
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(pView->GetDocument(), pDoc);
  EXPECT_NE(pMain->GetTitle().GetLength(), 0);

  // A command reaches the active view's document.
  pMain->SendMessage(WM_COMMAND, ID_TEST_DOC_COMMAND);
  EXPECT_EQ(pDoc->m_nCommands, 1);
  // The scrolling view scrolls through the splitter's shared bar.
  TestScrollView *pScroll = static_cast<TestScrollView *>(pView);
  pScroll->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0);
  EXPECT_EQ(pScroll->GetScrollPosition().y, 20);
  pScroll->OnScroll(MAKEWORD(0xFF, SB_PAGEDOWN), 0);
  EXPECT_EQ(pScroll->GetScrollPosition().y, 220);
  EXPECT_NE(pScroll->GetScrollBarCtrl(SB_VERT), nullptr);

  // Splitting makes a second view of the same document.
  ASSERT_TRUE(splitter.SplitColumn(60));
  EXPECT_EQ(splitter.GetColumnCount(), 2);
  CWnd *pSecond = splitter.GetPane(0, 1);
  ASSERT_NE(pSecond, nullptr);
  ASSERT_TRUE(pSecond->IsKindOf(RUNTIME_CLASS(TestScrollView)));
  EXPECT_EQ(static_cast<CView *>(pSecond)->GetDocument(), pDoc);
  splitter.DeleteColumn(1);
  EXPECT_EQ(splitter.GetColumnCount(), 1);

  // Toolbar buttons follow the update entries at idle time.
  testkit::pump_pending();
  UINT state = testkit::toolbar_button_state(pMain->m_wndToolBar.m_hWnd, ID_TEST_HANDLED);
  EXPECT_FALSE(state & TBSTATE_ENABLED);
  EXPECT_TRUE(state & TBSTATE_CHECKED);
  EXPECT_TRUE(testkit::toolbar_button_state(pMain->m_wndToolBar.m_hWnd, ID_TEST_COMMAND_ONLY) & TBSTATE_ENABLED);
  EXPECT_EQ(pMain->m_wndToolBar.GetItemID(1), 0u);  // the gap

  // The message pane: a menu item's prompt while it is selected, the idle
  // prompt when the menu closes; a toolbar tooltip's text.
  pMain->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_HANDLED, MF_STRING), reinterpret_cast<LPARAM>(hMainMenu));
  EXPECT_EQ(testkit::status_pane_text(pMain->m_wndStatusBar.m_hWnd, 0), "Handled command");
  pMain->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(testkit::status_pane_text(pMain->m_wndStatusBar.m_hWnd, 0), "For Help, press F1");
  NMTTDISPINFOA tip = {};
  tip.hdr.hwndFrom = pMain->m_wndToolBar.m_hWnd;
  tip.hdr.idFrom = ID_TEST_HANDLED;
  tip.hdr.code = TTN_NEEDTEXTA;
  pMain->SendMessage(WM_NOTIFY, ID_TEST_HANDLED, reinterpret_cast<LPARAM>(&tip));
  EXPECT_STREQ(tip.szText, "Handled");

  // The toolbar's own tooltip asks the frame for a button's tip; with
  // CBRS_FLYBY the message pane shows the prompt of the button under the
  // mouse, and the idle prompt once the mouse leaves the bar.
  HWND hTip = reinterpret_cast<HWND>(::SendMessageA(pMain->m_wndToolBar.m_hWnd, TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(hTip, nullptr);
  char tipText[80] = "";
  TTTOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = pMain->m_wndToolBar.m_hWnd;
  tool.uId = ID_TEST_HANDLED;
  tool.lpszText = tipText;
  ::SendMessageA(hTip, TTM_GETTEXTA, sizeof tipText, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(tipText, "Handled");
  pMain->m_wndToolBar.SetBarStyle(pMain->m_wndToolBar.GetBarStyle() | CBRS_FLYBY);
  RECT button;
  pMain->m_wndToolBar.GetItemRect(0, &button);
  pMain->m_wndToolBar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button.left + 3, button.top + 3));
  EXPECT_EQ(testkit::status_pane_text(pMain->m_wndStatusBar.m_hWnd, 0), "Handled command");
  pMain->m_wndToolBar.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(testkit::status_pane_text(pMain->m_wndStatusBar.m_hWnd, 0), "For Help, press F1");

  // The status bar toggle, and the bars' state in a profile section.
  EXPECT_TRUE(pMain->m_wndStatusBar.IsVisible());
  pMain->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(pMain->m_wndStatusBar.IsVisible());
  pApp->SetRegistryKey("Qor Scratch\\FrameworkTests");
  pMain->SaveBarState("Bars");
  pMain->ShowControlBar(&pMain->m_wndStatusBar, TRUE, FALSE);
  pMain->LoadBarState("Bars");
  EXPECT_FALSE(pMain->m_wndStatusBar.IsVisible());
  EXPECT_TRUE(pMain->m_wndToolBar.IsVisible());
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Qor Scratch");

  // Window commands are enabled while a document frame is there.
  HMENU hWindowMenu = pMain->GetWindowMenuPopup(GetMenu(pMain->m_hWnd));
  ASSERT_NE(hWindowMenu, nullptr);
  EXPECT_FALSE(testkit::menu_state_after_popup(pMain, hWindowMenu, ID_WINDOW_CASCADE) & MF_GRAYED);
  // The window list names a document frame by its title, also a title given
  // after the frame was shown.
  pChild->SetWindowText("CORE - main.c");
  char entry[80] = "";
  ::GetMenuStringA(hWindowMenu, 0xFF00, entry, sizeof entry, MF_BYCOMMAND);
  EXPECT_STREQ(entry, "&1 CORE - main.c");

  // Closing the last document gives the frame its own menu back.
  pApp->CloseAllDocuments(FALSE);
  testkit::pump_pending();
  EXPECT_EQ(pMain->MDIGetActive(), nullptr);
  EXPECT_EQ(GetMenu(pMain->m_hWnd), hMainMenu);

  pApp->m_pMainWnd = nullptr;
  pMain->DestroyWindow();
  delete pMain;
  pApp->m_templateList.RemoveAll();
  delete pTemplate;
  testkit::pump_pending();
}

// The status bar's panes: the fixed panes as wide as their texts (with room
// for their borders) and the message pane what they leave; a fixed pane's
// long text is clipped rather than pushing the message pane, where prompts
// go, below a third of the bar.
TEST(Frames, StatusBarKeepsItsMessagePaneInSight) {
  TestMainFrame *pMain = new TestMainFrame;
  ASSERT_TRUE(pMain->LoadFrame(IDR_TEST_MDI, WS_OVERLAPPEDWINDOW));
  pMain->MoveWindow(0, 0, 640, 300);
  pMain->ShowWindow(SW_SHOW);
  CStatusBar &bar = pMain->m_wndStatusBar;
  static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
  bar.SetIndicators(indicators, 3);
  CRect client;
  bar.GetClientRect(&client);
  const int width = client.Width();
  ASSERT_GT(width, 300);
  auto edges = [&] {
    int parts[3] = {};
    bar.SendMessage(SB_GETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    return std::vector<int>(parts, parts + 3);
  };
  // Both fixed texts fit: 40 + 8 and 100 + 8.
  bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 40);
  bar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 100);
  EXPECT_EQ(edges(), (std::vector<int>{width - 156, width - 108, -1}));
  // The second text far wider than the bar: the fixed panes get two thirds
  // of it, the narrow one keeps its width, the wide one the rest.
  const int room = width - width / 3;
  bar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 5000);
  EXPECT_EQ(edges(), (std::vector<int>{width - room, width - room + 48, -1}));
  // Both wide: each gets half the room.
  bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 3000);
  EXPECT_EQ(edges(), (std::vector<int>{width - room / 2 * 2, width - room / 2, -1}));
  pMain->DestroyWindow();
  delete pMain;
  testkit::pump_pending();
}

}  // namespace window_frames_test

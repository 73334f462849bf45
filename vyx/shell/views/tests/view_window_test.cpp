// The text view in its child frame and splitter under an MDI frame: the
// painting probed by pixels (margin icons, breakpoint characters, the
// selection, grey interleaved lines, a hidden margin), the execution
// markers, scrolling under the command availability, titles, page buttons,
// a split, the frame's move gate, the dialogs through the CBT hook, double
// clicks, the value tooltip and a refused line request.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "action_pt.h"
#include "add_watch_dlg.h"
#include "fake_main_frame.h"
#include "processor.h"
#include "search_source_dlg.h"
#include "site_events.h"
#include "site_man.h"
#include "tev3_file.h"
#include "view_control_requests.h"
#include "tev3_split.h"
#include "tev3_view.h"
#include "unit.h"
#include "views_fixture.h"
#include "vyx_dialogs.h"
#include "vyx_icon_colours.h"
#include "vyx_resources.h"

namespace views_window_test {

using testkit::Rgb;

// The command availability with some actions refused.
class RefusingCommandState : public ICommandAvailability {
 public:
  int IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *) override {
    asked.push_back({action, object});
    return refused.count(action) ? 0 : 1;
  }
  int HasAnyCapabilitySet(CDBE_Processor *) override { return 0; }
  std::set<int> refused;
  std::vector<std::pair<int, CTargetObj *>> asked;  // each action asked, with its object
};

// The program around the views: settings, the position pane, the
// connection and the evaluation, recorded.
class FakeViewHost : public ITextViewHost {
 public:
  CTextViewSettings GetViewSettings() override { return settings; }
  void SetStatusPosition(int nColumn, int nLine) override { positions.push_back({nColumn, nLine}); }
  void ClearStatusPosition() override { cleared++; }
  bool IsConnected() override { return connected; }
  unsigned long Evaluate(CDBE_Param expression, CDBE_Param single) override {
    CDBE_Expression *asked = dynamic_cast<CDBE_Expression *>(expression.GetObject());
    evaluated.push_back(asked ? std::string(static_cast<const char *>(asked->GetName())) : std::string());
    if (status == 8 && asked) {
      asked->SetSize(4);
      asked->SetData(value);
      dynamic_cast<CDBEC_Single *>(single.GetObject())->SetValue(CDBE_Param(asked));
    }
    return status;
  }
  void ShowSearchSource(CUnit *, CTEV3View *, const CString &text) override {
    searches.push_back(static_cast<const char *>(text));
  }
  CRouter *GetRouter() override { return nullptr; }
  // The Set PC dialog: what each request it was shown asked for, and the
  // answer it gives.
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) override {
    SetPCShown shown;
    shown.thread = pRequest->GetThread();
    shown.pc = pRequest->GetPC();
    CDBE_Position *position = pRequest->GetPosition();
    CDBE_SourceLine *line = position ? position->GetSourceLine() : nullptr;
    shown.source_line = line ? static_cast<long>(line->GetLineNumber()) : -1;
    set_pc_shown.push_back(shown);
    return set_pc_answer;
  }
  void UpdateTraceMenu() override { trace_menu_updates++; }
  struct SetPCShown {
    CDBE_Thread *thread;
    unsigned long long pc;
    long source_line;
  };

  CTextViewSettings settings;
  std::vector<std::pair<int, int>> positions;
  int cleared = 0;
  bool connected = false;
  unsigned long status = 8;
  unsigned long long value = 0x1234;
  std::vector<std::string> evaluated;
  std::vector<std::string> searches;
  std::vector<SetPCShown> set_pc_shown;
  INT_PTR set_pc_answer = IDOK;
  int trace_menu_updates = 0;
};

class MainFrame : public CMDIFrameWnd {
 public:
  void PostNcDestroy() override {}
};

class ViewWindowTest : public views_test::ViewsFixture {
 public:
  void SetUp() override {
    ViewsFixture::SetUp();
    point_host_.command_state = &commands_;
    host_.command_state = &commands_;
    view_host_.settings.font.lfHeight = -16;
    view_host_.settings.font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(view_host_.settings.font.lfFaceName, "Courier New", LF_FACESIZE);
    SetTextViewHost(&view_host_);
    main_ = new MainFrame;
    ASSERT_TRUE(main_->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
    AfxGetApp()->m_pMainWnd = main_;
    main_->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    main_->ShowWindow(SW_SHOW);
    template_ = new CMultiDocumentTemplate(IDR_TEVTYPE, RUNTIME_CLASS(CTEV3Doc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CTEV3View));
    // The display's pointer stays away from the views, so that no tooltip
    // of the real pointer covers what a test captures.
    ::SetCursorPos(1270, 1010);
    processor_ = AddProcessor("Qor_0");
    unit_ = OwnUnit(processor_);
  }
  void TearDown() override {
    if (main_) {
      main_->DestroyWindow();
      delete main_;
    }
    AfxGetApp()->m_pMainWnd = nullptr;
    delete template_;
    SetTextViewHost(nullptr);
    ViewsFixture::TearDown();
  }

  // A document of the template in its frame with its unit; the view.
  CTEV3View *Open(CImage *image, CTEV3File *file, int interleave, CUnit *unit) {
    CTEV3Doc *doc = static_cast<CTEV3Doc *>(template_->OpenDocumentFile(nullptr));
    if (!doc) return nullptr;
    CTEV3View *view = dynamic_cast<CTEV3View *>(doc->GetView());
    if (!view) return nullptr;
    view->SetUnit(unit);
    doc->SetContents(image, unit ? processor_ : nullptr, file, interleave);
    CFrameWnd *frame = view->GetParentFrame();
    frame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    static_cast<CMDIChildWnd *>(frame)->MDIActivate();
    view->UpdateFrameTitle();
    testkit::pump_pending();
    return view;
  }
  // A source view of n lines with the given texts.
  CTEV3View *SourceView(const std::vector<std::string> &texts, CUnit *unit) {
    CTEV3File *file = SourceFile("main.c", static_cast<int>(texts.size()));
    lines_.file = texts;
    return Open(nullptr, file, 0, unit);
  }
  // The rectangle of a row's margin cell and of a text column in view
  // client coordinates.
  // (The picture is of the window: client points move by the border.)
  static POINT ClientOrigin(CTEV3View *view) {
    RECT window;
    view->GetWindowRect(&window);
    POINT origin = {0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    return {origin.x - window.left, origin.y - window.top};
  }
  static RECT MarginCell(CTEV3View *view, long row) {
    int h = view->GetLineHeight();
    int top = static_cast<int>(row) * h - view->GetScrollPosition().y;
    POINT o = ClientOrigin(view);
    return {o.x, o.y + top + 1, o.x + view->GetLineHeight() + 4, o.y + top + h - 1};
  }
  static RECT TextCell(CTEV3View *view, long row, int column, int columns = 1) {
    int h = view->GetLineHeight(), w = view->GetCharWidth();
    int left = (view->IsMarginShown() ? view->GetMarginWidth() : 0) + column * w - view->GetScrollPosition().x;
    int top = static_cast<int>(row) * h - view->GetScrollPosition().y;
    POINT o = ClientOrigin(view);
    return {o.x + left, o.y + top, o.x + left + columns * w, o.y + top + h};
  }
  static Rgb IconColour(int icon) {
    for (const VyxIconColour &entry : kVyxIconColours)
      if (entry.icon == icon) return Rgb{entry.red, entry.green, entry.blue};
    return Rgb{1, 2, 3};
  }
  static bool Capture(CTEV3View *view, testkit::Picture &picture) {
    if (view->GetTooltip().m_hWnd) view->GetTooltip().Pop();
    ::SetWindowPos(AfxGetApp()->m_pMainWnd->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    testkit::pump_pending();
    return testkit::capture_window(view->m_hWnd, picture);
  }
  // A position of a source line (0-based), of an address, or of both.
  CDBE_Position *SourcePosition(unsigned long line) {
    CDBE_Position *position = Own(new CDBE_Position);
    position->SetSourceLine(Own(new CDBE_SourceLine(line)));
    position->SetPositionType(DBE_POSITION_Source);
    return position;
  }

  // The thread's keyboard state with a key held down or released.
  static void HoldKey(int key, bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  // A listed breakpoint of the unit on a source line of main.c.
  CActionPt *ListedBreakPoint(unsigned long line) {
    CDBE_Position *position = Own(new CDBE_Position);
    position->SetFile(Own(new CDBE_File("main.c")));
    position->SetSourceLine(Own(new CDBE_SourceLine(line)));
    position->SetPositionType(DBE_POSITION_Source);
    return action_points_.Add(new CActionPt(unit_, position), -1);
  }

  RefusingCommandState commands_;
  FakeViewHost view_host_;
  MainFrame *main_ = nullptr;
  CMultiDocumentTemplate *template_ = nullptr;
  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
};

// Twenty source lines with tabs and line numbers: an enabled breakpoint on
// line 3 and a disabled one on line 5 (their icons and the characters they
// name), the PC marker on line 7 and the context marker on line 9.  The
// picture is kept beside the test programs.
TEST_F(ViewWindowTest, SourceViewPaintsMarginIconsBreakPointCharactersAndMarkers) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 20; ++i) texts.push_back("\tstatement_" + std::to_string(i) + "();");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  // Column 2 is the first letter after the tab: expanded column 4.
  CActionPt *enabled = BreakPoint("main.c", 2, 0, 0);
  enabled->GetEngineBreakPoint()->GetPosition()->SetColumn(2);
  CActionPt *disabled = BreakPoint("main.c", 4, 0, 1);
  disabled->GetEngineBreakPoint()->GetPosition()->SetColumn(2);
  view->UpdateActionPoint(enabled, LINEMARK_Add, 0);
  view->UpdateActionPoint(disabled, LINEMARK_Add, 0);
  view->SetExecutionContext(CDBE_Param(SourcePosition(6)), CDBE_Param(SourcePosition(8)), 1);
  EXPECT_EQ(view->GetPCMarker().row, 6);
  EXPECT_EQ(view->GetContextMarker().row, 8);
  EXPECT_TRUE(view->AreLabelsShown());

  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  EXPECT_TRUE(testkit::write_png_file("vyx_views_source_view.png", picture));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 2), IconColour(IDI_BREAKPOINT_ENABLED)));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 4), IconColour(IDI_BREAKPOINT_DISABLED)));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 6), IconColour(IDI_PC_MARKER)));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 8), IconColour(IDI_CONTEXT_MARKER)));
  EXPECT_FALSE(testkit::rect_has_color(picture, MarginCell(view, 0), IconColour(IDI_BREAKPOINT_ENABLED)));
  // The icons keep to their column: the line numbers after it are clear.
  for (long row : {2L, 4L, 6L, 8L}) {
    RECT cell = MarginCell(view, row);
    RECT numbers = {cell.right, cell.top, cell.left + view->GetMarginWidth(), cell.bottom};
    for (UINT icon : {IDI_BREAKPOINT_ENABLED, IDI_BREAKPOINT_DISABLED, IDI_PC_MARKER, IDI_CONTEXT_MARKER})
      EXPECT_FALSE(testkit::rect_has_color(picture, numbers, IconColour(icon)))
          << "row " << row << ", icon " << icon;
  }
  // The breakpoint characters: red for the enabled point, pale red for the
  // disabled one, at expanded column 4 only.
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 2, 4), testkit::rgb_of(RGB(255, 0, 0))));
  EXPECT_FALSE(testkit::rect_has_color(picture, TextCell(view, 2, 5, 4), testkit::rgb_of(RGB(255, 0, 0))));
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 4, 4), testkit::rgb_of(RGB(220, 192, 192))));
  // The margin is in button-face colours.
  POINT o = ClientOrigin(view);
  RECT label = {o.x + view->GetLineHeight() + 4, o.y + 1, o.x + view->GetMarginWidth() - 1,
                o.y + view->GetLineHeight() - 1};
  EXPECT_TRUE(testkit::rect_has_color(picture, label, testkit::rgb_of(::GetSysColor(COLOR_BTNFACE))));
}

TEST_F(ViewWindowTest, EnabledAndDisabledPointsOnOneColumnDrawRed) {
  CTEV3View *view = SourceView({"a = b;", "c = d;"}, unit_);
  ASSERT_NE(view, nullptr);
  CActionPt *disabled = BreakPoint("main.c", 0, 0, 1);
  CActionPt *enabled = BreakPoint("main.c", 0, 0, 0);
  view->UpdateActionPoint(disabled, LINEMARK_Add, 0);
  view->UpdateActionPoint(enabled, LINEMARK_Add, 0);
  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 0, 0), testkit::rgb_of(RGB(255, 0, 0))));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 0), IconColour(IDI_BREAKPOINT_ENABLED)));
}

// A point of the list on line 3, disabled as the Breakpoints view disables
// it (a modify request that sets its enabled state): the source window shows
// it disabled (the hollow grey icon, the pale red character), not as it was,
// and its margin cell and character differ pixel by pixel from the enabled
// point's; enabled again, it looks as it did at first.
TEST_F(ViewWindowTest, APointDisabledByTheBreakpointsViewIsDrawnDisabled) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 6; ++i) texts.push_back("statement_" + std::to_string(i) + "();");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(site_->AttachView(unit_, view, view->GetDocument()->GetFile()), SITEMAN_Ok);
  CActionPt *point = ListedBreakPoint(2);
  ASSERT_NE(point, nullptr);
  const Rgb red = testkit::rgb_of(RGB(255, 0, 0)), pale = testkit::rgb_of(RGB(220, 192, 192));
  const Rgb enabled = IconColour(IDI_BREAKPOINT_ENABLED), disabled = IconColour(IDI_BREAKPOINT_DISABLED);
  ASSERT_FALSE(enabled == disabled);
  // The pixels of row 2's margin cell and first character.
  auto cells = [&](const testkit::Picture &picture) {
    std::vector<Rgb> pixels;
    for (const RECT &cell : {MarginCell(view, 2), TextCell(view, 2, 0)})
      for (LONG y = cell.top; y < cell.bottom; y++)
        for (LONG x = cell.left; x < cell.right; x++) pixels.push_back(picture.at(int(x), int(y)));
    return pixels;
  };

  testkit::Picture first;
  ASSERT_TRUE(Capture(view, first));
  EXPECT_TRUE(testkit::rect_has_color(first, MarginCell(view, 2), enabled));
  EXPECT_FALSE(testkit::rect_has_color(first, MarginCell(view, 2), disabled));
  EXPECT_TRUE(testkit::rect_has_color(first, TextCell(view, 2, 0), red));

  action_points_.ModifyFromRequest(CDBE_Param(point->GetDBEObject()), 2, 0, 0, 0, "");
  ASSERT_EQ(point->GetState(), CActionPt::kDisabled);
  testkit::Picture off;
  ASSERT_TRUE(Capture(view, off));
  EXPECT_TRUE(testkit::write_png_file("vyx_views_disabled_point.png", off));
  EXPECT_TRUE(testkit::rect_has_color(off, MarginCell(view, 2), disabled));
  EXPECT_FALSE(testkit::rect_has_color(off, MarginCell(view, 2), enabled));
  EXPECT_TRUE(testkit::rect_has_color(off, TextCell(view, 2, 0), pale));
  EXPECT_FALSE(testkit::rect_has_color(off, TextCell(view, 2, 0), red));
  EXPECT_NE(cells(first), cells(off));

  action_points_.ModifyFromRequest(CDBE_Param(point->GetDBEObject()), 2, 1, 0, 0, "");
  testkit::Picture on;
  ASSERT_TRUE(Capture(view, on));
  EXPECT_EQ(cells(first), cells(on));
  action_points_.Remove(point);
}

TEST_F(ViewWindowTest, WholeLineSelectionExchangesTheMarginAndInvertsTheText) {
  CTEV3View *view = SourceView({"alpha", "beta", "gamma"}, unit_);
  ASSERT_NE(view, nullptr);
  RECT cell = MarginCell(view, 1);
  // A click in the margin selects the whole line.
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, (cell.top + cell.bottom) / 2));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, (cell.top + cell.bottom) / 2));
  EXPECT_TRUE(view->IsWholeLineSelection());
  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  Rgb text = testkit::rgb_of(::GetSysColor(COLOR_WINDOWTEXT));
  POINT o = ClientOrigin(view);
  RECT labels = {o.x + view->GetLineHeight() + 4, cell.top, o.x + view->GetMarginWidth() - 1, cell.bottom};
  EXPECT_TRUE(testkit::rect_has_color(picture, labels, text));
  // The selected text is drawn on the text colour; the next row is not.
  RECT selected = TextCell(view, 1, 0, 4);
  EXPECT_GT(testkit::count_color(picture, selected, text), (selected.right - selected.left) * 4);
  RECT plain = TextCell(view, 2, 0, 5);
  EXPECT_LT(testkit::count_color(picture, plain, text), (plain.right - plain.left) * 4);
}

TEST_F(ViewWindowTest, HiddenMarginPutsTheTextAtTheLeftEdge) {
  view_host_.settings.show_margin = false;
  CTEV3View *view = SourceView({"MMMM"}, unit_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetMarginWidth(), 0);
  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  POINT o = ClientOrigin(view);
  RECT first = {o.x, o.y, o.x + view->GetCharWidth(), o.y + view->GetLineHeight()};
  EXPECT_TRUE(testkit::rect_has_color(picture, first, testkit::rgb_of(::GetSysColor(COLOR_WINDOWTEXT))));
  EXPECT_FALSE(testkit::rect_has_color(picture, first, testkit::rgb_of(::GetSysColor(COLOR_BTNFACE))));
}

TEST_F(ViewWindowTest, InterleavedAssemblyLinesAreGrey) {
  CTEV3File *file = SourceFile("main.c", 2);
  lines_.file = {"MMMM", "MMMM"};
  lines_.listing = {{true, 0}, {false, 0x100}, {true, 1}, {false, 0x104}};
  ScriptListing({0, 2});
  CTEV3View *view = Open(Image("app.axf"), file, 1, unit_);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetMode(), DOCMODE_Interleaved);
  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  // The source line's text has window-text pixels; the assembly line's has
  // none, its stems are grey.
  Rgb text = testkit::rgb_of(::GetSysColor(COLOR_WINDOWTEXT));
  Rgb grey = testkit::rgb_of(::GetSysColor(COLOR_GRAYTEXT));
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 0, 0, 4), text));
  EXPECT_FALSE(testkit::rect_has_color(picture, TextCell(view, 1, 0, 6), text));
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 1, 0, 6), grey));
}

TEST_F(ViewWindowTest, ExecutionContextCasesAndMessages) {
  std::vector<std::string> texts(12, "x");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  CDBE_Position *p = SourcePosition(3), *q = SourcePosition(5);
  struct Case {
    const char *name;
    CDBE_Position *p, *q;
    long context, pc;
  };
  const Case cases[] = {
      {"different: PC at P, context at Q", p, q, 5, 3},
      {"P only: context at P", p, nullptr, 3, -1},
      {"the same twice: context, no PC", p, p, 3, -1},
      {"Q only: PC at Q, context kept", nullptr, q, 3, 5},
      {"neither", nullptr, nullptr, -1, -1},
  };
  for (const Case &c : cases) {
    view->SetExecutionContext(CDBE_Param(c.p), CDBE_Param(c.q), 1);
    EXPECT_EQ(view->GetContextMarker().row, c.context) << c.name;
    EXPECT_EQ(view->GetPCMarker().row, c.pc) << c.name;
  }
  // A stop at a position without location information: no marker and no
  // box; asked directly, the position is refused with 61552.
  testkit::TestApp::boxes().clear();
  CDBE_Position *unknown = Own(new CDBE_Position);
  view->SetExecutionContext(CDBE_Param(unknown), CDBE_Param(), 1);
  EXPECT_EQ(view->GetContextMarker().row, -1);
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
  EXPECT_EQ(view->ShowPosition(unknown, 1, 0), -1);
  view->ShowExecutionLine(-1, true, 0);
  EXPECT_EQ(testkit::TestApp::boxes(),
            (std::vector<std::string>{
                "Cannot locate the required line due to incomplete or ambiguous position information.",
                "No disassembly could be read at the requested address."}));
}

TEST_F(ViewWindowTest, VerticalScrollFollowsActionAndHorizontalMovesAlways) {
  std::vector<std::string> texts(200, std::string(300, 'w'));
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  commands_.refused = {GUI_SourceScroll};
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(view->GetScrollPosition().x, view->GetCharWidth());
  commands_.refused.clear();
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetScrollPosition().y, view->GetLineHeight());
}

TEST_F(ViewWindowTest, TitlesOfSourceAndConnectedDisassemblyViews) {
  CTEV3View *source = SourceView({"x"}, unit_);
  ASSERT_NE(source, nullptr);
  CString title;
  source->GetFrameTitle(title);
  EXPECT_STREQ(title, "Qor_0 - main.c");
  CTEV3View *disassembly = Open(Image("app.axf"), nullptr, 0, unit_);
  ASSERT_NE(disassembly, nullptr);
  view_host_.connected = true;
  disassembly->SetTimeStampText("12:34:56");
  disassembly->UpdateFrameTitle();
  disassembly->GetFrameTitle(title);
  EXPECT_STREQ(title, "Qor_0 - Disassembly  12:34:56");
}

TEST_F(ViewWindowTest, PageButtonsShowOnlyInDisassemblyBesideTheScrollBar) {
  CTEV3View *source = SourceView({"x"}, unit_);
  ASSERT_NE(source, nullptr);
  CTEV3Split &split = static_cast<CChildFrame *>(source->GetParentFrame())->GetSplitter();
  EXPECT_FALSE(split.ArePageButtonsShown());
  HWND back = ::GetDlgItem(split.m_hWnd, IDC_PAGE_BACK), forward = ::GetDlgItem(split.m_hWnd, IDC_PAGE_FORWARD);
  HWND bar = ::GetDlgItem(split.m_hWnd, AFX_IDW_VSCROLL_FIRST);
  ASSERT_TRUE(back && forward && bar);
  EXPECT_FALSE(::IsWindowVisible(back));
  RECT client, bar_rect;
  split.GetClientRect(&client);
  ::GetWindowRect(bar, &bar_rect);
  ::MapWindowPoints(nullptr, split.m_hWnd, reinterpret_cast<LPPOINT>(&bar_rect), 2);
  EXPECT_EQ(bar_rect.top, 0);

  CTEV3View *disassembly = Open(Image("app.axf"), nullptr, 0, unit_);
  ASSERT_NE(disassembly, nullptr);
  CTEV3Split &split2 = static_cast<CChildFrame *>(disassembly->GetParentFrame())->GetSplitter();
  EXPECT_TRUE(split2.ArePageButtonsShown());
  back = ::GetDlgItem(split2.m_hWnd, IDC_PAGE_BACK);
  forward = ::GetDlgItem(split2.m_hWnd, IDC_PAGE_FORWARD);
  bar = ::GetDlgItem(split2.m_hWnd, AFX_IDW_VSCROLL_FIRST);
  EXPECT_TRUE(::IsWindowVisible(back));
  EXPECT_TRUE(::IsWindowVisible(forward));
  int h = ::GetSystemMetrics(SM_CYVSCROLL);
  RECT back_rect, forward_rect;
  ::GetWindowRect(bar, &bar_rect);
  ::GetWindowRect(back, &back_rect);
  ::GetWindowRect(forward, &forward_rect);
  EXPECT_EQ(back_rect.bottom, bar_rect.top);
  EXPECT_EQ(back_rect.bottom - back_rect.top, h);
  EXPECT_EQ(forward_rect.top, bar_rect.bottom);
  EXPECT_EQ(forward_rect.bottom - forward_rect.top, h);
  EXPECT_EQ(back_rect.right - back_rect.left, bar_rect.right - bar_rect.left);
}

TEST_F(ViewWindowTest, SplitPanesShowOneDocumentEachWithItsOwnTooltip) {
  CTEV3View *view = SourceView({"alpha + beta", "x"}, unit_);
  ASSERT_NE(view, nullptr);
  CChildFrame *frame = static_cast<CChildFrame *>(view->GetParentFrame());
  ASSERT_TRUE(frame->GetSplitter().SplitColumn(200));
  testkit::pump_pending();
  CTEV3View *second = dynamic_cast<CTEV3View *>(frame->GetSplitter().GetPane(0, 1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetDocument(), view->GetDocument());
  EXPECT_EQ(frame->GetSplitter().GetColumnCount(), 2);
  // Each pane evaluates the word under its own pointer.
  int y = view->GetLineHeight() / 2;
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(view->GetMarginWidth() + view->GetCharWidth() / 2, y));
  second->SendMessage(WM_MOUSEMOVE, 0,
                      MAKELPARAM(second->GetMarginWidth() + 9 * second->GetCharWidth() + second->GetCharWidth() / 2,
                                 y));
  NMTTDISPINFOA info = {};
  info.hdr.hwndFrom = second->GetTooltip().m_hWnd;
  info.hdr.idFrom = kTooltipToolId;
  info.hdr.code = TTN_NEEDTEXTA;
  LRESULT result = 0;
  frame->OnToolTipNeedText(kTooltipToolId, &info.hdr, &result);
  EXPECT_STREQ(info.lpszText, "beta = 0x00001234");
  info.hdr.hwndFrom = view->GetTooltip().m_hWnd;
  frame->OnToolTipNeedText(kTooltipToolId, &info.hdr, &result);
  EXPECT_STREQ(info.lpszText, "alpha = 0x00001234");
  // Closing the first pane leaves the second as the document's view.
  CTEV3Doc *doc = view->GetDocument();
  frame->GetSplitter().DeleteColumn(0);
  testkit::pump_pending();
  EXPECT_EQ(doc->GetView(), static_cast<ITextView *>(second));
}

TEST_F(ViewWindowTest, TooltipOfAFailedEvaluationIsEmpty) {
  CTEV3View *view = SourceView({"count"}, unit_);
  ASSERT_NE(view, nullptr);
  view_host_.status = 0x10002;
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(view->GetMarginWidth() + 1, view->GetLineHeight() / 2));
  EXPECT_STREQ(view->GetTooltipValueText(), "");
  EXPECT_EQ(view_host_.evaluated.back(), "count");
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

TEST_F(ViewWindowTest, FrameKeepsItsPlaceWhileMovingIsRefused) {
  CTEV3View *view = SourceView({"x"}, unit_);
  ASSERT_NE(view, nullptr);
  CFrameWnd *frame = view->GetParentFrame();
  frame->SetActiveView(view);
  RECT before, after;
  frame->GetWindowRect(&before);
  commands_.refused = {GUI_MoveSourceFrame};
  frame->SetWindowPos(nullptr, 40, 30, 300, 200, SWP_NOZORDER);
  frame->GetWindowRect(&after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  commands_.refused.clear();
  frame->SetWindowPos(nullptr, 40, 30, 300, 200, SWP_NOZORDER);
  frame->GetWindowRect(&after);
  EXPECT_EQ(after.right - after.left, 300);
}

TEST_F(ViewWindowTest, ViewPropertiesAppliesTheBoxesAndDisablesInterleaveForDisassembly) {
  CTEV3View *view = SourceView({"x"}, unit_);
  ASSERT_NE(view, nullptr);
  testkit::DialogDriver driver;
  std::string title;
  driver.on_template(IDD_VIEW_PROPERTIES, [&](HWND dialog) {
    title = testkit::item_text(dialog, IDC_VIEWPROP_TITLE);
    ::SendMessageA(::GetDlgItem(dialog, IDC_VIEWPROP_MARGIN), BM_SETCHECK, BST_UNCHECKED, 0);
    testkit::click(dialog, IDOK);
  });
  view->SendMessage(WM_COMMAND, ID_TEXTVIEW_PROPERTIES);
  EXPECT_EQ(title, "Qor_0 - main.c");
  EXPECT_FALSE(view->IsMarginShown());
  EXPECT_TRUE(view->AreLabelsShown());

  CTEV3View *disassembly = Open(Image("app.axf"), nullptr, 0, unit_);
  ASSERT_NE(disassembly, nullptr);
  bool interleave_enabled = true;
  driver.on_template(IDD_VIEW_PROPERTIES, [&](HWND dialog) {
    interleave_enabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_VIEWPROP_INTERLEAVE)) != 0;
    testkit::click(dialog, IDCANCEL);
  });
  disassembly->SendMessage(WM_COMMAND, ID_TEXTVIEW_PROPERTIES);
  EXPECT_FALSE(interleave_enabled);
}

TEST_F(ViewWindowTest, GotoKeepsItsHistoryAndRefusesBadEntries) {
  std::vector<std::string> texts(100, "x");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  testkit::DialogDriver driver;
  std::vector<std::string> boxes_seen;
  driver.on_template(IDD_GOTO, [&](HWND dialog) {
    testkit::TestApp::boxes().clear();
    testkit::set_item_text(dialog, IDC_GOTO_VALUE, "zz");
    testkit::click(dialog, IDOK);
    boxes_seen = testkit::TestApp::boxes();
    testkit::set_item_text(dialog, IDC_GOTO_VALUE, "40");
    testkit::click(dialog, IDOK);
  });
  view->SendMessage(WM_COMMAND, ID_TEXTVIEW_GOTO);
  EXPECT_EQ(boxes_seen, std::vector<std::string>{"The location is not valid."});
  EXPECT_EQ(view->GetCaret().row, 39);
  EXPECT_EQ(view->GetGotoHistory(), std::vector<CString>{"40"});
  std::string first_entry;
  bool line_checked = false;
  driver.on_template(IDD_GOTO, [&](HWND dialog) {
    char text[32] = {};
    ::SendMessageA(::GetDlgItem(dialog, IDC_GOTO_VALUE), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    first_entry = text;
    line_checked = ::SendMessageA(::GetDlgItem(dialog, IDC_GOTO_LINE), BM_GETCHECK, 0, 0) == BST_CHECKED;
    testkit::click(dialog, IDCANCEL);
  });
  view->SendMessage(WM_COMMAND, ID_TEXTVIEW_GOTO);
  EXPECT_EQ(first_entry, "40");
  EXPECT_TRUE(line_checked);
}

TEST_F(ViewWindowTest, DoubleClicksToggleABreakPointInTheMarginAndSelectAWordInTheText) {
  CTEV3View *view = SourceView({"int counter = 0;"}, unit_);
  ASSERT_NE(view, nullptr);
  int y = view->GetLineHeight() / 2;
  int x = view->GetMarginWidth() + 5 * view->GetCharWidth() + 1;
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
  CTextPos start, end;
  view->GetSelectionRange(start, end);
  EXPECT_EQ(start, (CTextPos{4, 0}));
  EXPECT_EQ(end, (CTextPos{11, 0}));
  size_t before = lines_.CallsOf("ModifyActionPoint").size();
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, y));
  view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, y));
  EXPECT_EQ(lines_.CallsOf("ModifyActionPoint").size(), before + 1);
}

// Toggle Breakpoint (F9) on the caret row is offered in every source window
// while the action is allowed: in a window of no unit (a file no loaded image
// knows) it says why no point can be set there (61488) and asks nothing of
// the engine; in a unit's window it asks the engine for the point.
TEST_F(ViewWindowTest, ToggleBreakpointInAWindowOfNoUnitSaysWhy) {
  CTEV3View *no_unit = SourceView({"int a;", "int b;"}, nullptr);
  CTEV3View *with_unit = SourceView({"int a;", "int b;"}, unit_);
  ASSERT_TRUE(no_unit && with_unit);
  struct Probe : public CCmdUpdate {
    BOOL enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn; }
  };
  const struct {
    const char *name;
    CTEV3View *view;
    const char *box;
    size_t asked;  // the engine's point requests
  } cases[] = {
      {"no unit", no_unit,
       "There is no valid source file or the source file is not associated with a running image.", 0},
      {"a unit", with_unit, nullptr, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Probe probe;
    probe.m_nID = ID_EXECUTE_TOGGLE_BREAK;
    c.view->OnCmdMsg(ID_EXECUTE_TOGGLE_BREAK, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_EQ(probe.enabled, TRUE);
    c.view->SelectRange(0, 1, 0);
    size_t before = lines_.CallsOf("ModifyActionPoint").size();
    testkit::MessageBoxSink sink(c.box ? std::deque<int>{IDOK} : std::deque<int>{});
    c.view->SendMessage(WM_COMMAND, ID_EXECUTE_TOGGLE_BREAK);
    std::vector<std::string> boxes;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(lines_.CallsOf("ModifyActionPoint").size(), before + c.asked);
  }
}

// A refused line request: its rows read as unreadable, no box, and the
// range is not asked again while the view repaints.
TEST_F(ViewWindowTest, RefusedRangeIsAskedOnceOverManyRepaints) {
  CTEV3File *file = SourceFile("main.c", 30);
  lines_.refuse_status = 0x10002;
  CTEV3View *view = Open(nullptr, file, 0, unit_);
  ASSERT_NE(view, nullptr);
  testkit::TestApp::boxes().clear();
  size_t asked = lines_.requests.size();
  for (int i = 0; i < 5; ++i) {
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::pump_pending();
  }
  EXPECT_EQ(lines_.requests.size(), asked);
  EXPECT_LE(asked, 1u);
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  EXPECT_TRUE(
      testkit::rect_has_color(picture, TextCell(view, 0, 0, 20), testkit::rgb_of(::GetSysColor(COLOR_WINDOWTEXT))));
  // A refresh forgets the refusal: the range is asked again.
  lines_.refuse_status = 0;
  view->OnImageReloadedEvent();
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  testkit::pump_pending();
  EXPECT_GT(lines_.requests.size(), asked);
}

TEST_F(ViewWindowTest, KeysMoveTheCaretAndExtendTheSelection) {
  std::vector<std::string> texts(60, "abcdefgh");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  view->SetFocus();
  int y = view->GetLineHeight() / 2;
  int x = view->GetMarginWidth() + 2 * view->GetCharWidth() + 1;
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  HoldKey(VK_SHIFT, true);
  view->SendMessage(WM_KEYDOWN, VK_SHIFT, 0);
  for (int i = 0; i < 3; ++i) view->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  HoldKey(VK_SHIFT, false);
  view->SendMessage(WM_KEYUP, VK_SHIFT, 0);
  CTextPos start, end;
  view->GetSelectionRange(start, end);
  EXPECT_EQ(start, (CTextPos{2, 0}));
  EXPECT_EQ(end, (CTextPos{5, 0}));
  view->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  view->GetSelectionRange(start, end);
  EXPECT_EQ(view->GetCaret(), (CTextPos{4, 0}));
  EXPECT_EQ(start, end);
  // The caret's place reaches the status bar's position pane.
  ASSERT_FALSE(view_host_.positions.empty());
  EXPECT_EQ(view_host_.positions.back(), (std::pair<int, int>{4, 0}));
  // Down five rows, then Page Up: back to row 0 at the top.
  for (int i = 0; i < 5; ++i) view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(view->GetCaret().row, 5);
  view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(view->GetCaret().row, 0);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
}

// A Ctrl key-down whose key-up went to another window leaves no Ctrl held:
// Home then only moves to the start of the caret's row; with Ctrl down on
// the keyboard it goes to the top.
TEST_F(ViewWindowTest, CtrlIsReadFromTheKeyboardNotFromAnEarlierKeyDown) {
  std::vector<std::string> texts(60, "abcdefgh");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  view->SetFocus();
  int y = 5 * view->GetLineHeight() + view->GetLineHeight() / 2;
  int x = view->GetMarginWidth() + 3 * view->GetCharWidth() + 1;
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  ASSERT_EQ(view->GetCaret(), (CTextPos{3, 5}));
  HoldKey(VK_CONTROL, false);
  view->SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
  view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(view->GetCaret(), (CTextPos{0, 5}));
  view->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(view->GetCaret(), (CTextPos{1, 5}));
  HoldKey(VK_CONTROL, true);
  view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
  HoldKey(VK_CONTROL, false);
  EXPECT_EQ(view->GetCaret(), (CTextPos{0, 0}));
}

// A stop shows its rows with the caret placed on them (position, scroll,
// no select): the context row, the PC row, or, with both, the context
// shown last.
TEST_F(ViewWindowTest, AStopPlacesTheCaretOnTheExecutionRow) {
  std::vector<std::string> texts(80, "x = 1;");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  struct Case {
    const char *name;
    long p, q;  // source lines, -1 for none
    long caret_row;
  };
  const Case cases[] = {
      // name, P, Q, caret row
      {"P only: the context", 40, -1, 40},
      {"Q only: the PC", -1, 60, 60},
      {"P and Q: the context last", 20, 70, 70},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->SetExecutionContext(CDBE_Param(), CDBE_Param(), 1);
    view->SelectRange(2, 3, 2);
    ASSERT_EQ(view->GetCaret(), (CTextPos{4, 3}));
    view->SetExecutionContext(CDBE_Param(c.p >= 0 ? SourcePosition(c.p) : nullptr),
                              CDBE_Param(c.q >= 0 ? SourcePosition(c.q) : nullptr), 1);
    EXPECT_EQ(view->GetCaret(), (CTextPos{0, c.caret_row}));
    CTextPos start, end;
    view->GetSelectionRange(start, end);
    EXPECT_EQ(start, end);
  }
}

// At a stop the execution row is scrolled into the rows the window shows
// whole, wherever it lies: just below them, on the last of them, or far
// below; each case from the top of the file.
TEST_F(ViewWindowTest, AStopShowsTheExecutionRowWholeInTheWindow) {
  std::vector<std::string> texts(200, "x = 1;");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  const long h = view->GetLineHeight();
  ASSERT_GT(h, 0);
  CRect client;
  view->GetClientRect(&client);
  const long whole = client.Height() / h;  // the rows shown whole from the top
  ASSERT_GT(whole, 6);
  const long cases[] = {whole, whole + 1, whole - 1, whole + 40, 199};
  for (long row : cases) {
    SCOPED_TRACE(row);
    view->ScrollToLine(0);
    view->SetExecutionContext(CDBE_Param(), CDBE_Param(), 1);
    view->SetExecutionContext(CDBE_Param(SourcePosition(row)), CDBE_Param(), 1);
    const long top = row * h - view->GetScrollPosition().y;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + h, client.Height());
  }
}

// An image unloaded or reloaded marks every action point again: a
// breakpoint disabled meanwhile shows as disabled on its line.
TEST_F(ViewWindowTest, AnImageUnloadedOrReloadedMarksTheActionPointsAgain) {
  const struct {
    const char *name;
    void (ITextView::*event)();
  } kEvents[] = {
      {"unloaded (SITE_ImagesUnloaded)", &ITextView::OnImageUnloadedEvent},
      {"reloaded (SITE_ImageReloaded)", &ITextView::OnImageReloadedEvent},
  };
  CTEV3File *file = SourceFile("main.c", 10);
  CTEV3View *view = Open(nullptr, file, 0, unit_);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(site_->AttachView(unit_, view, file), SITEMAN_Ok);
  for (const auto &event : kEvents) {
    SCOPED_TRACE(event.name);
    CActionPt *point = ListedBreakPoint(2);
    ASSERT_NE(point, nullptr);
    CTEV3Line *line = view->GetDocument()->GetLine(2);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetBreakPointMarks().GetState(), 0);
    point->SetState(CActionPt::kDisabled);
    (static_cast<ITextView *>(view)->*event.event)();
    EXPECT_EQ(view->GetDocument()->GetLine(2)->GetBreakPointMarks().GetState(), 1);
    action_points_.Remove(point);
  }
}

// A breakpoint on the row two source windows share (rows 0-511 and
// 511-599): removed, or purged as invalid, it leaves no mark in either.
TEST_F(ViewWindowTest, APointLetGoOfLeavesNoMarkInEitherWindow) {
  const struct {
    const char *name;
    bool purge;
  } kCases[] = {
      {"removed", false},
      {"purged as invalid", true},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    CTEV3File *file = SourceFile("main.c", 600);
    CActionPt *point = ListedBreakPoint(511);
    ASSERT_NE(point, nullptr);
    CTEV3View *view = Open(nullptr, file, 0, unit_);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(site_->AttachView(unit_, view, file), SITEMAN_Ok);
    CTEV3Doc *doc = view->GetDocument();
    ASSERT_NE(doc->GetLine(0), nullptr);
    ASSERT_NE(doc->GetLine(599), nullptr);
    const CTEV3LineWindow &active = doc->GetActiveWindow(), &other = doc->GetOtherWindow();
    ASSERT_EQ(active.GetFirst(), 511);
    ASSERT_EQ(other.GetFirst(), 0);
    ASSERT_EQ(active.GetLine(511)->GetBreakPointMarks().GetEntries().size(), 1u);
    ASSERT_EQ(other.GetLine(511)->GetBreakPointMarks().GetEntries().size(), 1u);
    if (c.purge) {
      vyx_fakes::EngineRequestScript refused;
      refused.status = 0x10002;
      lines_.Script("GetData", refused);
      action_points_.PurgeInvalid();
    } else {
      action_points_.Remove(point);
    }
    ASSERT_EQ(action_points_.GetCount(), 0);
    EXPECT_TRUE(active.GetLine(511)->GetBreakPointMarks().GetEntries().empty());
    EXPECT_TRUE(other.GetLine(511)->GetBreakPointMarks().GetEntries().empty());
    EXPECT_EQ(other.GetLine(511)->GetBreakPointMarks().GetState(), 3);
    view->GetParentFrame()->DestroyWindow();
    testkit::pump_pending();
  }
}

// An engine that answers fewer lines than the file's count: the missing
// rows read as unreadable and are not asked again at every paint; a
// refresh asks again, as it does for a refused range.
TEST_F(ViewWindowTest, AShortAnswerIsAskedOnceAndARefreshAsksAgain) {
  CTEV3File *file = SourceFile("main.c", 30);
  lines_.file.resize(10);
  CTEV3View *view = Open(nullptr, file, 0, unit_);
  ASSERT_NE(view, nullptr);
  size_t asked = lines_.requests.size();
  for (int i = 0; i < 3; ++i) {
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::pump_pending();
  }
  EXPECT_EQ(lines_.requests.size(), asked);
  EXPECT_LE(asked, 1u);
  EXPECT_EQ(view->GetDocument()->GetLine(12), nullptr);
  EXPECT_EQ(lines_.requests.size(), asked);
  // Refresh (ID_TEXTVIEW_REFRESH) forgets the short answer: the rows are asked
  // again and now read.
  lines_.file.assign(30, "x");
  view->SendMessage(WM_COMMAND, ID_TEXTVIEW_REFRESH);
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  testkit::pump_pending();
  EXPECT_GT(lines_.requests.size(), asked);
  EXPECT_NE(view->GetDocument()->GetLine(12), nullptr);
}

// A refused range is asked again after Refresh All reaches the view.
TEST_F(ViewWindowTest, ARefusedRangeIsAskedAgainAtARefresh) {
  CTEV3File *file = SourceFile("main.c", 30);
  lines_.refuse_status = 0x10002;
  CTEV3View *view = Open(nullptr, file, 0, unit_);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->GetDocument()->HasRefusedRange());
  size_t asked = lines_.requests.size();
  lines_.refuse_status = 0;
  view->OnRefresh();
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  testkit::pump_pending();
  EXPECT_GT(lines_.requests.size(), asked);
  EXPECT_NE(view->GetDocument()->GetLine(3), nullptr);
}

// Run To Cursor asks the engine to run to the caret row's line: its source
// line (with the file) or its assembly line; a source view without image
// asks nothing, an assembly line without address says 61509.
TEST_F(ViewWindowTest, RunToCursorRunsToTheCaretRowsLine) {
  struct Case {
    const char *name;
    int mode;  // 0 source, 1 interleaved, 2 disassembly
    bool image;
    long row;              // the caret row
    const char *expected;  // the position asked for, or "" for none
    const char *box;       // the message, or nullptr
  };
  const Case kCases[] = {
      // name, mode, image, row, expected, box
      {"source without image", 0, false, 3, "", nullptr},
      {"source", 0, true, 3, "main.c:3", nullptr},
      {"interleaved, source line", 1, true, 2, "main.c:1", nullptr},
      {"interleaved, assembly line", 1, true, 3, "asm 0x104", nullptr},
      {"disassembly", 2, true, 2, "asm 0x8", nullptr},
      {"disassembly, no address", 2, true, 4, "", "The current position could not be evaluated or is ambiguous."},
  };
  lines_.asm_flags = [](unsigned long address) { return address == 0x10ul ? 0x10ul : 0ul; };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    CTEV3File *file = c.mode == 2 ? nullptr : SourceFile("main.c", 6);
    lines_.listing = {{true, 0}, {false, 0x100}, {true, 1}, {false, 0x104}, {true, 2}};
    if (c.mode == 1) ScriptListing({0, 2, 4});
    CTEV3View *view = Open(c.image ? Image("app.axf") : nullptr, file, c.mode == 1 ? 1 : 0, unit_);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetMode(), c.mode);
    int y = static_cast<int>(c.row) * view->GetLineHeight() + view->GetLineHeight() / 2;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(view->GetMarginWidth() + 1, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(view->GetMarginWidth() + 1, y));
    ASSERT_EQ(view->GetCaret().row, c.row);
    lines_.run_to.clear();
    testkit::TestApp::boxes().clear();
    view->SendMessage(WM_COMMAND, ID_EXECUTE_RUN_TO_CURSOR);
    std::vector<std::string> expected;
    if (c.expected[0]) expected.push_back(c.expected);
    EXPECT_EQ(lines_.run_to, expected);
    EXPECT_EQ(testkit::TestApp::boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    view->GetParentFrame()->DestroyWindow();
    testkit::pump_pending();
  }
  lines_.asm_flags = nullptr;
}

// Goto in an interleaved view by line (a source line's row) and by address
// (an assembly line of that address, or the one before the next greater
// address), and in a disassembly view by address.
TEST_F(ViewWindowTest, GotoFindsLinesAndAddressesInInterleavedAndDisassemblyViews) {
  struct Case {
    const char *name;
    bool disassembly;
    int radio;  // IDC_GOTO_LINE or IDC_GOTO_ADDRESS
    const char *text;
    long row;  // the caret row, or -1: "The location is not valid."
  };
  const Case kCases[] = {
      // name, disassembly, radio, text, row
      {"line 2", false, IDC_GOTO_LINE, "2", 3},
      {"line 0", false, IDC_GOTO_LINE, "0", 0},
      {"an address of a line", false, IDC_GOTO_ADDRESS, "0x108", 2},
      {"an address between two lines", false, IDC_GOTO_ADDRESS, "0x104", 1},
      {"an address after the last line", false, IDC_GOTO_ADDRESS, "0x200", -1},
      {"disassembly", true, IDC_GOTO_ADDRESS, "0x40", 0x10},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    CTEV3View *view = nullptr;
    if (c.disassembly) {
      view = Open(Image("app.axf"), nullptr, 0, unit_);
    } else {
      CTEV3File *file = SourceFile("main.c", 3);
      lines_.listing = {{true, 0}, {false, 0x100}, {false, 0x108}, {true, 1}, {false, 0x110}, {true, 2}};
      ScriptListing({0, 3, 5});
      view = Open(Image("app.axf"), file, 1, unit_);
    }
    ASSERT_NE(view, nullptr);
    testkit::DialogDriver driver;
    std::vector<std::string> boxes;
    driver.on_template(IDD_GOTO, [&](HWND dialog) {
      ::CheckRadioButton(dialog, IDC_GOTO_LINE, IDC_GOTO_ADDRESS, c.radio);
      testkit::set_item_text(dialog, IDC_GOTO_VALUE, c.text);
      testkit::click(dialog, IDOK);
    });
    testkit::TestApp::boxes().clear();
    view->SendMessage(WM_COMMAND, ID_TEXTVIEW_GOTO);
    if (c.row >= 0) {
      EXPECT_EQ(view->GetCaret(), (CTextPos{0, c.row}));
      EXPECT_TRUE(testkit::TestApp::boxes().empty());
    } else {
      EXPECT_EQ(testkit::TestApp::boxes(), std::vector<std::string>{"The location is not valid."});
    }
    view->GetParentFrame()->DestroyWindow();
    testkit::pump_pending();
  }
}

// An image removed: a source view of it closes; a disassembly view of it
// goes on with the first other image of the processor; a view of another
// image stays as it is.
TEST_F(ViewWindowTest, AViewWhoseImageIsRemovedClosesOrTakesTheNextImage) {
  CImage *first = Image("first.axf"), *second = Image("second.axf"), *other = Image("other.axf");
  CDBE_Processor *engine = processor_->GetEngineProcessor();
  engine->AddImage(first->GetEngineImage());
  engine->AddImage(second->GetEngineImage());
  CTEV3View *source = Open(first, SourceFile("main.c", 4), 0, unit_);
  ASSERT_NE(source, nullptr);
  source->OnImageRemoved(first->GetEngineImage());
  testkit::pump_pending();
  EXPECT_FALSE(CTEV3View::IsLiveView(source));
  // A window of no unit showing a file of the image, no image chosen for
  // it, closes too.
  CTEV3File *of_first = SourceFile("util.c", 4);
  of_first->GetEngineFile()->SetImage(first->GetEngineImage());
  CTEV3View *file_only = Open(nullptr, of_first, 0, nullptr);
  ASSERT_NE(file_only, nullptr);
  file_only->OnImageRemoved(second->GetEngineImage());
  testkit::pump_pending();
  EXPECT_TRUE(CTEV3View::IsLiveView(file_only));
  file_only->OnImageRemoved(first->GetEngineImage());
  testkit::pump_pending();
  EXPECT_FALSE(CTEV3View::IsLiveView(file_only));

  CTEV3View *disassembly = Open(first, nullptr, 0, unit_);
  ASSERT_NE(disassembly, nullptr);
  disassembly->OnImageRemoved(other->GetEngineImage());
  EXPECT_EQ(disassembly->GetDocument()->GetImage(), first);
  disassembly->OnImageRemoved(first->GetEngineImage());
  EXPECT_EQ(disassembly->GetDocument()->GetImage(), second);
  disassembly->OnImageRemoved(second->GetEngineImage());
  EXPECT_EQ(disassembly->GetDocument()->GetImage(), first);
}

// A window of no unit, closed, leaves the site manager's list of such
// windows (the list is walked when the session is saved).
TEST_F(ViewWindowTest, AClosedWindowOfNoUnitLeavesTheListOfSuchWindows) {
  CTEV3File *file = SourceFile("main.c", 4);
  CTEV3View *view = Open(nullptr, file, 0, nullptr);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(site_->AttachView(nullptr, view, file), SITEMAN_Ok);
  int position = 0;
  ITextView *listed = nullptr;
  ASSERT_EQ(site_->GetNextViewWithoutUnit(position, listed), SITEMAN_Ok);
  ASSERT_EQ(listed, static_cast<ITextView *>(view));
  view->GetParentFrame()->DestroyWindow();
  testkit::pump_pending();
  position = 0;
  EXPECT_NE(site_->GetNextViewWithoutUnit(position, listed), SITEMAN_Ok) << "a closed window is still listed";
}

// Watchpoints in a disassembly view (4-byte lines from 0, texts "op_8 [r8]"):
// an enabled one in scope at 0x8 (level 4: icon 220, green brackets) and a
// disabled one in scope at 0x10 (level 2: icon 218, pale green brackets).
TEST_F(ViewWindowTest, WatchPointsMarkTheirLinesInDisassembly) {
  CTEV3View *view = Open(Image("app.axf"), nullptr, 0, unit_);
  ASSERT_NE(view, nullptr);
  CActionPt *enabled = WatchPoint(0x8, 4, 0, true);
  CActionPt *disabled = WatchPoint(0x10, 4, 1, true);
  view->UpdateActionPoint(enabled, LINEMARK_Add, 0);
  view->UpdateActionPoint(disabled, LINEMARK_Add, 0);
  testkit::Picture picture;
  ASSERT_TRUE(Capture(view, picture));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 2), IconColour(IDI_WATCHPOINT_LEVEL4)));
  EXPECT_TRUE(testkit::rect_has_color(picture, MarginCell(view, 4), IconColour(IDI_WATCHPOINT_LEVEL2)));
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 2, 5, 4), testkit::rgb_of(RGB(0, 255, 0))));
  EXPECT_FALSE(testkit::rect_has_color(picture, TextCell(view, 2, 0, 5), testkit::rgb_of(RGB(0, 255, 0))));
  EXPECT_TRUE(testkit::rect_has_color(picture, TextCell(view, 4, 5, 4), testkit::rgb_of(RGB(192, 220, 192))));
  EXPECT_FALSE(testkit::rect_has_color(picture, TextCell(view, 3, 0, 9), testkit::rgb_of(RGB(0, 255, 0))));
}

TEST_F(ViewWindowTest, SetFontOpensTheFontDialogAndCancelKeepsTheFont) {
  CTEV3View *view = SourceView({"x"}, unit_);
  ASSERT_NE(view, nullptr);
  int height = view->GetLineHeight();
  testkit::DialogDriver driver;
  bool shown = false;
  driver.on_caption("Font", [&](HWND dialog) {
    shown = true;
    testkit::click(dialog, IDCANCEL);
  });
  view->SendMessage(WM_COMMAND, ID_TEXTVIEW_SET_FONT);
  EXPECT_TRUE(shown);
  EXPECT_EQ(view->GetLineHeight(), height);
}

namespace {

// The texts of a menu's items in order ("-" a separator), a greyed item
// marked "~", a checked one "*", a popup followed by its items in brackets.
std::string MenuText(HMENU menu) {
  std::string text;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char caption[128] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = caption;
    info.cch = sizeof caption - 1;
    ::GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
    if (!text.empty()) text += "|";
    if (info.fType & MFT_SEPARATOR) {
      text += "-";
      continue;
    }
    if (info.fState & MFS_GRAYED) text += "~";
    if (info.fState & MFS_CHECKED) text += "*";
    text += caption;
    if (info.hSubMenu) text += "[" + MenuText(info.hSubMenu) + "]";
  }
  return text;
}

}  // namespace

TEST_F(ViewWindowTest, ContextMenuFollowsModeUnitAndRefusedActions) {
  CTEV3View *source = SourceView({"x"}, unit_);
  ASSERT_NE(source, nullptr);
  unit_->SetStepMode(1);
  commands_.refused = {GUI_ToggleBreakpoint, GUI_ViewProperties};
  HMENU menu = source->BuildContextMenu();
  EXPECT_EQ(MenuText(menu),
            "E&xecute[S&top|&Go|Step &In|&Step|Step &Out|&Run To Cursor|&Set Next Statement]|"
            "Stepping Mode[Disassembly|*Strong Source|Weak Source]|~Toggle &Breakpoint\tF9|~Set Watchpoint|-|"
            "&Interleave Disassembly|-|Show &Execution Context|&Disassembly|&Goto...|-|Watch...|~&Add to watch|-|"
            "~Copy|-|~Properties...");
  ::DestroyMenu(menu);

  CTEV3View *disassembly = Open(Image("app.axf"), nullptr, 0, nullptr);
  ASSERT_NE(disassembly, nullptr);
  commands_.refused = {GUI_ViewRefresh};
  menu = disassembly->BuildContextMenu();
  EXPECT_EQ(MenuText(menu), "&Goto...|~Copy|-|~Refresh|-|Properties...");
  ::DestroyMenu(menu);
}

// The main frame of the site manager's tests opening the program's own
// documents, frames and views through the real document template.
class RealDocumentFrame : public vyx_fakes::FakeMainFrame {
 public:
  RealDocumentFrame(vyx_fakes::FakeViewLog &log, CDocumentTemplate *doc_template)
      : FakeMainFrame(log), template_(doc_template) {}
  CDocumentTemplate *GetFirstDocTemplate() override { return template_; }
  ITextDocument *OpenTextDocument(CDocumentTemplate *doc_template) override {
    if (doc_template != template_) return nullptr;
    return dynamic_cast<CTEV3Doc *>(doc_template->OpenDocumentFile(nullptr));
  }

 private:
  CDocumentTemplate *template_;
};

// The site manager's text-view events over the real views: opening a
// disassembly and a source document, titles and modes, the tab size and
// title events, and a stop (code 32) moving the source view's marker.
TEST_F(ViewWindowTest, SiteManagerOpensRealViewsAndTheirEventsReachThem) {
  vyx_fakes::FakeViewLog log;
  RealDocumentFrame frame(log, template_);
  host_.frame = &frame;
  ITextView *disassembly = nullptr;
  ASSERT_EQ(SITEMAN_Ok, site_->OpenDocumentDefault(unit_, disassembly, nullptr));
  CTEV3View *view = dynamic_cast<CTEV3View *>(disassembly);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetMode(), DOCMODE_Disassembly);
  EXPECT_EQ(unit_->GetMainView(), disassembly);
  CString title;
  view->GetFrameTitle(title);
  EXPECT_STREQ(title, "Qor_0 - Disassembly");

  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  engine_file->SetSize(20);
  lines_.file.assign(20, "x = 1;");
  site_->AddFileObject(engine_file, FALSE);
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  ITextView *opened = nullptr;
  ASSERT_EQ(SITEMAN_Ok, site_->OpenDocumentDefault(unit_, opened, file));
  CTEV3View *source = dynamic_cast<CTEV3View *>(opened);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetMode(), DOCMODE_Source);
  source->GetFrameTitle(title);
  EXPECT_STREQ(title, "Qor_0 - main.c");

  EXPECT_EQ(SITEMAN_Ok, site_->NotifyUnitViews(unit_, SITE_TabSize, 6L, 0));
  EXPECT_EQ(source->GetTabSize(), 6);
  EXPECT_EQ(view->GetTabSize(), 6);
  source->GetParentFrame()->SetWindowText("old");
  EXPECT_EQ(SITEMAN_Ok, site_->NotifyUnitViews(unit_, VIEW_Title, 8L, 0));
  source->GetFrameTitle(title);
  EXPECT_STREQ(title, "Qor_0 - main.c");

  // A stop without source at 0x108: the disassembly view (4-byte lines from
  // 0) shows the context on row 0x42.
  CDBE_Thread *thread = unit_->GetEngineThread();
  thread->SetAsmLine(Own(new CDBE_AsmLine(0x108)));
  thread->SetPositionType(DBE_POSITION_Asm);
  site_->NotifyUnitViews(unit_, SITE_ExecutionState, thread, 0);
  EXPECT_EQ(view->GetContextMarker().row, 0x42);
  EXPECT_EQ(view->GetContextMarker().address, 0x108ul);
  EXPECT_FALSE(view->GetContextMarker().absent);
  EXPECT_EQ(view->GetPCMarker().row, -1);
  EXPECT_TRUE(unit_->IsShowingDisassembly());

  // Closing the frames takes the views out of the unit's list.
  source->GetParentFrame()->DestroyWindow();
  view->GetParentFrame()->DestroyWindow();
  testkit::pump_pending();
  int slot = 0;
  ITextView *left = nullptr;
  int attached = 0;
  while (site_->GetNextAttachedView(unit_, slot, left) == SITEMAN_Ok)
    if (left) attached++;
  EXPECT_EQ(attached, 0);
  host_.frame = &frame_;
}

}  // namespace views_window_test

namespace views_window_test {

// The Search Source dialog as the frame makes it (modeless, under the main
// window), driven through its controls; every box goes to the sink.
class SearchSourceTest : public ViewWindowTest {
 public:
  void SetUp() override {
    ViewWindowTest::SetUp();
    dialog_ = new CSearchSourceDlg;
    ASSERT_TRUE(dialog_->Create(IDD_SEARCH_SOURCE, main_));
  }
  void TearDown() override {
    delete dialog_;
    ViewWindowTest::TearDown();
  }

  struct Options {
    bool whole_word, match_case, up, wrap;
  };
  void SetOptions(const Options &options) {
    HWND dialog = dialog_->m_hWnd;
    ::CheckDlgButton(dialog, IDC_SRCSEARCH_WHOLE_WORD, options.whole_word ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, IDC_SRCSEARCH_MATCH_CASE, options.match_case ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, IDC_SRCSEARCH_WRAP, options.wrap ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(dialog, IDC_SRCSEARCH_UP, IDC_SRCSEARCH_DOWN,
                       options.up ? IDC_SRCSEARCH_UP : IDC_SRCSEARCH_DOWN);
  }
  // Find Next with the boxes answered in order; the texts of the boxes.
  std::vector<std::string> FindNext(std::deque<int> answers = {}) {
    testkit::MessageBoxSink sink(answers);
    testkit::click(dialog_->m_hWnd, IDC_SRCSEARCH_FIND_NEXT);
    testkit::pump_pending();
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }
  // The entries of a combo box of the dialog.
  std::vector<std::string> Entries(int id) {
    std::vector<std::string> entries;
    HWND combo = ::GetDlgItem(dialog_->m_hWnd, id);
    LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[256] = {};
      ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }
  std::string Selected(int id) {
    HWND combo = ::GetDlgItem(dialog_->m_hWnd, id);
    LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return "(none)";
    char text[256] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
  }

  CSearchSourceDlg *dialog_ = nullptr;
};

// Find Next from a caret in a source view: the match selected (its column,
// row and the text's length) or the message shown.  A preset text makes
// the search a further one (the start moves one column on); an empty preset
// with the text typed afterwards makes it the first.
TEST_F(SearchSourceTest, FindNextInASourceFile) {
  CTEV3View *view =
      SourceView({"int count = 0;", "count++; count--;", "counter = recount + count_x;", "return Count;"}, nullptr);
  ASSERT_NE(view, nullptr);
  struct Case {
    int column;
    long row;
    const char *text;
    bool first;
    Options options;
    int found_column;  // -1: not found
    long found_row;
    const char *box;
  } cases[] = {
      {0, 0, "count", false, {false, false, false, false}, 4, 0, nullptr},
      {4, 0, "count", true, {false, false, false, false}, 4, 0, nullptr},
      {9, 0, "count", false, {false, false, false, false}, 0, 1, nullptr},
      {5, 1, "count", false, {false, false, false, false}, 9, 1, nullptr},
      {0, 2, "count", true, {true, false, false, false}, 20, 2, nullptr},
      {0, 0, "Count", true, {false, true, false, false}, 7, 3, nullptr},
      {0, 0, "Count", true, {false, false, false, false}, 4, 0, nullptr},
      {9, 1, "count", false, {false, false, true, false}, 0, 1, nullptr},
      {0, 0, "count", false, {false, false, true, false}, -1, 0, "Reached the start of the file."},
      {0, 3, "int", false, {false, false, false, false}, -1, 0, "Reached the end of the file."},
      {0, 3, "int", false, {false, false, false, true}, 0, 0, nullptr},
      {0, 0, "zebra", false, {false, false, false, true}, -1, 0, "Text not found."},
      {0, 0, "", true, {false, false, false, false}, -1, 0, "No search string was specified"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.column) + "," + std::to_string(c.row));
    view->SelectRange(c.column, static_cast<unsigned long>(c.row), 0);
    dialog_->Setup(nullptr, nullptr, view, c.first ? "" : c.text, 4);
    EXPECT_EQ(dialog_->IsFirstSearch(), c.first);
    testkit::set_item_text(dialog_->m_hWnd, IDC_SRCSEARCH_TEXT, c.text);
    SetOptions(c.options);
    std::vector<std::string> boxes = FindNext(c.box ? std::deque<int>{IDOK} : std::deque<int>{});
    CTextPos start, end;
    view->GetSelectionRange(start, end);
    if (c.found_column >= 0) {
      EXPECT_TRUE(boxes.empty());
      int length = static_cast<int>(std::strlen(c.text));
      EXPECT_EQ(start, (CTextPos{c.found_column, c.found_row}));
      EXPECT_EQ(end, (CTextPos{c.found_column + length, c.found_row}));
      EXPECT_FALSE(dialog_->IsFirstSearch());
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{c.box});
      EXPECT_EQ(start, end);
    }
  }
}

// Searching on from each match walks the matches of the file; the text is
// kept once in the search list (compared without case); without a unit the
// lists hold every processor, none chosen, and only the view's file.
TEST_F(SearchSourceTest, FindNextWalksOnFromEachMatchAndKeepsTheTextOnce) {
  CTEV3View *view = SourceView({"int count = 0;", "count++; count--;", "none", "count"}, nullptr);
  ASSERT_NE(view, nullptr);
  dialog_->Setup(nullptr, nullptr, view, "", 4);
  EXPECT_EQ(Entries(IDC_SRCSEARCH_PROCESSOR), std::vector<std::string>{"Qor_0"});
  EXPECT_EQ(Selected(IDC_SRCSEARCH_PROCESSOR), "(none)");
  EXPECT_EQ(Entries(IDC_SRCSEARCH_FILE), std::vector<std::string>{"main.c"});
  EXPECT_EQ(Selected(IDC_SRCSEARCH_FILE), "main.c");
  testkit::set_item_text(dialog_->m_hWnd, IDC_SRCSEARCH_TEXT, "count");
  SetOptions({false, false, false, false});
  std::vector<CTextPos> found;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(FindNext().empty());
    CTextPos start, end;
    view->GetSelectionRange(start, end);
    found.push_back(start);
  }
  EXPECT_EQ(found, (std::vector<CTextPos>{{4, 0}, {0, 1}, {9, 1}, {0, 3}}));
  testkit::set_item_text(dialog_->m_hWnd, IDC_SRCSEARCH_TEXT, "COUNT");
  SetOptions({false, false, true, false});
  EXPECT_TRUE(FindNext().empty());
  EXPECT_EQ(Entries(IDC_SRCSEARCH_TEXT), std::vector<std::string>{"count"});
}

// Nothing to search: no file chosen and no view.
TEST_F(SearchSourceTest, WithoutFileOrViewTheSearchHasNothingToSearch) {
  dialog_->Setup(nullptr, nullptr, nullptr, "x", 4);
  EXPECT_EQ(Entries(IDC_SRCSEARCH_FILE), std::vector<std::string>{});
  EXPECT_EQ(FindNext({IDOK}), std::vector<std::string>{"No file or view has been specified for the search"});
}

// A disassembly search (4-byte lines, so each 256-byte chunk ends on a line
// and the next one starts 260 bytes on) asks before it passes 64 KB from its
// start: Yes goes on for another 64 KB, No ends it without a message.  From
// the last 64 KB of memory it asks nothing and stops at the top.
TEST_F(SearchSourceTest, DisassemblySearchAsksAtEach64KBAndNotNearTheTop) {
  vyx_fakes::FakeViewLog log;
  RealDocumentFrame frame(log, template_);
  host_.frame = &frame;
  ITextView *opened = nullptr;
  ASSERT_EQ(SITEMAN_Ok, site_->OpenDocumentDefault(unit_, opened, nullptr));
  CTEV3View *view = dynamic_cast<CTEV3View *>(opened);
  ASSERT_NE(view, nullptr);
  view->SelectRange(0, 0x1000, 0);
  dialog_->Setup(nullptr, unit_, view, "zzz", 4);
  EXPECT_EQ(Selected(IDC_SRCSEARCH_PROCESSOR), "Qor_0");
  EXPECT_EQ(Selected(IDC_SRCSEARCH_FILE), "Disassembly");
  SetOptions({false, false, false, false});
  EXPECT_EQ(FindNext({IDYES, IDNO}),
            (std::vector<std::string>{"The search has reached address 0x110f4. Continue the search?",
                                      "The search has reached address 0x210e4. Continue the search?"}));
  EXPECT_EQ(dialog_->GetRememberedView(), view);

  view->SelectRange(0, 0xFFFF8000, 0);
  EXPECT_EQ(FindNext({IDOK}), std::vector<std::string>{"Reached the end of the file."});
  host_.frame = &frame_;
}

// A match in a source file of the unit that no view shows: a view of it is
// opened, remembered and shows the match.
TEST_F(SearchSourceTest, AMatchInAFileThatIsNotOpenOpensAView) {
  vyx_fakes::FakeViewLog log;
  RealDocumentFrame frame(log, template_);
  host_.frame = &frame;
  CImage *image = Image("app.axf");
  CTEV3File *shown = SourceFile("main.c", 3);
  CTEV3File *other = SourceFile("util.c", 3);
  lines_.file = {"alpha", "beta", "gamma delta"};
  unit_->SetContainer(TARGETOBJ_Image, image);
  image->AddLinked(shown);
  image->AddLinked(other);
  ITextView *opened = nullptr;
  ASSERT_EQ(SITEMAN_Ok, site_->OpenDocumentDefault(unit_, opened, shown));
  CTEV3View *view = dynamic_cast<CTEV3View *>(opened);
  ASSERT_NE(view, nullptr);

  dialog_->Setup(nullptr, unit_, view, "", 4);
  EXPECT_EQ(Entries(IDC_SRCSEARCH_FILE), (std::vector<std::string>{"main.c", "util.c"}));
  EXPECT_EQ(Selected(IDC_SRCSEARCH_FILE), "main.c");
  ::SendDlgItemMessageA(dialog_->m_hWnd, IDC_SRCSEARCH_FILE, CB_SETCURSEL, 1, 0);
  testkit::set_item_text(dialog_->m_hWnd, IDC_SRCSEARCH_TEXT, "delta");
  SetOptions({false, false, false, false});
  EXPECT_TRUE(FindNext().empty());
  CTEV3View *found = dialog_->GetRememberedView();
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found, view);
  EXPECT_EQ(found->GetDocument()->GetFile(), other);
  CTextPos start, end;
  found->GetSelectionRange(start, end);
  EXPECT_EQ(start, (CTextPos{6, 2}));
  EXPECT_EQ(end, (CTextPos{11, 2}));

  // Closing that view: the dialog forgets it and opens another one.
  found->GetParentFrame()->DestroyWindow();
  testkit::pump_pending();
  EXPECT_TRUE(FindNext().empty());
  EXPECT_NE(dialog_->GetRememberedView(), nullptr);
  EXPECT_EQ(dialog_->GetRememberedView()->GetDocument()->GetFile(), other);

  image->RemoveLinked(shown);
  image->RemoveLinked(other);
  unit_->ClearContainer(TARGETOBJ_Image);
  host_.frame = &frame_;
}

// The Search Source command's preset from the active view: its unit and
// the characters of a one-line selection as they are; none without one.
TEST_F(SearchSourceTest, ReadViewGivesTheUnitAndTheSelectedCharacters) {
  CTEV3View *view = SourceView({"  count = 1;", "next"}, unit_);
  ASSERT_NE(view, nullptr);
  struct Case {
    int column;
    long row;
    int length;
    const char *text;
  } cases[] = {
      {1, 0, 7, " count "},
      {2, 0, 0, ""},
  };
  for (const Case &c : cases) {
    view->SelectRange(c.column, static_cast<unsigned long>(c.row), c.length);
    CUnit *unit = nullptr;
    CString text = "old";
    EXPECT_TRUE(dialog_->ReadView(view, unit, text));
    EXPECT_EQ(unit, unit_);
    EXPECT_STREQ(text, c.text);
  }
  CUnit *unit = nullptr;
  CString text;
  EXPECT_FALSE(dialog_->ReadView(nullptr, unit, text));
}

// Cancel hides the dialog.
TEST_F(SearchSourceTest, CancelHidesTheDialog) {
  dialog_->ShowWindow(SW_SHOW);
  testkit::click(dialog_->m_hWnd, IDC_SRCSEARCH_CANCEL);
  EXPECT_FALSE(dialog_->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(dialog_->m_hWnd));
}

}  // namespace views_window_test

namespace views_window_test {

// Set PC... on the caret row: without a unit 61488; a row the request cannot
// be placed on 61509 and no dialog; otherwise the dialog is shown the
// request (the unit's thread, the caret line's address or source line) and
// only its OK sends it.
TEST_F(ViewWindowTest, SetPCShowsTheDialogOnTheCaretRowAndOnlyOKSendsIt) {
  CTEV3View *no_unit = SourceView({"a", "b"}, nullptr);
  CTEV3View *no_image = SourceView({"a", "b"}, unit_);
  CTEV3File *file = SourceFile("main.c", 5);
  CTEV3View *source = Open(Image("app.axf"), file, 0, unit_);
  CTEV3View *disassembly = Open(Image("app.axf"), nullptr, 0, unit_);
  ASSERT_TRUE(no_unit && no_image && source && disassembly);
  lines_.asm_flags = [](unsigned long address) { return address == 0x2000ul ? 0x10ul : 0ul; };
  CDBE_Thread *thread = unit_->GetEngineThread();
  struct Case {
    CTEV3View *view;
    unsigned long row;  // an address in disassembly
    INT_PTR answer;
    const char *box;
    long source_line;  // of the request shown; -2: no dialog
    unsigned long long pc;
    size_t sent;
  } cases[] = {
      {no_unit, 0, IDOK, "There is no valid source file or the source file is not associated with a running image.",
       -2, 0, 0},
      {no_image, 1, IDOK, "The current position could not be evaluated or is ambiguous.", -2, 0, 0},
      {disassembly, 0x2000, IDOK, "The current position could not be evaluated or is ambiguous.", -2, 0, 0},
      {source, 2, IDOK, nullptr, 2, 0, 1},
      {source, 3, IDCANCEL, nullptr, 3, 0, 0},
      {disassembly, 0x1008, IDOK, nullptr, -1, 0x1008, 1},
      {disassembly, 0x100C, IDCANCEL, nullptr, -1, 0x100C, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    c.view->SelectRange(0, c.row, 0);
    view_host_.set_pc_shown.clear();
    view_host_.set_pc_answer = c.answer;
    size_t before = lines_.CallsOf("SetPC").size();
    testkit::MessageBoxSink sink(c.box ? std::deque<int>{IDOK} : std::deque<int>{});
    c.view->SendMessage(WM_COMMAND, ID_TEXTVIEW_SET_PC);
    std::vector<std::string> boxes;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    if (c.source_line == -2) {
      EXPECT_TRUE(view_host_.set_pc_shown.empty());
    } else {
      ASSERT_EQ(view_host_.set_pc_shown.size(), 1u);
      EXPECT_EQ(view_host_.set_pc_shown[0].thread, thread);
      EXPECT_EQ(view_host_.set_pc_shown[0].source_line, c.source_line);
      if (c.source_line == -1) {
        EXPECT_EQ(view_host_.set_pc_shown[0].pc, c.pc);
      }
    }
    EXPECT_EQ(lines_.CallsOf("SetPC").size(), before + c.sent);
  }
}

// Watch... shows the Add Watch dialog with the selected text (blanks at
// its ends trimmed) as its expression, for the current unit; Add to watch evaluates that text for
// the view's unit without a dialog (here the evaluation is refused, which
// ends it silently).
TEST_F(ViewWindowTest, WatchAndAddToWatchTakeTheSelectedText) {
  CTEV3View *view = SourceView({"  count = 1;"}, unit_);
  ASSERT_NE(view, nullptr);
  commands_.refused = {GUI_CreateExpression};
  // The dialog presets its expression for the current unit.
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentUnit(unit_, processor_));
  struct Case {
    int from, to;
    const char *expression;
  } cases[] = {
      {1, 8, "count"},
      {2, 7, "count"},
      {3, 3, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    view->SelectRange(c.from, 0, c.to - c.from);
    std::string shown = "(not shown)";
    testkit::DialogDriver driver;
    driver.on_template(IDD_ADD_WATCH, [&](HWND dialog) {
      shown = testkit::item_text(dialog, IDC_ADDWATCH_EXPRESSION);
      testkit::click(dialog, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, ID_TEXTVIEW_WATCH);
    EXPECT_EQ(shown, c.expression);
  }

  view->SelectRange(2, 0, 5);
  commands_.asked.clear();
  testkit::MessageBoxSink sink;
  view->SendMessage(WM_COMMAND, ID_TEXTVIEW_ADD_TO_WATCH);
  EXPECT_TRUE(sink.boxes().empty());
  ASSERT_FALSE(commands_.asked.empty());
  EXPECT_EQ(commands_.asked.back(), (std::pair<int, CTargetObj *>{148, unit_}));
}

}  // namespace views_window_test

namespace views_window_test {

// The help key, which the application hands to the view, opens the view's
// topic with a help-context command: 116 for a source view with a unit, 115
// for a disassembly view with a unit, 117 without a unit; other keys are not
// taken.  The view's own message filter leaves every key to the application
// (one help call per key press).
TEST_F(ViewWindowTest, HelpKeyOpensTheViewsTopic) {
  CTEV3View *source = SourceView({"x"}, unit_);
  CTEV3View *disassembly = Open(Image("app.axf"), nullptr, 0, unit_);
  CTEV3View *no_unit = SourceView({"x"}, nullptr);
  ASSERT_TRUE(source && disassembly && no_unit);
  struct Case {
    CTEV3View *view;
    WPARAM key;
    bool taken;
    DWORD_PTR topic;
  } cases[] = {
      {source, VK_F1, true, 116},
      {disassembly, VK_F1, true, 115},
      {no_unit, VK_F1, true, 117},
      {source, VK_F2, false, 0},
  };
  CWinApp *app = AfxGetApp();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.topic);
    int calls = app->m_nHelpCalls;
    MSG message = {c.view->m_hWnd, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
    EXPECT_FALSE(c.view->PreTranslateMessage(&message));
    EXPECT_EQ(app->m_nHelpCalls, calls);
    EXPECT_EQ(c.view->HandleHelpKey(&message), c.taken);
    EXPECT_EQ(app->m_nHelpCalls, calls + (c.taken ? 1 : 0));
    if (c.taken) {
      EXPECT_EQ(app->m_dwLastHelpData, c.topic);
      EXPECT_EQ(app->m_nLastHelpCommand, UINT(HELP_CONTEXT));
    }
  }
}

// Each time a document's contents are set the main frame is asked to
// rebuild its trace menu (the document's menu is the menu bar by then).
TEST_F(ViewWindowTest, SettingADocumentsContentsRebuildsTheTraceMenu) {
  int before = view_host_.trace_menu_updates;
  CTEV3View *view = SourceView({"x"}, unit_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view_host_.trace_menu_updates, before + 1);
  view->GetDocument()->SetContents(nullptr, processor_, nullptr, 0);
  EXPECT_EQ(view_host_.trace_menu_updates, before + 2);
}

// Dragging the margin's right edge: the margin becomes the icon column
// (line height + 4) and as many whole characters as fit up to the release
// point; a release left of the icon column leaves only the icon column; a
// refused GUI_SourceSelect leaves the margin alone.
TEST_F(ViewWindowTest, DraggingTheMarginEdgeSetsTheLabelColumnInWholeCharacters) {
  CTEV3View *view = SourceView({"abcdefgh", "abcdefgh"}, unit_);
  ASSERT_NE(view, nullptr);
  const int icons = view->GetLineHeight() + 4, w = view->GetCharWidth();
  const int y = view->GetLineHeight() / 2;
  struct Case {
    int release_x;
    int width;
    bool refused;
  } cases[] = {
      {icons + 3 * w + w / 2, icons + 3 * w, false},
      {icons + 5 * w, icons + 5 * w, false},
      {icons - 5, icons, false},
      {icons + 7 * w, icons, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.release_x);
    commands_.refused = c.refused ? std::set<int>{GUI_SourceSelect} : std::set<int>{};
    int edge = view->GetMarginWidth();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge - 1, y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.release_x, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.release_x, y));
    EXPECT_EQ(view->GetMarginWidth(), c.width);
  }
}

// The drag timer (7003) moves the caret one row past the page edge it is
// on and extends the selection with it; in the page's middle it does
// nothing, and another timer id changes nothing.  (The timer is sent here,
// so no real tick takes part.)
TEST_F(ViewWindowTest, DragTimerMovesTheCaretPastThePageEdge) {
  std::vector<std::string> texts(80, "abcdefgh");
  CTEV3View *view = SourceView(texts, unit_);
  ASSERT_NE(view, nullptr);
  view->ScrollToLine(10);
  const long page = view->GetLinesPerPage();
  const int h = view->GetLineHeight();
  const int x = view->GetMarginWidth() + 2 * view->GetCharWidth() + 1;
  struct Case {
    long page_row;  // the pressed row, counted from the top of the page
    UINT_PTR timer;
    long caret_row;  // after the tick
  } cases[] = {
      {page - 1, IDT_VIEW_DRAG, 10 + page},
      {0, IDT_VIEW_DRAG, 9},
      {2, IDT_VIEW_DRAG, 12},
      {page - 1, IDT_VIEW_DRAG + 1, 10 + page - 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page_row);
    view->ScrollToLine(10);
    int y = static_cast<int>(c.page_row) * h + h / 2;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ASSERT_EQ(view->GetCaret(), (CTextPos{2, 10 + c.page_row}));
    view->SendMessage(WM_TIMER, c.timer, 0);
    EXPECT_EQ(view->GetCaret(), (CTextPos{2, c.caret_row}));
    CTextPos start, end;
    view->GetSelectionRange(start, end);
    CTextPos pressed{2, 10 + c.page_row}, caret{2, c.caret_row};
    EXPECT_EQ(start, c.caret_row < pressed.row ? caret : pressed);
    EXPECT_EQ(end, c.caret_row < pressed.row ? pressed : caret);
  }
}

namespace {
std::string ClipboardText() {
  std::string text = "(none)";
  if (!::OpenClipboard(nullptr)) return "(not opened)";
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char *bytes = static_cast<const char *>(::GlobalLock(data))) {
      text = bytes;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}
}  // namespace

// Copy puts plain text on the clipboard: rows 3 to 5 selected in the margin
// (whole lines) each with its line number and a tab; a selection in the
// text from its first column to its last, each row ended by CR LF.
TEST_F(ViewWindowTest, CopyPutsTheSelectedRowsOnTheClipboard) {
  CTEV3View *view = SourceView({"zero", "one two", "three", "four", "five", "six", "seven"}, unit_);
  ASSERT_NE(view, nullptr);
  const int h = view->GetLineHeight(), w = view->GetCharWidth(), margin = view->GetMarginWidth();
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 3 * h + h / 2));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 5 * h + h / 2));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 5 * h + h / 2));
  EXPECT_TRUE(view->IsWholeLineSelection());
  view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  EXPECT_EQ(ClipboardText(), "4\tfour\r\n5\tfive\r\n6\tsix\r\n");

  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(margin + 4 * w + 1, 1 * h + h / 2));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(margin + 3 * w + 1, 2 * h + h / 2));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(margin + 3 * w + 1, 2 * h + h / 2));
  EXPECT_FALSE(view->IsWholeLineSelection());
  view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  EXPECT_EQ(ClipboardText(), "two\r\nthr\r\n");
}

}  // namespace views_window_test

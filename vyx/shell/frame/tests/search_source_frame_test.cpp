// The main frame's Search Source service and command over a recording
// dialog made through the application's factory: the frame creates the
// dialog with itself, prepares it before each showing (the router, the
// unit, the view, the text and the views' tab size) and leaves a visible
// dialog alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_app_host.h"
#include "main_frame.h"
#include "search_source_setup.h"
#include "vyx_resources.h"
#include "window_harness.h"

namespace frame_test {
namespace {

// The Search Source dialog as a recording: each preparation and each view
// it was asked to read.
class RecordingSearchDlg : public CDialog, public ISearchSourceSetup {
 public:
  struct Prepared {
    IEngineRequests *router;
    CUnit *unit;
    CView *view;
    std::string text;
    int tab_size;
  };
  RecordingSearchDlg() : CDialog(IDD_SEARCH_SOURCE) {}
  ~RecordingSearchDlg() override {
    if (m_hWnd) DestroyWindow();
  }
  void PostNcDestroy() override {}
  void Setup(IEngineRequests *pRouter, CUnit *pUnit, CView *pView, LPCSTR lpszText, int nTabSize) override {
    prepared.push_back({pRouter, pUnit, pView, lpszText ? lpszText : "(null)", nTabSize});
  }
  bool ReadView(CView *, CUnit *&, CString &) override {
    reads++;
    return false;
  }
  std::vector<Prepared> prepared;
  int reads = 0;
};

// The application as the frame sees it: a router of its own (no engine),
// no site manager, and the recording dialog.
class SearchAppHost : public FrameAppHost {
 public:
  CDialog *NewSearchSourceDlg() override {
    made++;
    dialog = new RecordingSearchDlg;
    return dialog;
  }

  RecordingSearchDlg *dialog = nullptr;
  int made = 0;
};

TEST(SearchSourceFrameTest, TheFramePreparesItsDialogBeforeEachShowing) {
  SearchAppHost host;
  CMainFrame *frame = new CMainFrame(&host);
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr));
  ASSERT_EQ(host.made, 1);
  RecordingSearchDlg *dialog = host.dialog;
  ASSERT_TRUE(dialog->m_hWnd != nullptr);
  EXPECT_EQ(frame->GetSearchSourceDlg(), dialog);
  EXPECT_FALSE(dialog->IsWindowVisible());

  frame->ShowSearchSourceDlg(nullptr, nullptr, "needle");
  ASSERT_EQ(dialog->prepared.size(), 1u);
  EXPECT_EQ(dialog->prepared[0].router, static_cast<IEngineRequests *>(&host.router));
  EXPECT_EQ(dialog->prepared[0].unit, nullptr);
  EXPECT_EQ(dialog->prepared[0].view, nullptr);
  EXPECT_EQ(dialog->prepared[0].text, "needle");
  EXPECT_EQ(dialog->prepared[0].tab_size, CMainFrame::kDefaultTabSize);
  EXPECT_TRUE(dialog->IsWindowVisible());

  // Visible: neither the service nor the command prepares it again.  (Without
  // a target the update leaves the command disabled, so its handler is
  // called as the command would call it.)
  frame->ShowSearchSourceDlg(nullptr, nullptr, "other");
  frame->OnSearchSource();
  EXPECT_EQ(dialog->prepared.size(), 1u);

  // Hidden, without an active view: the command prepares it with no unit,
  // no view and no text.
  dialog->ShowWindow(SW_HIDE);
  frame->OnSearchSource();
  ASSERT_EQ(dialog->prepared.size(), 2u);
  EXPECT_EQ(dialog->prepared[1].view, nullptr);
  EXPECT_EQ(dialog->prepared[1].unit, nullptr);
  EXPECT_EQ(dialog->prepared[1].text, "");
  EXPECT_EQ(dialog->reads, 0);
  EXPECT_TRUE(dialog->IsWindowVisible());

  frame->DestroyWindow();
  testkit::pump_pending();
}

}  // namespace
}  // namespace frame_test

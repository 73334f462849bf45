// The Search Memory dialog of a hidden main frame, driven through its
// controls: the frame's service and command set it up (a site's start and
// length give the range's last byte; no length leaves the end empty), a bad
// field is refused through the message-box sink with the dialog open, a
// search over a fake memory shows its hit, and Cancel hides the dialog;
// the site manager's Search Memory request reaches it through the frame.
// Runs under an X display.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_shell.h"
#include "main_frame.h"
#include "real_shell.h"
#include "search_memory_dlg.h"
#include "site_man.h"
#include "site_requests.h"
#include "test_doubles.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"
#include "window_harness.h"

namespace search_memory_window_test {

using vyx_dialogs::IMemorySearchTarget;

// A memory of fixed bytes (0 elsewhere) whose reads, hits and progress are
// recorded.
struct FakeMemory {
  std::map<uint32_t, unsigned char> bytes;
  std::vector<std::pair<uint32_t, uint32_t>> reads;  // address, size
  std::vector<std::pair<uint32_t, uint32_t>> hits;   // address, length
  int begun = 0, ended = 0, end_messages = 0;
};

class FakeMemoryTarget : public IMemorySearchTarget {
 public:
  explicit FakeMemoryTarget(FakeMemory &memory) : memory_(memory) {}
  void BeginProgress() override { memory_.begun++; }
  void EndProgress() override { memory_.ended++; }
  bool ReadMemory(uint32_t address, uint32_t size, std::vector<unsigned char> &bytes) override {
    memory_.reads.push_back({address, size});
    bytes.assign(size, 0);
    for (uint32_t i = 0; i < size; ++i) {
      auto found = memory_.bytes.find(address + i);
      if (found != memory_.bytes.end()) bytes[i] = found->second;
    }
    return true;
  }
  void ShowHit(uint32_t address, uint32_t length) override { memory_.hits.push_back({address, length}); }
  void ShowEndReached() override { memory_.end_messages++; }

 private:
  FakeMemory &memory_;
};

class SearchOverFakeMemory : public CSearchMemoryDlg {
 public:
  SearchOverFakeMemory(CMainFrame *pFrame, IFrameHost *pHost, FakeMemory &memory)
      : CSearchMemoryDlg(pFrame, pHost), memory_(memory) {}

 protected:
  std::unique_ptr<IMemorySearchTarget> NewTarget(CUnit *) override {
    return std::unique_ptr<IMemorySearchTarget>(new FakeMemoryTarget(memory_));
  }

 private:
  FakeMemory &memory_;
};

class FrameHostWithSearch : public vyx_real_shell::TestFrameHost {
 public:
  FrameHostWithSearch(vyx_fakes::FakeRouterHost &router_host, FakeMemory &memory)
      : TestFrameHost(router_host), memory_(memory) {}
  CDialog *NewSearchMemoryDlg(CMainFrame *pFrame) override {
    return new SearchOverFakeMemory(pFrame, this, memory_);
  }

 private:
  FakeMemory &memory_;
};

class SearchMemoryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new CMainFrame(&host_);
    ASSERT_TRUE(frame_->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr));
    ASSERT_NE(Dialog(), nullptr);
  }
  void TearDown() override {
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
  }
  HWND Dialog() const { return frame_->GetSearchMemoryDlg() ? frame_->GetSearchMemoryDlg()->m_hWnd : nullptr; }
  bool Visible() const { return ::IsWindowVisible(Dialog()) != FALSE; }
  std::string Text(int id) const { return testkit::item_text(Dialog(), id); }

  FakeMemory memory_;
  vyx_fakes::FakeRouterHost router_host_;
  FrameHostWithSearch host_{router_host_, memory_};
  CMainFrame *frame_ = nullptr;
};

TEST_F(SearchMemoryWindowTest, ASiteRangeEndsAtItsLastByteAndItsPatternEndingThereIsFound) {
  memory_.bytes = {{0x80FE, 0xAB}, {0x80FF, 0xCD}};
  testkit::MessageBoxSink boxes({IDOK});
  frame_->ShowSearchMemoryDlg(nullptr, 0x8000, 0x100, "");
  ASSERT_TRUE(Visible());
  EXPECT_EQ("0x8000", Text(IDC_SEARCHMEM_START));
  EXPECT_EQ("0x80ff", Text(IDC_SEARCHMEM_END));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Dialog(), IDC_SEARCHMEM_FIND_NEXT)));
  // Nothing to search for: refused, the dialog stays.
  testkit::click(Dialog(), IDC_SEARCHMEM_FIND);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("The 'Search for' field is empty. Please provide an ASCII or hexadecimal string to be searched for.",
            boxes.boxes()[0].text);
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(memory_.reads.empty());
  testkit::set_item_text(Dialog(), IDC_SEARCHMEM_PATTERN, "0xABCD");
  testkit::click(Dialog(), IDC_SEARCHMEM_HEX);
  testkit::click(Dialog(), IDC_SEARCHMEM_FIND);
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x8000, 0x100}}), memory_.reads);
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x80FE, 2}}), memory_.hits);
  EXPECT_EQ(1, memory_.begun);
  EXPECT_EQ(1, memory_.ended);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Dialog(), IDC_SEARCHMEM_FIND_NEXT)));
  EXPECT_EQ(1, int(::SendDlgItemMessageA(Dialog(), IDC_SEARCHMEM_PATTERN, CB_GETCOUNT, 0, 0)));
  // Find Next goes on after the hit and reaches the end.
  testkit::click(Dialog(), IDC_SEARCHMEM_FIND_NEXT);
  EXPECT_EQ(1, memory_.end_messages);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Dialog(), IDC_SEARCHMEM_FIND_NEXT)));
  EXPECT_EQ(1u, boxes.boxes().size());
  testkit::click(Dialog(), IDCANCEL);
  EXPECT_FALSE(Visible());
}

TEST_F(SearchMemoryWindowTest, WithoutALengthTheEndIsLeftEmptyAndTheCommandOffersTheFirstPage) {
  testkit::MessageBoxSink boxes({IDOK});
  frame_->ShowSearchMemoryDlg(nullptr, 0x2000, 0, "text");
  ASSERT_TRUE(Visible());
  EXPECT_EQ("0x2000", Text(IDC_SEARCHMEM_START));
  EXPECT_EQ("", Text(IDC_SEARCHMEM_END));
  EXPECT_EQ("text", Text(IDC_SEARCHMEM_PATTERN));
  testkit::click(Dialog(), IDC_SEARCHMEM_FIND);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("The end address of the range to be searched has not been specified. Please provide this address.",
            boxes.boxes()[0].text);
  // While it is shown the service leaves it alone.
  frame_->ShowSearchMemoryDlg(nullptr, 0x3000, 0x10, "other");
  EXPECT_EQ("0x2000", Text(IDC_SEARCHMEM_START));
  testkit::click(Dialog(), IDCANCEL);
  // Without a target the update leaves the command disabled, so its handler
  // is called as the command would call it.
  frame_->OnSearchMemory();
  ASSERT_TRUE(Visible());
  EXPECT_EQ("0x0", Text(IDC_SEARCHMEM_START));
  EXPECT_EQ("0x1000", Text(IDC_SEARCHMEM_END));
  EXPECT_EQ("", Text(IDC_SEARCHMEM_PATTERN));
  testkit::click(Dialog(), IDCANCEL);
}

// The site manager's host whose main frame is the real one.
class SiteHostOverFrame : public vyx_fakes::FakeSiteHost {
 public:
  ISiteFrame *GetMainFrame() override { return real_frame; }
  ISiteFrame *real_frame = nullptr;
};

// Request 52: a start and a length (0: none) from a site.
struct SiteRangeCase {
  const char *name;
  LONG_PTR start, length;
  const char *start_text, *end_text;
  size_t boxes;  // after Find with the pattern 0xABCD
};
const SiteRangeCase kSiteRangeCases[] = {
    {"start 0x8000, length 0x100", 0x8000, 0x100, "0x8000", "0x80ff", 0},
    {"length 0: the end left empty", 0x8000, 0, "0x8000", "", 1},
};

TEST_F(SearchMemoryWindowTest, TheSiteManagersRequestShowsItsRangeThroughTheFrame) {
  SiteHostOverFrame site_host;
  site_host.real_frame = frame_;
  vyx_fakes::TargetObjectHostScope scope(&site_host);
  CSiteMan site;
  site.SetHost(&site_host);
  site_host.site_man = &site;
  memory_.bytes = {{0x80FE, 0xAB}, {0x80FF, 0xCD}};
  for (const SiteRangeCase &c : kSiteRangeCases) {
    SCOPED_TRACE(c.name);
    memory_.hits.clear();
    testkit::MessageBoxSink boxes(std::deque<int>(c.boxes, IDOK));
    tagSITE_SEARCH_BLOCK block{0, nullptr, c.start, c.length, 0, 0};
    EXPECT_EQ(1, site.HandleRequest(0, REQ_SearchMemoryDialog, &block));
    EXPECT_EQ(SITEMAN_Ok, block.status);
    ASSERT_TRUE(Visible());
    EXPECT_EQ(c.start_text, Text(IDC_SEARCHMEM_START));
    EXPECT_EQ(c.end_text, Text(IDC_SEARCHMEM_END));
    testkit::set_item_text(Dialog(), IDC_SEARCHMEM_PATTERN, "0xABCD");
    testkit::click(Dialog(), IDC_SEARCHMEM_HEX);
    testkit::click(Dialog(), IDC_SEARCHMEM_FIND);
    EXPECT_EQ(c.boxes, boxes.boxes().size());
    if (c.boxes == 0) {
      EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x80FE, 2}}), memory_.hits);
    }
    testkit::click(Dialog(), IDCANCEL);
    EXPECT_FALSE(Visible());
  }
  site_host.site_man = nullptr;
}

}  // namespace search_memory_window_test

// The Low Level Symbols view control through the test host: the low-level
// symbols of every image of the unit's processor, in name order until a
// column header is clicked, narrowed by the filter box, read again when an
// image comes or goes; a double click asks the site manager to show the
// symbol's address in the disassembly view; a view without a live unit
// shows nothing and asks nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "symbols_control.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace symbols_control_test {
namespace {

// Drives the real control inside a test host, over a small set of engine objects: a thread whose
// processor has two images with four symbols. The fixture also plays the site manager, recording
// each request to show an address and answering it. Each test starts with Init, since the view has
// no engine object until then. Results are read both from the control's shown rows and from the
// list window's own texts, so that a row kept but not displayed would be noticed.
views_testing::ViewTestProgram the_program("ViewsSymbolsTests", [] { InitialiseQuilletDLL(); });

using symbols_view::SortKey;

class SymbolsControl : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.SetLowLevelType(DBE_LL_Code);
    start_.SetLowLevelType(DBE_LL_Code);
    counter_.SetLowLevelType(DBE_LL_Data);
    fill_.SetLowLevelType(DBE_LL_Code);
    // The images hold pointers to the fixture's own symbols, so a test can change an image and
    // have the view read it again.
    program_.AddLowLevel(&main_);
    program_.AddLowLevel(&start_);
    program_.AddLowLevel(&counter_);
    library_.AddLowLevel(&fill_);
    processor_.AddImage(&program_);
    processor_.AddImage(&library_);
    thread_.SetParent(&processor_);
    ASSERT_TRUE(host_.Make(view_clsid::kLowLevelSymbols, 480, 320));
    view_ = host_.ControlAs<CLowLevelSymbolsView>();
    ASSERT_NE(view_, nullptr);
    host_.OnEvent([this](const views_testing::ViewEvent &event) {
      // Stands in for the site manager: it notes what was asked and writes the status that
      // ShowInDisassembly then returns.
      if (event.event == VIEWEVENT_SiteRequest && event.code == REQ_ShowAddress) {
        tagSITE_LOCATE_BLOCK &block = *reinterpret_cast<tagSITE_LOCATE_BLOCK *>(event.block);
        shown_.push_back({block.unit, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block.position))});
        block.status = SITEMAN_Ok;
      }
      return TRUE;
    });
  }
  // Members are destroyed in reverse order, shown_ before host_. Destroying the control here keeps
  // all that its event handler uses alive until it is gone.
  void TearDown() override { host_.Destroy(); }

  // Sends the initialisation record as a message; a test may send it again to give the view
  // another engine object, or null for none.
  long Init(CQuillet *engine) {
    tagVIEW_INIT_RECORD record{};
    record.size = static_cast<long>(sizeof record);
    record.view_number = 6;
    record.scope = 1;
    record.engine = static_cast<CDBE_External *>(engine);
    return host_.Send(VIEW_Init, &record);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const symbols_view::SymbolRow &row : view_->ShownRows()) names.push_back(row.name);
    return names;
  }
  // The texts of the list's rows, column by column.
  std::vector<std::string> ListRow(int item) const {
    // The list is a child of the panel, which is itself a child of the control's window, hence the
    // two lookups.
    HWND list =
        ::GetDlgItem(::GetDlgItem(host_.ControlWindow(), CQorViewPanel::kPanelId), CLowLevelSymbolsView::kListId);
    std::vector<std::string> texts;
    for (int column = 0; column < 3; ++column) {
      char text[64] = "";
      LVITEMA item_text = {};
      item_text.iSubItem = column;
      item_text.pszText = text;
      item_text.cchTextMax = sizeof text;
      ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&item_text));
      texts.push_back(text);
    }
    return texts;
  }

  struct Shown {
    CQuillet *unit;
    unsigned long address;
  };

  // The names and addresses give different orders, so a sort by the wrong column shows. Fill has a
  // capital because a comparison by bytes would put it before _start, while one without regard to
  // case puts it between counter and main.
  CDBE_LowLevel main_{"main", 0x8100}, start_{"_start", 0x8000}, counter_{"counter", 0x9000}, fill_{"Fill", 0x8040};
  CDBE_Image program_{"sample.axf"}, library_{"library.axf"};
  CDBE_Processor processor_{"core"};
  CDBE_Thread thread_{"core thread"};
  views_testing::ViewTestHost host_;
  CLowLevelSymbolsView *view_ = nullptr;
  std::vector<Shown> shown_;
};

TEST_F(SymbolsControl, TheSymbolsOfEveryImageShowInNameOrder) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"_start", "counter", "Fill", "main"}));
  EXPECT_EQ(ListRow(1), (std::vector<std::string>{"counter", "0x00009000", "Data"}));
  EXPECT_EQ(ListRow(3), (std::vector<std::string>{"main", "0x00008100", "Code"}));
}

TEST_F(SymbolsControl, HeaderClicksSortAndTheFilterBoxNarrows) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  // The view starts in name order, so the first call picks addresses ascending and the second
  // turns them round.
  view_->SortBy(SortKey::Address);
  EXPECT_EQ(Names(), (std::vector<std::string>{"_start", "Fill", "main", "counter"}));
  view_->SortBy(SortKey::Address);
  EXPECT_EQ(Names(), (std::vector<std::string>{"counter", "main", "Fill", "_start"}));
  HWND panel = ::GetDlgItem(host_.ControlWindow(), CQorViewPanel::kPanelId);
  // A capital T finds counter and _start, whose names hold only a small one. Setting the text
  // makes the box send its change notice, so the view's OnCommand is tested as well.
  testkit::set_item_text(panel, CLowLevelSymbolsView::kFilterId, "T");
  EXPECT_EQ(Names(), (std::vector<std::string>{"counter", "_start"})) << "the filter keeps the order";
  EXPECT_EQ(ListRow(0)[0], "counter");
  testkit::set_item_text(panel, CLowLevelSymbolsView::kFilterId, "");
  EXPECT_EQ(Names().size(), 4u);

  // A click on the Name header of the list itself.
  HWND list = ::GetDlgItem(panel, CLowLevelSymbolsView::kListId);
  HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  RECT name = {};
  // The rectangle of header item 0, the Name column; its middle is a point sure to hit it.
  ASSERT_TRUE(::SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&name)));
  int x = (name.left + name.right) / 2, y = (name.top + name.bottom) / 2;
  testkit::post_mouse(header, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  testkit::post_mouse(header, WM_LBUTTONUP, x, y);
  // Posted messages are handled only while the queue is pumped, so the test waits for the order to
  // change.
  ASSERT_TRUE(testkit::pump_until([&] { return view_->Order().key == SortKey::Name; }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"_start", "counter", "Fill", "main"}));
}

TEST_F(SymbolsControl, ADoubleClickShowsTheAddressInTheDisassemblyView) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  // Row 2 counts in the shown order _start, counter, Fill, main, not in the order the symbols were
  // added.
  EXPECT_EQ(view_->ShowInDisassembly(2), SITEMAN_Ok);  // Fill
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].unit, &thread_);
  EXPECT_EQ(shown_[0].address, 0x8040u);
  // Four rows are shown, so row 9 returns 0 before any request is made; the count below stays at
  // 1.
  EXPECT_EQ(view_->ShowInDisassembly(9), 0) << "no such row";
  EXPECT_EQ(shown_.size(), 1u);

  HWND panel = ::GetDlgItem(host_.ControlWindow(), CQorViewPanel::kPanelId);
  HWND list = ::GetDlgItem(panel, CLowLevelSymbolsView::kListId);
  RECT row = {};
  // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites the
  // rectangle with the answer.
  row.left = LVIR_LABEL;
  ASSERT_TRUE(::SendMessageA(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row)));  // main
  int x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
  testkit::post_mouse(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  testkit::post_mouse(list, WM_LBUTTONUP, x, y);
  // Windows replaces the second press of a double click with this message, so the posted sequence
  // is down, up, double click, up.
  testkit::post_mouse(list, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  testkit::post_mouse(list, WM_LBUTTONUP, x, y);
  ASSERT_TRUE(testkit::pump_until([&] { return shown_.size() == 2; }));
  EXPECT_EQ(shown_[1].address, 0x8100u);
}

TEST_F(SymbolsControl, TheListFollowsImagesLoadedAndRemoved) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  // library_ stays in the processor throughout, so Fill disappears only because the event names
  // its image as leaving.
  EXPECT_EQ(host_.Send(SITE_ImageRemoved, &library_), VIEWCTL_Ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"_start", "counter", "main"}));
  CDBE_LowLevel added("added", 0x8400);
  program_.AddLowLevel(&added);
  // This event names no leaving image, so Fill comes back together with the added symbol.
  EXPECT_EQ(host_.Send(SITE_ImageLoaded, LONG_PTR(0)), VIEWCTL_Ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"_start", "added", "counter", "Fill", "main"}));
  // With its symbols cleared, program_ adds no rows and only Fill from library_ remains.
  program_.ClearSymbols();
  EXPECT_EQ(host_.Send(SITE_ImagesUnloaded, LONG_PTR(0)), VIEWCTL_Ok);
  EXPECT_EQ(Names(), std::vector<std::string>{"Fill"});
}

TEST_F(SymbolsControl, AViewWithoutALiveUnitShowsAndAsksNothing) {
  ASSERT_EQ(Init(nullptr), VIEWCTL_Ok);
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(view_->ShowInDisassembly(0), 0);
  // Made on the heap so that it can be deleted while the view still holds its pointer.
  CDBE_Thread *gone = new CDBE_Thread("gone");
  gone->SetParent(&processor_);
  ASSERT_EQ(Init(gone), VIEWCTL_Ok);
  EXPECT_EQ(Names().size(), 4u);
  delete gone;
  // The event makes the view read again: the deleted thread is no longer live, so the rows go
  // although the processor still has its images.
  EXPECT_EQ(host_.Send(SITE_ImageLoaded, LONG_PTR(0)), VIEWCTL_Ok);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace symbols_control_test

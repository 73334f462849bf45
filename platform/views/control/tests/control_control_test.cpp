// The Control view's control through the test host: rows of the tree view,
// the current objects in bold, Configure Processor selecting the processor,
// the trace state, and missing or short records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control_control.h"
#include "control_model.h"
#include "site_events.h"
#include "status_words.h"
#include "site_request_blocks.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_control_test {
namespace {

// Sends the reports a site would send and reads the outcome from the tree window itself, so a
// check covers the whole path from message and record check through the model to the refilled
// items. The fixture makes a new view for each test, and each test first calls
// ConnectThroughRequests for the same four-row chain. Report and State send records, while Items
// and SelectedText read the window back with tree view messages.
views_testing::ViewTestProgram the_program("ViewsControlTests");

// Stand-ins of the engine objects: only their addresses are used.
char target_object, processor_object, unit_object, image_object, file_object;
const void *const T = &target_object;
const void *const P = &processor_object;
const void *const U = &unit_object;
const void *const I = &image_object;
const void *const F = &file_object;

tagVIEW_OBJECT_RECORD Record(const void *object, int kind, const void *related, int value, const char *name) {
  tagVIEW_OBJECT_RECORD record = {};
  record.size = sizeof record;
  record.object = static_cast<CDBE_External *>(const_cast<void *>(object));
  record.related = static_cast<CDBE_External *>(const_cast<void *>(related));
  record.kind = kind;
  record.value = value;
  // The copy stops one byte short of the field, and the zeroed record supplies the terminator, so
  // a long name is cut.
  std::strncpy(record.name, name, sizeof record.name - 1);
  return record;
}

class ControlView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make(view_clsid::kControl));
    view_ = host_.ControlAs<CControlViewControl>();
    ASSERT_NE(nullptr, view_);
    tree_ = view_->TreeWindow();
    ASSERT_NE(nullptr, tree_);
  }
  void TearDown() override { host_.Destroy(); }
  long Report(long code, const void *object, int kind, const void *related, int value, const char *name) {
    // The record lives only for this call, which is enough because the model copies the name and
    // keeps the objects' addresses, not the record.
    tagVIEW_OBJECT_RECORD record = Record(object, kind, related, value, name);
    return host_.Send(code, &record);
  }
  long State(const void *object, uint32_t bits, uint32_t mask) {
    tagVIEW_OBJECT_RECORD record = Record(object, 0, nullptr, 0, "");
    record.state = bits;
    record.state_mask = mask;
    return host_.Send(SITE_Update, &record);
  }
  // The tree view's items depth first as "depth:text", "*" for bold.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    AddItems(reinterpret_cast<HTREEITEM>(::SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, items);
    return items;
  }
  void AddItems(HTREEITEM item, int depth, std::vector<std::string> &items) const {
    // Siblings are walked in a loop and children by recursion, each item's children before its
    // next sibling, which gives the order of the rows on screen.
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     ::SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      char text[300] = {};
      TVITEMA data = {};
      data.mask = TVIF_TEXT | TVIF_STATE;
      data.hItem = item;
      data.pszText = text;
      data.cchTextMax = sizeof text;
      data.stateMask = TVIS_BOLD;
      ::SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
      // Refill expands parents, so the state can hold TVIS_EXPANDED too; the mask picks out the
      // bold bit alone.
      items.push_back(std::to_string(depth) + ":" + text + ((data.state & TVIS_BOLD) ? "*" : ""));
      AddItems(reinterpret_cast<HTREEITEM>(
                   ::SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
               depth + 1, items);
    }
  }
  std::string SelectedText() const {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return "";
    char text[300] = {};
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    ::SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
  }
  // Each object is added before it is linked, since the model ignores links to unknown objects.
  // The links give the processor a parent and the unit and image a container, so the depths run 0,
  // 1, 2, 3.
  void ConnectThroughRequests() {
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_Add, T, CONTROL_Target, nullptr, 0, "Simulator"));
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_Add, P, CONTROL_Processor, nullptr, 0, "core0"));
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_ObjectLinked, P, CONTROL_Processor, T, CONTROL_LinkChild, "core0"));
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_Add, U, CONTROL_Unit, nullptr, 0, "core0 unit"));
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_ObjectLinked, U, CONTROL_Unit, P, CONTROL_LinkContained, "core0 unit"));
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_Add, I, CONTROL_Image, nullptr, 0, "sample.elf"));
    EXPECT_EQ(VIEWCTL_Ok, Report(SITE_ObjectLinked, I, CONTROL_Image, U, CONTROL_LinkContained, "sample.elf"));
  }

  views_testing::ViewTestHost host_;
  CControlViewControl *view_ = nullptr;
  HWND tree_ = nullptr;
};

TEST_F(ControlView, ReportsShowInTheTreeWithTheCurrentOnesBold) {
  ConnectThroughRequests();
  EXPECT_EQ((std::vector<std::string>{"0:Simulator", "1:core0", "2:core0 unit", "3:sample.elf"}), Items());
  EXPECT_EQ(VIEWCTL_Ok, State(U, 0x10000000, 0x10000000));
  EXPECT_EQ(VIEWCTL_Ok, State(I, 0x10000000, 0x10000000));
  EXPECT_EQ((std::vector<std::string>{"0:Simulator", "1:core0", "2:core0 unit*", "3:sample.elf*"}), Items());
  EXPECT_EQ(VIEWCTL_Ok, Report(SITE_ObjectRemoved, I, CONTROL_Image, nullptr, 0, ""));
  EXPECT_EQ((std::vector<std::string>{"0:Simulator", "1:core0", "2:core0 unit*"}), Items());
}

TEST_F(ControlView, ReportsOfARemovedObjectChangeNothing) {
  ConnectThroughRequests();
  Report(SITE_ObjectRemoved, I, CONTROL_Image, nullptr, 0, "");
  std::vector<std::string> before = Items();
  // The model ignores all three reports, yet each is answered VIEWCTL_Ok; in particular the link
  // does not bring the image back, as only SITE_Add makes an object known.
  EXPECT_EQ(VIEWCTL_Ok, State(I, 0x10000000, 0x10000000));
  EXPECT_EQ(VIEWCTL_Ok, Report(SITE_ObjectLinked, I, CONTROL_Image, U, CONTROL_LinkContained, "sample.elf"));
  EXPECT_EQ(VIEWCTL_Ok, Report(SITE_ObjectRemoved, I, CONTROL_Image, nullptr, 0, ""));
  EXPECT_EQ(before, Items());
}

TEST_F(ControlView, MissingOrShortRecordsAreRefused) {
  ConnectThroughRequests();
  // Only the size is wrong here, one byte short, and the new name would show in the processor's
  // row if the SITE_Add got through.
  tagVIEW_OBJECT_RECORD short_record = Record(P, CONTROL_Processor, nullptr, 0, "renamed");
  short_record.size = sizeof short_record - 1;
  for (long code : {long(SITE_Add), long(SITE_ObjectRemoved), long(SITE_ObjectLinked), long(SITE_Update)}) {
    EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(code, nullptr)) << code;
    // A value of 2 is not null but no usable record address, so it must be refused before being
    // read.
    EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(code, LONG_PTR(2))) << code;
    EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(code, &short_record)) << code;
  }
  EXPECT_EQ((std::vector<std::string>{"0:Simulator", "1:core0", "2:core0 unit", "3:sample.elf"}), Items());
}

TEST_F(ControlView, ConfigureProcessorSelectsItsRowAndTheTraceStateIsKept) {
  ConnectThroughRequests();
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_ConfigureProcessor, P));
  EXPECT_EQ("core0", SelectedText());
  // An address without a row is still answered VIEWCTL_Ok and must not clear the selection.
  char unknown = 0;
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_ConfigureProcessor, &unknown));
  EXPECT_EQ("core0", SelectedText());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_TraceState, LONG_PTR(2)));
  EXPECT_EQ(2, view_->TraceState());
  // The selection stays on its object when the tree is filled again.
  EXPECT_EQ(VIEWCTL_Ok, State(U, 0x10000000, 0x10000000));
  // The state change deleted and rebuilt the items, so this passes only if Refill selected the
  // processor's new item.
  EXPECT_EQ("core0", SelectedText());
}

TEST_F(ControlView, ADoubleClickedSourceFileIsOpenedThroughTheSiteManager) {
  ConnectThroughRequests();
  // The file is never linked, so its row stands at the top level and the search below needs only
  // the root and its siblings.
  EXPECT_EQ(VIEWCTL_Ok, Report(SITE_Add, F, CONTROL_SourceFile, nullptr, 0, "sample.c"));
  // The site manager's answer to the request: the object it was given.
  std::vector<const void *> asked;
  host_.OnEvent([&](const views_testing::ViewEvent &event) {
    if (event.event == VIEWEVENT_SiteRequest && event.code == REQ_SelectSourceFiles) {
      auto *block = reinterpret_cast<tagSITE_UNIT_BLOCK *>(event.block);
      // Casting back from CQuillet undoes the cast in OpenSourceFile, so the address can be
      // compared with F.
      asked.push_back(static_cast<CDBE_External *>(block->object));
      block->status = SITEMAN_Ok;
    }
    return TRUE;
  });
  // Only a source file is opened.
  EXPECT_EQ(0, view_->OpenSourceFile(I));
  EXPECT_TRUE(asked.empty());
  // The file's row double-clicked as the user does.
  HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   ::SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMA data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    ::SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    if (reinterpret_cast<const void *>(data.lParam) == F) break;
  }
  ASSERT_NE(nullptr, item);
  // TVM_GETITEMRECT takes the item handle at the start of the RECT it then fills. TRUE asks for
  // the label's rectangle alone, so its centre lies on the text.
  RECT row = {};
  *reinterpret_cast<HTREEITEM *>(&row) = item;
  ASSERT_TRUE(::SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
  int x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
  // Windows delivers the second press of a double-click as WM_LBUTTONDBLCLK. The first press
  // selects the row, on which OnNotify falls back when its hit test misses.
  testkit::post_mouse(tree_, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  testkit::post_mouse(tree_, WM_LBUTTONUP, x, y);
  testkit::post_mouse(tree_, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  testkit::post_mouse(tree_, WM_LBUTTONUP, x, y);
  // The clicks are only posted, so the tree handles them while messages are pumped.
  ASSERT_TRUE(testkit::pump_until([&] { return !asked.empty(); }));
  EXPECT_EQ(std::vector<const void *>{F}, asked);
}

}  // namespace
}  // namespace views_control_test

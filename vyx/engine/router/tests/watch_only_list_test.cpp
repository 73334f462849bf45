// The watch-only list of a dialog: the four words of every request reach
// the owner dialog unchanged and success is answered; after an in-place
// edit only the selected row is redrawn, none without a selection; the
// command check asks the command availability object for GUI_WriteValue with
// the dialog's unit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "list_rows.h"
#include "router_fixture.h"
#include "view_requests.h"
#include "watch_list_owner.h"
#include "watch_only_list_ex.h"
#include "window_harness.h"

namespace router_test {
namespace {

struct OwnerRequest {
  tagTARGETS target;
  long code;
  LONG_PTR block;
  long reserved;
};

// The owner dialog: logs what reaches it and answers 266 (its answer is
// not the list's); names the unit a test sets.
class RecordingOwner : public IWatchListOwner {
 public:
  CTargetObj *GetUnit() const override { return unit; }
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override {
    requests.push_back({target, code, block, reserved});
    return 266;
  }
  std::vector<OwnerRequest> requests;
  CTargetObj *unit = nullptr;
};

// The one top-level window that holds the lists (kept to the program's end).
CWnd &ListFrame() {
  static CWnd *frame = nullptr;
  if (!frame) {
    frame = new CWnd;
    frame->CreateEx(0, AFX_WND_CLASS, "watch-only list", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0);
  }
  return *frame;
}

class WatchOnlyListTest : public RouterFixture {
 protected:
  void SetUp() override {
    RouterFixture::SetUp();
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 260), &ListFrame(), 100));
  }
  void TearDown() override {
    if (list_.GetSafeHwnd()) list_.DestroyWindow();
    RouterFixture::TearDown();
  }
  // Three rows in the list, painted once.
  void ThreeRows() {
    for (int i = 0; i < 3; i++) {
      values_.push_back(std::make_unique<CDBE_Value>("v"));
      CDBE_Value *value = values_.back().get();
      value->SetType(VT_Integer);
      value->SetValid(true);
      value->SetSize(4);
      CListOrgWatchData *row = new CListOrgWatchData(0, 0);
      row->SetExpression(value, 7);
      row->Initialise(&list_, i, TRUE, TRUE);
    }
    ASSERT_EQ(list_.GetItemCount(), 3);
    list_.UpdateWindow();
    testkit::pump_pending();
  }

  std::vector<std::unique_ptr<CDBE_Value>> values_;
  RecordingOwner owner_;
  CWatchOnlyListEx list_;
};

TEST_F(WatchOnlyListTest, EditedRowsRedrawAtOnceFromConstruction) { EXPECT_TRUE(list_.GetImmediateUpdate()); }

TEST_F(WatchOnlyListTest, TheFourWordsReachTheOwnerUnchanged) {
  EXPECT_EQ(list_.Initialise(&owner_, 2, 0, 0), LIST_Success);
  EXPECT_EQ(list_.GetOwnerDialog(), &owner_);
  const OwnerRequest sent[] = {
      {TARGETS_Router, REQ_FormatValue, 0x12345678, 0},
      {TARGETS_SiteMan, REQ_GetThread, 0x0BADF00D, 9},
      {TARGETS_Router, REQ_CommandAllowed, 0x40, -1},
  };
  for (const OwnerRequest &r : sent) {
    EXPECT_EQ(list_.FireControlEvent(r.target, r.code, r.block, r.reserved), LIST_Success);
  }
  ASSERT_EQ(owner_.requests.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(owner_.requests[i].target, sent[i].target);
    EXPECT_EQ(owner_.requests[i].code, sent[i].code);
    EXPECT_EQ(owner_.requests[i].block, sent[i].block);
    EXPECT_EQ(owner_.requests[i].reserved, sent[i].reserved);
  }
}

TEST_F(WatchOnlyListTest, AfterAnEditOnlyTheSelectedRowIsRedrawn) {
  list_.Initialise(&owner_, 2, 0, 0);
  ThreeRows();
  list_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list_.UpdateWindow();
  testkit::pump_pending();
  CRect rows[3];
  for (int i = 0; i < 3; i++) ASSERT_TRUE(list_.GetItemRect(i, &rows[i], LVIR_BOUNDS));
  list_.ValidateRect(nullptr);

  CDisplayData record = CDisplayData::Make();
  EXPECT_EQ(list_.FireControlEvent(TARGETS_Router, REQ_EditValue, reinterpret_cast<LONG_PTR>(&record), 0),
            LIST_Success);
  CRect dirty;
  ASSERT_TRUE(::GetUpdateRect(list_.GetSafeHwnd(), &dirty, FALSE));
  EXPECT_GE(dirty.top, rows[1].top);
  EXPECT_LE(dirty.bottom, rows[1].bottom);
  EXPECT_EQ(owner_.requests.back().code, REQ_EditValue);

  // Any other request redraws nothing.
  list_.ValidateRect(nullptr);
  EXPECT_EQ(list_.FireControlEvent(TARGETS_Router, REQ_FormatRequest96, reinterpret_cast<LONG_PTR>(&record), 0),
            LIST_Success);
  EXPECT_FALSE(::GetUpdateRect(list_.GetSafeHwnd(), &dirty, FALSE));
}

TEST_F(WatchOnlyListTest, AfterAnEditWithNoSelectionNothingIsRedrawn) {
  list_.Initialise(&owner_, 2, 0, 0);
  ThreeRows();
  list_.ValidateRect(nullptr);
  CDisplayData record = CDisplayData::Make();
  EXPECT_EQ(list_.FireControlEvent(TARGETS_Router, REQ_EditValue, reinterpret_cast<LONG_PTR>(&record), 0),
            LIST_Success);
  CRect dirty;
  EXPECT_FALSE(::GetUpdateRect(list_.GetSafeHwnd(), &dirty, FALSE));
}

TEST_F(WatchOnlyListTest, WithoutAnOwnerARequestGoesNowhereAndIsStillAnswered) {
  EXPECT_EQ(list_.FireControlEvent(TARGETS_Router, REQ_EditValue, 0, 0), LIST_Success);
  EXPECT_TRUE(owner_.requests.empty());
}

TEST_F(WatchOnlyListTest, CommandsFollowTheWriteValueActionOfTheDialogsUnit) {
  CTargetObj *unit = reinterpret_cast<CTargetObj *>(&owner_);  // only passed on
  owner_.unit = unit;
  list_.Initialise(&owner_, 2, 0, 0);
  for (int answer : {1, 0}) {
    command_state().answer = answer;
    EXPECT_EQ(list_.IsCommandAllowed(), answer != 0);
  }
  ASSERT_EQ(command_state().calls.size(), 2u);
  EXPECT_EQ(command_state().calls[0].action, GUI_WriteValue);
  EXPECT_EQ(command_state().calls[0].object, unit);
  EXPECT_EQ(command_state().calls[0].processor, nullptr);
}

}  // namespace
}  // namespace router_test

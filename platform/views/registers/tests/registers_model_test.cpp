// The Registers view's rows without a window, over a scripted row host: the
// banks in view order with the Current bank first and open, the re-read
// after a stop marking exactly the registers whose value changed, and the
// rows made again for another thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register_target.h"
#include "registers_model.h"
#include "scripted_host.h"

namespace views_registers_test {

using tev3list_test::ScriptedRowHost;

// The names of the host's items as the list shows them, one string.
std::string ShownNames(ScriptedRowHost &host) {
  std::string names;
  for (int i = 0; i < host.GetRowCount(); ++i) {
    CListOrgRegData *row = dynamic_cast<CListOrgRegData *>(host.GetRow(i));
    if (!names.empty()) names += ",";
    names += row ? static_cast<const char *>(row->GetString()) : "?";
  }
  return names;
}

TEST(RegisterBanksOrderTest, CurrentFirstThenTheThreadsOrder) {
  struct Case {
    std::vector<BankShape> banks;
    const char *expected;
  } cases[] = {
      {{{"User", {}}, {"System", {}}, {"Current", {}}, {"Floating Point", {}}},
       "Current,User,System,Floating Point"},
      {{{"Current", {}}, {"User", {}}}, "Current,User"},
      {{{"User", {}}, {"System", {}}}, "User,System"},
      {{}, ""},
  };
  for (const Case &c : cases) {
    RegisterTarget target(c.banks);
    std::string names;
    for (CDBE_RegBank *bank : BanksInViewOrder(target.Thread()))
      names += (names.empty() ? "" : ",") + std::string(bank->GetName());
    EXPECT_EQ(names, c.expected);
  }
  EXPECT_TRUE(BanksInViewOrder(nullptr).empty());
}

class RegistersModelTest : public ::testing::Test {
 protected:
  RegistersModelTest() : target_({{"User", {"r0", "r1"}}, {"Current", {"r0", "pc"}}}) {
    host_.SetAllowed(true);
    host_.Script(REQ_ReadValue, [this](tagROUTER_BLOCK &b) {
      target_.Read(reinterpret_cast<CDBE_Reg *>(b.first));
      b.status = ROUTER_Ok;
    });
  }
  ~RegistersModelTest() override { model_.Clear(host_); }

  CListOrgRegData *RowOf(CDBE_Reg *reg) {
    for (CListOrgRegData *row : model_.RegisterRows(host_))
      if (row->GetReg() == reg) return row;
    return nullptr;
  }
  tagMODIFIED MarkOf(const char *bank, const char *name) {
    CListOrgRegData *row = RowOf(target_.Reg(bank, name));
    return row && row->GetDTBInfo() ? row->GetDTBInfo()->GetModifiedState() : MOD_NeverRead;
  }

  RegisterTarget target_;
  ScriptedRowHost host_;
  CRegistersModel model_;
  CUnit *const unit_ = reinterpret_cast<CUnit *>(0x1000);
};

TEST_F(RegistersModelTest, ShowsTheBanksWithTheCurrentBankFirstAndOpen) {
  target_.Set("Current", "pc", 0x8000);
  EXPECT_EQ(model_.Show(host_, unit_, target_.Thread()), 2);
  EXPECT_EQ(ShownNames(host_), "Current,r0,pc,User/System");
  EXPECT_EQ(target_.Reg("Current", "pc")->GetData(), 0x8000u);
  // The open bank's registers were read; the closed bank's were not made yet.
  EXPECT_EQ(MarkOf("Current", "pc"), MOD_Unchanged);
  EXPECT_EQ(RowOf(target_.Reg("User", "r0")), nullptr);
  // Every row belongs to the view's unit, and the bank was opened with the host's leave.
  for (int i = 0; i < host_.GetRowCount(); ++i) EXPECT_EQ(host_.GetRow(i)->GetUnit(), unit_);
  EXPECT_EQ(host_.Count(REQ_CommandAllowed), 1);
  EXPECT_TRUE(host_.GetRow(0)->IsExpanded());
}

TEST_F(RegistersModelTest, TheCurrentBankStaysClosedWhenTheHostRefuses) {
  host_.SetAllowed(false);
  model_.Show(host_, unit_, target_.Thread());
  EXPECT_EQ(ShownNames(host_), "Current,User/System");
}

// After a stop every register is read again; the engine reads a whole bank
// at once, so the values compared are those the view showed, not those the
// engine object held just before each row's read.
TEST_F(RegistersModelTest, AStopMarksExactlyTheRegistersThatChanged) {
  target_.Set("Current", "r0", 1);
  target_.Set("Current", "pc", 0x8000);
  model_.Show(host_, unit_, target_.Thread());
  struct Step {
    unsigned long long r0, pc;
    tagMODIFIED r0Mark, pcMark;
  } steps[] = {
      {1, 0x8004, MOD_Unchanged, MOD_Changed},    // a step moves the pc
      {1, 0x8004, MOD_Unchanged, MOD_Unchanged},  // a refresh with nothing new
      {7, 0x8008, MOD_Changed, MOD_Changed},
  };
  for (const Step &s : steps) {
    target_.Set("Current", "r0", s.r0);
    target_.Set("Current", "pc", s.pc);
    model_.Reread(host_);
    EXPECT_EQ(MarkOf("Current", "r0"), s.r0Mark) << s.pc;
    EXPECT_EQ(MarkOf("Current", "pc"), s.pcMark) << s.pc;
    EXPECT_EQ(target_.Reg("Current", "pc")->GetData(), s.pc);
  }
}

// Registers shared with another view: another reader has brought the engine
// objects up to date before this view re-reads, and the change still shows.
TEST_F(RegistersModelTest, AChangeReadFirstByAnotherViewIsStillMarked) {
  target_.Set("Current", "pc", 0x8000);
  model_.Show(host_, unit_, target_.Thread());
  target_.Set("Current", "pc", 0x8010);
  target_.Read(target_.Reg("Current", "pc"));
  model_.Reread(host_);
  EXPECT_EQ(MarkOf("Current", "pc"), MOD_Changed);
}

// A bank opened after the last stop is read once when it opens; its first
// read is never a change, the next stop compares with it.
TEST_F(RegistersModelTest, ABankOpenedLaterIsComparedFromItsFirstRead) {
  model_.Show(host_, unit_, target_.Thread());
  CListItemData *user = host_.GetRow(host_.GetRowCount() - 1);
  ASSERT_EQ(user->Expand(host_.GetRowCount() - 1, true), LIST_Success);
  target_.Set("User", "r1", 5);
  model_.Reread(host_);
  EXPECT_EQ(MarkOf("User", "r1"), MOD_Changed);
  EXPECT_EQ(MarkOf("User", "r0"), MOD_Unchanged);
}

TEST_F(RegistersModelTest, AnotherThreadReplacesTheRows) {
  model_.Show(host_, unit_, target_.Thread());
  RegisterTarget other({{"Current", {"sp"}}}, "second");
  CUnit *otherUnit = reinterpret_cast<CUnit *>(0x2000);
  model_.Show(host_, otherUnit, other.Thread());
  EXPECT_EQ(ShownNames(host_), "Current,sp");
  EXPECT_EQ(model_.Thread(), other.Thread());
  EXPECT_EQ(model_.Unit(), otherUnit);
  model_.Clear(host_);
  EXPECT_EQ(host_.GetRowCount(), 0);
  EXPECT_EQ(model_.Thread(), nullptr);
}

// Registers and banks added one by one (the system view's added registers)
// come after the banks, a register named with its bank.
TEST_F(RegistersModelTest, AddedRegistersAndBanksFollowTheBanks) {
  model_.Show(host_, unit_, target_.Thread());
  host_.SetAllowed(false);
  EXPECT_TRUE(model_.AddObject(host_, target_.Reg("User", "r1")));
  EXPECT_TRUE(model_.AddObject(host_, target_.Bank("User")));
  CDBE_Value value("x");
  EXPECT_FALSE(model_.AddObject(host_, &value));
  EXPECT_FALSE(model_.AddObject(host_, nullptr));
  EXPECT_EQ(ShownNames(host_), "Current,r0,pc,User/System,User : r1,User/System");
}

}  // namespace views_registers_test

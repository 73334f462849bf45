// The EDM table read at initialisation, over scratch registry keys: the
// default EDM alone without a list, the display-format ids of the listed
// EDMs (id 0 taken over, a later entry winning), control ids from 4000, and
// entries that cannot be read or created, which stop the list unless the
// user chooses to go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers.h"
#include "list_requests.h"
#include "router_fixture.h"

namespace router_test {
namespace {

using testkit::FakeDisplayFormatControl;

// CLSIDs the fake display-format control answers besides the default one.
const char kAlphaClsid[] = "{5A5A0001-0000-4000-8000-00000000A001}";
const char kBetaClsid[] = "{5A5A0002-0000-4000-8000-00000000A002}";
const char kNobodyClsid[] = "{5A5A0003-0000-4000-8000-00000000DEAD}";

void RegisterListedControls() {
  static bool done = false;
  if (done) return;
  done = true;
  FakeDisplayFormatControl::Register(kAlphaClsid);
  FakeDisplayFormatControl::Register(kBetaClsid);
}

class EdmTableTest : public RouterFixture {
 protected:
  void SetUp() override {
    RouterFixture::SetUp();
    RegisterListedControls();
  }
  // An entry of the list with its CLSID (none when null) and ids (no
  // "EDM_IDS" key when ids_key is false).
  void Entry(ScratchProductKey &key, const std::string &name, const char *clsid, std::vector<DWORD> ids,
             bool ids_key = true) {
    std::string entry = "EDMList\\" + name;
    key.CreateKey(entry);
    if (clsid) key.SetString(entry, "CLSid", clsid);
    if (!ids_key) return;
    key.CreateKey(entry + "\\EDM_IDS");
    for (size_t i = 0; i < ids.size(); i++) {
      key.SetDword(entry + "\\EDM_IDS\\f" + std::to_string(i), "EDM_ID", ids[i]);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < router_->GetEDMCount(); i++) names.push_back(router_->GetEDM(i)->GetName());
    return names;
  }
  // The control id of the host that received the last display-format call.
  UINT LastCalledControl() const {
    auto log = FakeDisplayFormatControl::Log();
    return log.empty() ? 0 : log.back().control_id;
  }
};

TEST_F(EdmTableTest, WithoutAListOnlyTheGenericEDMServesEveryId) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  ASSERT_EQ(router_->GetEDMCount(), 1);
  CActiveXHostWnd *generic = router_->GetEDM(0);
  EXPECT_STREQ(generic->GetName(), "Generic");
  EXPECT_EQ(generic->GetId(), 0);
  EXPECT_EQ(::GetDlgCtrlID(generic->GetSafeHwnd()), 4000);
  EXPECT_EQ(::GetParent(generic->GetSafeHwnd()), router_->GetSafeHwnd());
  EXPECT_EQ(router_->EDMForId(0), generic);
  EXPECT_EQ(router_->EDMForId(77), generic);
}

TEST_F(EdmTableTest, AListedEDMNamingIdZeroServesQueryDefFormatOnly) {
  ScratchProductKey key("IdZero");
  Entry(key, "Alpha", kAlphaClsid, {0});
  ASSERT_EQ(Make(), ROUTER_Ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Generic", "Alpha"}));
  EXPECT_EQ(::GetDlgCtrlID(router_->GetEDM(1)->GetSafeHwnd()), 4001);
  EXPECT_EQ(router_->GetEDM(1)->GetId(), 1);

  CDisplayData record = CDisplayData::Make();
  LONG_PTR data = 0;
  router_->EDMQueryDefFormat(data, reinterpret_cast<LONG_PTR>(&record));
  EXPECT_EQ(LastCalledControl(), 4001u);
  router_->EDMQueryFormat(data, reinterpret_cast<LONG_PTR>(&record));
  EXPECT_EQ(LastCalledControl(), 4000u);
  router_->EDMFormatValue(data, reinterpret_cast<LONG_PTR>(&record));
  EXPECT_EQ(LastCalledControl(), 4000u);
  router_->EDMEditValue(data, reinterpret_cast<LONG_PTR>(&record));
  EXPECT_EQ(LastCalledControl(), 4000u);
}

TEST_F(EdmTableTest, TwoEntriesNamingOneIdTheLaterWins) {
  ScratchProductKey key("SameId");
  Entry(key, "Alpha", kAlphaClsid, {30});
  Entry(key, "Beta", kBetaClsid, {30, 31});
  ASSERT_EQ(Make(), ROUTER_Ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Generic", "Alpha", "Beta"}));
  EXPECT_EQ(::GetDlgCtrlID(router_->GetEDM(2)->GetSafeHwnd()), 4002);
  EXPECT_EQ(router_->EDMForId(30), router_->GetEDM(2));
  EXPECT_EQ(router_->EDMForId(31), router_->GetEDM(2));
  EXPECT_EQ(router_->EDMForId(0), router_->GetEDM(0));
}

// A list with a bad entry between two good ones, and the user's answer to
// the report of the bad one.
struct BadEntryCase {
  const char *name;
  const char *bad_clsid;  // null: no "CLSid" value
  bool bad_ids_key;       // the bad entry has an "EDM_IDS" key
  int answer;             // the button the report is answered with
  unsigned long status;   // Initialise's status
  std::vector<std::string> names;
};

TEST_F(EdmTableTest, ABadEntryStopsTheListUnlessTheUserGoesOn) {
  const BadEntryCase cases[] = {
      {"not creatable, stop", kNobodyClsid, true, IDCANCEL, 10, {"Generic", "Alpha"}},
      {"not creatable, go on", kNobodyClsid, true, IDOK, 8, {"Generic", "Alpha", "Charlie"}},
      {"no CLSid, stop", nullptr, true, IDCANCEL, 10, {"Generic", "Alpha"}},
      // Created, but its ids cannot be read: the key's opening failure (3346)
      // stands; the EDM made stays in the array.
      {"no EDM_IDS, stop", kBetaClsid, false, IDCANCEL, 3346, {"Generic", "Alpha", "Bad"}},
      {"no EDM_IDS, go on", kBetaClsid, false, IDOK, 8, {"Generic", "Alpha", "Bad", "Charlie"}},
  };
  for (const BadEntryCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchProductKey key("BadEntry");
    Entry(key, "Alpha", kAlphaClsid, {40});
    Entry(key, "Bad", c.bad_clsid, {41}, c.bad_ids_key);
    Entry(key, "Charlie", kAlphaClsid, {42});
    testkit::MessageBoxSink sink({c.answer});
    EXPECT_EQ(Make(), c.status);
    EXPECT_EQ(Names(), c.names);
    auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Bad"), std::string::npos) << boxes[0].text;  // the EDM's name as context
    // Control ids stay consecutive over the EDMs made.
    for (int i = 0; i < router_->GetEDMCount(); i++) {
      EXPECT_EQ(::GetDlgCtrlID(router_->GetEDM(i)->GetSafeHwnd()), 4000 + i);
    }
    Destroy();
  }
}

}  // namespace
}  // namespace router_test

// The library as its host meets it: loaded as an extension library, its
// chain record made once, its dialogs, strings and icons found through the
// framework's chain, its rows created by runtime class; and the request
// blocks in the layouts the host reads.
#include <gtest/gtest.h>

#include <cstddef>

#include "test_doubles.h"
#include "list_requests.h"
#include "list_rows.h"
#include "window_harness.h"

namespace tev3list_entry_test {

testkit::TestApp the_app("TEV3ListTests");

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseTEV3ListDLL();
    InitialiseTEV3ListDLL();  // a second call adds no second record
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(LibraryEntryTest, ResourcesAreFoundThroughTheChain) {
  HINSTANCE library = TEV3ListModuleHandle();
  ASSERT_NE(library, nullptr);
  EXPECT_NE(library, AfxGetInstanceHandle());
  // Dialogs 170 and 171 and icons 130 to 140 are the library's own.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(170), RT_DIALOG), library);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(171), RT_DIALOG), library);
  for (int icon = 130; icon <= 140; icon++)
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(icon), RT_GROUP_ICON), library) << icon;
  // String 3 is the message of an empty selection.
  char text[256] = {};
  ASSERT_GT(AfxLoadString(3, text, sizeof text), 0);
  EXPECT_STREQ(text, "There were no valid items to add to the view. Select at least one valid data item to add.");
}

TEST(LibraryEntryTest, RowsAreCreatedByRuntimeClass) {
  struct Case {
    const char *name;
    const char *base;
    int kind;
  } cases[] = {
      {"CListItemData", "CObject", ROW_Register},        {"CListOrgData", "CListItemData", ROW_Register},
      {"CListUnitData", "CListOrgData", ROW_Register},   {"CListOrgWatchData", "CListOrgData", ROW_Watch},
      {"CListOrgRegData", "CListOrgData", ROW_Register},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CRuntimeClass *rc = CRuntimeClass::FromName(c.name);
    ASSERT_NE(rc, nullptr);
    ASSERT_NE(rc->GetBaseClass(), nullptr);
    EXPECT_STREQ(rc->GetBaseClass()->m_lpszClassName, c.base);
    CObject *object = rc->CreateObject();
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CListItemData)));
    CListItemData *row = static_cast<CListItemData *>(object);
    EXPECT_EQ(row->GetRowKind(), c.kind);
    // A fresh row: editable, closed, top-level, no list, no display data.
    EXPECT_TRUE(row->IsEditable());
    EXPECT_FALSE(row->IsExpandable());
    EXPECT_FALSE(row->IsGenerated());
    EXPECT_EQ(row->GetLevel(), 0);
    EXPECT_EQ(row->GetList(), nullptr);
    EXPECT_EQ(row->GetDTBInfo(), nullptr);
    EXPECT_EQ(row->GetOwnerId(), 0UL);
    delete object;
  }
  // A variable row shares the watch row's runtime class.
  CListOrgVarData var(0, 0);
  EXPECT_STREQ(var.GetRuntimeClass()->m_lpszClassName, "CListOrgWatchData");
  EXPECT_EQ(var.GetRowKind(), ROW_Variable);
  EXPECT_FALSE(var.CanDelete());
}

// The host reads the blocks word by word; in this configuration the words
// that carry addresses are pointer-sized, and the display record the test
// kit's fake display-format control reads has the same layout.
using testkit::DisplayRecordView;
static_assert(offsetof(CDisplayData, size) == offsetof(DisplayRecordView, size), "size");
static_assert(offsetof(CDisplayData, one) == offsetof(DisplayRecordView, one), "one");
static_assert(offsetof(CDisplayData, status) == offsetof(DisplayRecordView, status), "status");
static_assert(offsetof(CDisplayData, rowKind) == offsetof(DisplayRecordView, row_kind), "row kind");
static_assert(offsetof(CDisplayData, cell) == offsetof(DisplayRecordView, rect), "cell");
static_assert(offsetof(CDisplayData, list) == offsetof(DisplayRecordView, list), "list");
static_assert(offsetof(CDisplayData, dc) == offsetof(DisplayRecordView, dc), "device context");
static_assert(offsetof(CDisplayData, object) == offsetof(DisplayRecordView, object), "engine object");

TEST(RequestBlocksTest, RecordsStartWithTheirSizesAndPresets) {
  CDisplayData record = CDisplayData::Make();
  EXPECT_EQ(record.size, long(sizeof(CDisplayData)));
  EXPECT_EQ(record.one, 1);
  EXPECT_EQ(record.status, LIST_StatusPreset);
  EXPECT_EQ(record.word12, 1);
  EXPECT_EQ(record.word14, 0);
  EXPECT_EQ(record.output, nullptr);
  tagDM_DEFAULT def = tagDM_DEFAULT::Make();
  EXPECT_EQ(def.size, long(sizeof(tagDM_DEFAULT)));
  EXPECT_EQ(def.status, LIST_StatusPreset);
  if (sizeof(void *) == 8) {
    EXPECT_EQ(offsetof(tagROUTER_BLOCK, first), 8u);
    EXPECT_EQ(offsetof(tagROUTER_BLOCK, second), 16u);
    EXPECT_EQ(offsetof(tagROUTER_BLOCK, status), 24u);
    EXPECT_EQ(offsetof(tagDM_DEFAULT, name), 24u);
  }
}

}  // namespace tev3list_entry_test

// Format lists nested in groups, as a client could hand one in: up to 32
// levels are written and read; a deeper list is refused with "Bad format"
// instead of recursing, and walking over one (its length, a copy) takes no
// stack however deep it is.
#include "regfmt.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "regfmt_test_lists.h"
#include "small_stack.h"

namespace regfmt_nesting_test {
namespace {

using namespace regfmt_test;

const size_t kSmallStack = 64 * 1024;

// `groups` groups one inside the other around the literal "x": the whole
// list is one level and each group one more.
std::vector<Dbg_RegFormatItem> nested(size_t groups) {
  std::vector<Dbg_RegFormatItem> list(groups, I(RegFmt_Group));
  list.push_back(Lit("x"));
  list.insert(list.end(), groups + 1, End());
  return list;
}

struct Written {
  int result = -1;
  std::string text;
  size_t items = 0;  // how far the list was taken
};

Written write(const std::vector<Dbg_RegFormatItem> &list) {
  Written written;
  testkit::SmallStackUse use = testkit::run_on_small_stack(kSmallStack, [&] {
    char text[64] = {};
    char *cursor = text;
    uint32_t word = 0;
    const Dbg_RegFormatItem *at = list.data();
    written.result = regfmt_to_text(nullptr, &cursor, text + sizeof text, &word, 1, &at);
    written.text = text;
    written.items = size_t(at - list.data());
  });
  EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
  return written;
}

int read(const std::vector<Dbg_RegFormatItem> &list, const char *text) {
  int result = -1;
  testkit::SmallStackUse use = testkit::run_on_small_stack(kSmallStack, [&] {
    const char *cursor = text;
    uint32_t word = 0;
    const Dbg_RegFormatItem *at = list.data();
    result = regfmt_from_text(nullptr, &cursor, &word, 1, &at);
  });
  EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
  return result;
}

TEST(RegfmtNesting, ListsUpTo32LevelsAreWrittenAndRead) {
  std::vector<Dbg_RegFormatItem> at_limit = nested(31);
  Written written = write(at_limit);
  EXPECT_EQ(0, written.result);
  EXPECT_EQ("x", written.text);
  EXPECT_EQ(at_limit.size(), written.items);
  EXPECT_EQ(0, read(at_limit, "x"));
}

TEST(RegfmtNesting, DeeperListsAreRefusedAsABadFormat) {
  for (size_t groups : {size_t(32), size_t(100000)}) {
    SCOPED_TRACE(groups);
    std::vector<Dbg_RegFormatItem> list = nested(groups);
    Written written = write(list);
    EXPECT_EQ(ErrMess_BadFormat, written.result);
    // The list is passed over whole all the same.
    EXPECT_EQ(list.size(), written.items);
    EXPECT_EQ(ErrMess_BadFormat, read(list, "x"));
  }
}

TEST(RegfmtNesting, AnyDepthIsMeasuredAndCopiedWithoutRecursion) {
  const size_t groups = 100000;
  std::vector<Dbg_RegFormatItem> list = nested(groups);
  int length = 0;
  int copied = -1;
  testkit::SmallStackUse use = testkit::run_on_small_stack(kSmallStack, [&] {
    length = regfmt_list_length(list.data());
    Dbg_RegFormatItem *copy = nullptr;
    copied = regfmt_clone_list(nullptr, &copy, list.data());
    regfmt_free_list(nullptr, copy);
  });
  EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
  // The groups, the literal and an end for the whole list and each group.
  EXPECT_EQ(int(2 * groups + 2), length);
  EXPECT_EQ(0, copied);
}

}  // namespace
}  // namespace regfmt_nesting_test

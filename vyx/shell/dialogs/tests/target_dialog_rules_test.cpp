// Flash Download's list, loader and command line; Set PC's texts and
// request, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "target_dialog_rules.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"

namespace target_dialog_rules_test {

using namespace vyx_dialogs;

TEST(FlashDownloadRulesTest, ProcessorList) {
  // Just the addresses matter here: they are four distinct engine identities to match against the
  // current one.
  const int engines[4] = {};
  std::vector<ProcessorCandidate> processors = {{"P1", &engines[0], false, true, "app.zof"},
                                                {"P2", &engines[1], false, true, ""},
                                                {"P3", &engines[2], true, true, ""},
                                                {"P4", &engines[3], false, false, ""}};
  struct Case {
    const void *current;
    int selected;
  };
  for (Case c : {Case{&engines[1], 1}, Case{&engines[3], 2}, Case{nullptr, 0}, Case{&engines[2], 0}}) {
    ProcessorList list = BuildFlashProcessorList(processors, c.current);
    ASSERT_EQ(3u, list.lines.size());
    EXPECT_EQ("P1", list.lines[0].text);
    EXPECT_EQ("P2", list.lines[1].text);
    EXPECT_EQ("P4", list.lines[2].text);
    EXPECT_EQ(c.selected, list.selected);
  }
}

TEST(FlashDownloadRulesTest, PathsAndCommandLines) {
  EXPECT_EQ("\"C:\\My Images\\app.zof\"", QuoteImagePath("C:\\My Images\\app.zof"));
  EXPECT_EQ("C:\\Images\\app.zof", QuoteImagePath("C:\\Images\\app.zof"));
  EXPECT_EQ("\"C:\\My Images\\app.zof\" -v", FlashCommandLine(true, "\"C:\\My Images\\app.zof\"", "-v"));
  // The separating space stays when the options are empty, and below, with the first argument
  // false, both the image and the options give way to " -e".
  EXPECT_EQ("app.zof ", FlashCommandLine(true, "app.zof", ""));
  EXPECT_EQ(" -e", FlashCommandLine(false, "app.zof", "-v"));
  // The loader sits in the program's own folder; the flag picks which of the two file names
  // replaces vyx.exe.
  EXPECT_EQ("C:\\Tools\\Vyx\\flash.bi", FlashLoaderPath("C:\\Tools\\Vyx\\vyx.exe", true));
  EXPECT_EQ("C:\\Tools\\Vyx\\flash.li", FlashLoaderPath("C:\\Tools\\Vyx\\vyx.exe", false));
}

TEST(SetPCRulesTest, TextsOfARequest) {
  // In mode 3 the frame pointer 0x1234 is not shown, so the stack text is empty; mode 4 shows it
  // with eight digits.
  SetPCTexts retain = SetPCTextsOf(0x8000, 3, 0x1234);
  EXPECT_EQ("0x00008000", retain.pc);
  EXPECT_FALSE(retain.user_defined);
  EXPECT_EQ("", retain.stack);
  SetPCTexts user = SetPCTextsOf(0x8000, 4, 0x7FF0);
  EXPECT_EQ("0x00008000", user.pc);
  EXPECT_TRUE(user.user_defined);
  EXPECT_EQ("0x00007FF0", user.stack);
}

TEST(SetPCRulesTest, Confirm) {
  struct Case {
    const char *pc;
    bool user_defined;
    const char *stack;
    unsigned message;
    int field;
    int mode;
    uint64_t new_pc, frame_pointer;
  };
  // The "junk" row passes because the stack text is not checked without a user-defined stack.
  // 0xFFFFFFFF is the highest address accepted and 0x100000000, one more, is refused. Both fields
  // share one message, so the field id tells which was bad.
  const Case cases[] = {
      {"0x8004", false, "junk", 0, 0, 3, 0x8004, 0},
      {"0x8004", true, "0x7000", 0, 0, 4, 0x8004, 0x7000},
      {"0xFFFFFFFF", false, "", 0, 0, 3, 0xFFFFFFFF, 0},
      {"", false, "", IDS_BAD_PC_ADDRESS, IDC_SETPC_PC, 0, 0, 0},
      {"0x100000000", false, "", IDS_BAD_PC_ADDRESS, IDC_SETPC_PC, 0, 0, 0},
      {"0x8004", true, "0x7g", IDS_BAD_PC_ADDRESS, IDC_SETPC_STACK, 0, 0, 0},
      {"0x8004", true, "0x100007000", IDS_BAD_PC_ADDRESS, IDC_SETPC_STACK, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SetPCResult result;
    FieldCheck check = ConfirmSetPC({c.pc, c.user_defined, c.stack}, result);
    EXPECT_EQ(c.message, check.message) << c.pc << " " << c.stack;
    EXPECT_EQ(c.field, check.field) << c.pc << " " << c.stack;
    // A refused row has no request to compare; its zeros are fillers.
    if (c.message) continue;
    EXPECT_EQ(c.mode, result.mode);
    EXPECT_EQ(c.new_pc, result.pc);
    if (c.user_defined) {
      EXPECT_EQ(c.frame_pointer, result.frame_pointer);
    }
  }
}

}  // namespace target_dialog_rules_test

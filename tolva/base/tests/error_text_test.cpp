// The texts of result codes and stop reasons: every code range, the parse
// and data-item details, the fallback buffer, agent texts and the message
// files they come from.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "point_instances.h"
#include "process_environment.h"
#include "target_session.h"

namespace {

// Checks the texts made for result codes and stop reasons by putting a debug session into a known
// condition and comparing what is rendered. The fixture starts a session with one module for each
// test and keeps its processor state. The tests then change that state, its controller or the test
// agent and ask for a code's text, either as a string through error_text or into a Dbg_Buf, where
// cutting, growth and the return value can be seen too. The message file test works outside the
// fixture, because its file and environment variable must be in place before the session starts.
class ErrorText : public ::testing::Test {
 protected:
  void SetUp() override {
    session.add_module();
    // A fatal failure here makes gtest skip the test body, so no test runs with a null state.
    ASSERT_EQ(0, session.start());
    state = session.state();
  }
  TargetSession session;
  DbgProcessorState *state = nullptr;
};

struct TextCase {
  int code;
  const char *text;
};

TEST_F(ErrorText, EveryCodeRangeHasItsText) {
  // Codes without a text fall back to their number, decimal below 0x1000 and lower-case
  // hexadecimal from there on. The register variable texts take the register from the code: 0x10A3
  // - 0x1094 = 15 gives r15. 0x10A7 lies one past the last toolbox code with a text.
  const TextCase cases[] = {
      {0, "Unknown debug interface error 0"},
      {-7, "Unknown debug interface error -7"},
      {5, "Data abort"},
      {157, "Unknown debug interface error 157"},
      {254, "Request not supported by the target"},
      {300, "Unknown debug interface error 300"},
      {0x1000, "Unknown toolbox error 0x1000"},
      {0x1042, "Unknown toolbox error 0x1042"},
      {0x1067, "Unknown toolbox error 0x1067"},
      {0x106F, "Unknown toolbox error 0x106f"},
      {0x107E, "Unknown toolbox error 0x107e"},
      {0x107F, "Unknown toolbox error 0x107f"},
      {0x10A7, "Unknown toolbox error 0x10a7"},
      {0x1005, "Out of memory"},
      {0x1047, "Internal error"},
      {0x107D, "Internal error"},
      {0x1094, "Register variable in r0"},
      {0x10A3, "Register variable in r15"},
      {0x10A5, "Bytecode branches are not supported"},
      {0x10A6, "Cannot watch an object larger than 65536 bytes"},
  };
  for (const TextCase &c : cases) EXPECT_EQ(c.text, error_text(state, c.code)) << std::hex << c.code;
}

TEST_F(ErrorText, EveryTaggedCodeHasATextInTheMessageFile) {
  // A text that begins with '<' counts here as one the message lookup did not find. Codes without
  // a tag are passed over, since they get the numbered fallback.
  for (int code = 1; code < 0x100; ++code)
    if (dbg_rdi_error_tag(code)) {
      EXPECT_NE('<', error_text(state, code)[0]) << code;
    }
  for (int code = 0x1001; code <= 0x10A6; ++code) EXPECT_NE('<', error_text(state, code)[0]) << std::hex << code;
  // The text of 0x1011 depends on the program state, so the one code is rendered once for each
  // state value.
  for (int program_state = 0; program_state <= 23; ++program_state) {
    state->program_state = program_state;
    EXPECT_NE('<', error_text(state, 0x1011)[0]) << program_state;
  }
}

TEST_F(ErrorText, AgentCodesTakeTheAgentsOwnText) {
  // Code 300 gets the numbered fallback when the agent has no text for it, as the table of ranges
  // shows. Code 301 shows that the agent's text holds for its own code only.
  session.agent.set_error_text(300, "Probe lost");
  EXPECT_EQ("Probe lost", error_text(state, 300));
  EXPECT_EQ("Unknown debug interface error 301", error_text(state, 301));
}

TEST_F(ErrorText, AgentTextIsCutToTheRoomLeft) {
  session.agent.set_error_text(400, "Vector catch failed");
  char area[8] = "";
  Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
  // The answer for an agent's code is the number of characters added, not a result code. Eight
  // bytes hold seven characters and the ending null, so the text stops after the space of "Vector
  // ".
  EXPECT_EQ(7, Dbg_ErrorToChars(state, 400, &buffer));
  EXPECT_EQ(7, buffer.length);
  EXPECT_STREQ("Vector ", area);
}

TEST_F(ErrorText, RdiTextIsAppendedAfterTextAlreadyHeldAndCutWithoutGrowing) {
  char area[16] = "At 8000: ";
  Dbg_Buf buffer = {area, sizeof area, 9, nullptr, 0};
  // The nine characters already held leave 16 - 9 = 7 bytes, which is six characters and the null.
  // The answer counts the added six, not the fifteen now in the buffer.
  EXPECT_EQ(6, Dbg_ErrorToChars(state, 5, &buffer));
  EXPECT_STREQ("At 8000: Data a", area);
}

TEST_F(ErrorText, ToolboxTextCutInAClientBufferAnswersBufferFull) {
  char area[6] = "";
  Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
  // Toolbox codes answer with a result code where the debug interface codes above answer with a
  // count. The five characters that fit are still written and ended.
  EXPECT_EQ(0x1007, Dbg_ErrorToChars(state, 0x1005, &buffer));
  EXPECT_STREQ("Out o", area);
}

TEST_F(ErrorText, AnOwnedBufferGrowsToTakeTheWholeText) {
  Dbg_Buf *buffer = nullptr;
  ASSERT_EQ(0, Dbg_NewBuf(&buffer, 8));
  EXPECT_EQ(0, Dbg_ErrorToChars(state, 0x1005, buffer));
  EXPECT_STREQ("Out of memory", buffer->data);
  // The text needs 13 characters and a null, 14 bytes, so a single doubling from 8 to 16 is
  // enough.
  EXPECT_EQ(16, buffer->size);
  Dbg_FreeBuf(buffer);
}

TEST_F(ErrorText, ParseDetailFollowsTheTwelveDetailCodes) {
  const TextCase cases[] = {
      {0x101C, "Name not found"},
      {0x101D, "Unexpected text in expression"},
      {0x1056, "Expression too complex"},
      {0x1057, "Bad escaped character"},
      {0x1058, "Bad character constant"},
      {0x1059, "Unclosed string"},
      {0x105A, "Not an integral type"},
      {0x105B, "Bad number"},
      {0x1070, "Too many macro arguments"},
      {0x1071, "Too few macro arguments"},
      {0x1072, "Missing ')' in macro call"},
      {0x1075, "Macro expansion too deep"},
  };
  DbgController *controller = state->controller;
  for (const TextCase &c : cases) {
    // The round before left a length of 3, which would add its detail to this plain text.
    controller->error_detail.length = 0;
    EXPECT_EQ(c.text, error_text(state, c.code)) << std::hex << c.code;
    memcpy(controller->error_detail.text, "abcdef", 7);
    // Seven bytes are stored but the length is 3, so "abc" shows that the length ends the detail,
    // not the null.
    controller->error_detail.length = 3;
    EXPECT_EQ(std::string(c.text) + ": abc", error_text(state, c.code)) << std::hex << c.code;
    // The second rendering must give the same text: a parse detail is not used up by being shown,
    // unlike the data item detail.
    EXPECT_EQ(std::string(c.text) + ": abc", error_text(state, c.code)) << std::hex << c.code;
  }
  // 0x1044 is not one of the twelve codes, so a detail that is present must not appear in its
  // text.
  controller->error_detail.length = 3;
  EXPECT_EQ("Syntax error", error_text(state, 0x1044));
}

TEST_F(ErrorText, DataItemDetailIsShownOnce) {
  // The detail is set without naming a state. The first rendering uses it up, so the second gives
  // the bare text.
  dbg_set_error_detail("DW_TAG_member", 0x2c);
  EXPECT_EQ("Bad item in debug data at offset 0x2c (DW_TAG_member)", error_text(state, 0x1038));
  EXPECT_EQ("Bad item in debug data", error_text(state, 0x1038));
}

TEST_F(ErrorText, InitialisationStatusAndLastStopAreRenderedThroughTheirCodes) {
  // 0x1012 has no fixed text: it shows the text of the code held in init_status, here that of
  // 0x1080.
  state->init_status = 0x1080;
  EXPECT_EQ("Memory map file not found", error_text(state, 0x1012));
  state->program_state = 5;
  EXPECT_EQ("Stopped", error_text(state, 0x1011));
}

TEST_F(ErrorText, WithoutAStateTheLastTextRenderedWithoutABufferIsAppended) {
  // Rendering without a buffer keeps the text for later. The call without a state then appends
  // that kept text and takes no notice of its own code, so 0x1005 does not give "Out of memory".
  Dbg_ErrorToChars(state, 147, nullptr);
  char area[64] = "Reason: ";
  Dbg_Buf buffer = {area, sizeof area, 8, nullptr, 0};
  EXPECT_EQ(0, Dbg_ErrorToChars(nullptr, 0x1005, &buffer));
  EXPECT_STREQ("Reason: User interrupt", area);
}

struct StateTextCase {
  int program_state;
  const char *text;
};

TEST_F(ErrorText, StopReasonsHaveTheirTexts) {
  const StateTextCase cases[] = {
      {0, "Unknown stop reason 0"},
      {1, "Stopped at a breakpoint"},
      {2, "Stopped by a watchpoint"},
      {3, "Step done"},
      {4, "Interrupted"},
      {5, "Stopped"},
      {6, "Waiting"},
      {9, "Branch through zero"},
      {17, "Target error: Unknown cause!"},
      {20, "Target connection broken"},
      {21, "Stopped at an unknown breakpoint"},
      {22, "Unknown stop reason 22"},
      {23, "Unknown stop reason 23"},
  };
  // Texts are appended, so each case needs a new buffer. No stop instance or target error block
  // has been set up here, which is why states 1 and 17 give their general texts.
  for (const StateTextCase &c : cases) {
    Dbg_Buf *buffer = nullptr;
    Dbg_NewBuf(&buffer, 256);
    EXPECT_EQ(0, Dbg_ProgramStateToChars(state, c.program_state, buffer));
    EXPECT_STREQ(c.text, buffer->data) << c.program_state;
    Dbg_FreeBuf(buffer);
  }
}

TEST_F(ErrorText, BreakpointStopNamesTheBreakpointHit) {
  DbgBreakpoint breakpoint = {};
  breakpoint.number = 3;
  DbgPointInstance instance = {};
  instance.owner = &breakpoint;
  state->task->points.stop_instance = &instance;
  state->program_state = 1;
  EXPECT_EQ("Stopped at breakpoint #3", error_text(state, 0x1011));
  // The instance and the breakpoint are locals of this test while the session lives until the
  // fixture goes, so the pointer must be cleared before they end.
  state->task->points.stop_instance = nullptr;
}

TEST_F(ErrorText, TargetErrorStopShowsTheTargetsErrorBlock) {
  // The agent answers with the address of the error block, whose text starts four bytes in, after
  // a word. Only the text up to the line break is shown, so "rest" must not appear.
  session.agent.answer_info(0x201, 0, {0x9000});
  session.agent.store_word(0x9000, 77);
  const char text[] = "Bus error\nrest";
  session.agent.store_bytes(0x9004, std::vector<uint8_t>(text, text + sizeof text));
  state->program_state = 17;
  EXPECT_EQ("Target error: Bus error", error_text(state, 0x1011));
}

TEST(ErrorTextFromFiles, AMessageFileFoundAlongQorerrOverridesTheToolboxTexts) {
  std::filesystem::create_directory("target_msgtest");
  FILE *file = fopen((std::filesystem::path("target_msgtest") / "qordbg.err").string().c_str(), "wb");
  ASSERT_NE(nullptr, file);
  fputs("; overrides for the test\nRDIErrMess_DataAbort:Bus fault\nErrMess_OutOfStore:No memory left\n", file);
  fclose(file);
  testkit::set_environment("QORERR", "target_msgtest");
  {
    TargetSession session;
    session.add_module();
    ASSERT_EQ(0, session.start());
    EXPECT_EQ("No memory left", error_text(session.state(), 0x1005));
    EXPECT_EQ("Bus fault", error_text(session.state(), 5));
    // Code 147 is not in the file, so it keeps its usual text: the file replaces single texts, not
    // the whole set.
    EXPECT_EQ("User interrupt", error_text(session.state(), 147));
  }
  testkit::set_environment("QORERR", "");
  std::filesystem::remove_all("target_msgtest");
  // A session started after the directory is gone must show the usual texts again, so nothing of
  // the overrides may outlive the first session.
  TargetSession later;
  later.add_module();
  ASSERT_EQ(0, later.start());
  EXPECT_EQ("Out of memory", error_text(later.state(), 0x1005));
  EXPECT_EQ("Data abort", error_text(later.state(), 5));
}

}  // namespace

// The two trace kinds: their inert slots, the disassembly of their data, the
// Prizm's two register layouts, its group reads with the retry of group 0,
// names, and writes refused outside a group's registers.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "kinds_session.h"
#include "target_records.h"
#include "tolva/registers.h"
#include "tolva/target.h"

namespace kinds_test {
namespace {

// Module 0 a Qor core, 1 an XSTRACE, 2 a Prizm whose layout word (register
// 1 of group 0) the test gives.
class TraceKinds : public ::testing::Test {
 protected:
  // The layout word has to be in the agent before kinds.start(), because set-up reads it and the
  // kind then works from its stored copy. The states are looked up afterwards, as they exist only
  // once the toolbox has started.
  void start(uint32_t layout) {
    kinds.add("Qor");
    kinds.add("XSTRACE");
    kinds.add("Prizm");
    kinds.agent().set_register(2, 0, 1, layout);
    ASSERT_EQ(0, kinds.start());
    xtr = kinds.named("XTR_1");
    prizm = kinds.named("Prizm_1");
    ASSERT_NE(nullptr, xtr);
    ASSERT_NE(nullptr, prizm);
  }
  // Searches one Prizm group by exact, case-sensitive name and gives the first match, or null. It
  // needs start() to have run, since prizm is null until then.
  const RegisterDescriptor *row(const char *name, int group) {
    const RegisterDescriptor *table = nullptr;
    int count = -1;
    EXPECT_EQ(0, prizm->ops.registers_of_mode(prizm, &table, &count, "", group, 0));
    for (int i = 0; i < count; ++i)
      if (strcmp(table[i].name, name) == 0) return &table[i];
    return nullptr;
  }
  KindsSession kinds;
  DbgProcessorState *xtr = nullptr;
  DbgProcessorState *prizm = nullptr;
};

TEST_F(TraceKinds, SetUpReadsTheLayoutWordAndTheSlotsAreInert) {
  start(0);
  for (DbgProcessorState *state : {xtr, prizm}) {
    SCOPED_TRACE(state->name);
    EXPECT_EQ(0u, state->ops.current_pc(state));
    EXPECT_EQ(0u, state->ops.current_sp(state));
    EXPECT_EQ(0, state->ops.in_live_stack(state, 0x1000));
    // The class does not depend on the number; 3 stands for any register.
    EXPECT_EQ(9, state->ops.register_class(3));
    EXPECT_EQ(0, state->ops.instruction_size(state));
    EXPECT_EQ(0, state->ops.current_mode(state));
    EXPECT_EQ(0, state->ops.sp_register_number(state));
    EXPECT_EQ(ErrMess_BadStatusForGo, state->ops.return_position(state, nullptr, nullptr));
    // 4199 is the value of DbgStep_CallStopped, with which the call slot answers without running
    // anything.
    EXPECT_EQ(4199, state->ops.call_procedure(state, 0x8000, 0, nullptr, 32, 0));
    EXPECT_EQ(ErrMess_Lost, state->ops.return_to_frame(state, nullptr));
    EXPECT_EQ(0, state->ops.classify_stop(state, 0, RDI_NoPointHandle));
    // Set-up assigns neither of these two slots, so they stay null and a caller has to test them
    // before a call.
    EXPECT_EQ(nullptr, state->ops.predict_next_pc);
    EXPECT_EQ(nullptr, state->ops.declare_registers);
    EXPECT_EQ(uint32_t(DbgVector_Registers), state->installed_vectors);
  }
  // Both read register 1 of group 0 at set-up, without the result hook.
  std::vector<std::string> reads = kinds.calls_of("RDI_CPURead");
  // The last argument is a register mask: 1 << 1 = 0x2 selects register 1.
  EXPECT_NE(reads.end(), std::find(reads.begin(), reads.end(), "RDI_CPURead(m1, 0x0, 0x2) = 0"));
  EXPECT_NE(reads.end(), std::find(reads.begin(), reads.end(), "RDI_CPURead(m2, 0x0, 0x2) = 0"));
}

// Form 1 takes one byte and form 2 a halfword; 0 and 3 both end in the word case. The bytes 78 56
// 34 12 are stored low byte first, so the halfword reads 0x5678 and the word 0x12345678.
TEST_F(TraceKinds, DataDisassemblesAsHexadecimalOfTheFormsWidth) {
  start(0);
  const uint8_t code[4] = {0x78, 0x56, 0x34, 0x12};
  struct Case {
    int form;
    const char *text;
    uint32_t length;
  };
  const Case cases[] = {{1, "0x78", 1}, {2, "0x5678", 2}, {0, "0x12345678", 4}, {3, "0x12345678", 4}};
  for (const Case &c : cases) {
    char text[32] = {};
    uint32_t length = 0;
    EXPECT_EQ(0,
              prizm->ops.disassemble(prizm, 0x100, c.form, code, 4, &length, text, sizeof text, nullptr, nullptr));
    EXPECT_STREQ(c.text, text) << c.form;
    EXPECT_EQ(c.length, length) << c.form;
  }
}

TEST_F(TraceKinds, XsTraceHasOneNamelessModeAndNoRegisters) {
  start(0);
  const Dbg_ModeDesc *modes = nullptr;
  int count = 0;
  ASSERT_EQ(0, xtr->ops.modes(xtr, &modes, &count));
  ASSERT_EQ(1, count);
  EXPECT_STREQ("", modes[0].name);
  // Even the empty name of its own single mode is not found, because the slot answers -1 for every
  // name.
  EXPECT_EQ(-1, xtr->ops.string_to_mode(xtr, ""));
  EXPECT_EQ(-1, xtr->ops.register_number(xtr, "e1", 0));
  const RegisterDescriptor *table = nullptr;
  EXPECT_EQ(0, xtr->ops.registers_of_mode(xtr, &table, &count, "", 0, 0));
  EXPECT_EQ(0, count);
  // No register lies in its table: nothing reaches the target.
  kinds.clear_log();
  uint32_t value = 1;
  EXPECT_EQ(ErrMess_BadReg, xtr->ops.write_register(xtr, 0, &value, 0));
  EXPECT_EQ(ErrMess_BadReg, xtr->ops.write_register(xtr, 31, &value, 0));
  EXPECT_TRUE(kinds.calls_of("RDI_CPUWrite").empty());
}

// Bit 31 alone separates the two layouts here: 0x00000001 has it clear and 0x80000000 has it set.
// Bit 0 of access marks a row that group reads ask for, so the rows with 0x22 are left out of them
// while 0x21 and 0x23 are included.
TEST_F(TraceKinds, TheLayoutWordsSignSelectsTheAccessOfEveryRow) {
  struct Case {
    uint32_t layout;
    const char *name;
    int group;
    uint32_t access;
  };
  const Case cases[] = {
      {0x00000001, "e1", 0, 0x23},   {0x00000001, "trig", 0, 0x23},  {0x00000001, "e2", 0, 0x21},
      {0x00000001, "cv0", 5, 0x23},  {0x00000001, "sv", 6, 0x21},    {0x80000000, "e1", 0, 0x23},
      {0x80000000, "trig", 0, 0x22}, {0x80000000, "estat", 0, 0x21}, {0x80000000, "d15", 3, 0x22},
      {0x80000000, "i7", 7, 0x22},   {0x80000000, "enc1", 8, 0x22},  {0x80000000, "e2", 8, 0x21},
  };
  for (const Case &c : cases) {
    // Each case needs its own session, because the layout word is taken at set-up and a started
    // module would keep the earlier one.
    KindsSession fresh;
    fresh.add("Prizm");
    fresh.agent().set_register(0, 0, 1, c.layout);
    ASSERT_EQ(0, fresh.start());
    DbgProcessorState *state = fresh.named("Prizm_1");
    ASSERT_NE(nullptr, state);
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    ASSERT_EQ(0, state->ops.registers_of_mode(state, &table, &count, "", c.group, 0));
    const RegisterDescriptor *found = nullptr;
    // The first match counts. Group 5 has two rows named cv0, and the expected 0x23 belongs to the
    // first; the second, number 12, has 0x21.
    for (int i = 0; i < count; ++i)
      if (!found && strcmp(table[i].name, c.name) == 0) found = &table[i];
    ASSERT_NE(nullptr, found) << c.name;
    EXPECT_EQ(c.access, found->access) << c.name << " in layout " << std::hex << c.layout;
  }
}

TEST_F(TraceKinds, GroupsHaveTheirRowsAndNumbers) {
  start(0);
  struct Case {
    int group;
    int rows;
    const char *name;  // a row and its number
    int number;
  };
  // A row's number is not its position. Group 6 has 11 rows numbered 0 to 11 without 6, and group
  // 8 has 12 rows numbered 0 to 3 and 8 to 15, so a row count is no upper bound for the numbers.
  const Case cases[] = {{0, 16, "fflv", 11}, {1, 16, "a15", 15}, {2, 16, "ac3", 3}, {3, 16, "d7", 7},
                        {4, 16, "m0", 0},    {5, 16, "cr3", 11}, {6, 11, "sv", 7},  {6, 11, "x0", 8},
                        {7, 8, "i7", 7},     {8, 12, "enev", 8}, {8, 12, "mmap", 3}};
  for (const Case &c : cases) {
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    ASSERT_EQ(0, prizm->ops.registers_of_mode(prizm, &table, &count, "", c.group, 0));
    EXPECT_EQ(c.rows, count) << c.group;
    EXPECT_EQ(c.number, prizm->ops.register_number(prizm, c.name, c.group)) << c.name;
  }
  // The count group's second cv0 (number 12) is read-only.
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, prizm->ops.registers_of_mode(prizm, &table, &count, "", 5, 0));
  EXPECT_STREQ("cv0", table[12].name);
  EXPECT_EQ(12, table[12].number);
  EXPECT_EQ(0x21u, table[12].access);
  // Above group 8 there is nothing, and no error.
  count = -1;
  // The preset -1 shows that the slot itself stores the 0.
  EXPECT_EQ(0, prizm->ops.registers_of_mode(prizm, &table, &count, "", 9, 0));
  EXPECT_EQ(0, count);
  // Names are found whatever their case; modes by group name.
  EXPECT_EQ(2, prizm->ops.register_number(prizm, "TRIG", 0));
  // The search stays within the group asked for, and trig belongs to group 0.
  EXPECT_EQ(-1, prizm->ops.register_number(prizm, "trig", 1));
  EXPECT_EQ(4, prizm->ops.string_to_mode(prizm, "DataMask"));
  EXPECT_EQ(7, prizm->ops.string_to_mode(prizm, "extend"));
  EXPECT_EQ(-1, prizm->ops.string_to_mode(prizm, "fallback"));
  const Dbg_ModeDesc *modes = nullptr;
  ASSERT_EQ(0, prizm->ops.modes(prizm, &modes, &count));
  // Group 8 has rows but no mode entry, so it is reached by number and not by name.
  EXPECT_EQ(8, count);
}

TEST_F(TraceKinds, E1PrintsItsLetterFieldsAndSize) {
  start(0);
  const RegisterDescriptor *e1 = row("e1", 0);
  ASSERT_NE(nullptr, e1);
  // Bits 12 and 10 (y, p), 8 (b), 1 and 0 (c, e), and 2 in bits 6-4 (8).
  EXPECT_EQ("YgPBsadCE_8", render(prizm, *e1, {0x1523}));
  // 0x40 puts 4 in bits 6-4, printed as 16, and sets none of the letter bits, so all letters are
  // lower case.
  EXPECT_EQ("ygpbsadce_16", render(prizm, *e1, {0x40}));
  EXPECT_EQ("0x0000abcd", render(prizm, *row("trig", 0), {0xABCD}));
}

// The expected masks hold one bit for each readable register number. 0x33 stands for registers 0,
// 1, 4 and 5, and 0xf000 for 12 to 15. Group 1 in the second layout has no readable row, yet the
// read is still made, with mask 0.
TEST_F(TraceKinds, ReadsAskForTheReadableRowsOfTheLayout) {
  struct Case {
    uint32_t layout;
    int group;
    const char *read;
  };
  const Case cases[] = {
      {0, 0, "RDI_CPURead(m0, 0x0, 0xffff) = 0"},          {0, 6, "RDI_CPURead(m0, 0x6, 0xfbf) = 0"},
      {0, 8, "RDI_CPURead(m0, 0x8, 0xff0f) = 0"},          {0x80000000, 0, "RDI_CPURead(m0, 0x0, 0x33) = 0"},
      {0x80000000, 5, "RDI_CPURead(m0, 0x5, 0xf000) = 0"}, {0x80000000, 1, "RDI_CPURead(m0, 0x1, 0x0) = 0"},
  };
  for (const Case &c : cases) {
    KindsSession fresh;
    fresh.add("Prizm");
    fresh.agent().set_register(0, 0, 1, c.layout);
    ASSERT_EQ(0, fresh.start());
    DbgProcessorState *state = fresh.named("Prizm_1");
    // Drops the set-up's own read of the layout word, so that the log holds just the read under
    // test.
    fresh.clear_log();
    uint32_t block[16] = {};
    EXPECT_EQ(0, state->ops.read_registers(state, block, c.group, 0));
    EXPECT_EQ(std::vector<std::string>{c.read}, fresh.calls_of("RDI_CPURead")) << c.group;
  }
}

TEST_F(TraceKinds, AFailedGroupZeroReadIsMadeOnceMoreWithTheFallbackGroup) {
  start(0);
  kinds.agent().set_register(2, 0, 2, 0x7716);
  kinds.clear_log();
  // One failure is used up by one read: the first attempt gets it and the retry succeeds. The 128
  // in the log below is this error's value.
  kinds.agent().fail_register_read(2, 0, RDIError_NotInitialised);
  uint32_t block[16] = {};
  EXPECT_EQ(0, prizm->ops.read_registers(prizm, block, 0, 0));
  // The retry still names group 0 and differs only in its mask, 0xff0f, which leaves out registers
  // 4 to 7.
  EXPECT_EQ((std::vector<std::string>{"RDI_CPURead(m2, 0x0, 0xffff) = 128", "RDI_CPURead(m2, 0x0, 0xff0f) = 0"}),
            kinds.calls_of("RDI_CPURead"));
  EXPECT_EQ(0x7716u, block[2]);  // trig, the third register asked for

  // The retry's own failure is the answer; other groups are not retried.
  kinds.clear_log();
  // Two failures are queued for group 0, one for each attempt, with different codes so that the
  // result tells which attempt it came from.
  kinds.agent().fail_register_read(2, 0, RDIError_NotInitialised);
  kinds.agent().fail_register_read(2, 0, RDIError_BadValue);
  EXPECT_EQ(RDIError_BadValue, prizm->ops.read_registers(prizm, block, 0, 0));
  kinds.agent().fail_register_read(2, 3, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, prizm->ops.read_registers(prizm, block, 3, 0));
  // Two reads for group 0 and a single one for group 3.
  EXPECT_EQ(3u, kinds.calls_of("RDI_CPURead").size());
}

TEST_F(TraceKinds, WritesReachOnlyRegistersOfTheGroup) {
  start(0);
  kinds.clear_log();
  uint32_t value = 0x55;
  struct Case {
    int group;
    int number;
    int result;
  };
  // Number 6 is the gap in group 6 and number 5 lies in the gap of group 8, so both are refused
  // although higher numbers exist there. Group 9 has no rows, which makes any number in it a bad
  // register and not a bad mode.
  const Case cases[] = {{0, 2, 0},
                        {6, 7, 0},
                        {6, 6, ErrMess_BadReg},
                        {8, 5, ErrMess_BadReg},
                        {0, 16, ErrMess_BadReg},
                        {0, -1, ErrMess_BadReg},
                        {0, 40, ErrMess_BadReg},
                        {9, 0, ErrMess_BadReg}};
  for (const Case &c : cases)
    EXPECT_EQ(c.result, prizm->ops.write_register(prizm, c.number, &value, c.group)) << c.group << "/" << c.number;
  // Without a mode argument the write goes to group 0: register 3 gives mask 1 << 3 = 0x8.
  EXPECT_EQ(0, prizm->ops.write_current_register(prizm, 3, &value));
  // The log is compared whole, which shows that the six refused writes never got as far as the
  // target.
  EXPECT_EQ((std::vector<std::string>{"RDI_CPUWrite(m2, 0x0, 0x4, 0x55) = 0",
                                      "RDI_CPUWrite(m2, 0x6, 0x80, 0x55) = 0",
                                      "RDI_CPUWrite(m2, 0x0, 0x8, 0x55) = 0"}),
            kinds.calls_of("RDI_CPUWrite"));
  EXPECT_EQ(0x55u, kinds.agent().register_value(2, 6, 7));
}

}  // namespace
}  // namespace kinds_test

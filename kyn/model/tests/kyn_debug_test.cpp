// The debugger's register access and the register descriptions of the Kyn
// model: the working bank, the system registers' debugger forms, and
// register numbers outside the tables.
#include <string.h>

#include <gtest/gtest.h>

#include "stand_in_core.h"

namespace kyn_debug_test {

using namespace kyn_model_test;

// Exercises the debugger's reads and writes and the register descriptions through
// OpenModel::request, which passes a register number or argument where an instruction word would
// otherwise go. The three wrappers fix the kind, and read and write the request code too; the
// tests then compare the answer with the model state or the caller's buffer. Ignored accesses
// answer 6 just as accepted ones do, so the data has to be checked as well as the answer.
int read(OpenModel &model, uint32_t coprocessor, uint32_t number, uint32_t *value) {
  return model.request(coprocessor, CoprocessorKind_DebugRead, CoprocessorRequest_DebugRead, number, value);
}

int write(OpenModel &model, uint32_t coprocessor, uint32_t number, uint32_t *value) {
  return model.request(coprocessor, CoprocessorKind_DebugWrite, CoprocessorRequest_DebugWrite, number, value);
}

// Size and count requests answer through the return value and need no pointer; the description
// requests work on the caller's buffer.
int describe(OpenModel &model, uint32_t coprocessor, unsigned request, uint32_t argument,
             uint32_t *pointer = nullptr) {
  return model.request(coprocessor, CoprocessorKind_Describe, request, argument, pointer);
}

TEST(KynDebugTest, RegistersShowTheWorkingBank) {
  OpenModel model;
  KynState *state = model.state;
  state->regs[6] = 0x11111111;
  state->regs[7] = 0x22222222;
  state->visible_regs[6] = 0x99999999;
  uint32_t value[2] = {0, 0};
  // Coprocessor 11 numbers doubles: register 3 is words 2 x 3 = 6 and 7, lower index first.
  EXPECT_EQ(6, read(model, 11, 3, value));
  EXPECT_EQ(0x11111111u, value[0]);
  EXPECT_EQ(0x22222222u, value[1]);
  EXPECT_EQ(6, read(model, 10, 7, value));
  EXPECT_EQ(0x22222222u, value[0]);

  value[0] = 0xAAAA0000;
  value[1] = 0xBBBB0000;
  EXPECT_EQ(6, write(model, 11, 15, value));
  EXPECT_EQ(0xAAAA0000u, state->regs[30]);
  EXPECT_EQ(0xBBBB0000u, state->regs[31]);
  EXPECT_EQ(0u, state->visible_regs[30]);  // until an instruction copies the bank
}

TEST(KynDebugTest, SystemRegistersInTheirDebuggerForms) {
  OpenModel model;
  KynState *state = model.state;
  state->fp_context.flush_to_zero = 1;
  state->fpexc_10_8 = 5;
  state->fpexc_3_0 = 9;
  uint32_t value = 0xFFFFFFFF;
  // Numbers 16 to 19 follow the sixteen doubles: FPSID, FPSCR, FPEXC and FPINST, one word each.
  EXPECT_EQ(6, write(model, 11, 17, &value));
  EXPECT_EQ(15u, state->fpscr_len);
  EXPECT_EQ(1u, state->fp_context.flush_to_zero);
  // Bits 27:24 read as zero although flush_to_zero, bit 24 of the FPSCR, is still 1: this form
  // leaves the mode bits out.
  EXPECT_EQ(6, read(model, 11, 17, &value));
  EXPECT_EQ(0xF0FF1F1Fu, value);

  value = 0xC0000000;
  EXPECT_EQ(6, write(model, 11, 18, &value));
  EXPECT_EQ(1u, state->fpexc_ex);
  EXPECT_EQ(1u, state->fpexc_en);
  // The write changes EX and EN but keeps these presets, and the read hides them: 0xC0000000, not
  // 0xC0000509.
  EXPECT_EQ(5u, state->fpexc_10_8);
  EXPECT_EQ(9u, state->fpexc_3_0);
  EXPECT_EQ(6, read(model, 11, 18, &value));
  EXPECT_EQ(0xC0000000u, value);

  value = 0x12345678;  // FPINST unmasked; FPSID not written
  EXPECT_EQ(6, write(model, 11, 19, &value));
  EXPECT_EQ(6, write(model, 11, 16, &value));
  EXPECT_EQ(6, read(model, 11, 19, &value));
  EXPECT_EQ(0x12345678u, value);
  EXPECT_EQ(6, read(model, 11, 16, &value));
  EXPECT_EQ(0x410000A0u, value);
}

TEST(KynDebugTest, NumbersOutsideTheTablesAreIgnored) {
  OpenModel model;
  KynState *state = model.state;
  uint32_t value[2] = {0xDEADBEEF, 0xDEADBEEF};
  // Coprocessor 10 has 32 registers: 32 and above touch nothing (the words
  // after the working bank are the visible bank).
  EXPECT_EQ(6, write(model, 10, 32, value));
  // As plain indexes from the start of the working bank, 32 would reach visible_regs[0] and 63
  // visible_regs[31], the two words checked next.
  EXPECT_EQ(6, write(model, 10, 63, value));
  EXPECT_EQ(0u, state->visible_regs[0]);
  EXPECT_EQ(0u, state->visible_regs[31]);
  EXPECT_EQ(6, read(model, 10, 40, value));
  EXPECT_EQ(0xDEADBEEFu, value[0]);
  EXPECT_EQ(6, write(model, 11, 20, value));
  // Here an outside read stores zero, where coprocessor 10 left the buffer alone.
  EXPECT_EQ(6, read(model, 11, 20, value));
  EXPECT_EQ(0u, value[0]);
}

TEST(KynDebugTest, RegisterSizesAndCounts) {
  OpenModel model;
  // Sizes count words, so a double is 2. Argument 37 is 32 + 5 and would pass for register 5 if
  // only its low five bits were used.
  struct Case {
    uint32_t coprocessor, request, argument;
    int expected;
  } const cases[] = {
      {11, CoprocessorRequest_RegisterSize, 5, 2},
      {11, CoprocessorRequest_RegisterSize, 18, 1},
      {11, CoprocessorRequest_RegisterSize, 20, 0},  // outside the table
      {11, CoprocessorRequest_RegisterSize, 37, 0},  // not register 5 again
      {10, CoprocessorRequest_RegisterSize, 31, 1},
      {10, CoprocessorRequest_RegisterSize, 32, 0},
      {10, CoprocessorRequest_RegisterCount, 0, 32},
      {11, CoprocessorRequest_RegisterCount, 0, 20},
      {10, 14, 0, 139},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.expected, describe(model, c.coprocessor, c.request, c.argument))
        << c.coprocessor << " request " << c.request << " argument " << c.argument;
}

TEST(KynDebugTest, DescriptionOfCoprocessor11) {
  OpenModel model;
  // One entry per register of the size table.
  uint32_t buffer[1 + 20 * 4];
  memset(buffer, 0, sizeof buffer);
  // The first word is the room in entries going in and the entry count coming out; room for 19 is
  // one too few and answers 153.
  buffer[0] = 19;
  EXPECT_EQ(153, describe(model, 11, CoprocessorRequest_Describe, 0, buffer));
  buffer[0] = 20;
  ASSERT_EQ(0, describe(model, 11, CoprocessorRequest_Describe, 0, buffer));
  ASSERT_EQ(20u, buffer[0]);
  CoprocessorRegisterDescription entries[20];
  memcpy(entries, buffer + 1, sizeof entries);
  for (uint16_t r = 0; r < 20; ++r) {
    EXPECT_EQ(r, entries[r].first_register);
    EXPECT_EQ(r, entries[r].last_register);
    EXPECT_EQ(r < 16 ? 8u : 4u, entries[r].size) << r;
  }
  EXPECT_EQ(0, describe(model, 11, CoprocessorRequest_CheckDescription, 0, buffer));
  EXPECT_NE(0, describe(model, 10, CoprocessorRequest_CheckDescription, 0, buffer));
}

}  // namespace kyn_debug_test

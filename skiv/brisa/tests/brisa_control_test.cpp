// The Brisa stage's control registers driven as the run loops drive them
// (the answers of every call, the definitions of register 4, the refusals of
// User mode), and the bytecode selection set by MARLO_BYTECODE_SELECT.
#include <stdint.h>

#include <string>
#include <vector>

#include "brisa_stage.h"
#include "gtest/gtest.h"

namespace brisa_control_test {

enum : uint32_t { Supervisor = 0x13, User = 0x10, Unset = 0xEEEEEEEEu };

// The MCR or MRC word naming control register `number` (bits 16-19).
uint32_t control(uint32_t number) { return 0xEEE00E10u | number << 16; }

class Stage {
 public:
  Stage() : stage_(Brisa_Create(&mode, &big_endian, &host)) {}
  ~Stage() { Brisa_Free(stage_); }
  BrisaStage *operator->() { return stage_; }
  BrisaStage *get() { return stage_; }

  // The answers of successive calls with the same write, until one is not 5.
  std::vector<int> write(uint32_t number, uint32_t value) {
    std::vector<int> answers;
    for (int call = 0; call < 5; ++call) {
      shift = Unset;
      enable = Unset;
      const int answer = Brisa_WriteControl(stage_, control(number), value, &enable, &shift);
      answers.push_back(answer);
      enables.push_back(enable);
      if (answer != BrisaControl_Again) break;
    }
    return answers;
  }
  int read(uint32_t number, uint32_t *value) { return Brisa_ReadControl(stage_, control(number), value); }

  uint32_t mode = Supervisor;
  uint32_t big_endian = 0;
  const HostIF *host = nullptr;
  uint32_t enable = Unset;
  uint32_t shift = Unset;
  std::vector<uint32_t> enables;  // the enable word after each call

 private:
  BrisaStage *stage_;
};

const std::vector<int> kAtOnce = {BrisaControl_Done};
const std::vector<int> kThreeCalls = {BrisaControl_Again, BrisaControl_Again, BrisaControl_Done};

TEST(BrisaStageLife, CreatedStageIsResetWithItsIdentityAndDefaultOperands) {
  Stage stage;
  ASSERT_NE(stage.get(), nullptr);
  uint32_t value = 0;
  EXPECT_EQ(stage.read(0, &value), BrisaControl_Done);
  EXPECT_EQ(value, 0x64100004u);
  EXPECT_EQ(stage->packed, 262u);
  EXPECT_EQ(stage->step, 0);
  EXPECT_EQ(stage->pending_state, 31u);
  // bipush 1, sipush 2, iinc 2, ret 1, ifnonnull 2, aload 1, astore_0 0, 0xFE 1.
  const uint32_t expected[][2] = {{0x10, 1}, {0x11, 2}, {0x84, 2}, {0xA9, 1}, {0xC7, 2},
                                  {0x19, 1}, {0x4B, 0}, {0xFE, 1}, {0xA8, 2}, {0x98, 0}};
  for (const auto &entry : expected) EXPECT_EQ(stage->operands[entry[0]], entry[1]) << std::hex << entry[0];
  for (int32_t slot : stage->opcode_map) EXPECT_EQ(slot, -1);
}

struct WriteCase {
  const char *name;
  uint32_t number;
  uint32_t value;
  std::vector<int> answers;
};

// Registers 2 and 5-15 take three calls; 0, 1, 3 and 4 answer at once.
const WriteCase kWriteCases[] = {
    {"Register0", 0, 0, kAtOnce},          {"Register1", 1, 3, kAtOnce},         {"Register2", 2, 1, kThreeCalls},
    {"Register3", 3, 0x00C0000u, kAtOnce}, {"Register4", 4, 11u << 10, kAtOnce}, {"Register5", 5, 1, kThreeCalls},
    {"Register15", 15, 1, kThreeCalls},
};

class BrisaControlWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(BrisaControlWrite, AnswersAsTheRegisterDemands) {
  Stage stage;
  EXPECT_EQ(stage.write(GetParam().number, GetParam().value), GetParam().answers);
  // The next write starts afresh.
  EXPECT_EQ(stage.write(GetParam().number, GetParam().value), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrisaControlWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BrisaControl, MainConfigurationDropsBit30AndReportsTheEnableOnlyWhenItChanges) {
  Stage stage;
  EXPECT_EQ(stage.write(2, 0x40000001u), kThreeCalls);
  // Only the first call changed bit 0.
  EXPECT_EQ(stage.enables, (std::vector<uint32_t>{1, Unset, Unset}));
  uint32_t value = 0;
  EXPECT_EQ(stage.read(2, &value), BrisaControl_Done);
  EXPECT_EQ(value, 0x00000001u);

  stage.enables.clear();
  EXPECT_EQ(stage.write(2, 0x00000003u), kThreeCalls);  // bit 0 already set
  EXPECT_EQ(stage.enables, (std::vector<uint32_t>{Unset, Unset, Unset}));

  stage.enables.clear();
  EXPECT_EQ(stage.write(2, 0x80000000u), kThreeCalls);
  EXPECT_EQ(stage.enables, (std::vector<uint32_t>{0, Unset, Unset}));
  EXPECT_EQ(stage->arrays_in_software, 1u);
}

TEST(BrisaControl, LayoutIsKeptWholeAndSplitIntoItsFields) {
  Stage stage;
  // a = 9, b = 5, c = 3, d = 0x12, e = 6.
  const uint32_t layout = 9u | 5u << 4 | 3u << 8 | 0x12u << 12 | 6u << 17;
  EXPECT_EQ(stage.write(3, layout), kAtOnce);
  EXPECT_EQ(stage.shift, 6u);
  uint32_t value = 0;
  EXPECT_EQ(stage.read(3, &value), BrisaControl_Done);
  EXPECT_EQ(value, layout);
  EXPECT_EQ(stage->field_a, 9u);
  EXPECT_EQ(stage->field_b, 5u);
  EXPECT_EQ(stage->field_c, 3u);
  EXPECT_EQ(stage->field_d, 0x12u);
  EXPECT_EQ(stage->field_e, 6u);
  EXPECT_EQ(stage->arrays_in_software, 0u);
  // A shift above 7 sends the arrays to software.
  EXPECT_EQ(stage.write(3, 8u << 17), kAtOnce);
  EXPECT_EQ(stage.shift, 8u);
  EXPECT_EQ(stage->arrays_in_software, 1u);
  // Every call reports the shift, a multi-call write too.
  EXPECT_EQ(stage.write(7, 0), kThreeCalls);
  EXPECT_EQ(stage.shift, 8u);
}

uint32_t definition(uint32_t slot, uint32_t operation) { return slot << 10 | operation; }

TEST(BrisaControl, DefinitionsMapConfigurableBytecodesUpToFour) {
  Stage stage;
  // Slot 11 is bytecode 203, slot 61 bytecode 253 (the last map slot).
  stage.write(4, definition(11, 4));  // ldc_a: one operand byte
  stage.write(4, definition(61, 7));  // getstatic_a: two
  EXPECT_EQ(stage->opcode_map[0], 4);
  EXPECT_EQ(stage->opcode_map[50], 7);
  EXPECT_EQ(stage->operands[203], 1u);
  EXPECT_EQ(stage->operands[253], 2u);
  // An operation number of 9 or more is ignored and uses up nothing.
  stage.write(4, definition(12, 9));
  EXPECT_EQ(stage->opcode_map[1], -1);
  // Slots 1-10 use up a definition and change nothing.
  stage.write(4, definition(5, 1));
  EXPECT_EQ(stage->definitions, 3u);
  // Slot 0 is no definition.
  stage.write(4, definition(0, 1));
  EXPECT_EQ(stage->definitions, 3u);
  stage.write(4, definition(13, 0));
  EXPECT_EQ(stage->opcode_map[2], 0);
  EXPECT_EQ(stage->operands[205], 2u);
  // The fifth is ignored until register 0 is written.
  stage.write(4, definition(14, 4));
  EXPECT_EQ(stage->opcode_map[3], -1);
  EXPECT_EQ(stage.write(0, 0), kAtOnce);
  for (int32_t slot : stage->opcode_map) EXPECT_EQ(slot, -1);
  EXPECT_EQ(stage->operands[203], 0u);
  EXPECT_EQ(stage->operands[253], 0u);
  stage.write(4, definition(14, 4));
  EXPECT_EQ(stage->opcode_map[3], 4);
}

// Slots 62 and 63 would be bytecodes 254 and 255, past the 51-slot map: the
// definition counts and nothing in the record changes.
TEST(BrisaControl, DefinitionOfSlot62Or63WritesNothing) {
  for (uint32_t slot : {62u, 63u}) {
    Stage stage;
    uint32_t *const operands = stage->operands;
    const uint32_t before254 = operands[254], before255 = operands[255];
    stage.write(4, definition(slot, 4));
    EXPECT_EQ(stage->definitions, 1u) << slot;
    for (int32_t entry : stage->opcode_map) EXPECT_EQ(entry, -1) << slot;
    EXPECT_EQ(stage->busy, 0u) << slot;
    EXPECT_EQ(stage->operands, operands) << slot;
    EXPECT_EQ(operands[254], before254) << slot;
    EXPECT_EQ(operands[255], before255) << slot;
  }
}

struct AccessCase {
  const char *name;
  uint32_t os_control;  // bit 0: refuse User mode
  uint32_t number;
  int read_answer;
  int write_answer;  // the first call's answer
};

const AccessCase kUserCases[] = {
    {"IdentityReadable", 0, 0, BrisaControl_Done, BrisaControl_Done},
    {"IdentityRefused", 1, 0, BrisaControl_Refused, BrisaControl_Refused},
    {"OsControlAlwaysRefused", 0, 1, BrisaControl_Refused, BrisaControl_Refused},
    {"ConfigurationReadRefused", 0, 2, BrisaControl_Refused, BrisaControl_Again},
    {"ConfigurationRefused", 1, 2, BrisaControl_Refused, BrisaControl_Refused},
    {"LayoutReadRefused", 0, 3, BrisaControl_Refused, BrisaControl_Done},
    {"DefinitionsNeverRead", 0, 4, BrisaControl_Refused, BrisaControl_Done},
    {"SpareRegister", 0, 9, BrisaControl_Done, BrisaControl_Again},
    {"SpareRegisterRefused", 1, 9, BrisaControl_Done, BrisaControl_Refused},
};

class BrisaControlUser : public ::testing::TestWithParam<AccessCase> {};

TEST_P(BrisaControlUser, UserModeIsRefusedWhereTheRegisterSays) {
  const AccessCase &c = GetParam();
  Stage stage;
  stage.write(1, c.os_control);
  stage.mode = User;
  uint32_t value = Unset;
  EXPECT_EQ(stage.read(c.number, &value), c.read_answer);
  // Only the identity gives a value; a refusal or a spare register none.
  const uint32_t expected = c.number == 0 && c.read_answer == BrisaControl_Done ? 0x64100004u : uint32_t(Unset);
  EXPECT_EQ(value, expected);
  EXPECT_EQ(stage.write(c.number, 5u << 10 | 1u)[0], c.write_answer);
  // A refused write changes nothing.
  if (c.write_answer == BrisaControl_Refused) {
    EXPECT_EQ(stage->os_control, c.os_control);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrisaControlUser, ::testing::ValuesIn(kUserCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BrisaControl, ResetKeepsTheTableButClearsTheRegisters) {
  Stage stage;
  stage.write(1, 3);
  stage.write(2, 0x80000001u);
  stage.write(4, definition(11, 4));
  uint32_t *const operands = stage->operands;
  Brisa_Reset(stage.get());
  EXPECT_EQ(stage->operands, operands);
  EXPECT_EQ(stage->os_control, 0u);
  EXPECT_EQ(stage->main_config, 0u);
  EXPECT_EQ(stage->arrays_in_software, 0u);
  EXPECT_EQ(stage->opcode_map[0], -1);
  EXPECT_EQ(stage->operands[203], 0u);
  EXPECT_EQ(stage->definitions, 0u);
}

// ---- MARLO_BYTECODE_SELECT ----

struct SelectCase {
  const char *name;
  const char *value;                       // nullptr: the variable is absent
  std::vector<std::pair<int, int>> flags;  // bytecode, expected flag
};

const SelectCase kSelectCases[] = {
    {"Zero", "0", {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {255, 1}}},
    {"None", "NONE", {{0, 1}, {1, 0}, {0x60, 0}, {254, 0}, {255, 1}}},
    {"All", "ALL", {{0, 1}, {1, 1}, {0x60, 1}, {255, 1}}},
    // Lower case is read as digits: 'a' = 1010 for bytecodes 0-3, 'l' is no digit.
    {"LowerCaseAll", "all", {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {8, 1}}},
    {"TwoDigits", "F0", {{0, 1}, {3, 1}, {4, 0}, {7, 0}, {8, 1}}},
    {"NonDigitKeepsItsFlags", "x1", {{1, 1}, {3, 1}, {4, 0}, {6, 0}, {7, 1}}},
    {"Absent", nullptr, {{1, 1}, {254, 1}}},
};

class BrisaSelect : public ::testing::TestWithParam<SelectCase> {
 protected:
  void TearDown() override { Brisa_ApplyBytecodeSelect("ALL"); }
};

TEST_P(BrisaSelect, FlagsFollowTheValue) {
  Brisa_ApplyBytecodeSelect("ALL");
  Brisa_ApplyBytecodeSelect(GetParam().value);
  for (const auto &flag : GetParam().flags) EXPECT_EQ(Brisa_Selected[flag.first], flag.second) << flag.first;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrisaSelect, ::testing::ValuesIn(kSelectCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BrisaSelectLimits, AbsentValueKeepsAnEarlierSelectionButNotBytecodes0And255) {
  Brisa_ApplyBytecodeSelect("NONE");
  Brisa_Selected[0] = Brisa_Selected[255] = 0;
  Brisa_ApplyBytecodeSelect(nullptr);
  EXPECT_EQ(Brisa_Selected[1], 0);
  EXPECT_EQ(Brisa_Selected[0], 1);
  EXPECT_EQ(Brisa_Selected[255], 1);
  Brisa_ApplyBytecodeSelect("ALL");
}

TEST(BrisaSelectLimits, OnlyTheFirst64DigitsCount) {
  Brisa_ApplyBytecodeSelect("NONE");
  // 64 digits of ones, then digits that would describe bytecodes 256 and on.
  const std::string value = std::string(64, 'F') + "0000";
  Brisa_ApplyBytecodeSelect(value.c_str());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Brisa_Selected[i], 1) << i;
  Brisa_ApplyBytecodeSelect("ALL");
}

TEST(BrisaSelectLimits, UnselectedBytecodeNeedsNoOperandBytes) {
  Stage stage;
  Brisa_ApplyBytecodeSelect("0");  // bytecodes 1-3 in software
  EXPECT_EQ(Brisa_OperandCount(stage.get(), 0x10), 1u);
  Brisa_ApplyBytecodeSelect("ffff8");  // bytecodes 0x10-0x13: 1000
  EXPECT_EQ(Brisa_OperandCount(stage.get(), 0x10), 1u);
  EXPECT_EQ(Brisa_OperandCount(stage.get(), 0x11), 0u);
  Brisa_ApplyBytecodeSelect("ALL");
  EXPECT_EQ(Brisa_OperandCount(stage.get(), 0x11), 2u);
}

}  // namespace brisa_control_test

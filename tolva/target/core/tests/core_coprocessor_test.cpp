// Target-described coprocessors of the Qor core kind: descriptions fetched at
// start-up or given by the client, bounded, read, written and formatted.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "coprocessor.h"
#include "core_session.h"
#include "format_items.h"
#include "register_exports.h"

namespace {

// An RDI description: a count word and up to 40 entries (more than the
// toolbox accepts, so that bounds can be tried).
struct Description {
  // May disagree with the entries that are filled in, which is how the bounds tests claim more
  // registers than they describe.
  uint32_t count;
  CoprocessorRegisterDescription entries[40];
};

// Takes the count apart from the entries so that a test can state a false one. The vector must
// hold at most 40 elements, the size of the array it is copied into.
Description describe(std::vector<CoprocessorRegisterDescription> entries, uint32_t count) {
  Description description;
  memset(&description, 0, sizeof description);
  description.count = count;
  for (size_t i = 0; i < entries.size(); ++i) description.entries[i] = entries[i];
  return description;
}

Description describe(std::vector<CoprocessorRegisterDescription> entries) {
  // The count is taken before the vector is moved from. Inside the call below the order of
  // evaluation is open, so size() there could see an emptied vector.
  uint32_t count = uint32_t(entries.size());
  return describe(std::move(entries), count);
}

// One entry covers an inclusive range of registers that share a size and access: entry(0, 1, 4,
// ReadWrite) stands for both c0 and c1.
CoprocessorRegisterDescription entry(uint16_t first, uint16_t last, uint32_t size, uint8_t access) {
  CoprocessorRegisterDescription result;
  memset(&result, 0, sizeof result);
  result.first_register = first;
  result.last_register = last;
  result.size = size;
  result.access = access;
  return result;
}

// Bit 0 allows reading and bit 1 writing. The same two bits come back in the low end of a table
// row's access word.
enum { Readable = 1, ReadWrite = 3 };

// Coprocessor 4: c0 and c1 of 4 bytes, readable and writable; c2 of 6
// bytes, readable only.
const Description kCoprocessorFour = describe({entry(0, 1, 4, ReadWrite), entry(2, 2, 6, Readable)});

// Starts a session whose agent describes coprocessor 4 only. The agent must be scripted before
// start(), because the descriptions are fetched during it, and the log is cleared afterwards so
// that a test sees only the calls it causes itself.
class Coprocessors : public ::testing::Test {
 protected:
  void SetUp() override {
    core.add_core_module();
    core.agent().answer_info(6, 0);
    // Words held by each register: c0 and c1 take one each, and the 6 bytes of c2 round up to two.
    core.agent().define_coprocessor(0, 4, {1, 1, 2});
    // The handler reads agent_description when it is called, not when it is installed, so a test
    // can change the description and then ask for a reload.
    core.agent().on_info(0x401, [this](const testkit::InfoRequest &request) {
      uint32_t number = *static_cast<uint32_t *>(request.arg1);
      // Recorded before the number is checked, so refused coprocessors are listed too.
      requested.push_back(number);
      if (number != 4) return int(RDIError_UnknownCoPro);
      // The count word tells the room for entries; the count written may
      // claim more.
      uint32_t room;
      memcpy(&room, request.arg2, sizeof room);
      // Keeps the copy below inside the 40 entries of agent_description, whatever room the caller
      // states.
      if (room > 40) room = 40;
      memcpy(request.arg2, &agent_description, 4 + room * sizeof(CoprocessorRegisterDescription));
      return 0;
    });
    ASSERT_TRUE(core.start());
    state = core.state();
    core.clear_log();
  }
  // Gives an empty list when the coprocessor has no table, so tests also use it to check that
  // nothing was installed.
  std::vector<std::string> names(int coprocessor) {
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    std::vector<std::string> result;
    if (Dbg_CPRegisters(state, coprocessor, &table, &count) != 0) return result;
    for (int i = 0; i < count; ++i) result.push_back(table[i].name);
    return result;
  }
  Description agent_description = kCoprocessorFour;
  std::vector<uint32_t> requested;
  // Declared after the two members that the info handler uses. Members are destroyed in reverse
  // order, so the session goes first.
  CoreSession core;
  DbgProcessorState *state = nullptr;
};

TEST_F(Coprocessors, DescriptionsAreFetchedForEveryCoprocessorAtStartUp) {
  EXPECT_NE(0u, state->capabilities.features & DbgFeature_CoproDescriptions);
  // Each of the 16 numbers is asked for once, in order, and the 15 refusals do not make the start
  // fail.
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), requested);
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_CPRegisters(state, 4, &table, &count));
  ASSERT_EQ(3, count);
  // The low access bits are those of the description. Each row after the first also has 0x10 set,
  // so c1 (ReadWrite, 3) shows 0x13 and c2 (Readable, 1) shows 0x11.
  const struct {
    const char *name;
    uint32_t access;
    uint32_t size;
  } rows[] = {{"c0", 0x3, 4}, {"c1", 0x13, 4}, {"c2", 0x11, 6}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(rows[i].name, table[i].name);
    EXPECT_EQ(rows[i].access, table[i].access);
    EXPECT_EQ(i, table[i].number);
    EXPECT_EQ(rows[i].size, table[i].size);
  }
}

TEST_F(Coprocessors, ReadsTheReadableRegistersAndWritesTheWritableOnes) {
  core.agent().set_coprocessor_register(0, 4, 0, {0x11});
  core.agent().set_coprocessor_register(0, 4, 2, {0x1234, 0x89ABCDEF});
  uint32_t values[4] = {};
  ASSERT_EQ(0, Dbg_ReadCPRegisters(state, 4, values));
  // One call reads all the readable registers; the mask 0x7 has a bit for each of c0, c1 and c2.
  EXPECT_EQ(std::vector<std::string>{"RDI_CPRead(m0, 0x4, 0x7) = 0"}, core.calls_of("RDI_CPRead"));
  EXPECT_EQ(0x11u, values[0]);
  // The values are packed by register size: c0 is word 0, c1 word 1, and c2 fills words 2 and 3.
  EXPECT_EQ(0x1234u, values[2]);
  EXPECT_EQ(0x89ABCDEFu, values[3]);

  uint32_t value = 0x77;
  EXPECT_EQ(0, Dbg_WriteCPRegister(state, 4, 1, &value));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPWrite(m0, 0x4, 0x2, 0x77) = 0"}, core.calls_of("RDI_CPWrite"));
  // Three different refusals: c2 exists but is only readable (0x1013), registers 3 and -1 lie
  // outside the table (0x102A), and coprocessors 5, 16 and -1 have no table (0x1027).
  const struct {
    int coprocessor;
    int reg;
    int result;
  } refused[] = {{4, 2, 0x1013}, {4, 3, 0x102A}, {4, -1, 0x102A}, {5, 0, 0x1027}, {16, 0, 0x1027}, {-1, 0, 0x1027}};
  for (const auto &r : refused) EXPECT_EQ(r.result, Dbg_WriteCPRegister(state, r.coprocessor, r.reg, &value));
  // Still the one write from above, so the refusals are decided before the agent is called.
  EXPECT_EQ(1u, core.calls_of("RDI_CPWrite").size());
  for (int coprocessor : {5, 16, -1}) {
    EXPECT_EQ(0x1027, Dbg_ReadCPRegisters(state, coprocessor, values));
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    EXPECT_EQ(0x1027, Dbg_CPRegisters(state, coprocessor, &table, &count));
  }
}

TEST_F(Coprocessors, RegistersPrintAsAlignedWordsAndReadBack) {
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_CPRegisters(state, 4, &table, &count));
  EXPECT_EQ("0x00000012", render(state, table[0], {0x12}));
  // The top word of a 6-byte register holds two bytes, hence four digits. It is padded to the ten
  // columns of a full word so that the columns line up.
  EXPECT_EQ("    0x1234 89abcdef", render(state, table[2], {0x1234, 0x89ABCDEF}));

  // Text is parsed as C numbers, so "010" is octal 8 and "-1" is 0xFFFFFFFF. Words parsed before
  // an error stay stored: "12 x" leaves 12 and answers 0x1044, as does "1 2", which has one number
  // too many for c0.
  const struct {
    int row;
    const char *text;
    int result;
    std::vector<uint32_t> words;
  } reads[] = {
      {2, "0x10 -1", 0, {0x10, 0xFFFFFFFF}}, {2, "  7  ", 0, {7, 0xEEEEEEEE}},
      {0, "010", 0, {8, 0xEEEEEEEE}},        {2, "12 x", 0x1044, {12, 0xEEEEEEEE}},
      {0, "1 2", 0x1044, {1, 0xEEEEEEEE}},   {0, "q", 0x1044, {0xEEEEEEEE, 0xEEEEEEEE}},
  };
  for (const auto &r : reads) {
    // The fill value shows which words the parser left alone.
    std::vector<uint32_t> words = {0xEEEEEEEE, 0xEEEEEEEE};
    char text[32];
    // The format function takes one writable buffer for both directions, so the literal is copied.
    // The second argument chooses the direction: 0 parses the text, 1 produces it.
    strcpy(text, r.text);
    EXPECT_EQ(r.result,
              table[r.row].format(state, 0, text, sizeof text, words.data(), words.size(), table[r.row].format_arg))
        << r.text;
    EXPECT_EQ(r.words, words) << r.text;
  }
  // "0x00000012" needs 11 bytes with its terminator, so 8 are too few and the call answers 0x1007.
  char small[8];
  uint32_t word = 0x12;
  EXPECT_EQ(0x1007, table[0].format(state, 1, small, sizeof small, &word, 1, table[0].format_arg));
}

TEST_F(Coprocessors, AGapInTheDescriptionIsAZeroSizeRegister) {
  Description description = describe({entry(0, 0, 4, ReadWrite), entry(2, 2, 4, ReadWrite)});
  ASSERT_EQ(0, Dbg_DescribeCoPro_RDI(state, 6, &description));
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_CPRegisters(state, 6, &table, &count));
  // c1 is not described but still gets a row, which keeps a register's number equal to its index.
  // With neither access bit set, a write to it is refused like one to a read-only register.
  ASSERT_EQ(3, count);
  EXPECT_EQ(0u, table[1].size);
  EXPECT_EQ(0x10u, table[1].access);
  EXPECT_EQ("<zero-size-reg>", render(state, table[1], {}));
  uint32_t value = 1;
  EXPECT_EQ(0x1013, Dbg_WriteCPRegister(state, 6, 1, &value));
}

TEST_F(Coprocessors, NamesArePaddedOnlyForThirtyTwoRegisters) {
  Description thirty_one = describe({entry(0, 30, 4, ReadWrite)});
  ASSERT_EQ(0, Dbg_DescribeCoPro_RDI(state, 7, &thirty_one));
  std::vector<std::string> short_names = names(7);
  ASSERT_EQ(31u, short_names.size());
  EXPECT_EQ("c0", short_names[0]);
  EXPECT_EQ("c30", short_names[30]);

  // Describing a coprocessor again replaces its table. With 32 registers each name is filled up to
  // four characters, "c0" gaining two spaces and "c10" one; with 31 none is.
  Description thirty_two = describe({entry(0, 31, 4, ReadWrite)});
  ASSERT_EQ(0, Dbg_DescribeCoPro_RDI(state, 7, &thirty_two));
  std::vector<std::string> padded = names(7);
  ASSERT_EQ(32u, padded.size());
  EXPECT_EQ("c0  ", padded[0]);
  EXPECT_EQ("c10 ", padded[10]);
  EXPECT_EQ("c31 ", padded[31]);
}

TEST_F(Coprocessors, DescriptionsBeyondTheBoundsAreRefused) {
  // In turn: a count above 32, a last register above 31, a range that runs backwards, a size above
  // 256 bytes, and the largest 16-bit register number.
  const Description refused[] = {
      describe({entry(0, 0, 4, ReadWrite)}, 33),  describe({entry(0, 32, 4, ReadWrite)}),
      describe({entry(3, 2, 4, ReadWrite)}),      describe({entry(0, 0, 257, ReadWrite)}),
      describe({entry(0, 0xFFFF, 4, ReadWrite)}),
  };
  for (const Description &description : refused) {
    EXPECT_EQ(0x1026, Dbg_DescribeCoPro_RDI(state, 4, &description));
    // A refused description must leave the earlier table in place.
    EXPECT_EQ((std::vector<std::string>{"c0", "c1", "c2"}), names(4));
  }
  EXPECT_EQ(0x1027, Dbg_DescribeCoPro_RDI(state, 16, &kCoprocessorFour));
  EXPECT_EQ(0x1027, Dbg_DescribeCoPro_RDI(state, -1, &kCoprocessorFour));

  // The agent now claims 40 entries. The reload must refuse that count as well and keep the old
  // table.
  agent_description = describe({entry(0, 0, 4, ReadWrite)}, 40);
  EXPECT_EQ(0x1026, state->ops.reload_coprocessors(state));
  EXPECT_EQ((std::vector<std::string>{"c0", "c1", "c2"}), names(4));
}

TEST_F(Coprocessors, DescribingACoprocessorSendsTheDescription) {
  Description description = describe({entry(0, 1, 8, ReadWrite)});
  // No handler answers 0x400 yet. The agent's refusal makes the whole call fail, and no table is
  // installed for coprocessor 9.
  EXPECT_EQ(0x1026, Dbg_DescribeCoPro(state, 9, &description));
  EXPECT_TRUE(names(9).empty());
  std::vector<void *> sent;
  core.agent().on_info(0x400, [&sent](const testkit::InfoRequest &request) {
    EXPECT_EQ(9u, *static_cast<uint32_t *>(request.arg1));
    sent.push_back(request.arg2);
    return 0;
  });
  EXPECT_EQ(0, Dbg_DescribeCoPro(state, 9, &description));
  // Compares addresses: the agent is handed the caller's own description, not a copy.
  EXPECT_EQ(std::vector<void *>{&description}, sent);
  EXPECT_EQ((std::vector<std::string>{"c0", "c1"}), names(9));
}

TEST_F(Coprocessors, ARegisterFormatCanBeReplaced) {
  static const char *const on_off[] = {"off", "on"};
  const Dbg_RegFormatItem format[] = {
      fmt_item::literal("R="),          fmt_item::word("%lu"), fmt_item::literal(" "),
      fmt_item::names(on_off, 0, 0, 0), fmt_item::end(),
  };
  ASSERT_EQ(0, Dbg_DescribeCoProRegFormat(state, 4, 0, format));
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_CPRegisters(state, 4, &table, &count));
  // 19 is odd, so the names item picks entry 1, "on". Only register 0 was given the new format; c1
  // on the next line still prints as a hexadecimal word.
  EXPECT_EQ("R=19 on", render(state, table[0], {19}));
  EXPECT_EQ("0x00000013", render(state, table[1], {19}));
  EXPECT_EQ(0x102A, Dbg_DescribeCoProRegFormat(state, 4, 3, format));
  EXPECT_EQ(0x1027, Dbg_DescribeCoProRegFormat(state, 5, 0, format));
}

}  // namespace

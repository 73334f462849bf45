// The configuration block read from the tree and written back into it, with
// the target's name lists, and the block's own copies of its texts.
#include <string.h>

#include "conv_fixture.h"
#include "rdi_conv_state.h"

namespace conv_test {
namespace {

using Block = ConvFixture;

// Checks the configuration block through the public converter calls: a tree is filled with tagged
// texts, a converter is made or updated from it, and either the block's fields or a tree written
// back are compared with expected values. Tables hold the cases where many tags follow the same
// path. Together the tests cover defaults for absent tags, names against numbers, ownership of
// texts, the values that are skipped on writing, and the stored address. Several tests write into
// a new, empty tree, so that an entry found there can only come from the converter.
TEST_F(Block, NumbersAndFlagsAreReadByTheirRules) {
  struct Case {
    const char *tag;
    const char *value;  // null: the tag is absent
    size_t offset;      // of the word in the block
    uint32_t word;
  };
  // The two "4M" rows differ on purpose: memory counts in steps of 1048576, clock speed in steps
  // of 1000000. The absent rows pin the defaults, which are 2 for the byte order and 1 for FPE but
  // 0 for HEARTBEAT.
  const Case cases[] = {
      {"BYTESEX", "big", offsetof(RDI10ConfigBlock, byte_order), 1},
      {"BYTESEX", "Little", offsetof(RDI10ConfigBlock, byte_order), 0},
      {"BYTESEX", "x", offsetof(RDI10ConfigBlock, byte_order), 2},
      {"BYTESEX", nullptr, offsetof(RDI10ConfigBlock, byte_order), 2},
      {"FPE", nullptr, offsetof(RDI10ConfigBlock, fpe), 1},
      {"FPE", "no", offsetof(RDI10ConfigBlock, fpe), 0},
      {"MEMORYSIZE", "4M", offsetof(RDI10ConfigBlock, memory_size), 4 * 1048576},
      {"MEMORYSIZE", nullptr, offsetof(RDI10ConfigBlock, memory_size), 0},
      {"CPUSPEED", "4M", offsetof(RDI10ConfigBlock, cpu_speed), 4000000},
      {"SERIALPORT", "2", offsetof(RDI10ConfigBlock, serial_port), 2},
      {"SERIALLINESPEED", "9600", offsetof(RDI10ConfigBlock, serial_line_speed), 9600},
      {"PARALLELPORT", "1", offsetof(RDI10ConfigBlock, parallel_port), 1},
      {"PARALLELLINESPEED", "3", offsetof(RDI10ConfigBlock, parallel_line_speed), 3},
      {"RDITYPE", "5", offsetof(RDI10ConfigBlock, rdi_type), 5},
      {"HEARTBEAT", "on", offsetof(RDI10ConfigBlock, heartbeat), 1},
      {"HEARTBEAT", nullptr, offsetof(RDI10ConfigBlock, heartbeat), 0},
      {"RESET", "yes", offsetof(RDI10ConfigBlock, flags), RDI10Config_Reset},
      {"RESET", "no", offsetof(RDI10ConfigBlock, flags), 0},
      {"LLSYMSNEEDPREFIX", "TRUE", offsetof(RDI10ConfigBlock, flags), RDI10Config_LLSymsNeedPrefix},
      {"PROCESSOR", "0x10", offsetof(RDI10ConfigBlock, processor), 16},
      {"PROCESSOR", "word", offsetof(RDI10ConfigBlock, processor), 0},
      {"DRIVER", "7", offsetof(RDI10ConfigBlock, driver), 7},
  };
  for (const Case &c : cases) {
    // A new tree for each row, so that one row's tag cannot affect the next.
    ToolConf *tree = ToolConf_New(-1);
    if (c.value) ToolConf_UpdateTagged(tree, c.tag, c.value);
    RDIConvState *made = RDIConv_150To100(&target10, &vector, tree);
    ASSERT_NE(nullptr, made);
    uint32_t word;
    // Copying a word from the row's offset lets one loop check signed and unsigned fields alike.
    // It needs the named field to be 32 bits wide; a pointer field could not be listed here.
    memcpy(&word, reinterpret_cast<const char *>(&made->block) + c.offset, sizeof word);
    EXPECT_EQ(c.word, word) << c.tag << "=" << (c.value ? c.value : "<absent>");
    RDIConv_Free(made);
    ToolConf_Reset(tree);
  }
}

TEST_F(Block, NamesAreTakenAtTheirPositionInTheTargetsLists) {
  agent.set_cpu_names({"Corvel-A", "Corvel-B", "Tarn"});
  agent.set_driver_names({"serial", "remote"});
  // The odd case shows that letters are folded: "tARN" finds the third processor, position 2, and
  // "REMOTE" the second driver, position 1.
  ToolConf_UpdateTagged(tree, "PROCESSOR", "tARN");
  ToolConf_UpdateTagged(tree, "DRIVER", "REMOTE");
  make();
  EXPECT_EQ(2u, state->block.processor);
  EXPECT_EQ(1u, state->block.driver);
  // A text no name matches is read as a number.
  ToolConf_UpdateTagged(tree, "PROCESSOR", "Corvel");
  // Only two drivers are listed, yet 3 is accepted: a number is taken as it stands and not limited
  // to the list.
  ToolConf_UpdateTagged(tree, "DRIVER", "0x3");
  RDIConv_UpdateConfig(state, tree);
  EXPECT_EQ(0u, state->block.processor);
  EXPECT_EQ(3u, state->block.driver);
}

TEST_F(Block, TextsAreTheBlocksOwnAndAnEmptyMemoryConfigurationIsNone) {
  ToolConf_UpdateTagged(tree, "ETHERNETTARGET", "board1");
  ToolConf_UpdateTagged(tree, "CONFIGTOLOAD", "cfg.dat");
  ToolConf_UpdateTagged(tree, "MEMCONFIGTOLOAD", "");
  ToolConf_UpdateTagged(tree, "TARGETNAME", "bench");
  make();
  EXPECT_STREQ("board1", state->block.ethernet_target);
  EXPECT_STREQ("cfg.dat", state->block.config_to_load);
  EXPECT_EQ(nullptr, state->block.mem_config_to_load);
  EXPECT_STREQ("bench", state->block.target_name);
  // Equal text at a different address shows that the block holds a copy and not the tree's own
  // string.
  EXPECT_NE(ToolConf_Lookup(tree, "ETHERNETTARGET"), state->block.ethernet_target);
  // Writing the block back and changing the tree leave the block's texts
  // whole, and the next open hands them to the target.
  RDIConv_GetToolconf(state, tree);
  // The tree changes after the block was filled. The open below must still pass "board1" and
  // "cfg.dat", because opening uses the block and does not read these tags again.
  ToolConf_UpdateTagged(tree, "ETHERNETTARGET", "board2");
  ToolConf_UpdateTagged(tree, "CONFIGTOLOAD", "other.dat");
  ASSERT_EQ(0, open_agent());
  std::vector<testkit::Rdi10Open> opens = agent.rdi10_opens();
  // Exactly one open is expected, which makes the checks on the first record refer to this test's
  // own call.
  ASSERT_EQ(1u, opens.size());
  EXPECT_EQ(std::optional<std::string>("board1"), opens[0].ethernet_target);
  EXPECT_EQ(std::optional<std::string>("cfg.dat"), opens[0].config_to_load);
  // The empty MEMCONFIGTOLOAD reaches the target as no text at all, not as an empty one.
  EXPECT_EQ(std::nullopt, opens[0].mem_config_to_load);
  EXPECT_EQ(std::optional<std::string>("bench"), opens[0].target_name);
  // A refill takes the tree's new texts.
  RDIConv_UpdateConfig(state, tree);
  EXPECT_STREQ("board2", state->block.ethernet_target);
  EXPECT_STREQ("other.dat", state->block.config_to_load);
}

TEST_F(Block, TheBlockIsWrittenBackByTheRules) {
  agent.set_cpu_names({"Corvel-A", "Corvel-B", "Tarn"});
  ToolConf_UpdateTagged(tree, "PROCESSOR", "Tarn");
  ToolConf_UpdateTagged(tree, "BYTESEX", "b");
  ToolConf_UpdateTagged(tree, "MEMORYSIZE", "2M");
  ToolConf_UpdateTagged(tree, "CPUSPEED", "20M");
  ToolConf_UpdateTagged(tree, "ETHERNETTARGET", "board1");
  ToolConf_UpdateTagged(tree, "HEARTBEAT", "on");
  ToolConf_UpdateTagged(tree, "RESET", "true");
  ToolConf_UpdateTagged(tree, "TARGETNAME", "bench");
  make();
  // Starting from an empty tree separates what was written from what the input tree held.
  ToolConf *out = ToolConf_New(-1);
  EXPECT_EQ(out, RDIConv_GetToolconf(state, out));
  struct Case {
    const char *tag;
    const char *value;
  };
  // Sizes come back as plain numbers, "2M" as 2097152 and "20M" as 20000000, and "b" comes back as
  // "B". Zero ports and speeds are written, while null texts are not. TARGETNAME was read as
  // "bench" but is not among the tags written, hence its absence.
  const Case cases[] = {{"PROCESSOR", "Tarn"},
                        {"BYTESEX", "B"},
                        {"MEMORYSIZE", "2097152"},
                        {"FPE", "TRUE"},
                        {"CPUSPEED", "20000000"},
                        {"SERIALPORT", "0"},
                        {"SERIALLINESPEED", "0"},
                        {"PARALLELPORT", "0"},
                        {"PARALLELLINESPEED", "0"},
                        {"ETHERNETTARGET", "board1"},
                        {"RDITYPE", "0"},
                        {"HEARTBEAT", "TRUE"},
                        {"DRIVER", "0"},
                        {"CONFIGTOLOAD", "<absent>"},
                        {"MEMCONFIGTOLOAD", "<absent>"},
                        {"RESET", "TRUE"},
                        {"LLSYMSNEEDPREFIX", "FALSE"},
                        {"TARGETNAME", "<absent>"}};
  for (const Case &c : cases) EXPECT_EQ(c.value, setting(out, c.tag)) << c.tag;
  ToolConf_Reset(out);
}

TEST_F(Block, NumbersStandWhereNoListedNameDoes) {
  struct Case {
    const char *processor;  // the tree's PROCESSOR
    bool cpu_list;
    const char *written;  // PROCESSOR written back
  };
  // "7" lies past the three names and "2" has no list to look in, so both stay numbers. "0" is not
  // written although position 0 has a name, because a zero processor is skipped.
  const Case cases[] = {{"Tarn", true, "Tarn"},
                        {"7", true, "7"},
                        {"2", false, "2"},
                        {"0", true, "<absent>"},
                        {nullptr, false, "<absent>"}};
  // The last two rows leave PROCESSOR out of the output tree at first, so their later "1" must
  // come from the second write; in the other rows it replaces an earlier value.
  for (const Case &c : cases) {
    testkit::ScriptedAgent local;
    local.add_module({});
    if (c.cpu_list) local.set_cpu_names({"Corvel-A", "", "Tarn"});
    ToolConf *in = ToolConf_New(-1);
    if (c.processor) ToolConf_UpdateTagged(in, "PROCESSOR", c.processor);
    RDIConvState *made = RDIConv_150To100(&target10, &vector, in);
    ToolConf *out = ToolConf_New(-1);
    RDIConv_GetToolconf(made, out);
    EXPECT_EQ(c.written, setting(out, "PROCESSOR")) << (c.processor ? c.processor : "<absent>");
    // Position 1 names the empty name: the number stands.
    made->block.processor = 1;
    RDIConv_GetToolconf(made, out);
    EXPECT_EQ("1", setting(out, "PROCESSOR"));
    RDIConv_Free(made);
    ToolConf_Reset(in);
    ToolConf_Reset(out);
  }
}

TEST_F(Block, AByteOrderNotKnownLeavesTheTreesAlone) {
  ToolConf_UpdateTagged(tree, "BYTESEX", "x");
  make();
  // The value 2 matches neither branch of the writer, which is why "x" is still in the tree after
  // the block is written back.
  EXPECT_EQ(2, state->block.byte_order);
  RDIConv_GetToolconf(state, tree);
  EXPECT_EQ("x", setting(tree, "BYTESEX"));
  // Setting the field directly gives the writer a known order, and now the old "x" is replaced.
  state->block.byte_order = 0;
  RDIConv_GetToolconf(state, tree);
  EXPECT_EQ("L", setting(tree, "BYTESEX"));
}

TEST_F(Block, TheDriverIsWrittenEvenWhenZero) {
  make();
  ToolConf *out = ToolConf_New(-1);
  RDIConv_GetToolconf(state, out);
  EXPECT_EQ("0", setting(out, "DRIVER"));
  // The names are supplied only after the converter was made. Position 0 now comes out as "serial"
  // instead of "0", which shows that the list is asked for at each write and not kept from the
  // read.
  agent.set_driver_names({"serial", "remote"});
  RDIConv_GetToolconf(state, out);
  EXPECT_EQ("serial", setting(out, "DRIVER"));
  ToolConf_Reset(out);
}

TEST_F(Block, TheTreeNamesTheStateByItsAddress) {
  make();
  ASSERT_NE(nullptr, state);
  EXPECT_EQ(static_cast<void *>(state), ToolConf_DLookupPtr(tree, "CONVERTERSTATE", nullptr));
  ToolConf *out = ToolConf_New(-1);
  // Updating from an empty tree resets the block to its defaults, but the point here is that the
  // address is added to a tree that had none.
  RDIConv_UpdateConfig(state, out);
  EXPECT_EQ(static_cast<void *>(state), ToolConf_DLookupPtr(out, "CONVERTERSTATE", nullptr));
  const std::string text = setting(out, "CONVERTERSTATE");
  // The digits must be lower case and without a "0x" prefix; the pointer lookup above still reads
  // them back as the same address.
  EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789abcdef")) << text;
  ToolConf_Reset(out);
  // The value is no real state and comes back unchanged, so the call must not look behind the
  // pointer.
  EXPECT_EQ(reinterpret_cast<void *>(0x1234), RDIConv_GetConfig(reinterpret_cast<void *>(0x1234)));
}

}  // namespace
}  // namespace conv_test

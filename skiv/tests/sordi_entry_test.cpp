// The simulator's SORDI entry table as a controller finds it through the one
// export of skiv.dll: its words, its description, InitToolconf and Capabilities.
#include <gtest/gtest.h>

#include <string.h>

#include "test_support.h"

namespace sordi_entry_test {
namespace {

using skivtest::Config;
using skivtest::Library;

// Loads skiv.dll and checks the table a controller gets from it: which entries are filled, what
// the simple ones answer, and how InitToolconf and Capabilities treat their arguments. The fixture
// loads the library and fetches the table while it is built, and the parameterised fixtures derive
// from it, so each test and each case works on the table of its own Library object. The cases
// build a Config, pass its tree to the entry and then compare the answer with the error text or
// with the tags left in the tree.
class SordiEntryTest : public ::testing::Test {
 protected:
  Library library{"skiv.dll"};
  // Initialised from library, so it must stay declared after it.
  const SORDIVector *table = library.sordi();
};

// Twelve words make 48 bytes with 4-byte pointers and 96 with 8-byte ones. The null entries are
// part of what is promised: a loader must test SetVersion before it calls it.
TEST_F(SordiEntryTest, TableOffersTheEntriesOfTheSimulator) {
  ASSERT_TRUE(library.loaded());
  ASSERT_NE(table, nullptr);
  // Twelve pointer-sized words.
  EXPECT_EQ(table->size, sizeof(void *) == 4 ? 48u : 96u);
  EXPECT_EQ(table->reserved1, nullptr);
  EXPECT_EQ(table->SetVersion, nullptr);
  EXPECT_EQ(table->reserved9, nullptr);
  EXPECT_EQ(table->reserved10, nullptr);
  // The ASSERTs on entries that are called next end the test instead of letting it call through a
  // null pointer.
  ASSERT_NE(table->IsValid, nullptr);
  EXPECT_EQ(table->IsValid(), 1);
  ASSERT_NE(table->Version, nullptr);
  EXPECT_EQ(table->Version(), 151);
  ASSERT_NE(table->Description, nullptr);
  EXPECT_STREQ(table->Description(),
               "Use the Qor Debugger with the Corvel-A Instruction Set Simulator. This allows you to execute "
               "Corvel-A programs without physical hardware, by simulating the Corvel-A instructions in software.");
  EXPECT_NE(table->InitToolconf, nullptr);
  EXPECT_NE(table->RegisterYieldCallback, nullptr);
  EXPECT_NE(table->Capabilities, nullptr);
}

TEST_F(SordiEntryTest, AgentVectorIsNamedSkivAndOffersOnlyTheAgentEntries) {
  ASSERT_NE(table, nullptr);
  const RDI_ProcVec *vector = table->GetRDIVector();
  ASSERT_NE(vector, nullptr);
  // The initialiser fills the rest of the array with zeros, so the comparison covers all twelve
  // bytes and also requires the vector's name to be padded with zeros.
  char expected_name[12] = "SKIV";
  EXPECT_EQ(memcmp(vector->name, expected_name, sizeof expected_name), 0);
  // Reads the entries after the name as one array of pointers, which relies on the RDIEntry_
  // numbers following the order of the members from open_agent on.
  const void *const *entries = reinterpret_cast<const void *const *>(&vector->open_agent);
  for (int i = 0; i < RDIEntry_Count; ++i) {
    const bool offered =
        i == RDIEntry_OpenAgent || i == RDIEntry_CloseAgent || i == RDIEntry_Info || i == RDIEntry_CPUNames;
    EXPECT_EQ(entries[i] != nullptr, offered) << "entry " << i;
  }
}

struct InitToolconfCase {
  const char *name;
  // False passes a null configuration instead of an empty one; the two are refused with different
  // texts.
  bool with_config;
  const char *target_dir;  // nullptr: no TARGET_DIR tag
  int expected;
  const char *expected_text;  // nullptr: the text stays untouched
};

const InitToolconfCase kInitCases[] = {
    {"NullConfig", false, nullptr, 0,
     "SORDI peripheral unable to initialise.  Debug controller supplied a NULL toolconf"},
    {"NoTargetDir", true, nullptr, 0,
     "SORDI peripheral unable to initialise. Debug controller did not supply TARGET_DIR in toolconf.\n"},
    {"EmptyTargetDir", true, "", 0,
     "SORDI peripheral unable to initialise. Debug controller did not supply TARGET_DIR in toolconf.\n"},
    {"Accepted", true, "c:\\targets", 1, nullptr},
};

class InitToolconfTest : public SordiEntryTest, public ::testing::WithParamInterface<InitToolconfCase> {};

TEST_P(InitToolconfTest, AnswersAndErrorText) {
  const InitToolconfCase &c = GetParam();
  Config config;
  // A null target_dir leaves the tag out and "" sets it empty; both must be refused alike.
  if (c.target_dir) config.set("TARGET_DIR", c.target_dir);
  // An accepted call must leave the caller's pointer alone, so the test compares addresses here,
  // not characters.
  const char *untouched = "untouched";
  const char *text = untouched;
  EXPECT_EQ(table->InitToolconf(&text, c.with_config ? config.tree() : nullptr), c.expected);
  if (c.expected_text)
    EXPECT_STREQ(text, c.expected_text);
  else
    EXPECT_EQ(text, untouched);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitToolconfTest, ::testing::ValuesIn(kInitCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct CapabilityCase {
  const char *name;
  // The word the controller passes in: 1 stands for the PRIZM tag, 2 for the SDM tag, 3 for both.
  uint32_t bits;
  const char *present_count;  // TARGET_CONTROLLER_CAPABILITIES already in the tree, or nullptr
  const char *expected_count;
  bool prizm;
  bool sdm;
};

const CapabilityCase kCapabilityCases[] = {
    {"BothFlags", 3, nullptr, "3", true, true},     {"PrizmOnly", 1, nullptr, "1", true, false},
    {"SdmOnly", 2, nullptr, "2", false, true},      {"NoFlags", 0, nullptr, "0", false, false},
    {"ExistingCountKept", 3, "7", "7", true, true},
};

class CapabilitiesTest : public SordiEntryTest, public ::testing::WithParamInterface<CapabilityCase> {};

// The word is written as decimal text to TARGET_CONTROLLER_CAPABILITIES unless that tag is already
// there. Each set bit adds its own tag with "True", and a clear bit leaves the tag absent, not
// false. With "7" already present and bits 3, the 7 stays and both flags still appear, so the
// flags come from the word and not from the tag.
TEST_P(CapabilitiesTest, ControllerCapabilitiesBecomeTags) {
  const CapabilityCase &c = GetParam();
  Config config;
  if (c.present_count) config.set("TARGET_CONTROLLER_CAPABILITIES", c.present_count);
  uint32_t bits = c.bits;
  EXPECT_EQ(table->Capabilities(config.tree(), 4096, &bits, nullptr), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "TARGET_CONTROLLER_CAPABILITIES"), c.expected_count);
  const char *prizm = ToolConf_FlatLookup(config.tree(), "TARGET_CONTROLLER_CAPABILITY_PRIZM");
  const char *sdm = ToolConf_FlatLookup(config.tree(), "TARGET_CONTROLLER_CAPABILITY_SDM");
  if (c.prizm)
    EXPECT_STREQ(prizm, "True");
  else
    EXPECT_EQ(prizm, nullptr);
  if (c.sdm)
    EXPECT_STREQ(sdm, "True");
  else
    EXPECT_EQ(sdm, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CapabilitiesTest, ::testing::ValuesIn(kCapabilityCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Code 4097 only fills the two words, so it must work without a configuration.
TEST_F(SordiEntryTest, CapabilityLevelsAnswerFiveAndFour) {
  uint32_t first = 0, second = 0;
  EXPECT_EQ(table->Capabilities(nullptr, 4097, &first, &second), 0);
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(second, 4u);
}

// Code 4097 needs both words, and either one missing gives 254. The last call passes both, so its
// 254 can only come from the unknown code 4098.
TEST_F(SordiEntryTest, CapabilitiesRefuseMissingWordsAndUnknownCodes) {
  uint32_t word = 0;
  EXPECT_EQ(table->Capabilities(nullptr, 4097, nullptr, &word), 254);
  EXPECT_EQ(table->Capabilities(nullptr, 4097, &word, nullptr), 254);
  EXPECT_EQ(table->Capabilities(nullptr, 4098, &word, &word), 254);
}

}  // namespace
}  // namespace sordi_entry_test

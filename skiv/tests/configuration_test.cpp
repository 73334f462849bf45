// The configuration of the simulator: the file walk with its header check,
// the variant merge, the clock keys and the processor names' display form and order.
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "configuration.h"
#include "host_files.h"
#include "test_support.h"

namespace {

using skivtest::Config;
using skivtest::config_file;
using skivtest::TempDirectory;

// ---- directory walks ----

struct Visits {
  std::vector<std::string> files;
};

// Callback for both walks below. The record must be a Visits, since the cast is unchecked. It
// notes each hit as "directory|file", so a test can compare the spelling of the directory as well
// as the order of the files. Its return value of 0 lets the walk go on to the next match.
int visit(void *record, const char *directory, const char *file) {
  static_cast<Visits *>(record)->files.push_back(std::string(directory) + "|" + file);
  return 0;
}

TEST(DirectoryWalk, EachDirectoryOnceWhateverItsCase) {
  TempDirectory directory;
  directory.write("one.dsc", "x");
  directory.write("two.dsc", "x");
  directory.write("three.ami", "x");
  std::string path = directory.path();
  std::string other_case = path;
  // Only the first character changes, such as a drive letter. If it is not a letter, as with a
  // leading '/', neither call alters it and the middle entry is simply one more exact repeat.
  other_case[0] = char(isupper(static_cast<unsigned char>(path[0])) ? tolower(path[0]) : toupper(path[0]));
  Visits visits;
  Vantul_WalkDirs(visit, &visits, (path + ";" + other_case + ";" + path).c_str(), "*.dsc", nullptr);
  EXPECT_EQ(visits.files, (std::vector<std::string>{path + "|one.dsc", path + "|two.dsc"}));
}

// Needs skiv.dll in the working directory, so the test depends on where it is started. The
// directory must come back as "." and not as a full path.
TEST(DirectoryWalk, DotIsTheCurrentDirectory) {
  Visits visits;
  Vantul_WalkDirs(visit, &visits, ".", "skiv.dll", nullptr);
  EXPECT_EQ(visits.files, (std::vector<std::string>{".|skiv.dll"}));
}

// The directories given directly come first, then those of the variables in the order they are
// named. The second walk has nothing to search and must give 0 without a single visit.
TEST(DirectoryWalk, PathAddsTheDirectoriesOfTheNamedVariables) {
  TempDirectory first, second;
  first.write("a.dsc", "x");
  second.write("b.dsc", "x");
  skivtest::ScopedVariable variable("SKIVTEST_CONF", second.path().c_str());
  skivtest::ScopedVariable unset("SKIVTEST_UNSET", "");
  Visits visits;
  Vantul_WalkPath(visit, &visits, first.path().c_str(), "SKIVTEST_UNSET SKIVTEST_CONF", "*.dsc");
  EXPECT_EQ(visits.files, (std::vector<std::string>{first.path() + "|a.dsc", second.path() + "|b.dsc"}));
  Visits none;
  EXPECT_EQ(Vantul_WalkPath(visit, &none, "", "SKIVTEST_UNSET", "*.dsc"), 0);
  EXPECT_TRUE(none.files.empty());
}

// ---- loading configuration files ----

TEST(ConfigurationFiles, AmiFilesThenDscFiles) {
  // Both files set ORDER. base.ami is read before main.dsc and a later file does not replace a
  // value, so ORDER stays "ami", while FROMDSC, which only the second file has, is still added.
  TempDirectory directory;
  directory.write("base.ami", config_file({"ORDER=ami"}));
  directory.write("main.dsc", config_file({"ORDER=dsc", "FROMDSC=1"}));
  Config config{{"TOOLCONF_PATH", directory.path().c_str()}};
  EXPECT_EQ(Vantul_LoadConfFiles(config.tree(), nullptr), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "ORDER"), "ami") << "a value read first stays";
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "FROMDSC"), "1");
}

// The failure undoes nothing: the load gives 129, but ORDER from base.ami is already in the tree
// and stays there.
TEST(ConfigurationFiles, WithoutAnyDscFileTheLoadFails) {
  TempDirectory directory;
  directory.write("base.ami", config_file({"ORDER=ami"}));
  Config config{{"TOOLCONF_PATH", directory.path().c_str()}};
  EXPECT_EQ(Vantul_LoadConfFiles(config.tree(), nullptr), 129);
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "ORDER"), "ami");
}

TEST(ConfigurationFiles, EmptyPathFallsBackToQorconf) {
  TempDirectory directory;
  directory.write("main.dsc", config_file({"FROMQORCONF=1"}));
  // This directory holds the only .dsc file of the test, so a result of 0 together with the key
  // shows that QORCONF was searched.
  skivtest::ScopedVariable qorconf("QORCONF", directory.path().c_str());
  Config config{{"TOOLCONF_PATH", ""}};
  EXPECT_EQ(Vantul_LoadConfFiles(config.tree(), nullptr), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "FROMQORCONF"), "1");
}

struct HeaderCase {
  const char *name;
  std::string text;
  bool loaded;
};

// The header has to start at the first character of the file: further words after it are accepted,
// while a single blank before it is enough to have the file refused.
const HeaderCase kHeaderCases[] = {
    {"Exact", ";; Vantor configuration file type 3\nKEY=1\n", true},
    {"MoreWordsOnTheFirstLine", ";; Vantor configuration file type 3, written by hand\nKEY=1\n", true},
    {"LeadingBlank", " ;; Vantor configuration file type 3\nKEY=1\n", false},
    {"OtherType", ";; Vantor configuration file type 2\nKEY=1\n", false},
    {"Empty", "", false},
};

class ConfigurationHeader : public ::testing::TestWithParam<HeaderCase> {};

// A refused file is not an error to the caller: Vantul_LoadConf still returns 0 and still counts
// the file in file_count. Only the absent KEY and the message to the host tell it from a loaded
// one.
TEST_P(ConfigurationHeader, OnlyFilesWithTheHeaderAreRead) {
  const HeaderCase &c = GetParam();
  TempDirectory directory;
  directory.write("file.dsc", c.text);
  Config config;
  testkit::CapturingHostIF host;
  VantulLoadRecord record = {config.tree(), host.hostif(), 0};
  EXPECT_EQ(Vantul_LoadConf(&record, directory.path().c_str(), "file.dsc"), 0);
  EXPECT_EQ(record.file_count, 1u);
  EXPECT_EQ(ToolConf_FlatLookup(config.tree(), "KEY") != nullptr, c.loaded);
  const std::string refused = "Vantul_LoadConf not loading " + directory.path() + host_path_separator() +
                              "file.dsc because header is bad!\n";
  // Without VERBOSE_TOOLCONF_LOAD a successful load says nothing at all.
  EXPECT_EQ(host.text(), c.loaded ? std::string() : refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationHeader, ::testing::ValuesIn(kHeaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// missing.dsc is never written, so opening it fails. The verbose line must come before the failure
// line, which means it is issued before the file is opened. The key that turns it on is read from
// the same tree the file would be loaded into.
TEST(ConfigurationFiles, VerboseLoadAndUnreadableFile) {
  TempDirectory directory;
  Config config{{"VERBOSE_TOOLCONF_LOAD", "TRUE"}};
  testkit::CapturingHostIF host;
  VantulLoadRecord record = {config.tree(), host.hostif(), 0};
  Vantul_LoadConf(&record, directory.path().c_str(), "missing.dsc");
  EXPECT_EQ(host.text(), "Loading configuration file: missing.dsc path:" + directory.path() + "\n" +
                             "Vantul_LoadConf failed to open [" + directory.path() + host_path_separator() +
                             "missing.dsc]!\n");
}

// ---- sections and variants ----

class Variants : public ::testing::Test {
 protected:
  // Gives the table at a colon-separated path, adding the levels on the way; "PROCESSORS:CORE"
  // takes two rounds, first PROCESSORS and then CORE below it. The tests call it again and again
  // for one path and rely on getting the same table back, and on a tag keeping its value when a
  // child table is added to it.
  ToolConf *table(const char *path) {
    ToolConf *t = config.tree();
    std::string rest = path;
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string tag = rest.substr(0, colon);
      t = ToolConf_AddChild(t, tag.c_str());
      // Without this test for npos, colon + 1 would wrap to 0 on the last tag, and the loop would
      // never end.
      rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return t;
  }
  void set(const char *path, const char *tag, const char *value) { ToolConf_UpdateTagged(table(path), tag, value); }
  Config config;
};

// The chain runs over three sections: CORE's value names NEAR, found under BOARDS, whose value
// there names FAR, found under MEMORIES. SHARED stays "core" because the instance has it already,
// and LAYERED becomes "near" because the nearer variant is merged before the farther one.
TEST_F(Variants, InstanceWinsOverNearVariantOverFarVariant) {
  set("PROCESSORS", "CORE", "NEAR");
  set("PROCESSORS:CORE", "OWN", "core");
  set("PROCESSORS:CORE", "SHARED", "core");
  set("BOARDS", "NEAR", "FAR");
  set("BOARDS:NEAR", "SHARED", "near");
  set("BOARDS:NEAR", "NEARONLY", "near");
  set("BOARDS:NEAR", "LAYERED", "near");
  set("MEMORIES", "FAR", "");
  set("MEMORIES:FAR", "LAYERED", "far");
  set("MEMORIES:FAR", "FARONLY", "far");
  ToolConf *core = table("PROCESSORS:CORE");
  // The merge writes into the instance's own table, which is why the lookups below find the
  // variants' values directly in core.
  EXPECT_EQ(Vantul_ApplyVariant(core, "CORE"), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(core, "OWN"), "core");
  EXPECT_STREQ(ToolConf_FlatLookup(core, "SHARED"), "core");
  EXPECT_STREQ(ToolConf_FlatLookup(core, "NEARONLY"), "near");
  EXPECT_STREQ(ToolConf_FlatLookup(core, "LAYERED"), "near");
  EXPECT_STREQ(ToolConf_FlatLookup(core, "FARONLY"), "far");
}

TEST_F(Variants, EmptyValueIsFilledFromTheVariant) {
  set("PROCESSORS", "CORE", "BASE");
  // A tag that is present with a null value counts as not set, so the merge may fill it; SHARED in
  // the test above has a value and is kept.
  ToolConf_UpdateTagged(table("PROCESSORS:CORE"), "SPEED", nullptr);
  set("PROCESSORS:BASE", "SPEED", "10");
  ToolConf *core = table("PROCESSORS:CORE");
  EXPECT_EQ(Vantul_ApplyVariant(core, "CORE"), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(core, "SPEED"), "10");
}

// "$BOARD" is resolved in two steps: the tag BOARD, set at the root, gives REAL, and REAL is then
// looked for as a variant and found under BOARDS.
TEST_F(Variants, DollarNamesATagHoldingTheVariant) {
  set("", "BOARD", "REAL");
  set("PROCESSORS", "CORE", "$BOARD");
  set("BOARDS:REAL", "FROMBOARD", "yes");
  ToolConf *core = table("PROCESSORS:CORE");
  EXPECT_EQ(Vantul_ApplyVariant(core, "CORE"), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(core, "FROMBOARD"), "yes");
}

TEST_F(Variants, ChildTablesTakeTheirOwnVariants) {
  set("PROCESSORS:CORE", "MEMORY", "SDRAM");
  set("MEMORIES:SDRAM", "SIZE", "64M");
  set("PERIPHERALS", "UARTX", "");
  set("PERIPHERALS:UARTX", "BASE", "0x1000");
  set("BOARDS:BIG", "UART", "UARTX");
  set("PROCESSORS", "CORE", "BIG");
  ToolConf *core = table("PROCESSORS:CORE");
  // Called only to add the child table. MEMORY has the value SDRAM already, but the merge goes
  // down into tables, so SIZE needs one to arrive in.
  table("PROCESSORS:CORE:MEMORY");
  EXPECT_EQ(Vantul_ApplyVariant(core, "CORE"), 0);
  EXPECT_STREQ(ToolConf_FlatLookup(ToolConf_FlatChild(core, "MEMORY"), "SIZE"), "64M");
  EXPECT_EQ(ToolConf_FlatChild(core, "UART"), nullptr) << "a variant's value without a table is only a value";
}

// NOSUCH exists nowhere and would give 129 for an ordinary instance, as in MissingVariant below.
// The result 0 shows that the value of META_FP is not followed as a variant's name.
TEST_F(Variants, MetaInstanceHasNoVariants) {
  set("PROCESSORS:CORE", "META_FP", "NOSUCH");
  ToolConf *meta = table("PROCESSORS:CORE:META_FP");
  EXPECT_EQ(Vantul_ApplyVariant(meta, "META_FP"), 0);
}

struct VariantFailure {
  const char *name;
  std::vector<std::pair<std::string, std::string>> entries;  // "path|tag" -> value
};

// The loops must be detected, not followed: in TwoStepLoop CORE leads to A, A to B and B back to
// A. The X and Y entries matter because setting them creates the tables; without them A and B
// would be mere values with no table behind them.
const VariantFailure kVariantFailures[] = {
    {"MissingVariant", {{"PROCESSORS|CORE", "NOSUCH"}}},
    {"UnresolvedIndirection", {{"PROCESSORS|CORE", "$NOTAG"}}},
    {"SelfVariant", {{"PROCESSORS|CORE", "CORE"}, {"PROCESSORS:CORE|X", "1"}}},
    {"TwoStepLoop",
     {{"PROCESSORS|CORE", "A"}, {"BOARDS|A", "B"}, {"BOARDS:A|X", "1"}, {"BOARDS|B", "A"}, {"BOARDS:B|Y", "1"}}},
    {"ChildNamesItsAncestor", {{"PROCESSORS:CORE|SUB", "CORE"}, {"PROCESSORS:CORE:SUB|X", "1"}}},
};

// Takes WithParamInterface and not TestWithParam because Variants already derives from
// ::testing::Test, and a second Test base would make the class ambiguous.
class VariantFailures : public Variants, public ::testing::WithParamInterface<VariantFailure> {};

TEST_P(VariantFailures, MergeFailsWith129) {
  for (const auto &entry : GetParam().entries) {
    // "PROCESSORS:CORE|X" has its bar at index 15, giving the path "PROCESSORS:CORE" and the tag
    // "X".
    size_t bar = entry.first.find('|');
    std::string path = entry.first.substr(0, bar);
    set(path.c_str(), entry.first.substr(bar + 1).c_str(), entry.second.c_str());
  }
  EXPECT_EQ(Vantul_ApplyVariant(table("PROCESSORS:CORE"), "CORE"), 129);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantFailures, ::testing::ValuesIn(kVariantFailures),
                         [](const auto &info) { return std::string(info.param.name); });

// A default goes into both the given configuration and the copy. If PROCESSOR is already given, it
// wins over SKIV_DEFAULT and the copy is left without the tag.
TEST(DefaultProcessor, FromTheSectionOrXstral) {
  Config given, copy;
  Config processors{{"SKIV_DEFAULT", "CORE7"}};
  Skiv_DefaultProcessor(given.tree(), processors.tree(), copy.tree());
  EXPECT_STREQ(ToolConf_FlatLookup(given.tree(), "PROCESSOR"), "CORE7");
  EXPECT_STREQ(ToolConf_FlatLookup(copy.tree(), "PROCESSOR"), "CORE7");
  Config given2, copy2, empty;
  Skiv_DefaultProcessor(given2.tree(), empty.tree(), copy2.tree());
  EXPECT_STREQ(ToolConf_FlatLookup(given2.tree(), "PROCESSOR"), "XSTRAL");
  Config given3{{"PROCESSOR", "MINE"}}, copy3;
  Skiv_DefaultProcessor(given3.tree(), processors.tree(), copy3.tree());
  EXPECT_STREQ(ToolConf_FlatLookup(given3.tree(), "PROCESSOR"), "MINE");
  EXPECT_EQ(ToolConf_FlatLookup(copy3.tree(), "PROCESSOR"), nullptr);
}

// ---- clocks ----

struct ClockCase {
  const char *name;
  std::vector<std::pair<const char *, const char *>> keys;
  uint32_t core;
  uint32_t memory;
  int emulated;
};

// MCCFG divides the memory clock only where the processor has a memory unit: 100M with MCCFG 2
// stays at 100M, but with HASPU it becomes 50M. A CPUSPEED key marks the clock as emulated even
// when FCLK supplies the frequency, and CLOCK overrides that in either direction.
const ClockCase kClockCases[] = {
    {"Defaults", {}, 1000000, 1000000, 0},
    {"Fclk", {{"FCLK", "200M"}}, 200000000, 200000000, 0},
    {"CpuSpeedIsEmulated", {{"CPUSPEED", "50M"}}, 50000000, 50000000, 1},
    {"FclkBeforeCpuSpeed", {{"FCLK", "10M"}, {"CPUSPEED", "50M"}}, 10000000, 10000000, 1},
    {"ZeroFclkSkipped", {{"FCLK", "0"}, {"DEFAULT_CPUSPEED", "3k"}}, 3000, 3000, 0},
    {"DividerNeedsAnMmu", {{"FCLK", "100M"}, {"MCCFG", "2"}}, 100000000, 100000000, 0},
    {"DividerWithPu", {{"FCLK", "100M"}, {"MCCFG", "2"}, {"HASPU", "TRUE"}}, 100000000, 50000000, 0},
    {"MclkGiven", {{"FCLK", "100M"}, {"MCLK", "33M"}}, 100000000, 33000000, 0},
    {"ClockSaysReal", {{"CPUSPEED", "50M"}, {"CLOCK", "REAL"}}, 50000000, 50000000, 0},
    {"ClockSaysEmulated", {{"CLOCK", "emulated"}}, 1000000, 1000000, 1},
};

class Clocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clocks, CoreAndMemoryClock) {
  Config config;
  for (const auto &key : GetParam().keys) config.set(key.first, key.second);
  EXPECT_EQ(Skiv_CoreClock(config.tree()), GetParam().core);
  EXPECT_EQ(Skiv_MemoryClock(config.tree()), GetParam().memory);
  EXPECT_EQ(Skiv_IsEmulatedClock(config.tree()), GetParam().emulated);
}

INSTANTIATE_TEST_SUITE_P(Cases, Clocks, ::testing::ValuesIn(kClockCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FrequencyCase {
  const char *name;
  double value;
  int binary;
  double scaled;
  const char *unit;
};

// The binary flag makes the step 1024 instead of 1000, so 1536 becomes 1.5 K, and the kilo unit is
// then a capital letter. G is the last unit, so 4e12 is shown as 4000 G.
const FrequencyCase kFrequencyCases[] = {
    {"Hertz", 999, 0, 999, ""},         {"Kilo", 1000, 0, 1, "k"},           {"Mega", 200000000, 0, 200, "M"},
    {"Giga", 4000000000.0, 0, 4, "G"},  {"StopsAtGiga", 4e12, 0, 4000, "G"}, {"BinaryKilo", 1536, 1, 1.5, "K"},
    {"BinaryMega", 3145728, 1, 3, "M"},
};

class Frequencies : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(Frequencies, ScaledWithTheirUnit) {
  const char *unit = nullptr;
  EXPECT_DOUBLE_EQ(Skiv_FormatFrequency(GetParam().value, &unit, GetParam().binary), GetParam().scaled);
  EXPECT_STREQ(unit, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Cases, Frequencies, ::testing::ValuesIn(kFrequencyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- processor names ----

struct DisplayCase {
  const char *tag;
  const char *shown;
};

// Certain letter groups keep their capitals wherever they stand: MYQORCORE keeps its first letter
// and QOR and lowers the rest. A lone A after the dash is lowered, while the pair AB is kept.
const DisplayCase kDisplayCases[] = {
    {"XSTRAL", "XStral"},       {"QOR9", "QOR9"},     {"QOR10TEST", "QOR10TEST"}, {"CORVEL-A", "Corvel-a"},
    {"CORVEL-AB", "Corvel-AB"}, {"SA1100", "SA1100"}, {"MYQORCORE", "MyQORcore"}, {"DEFAULT", "Default"},
    {"SAMPLE_A", "SAmple_a"},   {"X", "X"},
};

class DisplayNames : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayNames, LettersLoweredButTheKeptOnes) {
  char *shown = Skiv_ProcessorDisplayName(GetParam().tag);
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(shown, GetParam().shown);
  // The name is allocated for the caller, who has to release it with free.
  free(shown);
}

// Test names may hold only letters, digits and underscores, so the tags with a dash cannot serve
// whole. The index keeps CORVEL-A and CORVEL-AB apart, as COR3 and COR4.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayNames, ::testing::ValuesIn(kDisplayCases), [](const auto &info) {
  return std::string(info.param.tag).substr(0, 3) + std::to_string(info.index);
});

struct OrderCase {
  const char *first;
  const char *second;
};

// Default comes before everything else, in either case. Digits are compared as characters and not
// as numbers, so QOR10 comes before QOR9 and QOR2, and a name that is the beginning of another
// comes first.
const OrderCase kOrderCases[] = {
    {"Default", "Abc"}, {"default", "QOR1"},  {"QOR10", "QOR9"}, {"QOR10", "QOR2"},  {"QOR1", "QOR12"},
    {"QOR2a", "QOR2b"}, {"Corvel", "XStral"}, {"ABC", "ABCD"},   {"QOR07", "QOR08"},
};

class NameOrder : public ::testing::TestWithParam<OrderCase> {};

// Both directions are checked because a sort needs a comparison that changes sign when its
// arguments are swapped.
TEST_P(NameOrder, FirstSortsBeforeSecond) {
  EXPECT_LT(Skiv_CompareProcessorNames(GetParam().first, GetParam().second), 0);
  EXPECT_GT(Skiv_CompareProcessorNames(GetParam().second, GetParam().first), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameOrder, ::testing::ValuesIn(kOrderCases));

}  // namespace

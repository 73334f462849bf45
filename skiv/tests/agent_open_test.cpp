// Opening and closing the simulator through its agent vector: the instance a
// configuration gives, the refusals and their messages, the banners, the RDI
// log lines and the module lists.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "test_support.h"

namespace {

using skivtest::Config;
using skivtest::config_file;
using skivtest::ends_with;
using skivtest::kFailedToGetState;
using skivtest::processor_file;
using skivtest::Simulator;
using skivtest::WorkingSetup;

// The banner is a line of its own: it ends the line the processor name began.
const char *const kBanner = "\nQor Instruction Set Simulator for Kestova v1.2 [Build number 848] \n";

// The whole console text is compared, so an additional message during a plain open fails this test
// as surely as a missing banner.
TEST(AgentOpen, GoodConfigurationOpensAndWritesTheBanners) {
  WorkingSetup setup(processor_file("Corvel-A"));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  ASSERT_NE(simulator.agent(), nullptr);
  EXPECT_EQ(simulator.host().text(), std::string("MYCORE") + kBanner);
  EXPECT_EQ(simulator.close_agent(), 0);
}

// The clock is written with two decimals, 200M becoming 200.00MHz, and it stays on the name's line
// because kBanner starts with the line break.
TEST(AgentOpen, EmulatedClockIsAnnouncedAfterTheProcessorName) {
  WorkingSetup setup(processor_file("Corvel-A"), {{"CPUSPEED", "200M"}});
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  EXPECT_EQ(simulator.host().text(), std::string("MYCORE, 200.00MHz core clock") + kBanner);
}

// Each case carries a complete configuration file, since HASMMU and the cache keys decide what is
// written. An empty caches text means that nothing may follow the banner.
struct MemorySystemBannerCase {
  const char *name;
  const char *text;    // the processor section
  const char *caches;  // what the cache set-up writes after the banner
};

// With the system control coprocessor the cache set-up, which follows the
// banner and the register reset, names it and the cache sizes: the default
// 32 KB, or ICACHE_LINES of 32 bytes rounded down to a power of two (1000
// lines: 512 lines, 16 KB).
const MemorySystemBannerCase kMemorySystemBanners[] = {
    {"DefaultCaches", ";; Vantor configuration file type 3\n{ PROCESSORS\n{ MYCORE\nVANTOR=Corvel-A\n}\n}\n",
     ", CP15, 32KB ICache, 32KB DCache"},
    {"SmallerICache",
     ";; Vantor configuration file type 3\n{ PROCESSORS\n{ MYCORE\nVANTOR=Corvel-B\nICACHE_LINES=1000\n}\n}\n",
     ", CP15, 16KB ICache, 32KB DCache"},
    {"WithoutCP15",
     ";; Vantor configuration file type 3\n{ PROCESSORS\n{ MYCORE\nVANTOR=Corvel-A\nHASMMU=FALSE\n}\n}\n", ""},
};

// The fixture adds no state; it ties the case type to the parameterised test.
class MemorySystemBanner : public ::testing::TestWithParam<MemorySystemBannerCase> {};

TEST_P(MemorySystemBanner, OpensAndNamesTheMemorySystem) {
  const MemorySystemBannerCase &c = GetParam();
  WorkingSetup setup(c.text);
  Simulator simulator;
  // The console text is streamed into the failure message because a refused open explains itself
  // there.
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
  EXPECT_EQ(simulator.host().text(), std::string("MYCORE") + kBanner + c.caches);
}

// The lambda makes the case name the test's suffix, as in
// OpensAndNamesTheMemorySystem/DefaultCaches. Names must therefore be unique and hold only
// characters that googletest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, MemorySystemBanner, ::testing::ValuesIn(kMemorySystemBanners),
                         [](const auto &info) { return std::string(info.param.name); });

// The notice comes after the banner and brings its own line breaks, so the expected text is a
// plain concatenation.
TEST(AgentOpen, CacheAddressHackIsAnnounced) {
  WorkingSetup setup(processor_file("Corvel-A", {"CACHE_ADDRESS_HACK=TRUE"}));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
  EXPECT_EQ(simulator.host().text(), std::string("MYCORE") + kBanner + "\n *** CACHE_ADDRESS_HACK Active ***\n");
}

// Clearing the host text first leaves just what open_processor writes. A successful little-endian
// open returns 240 here rather than 0, so callers must not treat every non-zero result as an
// error.
TEST(AgentOpen, ProcessorOpenContinuesTheConsoleLine) {
  WorkingSetup setup(processor_file("Corvel-A"));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  simulator.host().clear();
  EXPECT_EQ(simulator.open_processor(0), 240);
  EXPECT_EQ(simulator.host().text(), "Little endian\n");
}

// The result follows open_type and not the ENDIANNESS key: type 0 gives 240 even with
// ENDIANNESS=B, and type 4 gives 241 even without the key. The key decides whether the warning
// appears.
struct ByteOrderCase {
  const char *name;
  const char *key;     // a line of the processor section, or null
  unsigned open_type;  // bit 2: the target is opened big-endian
  int result;
  const char *expected;
};

// The configured order (the open) and the big-end signal after reset: memory
// follows the signal, which starts little-endian, unless ENDIANNESS fixes it.
const ByteOrderCase kByteOrderCases[] = {
    {"Little", nullptr, 0, 240, "Little endian\n"},
    {"BigWithoutEndianness", nullptr, 4, 241,
     "Big endian\nWarning: the target is configured big-endian but the processor's big-end signal is "
     "little-endian after reset; set ENDIANNESS to match BYTESEX\n"},
    {"BigWithEndianness", "ENDIANNESS=B", 4, 241, "Big endian\n"},
    {"LittleWithBigEndianness", "ENDIANNESS=B", 0, 240,
     "Little endian\nWarning: the target is configured little-endian but the processor's big-end signal is "
     "big-endian after reset; set ENDIANNESS to match BYTESEX\n"},
};

class ResetByteOrder : public ::testing::TestWithParam<ByteOrderCase> {};

TEST_P(ResetByteOrder, AConfiguredOrderTheSignalDoesNotMatchIsWarnedOf) {
  const ByteOrderCase &c = GetParam();
  // A null key means that no extra line is passed to processor_file, which leaves the section
  // without ENDIANNESS.
  WorkingSetup setup(c.key ? processor_file("Corvel-A", {c.key}) : processor_file("Corvel-A"));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
  // The banner from the agent open would otherwise stand in front of the byte order line and break
  // the exact comparison.
  simulator.host().clear();
  EXPECT_EQ(simulator.open_processor(c.open_type), c.result);
  EXPECT_EQ(simulator.host().text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetByteOrder, ::testing::ValuesIn(kByteOrderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The processor text serves both as the section name and as the PROCESSOR value; expected is the
// name part of the output, without kBanner.
struct BannerCase {
  const char *name;
  const char *processor;  // PROCESSOR as the controller gives it
  const char *expected;   // the banner text
};

// Just the known prefix is raised, not the whole name: qorcore gives QORcore and xscore gives
// XScore. MyCore has none of these prefixes and must come through untouched.
const BannerCase kBannerCases[] = {
    {"QorPrefix", "qorcore", "QORcore"},
    {"SaPrefix", "sa1100", "SA1100"},
    {"XsPrefix", "xscore", "XScore"},
    {"Unchanged", "MyCore", "MyCore"},
};

class AgentBanner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(AgentBanner, ProcessorNameIsCapitalisedAtItsStart) {
  const BannerCase &c = GetParam();
  // The section must bear the name given as PROCESSOR, or the open would be refused as for an
  // unlisted processor. HASMMU=FALSE keeps the cache text out, so the output ends with the banner.
  std::string section = std::string(";; Vantor configuration file type 3\n{ PROCESSORS\n{ ") + c.processor +
                        "\nHASMMU=FALSE\nVANTOR=Corvel-A\n}\n}\n";
  WorkingSetup setup(section, {{"PROCESSOR", c.processor}});
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  EXPECT_EQ(simulator.host().text(), std::string(c.expected) + kBanner);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgentBanner, ::testing::ValuesIn(kBannerCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The handle starts as a non-null dummy, so finding nullptr afterwards proves that the failed open
// cleared it. Type 0 is the cold open, and the null fourth argument is the missing host interface.
TEST(AgentOpen, ColdOpenWithoutHostInterfaceIsRefused) {
  WorkingSetup setup(processor_file("Corvel-A"));
  Simulator simulator;
  RDI_AgentHandle agent = reinterpret_cast<RDI_AgentHandle>(1);
  EXPECT_EQ(simulator.agent_vector()->open_agent(&agent, 0, setup.config.tree(), nullptr, nullptr), 129);
  EXPECT_EQ(agent, nullptr);
}

// One configuration that must not open. The fields file, processor and target_dir can each
// withhold a part of the set-up, so that a case fails for the reason in its name.
struct RefusalCase {
  const char *name;
  std::string file;       // the configuration file written
  const char *processor;  // PROCESSOR given, or nullptr for none
  bool target_dir;
  const char *message;  // what the host interface shows before the failure line, or ""
};

// The cache cases each break one limit: 1024 lines in 2 ways make 512 sets, while 4096 lines in
// 512 ways make just 8 sets but too many ways. Corvel-A2 shows that a type is not matched by its
// beginning alone. MissingVariant has a valid VANTOR of its own and is still refused, and
// VariantLoop would find a type in LOOPA, so in both the variant chain itself is what fails.
const RefusalCase kRefusalCases[] = {
    {"NoTargetDir", processor_file("Corvel-A"), "MYCORE", false, "Inadequate toolconf.\n"},
    {"NoConfigurationFile", "", "MYCORE", true, ""},
    {"NoProcessorsSection", config_file({"{ MEMORIES", "{ RAM", "SIZE=1", "}", "}"}), "MYCORE", true, ""},
    {"ProcessorNotListed", processor_file("Corvel-A"), "OTHER", true, ""},
    {"DefaultProcessorNotListed", processor_file("Corvel-A"), nullptr, true, ""},
    {"UnknownProcessorType", processor_file("Corvel-Z"), "MYCORE", true, ""},
    {"TypeWithLongerName", processor_file("Corvel-A2"), "MYCORE", true, ""},
    {"NoProcessorType", config_file({"{ PROCESSORS", "{ MYCORE", "HASMMU=FALSE", "}", "}"}), "MYCORE", true, ""},
    {"CorvelCModelMissing", processor_file("Corvel-C", {"TM=nosuchmodel"}), "MYCORE", true,
     "\nError opening Dynamic Library nosuchmodel : Dynamic library loader: file not found \n"},
    {"CacheOfMoreThan256Sets", processor_file("Corvel-A", {"ICACHE_LINES=1024", "ICACHE_ASSOCIATIVITY=2"}), "MYCORE",
     true, "SKIV: ICache of 1024 lines in 2 ways has more than 256 sets.\n"},
    {"CacheOfMoreWaysThanLines", processor_file("Corvel-A", {"DCACHE_LINES=4", "DCACHE_ASSOCIATIVITY=8"}), "MYCORE",
     true, "SKIV: DCache of 4 lines cannot have 8 ways.\n"},
    {"CacheOfMoreThan256Ways", processor_file("Corvel-A", {"DCACHE_LINES=4096", "DCACHE_ASSOCIATIVITY=512"}),
     "MYCORE", true, "SKIV: DCache of 512 ways: a cache has 1 to 256 ways.\n"},
    {"CacheOfNoWays", processor_file("Corvel-A", {"ICACHE_ASSOCIATIVITY=0"}), "MYCORE", true,
     "SKIV: ICache of 0 ways: a cache has 1 to 256 ways.\n"},
    {"ModelLibraryNotFound", processor_file("Corvel-A", {"{ META_FP=KYN", "MODEL_DLL_FILENAME=nosuchmodel", "}"}),
     "MYCORE", true, "nosuchmodel.dll: Dynamic library loader: file not found"},
    {"ModelWithoutLibrary", processor_file("Corvel-A", {"{ META_FP=KYN", "BOUNCECYCLES=3", "}"}), "MYCORE", true,
     "Missing MODEL_DLL_FILENAME for instance:META_FP type:KYN."},
    {"MissingVariant", config_file({"{ PROCESSORS", "{ MYCORE=NOSUCH", "HASMMU=FALSE", "VANTOR=Corvel-A", "}", "}"}),
     "MYCORE", true, ""},
    {"VariantLoop",
     config_file({"{ PROCESSORS", "{ MYCORE=LOOPA", "HASMMU=FALSE", "}", "}", "{ BOARDS", "{ LOOPA=LOOPB",
                  "VANTOR=Corvel-A", "}", "{ LOOPB=LOOPA", "SPEED=1", "}", "}"}),
     "MYCORE", true, ""},
};

class AgentRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal gives the same result, 129, and a null agent, so the message is what tells the
// causes apart.
TEST_P(AgentRefusal, OpenFailsWith129AndSaysWhy) {
  const RefusalCase &c = GetParam();
  skivtest::TempDirectory directory;
  // An empty file text leaves the directory without processors.dsc, which is the
  // NoConfigurationFile case.
  if (!c.file.empty()) directory.write("processors.dsc", c.file);
  Config config;
  // TOOLCONF_PATH is set in all cases, so NoTargetDir lacks this one tag and nothing else.
  if (c.target_dir) config.set("TARGET_DIR", directory.path().c_str());
  config.set("TOOLCONF_PATH", directory.path().c_str());
  // Without PROCESSOR the open falls back on a default name; the file in that case lists just
  // MYCORE, so the lookup fails.
  if (c.processor) config.set("PROCESSOR", c.processor);
  Simulator simulator;
  EXPECT_EQ(simulator.open_agent(config.tree()), 129);
  EXPECT_EQ(simulator.agent(), nullptr);
  const std::string text = simulator.host().text();
  // Comparing the end of the text ignores earlier output but fixes the order: the cause comes
  // first and the general failure line last. The full text is printed on a mismatch.
  EXPECT_TRUE(ends_with(text, std::string(c.message) + kFailedToGetState)) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, AgentRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct TypeCase {
  const char *name;
  const char *type;
};

// Case is ignored, and a suffix after a dot is accepted, as in Corvel-A.rev2. Compare the refused
// Corvel-A2, where the extra character directly follows the name.
const TypeCase kAcceptedTypes[] = {
    {"CorvelA", "Corvel-A"},       {"LowerCase", "corvel-a"},       {"CorvelB", "CORVEL-B"},
    {"NullVariant", "xxxNULLxxx"}, {"WithSuffix", "Corvel-A.rev2"}, {"XStral", "XSTRAL"},
};

class AgentProcessorType : public ::testing::TestWithParam<TypeCase> {};

// Success of the open is the whole check, since an unknown type is refused with 129; the console
// text is shown if that happens.
TEST_P(AgentProcessorType, TypeMatchesItsVariantWithoutRegardToCase) {
  WorkingSetup setup(processor_file(GetParam().type));
  Simulator simulator;
  EXPECT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
}

INSTANTIATE_TEST_SUITE_P(Cases, AgentProcessorType, ::testing::ValuesIn(kAcceptedTypes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AgentOpen, VariantsCompleteTheProcessorTable) {
  // The processor's own value wins over its variant; the variant's type and
  // the farther variant's key are merged in; '$' names a tag holding the variant.
  WorkingSetup setup(config_file({"{ PROCESSORS", "{ MYCORE=$BOARDNAME", "HASMMU=FALSE", "}", "}", "{ BOARDS",
                                  "{ NEAR=FAR", "VANTOR=Corvel-A", "HASMMU=TRUE", "}", "{ FAR", "VANTOR=Corvel-B",
                                  "}", "}"}),
                     {{"BOARDNAME", "NEAR"}});
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
  ASSERT_EQ(simulator.open_processor(0), 240);
  // Corvel-A's write mask drops the Q flag.
  uint32_t cpsr = 0xF80000D3u;
  // The top five bits written are N, Z, C, V and Q, bits 31 to 27. Reading back 0xF00000D3 means
  // that Q alone was lost, which is how the test recognises the type taken from NEAR. The low
  // byte, with both interrupt masks and the mode, must survive.
  simulator.cpu_write(255, RDIReg_CPSR, &cpsr);
  EXPECT_EQ(simulator.read_register(255, 17), 0xF00000D3u);
}

// The host text is cleared between the steps, so each comparison covers the log of a single call.
// The first one also holds a module query, which is made as part of the simulator's open.
TEST(AgentOpen, RdiLogWritesOneLinePerAgentCall) {
  WorkingSetup setup(processor_file("Corvel-A"), {{"RDI_LOG", "1"}});
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  EXPECT_EQ(simulator.host().text(),
            std::string("MYCORE") + kBanner + "SKIV_OpenAgent: type 0\n\n" + "RDIInfo_Modules(1)\n");
  simulator.host().clear();
  // A type 1 open is made on the agent that already exists, so its handle is passed in. It logs
  // its type but writes no processor name or banner again.
  RDI_AgentHandle agent = simulator.agent();
  EXPECT_EQ(simulator.agent_vector()->open_agent(&agent, 1, setup.config.tree(), simulator.host().hostif(), nullptr),
            0);
  EXPECT_EQ(simulator.host().text(), "SKIV_OpenAgent: type 1\n\n");
  simulator.host().clear();
  // With a count of 0 and no entry array this is a pure size query: nothing is copied, yet count
  // comes back as the number of modules.
  uint32_t count = 0;
  EXPECT_EQ(simulator.agent_vector()->info(simulator.agent(), RDIInfo_Modules, &count, nullptr), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(simulator.host().text(), "RDIInfo_Modules(0)\n");
  simulator.host().clear();
  EXPECT_EQ(simulator.close_agent(), 0);
  EXPECT_EQ(simulator.host().text(), "SKIV_CloseAgent\n");
}

TEST(AgentOpen, ModuleListHoldsTheProcessor) {
  WorkingSetup setup(processor_file("Corvel-A"));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  // Both info codes must answer with the same single record, so the checks are shared.
  for (unsigned code : {unsigned(RDIInfo_Modules), unsigned(RDIInfo_ChildModules)}) {
    RDIModuleEntry entries[3];
    // The fill pattern makes untouched records recognisable. The count passed in is the room in
    // the array, 3, and the count returned is the number of modules, 1.
    memset(entries, 0xAB, sizeof entries);
    uint32_t count = 3;
    EXPECT_EQ(simulator.agent_vector()->info(simulator.agent(), code, &count, entries), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(entries[0].type, "Qor");
    ASSERT_STREQ(RDIModuleEntry_LongName(&entries[0]), "MYCORE");
    EXPECT_EQ(entries[0].handle, simulator.agent());
    // An ASSERT is needed here because the next check dereferences the vector.
    ASSERT_NE(entries[0].rdi, nullptr);
    EXPECT_STREQ(entries[0].rdi->name, "SKIV");
    // The cast to char matters where char is signed: 0xAB is then negative and would not equal the
    // plain integer.
    EXPECT_EQ(entries[1].type[0], char(0xAB)) << "only the list's one record is copied";
  }
}

TEST(AgentOpen, ProcessorVectorOffersItsEntries) {
  WorkingSetup setup(processor_file("Corvel-A"));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  const RDI_ProcVec *vector = simulator.processor_vector();
  ASSERT_NE(vector, nullptr);
  // The vector's entries are read as an array of pointers that starts at open_agent. This holds
  // only while the members lie without gaps in the order of the RDIEntry numbers.
  const void *const *entries = reinterpret_cast<const void *const *>(&vector->open_agent);
  for (int i = 0; i < RDIEntry_Count; ++i) {
    // The check works both ways: entries from RDIEntry_Open to RDIEntry_Info must be set, and
    // those outside that range must be null. Adding an entry to the processor vector means
    // changing this range.
    const bool offered = i >= RDIEntry_Open && i <= RDIEntry_Info;
    EXPECT_EQ(entries[i] != nullptr, offered) << "entry " << i;
  }
}

// Covers the answers outside the module lists. An unknown info code gives 254, while a null agent
// gives 128 from both info and close_agent, so the two kinds of error stay distinct.
TEST(AgentOpen, AgentInfoAnswers) {
  WorkingSetup setup(processor_file("Corvel-A"));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  const RDI_ProcVec *agent_vector = simulator.agent_vector();
  uint32_t word = 0;
  EXPECT_EQ(agent_vector->info(simulator.agent(), RDIInfo_Target, &word, nullptr), 0);
  EXPECT_EQ(word, 0x8005u);
  EXPECT_EQ(agent_vector->info(simulator.agent(), 0x6543, &word, nullptr), 254);
  EXPECT_EQ(agent_vector->info(nullptr, RDIInfo_Target, &word, nullptr), 128);
  EXPECT_EQ(agent_vector->close_agent(nullptr), 128);
}

}  // namespace

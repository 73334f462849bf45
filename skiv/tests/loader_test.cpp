// The loader of SORDI targets and the library layer under it, with small test
// targets of every shape: the cache by name, the table checks, the error
// texts and the yield callback handed to every target.
#include <gtest/gtest.h>

#include <string>

#include "sordi_target.h"
#include "sordi_test_probe.h"
#include "test_support.h"

namespace {

using skivtest::Config;

// Gives the counters kept inside an already loaded test target, or null when the module or its
// probe entry is not found, so callers check the result before using it.
SordiTestProbe *probe_of(const char *module) {
  SordiTestProbeProc *probe =
      reinterpret_cast<SordiTestProbeProc *>(skivtest::loaded_symbol(module, "SordiTest_Probe"));
  return probe ? probe() : nullptr;
}

// The two callbacks do nothing; the tests only compare their addresses to see which one a target
// was given.
void yield_one(void *) {}
void yield_two(void *) {}

class Loader : public ::testing::Test {
 protected:
  // This also runs after a test that has freed the loader itself, so such a test must leave the
  // pointer null.
  void TearDown() override { Sordi_FreeLoader(loader); }
  SordiLoader *loader = Sordi_NewLoader();
  Config config{{"TARGET_DIR", "c:\\targets"}};
};

TEST_F(Loader, FullTargetIsCheckedConfiguredAndCachedByName) {
  // The text starts as something other than null, so the null check below proves that a successful
  // load clears it.
  const char *text = "untouched";
  const RDI_ProcVec *vector = Sordi_LoadTarget(loader, "skivtest_full", config.tree(), &text);
  ASSERT_NE(vector, nullptr) << text;
  EXPECT_STREQ(vector->name, "SORDITEST");
  EXPECT_EQ(text, nullptr);
  SordiTestProbe *probe = probe_of("skivtest_full.dll");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->query_calls, 1);
  EXPECT_EQ(probe->set_version_calls, 1);
  EXPECT_EQ(probe->version_given, 151);
  EXPECT_EQ(probe->init_toolconf_calls, 1);
  EXPECT_EQ(probe->config_given, config.tree());
  EXPECT_EQ(probe->get_vector_calls, 1);
  // No yield pair has been given to this loader yet, so the target must not be offered one.
  EXPECT_EQ(probe->yield_registrations, 0);

  EXPECT_EQ(Sordi_LoadTarget(loader, "skivtest_full", config.tree(), nullptr), vector);
  EXPECT_EQ(probe->query_calls, 1) << "a cached name calls nothing again";
  EXPECT_EQ(loader->count, 1u);

  // Another spelling of the same file.
  EXPECT_EQ(Sordi_LoadTarget(loader, "./skivtest_full", config.tree(), nullptr), vector);
  EXPECT_EQ(probe->query_calls, 2) << "names are cache keys by their exact spelling";
  // Two spellings make two entries, although both lead to the same vector.
  EXPECT_EQ(loader->count, 2u);
}

TEST_F(Loader, TargetWithoutOptionalEntriesLoads) {
  const char *text = nullptr;
  ASSERT_NE(Sordi_LoadTarget(loader, "skivtest_minimal", config.tree(), &text), nullptr);
  SordiTestProbe *probe = probe_of("skivtest_minimal.dll");
  ASSERT_NE(probe, nullptr);
  // The minimal target has a probe but not these entries, so the load must skip the calls and
  // still succeed.
  EXPECT_EQ(probe->set_version_calls, 0);
  EXPECT_EQ(probe->init_toolconf_calls, 0);
}

// The expected text is a std::string and not a literal because the last row builds its own.
struct FailureCase {
  const char *name;
  const char *target;
  std::string text;
};

// In the last row the prefix "skivtest_longtext: " takes 19 characters, which leaves 511 - 19 =
// 492 for the reason: the whole message is cut at 511 characters, prefix included.
const FailureCase kFailureCases[] = {
    {"Refused", "skivtest_refuse", "skivtest_refuse: refused by the test target"},
    {"AnsweredTwo", "skivtest_two", "skivtest_two: answered two"},
    {"Invalid", "skivtest_invalid", "skivtest_invalid: Target is not a valid SORDI target"},
    {"NoVector", "skivtest_novector", "skivtest_novector: Target does not expose an RDI vector"},
    {"NullTable", "skivtest_nulltable", "skivtest_nulltable: Target does not expose a SORDI vector"},
    {"NoQuery", "skivtest_plain", "skivtest_plain: Target does not expose a SORDI vector"},
    {"NotFound", "no_such_library_anywhere", "no_such_library_anywhere: Dynamic library loader: file not found"},
    {"CutToTheBuffer", "skivtest_longtext", "skivtest_longtext: " + std::string(511 - 19, 'x')},
};

// It takes the loader and configuration from the fixture and adds the rows, so each failure starts
// with an empty loader.
class LoaderFailure : public Loader, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoaderFailure, NameColonBlankAndTheReason) {
  const FailureCase &c = GetParam();
  const char *text = nullptr;
  EXPECT_EQ(Sordi_LoadTarget(loader, c.target, config.tree(), &text), nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), c.text);
  // A failed load must not stay in the cache, or the next request for the name would find a target
  // that was refused.
  EXPECT_EQ(loader->count, 0u);
  // A refused library is released again.
  EXPECT_FALSE(skivtest::module_loaded((std::string(c.target) + ".dll").c_str()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Loader, WarningTextOfAnAcceptedTargetIsNamedButTheVectorReturned) {
  const char *text = nullptr;
  EXPECT_NE(Sordi_LoadTarget(loader, "skivtest_warning", config.tree(), &text), nullptr);
  // A non-null text therefore does not mean failure by itself; the returned vector decides.
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "skivtest_warning: accepted with a warning");
  EXPECT_EQ(loader->count, 1u);
}

TEST_F(Loader, NoLoaderMeansNoSuchState) {
  const char *text = nullptr;
  EXPECT_EQ(Sordi_LoadTarget(nullptr, "skivtest_full", config.tree(), &text), nullptr);
  // Even without a loader the caller gets a text to show, here without the target's name in front.
  EXPECT_STREQ(text, "No such state");
}

TEST_F(Loader, CapabilitiesOfALoadedTarget) {
  const RDI_ProcVec *vector = Sordi_LoadTarget(loader, "skivtest_full", config.tree(), nullptr);
  ASSERT_NE(vector, nullptr);
  const SORDIVector *table = Sordi_FindCapabilities(loader, vector);
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table->Capabilities, nullptr);
  EXPECT_EQ(Sordi_FindCapabilities(nullptr, vector), nullptr);
  // A vector that did not come from this loader has no table to be found.
  RDI_ProcVec other = {};
  EXPECT_EQ(Sordi_FindCapabilities(loader, &other), nullptr);
}

TEST_F(Loader, YieldPairReachesEveryTargetThatTakesOne) {
  // The pair is stored before anything is loaded, so each later load has to hand it on: exactly
  // one registration for the full target.
  Sordi_RelayYieldCallback(loader, yield_one, &config);
  ASSERT_NE(Sordi_LoadTarget(loader, "skivtest_full", config.tree(), nullptr), nullptr);
  ASSERT_NE(Sordi_LoadTarget(loader, "skivtest_minimal", config.tree(), nullptr), nullptr);
  SordiTestProbe *probe = probe_of("skivtest_full.dll");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->yield_registrations, 1);
  EXPECT_EQ(probe->yield_callback, reinterpret_cast<void *>(yield_one));
  EXPECT_EQ(probe->yield_handle, &config);
  // The second call has to reach targets that are already loaded, which raises the count to 2
  // without another load.
  Sordi_RelayYieldCallback(loader, yield_two, nullptr);
  EXPECT_EQ(probe->yield_registrations, 2);
  EXPECT_EQ(probe->yield_callback, reinterpret_cast<void *>(yield_two));
  EXPECT_EQ(loader->yield_callback, yield_two);
}

TEST_F(Loader, UnloadReleasesEveryEntryOfTheVector) {
  const RDI_ProcVec *vector = Sordi_LoadTarget(loader, "skivtest_full", config.tree(), nullptr);
  // The second spelling adds a second entry for the same vector, so with the minimal target there
  // are three.
  Sordi_LoadTarget(loader, "./skivtest_full", config.tree(), nullptr);
  const RDI_ProcVec *minimal = Sordi_LoadTarget(loader, "skivtest_minimal", config.tree(), nullptr);
  ASSERT_EQ(loader->count, 3u);
  Sordi_UnloadTarget(loader, vector);
  // Unloading goes by vector, not by name: both spellings leave at once, 3 - 2 = 1. If one stayed,
  // the cache would keep a vector of a released library.
  ASSERT_EQ(loader->count, 1u);
  // The remaining entry moves to the front, so an index into the list does not stay valid across
  // an unload.
  EXPECT_EQ(loader->targets[0].vector, minimal);
  EXPECT_FALSE(skivtest::module_loaded("skivtest_full.dll"));
  Sordi_FreeLoader(loader);
  // TearDown frees whatever the pointer holds, so it is cleared to avoid a second free.
  loader = nullptr;
  EXPECT_FALSE(skivtest::module_loaded("skivtest_minimal.dll"));
}

TEST(DynamicLibraries, LoadReportsTheDirectoryTheLibraryCameFrom) {
  char directory[DynLib_PathSize] = "";
  void *library = DynLib_Load(nullptr, "skivtest_minimal", directory);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(std::string(directory), skivtest::current_directory());
  // After a successful load the error text is the neutral one, not a leftover from an earlier
  // failure.
  EXPECT_STREQ(DynLib_LastError(), "(No error information available)");
  EXPECT_NE(DynLib_GetProc(library, "QuerySORDI"), nullptr);
  DynLib_Free(library);
  // The directory argument may be null when the caller does not want the answer.
  EXPECT_EQ(DynLib_Load(nullptr, "no_such_library_anywhere", nullptr), nullptr);
  EXPECT_STREQ(DynLib_LastError(), "Dynamic library loader: file not found");
}

}  // namespace

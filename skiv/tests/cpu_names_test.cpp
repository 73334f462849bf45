// RDI_CPUNames of the agent vector: the processor names of the configuration
// kept by InitToolconf, in their display form and name order, with the index
// of the default processor after the last name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using skivtest::Config;
using skivtest::config_file;
using skivtest::Library;
using skivtest::TempDirectory;

// Checks the list of processor names that the agent vector offers to a debugger. Each test of the
// fixture starts from a fresh directory with one configuration file, points the configuration at
// it, calls InitToolconf and then asks for the names. InitToolconf has to come first, because the
// list is built from the configuration it keeps. The last test leaves out both the file and that
// call and expects no list.
class CpuNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seven sections and one plain entry sit under PROCESSORS, but five names are expected:
    // GENERIC, META_FP and NOTABLE must not appear.
    directory.write("names.dsc", config_file({"{ PROCESSORS",
                                              "{ QOR9",
                                              "VANTOR=Corvel-A",
                                              "}",
                                              "{ XSTRAL",
                                              "VANTOR=XSTRAL",
                                              "}",
                                              "{ DEFAULT",
                                              "VANTOR=Corvel-B",
                                              "}",
                                              "{ QOR10",
                                              "VANTOR=Corvel-A",
                                              "}",
                                              "{ CORVEL-A",
                                              "VANTOR=Corvel-A",
                                              "}",
                                              "{ GENERIC",
                                              "META_CONFIG_ABSTRACT=1",
                                              "}",
                                              "{ META_FP",
                                              "MODEL_DLL_FILENAME=kyn",
                                              "}",
                                              "NOTABLE=1",
                                              "}"}));
    config.set("TARGET_DIR", directory.path().c_str());
    config.set("TOOLCONF_PATH", directory.path().c_str());
  }
  std::vector<std::string> names(const RDI_NameList *list) {
    std::vector<std::string> result;
    // Stops at count, because the slot after the last name holds the default index and not another
    // name.
    for (int i = 0; i < list->count; ++i) result.push_back(list->names[i]);
    return result;
  }
  uint8_t default_index(const RDI_NameList *list) {
    // The element after the last name points to bytes, and the second byte is the zero-based
    // index. It must not be read as text.
    return reinterpret_cast<const uint8_t *>(list->names[list->count])[1];
  }

  // Members are initialised in the order they are declared, so the library has to stand before the
  // table taken from it. It is also destroyed last, after the configuration and the directory.
  Library library{"skiv.dll"};
  const SORDIVector *table = library.sordi();
  TempDirectory directory;
  Config config;
};

TEST_F(CpuNames, NamesAreShownSortedWithTheDefaultIndex) {
  // Written in lower case on purpose: the default must be matched to QOR9 regardless of case.
  config.set("PROCESSOR", "qor9");
  const char *text = nullptr;
  ASSERT_EQ(table->InitToolconf(&text, config.tree()), 1);
  const RDI_NameList *list = table->GetRDIVector()->cpu_names(nullptr);
  ASSERT_NE(list, nullptr);
  // QOR10 comes before QOR9 because names compare as text, where '1' is less than '9'. Counting
  // from 0, QOR9 is at index 3.
  const std::vector<std::string> expected = {"Default", "Corvel-a", "QOR10", "QOR9", "XStral"};
  EXPECT_EQ(names(list), expected);
  EXPECT_EQ(default_index(list), 3);
}

TEST_F(CpuNames, ListIsBuiltFromTheSimulatorsOwnCopyOfTheConfiguration) {
  // Takes the tree out of the fixture so that this test can reset it before the list is asked for.
  // A list built from the caller's tree would then read freed memory.
  ToolConf *given = config.release();
  ToolConf_UpdateTagged(given, "PROCESSOR", "xstral");
  const char *text = nullptr;
  ASSERT_EQ(table->InitToolconf(&text, given), 1);
  // The controller may free its tree as soon as InitToolconf returns.
  ToolConf_Reset(given);
  const RDI_NameList *list = table->GetRDIVector()->cpu_names(nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 5);
  EXPECT_EQ(default_index(list), 4);
  EXPECT_EQ(table->GetRDIVector()->cpu_names(nullptr), list) << "the list is built once";
}

TEST_F(CpuNames, NoDefaultGivesIndexZero) {
  const char *text = nullptr;
  ASSERT_EQ(table->InitToolconf(&text, config.tree()), 1);
  const RDI_NameList *list = table->GetRDIVector()->cpu_names(nullptr);
  ASSERT_NE(list, nullptr);
  // Index 0 is also the position of the first name, so a caller cannot tell "no default" from a
  // default that is listed first.
  EXPECT_EQ(default_index(list), 0);
}

TEST(CpuNamesWithoutConfiguration, NoConfigurationFilesGiveNoList) {
  // Declared before the library, so the variable is already set when the library loads and is
  // restored only after the library object is gone.
  skivtest::ScopedVariable no_path("QORCONF", "");
  Library library("skiv.dll");
  EXPECT_EQ(library.sordi()->GetRDIVector()->cpu_names(nullptr), nullptr);
}

}  // namespace

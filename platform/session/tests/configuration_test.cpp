// The configuration tree a session makes: the user's file read through
// the toolbox, then TARGET_DIR and the search path of the shipped files added
// only where the user gave none.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "configuration.h"
#include "library_host.h"

namespace debug_session {
namespace {

// Builds configuration trees with the real toolbox library and reads them back through the
// toolbox's own lookup. SetUp loads the library and resolves its exports, which make and value
// both depend on. A test then writes its file, has the tree made and compares tags, and TearDown
// undoes it all. The file name is one fixed name in the working directory, so two of these tests
// must not run there at once.
class ConfigurationTree : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = host::load_library("tolva.dll");
    ASSERT_NE(library_, nullptr);
    host::LibraryHandle library = library_;
    toolbox_.resolve([library](const char *name) { return host::library_symbol(library, name); });
  }
  void TearDown() override {
    // The tree goes before the library, because the procedure that resets it is code inside that
    // library.
    if (tree_) toolbox_.get<Export::ToolConf_Reset>()(tree_);
    remove(kFile);
    host::free_library(library_);
  }

  // The tree made from a file holding `text` (none when null).
  ToolConf *make(const char *text, bool qorconf_set) {
    ConfigurationPlan plan;
    if (text) {
      // Binary mode writes the line ends exactly as the case spells them, without turning \n into
      // \r\n.
      FILE *file = fopen(kFile, "wb");
      if (file) {
        fputs(text, file);
        fclose(file);
      }
      plan.file = kFile;
    }
    plan.target_directory = "T:\\targets";
    plan.files_directory = "F:\\shipped";
    plan.files_path_in_environment = qorconf_set;
    std::string error;
    tree_ = make_configuration(toolbox_, plan, error);
    EXPECT_NE(tree_, nullptr) << error;
    return tree_;
  }

  std::string value(const char *tag) {
    const char *found = toolbox_.get<Export::ToolConf_Lookup>()(tree_, tag);
    // The marker tells a missing tag from an empty value, and a std::string must not be built from
    // null.
    return found ? found : "<none>";
  }

  static constexpr const char *kFile = "debug_session_configuration_test.cnf";
  host::LibraryHandle library_ = nullptr;
  ToolboxEntries toolbox_;
  ToolConf *tree_ = nullptr;
};

struct TreeCase {
  const char *name;
  const char *file;  // null: no file
  bool qorconf_set;
  const char *target_dir;
  const char *toolconf_path;
  const char *processor;
};

// With qorconf_set true the shipped path is not added, so TOOLCONF_PATH is absent from the tree
// rather than empty.
const TreeCase kTreeCases[] = {
    {"NoFile", nullptr, false, "T:\\targets", "F:\\shipped", "<none>"},
    {"NoFileWithQorconf", nullptr, true, "T:\\targets", "<none>", "<none>"},
    {"FileChoosesTheProcessor", "PROCESSOR=CORVEL_B\n", false, "T:\\targets", "F:\\shipped", "CORVEL_B"},
    {"FileKeepsItsTargetDir", "TARGET_DIR=C:\\mine\n", false, "C:\\mine", "F:\\shipped", "<none>"},
    {"FileKeepsItsSearchPath", "TOOLCONF_PATH=C:\\boards;C:\\more\n", false, "T:\\targets", "C:\\boards;C:\\more",
     "<none>"},
    {"AnEmptyTargetDirIsFilled", "TARGET_DIR=\n", false, "T:\\targets", "F:\\shipped", "<none>"},
};

class TreeContents : public ConfigurationTree, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeContents, UserSettingsWinOverTheDefaults) {
  const TreeCase &c = GetParam();
  // make has already recorded the failure; returning keeps value from looking tags up in a null
  // tree.
  if (!make(c.file, c.qorconf_set)) return;
  EXPECT_EQ(value("TARGET_DIR"), c.target_dir);
  EXPECT_EQ(value("TOOLCONF_PATH"), c.toolconf_path);
  EXPECT_EQ(value("PROCESSOR"), c.processor);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeContents, ::testing::ValuesIn(kTreeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigurationTree, AFileThatEndsEarlyIsRefused) {
  FILE *file = fopen(kFile, "wb");
  ASSERT_NE(file, nullptr);
  // The first line is a good setting, but the closing brace matches no opening one, and the whole
  // file is refused.
  fputs("PROCESSOR=CORVEL_B\n}\n", file);
  fclose(file);
  ConfigurationPlan plan;
  plan.file = kFile;
  std::string error;
  EXPECT_EQ(make_configuration(toolbox_, plan, error), nullptr);
  EXPECT_EQ(error, std::string("cannot read the configuration file '") + kFile + "'");
}

}  // namespace
}  // namespace debug_session

// Image paths of 127 and 128 characters, made for real so that the system has a
// short form for them: only the longer one is replaced by its short form.
#include <gtest/gtest.h>

#include <string>

#include "host_services.h"
#include "launch_rules.h"
#include "test_support.h"

namespace idelaunch {
namespace {

using idelaunch_test::read_file;
using idelaunch_test::ScratchFolder;

// Makes a file whose full path has exactly `length` characters, in a folder
// with a long name, and answers its path.
std::string make_image(const ScratchFolder &scratch, size_t length, const std::string &content) {
  std::string folder = "Images of the project";
  scratch.make_folder(folder);
  size_t prefix = scratch.at(folder).size() + 1;
  EXPECT_LT(prefix + 20, length) << "the temporary folder's path is too long for this test";
  std::string name = std::string(length - prefix - 4, 'l') + ".zof";
  return scratch.write_file(folder + "\\" + name, content);
}

PathQuestions system_questions() { return PathQuestions{host::directory_exists, host::short_path}; }

TEST(ShortForm, PathOf127CharactersIsPassedAsGiven) {
  ScratchFolder scratch;
  std::string path = make_image(scratch, 127, "image 127");
  ASSERT_EQ(path.size(), 127u);
  std::string argument = "\"" + path + "\"";
  LaunchPlan plan =
      plan_launch("vyx", read_arguments(" " + argument + " ,-exec &1", Mode::debug), system_questions());
  EXPECT_EQ(plan.command_line, "vyx -exec " + argument);
  EXPECT_EQ(plan.working_directory, scratch.at("Images of the project") + "\\");
}

TEST(ShortForm, PathOf128CharactersIsReplacedByItsShortForm) {
  ScratchFolder scratch;
  std::string path = make_image(scratch, 128, "image 128");
  ASSERT_EQ(path.size(), 128u);
  LaunchPlan plan =
      plan_launch("vyx", read_arguments(" \"" + path + "\" ,-exec &1", Mode::debug), system_questions());

  const std::string start = "vyx -exec ";
  ASSERT_EQ(plan.command_line.compare(0, start.size(), start), 0) << plan.command_line;
  std::string short_form = plan.command_line.substr(start.size());
  EXPECT_NE(short_form, path);
  EXPECT_LT(short_form.size(), 128u);
  EXPECT_EQ(short_form.find('"'), std::string::npos) << "the short form goes unquoted";
  EXPECT_EQ(short_form.find(' '), std::string::npos) << "a short form has no blanks";
  EXPECT_EQ(read_file(short_form), "image 128") << "the short form names the image";
  EXPECT_EQ(plan.working_directory, scratch.at("Images of the project") + "\\");
}

}  // namespace
}  // namespace idelaunch

// Tests of the file search order and of the shared text helpers.
#include "file_search.h"
#include "text_compare.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "process_environment.h"

namespace fs = std::filesystem;

namespace {

// Checks the order in which find_file_on_path looks through its places, and the small text helpers
// for comparing, matching, appending and copying. The fixture builds a scratch tree with one
// directory per searched place, points the environment variables at it and puts the surroundings
// back afterwards. Tests move the current directory and create files in chosen places, then
// compare the path that is found. The text helper tests need no fixture.
class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    start_dir_ = fs::current_path();
    root_ = fs::temp_directory_path() / "qor_search_test";
    fs::remove_all(root_);
    for (const char *d : {"var", "lib", "path", "elsewhere"}) fs::create_directories(root_ / d);
    set("QOR_TEST_DIRS", (root_ / "var").string());
    set("QORLIB", (root_ / "lib").string());
    // The old value is copied into a string at once, because the text getenv returns may change
    // when PATH is set below.
    saved_path_ = getenv("PATH") ? getenv("PATH") : "";
    set("PATH", (root_ / "path").string() + ";" + saved_path_);
  }
  void TearDown() override {
    // Leaving the tree comes first: Windows does not remove a directory that is a process's
    // current one.
    fs::current_path(start_dir_);
    set("QOR_TEST_DIRS", "");
    set("QORLIB", "");
    set("PATH", saved_path_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  static void set(const std::string &name, const std::string &value) { testkit::set_environment(name, value); }
  void touch(const fs::path &path) { std::ofstream(path) << "x"; }
  std::string in(const char *dir, const char *file) { return (root_ / dir).string() + host_path_separator() + file; }

  fs::path start_dir_, root_;
  std::string saved_path_;
};

// The files are made from the last place searched to the first, so each new one must win over
// those already there: PATH, then QORLIB, then the named variable, then the current directory,
// whose result carries no directory at all.
TEST_F(FileSearch, EachPlaceIsSearchedInOrder) {
  fs::current_path(root_ / "elsewhere");
  touch(root_ / "path" / "f.cnf");
  EXPECT_EQ(std::string(find_file_on_path(nullptr, "QOR_TEST_DIRS", "f", "cnf")), in("path", "f.cnf"));
  touch(root_ / "lib" / "f.cnf");
  EXPECT_EQ(std::string(find_file_on_path(nullptr, "QOR_TEST_DIRS", "f", "cnf")), in("lib", "f.cnf"));
  touch(root_ / "var" / "f.cnf");
  EXPECT_EQ(std::string(find_file_on_path(nullptr, "QOR_TEST_DIRS", "f", "cnf")), in("var", "f.cnf"));
  // Without the variable name the named variable is not searched.
  EXPECT_EQ(std::string(find_file_on_path(nullptr, nullptr, "f", "cnf")), in("lib", "f.cnf"));
  touch(root_ / "elsewhere" / "f.cnf");
  EXPECT_EQ(std::string(find_file_on_path(nullptr, "QOR_TEST_DIRS", "f", "cnf")), "f.cnf");
  // The extension is added after a dot only when one is given.
  EXPECT_EQ(find_file_on_path(nullptr, "QOR_TEST_DIRS", "f", nullptr), nullptr);
  EXPECT_EQ(std::string(find_file_on_path(nullptr, "QOR_TEST_DIRS", "f.cnf", nullptr)), "f.cnf");
}

TEST_F(FileSearch, TheHostProgramDirectoryComesSecond) {
  // The test program runs in its own directory: a file made there is found
  // beside the program once the current directory is elsewhere.
  std::string name = "qor_beside_program_test";
  // This relies on the tests being started in the program's own directory, since start_dir_ stands
  // for it here.
  touch(start_dir_ / (name + ".cnf"));
  fs::current_path(root_ / "elsewhere");
  // A rival in the named variable's directory shows that the program's directory is searched
  // before it.
  touch(root_ / "var" / (name + ".cnf"));
  const char *found = find_file_on_path(nullptr, "QOR_TEST_DIRS", name.c_str(), "cnf");
  ASSERT_NE(found, nullptr);
  // The files are compared, not the texts, because the same path can be spelled in more than one
  // way.
  EXPECT_TRUE(fs::equivalent(fs::path(found), start_dir_ / (name + ".cnf"))) << found;
  // This file lies outside root_, so TearDown would not remove it.
  fs::remove(start_dir_ / (name + ".cnf"));
}

TEST_F(FileSearch, NothingFoundMissingNamesAndOverlongCandidates) {
  fs::current_path(root_ / "elsewhere");
  EXPECT_EQ(find_file_on_path(nullptr, "QOR_TEST_DIRS", "absent", "cnf"), nullptr);
  EXPECT_EQ(find_file_on_path(nullptr, "QOR_TEST_DIRS", nullptr, "cnf"), nullptr);
  // A directory whose candidate would not fit the result buffer is passed
  // over, never cut to a shorter path that might name another file.
  touch(root_ / "var" / "g.cnf");
  // The list then holds an overlong directory, an empty entry between the two semicolons and the
  // good directory; the search has to get past the first two.
  std::string too_long = (root_ / "var").string() + "\\" + std::string(1100, 'd');
  set("QOR_TEST_DIRS", too_long + ";;" + (root_ / "var").string());
  EXPECT_EQ(std::string(find_file_on_path(nullptr, "QOR_TEST_DIRS", "g", "cnf")), in("var", "g.cnf"));
  // A directory is not a file.
  EXPECT_EQ(file_exists((root_ / "var").string().c_str()), 0);
  EXPECT_EQ(file_exists(in("var", "g.cnf").c_str()), 1);
  EXPECT_EQ(file_exists(nullptr), 0);
}

TEST(TextHelpers, CaseBlindCompares) {
  EXPECT_EQ(text_icmp("Main.C", "main.c"), 0);
  EXPECT_LT(text_icmp("abc", "abd"), 0);
  EXPECT_GT(text_icmp("b", "A"), 0);
  // The result is the difference of the upper-cased characters where the texts part: the
  // terminator 0 minus 'B' (66) gives -66.
  EXPECT_EQ(text_icmp("a", "ab"), -'B');
  EXPECT_EQ(text_nicmp("abcX", "ABCy", 3), 0);
  EXPECT_NE(text_nicmp("abcX", "ABCy", 4), 0);
  // The limit of 10 lies beyond both texts, so the compare has to stop at their terminators.
  EXPECT_EQ(text_nicmp("ab", "ab", 10), 0);
}

TEST(TextHelpers, WildcardMatch) {
  struct Row {
    const char *pattern, *text;
    int expected;
  };
  // The pattern must cover the whole text: "a*b" fails on "aXbY" because Y is left over, and "?*?"
  // needs at least two characters. Letters match without regard to case.
  const Row rows[] = {
      {"*.C", "Main.c", 1},    {"a?c", "ac", 0},   {"**", "", 1}, {"a?c", "aXc", 1}, {"*", "anything", 1},
      {"a*b*c", "aXbYbZc", 1}, {"a*b", "aXbY", 0}, {"", "", 1},   {"", "x", 0},      {"x", "", 0},
      {"*x*", "aaxaa", 1},     {"?*?", "a", 0},
  };
  for (const Row &row : rows)
    EXPECT_EQ(text_wildcard_match(row.pattern, row.text), row.expected) << row.pattern << " / " << row.text;
}

TEST(TextHelpers, BoundedAppendAndCopy) {
  char buffer[6] = "ab";
  // Four bytes remain after "ab", so "cde" and the terminator fit and the rest is dropped. The
  // returned pointer stands on the terminator, ready for another append.
  char *end = text_append_bounded(buffer + 2, buffer + sizeof buffer, "cdefgh");
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(end, buffer + 5);
  // With no room at all, not even a terminator may be written, and the position comes back
  // unchanged.
  EXPECT_EQ(text_append_bounded(buffer + 6, buffer + 6, "x"), buffer + 6);
  char *copy = text_dup("text");
  EXPECT_STREQ(copy, "text");
  free(copy);
  EXPECT_EQ(text_dup(nullptr), nullptr);
}

}  // namespace

// Configuration files that include themselves or each other: a file being
// read is not included again from inside itself, the files included in one
// read are bounded in number as well as in depth, and every such read ends at
// once with one line for each include it passed over.
#include "toolconf_internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "process_environment.h"
#include "small_stack.h"

namespace fs = std::filesystem;

namespace {

struct IncludeTreeDeleter {
  void operator()(ToolConf *t) const { ToolConf_Reset(t); }
};
using IncludeTree = std::unique_ptr<ToolConf, IncludeTreeDeleter>;

size_t occurrences(const std::string &text, const std::string &piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

std::string repeat(const std::string &piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string loop_line(const std::string &name) {
  return "#include loop at " + name + ": the file is already being read (ignored)\n";
}

class ConfigIncludes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qor_includes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    testkit::set_environment("QORCONF", dir_.string());
  }
  void TearDown() override {
    testkit::set_environment("QORCONF", "");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string write(const std::string &name, const std::string &text) {
    fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The three ways in: a path, a name found along QORCONF (with the
  // extension cnf), and an open stream as the simulator reads its files.
  enum class Way { Path, Name, Stream };

  // Reads the file `name` (which ends in ".cnf") into a new tree the way
  // asked; keeps what the reader printed.
  IncludeTree read(const std::string &name, Way way = Way::Path) {
    IncludeTree tree(ToolConf_New(-1));
    std::string path = (dir_ / name).string();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    ToolConf *result = nullptr;
    switch (way) {
      case Way::Path: result = ToolConf_ReadFromFile(tree.get(), path.c_str()); break;
      case Way::Name: result = ToolConf_Read(tree.get(), nullptr, name.substr(0, name.size() - 4).c_str()); break;
      case Way::Stream: {
        FILE *stream = fopen(path.c_str(), "r");
        result = stream ? toolconf_read_stream(tree.get(), stream) : nullptr;
        if (stream) fclose(stream);
        break;
      }
    }
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, tree.get()) << name;
    return tree;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(ConfigIncludes, AFileThatIncludesItselfTwiceIsReadOnceWithAWarningForEachInclude) {
  write("self.cnf", "#include self.cnf\n#include self.cnf\nSELF=1\n");
  for (Way way : {Way::Path, Way::Name, Way::Stream}) {
    IncludeTree tree = read("self.cnf", way);
    EXPECT_STREQ(ToolConf_Lookup(tree.get(), "SELF"), "1");
    EXPECT_EQ(err_, loop_line("self.cnf") + loop_line("self.cnf"));
  }
}

TEST_F(ConfigIncludes, TwoFilesThatIncludeEachOtherTwiceAreReadWithoutEnd) {
  write("a.cnf", "#include b.cnf\n#include b.cnf\nA=1\n");
  write("b.cnf", "#include a.cnf\n#include a.cnf\nB=1\n");
  IncludeTree tree = read("a.cnf");
  EXPECT_STREQ(ToolConf_Lookup(tree.get(), "A"), "1");
  EXPECT_STREQ(ToolConf_Lookup(tree.get(), "B"), "1");
  // b.cnf is read twice, once for each of a.cnf's includes (it is not being
  // read when the second begins); each time both of its includes of a.cnf
  // are passed over.
  EXPECT_EQ(err_, repeat(loop_line("a.cnf"), 4));
}

TEST_F(ConfigIncludes, AFileIsKnownAsBeingReadWhateverPathNamesIt) {
  fs::create_directories(dir_ / "sub");
  std::string other_spelling = (dir_ / "sub" / ".." / "c.cnf").generic_string();
  write("c.cnf", "#include \"" + other_spelling + "\"\nC=1\n");
  IncludeTree tree = read("c.cnf");
  EXPECT_STREQ(ToolConf_Lookup(tree.get(), "C"), "1");
  EXPECT_EQ(err_, loop_line(other_spelling));
}

TEST_F(ConfigIncludes, AFileIncludedOneAfterAnotherIsNotALoop) {
  write("part.cnf", "#debug part\n");
  write("twice.cnf", "#include part.cnf\n#include part.cnf\n");
  IncludeTree tree = read("twice.cnf");
  EXPECT_EQ(out_, "1:part1:part");
  EXPECT_EQ(err_, "");
}

TEST_F(ConfigIncludes, NoMoreThan1024FilesAreIncludedInOneRead) {
  write("leaf.cnf", "#debug x\n");
  write("top.cnf", repeat("#include leaf.cnf\n", 1030) + "TOP=1\n");
  IncludeTree tree = read("top.cnf");
  EXPECT_EQ(occurrences(out_, "1:x"), 1024u);
  EXPECT_EQ(err_,
            "#include limit of 1024 files in one read reached at leaf.cnf (it and every later #include ignored)\n");
  EXPECT_STREQ(ToolConf_Lookup(tree.get(), "TOP"), "1");
}

// Twelve distinct files, each including the next twice: without a bound on
// their number, a read of 4,095 files (and at 32 levels, of 2^32).
TEST_F(ConfigIncludes, FilesThatDoubleAtEveryLevelStopAtTheBound) {
  for (int level = 0; level < 12; ++level) {
    std::string next = "f" + std::to_string(level + 1) + ".cnf";
    write("f" + std::to_string(level) + ".cnf",
          "#debug f\n" + (level < 11 ? "#include " + next + "\n#include " + next + "\n" : std::string()));
  }
  IncludeTree tree = read("f0.cnf");
  // The top file and 1,024 included ones.  The includes are taken depth
  // first: f1.cnf is the first, and its first f2.cnf with the files under it
  // (2^10 - 1 of them in all) are the next 1,023, so the 1,025th is f1.cnf's
  // second f2.cnf.
  EXPECT_EQ(occurrences(out_, "1:f"), 1025u);
  EXPECT_EQ(err_,
            "#include limit of 1024 files in one read reached at f2.cnf (it and every later #include ignored)\n");
}

TEST_F(ConfigIncludes, IncludesNestNoDeeperThan32) {
  for (int level = 0; level < 40; ++level)
    write("g" + std::to_string(level) + ".cnf",
          "#include g" + std::to_string(level + 1) + ".cnf\nG" + std::to_string(level) + "=1\n");
  IncludeTree tree = read("g0.cnf");
  EXPECT_STREQ(ToolConf_Lookup(tree.get(), "G32"), "1");
  EXPECT_EQ(ToolConf_Lookup(tree.get(), "G33"), nullptr);
  EXPECT_EQ(err_, "#include nesting too deep at g33.cnf (ignored)\n");
}

// Every file of a chain 32 includes deep tests a condition nested in
// parentheses as deeply as conditions go (200): the read needs well under a
// 64 KB stack.
TEST_F(ConfigIncludes, AReadNestedToEveryBoundFitsASmallStack) {
  std::string condition = std::string(200, '(') + "DEEP" + std::string(200, ')');
  for (int level = 0; level <= 33; ++level)
    write("h" + std::to_string(level) + ".cnf", "DEEP=1\n#if " + condition + "\nH" + std::to_string(level) +
                                                    "=1\n#include h" + std::to_string(level + 1) + ".cnf\n#endif\n");
  IncludeTree tree(ToolConf_New(-1));
  std::string path = (dir_ / "h0.cnf").string();
  ToolConf *result = nullptr;
  ::testing::internal::CaptureStderr();
  testkit::SmallStackUse use =
      testkit::run_on_small_stack(64 * 1024, [&] { result = ToolConf_ReadFromFile(tree.get(), path.c_str()); });
  err_ = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
  EXPECT_EQ(result, tree.get());
  EXPECT_STREQ(ToolConf_Lookup(tree.get(), "H32"), "1");
  EXPECT_EQ(err_, "#include nesting too deep at h33.cnf (ignored)\n");
}

}  // namespace

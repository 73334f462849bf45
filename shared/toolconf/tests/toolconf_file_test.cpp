// Tests of configuration files: logical lines, blocks, conditional sections,
// includes, diagnostics and the writer's round trip.
#include "toolconf_internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

#include "process_environment.h"

namespace fs = std::filesystem;

namespace toolconf_file_test {
namespace {

// Checks how configuration text becomes a tree and how a tree becomes text again. The fixture
// writes the text to a file in a directory of its own, reads it into a new tree and keeps what was
// printed, so that a test can examine both the entries and the diagnostics. Trees are held by a
// pointer that releases them through ToolConf_Reset. Trees are compared through a sorted text
// form, since slot order depends on hashing. Tests that need QORCONF set it just around the read.
struct TreeDeleter {
  void operator()(ToolConf *t) const { ToolConf_Reset(t); }
};
using Tree = std::unique_ptr<ToolConf, TreeDeleter>;

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the directory, so tests running at the same time do not overwrite
    // each other's input.cnf.
    dir_ = fs::temp_directory_path() /
           ("qor_conf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string write(const std::string &name, const std::string &text) {
    fs::path path = dir_ / name;
    // Binary mode keeps the line ends exactly as the test wrote them.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path.string();
  }

  // Reads the text as a file into a new tree; keeps what the reader printed.
  Tree read(const std::string &text, bool expect_ok = true) {
    std::string path = write("input.cnf", text);
    Tree t(ToolConf_New(-1));
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    ToolConf *result = ToolConf_ReadFromFile(t.get(), path.c_str());
    // Both captures end here, before the check below, so its failure message is not swallowed. The
    // next read replaces out_ and err_.
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    // A failed read is only recorded, and the tree is returned all the same, since tests look at
    // what was read before the failure.
    EXPECT_EQ(result != nullptr, expect_ok) << text;
    return t;
  }

  fs::path dir_;
  std::string out_, err_;
};

// Tags, values and children in sorted order, for comparing two trees.
std::string canonical(ToolConf *t) {
  std::vector<std::string> lines;
  for (int i = 0; i < t->size; ++i) {
    const ToolConfEntry &slot = t->slots[i];
    // Slots without a live entry are passed over, so the size of the table does not affect the
    // result.
    if (!toolconf_is_live(&slot)) continue;
    std::string line = std::string(slot.tag) + (slot.value ? "=" + std::string(slot.value) : "");
    if (slot.child) line += "{" + canonical(slot.child) + "}";
    lines.push_back(line);
  }
  // Sorting makes trees equal that hold the same entries in different slots. A child's own lines
  // were sorted in the recursive call.
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string &line : lines) all += line + ";";
  return all;
}

std::string written(ToolConf *t) {
  fs::path path = fs::temp_directory_path() / "qor_conf_written.cnf";
  EXPECT_EQ(ToolConf_Write(t, path.string().c_str()), 1);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The stream is closed first because Windows refuses to remove a file that is open in this way.
  in.close();
  fs::remove(path);
  return text.str();
}

TEST_F(ConfigFile, EntriesAndBlocksReadAndWriteBack) {
  Tree t = read("A=1\n{ B\nC=2\n}\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "A"), "1");
  ToolConf *b = ToolConf_FlatChild(t.get(), "B");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(ToolConf_FlatLookup(b, "C"), "2");
  EXPECT_EQ(err_, "");
  // A hashes to slot 1885 & 15 = 13 and B to 29 * 66 = 1914, 1914 & 15 = 10:
  // B's block comes first in slot order.
  EXPECT_EQ(written(t.get()), "{ B\nC=2\n}\nA=1\n");
}

// The entries cover what the writer must carry over: blanks in a value, a tag without a value,
// nested blocks, a tag with both a value and a block (OUTER), and a very long line.
TEST_F(ConfigFile, WrittenTreesReadBackToTheSameTree) {
  Tree original(ToolConf_New(-1));
  ToolConf_Add(original.get(), "NAME=value with blanks");
  ToolConf_Add(original.get(), "FLAG");
  ToolConf_Add(original.get(), "OUTER:INNER:LEAF=0x10");
  ToolConf_Add(original.get(), "OUTER=outer value");
  ToolConf_Add(original.get(), std::string("LONG=" + std::string(100000, 'v')).c_str());
  // Forty more tags need more than the 16 slots of a new table, so the table has to grow as well.
  for (int i = 0; i < 40; ++i)
    ToolConf_Add(original.get(), ("K" + std::to_string(i) + "=" + std::to_string(i)).c_str());
  std::string text = written(original.get());
  Tree back = read(text);
  EXPECT_EQ(canonical(back.get()), canonical(original.get()));
  EXPECT_STREQ(ToolConf_Lookup(back.get(), "OUTER"), "outer value");
  EXPECT_STREQ(ToolConf_Lookup(ToolConf_Child(ToolConf_Child(back.get(), "OUTER"), "INNER"), "LEAF"), "0x10");
  EXPECT_EQ(std::string(ToolConf_Lookup(back.get(), "LONG")).size(), 100000u);
}

// Operators are taken from left to right without C's precedence, and a left side that settles the
// result ends the evaluation. In "A && B || Z" the undefined A makes the whole condition false,
// although Z is set. Values compare without regard to case, so X=on satisfies X==ON.
TEST_F(ConfigFile, ConditionsOnOptions) {
  struct Row {
    const char *condition;
    bool taken;
  };
  const Row rows[] = {
      {"X", true},           {"X==ON", true},        {"!X", false},       {"X!=on", false},
      {"!!X", true},         {"Y", false},           {"X==off", false},   {"X && Z==3", true},
      {"(A)&&X", false},     {"(A) && X", false},    {"X && !(A)", true}, {"A && !(B)", false},
      {"Z || A && B", true}, {"A && B || Z", false}, {"A || Z", true},    {"( X )", true},
  };
  for (const Row &row : rows) {
    std::string text = std::string("X=on\nZ=3\n#if ") + row.condition + "\nIN=1\n#else\nOUT=1\n#endif\n";
    Tree t = read(text);
    // Both tags are checked, which proves that exactly one branch was read.
    EXPECT_EQ(ToolConf_Lookup(t.get(), "IN") != nullptr, row.taken) << row.condition;
    EXPECT_EQ(ToolConf_Lookup(t.get(), "OUT") != nullptr, !row.taken) << row.condition;
    EXPECT_EQ(err_, "") << row.condition;
  }
}

// Comparing an undefined option is reported, while testing it alone, like Y in the test above, is
// quietly false.
TEST_F(ConfigFile, ConditionDiagnostics) {
  struct Row {
    const char *condition;
    const char *message;
  };
  const Row rows[] = {
      {"Y==1", "unknown option 'Y' - treating as false\n"},
      {"X=1", "bad expression 'X=1' - treating as false\n"},
      {"X & X", "bad conjunction in 'X & X' - treating as false\n"},
      {"X X", "bad conjunction in 'X X' - treating as false\n"},
      // A false: the right side is never looked up, so no unknown-option messages.
      {"A && (B==1 || C==1)", ""},
      {"X || B==1", ""},
  };
  for (const Row &row : rows) {
    Tree t = read(std::string("X=on\n#if ") + row.condition + "\nIN=1\n#else\nOUT=1\n#endif\n");
    EXPECT_EQ(err_, row.message) << row.condition;
  }
}

TEST_F(ConfigFile, ElifElseChains) {
  // The last two conditions both hold, but a chain takes one branch at most, so "again" must be
  // skipped.
  Tree t = read("V=2\n#if V==1\nR=one\n#elif V==2\nR=two\n#elif V==2\nR=again\n#else\nR=other\n#endif\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "R"), "two");
  t = read("#if NONE\nR=one\n#elif ALSO_NONE\nR=two\n#else\nR=else\n#endif\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "R"), "else");
  t = read("#if NONE\n#else\nR=first\n#else\nR2=second\n#endif\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "R"), "first");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "R2"), "second");  // the ignored #else leaves the branch active
  EXPECT_EQ(err_, "#else not inside #if (ignored)\n");
  t = read("#elif X\n#else\nR=1\n");
  EXPECT_EQ(err_, "#elif not inside #if (ignored)\n#else not inside #if (ignored)\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "R"), "1");
}

// Inside a false section the nested #else must not become active, which would add E, and the
// nested #endif must close only its own section, or F would be read. The absent include file
// causes no message because the line is not acted on.
TEST_F(ConfigFile, InactiveSectionsDropBlocksIncludesAndNestedSections) {
  Tree t =
      read("#if NONE\n{ B\nC=1\n}\n#include missing.cnf\n#if NONE\nD=1\n#else\nE=1\n#endif\nF=1\n#endif\nG=1\n");
  EXPECT_EQ(ToolConf_Lookup(t.get(), "B"), nullptr);
  EXPECT_EQ(ToolConf_Lookup(t.get(), "C"), nullptr);
  EXPECT_EQ(ToolConf_Lookup(t.get(), "E"), nullptr);
  EXPECT_EQ(ToolConf_Lookup(t.get(), "F"), nullptr);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "G"), "1");
  EXPECT_EQ(err_, "");
}

TEST_F(ConfigFile, DebugLinesPrintTheActiveState) {
  Tree t = read("#if NONE\n#debug hello\n#endif\n#debug  world  \n");
  // The state, 0 or 1, is printed even in a false section, and no line end follows. One blank
  // after the word is dropped, a second is kept, and trailing blanks are removed.
  EXPECT_EQ(out_, "0:hello1: world");
}

// The read answers null, yet the entries before the surplus #endif stay in the caller's tree. A
// surplus closing brace ends the read in the same way and with the same message.
TEST_F(ConfigFile, PrematureEndStopsTheReadButKeepsWhatWasRead) {
  Tree t = read("A=1\n#endif\nB=2\n", false);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "A"), "1");
  EXPECT_EQ(ToolConf_Lookup(t.get(), "B"), nullptr);
  std::string path = (dir_ / "input.cnf").string();
  EXPECT_EQ(err_, "error - premature end (extra #endif?) in file " + path + "\n");
  t = read("A=1\n}\n", false);
  EXPECT_EQ(err_, "error - premature end (extra #endif?) in file " + path + "\n");
}

TEST_F(ConfigFile, UnterminatedBlocksAndSectionsEndAtTheEndOfTheFile) {
  // The condition sees the entries of the block being read: C is defined inside B, so D is taken.
  // The last line counts although no line end follows it.
  Tree t = read("{ B\nC=2\n#if C\nD=3");
  ToolConf *b = ToolConf_FlatChild(t.get(), "B");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(ToolConf_FlatLookup(b, "C"), "2");
  EXPECT_STREQ(ToolConf_FlatLookup(b, "D"), "3");
  EXPECT_EQ(err_, "");
}

TEST_F(ConfigFile, LogicalLines) {
  // A backslash at the end joins the next line, even an empty one: CUT takes the blank line and
  // stays "x", and NEXT is still an entry of its own. Blanks around tag and value are removed, and
  // comment lines add no tag, which leaves four.
  Tree t = read("  ; a comment\n   \n\nVALUE=abc\\\ndef\nCUT=x\\\n\nNEXT=1\n\tSPACED = y \t\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "VALUE"), "abcdef");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "CUT"), "x");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "NEXT"), "1");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "SPACED"), "y");
  EXPECT_EQ(ToolConf_NumberOfTags(t.get()), 4);
  // A joined line longer than any piece, with the join at a piece boundary.
  std::string first(255, 'a');
  std::string second(300, 'b');
  t = read("LONG=" + first + "\\\n" + second + "\n");
  EXPECT_EQ(std::string(ToolConf_Lookup(t.get(), "LONG")), first + second);
}

// The messages follow the order of the faulty lines, and none of them stops the read. The nameless
// block is skipped up to its closing brace, so INSIDE does not end up in the outer tree.
TEST_F(ConfigFile, ControlAndBlockDiagnostics) {
  Tree t = read("#pragma x\n{\nINSIDE=1\n}\n#include\n#include \"unterminated\nAFTER=1\n");
  EXPECT_EQ(err_,
            "unrecognised control 'pragma x' - ignored\n"
            "badly formed sub-block entry - '{'\n"
            "unrecognised control 'include' - ignored\n"
            "bad #include directive (ignored)\n");
  EXPECT_EQ(ToolConf_Lookup(t.get(), "INSIDE"), nullptr);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "AFTER"), "1");
}

TEST_F(ConfigFile, IncludesAreFoundAlongQorconf) {
  fs::path include_dir = dir_ / "inc";
  fs::create_directories(include_dir);
  std::ofstream(include_dir / "part.txt") << "FROM_INCLUDE=1\n{ SUB\nX=2\n}\n";
  std::ofstream(include_dir / "bad.txt") << "EARLY=1\n#endif\nLATE=1\n";
  std::ofstream(include_dir / "self.txt") << "#include self.txt\nSELF=1\n";
  // The first directory does not exist, so the search has to go on to the second entry.
  testkit::set_environment("QORCONF", "C:\\no\\such\\dir;" + include_dir.string());
  // An included file adds to the block that holds the #include, here HOLDER. The surplus #endif in
  // bad.txt ends that file only: EARLY stays, LATE is lost, and the outer file goes on.
  Tree t = read("{ HOLDER\n#include part.txt\n}\n#include \"bad.txt\"\n#include nothere.txt\n#include self.txt\n");
  // QORCONF is emptied before the first ASSERT, which would leave the test and hand the value on
  // to later tests.
  testkit::set_environment("QORCONF", "");
  ToolConf *holder = ToolConf_FlatChild(t.get(), "HOLDER");
  ASSERT_NE(holder, nullptr);
  EXPECT_STREQ(ToolConf_FlatLookup(holder, "FROM_INCLUDE"), "1");
  EXPECT_STREQ(ToolConf_Lookup(ToolConf_FlatChild(holder, "SUB"), "X"), "2");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "EARLY"), "1");
  EXPECT_EQ(ToolConf_Lookup(t.get(), "LATE"), nullptr);
  // Only the inner #include of self.txt is ignored; the rest of the file is read once.
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "SELF"), "1");
  EXPECT_NE(err_.find("#include error - premature end (extra #endif?) in bad.txt\n"), std::string::npos) << err_;
  EXPECT_NE(err_.find("#include config file nothere.txt not found\n"), std::string::npos) << err_;
  EXPECT_NE(err_.find("#include loop at self.txt: the file is already being read (ignored)\n"), std::string::npos)
      << err_;
}

TEST_F(ConfigFile, ReadFindsTheNameWithTheCnfExtensionAlongQorconf) {
  std::ofstream(dir_ / "board.cnf") << "BOARD=qor\n";
  testkit::set_environment("QORCONF", dir_.string());
  // With no tree passed in, a new one is made, and the caller has to release it, as the
  // ToolConf_Reset below does.
  ToolConf *made = ToolConf_Read(nullptr, nullptr, "board");
  ToolConf *missing = ToolConf_Read(nullptr, nullptr, "no_such_board");
  testkit::set_environment("QORCONF", "");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(ToolConf_Lookup(made, "BOARD"), "qor");
  EXPECT_EQ(made->size, 16);
  ToolConf_Reset(made);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(ToolConf_ReadFromFile(nullptr, "x"), nullptr);
  Tree t(ToolConf_New(-1));
  EXPECT_EQ(ToolConf_ReadFromFile(t.get(), nullptr), nullptr);
  EXPECT_EQ(ToolConf_ReadFromFile(t.get(), (dir_ / "absent.cnf").string().c_str()), nullptr);
}

// At these depths, code that used one nested call per level could run out of stack. That concerns
// reading the blocks and also releasing the tree when t is replaced.
TEST_F(ConfigFile, DeepNestingOfBlocksSectionsAndParentheses) {
  const int depth = 20000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{ L\n";
  text += "LEAF=1\n";
  for (int i = 0; i < depth; ++i) text += "}\n";
  text += "X=1\n";
  // Both conditions are true, so every section stays active down to the innermost line.
  for (int i = 0; i < depth; ++i) text += (i % 2 ? "#if X\n" : "#if !NONE\n");
  text += "IN_SECTIONS=1\n";
  for (int i = 0; i < depth; ++i) text += "#endif\n";
  text += "AFTER=1\n";
  Tree t = read(text);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "AFTER"), "1");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "IN_SECTIONS"), "1");
  ToolConf *level = t.get();
  for (int i = 0; i < depth && level; ++i) level = ToolConf_FlatChild(level, "L");
  EXPECT_STREQ(ToolConf_FlatLookup(level, "LEAF"), "1");

  std::string parens(50, '('), closes(50, ')');
  t = read("X=1\n#if " + parens + "X" + closes + "\nIN=1\n#endif\n");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "IN"), "1");
  // These parentheses are never closed, so the condition counts as false and is reported; the read
  // itself still succeeds.
  std::string deep(100000, '(');
  t = read("X=1\n#if " + deep + "X\nIN=1\n#endif\n");
  EXPECT_EQ(ToolConf_Lookup(t.get(), "IN"), nullptr);
  EXPECT_NE(err_.find("bad conjunction in"), std::string::npos);
}

TEST_F(ConfigFile, WriteFailsWhenTheFileCannotBeMade) {
  Tree t(ToolConf_New(-1));
  // The directory no_dir was never made, so the file cannot be created and the writer answers 0
  // instead of 1.
  EXPECT_EQ(ToolConf_Write(t.get(), (dir_ / "no_dir" / "x.cnf").string().c_str()), 0);
}

}  // namespace
}  // namespace toolconf_file_test

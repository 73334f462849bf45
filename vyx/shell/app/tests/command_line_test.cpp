// The command line: each case parses one argument vector and reads the
// parse's outcome, the one box it shows (or none) and the members it set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "tev3_app.h"
#include "window_harness.h"

namespace {

// Splits at white space, so a case cannot give an argument that itself holds a space. An empty
// line still yields one element, the program's name, which takes the place of argument 0.
std::vector<std::string> Words(const std::string &line) {
  std::vector<std::string> words{"vyx.exe"};
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Parses the words (the program's name put first); the boxes it showed.
std::vector<std::string> Parse(CAppCommandLineInfo &info, const std::string &line) {
  std::vector<std::string> words = Words(line);
  // These pointers reach into the strings of words, so that vector must stay unchanged and alive
  // until the parse has returned.
  std::vector<const char *> argv;
  for (const std::string &word : words) argv.push_back(word.c_str());
  // The list of boxes belongs to the test application and outlives a single parse. Without the
  // clearing, the counts of exactly one box or none would include boxes of earlier cases.
  testkit::TestApp::boxes().clear();
  info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  return testkit::TestApp::boxes();
}

// GetCurrentDirectoryA ends its result with a backslash only for a drive's root, hence the test
// before one is added: "C:\work" gives "C:\work\app.zof" and "C:\" gives "C:\app.zof".
std::string InCurrentDirectory(const char *name) {
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  std::string path(directory);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

struct ErrorCase {
  const char *line;
  const char *box;
};

// Pairs that exclude each other are tried in both orders. For -exec, -debug and -script the box
// names the later option first, so "-exec -debug" complains of "-debug and -exec"; for
// -restore_default and -session the text is the same either way. A word that names an option is
// not taken as a file name, as "-session -halt" shows. In "-hal -help" the parse stops at the
// first error, or the usage would be a second box.
TEST(CommandLineTest, EachErrorShowsOneBoxAndFailsTheParse) {
  const ErrorCase cases[] = {
      {"-hal", "Invalid option found: -hal"},
      {"-", "Invalid option found: -"},
      {"-exec -debug", "ERROR: -debug and -exec cannot be specified at the same time"},
      {"-debug -exec", "ERROR: -exec and -debug cannot be specified at the same time"},
      {"-script s.txt -exec", "ERROR: -exec and -script cannot be specified at the same time"},
      {"-exec -script s.txt", "ERROR: -script and -exec cannot be specified at the same time"},
      {"-debug -script s.txt", "ERROR: -script and -debug cannot be specified at the same time"},
      {"-script s.txt -debug", "ERROR: -debug and -script cannot be specified at the same time"},
      {"-session", "ERROR: A session filename must follow -session"},
      {"-session -halt", "ERROR: A session filename must follow -session"},
      {"-restore_default -session a.ses",
       "ERROR: -restore_default and -session cannot be specified at the same time"},
      {"-session a.ses -restore_default",
       "ERROR: -restore_default and -session cannot be specified at the same time"},
      {"-script -exec", "ERROR: A script filename must follow -script"},
      {"-script", "ERROR: A script filename must follow -script"},
      {"-hal -help", "Invalid option found: -hal"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.line);
    CAppCommandLineInfo info;
    std::vector<std::string> boxes = Parse(info, c.line);
    EXPECT_TRUE(info.HasFailed());
    // The assertion ends the whole test when it fails, because reading boxes[0] of an empty list
    // would be out of bounds.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.box);
  }
}

// Asking for help counts as a failed parse although nothing is wrong with the line, and that is
// what ends the start. The usage is compared as a whole, so a change to its wording or line breaks
// has to be made here too.
TEST(CommandLineTest, HelpShowsTheUsageAndEndsTheStart) {
  CAppCommandLineInfo info;
  std::vector<std::string> boxes = Parse(info, "-help");
  EXPECT_TRUE(info.HasFailed());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Usage: vyx [ -nologo ] [ -logo ] \n[ -restore_default ] [ -clear_registry ] \n"
            "[ -session <session-filename> ] \n[ -halt ] [ -nohalt ] [ -attach ] \n"
            "[ [ -exec ] | [ -debug ] | [ -script <filename> ] ] \n"
            "[ <image filename> [ [ parm1] ... [parmN] ] ]\n\n"
            "-nologo - Turn off splash screen.\n-logo - Turn on splash screen.\n\n"
            "-restore_default - See printed documentation.\n-clear_registry - See printed documentation.\n\n"
            "-halt - Stop target when connecting.\n-nohalt - Do not stop target when connecting.\n"
            "-attach - Do not stop target when connecting, if possible.\n\n"
            "-exec - Execute primary image after everything has loaded.\n"
            "-debug - Run to breakpoint on main() after everything has loaded.\n"
            "-script <filename> - Execute script after everything has loaded.\n\n"
            "<image filename> - Name of image to load.\nparm1 .. parmN - Command line parameters for image.\n");
}

// What an accepted command line sets: the flags as one string of digits
// (logo exec debug script halt nohalt attach clear restore session
// embedding automation).
struct AcceptedCase {
  const char *line;
  const char *flags;
};

// The order of the calls must match the digits of the case table: "-debug" sets the third one and
// gives "001000000000". A nonzero value of whatever size becomes '1'. The braced list needs a
// single element type, which the two casts to int ensure.
std::string Flags(const CAppCommandLineInfo &info) {
  std::string flags;
  for (int flag : {info.ShowLogo(), info.IsExec(), info.IsDebug(), info.IsScript(), info.IsHalt(), info.IsNoHalt(),
                   info.IsAttach(), info.IsClearRegistry(), info.IsRestoreDefault(), info.IsSession(),
                   int(info.IsEmbedding()), int(info.IsAutomation())})
    flags += flag ? '1' : '0';
  return flags;
}

// The first digit shows that the logo is on by default and that a later -logo undoes -nologo,
// while -exec turns it off even after -logo; -debug, -embedding and -automation turn it off too.
// Options such as -nohalt and -attach do not exclude each other here, so both digits are set. Case
// is ignored, and the registry option is accepted with a hyphen or an underscore.
TEST(CommandLineTest, AcceptedOptionsSetTheirMembers) {
  const AcceptedCase cases[] = {
      {"", "100000000000"},
      {"-LOGO -Halt", "100010000000"},
      {"-nologo -logo", "100000000000"},
      {"-logo -exec", "010000000000"},
      {"-debug", "001000000000"},
      {"-nohalt -attach", "100001100000"},
      {"-clear-registry", "100000010000"},
      {"-CLEAR_REGISTRY", "100000010000"},
      {"-restore_default", "100000001000"},
      {"-session a.ses", "100000000100"},
      {"-embedding", "000000000010"},
      {"-automation", "000000000001"},
  };
  for (const AcceptedCase &c : cases) {
    SCOPED_TRACE(c.line);
    CAppCommandLineInfo info;
    EXPECT_TRUE(Parse(info, c.line).empty());
    EXPECT_FALSE(info.HasFailed());
    EXPECT_EQ(Flags(info), c.flags);
  }
}

TEST(CommandLineTest, FileNamesAndImageArguments) {
  {
    // A word after -script that names no option is the script, made absolute.
    CAppCommandLineInfo info;
    // Compare "-script -exec" among the errors: the leading dash alone does not disqualify a word,
    // only a match with a known option does.
    EXPECT_TRUE(Parse(info, "-script -foo").empty());
    EXPECT_EQ(std::string(info.GetScriptFileName()), InCurrentDirectory("-foo"));
    EXPECT_EQ(info.ShowLogo(), 0);
  }
  {
    // After the image every word is an argument, options too.
    CAppCommandLineInfo info;
    // The -exec here belongs to the image, so the flag stays 0 and the logo, which the option
    // would turn off, stays on. The arguments come back joined by single spaces.
    EXPECT_TRUE(Parse(info, "app.zof -exec a b").empty());
    EXPECT_EQ(std::string(info.GetImageFileName()), InCurrentDirectory("app.zof"));
    EXPECT_EQ(std::string(info.GetImageArguments()), "-exec a b");
    EXPECT_EQ(info.IsExec(), 0);
    EXPECT_EQ(info.ShowLogo(), 1);
  }
  {
    // The session file is kept as given.
    CAppCommandLineInfo info;
    EXPECT_TRUE(Parse(info, "-session rel\\a.ses").empty());
    EXPECT_EQ(std::string(info.GetSessionFileName()), "rel\\a.ses");
  }
}

// The order on the line does not decide: -halt wins in "-halt -nohalt", where it is first, and in
// "-attach -halt", where it is last. After it -nohalt outranks -attach, and 0 means that none of
// the three was given.
TEST(CommandLineTest, ConnectModeFollowsThePrecedenceOfTheOptions) {
  const struct {
    const char *line;
    int mode;
  } cases[] = {{"", 0}, {"-halt -nohalt", 1}, {"-nohalt -attach", 2}, {"-attach", 3}, {"-attach -halt", 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    CAppCommandLineInfo info;
    Parse(info, c.line);
    EXPECT_EQ(CTEV3App::ConnectModeOf(info), c.mode);
  }
}

// Names are looked up without their dash. An id of 0 in the table marks a name that must not be
// found: "hel" is only a beginning of an option's name and "helpx" runs past its end.
TEST(CommandLineTest, FindOptionIgnoresCaseAndNeedsTheWholeName) {
  const struct {
    const char *name;
    int id;
  } cases[] = {
      {"SeSsIoN", OPTION_Session}, {"clear-registry", OPTION_ClearRegistry}, {"hel", 0}, {"helpx", 0}, {"", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as null so that a lookup without a match, which leaves it so, reads as id 0 below.
    const CommandLineOption *option = nullptr;
    EXPECT_EQ(CAppCommandLineInfo::FindOption(option, c.name), c.id ? 1 : 0);
    EXPECT_EQ(option ? option->nOptionId : 0, c.id);
  }
}

}  // namespace

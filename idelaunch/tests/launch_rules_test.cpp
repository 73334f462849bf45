// The helper's decisions over texts: its own name, the image argument and the
// template, the template's expansion, the plan of the new process and the
// console output test.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launch_rules.h"
#include "text_lines.h"

namespace idelaunch {
namespace {

// ---- The helper's own name ----

struct NameCase {
  const char *label;
  const char *program_path;
  // The suffix decides the mode without regard to case: _idedbg gives debug, _iderun gives run,
  // and a name with neither is plain.
  Mode mode;
  // The part of the file name before the suffix, with its case kept: TEV_IDERUN.EXE gives "TEV".
  // It is empty in plain mode, and also when the suffix is the whole name.
  const char *program;
  // False in this table only for vyx and the superseded tev, in either case. A plain name and an
  // empty program both expect a console.
  bool opens_console;
  // Asked of the chosen program and not of the path, so "TEV" and "tev" must both count.
  bool superseded;
};

// The folder, the quotes and the text from the last dot are set aside before the suffix is looked
// for. "C:\tools\vyx_idedbg.v2.exe" leaves "vyx_idedbg.v2", which does not end in the suffix, so
// the name is plain. A dot in a folder must not be taken for the extension, and a suffix in a
// folder name does not count. The suffixes have seven characters, so a stem such as "ab" is too
// short to hold one.
const NameCase kNameCases[] = {
    {"DebugSuffixInCapitals", "vyx_IDEDBG.EXE", Mode::debug, "vyx", false, false},
    {"RunSuffixStartsQorsdInAConsole", "qorsd_iderun.exe", Mode::run, "qorsd", true, false},
    {"NoSuffixIsPlain", "plain.exe", Mode::plain, "", true, false},
    {"FewerThanSevenCharactersIsPlain", "ab.exe", Mode::plain, "", true, false},
    {"SupersededDebuggerInCapitals", "TEV_IDERUN.EXE", Mode::run, "TEV", false, true},
    {"ExtensionlessNameInADottedFolder", "C:\\tools.v2\\vyx_idedbg", Mode::debug, "vyx", false, false},
    {"QuotedPathWithBlanks", "\"C:\\Program Files\\Forgeline\\qorsd_idedbg.exe\"", Mode::debug, "qorsd", true,
     false},
    {"MixedCaseRunSuffixInAFolder", "C:\\IDE\\bin\\Vyx_IdeRun.exe", Mode::run, "Vyx", false, false},
    {"SupersededDebuggerInAFolder", "D:\\Forgeline\\tev_idedbg.exe", Mode::debug, "tev", false, true},
    {"OtherProgramGetsAConsole", "C:\\bin\\x_idedbg.exe", Mode::debug, "x", true, false},
    {"SuffixAloneStartsNothing", "_idedbg.exe", Mode::debug, "", true, false},
    {"OnlyTheLastDotStartsTheExtension", "C:\\tools\\vyx_idedbg.v2.exe", Mode::plain, "", true, false},
    {"SuffixInADottedFolderIsNotTheName", "C:\\x_idedbg.d\\launch", Mode::plain, "", true, false},
    {"LongerSuffixIsNotTheSuffix", "qorsd_idedbgx.exe", Mode::plain, "", true, false},
    {"LongNameWithoutSuffix", "C:\\Forge\\ide.exe", Mode::plain, "", true, false},
};

class ProgramNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProgramNames, PickModeProgramAndConsole) {
  const NameCase &c = GetParam();
  NameChoice choice = choose_by_program_path(c.program_path);
  EXPECT_EQ(choice.mode, c.mode);
  EXPECT_EQ(choice.program, c.program);
  EXPECT_EQ(choice.opens_console, c.opens_console);
  EXPECT_EQ(is_superseded_debugger(choice.program), c.superseded);
}

// The labels become the test names, so each must be unique within its table and hold only letters,
// digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Table, ProgramNames, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase> &info) { return info.param.label; });

// The two functions cut the line at the same place and lose nothing: the quotes stay with the
// first argument and the separating blank stays at the head of the rest. That is why the tails
// given to read_arguments below begin with a blank.
TEST(CommandLineSplit, TheProgramPathEndsAtTheFirstBlankOutsideQuotes) {
  const char *line = "\"C:\\Program Files\\Forgeline\\qorsd_iderun.exe\" \"a b.zof\" ,x";
  EXPECT_EQ(first_argument(line), "\"C:\\Program Files\\Forgeline\\qorsd_iderun.exe\"");
  EXPECT_EQ(after_first_argument(line), " \"a b.zof\" ,x");
  EXPECT_EQ(first_argument("vyx_idedbg.exe"), "vyx_idedbg.exe");
  EXPECT_EQ(after_first_argument("vyx_idedbg.exe"), "");
  EXPECT_EQ(first_argument("launch.exe\tapp.zof"), "launch.exe");
}

// ---- The image argument and the template ----

struct TailCase {
  const char *label;
  Mode mode;
  const char *tail;
  // False only when the tail is empty or all blanks; both texts are then expected to be empty as
  // well.
  bool has_argument;
  // The argument keeps its quotes, because the expansion puts it into the new command line as it
  // stands.
  const char *image_argument;
  // The field chosen by the mode, before any ampersand is expanded. Blanks at its ends belong to
  // it.
  const char *template_text;
};

// The image ends at the first blank outside quotes, and the next character that is not a blank
// becomes the delimiter, whichever it is. In " app.zof |first|second|third" the bar delimits, so
// run mode takes "second" and the third field is ignored. Debug and plain take field 1. Without a
// blank before it a comma is part of the image, as in "app.zof,a,b". The file prefix goes only
// when a quote precedes it and three slashes follow the colon; the opening quote stays.
const TailCase kTailCases[] = {
    {"DebugTakesField1", Mode::debug, " app.zof ,-exec &1,-run &1", true, "app.zof", "-exec &1"},
    {"RunTakesField2", Mode::run, " app.zof ,-exec &1,-run &1", true, "app.zof", "-run &1"},
    {"PlainTakesField1", Mode::plain, " app.zof ,qorsd &1,-run &1", true, "app.zof", "qorsd &1"},
    {"BarDelimiter", Mode::run, " app.zof |first|second|third", true, "app.zof", "second"},
    {"SemicolonDelimiterAfterQuotedImageWithBlanks", Mode::debug, " \"C:\\My Projects\\app.zof\" ;-nologo &1;-go",
     true, "\"C:\\My Projects\\app.zof\"", "-nologo &1"},
    {"MissingField2IsEmpty", Mode::run, " app.zof ,only one", true, "app.zof", ""},
    {"EmptyField1", Mode::debug, " app.zof ,,second", true, "app.zof", ""},
    {"NothingAfterTheImage", Mode::debug, " app.zof", true, "app.zof", ""},
    {"OnlyBlanksAfterTheImage", Mode::run, " app.zof   ", true, "app.zof", ""},
    {"BlanksInsideAFieldStay", Mode::debug, " app.zof , -a &1 ,b", true, "app.zof", " -a &1 "},
    {"DelimiterWithoutBlankBelongsToTheImage", Mode::debug, " app.zof,a,b", true, "app.zof,a,b", ""},
    {"TabsAreBlanks", Mode::run, "\tapp.zof\t;a;b", true, "app.zof", "b"},
    {"QuotedFileUrlLosesItsPrefix", Mode::debug, " \"file:///C:/work/app.zof\" ,&1", true, "\"C:/work/app.zof\"",
     "&1"},
    {"UnquotedFileUrlStays", Mode::debug, " file:///C:/work/app.zof ,&1", true, "file:///C:/work/app.zof", "&1"},
    {"OtherUrlFormStays", Mode::debug, " \"file://C:/app.zof\" ,&1", true, "\"file://C:/app.zof\"", "&1"},
    {"NoArgument", Mode::plain, "", false, "", ""},
    {"OnlyBlanksIsNoArgument", Mode::debug, "   ", false, "", ""},
};

class CommandTails : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTails, GiveImageArgumentAndTemplate) {
  const TailCase &c = GetParam();
  LaunchArguments arguments = read_arguments(c.tail, c.mode);
  EXPECT_EQ(arguments.has_argument, c.has_argument);
  EXPECT_EQ(arguments.image_argument, c.image_argument);
  EXPECT_EQ(arguments.template_text, c.template_text);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandTails, ::testing::ValuesIn(kTailCases),
                         [](const ::testing::TestParamInfo<TailCase> &info) { return info.param.label; });

// ---- Template expansion ----

struct ExpansionCase {
  const char *label;
  const char *template_text;
  const char *expansion;
};

// The image argument of these cases is "C:\A B\app.zof", quotes included.
const ExpansionCase kExpansionCases[] = {
    {"AmpersandOneIsTheImageArgument", "&1", "\"C:\\A B\\app.zof\""},
    {"TwoAmpersandsGiveOne", "&&", "&"},
    {"TrailingAmpersandEnds", "a&", "a"},
    {"AmpersandQuotesAnyOtherCharacter", "&x", "x"},
    {"AmpersandQuotesOtherDigits", "&2", "2"},
    {"ImageInsideOptions", "-exec &1 -nologo", "-exec \"C:\\A B\\app.zof\" -nologo"},
    {"QuotedAmpersandBeforeOne", "&&1", "&1"},
    {"ImageTwice", "&1&1", "\"C:\\A B\\app.zof\"\"C:\\A B\\app.zof\""},
    {"MixedEscapes", "a&&b&", "a&b"},
    {"LoneAmpersand", "&", ""},
    {"EmptyTemplate", "", ""},
};

class TemplateExpansion : public ::testing::TestWithParam<ExpansionCase> {};

// Pairs are read once from left to right and the result is not read again. In "&&1" the first two
// characters give "&", and the 1 that follows is ordinary text, so the result is "&1" and not the
// image. An ampersand with nothing after it vanishes.
TEST_P(TemplateExpansion, FollowsTheAmpersandRules) {
  EXPECT_EQ(expand_template(GetParam().template_text, "\"C:\\A B\\app.zof\""), GetParam().expansion);
}

INSTANTIATE_TEST_SUITE_P(Table, TemplateExpansion, ::testing::ValuesIn(kExpansionCases),
                         [](const ::testing::TestParamInfo<ExpansionCase> &info) { return info.param.label; });

// The blank after a program is there even when the expansion is empty, hence "qorsd " with its
// trailing blank. With no program the expansion is the whole command line, so a plain-mode
// template must name the program itself.
TEST(CommandLine, IsProgramBlankExpansionOrTheExpansionAlone) {
  EXPECT_EQ(command_line_for("vyx", "-exec app.zof"), "vyx -exec app.zof");
  EXPECT_EQ(command_line_for("qorsd", ""), "qorsd ");
  EXPECT_EQ(command_line_for("", "qorsd app.zof"), "qorsd app.zof");
  EXPECT_EQ(command_line_for("", ""), "");
}

// Inputs far longer than any fixed buffer the helper might have had pass whole.
TEST(LongInputs, PassWholeThroughEveryStep) {
  // Four characters open the path, 5000 fill it, eight name the file and one quote closes it. The
  // sizes expected below rest on this sum.
  std::string image = "\"C:\\" + std::string(5000, 'd') + "\\app.zof\"";  // 5013 characters
  std::string template_text;
  for (int i = 0; i < 10; ++i) template_text += "-x &1 ";             // 60 characters
  // Run mode has to pass over the 3000 characters of field 1 to reach the template. The template
  // ends in a blank, which must survive as part of the field.
  std::string fields = std::string(3000, 'f') + "," + template_text;  // field 2 after 3000 characters
  LaunchArguments arguments = read_arguments(" " + image + " ," + fields, Mode::run);
  // The later checks mean nothing without an argument, so the test stops here if there is none.
  ASSERT_TRUE(arguments.has_argument);
  EXPECT_EQ(arguments.image_argument, image);
  EXPECT_EQ(arguments.template_text, template_text);

  std::string expansion = expand_template(arguments.template_text, arguments.image_argument);
  // Each "-x &1 " becomes three characters, the image and one blank, 5017 in all; ten of them make
  // 50170.
  EXPECT_EQ(expansion.size(), 10 * (3 + 5013 + 1));
  EXPECT_EQ(expansion.substr(0, 3 + 5013), "-x " + image);
  // The 6 is "qorsd" and the blank that joins it to the expansion.
  EXPECT_EQ(command_line_for("qorsd", expansion).size(), 6 + expansion.size());
}

// ---- The plan of the new process ----

// Answers the planning questions from fixed tables and records what was asked.
struct FakeSystem {
  // Compared as exact text, so an entry needs its closing separator and the same kind of slash
  // that the plan asks with.
  std::set<std::string> directories;
  // Given for whatever path is asked. Left empty, it stands for a system that has no short form.
  std::string short_form_answer;
  std::vector<std::string> directories_asked;
  std::vector<std::string> short_forms_asked;

  // Both answers work on this object through the captured pointer, so it must outlive the
  // questions and must not be copied or moved in between. The tests keep it as a local beside the
  // call to plan_launch.
  PathQuestions questions() {
    return PathQuestions{[this](const std::string &directory) {
                           directories_asked.push_back(directory);
                           return directories.count(directory) != 0;
                         },
                         [this](const std::string &path) {
                           short_forms_asked.push_back(path);
                           return short_form_answer;
                         }};
  }
};

// Builds the arguments directly, so that a plan can be tested apart from the splitting done by
// read_arguments.
LaunchArguments arguments_of(const std::string &image_argument, const std::string &template_text) {
  LaunchArguments arguments;
  arguments.has_argument = true;
  arguments.image_argument = image_argument;
  arguments.template_text = template_text;
  return arguments;
}

// The directory is asked for without the argument's quotes and with its closing backslash, while
// the command line keeps the quotes.
TEST(LaunchPlan, WorksInTheImagesDirectoryWhenItExists) {
  FakeSystem system;
  system.directories = {"C:\\work\\My Project\\"};
  LaunchPlan plan =
      plan_launch("vyx", arguments_of("\"C:\\work\\My Project\\app.zof\"", "-exec &1"), system.questions());
  EXPECT_EQ(plan.command_line, "vyx -exec \"C:\\work\\My Project\\app.zof\"");
  EXPECT_EQ(plan.working_directory, "C:\\work\\My Project\\");
}

// With no directories listed, the answer is no to any question. An empty working directory in the
// plan means that the new process stays in the helper's own.
TEST(LaunchPlan, KeepsTheHelpersDirectoryWhenTheImagesIsMissing) {
  FakeSystem system;
  LaunchPlan plan = plan_launch("qorsd", arguments_of("C:\\gone\\app.zof", "&1"), system.questions());
  EXPECT_EQ(system.directories_asked, std::vector<std::string>{"C:\\gone\\"});
  EXPECT_EQ(plan.working_directory, "");
  EXPECT_EQ(plan.command_line, "qorsd C:\\gone\\app.zof");
}

TEST(LaunchPlan, AsksNoDirectoryForABareFileName) {
  FakeSystem system;
  LaunchPlan plan = plan_launch("", arguments_of("app.zof", "qorsd &1"), system.questions());
  EXPECT_TRUE(system.directories_asked.empty());
  EXPECT_EQ(plan.working_directory, "");
  EXPECT_EQ(plan.command_line, "qorsd app.zof");
}

// Goes through read_arguments because the prefix is dropped there. The plan then has to accept the
// forward slash as a separator and hand it on unchanged.
TEST(LaunchPlan, UrlImageWorksInItsForwardSlashDirectory) {
  FakeSystem system;
  system.directories = {"C:/work/"};
  LaunchArguments arguments = read_arguments(" \"file:///C:/work/app.zof\" ,-exec &1", Mode::debug);
  LaunchPlan plan = plan_launch("vyx", arguments, system.questions());
  EXPECT_EQ(plan.working_directory, "C:/work/");
  EXPECT_EQ(plan.command_line, "vyx -exec \"C:/work/app.zof\"");
}

// A quoted image argument whose unquoted path has exactly `length` characters.
std::string quoted_image_of_length(size_t length) {
  // Five characters for "C:\p\" and four for ".zof"; a length of 127 leaves 118 for the filler.
  // The length must be at least 9, since the unsigned subtraction would wrap below that.
  std::string path = "C:\\p\\" + std::string(length - 5 - 4, 'n') + ".zof";
  return "\"" + path + "\"";
}

// Both plans share one system, so the first must ask nothing for the count of one after the second
// to hold.
TEST(LaunchPlan, ShortFormStandsForPathsOf128CharactersOrMore) {
  FakeSystem system;
  system.short_form_answer = "C:\\p\\NNNNNN~1.ZOF";

  LaunchPlan at127 = plan_launch("vyx", arguments_of(quoted_image_of_length(127), "-exec &1"), system.questions());
  EXPECT_EQ(at127.command_line, "vyx -exec " + quoted_image_of_length(127));
  EXPECT_TRUE(system.short_forms_asked.empty());

  // With its quotes the argument of 127 characters already has 129, so these two cases together
  // show that the limit counts the path without quotes.
  LaunchPlan at128 = plan_launch("vyx", arguments_of(quoted_image_of_length(128), "-exec &1"), system.questions());
  // The short form replaces the argument together with its quotes.
  EXPECT_EQ(at128.command_line, "vyx -exec C:\\p\\NNNNNN~1.ZOF");
  ASSERT_EQ(system.short_forms_asked.size(), 1u);
  EXPECT_EQ(system.short_forms_asked[0].size(), 128u);
}

// The argument is kept whole, quotes included, when the answer is empty.
TEST(LaunchPlan, LongPathWithoutShortFormKeepsTheArgument) {
  FakeSystem system;  // the system has no short form to give
  LaunchPlan plan = plan_launch("vyx", arguments_of(quoted_image_of_length(200), "&1"), system.questions());
  EXPECT_EQ(plan.command_line, "vyx " + quoted_image_of_length(200));
}

// Quotes are dropped wherever they stand, even in the middle of a path. The directory runs through
// the last slash of either kind, or through the drive's colon when there is no slash, and is empty
// for a bare name.
TEST(ImagePath, DropsEveryQuoteAndSplitsDriveAndDirectory) {
  EXPECT_EQ(image_path_of("\"C:\\A B\\app.zof\""), "C:\\A B\\app.zof");
  EXPECT_EQ(image_path_of("C:\\\"A B\"\\app.zof"), "C:\\A B\\app.zof");
  EXPECT_EQ(drive_and_directory_of("C:\\A B\\app.zof"), "C:\\A B\\");
  EXPECT_EQ(drive_and_directory_of("D:app.zof"), "D:");
  EXPECT_EQ(drive_and_directory_of("sub/app.zof"), "sub/");
  EXPECT_EQ(drive_and_directory_of("app.zof"), "");
  EXPECT_FALSE(wants_short_form(std::string(127, 'a')));
  EXPECT_TRUE(wants_short_form(std::string(128, 'a')));
}

// ---- Whether the console shows the child's output ----

struct OutputCase {
  const char *label;
  ConsolePosition before;
  ConsolePosition now;
  // The characters read from the console since the first position; blanks alone do not count as
  // output.
  const char *text_since;
  bool shows_output;
};

// A position is column, then row: {3, 4} to {7, 6} is across and down. A changed column shows
// output even if the text is blank. A changed row alone does not, since {0, 0} to {0, 2} may be
// only new lines; then a visible character must decide, as in LineWritten.
const OutputCase kOutputCases[] = {
    {"NothingWritten", {0, 0}, {0, 0}, "        ", false},
    {"OnlyNewLines", {0, 0}, {0, 2}, "                ", false},
    {"LineWritten", {0, 0}, {0, 1}, "Fake child output line   ", true},
    {"CursorMovedAcrossAndDown", {3, 4}, {7, 6}, "      ", true},
    {"CursorMovedUpAndBack", {10, 4}, {0, 0}, "      ", true},
    {"TextAfterTheCursorOnItsRow", {4, 2}, {9, 2}, "hello     ", true},
    {"NothingLeftToRead", {0, 0}, {0, 0}, "", false},
};

class ConsoleOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ConsoleOutput, IsSeenByCursorOrCharacters) {
  const OutputCase &c = GetParam();
  EXPECT_EQ(console_shows_output(c.before, c.now, c.text_since), c.shows_output);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleOutput, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase> &info) { return info.param.label; });

// ---- Texts ----

using testkit::lines_of;

// The logo: at least a slash and a backslash, nothing but slashes, backslashes
// and blanks.
bool is_logo(const std::string &text) {
  // Asking for both kinds of slash keeps an empty or blank text from passing as a logo.
  return text.find('/') != std::string::npos && text.find('\\') != std::string::npos &&
         text.find_first_not_of("/\\ ") == std::string::npos;
}

TEST(Banner, IsFiveLinesWithTheLogoBesideNameAndMotto) {
  std::vector<std::string> lines = lines_of(banner_text());
  // The lines are indexed below, so a shorter banner must stop the test here.
  ASSERT_EQ(lines.size(), 5u);
  const std::string name = "Forgeline IDE Run/Debug Helper";
  const std::string motto = "First catch your debugger. Make and serve.";
  // Guards the subtraction in the next lines: a line shorter than the name would make the unsigned
  // difference wrap.
  ASSERT_GT(lines[0].size(), name.size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - name.size()), name);
  EXPECT_TRUE(is_logo(lines[0].substr(0, lines[0].size() - name.size())));
  ASSERT_GT(lines[1].size(), motto.size());
  EXPECT_EQ(lines[1].substr(lines[1].size() - motto.size()), motto);
  EXPECT_TRUE(is_logo(lines[1].substr(0, lines[1].size() - motto.size())));
  for (const std::string &line : lines) EXPECT_LT(line.size(), 80u) << line;  // no line wraps in the console
}

}  // namespace
}  // namespace idelaunch

// The helper run for real: copies of idelaunch.exe named as a development
// environment names them, beside fake debuggers (a windowed build copied as
// vyx.exe, a console build as qorsd.exe) that log how they were started.  The
// test looks at the helper's console and presses SPACE through the console
// probe, as a user would.  Every wait has a time-out, so a helper that waits
// where it should not fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.h"
#include "time_limit.h"

namespace {

using namespace idelaunch_test;

// Bounds of waits for what must happen: reached only when it never does, so
// generous enough for a machine whose every core is busy (and longer still
// where CTest's limits are scaled).
const unsigned kHelperTimeMs = unsigned(testkit::time_limit_ms(60000));
const unsigned kProbeTimeMs = unsigned(testkit::time_limit_ms(60000));
const char kTerminatedTitle[] = "Process terminated. Press SPACE key to close window.";
const char kNotCreatedTitle[] = "Process not created. Press SPACE key to close window.";
const char kChildOutput[] = "Fake child output line";
const unsigned long kErrorFileNotFound = 2;

std::string in_quotes(const std::string &text) { return "\"" + text + "\""; }

class HelperRun : public ::testing::Test {
 protected:
  // Wine starts its desktop process when a display gets its first window, and
  // a program creating that first window counts as idle while it waits for
  // the desktop.  One window shown before the cases keeps that start-up out
  // of them.
  static void SetUpTestSuite() {
    if (environment("DISPLAY").empty()) return;
    set_environment("IDELAUNCH_FAKE_CHILD_LOG", "");
    Process first_window;
    if (first_window.start(in_quotes(program_directory() + "\\idelaunch_fake_windowed_child.exe") + " untitled:0",
                           std::string()))
      first_window.wait(kHelperTimeMs);
  }

  void SetUp() override {
    ASSERT_FALSE(environment("DISPLAY").empty())
        << "the helper's consoles are windows: run these tests with a display (for example under xvfb-run)";
    tools_ = scratch_.make_folder("tools");
    for (const char *name : {"vyx_idedbg.exe", "qorsd_iderun.exe", "tev_idedbg.exe", "launch.exe"})
      scratch_.copy_program("idelaunch.exe", std::string("tools\\") + name);
    scratch_.copy_program("idelaunch_fake_windowed_child.exe", "tools\\vyx.exe");
    scratch_.copy_program("idelaunch_fake_console_child.exe", "tools\\qorsd.exe");
    image_folder_ = scratch_.make_folder("images\\My Project");
    image_ = scratch_.write_file("images\\My Project\\app.zof", "image");
    start_folder_ = scratch_.make_folder("start");
    log_ = scratch_.at("child.log");
    set_environment("IDELAUNCH_FAKE_CHILD_LOG", log_);
  }

  void TearDown() override {
    // A windowed child stays until it is ended.
    std::map<std::string, std::string> log = read_key_values(log_);
    if (log.count("process")) end_process(std::stoul(log["process"]));
    helper_.end();
  }

  // Starts the helper by its own path, quoted, followed by `arguments`, in the
  // start folder.
  void start(const std::string &helper_path, const std::string &arguments,
             const std::string &application = std::string()) {
    ASSERT_TRUE(helper_.start(in_quotes(helper_path) + arguments, start_folder_, application))
        << "the system's code: " << helper_.start_error();
  }
  void start_tool(const std::string &name, const std::string &arguments) { start(tools_ + "\\" + name, arguments); }

  // The helper's exit code; a failure when it does not end in time.
  unsigned long answer() {
    if (!helper_.wait(kHelperTimeMs)) {
      ADD_FAILURE() << "the helper did not end within " << kHelperTimeMs << " ms";
      return 0xffffffff;
    }
    return helper_.exit_code();
  }

  std::map<std::string, std::string> child_log() {
    EXPECT_TRUE(file_exists(log_)) << "the child was started";
    return read_key_values(log_);
  }

  ConsoleView probe(const std::string &kind, const std::string &wanted, const std::string &keys) {
    return probe_console(helper_.id(), kind, wanted, keys, kProbeTimeMs);
  }

  ScratchFolder scratch_;
  Process helper_;
  std::string tools_, image_folder_, image_, start_folder_, log_;
};

TEST_F(HelperRun, WindowedDebuggerAnswers0AtOnceWithoutAConsole) {
  start_tool("vyx_idedbg.exe", " " + in_quotes(image_) + " ,window -exec &1,-run &1");
  EXPECT_EQ(answer(), 0u);
  std::map<std::string, std::string> log = child_log();
  EXPECT_EQ(log["command"], "vyx window -exec " + in_quotes(image_));
  EXPECT_EQ(log["directory"], image_folder_);
  EXPECT_EQ(log["parent_console"], "no");
  ASSERT_EQ(log.count("process"), 1u);
  EXPECT_TRUE(process_runs(std::stoul(log["process"]))) << "the helper did not wait for the debugger's end";
}

TEST_F(HelperRun, WindowedDebuggerKeepsTheStartFolderWhenTheImagesIsMissing) {
  std::string image = scratch_.at("no such folder\\app.zof");
  start_tool("vyx_idedbg.exe", " " + in_quotes(image) + " ,window &1");
  EXPECT_EQ(answer(), 0u);
  std::map<std::string, std::string> log = child_log();
  EXPECT_EQ(log["command"], "vyx window " + in_quotes(image));
  EXPECT_EQ(log["directory"], start_folder_);
}

TEST_F(HelperRun, WindowWithoutTitleIsWaitedForToItsEnd) {
  start_tool("vyx_idedbg.exe", " " + in_quotes(image_) + " ,untitled:4");
  EXPECT_EQ(answer(), 4u);
  EXPECT_EQ(child_log()["parent_console"], "no");
}

TEST_F(HelperRun, ExtensionlessHelperInADottedFolderStartsVyx) {
  scratch_.make_folder("tools\\tools.v2");
  std::string helper = scratch_.copy_program("idelaunch.exe", "tools\\tools.v2\\vyx_idedbg");
  scratch_.copy_program("idelaunch_fake_windowed_child.exe", "tools\\tools.v2\\vyx.exe");
  start(helper, " " + in_quotes(image_) + " ,window &1", helper);
  EXPECT_EQ(answer(), 0u);
  EXPECT_EQ(child_log()["command"], "vyx window " + in_quotes(image_));
}

TEST_F(HelperRun, RunnerWithOutputWaitsForTheSpaceRelease) {
  start_tool("qorsd_iderun.exe", " " + in_quotes(image_) + " ,-exec &1,print:7 &1");
  ConsoleView view = probe("title", kTerminatedTitle, "press");
  ASSERT_TRUE(view.seen) << "title: " << view.title;
  ASSERT_FALSE(view.rows.empty());
  EXPECT_EQ(view.rows[0], kChildOutput);

  // 'A' pressed and released and SPACE pressed: still waiting.
  EXPECT_FALSE(helper_.wait(700)) << "the helper ended before SPACE was released";

  EXPECT_TRUE(probe("title", kTerminatedTitle, "release").seen);
  EXPECT_EQ(answer(), 7u);
  std::map<std::string, std::string> log = child_log();
  EXPECT_EQ(log["command"], "qorsd print:7 " + in_quotes(image_));
  EXPECT_EQ(log["directory"], image_folder_);
  EXPECT_EQ(log["console"], "yes");
}

TEST_F(HelperRun, RunnerWithoutOutputAnswersWithoutWaiting) {
  start_tool("qorsd_iderun.exe", " " + in_quotes(image_) + " ,-exec &1,quiet:7");
  EXPECT_EQ(answer(), 7u);
  std::map<std::string, std::string> log = child_log();
  EXPECT_EQ(log["command"], "qorsd quiet:7");
  EXPECT_EQ(log["console"], "yes");
}

TEST_F(HelperRun, MissingDebuggerIsReportedWithTheSystemsCode) {
  std::string bare = scratch_.make_folder("bare");
  scratch_.copy_program("idelaunch.exe", "bare\\qorsd_iderun.exe");
  start(bare + "\\qorsd_iderun.exe", " \"X:\\Forge\\app.zof\" ;-exec &1;-run &1");
  ConsoleView view = probe("title", kNotCreatedTitle, "both");
  ASSERT_TRUE(view.seen) << "title: " << view.title;
  EXPECT_EQ(view.rows, (std::vector<std::string>{"Attempt to create process:", "qorsd -run \"X:\\Forge\\app.zof\"",
                                                 "failed!"}));
  EXPECT_EQ(answer(), kErrorFileNotFound);
  EXPECT_FALSE(file_exists(log_));
}

TEST_F(HelperRun, SupersededDebuggerExplainsAndAnswers2) {
  start_tool("tev_idedbg.exe", " \"file:///X:/Forge/app.zof\" ,&1,&1");
  ConsoleView view = probe("title", kNotCreatedTitle, "both");
  ASSERT_TRUE(view.seen) << "title: " << view.title;
  EXPECT_EQ(view.rows, (std::vector<std::string>{
                           "You attempted to launch Qor Debugger for Windows(Tev)",
                           "from Forgeline for Kestova 1.2",
                           "to debug or run the image",
                           "",
                           "\"X:/Forge/app.zof\"",
                           "",
                           "Qor Debugger for Windows(Tev) has been superceded by Vyx Debugger.",
                           "",
                           "Please upgrade your Project's Target Settings",
                           "for Qor Debugger and Qor Runner to use Vyx Debugger.",
                       }));
  EXPECT_EQ(answer(), 2u);
  EXPECT_FALSE(file_exists(log_)) << "nothing was started";
}

TEST_F(HelperRun, PlainNameStartsWhatField1NamesInAConsole) {
  start_tool("launch.exe", " " + in_quotes(image_) + " |qorsd quiet:5 &1|-run &1");
  EXPECT_EQ(answer(), 5u);
  std::map<std::string, std::string> log = child_log();
  EXPECT_EQ(log["command"], "qorsd quiet:5 " + in_quotes(image_));
  EXPECT_EQ(log["directory"], image_folder_);
  EXPECT_EQ(log["console"], "yes");
}

TEST_F(HelperRun, NoArgumentShowsTheBannerAndAnswers1) {
  start_tool("vyx_idedbg.exe", "");
  ConsoleView view = probe("text", "Forgeline IDE Run/Debug Helper", "both");
  ASSERT_TRUE(view.seen);
  ASSERT_EQ(view.rows.size(), 5u);
  const std::string name = "Forgeline IDE Run/Debug Helper";
  const std::string motto = "First catch your debugger. Make and serve.";
  ASSERT_GT(view.rows[0].size(), name.size());
  EXPECT_EQ(view.rows[0].substr(view.rows[0].size() - name.size()), name);
  EXPECT_EQ(view.rows[0].find_first_not_of("/\\ "), view.rows[0].size() - name.size()) << "the logo beside it";
  ASSERT_GT(view.rows[1].size(), motto.size());
  EXPECT_EQ(view.rows[1].substr(view.rows[1].size() - motto.size()), motto);
  EXPECT_EQ(answer(), 1u);
}

TEST_F(HelperRun, CommandLineTooLongForTheSystemIsReportedWithItsCode) {
  // Two thousand copies of an 18-character image argument: 36006 characters,
  // more than a new process may be given.
  const std::string image = "\"X:\\Forge\\app.zof\"";
  std::string template_text;
  for (int i = 0; i < 2000; ++i) template_text += "&1";
  std::string command_line = "qorsd ";
  for (int i = 0; i < 2000; ++i) command_line += image;
  unsigned long system_code = start_error_of(command_line);
  ASSERT_NE(system_code, 0u);

  start_tool("qorsd_iderun.exe", " " + image + " ,x," + template_text);
  ConsoleView view = probe("title", kNotCreatedTitle, "both");
  ASSERT_TRUE(view.seen) << "title: " << view.title.substr(0, 200);
  ASSERT_GE(view.rows.size(), 2u);
  EXPECT_EQ(view.rows.back(), "failed!");
  // The row above ends the command line.
  const std::string &last_of_line = view.rows[view.rows.size() - 2];
  ASSERT_FALSE(last_of_line.empty());
  EXPECT_EQ(command_line.compare(command_line.size() - last_of_line.size(), last_of_line.size(), last_of_line), 0)
      << last_of_line;
  EXPECT_EQ(answer(), system_code);
  EXPECT_FALSE(file_exists(log_));
}

}  // namespace

// The debugger end to end under an X display: vyx_e2e_child (the program's
// application object over the real debug engine on the simulator and the
// view controls of QorViews.dll) runs twice with a scratch user profile, so
// that the automatic session the first run writes at its close is the one
// the second start restores.  The tests read the reports the runs write.
//
// Hand-worked facts of sample.c and its code (sample.s): fill(4) calls
// add_point(&pt) with pt = {i, 10}; line 30 of fill starts at 0x8088 and
// line 31 at 0x8098; at the first stop on line 30 i is 0, so pt is {0, 10}
// and counter 0, and the step over line 30 runs add_point, which makes
// counter 1.  The call stack at that stop is fill, called by main, called
// by _start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework.h"

namespace e2e_window_test {
namespace {

const unsigned long long kLine30 = 0x8088;

std::string CurrentDirectory() {
  char path[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof path, path);
  std::string text = path;
  if (!text.empty() && text.back() != '\\') text += '\\';
  return text;
}

// A run's report: every value of each name, in order.
class RunReport {
 public:
  explicit RunReport(const std::string &path) {
    std::ifstream input(path);
    std::string line;
    while (std::getline(input, line)) {
      size_t equals = line.find('=');
      if (equals != std::string::npos) values_[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
  }
  std::string one(const std::string &name) const {
    auto found = values_.find(name);
    return found == values_.end() || found->second.empty() ? "(none)" : found->second.back();
  }
  std::vector<std::string> all(const std::string &name) const {
    auto found = values_.find(name);
    return found == values_.end() ? std::vector<std::string>() : found->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

// The rows of a list as the report gives them ("|" between rows, ";"
// between cells), each a vector of cells with their blanks trimmed.
std::vector<std::vector<std::string>> Rows(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  if (text.empty() || text == "(none)") return rows;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('|', start);
    std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<std::string> cells;
    size_t cell_start = 0;
    for (;;) {
      size_t cell_end = row.find(';', cell_start);
      std::string cell = row.substr(cell_start, cell_end == std::string::npos ? std::string::npos : cell_end - cell_start);
      size_t first = cell.find_first_not_of(" +-");
      size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
      if (cell_end == std::string::npos) break;
      cell_start = cell_end + 1;
    }
    rows.push_back(cells);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

// The row whose first cell is `name`, or null.
const std::vector<std::string> *RowNamed(const std::vector<std::vector<std::string>> &rows, const std::string &name) {
  for (const auto &row : rows)
    if (!row.empty() && row[0] == name) return &row;
  return nullptr;
}

// A cell's number, whatever base its text is written in (0x for
// hexadecimal); -1 when it holds none.
long long Number(const std::string &text) {
  if (text.empty()) return -1;
  char *end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 0);
  return end == text.c_str() ? -1 : value;
}

class EndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "vyx_e2e_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    std::string script = folder_ + "\\e2e.script";
    std::ofstream(script) << "load sample.elf\nbreak sample.c:30\ngo\n";
    first_ = Run("first", "-nologo -restore_default -script \"" + script + "\"");
    second_ = Run("second", "-nologo");
  }
  static void TearDownTestSuite() {
    delete first_;
    delete second_;
    first_ = second_ = nullptr;
    std::string command = "cmd /c rmdir /s /q \"" + folder_ + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                       &process)) {
      WaitForSingleObject(process.hProcess, 60000);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }

  // One run of the child in the scratch profile; its report.
  static RunReport *Run(const std::string &phase, const std::string &arguments) {
    std::string report = folder_ + "\\" + phase + ".report";
    SetEnvironmentVariableA("VYX_E2E_PHASE", phase.c_str());
    SetEnvironmentVariableA("VYX_E2E_REPORT", report.c_str());
    SetEnvironmentVariableA("USERPROFILE", folder_.c_str());
    std::string command = "\"" + CurrentDirectory() + "vyx_e2e_child.exe\" " + arguments;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
      // Generous: the run loads, runs and steps the simulator and starts
      // and closes the whole program; reached only when it hangs.
      if (WaitForSingleObject(process.hProcess, 300000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    return new RunReport(report);
  }

  static std::string folder_;
  static RunReport *first_;
  static RunReport *second_;
};

std::string EndToEndTest::folder_;
RunReport *EndToEndTest::first_ = nullptr;
RunReport *EndToEndTest::second_ = nullptr;

TEST_F(EndToEndTest, TheScriptStopsTheSampleOnLine30WithThePCMarkerThere) {
  const RunReport &run = *first_;
  for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
    EXPECT_EQ(run.one(std::string("registered ") + library), "1") << library;
  ASSERT_EQ(run.one("start"), "1");
  ASSERT_EQ(Number(run.one("stopped_at")), (long long)kLine30) << run.one("stopped_at");
  ASSERT_EQ(run.one("source_view"), "1");
  EXPECT_EQ(run.one("pc_marker_line"), "30");
  EXPECT_EQ(Number(run.one("line30_address")), (long long)kLine30);
  EXPECT_EQ(run.one("line30_marked"), "1") << "the breakpoint's mark";
}

TEST_F(EndToEndTest, TheViewsShowTheStop) {
  const RunReport &run = *first_;
  auto variables = Rows(run.one("variables"));
  const auto *pt = RowNamed(variables, "pt");
  ASSERT_NE(pt, nullptr) << run.one("variables");
  EXPECT_NE(RowNamed(variables, "i"), nullptr) << run.one("variables");
  // pt's members, as the view shows them under it.
  const auto *x = RowNamed(variables, "x");
  const auto *y = RowNamed(variables, "y");
  ASSERT_TRUE(x && y) << run.one("variables");
  ASSERT_GE(x->size(), 2u);
  ASSERT_GE(y->size(), 2u);
  EXPECT_EQ(Number((*x)[1]), 0) << run.one("variables");
  EXPECT_EQ(Number((*y)[1]), 10) << run.one("variables");

  // The pc register is line 30's address from the image's line table.
  EXPECT_EQ(Number(run.one("register_pc")), Number(run.one("line30_address"))) << run.one("register_pc");

  // The call stack, innermost first.
  std::string backtrace = run.one("backtrace");
  size_t fill = backtrace.find("fill"), main = backtrace.find("main"), start = backtrace.find("_start");
  ASSERT_NE(fill, std::string::npos) << backtrace;
  ASSERT_NE(main, std::string::npos) << backtrace;
  ASSERT_NE(start, std::string::npos) << backtrace;
  EXPECT_LT(fill, main);
  EXPECT_LT(main, start);

  EXPECT_NE(run.one("output").find("sample.c:30"), std::string::npos) << run.one("output");
}

TEST_F(EndToEndTest, TheWatchOnCounterChangesColourAfterAStepThatWritesIt) {
  const RunReport &run = *first_;
  auto before = Rows(run.one("watch"));
  const auto *counter = RowNamed(before, "counter");
  ASSERT_NE(counter, nullptr) << run.one("watch");
  ASSERT_GE(counter->size(), 2u);
  EXPECT_EQ(Number((*counter)[1]), 0);
  EXPECT_EQ(run.one("watch_red_before"), "0");
  ASSERT_EQ(run.one("stepped"), "1");
  auto after = Rows(run.one("watch_after_step"));
  counter = RowNamed(after, "counter");
  ASSERT_NE(counter, nullptr) << run.one("watch_after_step");
  ASSERT_GE(counter->size(), 2u);
  EXPECT_EQ(Number((*counter)[1]), 1);
  EXPECT_GT(Number(run.one("watch_red_after")), 0) << "the changed value is drawn in red";
}

TEST_F(EndToEndTest, DeletingTheBreakpointInTheBreakpointsViewRemovesTheSourceMark) {
  const RunReport &run = *first_;
  EXPECT_EQ(Number(run.one("breakpoints")), (long long)kLine30);
  EXPECT_NE(run.one("breakpoints_view").find("30"), std::string::npos) << run.one("breakpoints_view");
  EXPECT_EQ(run.one("breakpoints_after_delete"), "");
  EXPECT_EQ(run.one("breakpoints_view_after_delete"), "");
  EXPECT_EQ(run.one("line30_marked_after_delete"), "0");
}

TEST_F(EndToEndTest, TheNextStartRestoresTheViewsAndTheBreakpointFromTheAutomaticSession) {
  ASSERT_EQ(Number(first_->one("breakpoints_before_close")), (long long)kLine30);
  EXPECT_EQ(first_->one("end"), "1") << "the first run closed";
  const RunReport &run = *second_;
  ASSERT_EQ(run.one("start"), "1");
  EXPECT_EQ(Number(run.one("breakpoints")), (long long)kLine30);
  std::string open = "," + run.one("open_views") + ",";
  for (const char *view : {"Variables", "Registers", "Backtrace", "Watch", "Output", "Breakpoints"})
    EXPECT_NE(open.find(std::string(",") + view + ","), std::string::npos) << view << " in " << open;
  EXPECT_EQ(run.one("end"), "1");
}

}  // namespace
}  // namespace e2e_window_test

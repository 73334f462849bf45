// The debugger end to end under an X display: vyx_e2e_child (the program's
// application object over the real debug engine on the simulator and the
// view controls of QorViews.dll) runs twice with a scratch user profile, so
// that the automatic session the first run writes at its close is the one
// the second start restores; a third start runs the sample to its end and
// then the test kit's looping program, which never ends, and is closed
// while that runs.  The tests read the reports the runs write.
//
// The code addresses of lines 30 and 31 of sample.c come from the image
// itself: the line-number program of sample.elf's .debug_line, read here,
// never from what the debugger shows.  Hand-worked facts of sample.c: fill(4)
// calls add_point(&pt) on line 30 with pt = {i, 10}; at the first stop on
// line 30 i is 0, so pt is {0, 10} and counter 0, and the step over line 30
// runs add_point, which makes counter 1 and stops on line 31.  The call
// stack at that stop is fill, called by main, called by _start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework.h"
#include "image/dwarf_constants.h"
#include "image/elf_format.h"
#include "looping_program.h"
#include "time_limit.h"
#include "window_harness.h"

namespace e2e_window_test {
namespace {

namespace dw = testkit::image::dw;
namespace elf = testkit::image::elf;

// The folder of this program, where the build puts the child and sample.elf.
std::string ProgramDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text = path;
  size_t slash = text.find_last_of('\\');
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

// Little-endian reads of an ELF file's bytes (the sample is little-endian);
// past the end they read 0 and mark the reader failed.
class Bytes {
 public:
  explicit Bytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint32_t Word(size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = (value << 8) | Byte(at + size_t(i));
    return value;
  }
  std::uint8_t Byte(size_t at) {
    if (at >= bytes_.size()) {
      failed_ = true;
      return 0;
    }
    return bytes_[at];
  }
  std::uint32_t Uleb(size_t &at) {
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t byte = Byte(at++);
      if (shift < 32) value |= std::uint32_t(byte & 0x7F) << shift;
      if (!(byte & 0x80) || failed_) return value;
    }
  }
  std::int32_t Sleb(size_t &at) {
    std::int32_t value = 0;
    int shift = 0;
    std::uint8_t byte = 0;
    do {
      byte = Byte(at++);
      if (shift < 32) value |= std::int32_t(std::uint32_t(byte & 0x7F) << shift);
      shift += 7;
    } while ((byte & 0x80) && !failed_);
    if (shift < 32 && (byte & 0x40)) value |= -(std::int32_t(1) << shift);
    return value;
  }
  std::string Text(size_t &at) {
    std::string text;
    while (char c = char(Byte(at++))) text += c;
    return text;
  }
  size_t size() const { return bytes_.size(); }
  bool failed() const { return failed_; }

 private:
  std::vector<std::uint8_t> bytes_;
  bool failed_ = false;
};

Bytes ReadImage(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  Bytes image{std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
  if (image.size() < elf::kHeaderSize || image.Byte(5) != elf::kDataLittle) image.Byte(image.size());
  return image;
}

// An ELF section: where its bytes lie in the file, and its link word.
struct Section {
  size_t start = 0, end = 0;
  std::uint32_t link = 0;
};

// The section of that name (an empty one when there is none), or of that
// index.
Section SectionOf(Bytes &image, const std::string &name, std::uint32_t index = 0) {
  std::uint32_t headers = image.Word(0x20, 4), count = image.Word(0x30, 2), names_index = image.Word(0x32, 2);
  std::uint32_t names = image.Word(headers + names_index * elf::kSectionHeaderSize + 16, 4);
  for (std::uint32_t i = 0; i < count && !image.failed(); i++) {
    size_t header = headers + i * elf::kSectionHeaderSize;
    size_t name_at = names + image.Word(header, 4);
    if (name.empty() ? i == index : image.Text(name_at) == name) {
      Section section;
      section.start = image.Word(header + 16, 4);
      section.end = section.start + image.Word(header + 20, 4);
      section.link = image.Word(header + 24, 4);
      return section;
    }
  }
  return Section();
}

// The value of a symbol of the image's symbol table; 0 when it has none.
std::uint32_t SymbolAddress(const std::string &image_path, const std::string &name) {
  Bytes image = ReadImage(image_path);
  Section symbols = SectionOf(image, ".symtab");
  Section names = SectionOf(image, "", symbols.link);
  for (size_t at = symbols.start; at + elf::kSymbolSize <= symbols.end && !image.failed(); at += elf::kSymbolSize) {
    size_t name_at = names.start + image.Word(at, 4);
    if (image.Text(name_at) == name) return image.failed() ? 0 : image.Word(at + 4, 4);
  }
  return 0;
}

// The lowest code address of a line of a source file in the image's DWARF 2
// line-number programs (the .debug_line section of the ELF file); 0 when
// the file has no such line or the image cannot be read.
std::uint32_t LineAddress(const std::string &image_path, const std::string &file_name, std::uint32_t wanted) {
  Bytes image = ReadImage(image_path);
  Section lines = SectionOf(image, ".debug_line");
  size_t line_start = lines.start, line_end = lines.end;
  std::uint32_t found = 0;
  // One line-number program per compile unit.
  for (size_t unit = line_start; unit + 4 <= line_end && !image.failed();) {
    size_t unit_end = unit + 4 + image.Word(unit, 4);
    size_t at = unit + 6;  // past the length and the version
    size_t program = at + 4 + image.Word(at, 4);
    at += 4;
    std::uint32_t min_length = image.Byte(at++);
    bool default_stmt = image.Byte(at++) != 0;
    int line_base = std::int8_t(image.Byte(at++));
    std::uint32_t line_range = image.Byte(at++);
    std::uint32_t opcode_base = image.Byte(at++);
    std::vector<std::uint32_t> arguments(opcode_base, 0);
    for (std::uint32_t op = 1; op < opcode_base; op++) arguments[op] = image.Byte(at++);
    while (!image.Text(at).empty() && !image.failed()) {
    }
    std::vector<std::string> files(1);  // counted from 1
    for (std::string name; !(name = image.Text(at)).empty() && !image.failed();) {
      size_t slash = name.find_last_of("/\\");
      files.push_back(slash == std::string::npos ? name : name.substr(slash + 1));
      image.Uleb(at), image.Uleb(at), image.Uleb(at);
    }
    if (line_range == 0) return 0;
    // The state machine; each row it emits is checked against the line.
    std::uint32_t address = 0, file = 1;
    std::int64_t line = 1;
    bool stmt = default_stmt;
    auto row = [&] {
      if (stmt && line == wanted && file < files.size() && files[file] == file_name && (!found || address < found))
        found = address;
    };
    for (at = program; at < unit_end && !image.failed();) {
      std::uint32_t op = image.Byte(at++);
      if (op >= opcode_base) {
        std::uint32_t adjusted = op - opcode_base;
        address += (adjusted / line_range) * min_length;
        line += line_base + std::int32_t(adjusted % line_range);
        row();
      } else if (op == dw::LNS_extended) {
        std::uint32_t length = image.Uleb(at);
        size_t next = at + length;
        std::uint8_t sub = image.Byte(at++);
        if (sub == dw::LNE_end_sequence) {
          // The end of a sequence is the address past its code, no line's.
          address = 0, file = 1, line = 1, stmt = default_stmt;
        } else if (sub == dw::LNE_set_address) {
          address = image.Word(at, 4);
        }
        at = next;
      } else if (op == dw::LNS_copy) {
        row();
      } else if (op == dw::LNS_advance_pc) {
        address += image.Uleb(at) * min_length;
      } else if (op == dw::LNS_advance_line) {
        line += image.Sleb(at);
      } else if (op == dw::LNS_set_file) {
        file = image.Uleb(at);
      } else if (op == dw::LNS_negate_stmt) {
        stmt = !stmt;
      } else if (op == dw::LNS_const_add_pc) {
        address += ((255 - opcode_base) / line_range) * min_length;
      } else if (op == dw::LNS_fixed_advance_pc) {
        address += image.Word(at, 2);
        at += 2;
      } else {
        for (std::uint32_t n = 0; n < arguments[op]; n++) image.Uleb(at);
      }
    }
    unit = unit_end;
  }
  return image.failed() ? 0 : found;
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
      std::string cell =
          row.substr(cell_start, cell_end == std::string::npos ? std::string::npos : cell_end - cell_start);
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
const std::vector<std::string> *RowNamed(const std::vector<std::vector<std::string>> &rows,
                                         const std::string &name) {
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
    line30_ = LineAddress(ProgramDirectory() + "sample.elf", "sample.c", 30);
    line31_ = LineAddress(ProgramDirectory() + "sample.elf", "sample.c", 31);
    main_ = SymbolAddress(ProgramDirectory() + "sample.elf", "main");
    if (!line30_ || !line31_ || !main_) return;
    std::string script = folder_ + "\\e2e.script";
    // The load puts the debugger's own breakpoint on main: the first go
    // stops there, the second on line 30.
    std::ofstream(script) << "load sample.elf\nbreak sample.c:30\ngo\ngo\n";
    first_ = Run("first", "-nologo -restore_default -script \"" + script + "\"");
    second_ = Run("second", "-nologo");
    // The sample run to its end (main's breakpoint, then on), then the
    // looping program.
    if (testkit::sample::write_looping_program(folder_) != "") return;
    std::string running_script = folder_ + "\\running.script";
    std::ofstream(running_script) << "load sample.elf\ngo\ngo\n";
    SetEnvironmentVariableA("VYX_E2E_LOOPING", (folder_ + "\\looping.elf").c_str());
    running_ = Run("running", "-nologo -restore_default -script \"" + running_script + "\"");
  }
  static void TearDownTestSuite() {
    delete first_;
    delete second_;
    delete running_;
    first_ = second_ = running_ = nullptr;
    std::string command = "cmd /c rmdir /s /q \"" + folder_ + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                       &process)) {
      WaitForSingleObject(process.hProcess, testkit::time_limit_ms(testkit::kGenerousWaitMs));
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }

  void SetUp() override {
    ASSERT_NE(line30_, 0u) << "no line 30 of sample.c in sample.elf's line table";
    ASSERT_NE(line31_, 0u) << "no line 31 of sample.c in sample.elf's line table";
    ASSERT_NE(main_, 0u) << "no main in sample.elf's symbol table";
    ASSERT_TRUE(first_ && second_);
    ASSERT_TRUE(running_) << "the looping program could not be written";
  }

  // One run of the child in the scratch profile; its report.  The child
  // waits on each of its steps for at most the generous bound, so it ends
  // well within a few of them; one that does not is ended, and so is one
  // left behind when this program goes (the job's last handle closes).
  static RunReport *Run(const std::string &phase, const std::string &arguments) {
    std::string report = folder_ + "\\" + phase + ".report";
    SetEnvironmentVariableA("VYX_E2E_PHASE", phase.c_str());
    SetEnvironmentVariableA("VYX_E2E_REPORT", report.c_str());
    SetEnvironmentVariableA("VYX_E2E_LINE30", std::to_string(line30_).c_str());
    SetEnvironmentVariableA("VYX_E2E_LINE31", std::to_string(line31_).c_str());
    SetEnvironmentVariableA("USERPROFILE", folder_.c_str());
    SetEnvironmentVariableA("VYX_DUMP_LOG", (folder_ + "\\dump.txt").c_str());
    std::string command = "\"" + ProgramDirectory() + "vyx_e2e_child.exe\" " + arguments;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                       ProgramDirectory().c_str(), &start, &process)) {
      if (job) AssignProcessToJobObject(job, process.hProcess);
      ResumeThread(process.hThread);
      if (WaitForSingleObject(process.hProcess, testkit::time_limit_ms(8 * testkit::kGenerousWaitMs)) !=
          WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, testkit::time_limit_ms(testkit::kGenerousWaitMs));
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    if (job) CloseHandle(job);
    return new RunReport(report);
  }

  static std::string folder_;
  static std::uint32_t line30_, line31_, main_;
  static RunReport *first_;
  static RunReport *second_;
  static RunReport *running_;
};

std::string EndToEndTest::folder_;
std::uint32_t EndToEndTest::line30_ = 0;
std::uint32_t EndToEndTest::line31_ = 0;
std::uint32_t EndToEndTest::main_ = 0;
RunReport *EndToEndTest::first_ = nullptr;
RunReport *EndToEndTest::second_ = nullptr;
RunReport *EndToEndTest::running_ = nullptr;

// "0x" and the address in upper-case hexadecimal, as the report writes one.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

TEST_F(EndToEndTest, TheScriptStopsTheSampleOnLine30WithTheMarkersThere) {
  const RunReport &run = *first_;
  for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
    EXPECT_EQ(run.one(std::string("registered ") + library), "1") << library;
  ASSERT_EQ(run.one("start"), "1");
  ASSERT_EQ(Number(run.one("stopped_at")), (long long)line30_) << run.one("stopped_at");
  ASSERT_EQ(run.one("source_view"), "1");
  // No other stack entry chosen: the context marker is on the line that
  // stopped and the PC marker is not shown.
  EXPECT_EQ(run.one("context_marker_line"), "30");
  EXPECT_EQ(run.one("pc_marker_line"), "0");
  EXPECT_EQ(run.one("line30_marked"), "1") << "the breakpoint's mark";
  // main's entry chosen in the Backtrace: the context moves to its line of
  // the call of fill, the PC marker is on line 30.
  EXPECT_EQ(run.one("main_chosen_context_marker_line"), "38");
  EXPECT_EQ(run.one("main_chosen_pc_marker_line"), "30");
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
  EXPECT_EQ(Number(run.one("register_pc")), (long long)line30_) << run.one("register_pc");

  // The call stack, innermost first.
  auto backtrace = Rows(run.one("backtrace"));
  ASSERT_EQ(backtrace.size(), 3u) << run.one("backtrace");
  EXPECT_EQ(backtrace[0][0], "fill");
  EXPECT_EQ(backtrace[1][0], "main");
  EXPECT_EQ(backtrace[2][0].rfind("_start", 0), 0u) << backtrace[2][0];
}

// The Output view holds the engine's messages (those of the connection);
// a stop on a breakpoint whose action is to stop, and the end of a step,
// write no line there (only a hit of a point that logs and goes on does).
TEST_F(EndToEndTest, TheOutputViewHoldsTheEngineMessagesAndNoLineForAStop) {
  const RunReport &run = *first_;
  EXPECT_NE(run.one("output_at_stop"), "");
  EXPECT_NE(run.one("output_at_stop"), "(none)");
  EXPECT_EQ(run.one("output_after_step"), run.one("output_at_stop"));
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

// A value that changed since the last stop is red at every level of a
// tree.  The step over line 30 writes table[0] (add_point(&pt) answers
// 0 * 2 + 10), an element of the opened watch on table, and not table[1];
// the go from line 31 to line 30 again passes total = total + table[0]
// (0 to 10), i++ (0 to 1) and pt.x = i (0 to 1), and leaves pt.y 10: in the
// Variables view, where pt stays open, i, total and pt's x are red and
// pt's y is not.
TEST_F(EndToEndTest, ValuesChangedSinceTheLastStopAreRedAtEveryLevel) {
  const RunReport &run = *first_;
  ASSERT_EQ(run.one("stepped"), "1");
  EXPECT_GT(Number(run.one("watch_element0_red_after")), 0) << run.one("watch_after_step");
  EXPECT_EQ(run.one("watch_element1_red_after"), "0") << run.one("watch_after_step");
  ASSERT_EQ(run.one("stopped_again"), "1");
  auto variables = Rows(run.one("variables_after_go"));
  const struct {
    const char *name;
    long long value;
    bool red;
  } kCases[] = {{"i", 1, true}, {"total", 10, true}, {"x", 1, true}, {"y", 10, false}};
  auto reds = Rows(run.one("variables_red_after_go"));  // "name;red pixels" each
  for (const auto &c : kCases) {
    const auto *row = RowNamed(variables, c.name);
    ASSERT_TRUE(row && row->size() >= 2u) << c.name << ": " << run.one("variables_after_go");
    EXPECT_EQ(Number((*row)[1]), c.value) << c.name;
    const auto *red = RowNamed(reds, c.name);
    ASSERT_TRUE(red && red->size() >= 2u) << run.one("variables_red_after_go");
    if (c.red)
      EXPECT_GT(Number((*red)[1]), 0) << c.name << " is not drawn red";
    else
      EXPECT_EQ(Number((*red)[1]), 0) << c.name << " is drawn red";
  }
}

// Line 30's breakpoint disabled in the Breakpoints view: the source view's
// line shows only a disabled point, with its icon (199); enabled again,
// the enabled point's (196).
TEST_F(EndToEndTest, ABreakpointDisabledInTheBreakpointsViewShowsDisabledInTheSourceView) {
  const RunReport &run = *first_;
  EXPECT_EQ(run.one("line30_after_disable"), "disabled,199");
  EXPECT_EQ(run.one("line30_after_enable"), "enabled,196");
}

// The load set a breakpoint on main (its opening line, 37) and the script
// one on line 30; deleting line 30's in the Breakpoints view leaves main's.
TEST_F(EndToEndTest, DeletingTheBreakpointInTheBreakpointsViewRemovesTheSourceMark) {
  const RunReport &run = *first_;
  EXPECT_EQ(run.one("breakpoints"), Hex(main_) + "," + Hex(line30_));
  auto rows = Rows(run.one("breakpoints_view"));
  EXPECT_NE(RowNamed(rows, "sample.c:30"), nullptr) << run.one("breakpoints_view");
  EXPECT_NE(RowNamed(rows, "sample.c:37"), nullptr) << run.one("breakpoints_view");
  EXPECT_EQ(run.one("breakpoints_after_delete"), Hex(main_));
  rows = Rows(run.one("breakpoints_view_after_delete"));
  EXPECT_EQ(RowNamed(rows, "sample.c:30"), nullptr) << run.one("breakpoints_view_after_delete");
  EXPECT_NE(RowNamed(rows, "sample.c:37"), nullptr) << run.one("breakpoints_view_after_delete");
  EXPECT_EQ(run.one("line30_marked_after_delete"), "0");
}

// The close writes the automatic session; with its option "Reload Images"
// switched on, the next start restores the open views, reloads the image
// and brings back its breakpoint on line 30, marked in the source view.
TEST_F(EndToEndTest, TheNextStartRestoresTheViewsAndTheBreakpointFromTheAutomaticSession) {
  EXPECT_NE(first_->one("breakpoints_before_close").find(Hex(line30_)), std::string::npos)
      << first_->one("breakpoints_before_close");
  EXPECT_EQ(first_->one("reload_images"), "1");
  EXPECT_EQ(first_->one("end"), "1") << "the first run closed";
  const RunReport &run = *second_;
  ASSERT_EQ(run.one("start"), "1");
  EXPECT_NE(run.one("breakpoints").find(Hex(line30_)), std::string::npos) << run.one("breakpoints");
  EXPECT_EQ(run.one("line30_marked"), "1");
  std::string open = "," + run.one("open_views") + ",";
  for (const char *view : {"Variables", "Registers", "Backtrace", "Watch", "Output", "Breakpoints"})
    EXPECT_NE(open.find(std::string(",") + view + ","), std::string::npos) << view << " in " << open;
  EXPECT_EQ(run.one("end"), "1");
}

// A program that ended (the sample after its exit call) can be loaded again
// but neither run, stepped nor stopped: of Load Image (0), Go (37), Stop
// (38), Step In (39), Step (40), Step Out (41) and Run To Cursor (42) only
// Load Image is allowed.  The script's load asked for no profiling: the
// image's profiling word is 0, so the profiling button (56), Toggle
// Profiling (58), Clear Collected (59) and Write To File (60) are refused.
TEST_F(EndToEndTest, AProgramThatEndedCanBeLoadedAgainButNotRunStepOrStopped) {
  const RunReport &run = *running_;
  ASSERT_EQ(run.one("start"), "1");
  ASSERT_EQ(run.one("ended"), "1");
  EXPECT_EQ(run.one("ended_allowed"), "0");
}

// What the simulator's thread offers as its processor properties: its
// capability flags name the vector catch alone (0x400000), which a script
// may set but which is never shown as available; the comms channel
// (0x100000), semihosting (0x100, 0x400, 0x4000) and its vector and SWI
// numbers (0x1000, 0x10000, 0x40000) are not offered.  Nor is trace: the
// trace state stays 0.
TEST_F(EndToEndTest, TheSimulatorsThreadOffersTheVectorCatchAloneAndNoTrace) {
  const RunReport &run = *running_;
  ASSERT_EQ(run.one("ended"), "1");
  EXPECT_EQ(run.one("properties_available"), "");
  EXPECT_EQ(run.one("properties_settable"), "0");
  EXPECT_EQ(run.one("trace_state"), "0");
}

// While the looping program runs, of the actions whose requirement row
// names capabilities only those whose row the engine's declaration meets
// are allowed: Exit (12, row 56), Stop (38, row 68) and action 171 (row
// 56); the breakpoint commands, whose rows name the capabilities 0, 30, 34
// and 38 that the engine serves in a pause of the run: the Breakpoints view
// (33) and Toggle Breakpoint (46), both rows 30, 0, 34, 38, and the
// changes of a point (120, row 0) with the actions 146 (30), 150 (34) and
// 154 (38).  All others name a capability a running simulator does not
// offer.  The connection sets none of the frame's flags that change what is
// asked or allowed: the capability flag (no capability word of 4, 5, 6, 12
// to 15 and 30 to 33 is 1: the breakpoints' words are 2, served in a
// pause), the connect warning and the stop questions.
TEST_F(EndToEndTest, WhileAProgramRunsOnlyStopExitAndTheBreakpointCommandsAreAllowed) {
  const RunReport &run = *running_;
  ASSERT_EQ(run.one("running"), "1");
  EXPECT_EQ(run.one("running_allowed"), "12,33,38,46,120,146,150,154,171");
  EXPECT_EQ(run.one("capability_flag"), "0");
  EXPECT_EQ(run.one("connect_warning"), "0");
  EXPECT_EQ(run.one("stop_questions"), "0,0");
}

// Execute > Delete All Breakpoints while the looping program runs deletes
// the breakpoint set on line 14 (never reached) and leaves the program
// running: no breakpoint, then the thread's running flag.
TEST_F(EndToEndTest, DeletingEveryBreakpointWhileAProgramRunsLeavesItRunning) {
  const RunReport &run = *running_;
  ASSERT_EQ(run.one("breakpoints_before_run"), "1");
  ASSERT_EQ(run.one("running"), "1");
  EXPECT_EQ(run.one("breakpoints_deleted_running"), "|1");
}

// The looping program loaded where the sample is (its code at the same
// addresses) is asked about first: unload the sample (answered Yes).
// Closed while the program runs, the debugger asks once whether to close
// anyway (answered Yes), asks nothing about stopping the processor (none of
// the frame's flags is set), stops it and ends.
TEST_F(EndToEndTest, ClosingWhileAProgramRunsAsksOnceStopsItAndEnds) {
  const RunReport &run = *running_;
  std::string shown;
  for (const std::string &box : run.all("box")) shown += box + "\n";
  EXPECT_EQ(shown,
            "Processor CORVEL_A already has these images loaded:|  - sample.elf|Do you want to unload them and load "
            "the new image?\nA processor is still running. Continue closing the debugger?\n");
  EXPECT_EQ(run.one("end"), "1");
}

}  // namespace
}  // namespace e2e_window_test

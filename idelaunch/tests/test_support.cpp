// The helper tests' operating-system work on Windows.
#include "test_support.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace idelaunch_test {
namespace {

// Empties a directory depth first, because RemoveDirectoryA removes only an empty one. A path that
// does not exist is passed over quietly, which lets the constructor below call this before the
// folder is made.
void remove_tree(const std::string &path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // Following these two entries would recurse into the same directory or its parent. The
      // continue still runs the loop's condition, so the search moves on.
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(child);
      } else {
        // DeleteFileA refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &found));
    // An open search holds the directory, so it is closed before the removal.
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

std::string in_quotes(const std::string &text) { return "\"" + text + "\""; }

}  // namespace

// The folder of the running test program, without a closing separator; callers add their own.
std::string program_directory() {
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text(path, length);
  size_t separator = text.find_last_of("\\/");
  return separator == std::string::npos ? std::string(".") : text.substr(0, separator);
}

ScratchFolder::ScratchFolder() {
  // Shared by all scratch folders of this process. With the process id it keeps apart folders that
  // exist at once, in one test or in tests run side by side.
  static std::atomic<int> counter{0};
  char temp[MAX_PATH + 1];
  DWORD length = GetTempPathA(MAX_PATH, temp);
  std::string base(temp, length);
  // GetTempPathA ends its answer with a backslash, and the next line adds one.
  if (!base.empty() && base.back() == '\\') base.pop_back();
  path_ = base + "\\idelaunch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  // Windows reuses process ids, so an earlier run that was cut short may have left a folder of
  // this name.
  remove_tree(path_);
  CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { remove_tree(path_); }

std::string ScratchFolder::at(const std::string &relative) const { return path_ + "\\" + relative; }

// Makes each level in turn, since CreateDirectoryA makes only the last one: "a\b" creates "a",
// then "a\b". A level that exists already just fails and is passed over. At the last level the
// separator is npos, so substr takes the whole text.
std::string ScratchFolder::make_folder(const std::string &relative) const {
  size_t start = 0;
  for (;;) {
    size_t separator = relative.find('\\', start);
    CreateDirectoryA(at(relative.substr(0, separator)).c_str(), nullptr);
    if (separator == std::string::npos) break;
    start = separator + 1;
  }
  return at(relative);
}

// Replaces an existing copy. The target's folder must exist beforehand, and the path is answered
// whether or not the copy succeeded.
std::string ScratchFolder::copy_program(const std::string &built_name, const std::string &relative) const {
  std::string from = program_directory() + "\\" + built_name;
  std::string to = at(relative);
  CopyFileA(from.c_str(), to.c_str(), FALSE);
  return to;
}

std::string ScratchFolder::write_file(const std::string &relative, const std::string &text) const {
  std::string path = at(relative);
  // Binary mode keeps line ends as given. The temporary stream closes at the end of this
  // statement, so the file is complete when the path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// True for a directory as well.
bool file_exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file that cannot be opened gives an empty text, the same as an empty file.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at the first equals sign, so "a=b=c" gives "b=c" for "a". Lines without one are skipped,
// and a repeated key keeps its last value.
std::map<std::string, std::string> read_key_values(const std::string &path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(read_file(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// Changes this process's own environment, which children started later through Process inherit.
void set_environment(const std::string &name, const std::string &value) {
  SetEnvironmentVariableA(name.c_str(), value.c_str());
}

std::string environment(const std::string &name) {
  char value[4096];
  DWORD length = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
  // A value that does not fit makes the call return the size it needs, which is at least the
  // buffer's, so it is answered as empty just like a missing one.
  return length == 0 || length >= sizeof value ? std::string() : std::string(value, length);
}

Process::~Process() { end(); }

bool Process::start(const std::string &command_line, const std::string &working_directory,
                    const std::string &application) {
  // An object holds one child at most, so an earlier one is ended before its handle is
  // overwritten.
  end();
  // CreateProcessA takes a writable command line, so it gets a copy.
  std::string line = command_line;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  // An empty application lets Windows find the program in the command line, and an empty directory
  // means the caller's current one. The child is detached and does not share the tests' console.
  if (!CreateProcessA(application.empty() ? nullptr : application.c_str(), &line[0], nullptr, nullptr, FALSE,
                      DETACHED_PROCESS, nullptr, working_directory.empty() ? nullptr : working_directory.c_str(),
                      &startup, &created)) {
    start_error_ = GetLastError();
    return false;
  }
  CloseHandle(created.hThread);
  // The open process handle is needed for waiting and for the exit code, and it keeps the id from
  // being reused until end() closes it.
  handle_ = created.hProcess;
  id_ = created.dwProcessId;
  return true;
}

// Zero milliseconds only asks, without waiting. False means a timeout or no child.
bool Process::wait(unsigned milliseconds) {
  return handle_ && WaitForSingleObject(static_cast<HANDLE>(handle_), milliseconds) == WAIT_OBJECT_0;
}

bool Process::running() { return handle_ && !wait(0); }

// Meaningful only after the child has ended: a running one gives STILL_ACTIVE, and no child gives
// 0.
unsigned long Process::exit_code() {
  DWORD code = 0;
  if (handle_) GetExitCodeProcess(static_cast<HANDLE>(handle_), &code);
  return code;
}

// May be called repeatedly, since the handle is cleared. Termination is only requested by
// TerminateProcess, so the wait gives the child time to go and release its files.
void Process::end() {
  if (!handle_) return;
  HANDLE process = static_cast<HANDLE>(handle_);
  if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process, 255);
    WaitForSingleObject(process, 5000);
  }
  CloseHandle(process);
  handle_ = nullptr;
}

bool process_runs(unsigned long id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return false;
  // An ended process can still be opened while someone holds a handle to it, so opening it is not
  // proof enough; only a timeout shows that it runs.
  bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

void end_process(unsigned long id) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (!process) return;
  TerminateProcess(process, 255);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

// Runs the probe program against the process with this id and reads its findings from a report
// file. An exit code of 0 means that the wanted thing was seen; the title and rows are filled in
// either way. If the probe does not start or hangs, the view stays as constructed.
ConsoleView probe_console(unsigned long id, const std::string &kind, const std::string &wanted,
                          const std::string &keys, unsigned timeout_ms) {
  ConsoleView view;
  ScratchFolder folder;
  std::string report = folder.at("report.txt");
  std::string line = in_quotes(program_directory() + "\\idelaunch_console_probe.exe") + " " + std::to_string(id) +
                     " " + in_quotes(report) + " " + std::to_string(timeout_ms) + " " + kind + " " +
                     in_quotes(wanted) + " " + keys;
  // Declared after the folder and so destroyed before it: a hanging probe is ended before its
  // report is deleted.
  Process probe;
  if (!probe.start(line, std::string())) return view;
  // The probe keeps its own time; this one only guards against a probe that hangs.
  if (!probe.wait(timeout_ms + 5000)) return view;
  view.seen = probe.exit_code() == 0;
  std::istringstream lines(read_file(report));
  std::string text;
  while (std::getline(lines, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Searching backwards from position 0 tests only the start of the line. The text after the
    // prefix is kept with its leading blanks.
    if (text.rfind("title=", 0) == 0)
      view.title = text.substr(6);
    else if (text.rfind("row=", 0) == 0)
      view.rows.push_back(text.substr(4));
  }
  return view;
}

// Answers the Windows error that starting this command line gives, or 0 if it does start; that
// process is then ended at once.
unsigned long start_error_of(const std::string &command_line) {
  std::string line = command_line;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                     &created)) {
    TerminateProcess(created.hProcess, 255);
    CloseHandle(created.hThread);
    CloseHandle(created.hProcess);
    return 0;
  }
  return GetLastError();
}

}  // namespace idelaunch_test

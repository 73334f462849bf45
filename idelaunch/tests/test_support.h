// What the helper's tests do with the operating system: scratch folders,
// copies of programs, processes with time-outs, the fake child's log and the
// console probe.
#ifndef IDELAUNCH_TEST_SUPPORT_H
#define IDELAUNCH_TEST_SUPPORT_H

#include <map>
#include <string>
#include <vector>

namespace idelaunch_test {

// The folder of the running test program, where the helper and the test's
// programs are built (no trailing separator).
std::string program_directory();

// A folder under the system's temporary folder, removed with all it holds when
// the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::string &path() const { return path_; }
  // path() + '\' + relative
  std::string at(const std::string &relative) const;
  // Makes a folder below this one (and the folders above it).
  std::string make_folder(const std::string &relative) const;
  // Copies a file of the test program's folder here under another name.
  std::string copy_program(const std::string &built_name, const std::string &relative) const;
  std::string write_file(const std::string &relative, const std::string &text) const;

 private:
  std::string path_;
};

bool file_exists(const std::string &path);
std::string read_file(const std::string &path);
// The key=value lines of a file.
std::map<std::string, std::string> read_key_values(const std::string &path);
void set_environment(const std::string &name, const std::string &value);
std::string environment(const std::string &name);

// A process started without a console of its own (as a windowed development
// environment starts the helper), ended when the object goes if it still runs.
class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  // application: the program file when it must be named apart from the
  // command line (a program file without extension); empty otherwise.
  bool start(const std::string &command_line, const std::string &working_directory,
             const std::string &application = std::string());
  // Whether the process ended within the time.
  bool wait(unsigned milliseconds);
  bool running();
  unsigned long exit_code();
  unsigned long id() const { return id_; }
  // The system's code of the last start that failed.
  unsigned long start_error() const { return start_error_; }
  void end();

 private:
  void *handle_ = nullptr;
  unsigned long id_ = 0;
  unsigned long start_error_ = 0;
};

// Whether a process with this id still runs; ends it when asked.
bool process_runs(unsigned long id);
void end_process(unsigned long id);

// What the console probe saw in another program's console.
struct ConsoleView {
  bool seen = false;  // the awaited title or text appeared (and keys went in)
  std::string title;
  std::vector<std::string> rows;
};

// Runs the console probe on process `id`: waits up to `timeout_ms` for the
// console's title ("title") or a screen row containing `wanted` ("text"), then
// presses `keys` (none, press, release, both); see console_probe.cpp.
ConsoleView probe_console(unsigned long id, const std::string &kind, const std::string &wanted,
                          const std::string &keys, unsigned timeout_ms);

// The error code the system gives for starting this command line.
unsigned long start_error_of(const std::string &command_line);

}  // namespace idelaunch_test

#endif

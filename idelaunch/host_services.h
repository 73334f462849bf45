// What the helper asks of the operating system: its own command line, a
// console of its own (text, title, cursor, the SPACE key), files and
// directories, and the process it starts with that process's windows.
#ifndef IDELAUNCH_HOST_SERVICES_H
#define IDELAUNCH_HOST_SERVICES_H

#include <string>
#include <string_view>

#include "launch_rules.h"

namespace idelaunch {
namespace host {

// The helper's command line exactly as it was started.
std::string own_command_line();

// Opens a console for the helper; false when none could be made.  A helper
// that finds itself attached to its starter's console leaves it first: the
// console it shows is always its own.
bool open_console();
// Writes text to the console; each '\n' ends a line.
void write_console(std::string_view text);
void set_console_title(const std::string &title);
ConsolePosition console_cursor();
// The console's characters from `from` to the end of its screen buffer.
std::string console_text_from(ConsolePosition from);
// Switches the console input to raw mode, discards what is pending, then reads
// input until a key event reports the release of the SPACE key.
void wait_for_space_release();
// Closes the standard output handle, then the console.
void close_standard_output();
void close_console();

bool directory_exists(const std::string &directory);
// The system's short form of a path; empty when there is none.
std::string short_path(const std::string &path);

// A started process.
struct Child {
  void *process = nullptr;
  void *thread = nullptr;
  unsigned long id = 0;
};

struct StartResult {
  bool started = false;
  unsigned long error = 0;  // the system's error code when not started
  Child child;
};

// Starts a process with this command line, inheriting the helper's handles, at
// normal priority, in `working_directory` (the helper's own when empty).
StartResult start_process(const std::string &command_line, const std::string &working_directory);
// Waits until the child is idle for input.  A child that cannot report being
// idle (a console program, or one that has already ended) makes the wait fail
// at once; that counts as idle.
void wait_until_input_idle(const Child &child);
// Whether the child shows a top-level window with a non-empty title.  Hidden
// windows do not count: the system gives every windowed thread a hidden,
// titled window of the input method's own.
bool has_titled_window(const Child &child);
// Waits for the child's end and answers its exit code.
unsigned long wait_for_exit(const Child &child);
void release(Child &child);

}  // namespace host
}  // namespace idelaunch

#endif

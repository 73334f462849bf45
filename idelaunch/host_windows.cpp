// The helper's operating-system calls on Windows: its console, files, the
// process it starts and that process's top-level windows.
#include "host_services.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace idelaunch {
namespace host {
namespace {

// The console's own buffers, opened by name so that the helper reaches its
// console even when its starter gave it other standard handles.
HANDLE console_output = INVALID_HANDLE_VALUE;
// Both handles are set by open_console and reset by close_console. INVALID_HANDLE_VALUE means
// there is no buffer, and the functions that use one test for it first.
HANDLE console_input = INVALID_HANDLE_VALUE;

// Read access on the output buffer is what lets console_text_from read the screen back. Sharing is
// needed because other handles to the same console may be open.
HANDLE open_console_buffer(const char *name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

// Resetting the handle makes a second close do nothing.
void close_buffer(HANDLE &handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

// Carries the process id into the EnumWindows callback and the answer back out.
struct WindowSearch {
  DWORD process_id;
  bool found;
};

BOOL CALLBACK check_window(HWND window, LPARAM argument) {
  WindowSearch *search = reinterpret_cast<WindowSearch *>(argument);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window) && GetWindowTextLengthA(window) > 0) {
    search->found = true;
    // FALSE ends the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::string own_command_line() {
  const char *line = GetCommandLineA();
  return line ? std::string(line) : std::string();
}

bool open_console() {
  // A process can have one console at most, so AllocConsole fails while the helper is attached to
  // another; it detaches and tries once more.
  if (!AllocConsole()) {
    FreeConsole();
    if (!AllocConsole()) return false;
  }
  console_output = open_console_buffer("CONOUT$");
  console_input = open_console_buffer("CONIN$");
  return true;
}

void write_console(std::string_view text) {
  if (console_output == INVALID_HANDLE_VALUE) return;
  std::string out;
  // Leaves room for about one added carriage return per 16 characters; the string still grows if
  // there are more.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  size_t done = 0;
  while (done < out.size()) {
    // Writes at most 16384 bytes at a time: 40000 bytes go out as 16384, 16384 and 7232. A short
    // write resumes after the bytes accepted, and a write of none ends the loop, which could
    // otherwise spin forever.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(out.size() - done, 0x4000));
    DWORD written = 0;
    if (!WriteFile(console_output, out.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

void set_console_title(const std::string &title) { SetConsoleTitleA(title.c_str()); }

ConsolePosition console_cursor() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console_output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console_output, &info)) return {};
  return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
}

std::string console_text_from(ConsolePosition from) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console_output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console_output, &info)) return {};
  long width = info.dwSize.X, height = info.dwSize.Y;
  // Cells are numbered row by row: with a width of 80, row 2 and column 5 give 2 * 80 + 5 = 165.
  long start = static_cast<long>(from.row) * width + from.column;
  long total = width * height;
  if (start < 0 || start >= total) return {};
  std::string text(static_cast<size_t>(total - start), ' ');
  // Read a row at a time: one call for a whole large buffer may be refused.
  long position = start;
  while (position < total) {
    // The first read stops at the end of its row, and later ones take whole rows: from cell 165 at
    // width 80 it reads 75 cells, then 80 each time.
    DWORD count = static_cast<DWORD>(std::min(width - position % width, total - position));
    COORD at = {static_cast<SHORT>(position % width), static_cast<SHORT>(position / width)};
    DWORD got = 0;
    // After a failed read the remaining cells keep the spaces the text was filled with, so its
    // length does not change.
    if (!ReadConsoleOutputCharacterA(console_output, &text[static_cast<size_t>(position - start)], count, at, &got))
      break;
    position += count;
  }
  return text;
}

void wait_for_space_release() {
  if (console_input == INVALID_HANDLE_VALUE) return;
  // Mode 0 turns off line buffering, echo and Ctrl+C handling, so keys arrive as plain events.
  SetConsoleMode(console_input, 0);
  FlushConsoleInputBuffer(console_input);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    // Giving up on a failed read keeps the loop from running forever.
    if (!ReadConsoleInputA(console_input, &record, 1, &got)) return;
    if (got == 1 && record.EventType == KEY_EVENT && !record.Event.KeyEvent.bKeyDown &&
        record.Event.KeyEvent.wVirtualKeyCode == VK_SPACE)
      return;
  }
}

void close_standard_output() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) CloseHandle(output);
  // Clears the slot so that a later GetStdHandle does not return the closed handle.
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
}

void close_console() {
  close_buffer(console_output);
  close_buffer(console_input);
  FreeConsole();
}

bool directory_exists(const std::string &directory) {
  DWORD attributes = GetFileAttributesA(directory.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string short_path(const std::string &path) {
  // Without a buffer the call answers the size needed, terminator included; the second call
  // answers the length without it. A length that does not fit means the path changed in between
  // and is treated as no short form.
  DWORD needed = GetShortPathNameA(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::vector<char> buffer(needed + 1);
  DWORD length = GetShortPathNameA(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return {};
  return std::string(buffer.data(), length);
}

StartResult start_process(const std::string &command_line, const std::string &working_directory) {
  StartResult result;
  // CreateProcess takes a writable command line, so it gets a terminated copy rather than the
  // caller's string.
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  ZeroMemory(&created, sizeof created);
  // With no application name given, the system takes the program from the start of the command
  // line.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                      working_directory.empty() ? nullptr : working_directory.c_str(), &startup, &created)) {
    // Read at once, before another system call can replace the code.
    result.error = GetLastError();
    return result;
  }
  // From here the caller owns both handles and gives them back through release.
  result.started = true;
  result.child.process = created.hProcess;
  result.child.thread = created.hThread;
  result.child.id = created.dwProcessId;
  return result;
}

void wait_until_input_idle(const Child &child) { WaitForInputIdle(static_cast<HANDLE>(child.process), INFINITE); }

bool has_titled_window(const Child &child) {
  WindowSearch search = {child.id, false};
  // EnumWindows also returns FALSE when the callback stops it, so the answer is taken from the
  // search and not from the return value.
  EnumWindows(check_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

unsigned long wait_for_exit(const Child &child) {
  HANDLE process = static_cast<HANDLE>(child.process);
  WaitForSingleObject(process, INFINITE);
  // Stays 0 if the exit code cannot be read.
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

// Closing the handles does not end the process. The reset child makes a second release harmless.
void release(Child &child) {
  if (child.thread) CloseHandle(static_cast<HANDLE>(child.thread));
  if (child.process) CloseHandle(static_cast<HANDLE>(child.process));
  child = Child();
}

}  // namespace host
}  // namespace idelaunch

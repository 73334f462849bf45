// A stand-in for the debuggers the helper starts, built twice: as a windowed
// program (copied as vyx.exe) and as a console program (copied as qorsd.exe).
//
// It first writes what it was given to the log named by IDELAUNCH_FAKE_CHILD_LOG:
//   command=<its command line>
//   directory=<its working directory>
//   process=<its process id>
//   console=yes|no         whether it has a console of its own
//   parent_console=yes|no  (windowed build) whether its starter had a console
// then does what the words of its command line ask:
//   window      opens a top-level window titled "Fake debugger" and stays until
//               it is ended (it ends itself after 30 s so nothing is left over)
//   untitled:N  opens a top-level window without a title and exits with N
//               half a second later
//   print:N     writes "Fake child output line" to its standard output and
//               exits with N
//   quiet:N     exits with N at once, writing nothing
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> words_of(const char *line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (const char *p = line; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if ((*p == ' ' || *p == '\t') && !quoted) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool has_own_console() {
  HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return false;
  CloseHandle(output);
  return true;
}

void write_log() {
  char log_path[1024];
  DWORD length = GetEnvironmentVariableA("IDELAUNCH_FAKE_CHILD_LOG", log_path, sizeof log_path);
  if (length == 0 || length >= sizeof log_path) return;
  char directory[1024] = "";
  GetCurrentDirectoryA(sizeof directory, directory);
  bool console = has_own_console();
  FILE *log = std::fopen(log_path, "w");
  if (!log) return;
  std::fprintf(log, "command=%s\ndirectory=%s\nprocess=%lu\nconsole=%s\n", GetCommandLineA(), directory,
               GetCurrentProcessId(), console ? "yes" : "no");
#ifdef IDELAUNCH_FAKE_WINDOWED
  bool parent_console = false;
  if (!console && AttachConsole(ATTACH_PARENT_PROCESS)) {
    parent_console = true;
    FreeConsole();
  }
  std::fprintf(log, "parent_console=%s\n", parent_console ? "yes" : "no");
#endif
  std::fclose(log);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER || message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// Shows a top-level window with this title until `lifetime_ms` has passed.
void show_window(const char *title, UINT lifetime_ms) {
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "IdelaunchFakeChild";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, window_class.lpszClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, window_class.hInstance, nullptr);
  if (!window) return;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, 1, lifetime_ms, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

int code_after(const std::string &word, const char *prefix) {
  return std::atoi(word.c_str() + std::string(prefix).size());
}

bool starts_with(const std::string &word, const char *prefix) { return word.rfind(prefix, 0) == 0; }

}  // namespace

int main() {
  write_log();
  std::vector<std::string> words = words_of(GetCommandLineA());
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string &word = words[i];
    if (word == "window") {
      show_window("Fake debugger", 30000);
      return 0;
    }
    if (starts_with(word, "untitled:")) {
      show_window("", 500);
      return code_after(word, "untitled:");
    }
    if (starts_with(word, "print:")) {
      static const char line[] = "Fake child output line\r\n";
      DWORD written = 0;
      WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
      return code_after(word, "print:");
    }
    if (starts_with(word, "quiet:")) return code_after(word, "quiet:");
  }
  return 0;
}

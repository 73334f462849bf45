// Looks at another program's console as a user would and presses keys in it.
//
//   idelaunch_console_probe PID REPORT TIMEOUT_MS title|text WANTED KEYS
//
// Attaches to the console of process PID (retrying until it has one), waits
// until its title equals WANTED ("title") or a row of its screen contains
// WANTED ("text") and, when keys are to be pressed, until its input is in raw
// mode (the program is reading keys); then writes REPORT:
//   title=<the console's title>
//   row=<each screen row up to the last non-empty one, trailing blanks cut>
// and writes KEYS into the console's input:
//   none     nothing
//   press    'A' pressed and released, then SPACE pressed (not released)
//   release  SPACE released, repeated until the process ends
//   both     SPACE pressed and released, repeated until the process ends
// Exits with 0 when all this happened before TIMEOUT_MS, else with 3.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HANDLE open_buffer(const char *name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

struct Screen {
  std::string title;
  std::vector<std::string> rows;
  bool raw_input = false;
  bool read = false;  // the screen buffer itself was read, not only the title
};

Screen read_screen(HANDLE output, HANDLE input) {
  Screen screen;
  std::vector<char> title(65536, '\0');
  GetConsoleTitleA(title.data(), static_cast<DWORD>(title.size()));
  screen.title = title.data();
  DWORD mode = 1;
  screen.raw_input = GetConsoleMode(input, &mode) && mode == 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return screen;
  std::vector<char> row(static_cast<size_t>(info.dwSize.X));
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    COORD at = {0, y};
    DWORD got = 0;
    if (!ReadConsoleOutputCharacterA(output, row.data(), info.dwSize.X, at, &got)) return screen;
    std::string text(row.data(), got);
    size_t end = text.find_last_not_of(' ');
    screen.rows.push_back(end == std::string::npos ? std::string() : text.substr(0, end + 1));
  }
  while (!screen.rows.empty() && screen.rows.back().empty()) screen.rows.pop_back();
  screen.read = true;
  return screen;
}

// Only a screen read whole counts: the title alone can be read while the
// buffer cannot (yet), and the report must hold the rows the title goes with.
bool wanted_shown(const Screen &screen, const std::string &kind, const std::string &wanted) {
  if (!screen.read) return false;
  if (kind == "title") return screen.title == wanted;
  for (const std::string &row : screen.rows)
    if (row.find(wanted) != std::string::npos) return true;
  return false;
}

INPUT_RECORD key(WORD virtual_key, char character, bool down) {
  INPUT_RECORD record;
  std::memset(&record, 0, sizeof record);
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(virtual_key, 0));
  record.Event.KeyEvent.uChar.AsciiChar = character;
  return record;
}

void write_keys(HANDLE input, const std::vector<INPUT_RECORD> &records) {
  DWORD written = 0;
  WriteConsoleInputA(input, records.data(), static_cast<DWORD>(records.size()), &written);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 7) return 2;
  DWORD process_id = std::strtoul(argv[1], nullptr, 10);
  const char *report_path = argv[2];
  DWORD deadline = GetTickCount() + std::strtoul(argv[3], nullptr, 10);
  std::string kind = argv[4], wanted = argv[5], keys = argv[6];
  bool pressing = keys != "none";
  auto in_time = [&] { return static_cast<LONG>(deadline - GetTickCount()) > 0; };

  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id);
  FreeConsole();
  bool attached = false;
  HANDLE output = INVALID_HANDLE_VALUE, input = INVALID_HANDLE_VALUE;
  Screen screen;
  bool seen = false;
  while (in_time()) {
    if (!attached) attached = AttachConsole(process_id) != 0;
    // The buffers are opened again until both open: a console that is still
    // being made may refuse them at first.
    if (attached && (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE)) {
      if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
      if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
      output = open_buffer("CONOUT$");
      input = open_buffer("CONIN$");
    }
    if (attached) {
      screen = read_screen(output, input);
      if (wanted_shown(screen, kind, wanted) && (!pressing || screen.raw_input)) {
        seen = true;
        break;
      }
    }
    Sleep(30);
  }

  if (FILE *report = std::fopen(report_path, "w")) {
    std::fprintf(report, "title=%s\n", screen.title.c_str());
    for (const std::string &row : screen.rows) std::fprintf(report, "row=%s\n", row.c_str());
    std::fclose(report);
  }
  if (!seen) return 3;

  // The program discards pending input right after switching to raw mode;
  // give it that moment before the first key.
  if (pressing) Sleep(200);
  if (keys == "press") {
    write_keys(input, {key('A', 'a', true), key('A', 'a', false), key(VK_SPACE, ' ', true)});
    return 0;
  }
  if (keys == "release" || keys == "both") {
    while (in_time()) {
      if (keys == "both")
        write_keys(input, {key(VK_SPACE, ' ', true), key(VK_SPACE, ' ', false)});
      else
        write_keys(input, {key(VK_SPACE, ' ', false)});
      if (!process || WaitForSingleObject(process, 500) == WAIT_OBJECT_0) return 0;
    }
    return 3;
  }
  return 0;
}

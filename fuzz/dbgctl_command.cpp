// Text typed at the debug controller: each input line is run as a command
// against a session on the simulator with the sample program loaded (the
// interrupt key pressed for it when a run goes on too long), and its argument
// text is also read as a count and as a code location.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "command_parser.h"
#include "command_runner.h"
#include "console.h"
#include "session.h"
#include "sordi.h"

namespace {

// The toolbox and the simulator stay loaded for the whole run: the
// coverage counters of a library must outlive every session.
void keep_libraries_loaded() {
  static bool kept = [] {
    for (const char *name : {"tolva.dll", "skiv.dll"}) {
      char path[4096];
      ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
      if (length <= 0) return false;
      path[length] = '\0';
      std::string beside = std::string(path).substr(0, std::string(path).rfind('/') + 1) + name;
      if (!dlopen(beside.c_str(), RTLD_NOW | RTLD_NODELETE)) return false;
    }
    return true;
  }();
  (void)kept;
}

// Presses the interrupt key once the target has run this many yields
// (512 instructions each) in one request.
struct Watchdog {
  dbgctl::Session *session;
  int yields;
};

void on_yield(void *argument) {
  Watchdog *watchdog = static_cast<Watchdog *>(argument);
  if (++watchdog->yields == 200) watchdog->session->interrupt();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  keep_libraries_loaded();
  dbgctl::StringConsole console;
  dbgctl::Session session(console);
  std::string error;
  if (!session.start(dbgctl::SessionOptions(), error)) return 0;
  dbgctl::CommandRunner runner(session, console);
  Watchdog watchdog = {&session, 0};
  const SORDIVector *sordi = session.target().sordi();
  if (sordi && sordi->RegisterYieldCallback) sordi->RegisterYieldCallback(on_yield, &watchdog);
  runner.run_line("load sample.elf");

  std::string text(reinterpret_cast<const char *>(data), size);
  size_t start = 0;
  for (int lines = 0; start < text.size() && lines < 32 && !runner.quit_requested(); ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    watchdog.yields = 0;
    runner.run_line(line);
    command_line::CommandLine command;
    if (!command_line::split_command(line, command)) continue;
    uint32_t count = 0;
    std::string problem;
    command_line::parse_count(command.arguments, 1000, count, problem);
    command_line::CodeLocation location;
    command_line::parse_location(command.arguments, location, problem);
    command_line::split_words(command.arguments);
  }
  if (sordi && sordi->RegisterYieldCallback) sordi->RegisterYieldCallback(nullptr, nullptr);
  session.finish();
  return 0;
}

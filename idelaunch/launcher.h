// The helper's run from its command line to its exit code.
#ifndef IDELAUNCH_LAUNCHER_H
#define IDELAUNCH_LAUNCHER_H

#include <string>

namespace idelaunch {

// Runs the helper for its whole command line (its own program path first) and
// answers its exit code: 1 without an argument, 2 for the superseded debugger,
// the system's error code when the process cannot be created, 0 when the
// started program shows a titled top-level window, else that program's exit
// code.
unsigned long run_launcher(const std::string &command_line);

}  // namespace idelaunch

#endif

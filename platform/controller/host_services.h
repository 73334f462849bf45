// What the controller asks of the operating system: loading libraries and
// finding their exports, where the program and a library live, whether the
// input is a terminal, and the interrupt key while the target runs.
#ifndef DBGCTL_HOST_SERVICES_H
#define DBGCTL_HOST_SERVICES_H

#include <string>

#include "toolbox_entries.h"

namespace dbgctl {
namespace host {

using LibraryHandle = void *;

// Loads a library by name or path; null when it cannot be loaded.
LibraryHandle load_library(const char *name);
// An export of a loaded library; null when it has none.
AnyProc library_symbol(LibraryHandle library, const char *name);
void free_library(LibraryHandle library);
// The directory a loaded library came from (no trailing separator).
std::string library_directory(LibraryHandle library);
// The directory of the running program (no trailing separator).
std::string program_directory();
// The operating system's text for its last failure.
std::string last_error_text();

// Whether the standard input is an interactive terminal.
bool input_is_terminal();

// Calls handler(arg) on the system's thread whenever the user presses the
// interrupt key (Ctrl-C or Ctrl-Break); the key then no longer ends the
// program.  A second installation replaces the first; remove restores the
// default.
void install_interrupt_handler(void (*handler)(void *arg), void *arg);
void remove_interrupt_handler();

}  // namespace host
}  // namespace dbgctl

#endif

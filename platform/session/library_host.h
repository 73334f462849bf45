// What a session asks of the operating system: loading libraries and finding
// their exports, where the program and a library live, and the system's text
// for its last failure.
#ifndef DEBUG_SESSION_LIBRARY_HOST_H
#define DEBUG_SESSION_LIBRARY_HOST_H

#include <string>

#include "toolbox_entries.h"

namespace debug_session {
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

}  // namespace host
}  // namespace debug_session

#endif

// The library calls of a session on Windows: dynamic libraries, module paths
// and the system's error texts.
#include "library_host.h"

#include <windows.h>

namespace debug_session {
namespace host {
namespace {

// Wraps the Windows loader calls behind opaque handles and turns module file names into
// directories. Both directory queries go through module_directory, which cuts the name at its last
// separator. last_error_text reads the calling thread's error code, so it must be asked on the
// thread that failed, before other system calls replace that code.
std::string directory_of(const char *path) {
  std::string text(path);
  size_t separator = text.find_last_of("\\/");
  return separator == std::string::npos ? std::string(".") : text.substr(0, separator);
}

std::string module_directory(HMODULE module) {
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  // A length that reaches the limit means the name was cut off, so it is treated as a failure.
  if (length == 0 || length >= MAX_PATH) return ".";
  path[length] = '\0';
  return directory_of(path);
}

}  // namespace

LibraryHandle load_library(const char *name) {
  // No error boxes for a missing or broken library: the caller reports it.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(name);
  // The error mode belongs to the whole process, so the previous one is put back.
  SetErrorMode(previous);
  return reinterpret_cast<LibraryHandle>(module);
}

AnyProc library_symbol(LibraryHandle library, const char *name) {
  if (!library) return nullptr;
  return reinterpret_cast<AnyProc>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void free_library(LibraryHandle library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

std::string library_directory(LibraryHandle library) {
  return library ? module_directory(static_cast<HMODULE>(library)) : std::string(".");
}

// A null module stands for the program's own executable.
std::string program_directory() { return module_directory(nullptr); }

std::string last_error_text() {
  DWORD code = GetLastError();
  char text[512];
  // Inserts are ignored because no arguments are supplied for placeholders in the system's
  // messages.
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
  if (length == 0) return "system error " + std::to_string(code);
  return std::string(text, length);
}

}  // namespace host
}  // namespace debug_session

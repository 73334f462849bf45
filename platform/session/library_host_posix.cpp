// The library calls of a session on POSIX hosts: shared libraries, module
// paths and the loader's error texts.
#include "library_host.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <link.h>
#include <string.h>
#include <unistd.h>

namespace debug_session {
namespace host {
namespace {

std::string directory_of(const std::string &path) {
  size_t separator = path.find_last_of('/');
  if (separator == std::string::npos) return ".";
  return separator == 0 ? std::string("/") : path.substr(0, separator);
}

// The loader's text for the last failure of this thread's library calls.
thread_local std::string last_error;

}  // namespace

LibraryHandle load_library(const char *name) {
  if (!name) return nullptr;
  // A bare name is looked for beside the program first, as Windows does.
  std::string path = name;
  if (path.find('/') == std::string::npos) {
    std::string beside = program_directory() + "/" + path;
    if (access(beside.c_str(), F_OK) == 0) path = beside;
  }
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char *text = dlerror();
    last_error = text ? text : "the library could not be loaded";
  }
  return library;
}

AnyProc library_symbol(LibraryHandle library, const char *name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<AnyProc>(dlsym(library, name));
}

void free_library(LibraryHandle library) {
  if (library) dlclose(library);
}

std::string library_directory(LibraryHandle library) {
  link_map *map = nullptr;
  if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return ".";
  char full[PATH_MAX];
  return directory_of(realpath(map->l_name, full) ? full : map->l_name);
}

std::string program_directory() {
  char path[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0 || length >= PATH_MAX) return ".";
  path[length] = '\0';
  return directory_of(path);
}

std::string last_error_text() {
  if (!last_error.empty()) {
    std::string text = last_error;
    last_error.clear();
    return text;
  }
  return errno ? strerror(errno) : "no error recorded";
}

}  // namespace host
}  // namespace debug_session

// The file search along the host program's directory and ';'-separated
// directory lists of environment variables.
#include "file_search.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

char found_path[FileSearch_PathSize];

// Forms directory + separator + file in the result buffer; false when it does
// not fit (a cut path could name some other file that exists).
bool form_candidate(const std::string &directory, const std::string &file) {
  std::string candidate = directory.empty() ? file : directory + host_path_separator() + file;
  if (candidate.size() + 1 > sizeof found_path) return false;
  memcpy(found_path, candidate.c_str(), candidate.size() + 1);
  return true;
}

bool try_candidate(const std::string &directory, const std::string &file) {
  return form_candidate(directory, file) && file_exists(found_path);
}

bool search_variable(const char *variable, const std::string &file) {
  const char *value = getenv(variable);
  if (!value || !*value) return false;
  std::string list(value);  // split on a copy, never on the environment itself
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string directory = list.substr(start, end - start);
    if (!directory.empty() && try_candidate(directory, file)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" const char *find_file_on_path(void *, const char *variable, const char *name, const char *extension) {
  if (!name) return nullptr;
  try {
    std::string file(name);
    if (extension) file += std::string(".") + extension;
    if (try_candidate("", file)) return found_path;
    char program_directory[FileSearch_PathSize];
    if (host_program_directory(program_directory, sizeof program_directory) &&
        try_candidate(program_directory, file))
      return found_path;
    if (variable && search_variable(variable, file)) return found_path;
    if (search_variable("QORLIB", file)) return found_path;
    if (search_variable("PATH", file)) return found_path;
  } catch (...) {
  }
  return nullptr;
}

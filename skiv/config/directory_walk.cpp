// Walks of ';'-separated directory lists: each directory once (compared
// without regard to case), each file name matching the pattern handed to the
// per-file step.
#include "configuration.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "text_compare.h"

// Turns directory lists and environment variables into calls of a per-file step. Vantul_WalkPath
// joins the given directories and the variables' values into one list, Vantul_WalkDirs splits it
// and drops repeats, and Vantul_WalkDir has the host list each directory, with visit_file between
// the host and the step. This set is what remembers the directories; passing the same one to
// several calls drops repeats across them.
struct VantulDirectorySet {
  std::vector<std::string> directories;
};

namespace {

struct DirectoryVisit {
  VantulFileProc *function;
  void *record;
  const char *directory;
  const char *pattern;
};

int visit_file(void *context, const char *name) {
  DirectoryVisit *visit = static_cast<DirectoryVisit *>(context);
  // The host may list more names than the pattern means, so each is matched again here; 0 lets the
  // listing go on.
  if (!text_wildcard_match(visit->pattern, name)) return 0;
  return visit->function(visit->record, visit->directory, name);
}

bool already_walked(const VantulDirectorySet &set, const std::string &directory) {
  for (const std::string &walked : set.directories)
    if (text_icmp(walked.c_str(), directory.c_str()) == 0) return true;
  return false;
}

}  // namespace

int Vantul_WalkDir(VantulFileProc *function, void *record, const char *directory, const char *pattern) {
  DirectoryVisit visit = {function, record, directory, pattern};
  return Skiv_HostListDirectory(directory, pattern, visit_file, &visit);
}

int Vantul_WalkDirs(VantulFileProc *function, void *record, const char *list, const char *pattern,
                    VantulDirectorySet *walked) {
  VantulDirectorySet own;
  VantulDirectorySet &set = walked ? *walked : own;
  int result = 0;
  try {
    std::string text(list ? list : "");
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(';', start);
      if (end == std::string::npos) end = text.size();
      std::string directory = text.substr(start, end - start);
      start = end + 1;
      // From "a;;B;A" only a and B are walked. Empty pieces are skipped, so the current directory
      // has to be written as ".".
      if (directory.empty() || already_walked(set, directory)) continue;
      // Noted before the walk, so a step that walks another list with this set does not enter the
      // directory again.
      set.directories.push_back(directory);
      result = Vantul_WalkDir(function, record, directory.c_str(), pattern);
    }
  } catch (...) {
    return result;
  }
  return result;
}

int Vantul_WalkPath(VantulFileProc *function, void *record, const char *directories, const char *variables,
                    const char *pattern) {
  std::string list;
  try {
    if (directories) list = directories;
    std::string names(variables ? variables : "");
    size_t start = 0;
    while (start < names.size()) {
      size_t end = names.find(' ', start);
      if (end == std::string::npos) end = names.size();
      std::string name = names.substr(start, end - start);
      start = end + 1;
      if (name.empty()) continue;
      const char *value = getenv(name.c_str());
      // Unset and empty variables add nothing. With directories "a", X unset and Y "b;c", the
      // names "X Y" give "a;b;c".
      if (!value || !*value) continue;
      if (!list.empty()) list += ';';
      list += value;
    }
  } catch (...) {
    return 0;
  }
  if (list.empty()) return 0;
  return Vantul_WalkDirs(function, record, list.c_str(), pattern, nullptr);
}

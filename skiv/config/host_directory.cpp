// Host service of the configuration loader: the file names of a directory.
#include "configuration.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text_compare.h"

int Skiv_HostListDirectory(const char *directory, const char *pattern, SkivDirectoryVisit *visit, void *context) {
  std::vector<std::string> names;
  try {
    std::string search;
    std::string dir = directory ? directory : "";
    if (dir.empty() || dir == ".")
      search = pattern;
    else if (dir.size() == 2 && dir[1] == ':')
      search = dir + pattern;  // the drive's current directory
    else
      search = dir + "\\" + pattern;
    WIN32_FIND_DATAA found;
    HANDLE handle = FindFirstFileA(search.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(handle, &found));
    FindClose(handle);
    // The host lists in no fixed order; the files are taken in name order so
    // that one configuration always loads the same way.
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return text_icmp(a.c_str(), b.c_str()) < 0; });
  } catch (...) {
    return 0;
  }
  for (const std::string &name : names) {
    int result = visit(context, name.c_str());
    if (result != 0) return result;
  }
  return 0;
}

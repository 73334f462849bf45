// Host service of the configuration loader: the file names of a directory.
#include "configuration.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text_compare.h"

int Skiv_HostListDirectory(const char *directory, const char *pattern, SkivDirectoryVisit *visit, void *context) {
  std::vector<std::string> names;
  try {
    std::string dir = directory && *directory ? directory : ".";
    DIR *listing = opendir(dir.c_str());
    if (!listing) return 0;
    while (const dirent *entry = readdir(listing)) {
      // The pattern is matched as the configuration reader matches it, without
      // regard to case, and directories are left out.
      if (pattern && !text_wildcard_match(pattern, entry->d_name)) continue;
      struct stat status;
      std::string path = dir + "/" + entry->d_name;
      if (stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) names.push_back(entry->d_name);
    }
    closedir(listing);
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

// Loads tolva.err from the library's own directory when the library is loaded
// into a process.
#include "message_file.h"

#include "fname.h"
#include "host_files.h"

namespace {

enum { PathSize = 1024 };

}  // namespace

int msg_path_beside_library(char *path, size_t size) {
  char library[PathSize];
  if (!host_library_path(library, sizeof library)) return 0;
  fname_parts parts = {};
  if (fname_parse(library, nullptr, &parts) != 0) return 0;
  parts.name = "tolva";
  parts.name_length = 5;
  parts.ext = "err";
  parts.ext_length = 3;
  return fname_unparse(&parts, 0, path, size) >= 0;  // in the host's style
}

namespace {

// Runs while the library is being loaded; the handle is not kept and a missing
// file goes unreported.  The message files go when the library is unloaded.
struct LoadAtStart {
  LoadAtStart() { msg_open_beside_library(); }
  ~LoadAtStart() { msg_close(nullptr); }
} load_at_start;

}  // namespace

void *msg_open_beside_library(void) {
  char path[PathSize];
  if (!msg_path_beside_library(path, sizeof path)) return nullptr;
  return msg_open(path);
}

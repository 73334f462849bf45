// Source-file and directory names rewritten in the host's own style, as the
// search paths keep them and as source files are looked for along them.
#include <string.h>

#include "fname.h"
#include "source_files.h"

namespace {
// Room for a rewritten name before it is cut: writing back may lengthen a
// name (separators after roots, parent markers of other styles).
enum { RewriteRoom = 4 * DbgSource_PathLength };
}  // namespace

bool srcfile_rewrite_name(const char *name, const char *extensions, int style,
                          char (&out)[DbgSource_PathLength + 1]) {
  out[0] = '\0';
  if (!name) return false;
  fname_parts parts = {};
  if (fname_parse(name, extensions, &parts) != 0) return false;
  char written[RewriteRoom];
  int length = fname_unparse(&parts, style, written, sizeof written);
  if (length < 0) return false;
  size_t kept = size_t(length) < size_t(DbgSource_PathLength) ? size_t(length) : size_t(DbgSource_PathLength);
  memcpy(out, written, kept);
  out[kept] = '\0';
  return true;
}

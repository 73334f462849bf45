// Recognising constructor, destructor and assignment-operator names by the
// last two "::"-separated components of a qualified name.
#include "decl_member_names.h"

#include <string.h>

namespace {

struct Components {
  const char *last;    // after the last "::"
  const char *before;  // the component before it, null when there is none
  size_t before_length;
};

Components split(const char *name) {
  Components parts = {name, nullptr, 0};
  const char *previous = nullptr;  // start of the component before the last
  for (const char *scan = strstr(name, "::"); scan; scan = strstr(scan + 2, "::")) {
    previous = parts.last;
    parts.last = scan + 2;
  }
  if (previous) {
    parts.before = previous;
    parts.before_length = size_t(parts.last - 2 - previous);
  }
  return parts;
}

}  // namespace

int dbg_decl_is_ctor_name(const char *name) {
  if (!name) return 0;
  Components parts = split(name);
  return parts.before && strlen(parts.last) == parts.before_length &&
                 strncmp(parts.last, parts.before, parts.before_length) == 0
             ? 1
             : 0;
}

int dbg_decl_is_dtor_name(const char *name) {
  if (!name) return 0;
  Components parts = split(name);
  return parts.before && parts.last[0] == '~' && strlen(parts.last + 1) == parts.before_length &&
                 strncmp(parts.last + 1, parts.before, parts.before_length) == 0
             ? 1
             : 0;
}

int dbg_decl_is_assign_name(const char *name) {
  if (!name) return 0;
  return strcmp(split(name).last, "operator=") == 0 ? 1 : 0;
}

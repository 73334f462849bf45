// The trace log of the Kynv2 model.  SLOW_LOGGING is read, and the file
// opened and closed, on every call: no line is held back, and a change of the
// environment takes effect at the next line.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kynv2_state.h"

namespace {

enum { MessageBufferSize = 1000 };

}  // namespace

int Kynv2_LogNameMatch(const char *entry, const char *component) {
  while (*component) {
    if (*entry != *component) return 1;
    ++entry;
    ++component;
  }
  return (*entry == '\0' || *entry == ',' || *entry == '}') ? 0 : 1;
}

const char *Kynv2_LogPath(const char *value, const char *component) {
  if (!value) return nullptr;
  while (*value == ' ') ++value;
  if (*value != '{') return *value ? value + 1 : value;
  const char *p = value + 1;
  for (;;) {
    if (*p == '\0') return nullptr;
    if (*p == '}') return p + 1;
    if (Kynv2_LogNameMatch(p, component) == 0) {
      const char *close = strchr(p, '}');
      return close ? close + 1 : nullptr;
    }
    const char *comma = strchr(p, ',');
    if (!comma) return nullptr;
    p = comma + 1;
    while (*p == ' ') ++p;
  }
}

void Kynv2_SlowLog(const char *component, const char *format, ...) {
  const char *value = getenv("SLOW_LOGGING");
  if (!value || !*value) return;
  const char *path = Kynv2_LogPath(value, component);
  if (!path) return;
  FILE *file = fopen(path, "a");  // text mode: the host runtime's line ends
  if (!file) return;
  char message[MessageBufferSize];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  fputs(component, file);
  fputs("::", file);
  fputs(message, file);
  fclose(file);
}

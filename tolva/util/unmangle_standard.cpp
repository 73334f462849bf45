// The qualified names of symbols a standard C++ compiler mangles by the
// common C++ ABI: the nested name's components, without the parameters.
#include <string.h>

#include "unmangle.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Appends a piece to the text; false when it does not fit.
bool append(char *buffer, int size, int *used, const char *text, int length) {
  if (*used + length + 1 > size) return false;
  memcpy(buffer + *used, text, size_t(length));
  *used += length;
  buffer[*used] = '\0';
  return true;
}

}  // namespace

extern "C" int unmangle_standard_scope(const char *name, char *buffer, int size) {
  if (!name || !buffer || size <= 0 || strncmp(name, "_ZN", 3) != 0) return 0;
  buffer[0] = '\0';
  const char *p = name + 3;
  // Qualifiers of a member function: restrict, volatile, const, & and &&.
  while (*p == 'r' || *p == 'V' || *p == 'K' || *p == 'R' || *p == 'O') ++p;
  int used = 0;
  int components = 0;
  const char *last = nullptr;  // the last source name, for constructors and destructors
  int last_length = 0;
  if (p[0] == 'S' && p[1] == 't') {
    if (!append(buffer, size, &used, "std", 3)) return 0;
    components = 1;
    p += 2;
  }
  while (*p != 'E') {
    const char *text = nullptr;
    int length = 0;
    bool destructor = false;
    if (is_digit(*p)) {
      long value = 0;
      while (is_digit(*p)) {
        value = value * 10 + (*p++ - '0');
        if (value > Unmangle_MaxText) return 0;
      }
      if (long(strnlen(p, size_t(value))) < value) return 0;
      text = p;
      length = int(value);
      p += value;
      last = text;
      last_length = length;
    } else if ((p[0] == 'C' && p[1] >= '1' && p[1] <= '3') || (p[0] == 'D' && p[1] >= '0' && p[1] <= '2')) {
      if (!last) return 0;
      destructor = p[0] == 'D';
      text = last;
      length = last_length;
      p += 2;
    } else {
      return 0;  // template arguments, operators, abbreviations, local names
    }
    if (components > 0 && !append(buffer, size, &used, "::", 2)) return 0;
    if (destructor && !append(buffer, size, &used, "~", 1)) return 0;
    if (!append(buffer, size, &used, text, length)) return 0;
    ++components;
  }
  return components >= 2 ? 1 : 0;
}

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

// One component of a nested name: a source name, or a constructor's or
// destructor's (the class name, after '~' for a destructor).
struct Component {
  const char *text;
  int length;
  bool destructor;
};

enum { MostComponents = 64 };

// The leading components of a nested name ("_ZN...E") that this reading
// takes: source names, "St" (std) first, constructors and destructors.  It
// stops at the first part it does not take (template arguments, operators,
// abbreviations, local names); *whole says whether it read up to the name's
// end.  Answers the count, or -1 when the symbol is no nested name or is
// malformed.
int leading_components(const char *name, Component *components, bool *whole) {
  static const char kStd[] = "std";
  *whole = false;
  if (!name || strncmp(name, "_ZN", 3) != 0) return -1;
  const char *p = name + 3;
  // Qualifiers of a member function: restrict, volatile, const, & and &&.
  while (*p == 'r' || *p == 'V' || *p == 'K' || *p == 'R' || *p == 'O') ++p;
  int count = 0;
  const char *last = nullptr;  // the last source name, for constructors and destructors
  int last_length = 0;
  if (p[0] == 'S' && p[1] == 't') {
    components[count++] = Component{kStd, 3, false};
    p += 2;
  }
  while (*p != 'E') {
    if (count == MostComponents) return count;
    if (is_digit(*p)) {
      long value = 0;
      while (is_digit(*p)) {
        value = value * 10 + (*p++ - '0');
        if (value > Unmangle_MaxText) return -1;
      }
      if (long(strnlen(p, size_t(value))) < value) return -1;
      last = p;
      last_length = int(value);
      components[count++] = Component{p, int(value), false};
      p += value;
    } else if ((p[0] == 'C' && p[1] >= '1' && p[1] <= '3') || (p[0] == 'D' && p[1] >= '0' && p[1] <= '2')) {
      if (!last) return -1;
      components[count++] = Component{last, last_length, p[0] == 'D'};
      p += 2;
    } else {
      return count;
    }
  }
  *whole = true;
  return count;
}

bool append_component(char *buffer, int size, int *used, const Component &component) {
  return (!component.destructor || append(buffer, size, used, "~", 1)) &&
         append(buffer, size, used, component.text, component.length);
}

// Whether a component is the text (a name's own component without its
// template arguments: the text up to a '<' or its end).
bool component_is(const Component &component, const char *text, size_t length) {
  size_t own = size_t(component.length) + (component.destructor ? 1 : 0);
  if (own != length) return false;
  if (component.destructor) {
    if (text[0] != '~') return false;
    ++text;
  }
  return strncmp(component.text, text, size_t(component.length)) == 0;
}

// The next "::"-separated component of a qualified name from `at`, template
// arguments and parameter lists included: its end, and the end of the part
// before any template arguments.
const char *component_end(const char *at, const char **base_end) {
  int depth = 0;
  *base_end = nullptr;
  for (; *at; ++at) {
    if (*at == '<' || *at == '(') {
      if (depth == 0 && !*base_end) *base_end = at;
      ++depth;
    } else if ((*at == '>' || *at == ')') && depth > 0) {
      --depth;
    } else if (depth == 0 && at[0] == ':' && at[1] == ':') {
      break;
    }
  }
  if (!*base_end) *base_end = at;
  return at;
}

}  // namespace

extern "C" int unmangle_standard_scope(const char *name, char *buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Component components[MostComponents];
  bool whole = false;
  int count = leading_components(name, components, &whole);
  if (count < 2 || !whole) return 0;
  buffer[0] = '\0';
  int used = 0;
  for (int i = 0; i < count; ++i)
    if ((i > 0 && !append(buffer, size, &used, "::", 2)) || !append_component(buffer, size, &used, components[i]))
      return 0;
  return 1;
}

extern "C" int unmangle_standard_qualify(const char *symbol, const char *name, char *buffer, int size) {
  if (!name || !*name || !buffer || size <= 0) return 0;
  Component components[MostComponents];
  bool whole = false;
  int count = leading_components(symbol, components, &whole);
  // The name's components from the i-th of the symbol's on: each the
  // symbol read must be the name's, and when the symbol was read whole,
  // the name takes up the rest of it.
  for (int i = 1; i < count; ++i) {
    const char *at = name;
    int j = i;
    bool alike = true;
    while (alike && *at) {
      const char *base_end = nullptr;
      const char *end = component_end(at, &base_end);
      if (j >= count) {
        alike = !whole;
        break;
      }
      alike = component_is(components[j++], at, size_t(base_end - at));
      at = *end ? end + 2 : end;
    }
    if (!alike || (whole && j != count)) continue;
    buffer[0] = '\0';
    int used = 0;
    for (int k = 0; k < i; ++k)
      if (!append_component(buffer, size, &used, components[k]) || !append(buffer, size, &used, "::", 2)) return 0;
    return append(buffer, size, &used, name, int(strlen(name))) ? 1 : 0;
  }
  return 0;
}

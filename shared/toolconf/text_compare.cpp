// Case-blind text compares, the '*'/'?' wildcard match, bounded append and copy.
#include "text_compare.h"

#include <stdlib.h>
#include <string.h>

namespace {

int compare_upper(char c) { return static_cast<signed char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c); }

}  // namespace

extern "C" {

int text_nicmp(const char *a, const char *b, size_t count) {
  for (; count > 0; --count, ++a, ++b) {
    int difference = int(compare_upper(*a)) - int(compare_upper(*b));
    if (difference != 0 || *a == '\0') return difference;
  }
  return 0;
}

int text_icmp(const char *a, const char *b) { return text_nicmp(a, b, size_t(-1)); }

int text_wildcard_match(const char *pattern, const char *text) {
  // Greedy match with one backtrack point: the most recent '*' (a run of '*'
  // counts as one).  Linear in pattern x text, no recursion.
  const char *star = nullptr;
  const char *star_text = nullptr;
  while (*text) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      star = pattern;
      star_text = text;
    } else if (*pattern == '?' || (*pattern && compare_upper(*pattern) == compare_upper(*text))) {
      ++pattern;
      ++text;
    } else if (star) {
      pattern = star;
      text = ++star_text;
    } else {
      return 0;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

char *text_append_bounded(char *destination, char *end, const char *text) {
  if (destination >= end) return destination;
  while (*text && destination + 1 < end) *destination++ = *text++;
  *destination = '\0';
  return destination;
}

char *text_dup(const char *text) {
  if (!text) return nullptr;
  size_t length = strlen(text) + 1;
  char *copy = static_cast<char *>(malloc(length));
  if (copy) memcpy(copy, text, length);
  return copy;
}

}  // extern "C"

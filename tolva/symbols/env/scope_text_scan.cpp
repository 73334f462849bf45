// Scanning helpers of the text decoders and the scanner of scope-qualified
// names in expressions.
#include <ctype.h>
#include <string.h>

#include "scope_text.h"
#include "scope_text_scan.h"

namespace {

// Finds where names, separators and trailing numbers lie in scope texts, without changing the
// text. One rule runs through the code: a single ':' separates components, while "::" belongs to a
// C++ name. dbg_dec_scan_qualified_name steps over a text one component at a time with
// scan_component; the other helpers answer with offsets or a yes or no.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '$'; }

// A component of a qualified name at p: its end, or null when none starts
// there; *broken when a parenthesis or bracket is not closed.
const char *scan_component(const char *p, bool *named, bool *broken) {
  *named = false;
  // A numeric component such as 12, 12.3 or 12(...) leaves *named false, so numbers alone do not
  // make a qualified name.
  if (is_digit(*p)) {
    while (is_digit(*p)) ++p;
    if (*p == '.' && is_digit(p[1])) {
      ++p;
      while (is_digit(*p)) ++p;
    }
    if (*p == '(') {
      const char *close = strchr(p, ')');
      if (!close) {
        *broken = true;
        return nullptr;
      }
      p = close + 1;
    }
  } else if (is_letter(*p) || *p == '#' || *p == '$' || *p == '@' || *p == '_') {
    *named = true;
    if (p[0] == '#' && p[1] == '^') {
      p += 2;
    } else if (p[0] == '#' && p[1] == '[') {
      // The bracketed part is skipped whole, so a ':' inside it does not separate components.
      const char *close = strchr(p, ']');
      if (!close) {
        *broken = true;
        return nullptr;
      }
      p = close + 1;
    } else {
      ++p;
    }
    while (is_name_char(*p)) ++p;
    // A C++ qualified name (Shape::count, Colour::Green) is one name: "::"
    // belongs to a name, as in every scope text.
    while (p[0] == ':' && p[1] == ':' && (is_letter(p[2]) || p[2] == '_')) {
      p += 2;
      while (is_name_char(*p)) ++p;
    }
  } else {
    return nullptr;
  }
  // An activation is only skipped here, and a backslash without digits passes too;
  // parse_activation checks the number when the scope is resolved.
  if (*p == '\\') {
    ++p;
    if (*p == '-') ++p;
    while (is_digit(*p)) ++p;
  }
  return p;
}

}  // namespace

// Gives the offset of the next single ':' from at, or the length when there is none: "a::b:c" from
// 0 gives 4.
size_t dbg_scope_separator(const char *text, size_t at) {
  size_t length = strlen(text);
  while (at < length) {
    if (text[at] == ':') {
      if (at + 1 < length && text[at + 1] == ':') {
        at += 2;
        continue;
      }
      return at;
    }
    ++at;
  }
  return length;
}

// Scans from the left because the pairing of colons depends on it: in "a:::b" the first two form
// "::" and the result is 3. Gives -1 when there is no separator.
long dbg_scope_last_separator(const char *text, size_t length) {
  long last = -1;
  for (size_t at = 0; at < length; ++at) {
    if (text[at] != ':') continue;
    if (at + 1 < length && text[at + 1] == ':') {
      ++at;
      continue;
    }
    last = long(at);
  }
  return last;
}

// For "main:12" and ':' the value is 12 and the separator offset 4. On failure both outputs stay
// untouched.
bool dbg_number_suffix(const char *text, size_t length, char separator, int32_t *value, size_t *separator_at) {
  size_t start = length;
  while (start > 0 && is_digit(text[start - 1])) --start;
  if (start == length || start == 0 || text[start - 1] != separator) return false;
  int32_t number = 0;
  for (size_t at = start; at < length; ++at) {
    // Stops before the multiplication could overflow. The bound is slightly strict: 2147483639 is
    // the largest number accepted.
    if (number > (INT32_MAX - 9) / 10) return false;
    number = number * 10 + (text[at] - '0');
  }
  *value = number;
  *separator_at = start - 1;
  return true;
}

bool dbg_ends_with_nocase(const char *text, size_t length, const char *suffix) {
  size_t suffix_length = strlen(suffix);
  if (length < suffix_length) return false;
  for (size_t i = 0; i < suffix_length; ++i)
    if (tolower(static_cast<unsigned char>(text[length - suffix_length + i])) !=
        tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

bool dbg_ends_in_number(const char *text, size_t length) {
  int32_t value;
  size_t at;
  return dbg_number_suffix(text, length, '.', &value, &at) || dbg_number_suffix(text, length, ':', &value, &at) ||
         dbg_ends_with_nocase(text, length, ":$EXIT");
}

// Gives the offset just past the ']', or 0 for no qualifier; the shortest one, "#[]", gives 3, so
// 0 is unambiguous.
size_t dbg_image_qualifier_end(const char *text) {
  if (text[0] != '#' || text[1] != '[') return 0;
  const char *close = strchr(text + 2, ']');
  return close ? size_t(close - text) + 1 : 0;
}

int dbg_dec_scan_qualified_name(const char *text, const char **end) {
  if (!text) return 0;
  const char *p = text;
  if (*p == '^') ++p;
  bool any_named = false;
  const char *after = p;
  for (;;) {
    bool named = false;
    bool broken = false;
    const char *next = scan_component(p, &named, &broken);
    // An unclosed bracket rejects the whole text, even after good components.
    if (broken) return 0;
    if (!next) break;
    any_named = any_named || named;
    // The end moves only past a complete component, so a trailing ':' is left out: "a:b:+1" ends
    // at offset 3, after the b.
    after = next;
    // Components are separated by single ':' characters.
    if (next[0] != ':' || next[1] == ':') break;
    p = next + 1;
  }
  if (!any_named) return 0;
  if (end) *end = after;
  return 1;
}

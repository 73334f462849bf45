// Small text helpers of the printers: comparisons that ignore letter case,
// heap copies and bounded copies.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "print_ops.h"

namespace {

// The cast keeps a negative char out of toupper, which is defined only for unsigned char values
// and EOF.
int upper(char character) { return toupper(static_cast<unsigned char>(character)); }

}  // namespace

extern "C" int Dbg_CIStrCmp(const char *a, const char *b) { return Dbg_CIStrnCmp(a, b, size_t(-1)); }

extern "C" int Dbg_CIStrnCmp(const char *a, const char *b, size_t n) {
  // A null orders before every text, and two nulls are equal.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  for (size_t k = 0; k < n; ++k) {
    int difference = upper(a[k]) - upper(b[k]);
    // Checking one terminator is enough, because a zero difference means both texts end here.
    if (difference != 0 || a[k] == '\0') return difference;
  }
  return 0;
}

char *dbg_strdup(const char *text) {
  if (!text) return nullptr;
  size_t size = strlen(text) + 1;
  char *copy = static_cast<char *>(malloc(size));
  if (copy) memcpy(copy, text, size);
  return copy;
}

// The destination needs n + 1 bytes, since the terminator follows up to n characters.
void dbg_copy_chars(char *destination, const char *source, size_t n) {
  size_t k = 0;
  for (; k < n && source[k] != '\0'; ++k) destination[k] = source[k];
  destination[k] = '\0';
}

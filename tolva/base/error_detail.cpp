// The module-wide detail of a bad debug-data item, and the located-error
// function of the symbol modules.
#include "error_detail.h"

#include <string.h>

#include "dbg_errors.h"

namespace {

enum { DetailAreaSize = 1024 };

char detail_text[DetailAreaSize];
int detail_value;
bool detail_present;

}  // namespace

void dbg_set_error_detail(const char *text, int value) {
  if (!text) text = "";
  size_t length = strnlen(text, DetailAreaSize - 1);
  memcpy(detail_text, text, length);
  detail_text[length] = '\0';
  detail_value = value;
  detail_present = true;
}

bool dbg_take_error_detail(const char **text, int *value) {
  if (!detail_present) return false;
  detail_present = false;
  *text = detail_text;
  *value = detail_value;
  return true;
}

int dbg_error_at(const char *, int, int code) { return code; }

// Number and text helpers: 64-bit numbers from and to text, compacted texts,
// the file name of a path, tab-expanded columns, typed addresses, time stamps
// and the help key.
#include <cstring>

#include "helpers.h"

namespace {

// Letters of either case give 10 to 35, and 99 lies above every radix, so one comparison with the
// radix rejects both foreign characters and digits too large: 'a' is 10, which ends a decimal
// number but counts in a hexadecimal one.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool has_hex_prefix(const char *p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

// The expanded column after a character at expanded column e.
int advance(int e, char c, int tab) { return c == '\t' ? (e / tab + 1) * tab : e + 1; }

}  // namespace

// Reads as far as the digits go and reports no error: null, blank or digitless text gives 0.
// ScanAddress is the strict counterpart.
long long TEV3atoi64(const char *text) {
  if (!text) return 0;
  const char *p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  unsigned radix = 10;
  if (has_hex_prefix(p)) {
    radix = 16;
    p += 2;
  }
  // Unsigned, because wrapping is defined there: a signed value would overflow on
  // 0x8000000000000000.
  unsigned long long value = 0;
  for (int d = digit_value(*p); d < static_cast<int>(radix); d = digit_value(*++p))
    value = value * radix + unsigned(d);
  if (negative) value = 0 - value;
  return static_cast<long long>(value);
}

// The caller's buffer is not measured; the longest result is 64 binary digits, so 65 bytes hold
// any value. Only radix 10 writes a sign.
char *TEV3i64toa(long long value, char *buffer, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  unsigned long long magnitude = static_cast<unsigned long long>(value);
  char *out = buffer;
  if (radix == 10 && value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  char digits[65];
  int count = 0;
  // Runs at least once, so that 0 gives "0". Digits come out lowest first (6 in radix 2 gives 0,
  // 1, 1) and are copied back in reverse.
  do {
    digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % unsigned(radix)];
    magnitude /= unsigned(radix);
  } while (magnitude);
  while (count) *out++ = digits[--count];
  *out = '\0';
  return buffer;
}

CString FormatI64(long long value, bool hex) {
  char digits[70];
  TEV3i64toa(value, digits, hex ? 16 : 10);
  if (!hex) return CString(digits);
  CString text(digits);
  // Done before the prefix is joined, so the x stays small.
  text.MakeUpper();
  return "0x" + text;
}

CString CompactString(const char *text, int length, int mode) {
  if (!text || length <= 0) return CString();
  int size = static_cast<int>(std::strlen(text));
  if (size <= length) return CString(text);
  // Under 4 there is no room for the dots and a character, so the text is simply cut.
  if (length < 4) return mode == 1 ? CString(text, length) : CString(text + size - length);
  if (mode == 1) return CString(text, length - 3) + "...";
  return CString("...") + CString(text + size - (length - 3));
}

char *HelpersGetFilename(const char *path, char *buffer, int size) {
  if (!buffer || size <= 0) return buffer;
  buffer[0] = '\0';
  if (!path) return buffer;
  const char *name = path;
  for (const char *p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  std::strncpy(buffer, name, size_t(size) - 1);
  // strncpy writes no terminator when the name fills the room.
  buffer[size - 1] = '\0';
  return buffer;
}

// More than a test: a match also opens the help, so ask once for each message.
BOOL IsHelpKey(const MSG *message) {
  if (!message || message->message != WM_KEYDOWN || message->wParam != VK_F1) return FALSE;
  if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return FALSE;
  if (CWinApp *app = AfxGetApp()) app->WinHelp(0, HELP_FINDER);
  return TRUE;
}

// The column counts from 1 and the result from 0; columns past the text count as blanks.
int MapColumnToExpanded(int column, const char *text, int tabSize) {
  if (tabSize < 1) tabSize = 1;
  int size = text ? static_cast<int>(std::strlen(text)) : 0;
  int expanded = 0;
  for (int i = 0; i < column - 1; i++) expanded = advance(expanded, i < size ? text[i] : ' ', tabSize);
  return expanded;
}

// Gives the column, from 1, of the character that starts at the offset, but 0 for offset 0.
// Offsets inside a tab or past the last character give -1.
int MapColumnFromExpanded(int expanded, const char *text, int tabSize) {
  if (expanded == 0) return 0;
  if (expanded < 0 || !text) return -1;
  if (tabSize < 1) tabSize = 1;
  int e = 0;
  for (int i = 0; text[i]; i++) {
    if (e == expanded) return i + 1;
    if (e > expanded) return -1;
    e = advance(e, text[i], tabSize);
  }
  return -1;
}

// The whole text must be one unsigned number; value is written only on success.
BOOL ScanAddress(const char *text, unsigned long long &value) {
  if (!text) return FALSE;
  const char *p = text;
  while (is_blank(*p)) ++p;
  const char *end = p + std::strlen(p);
  while (end > p && is_blank(end[-1])) --end;
  unsigned radix = 10;
  if (end - p >= 2 && has_hex_prefix(p)) {
    radix = 16;
    p += 2;
  }
  if (p == end) return FALSE;
  unsigned long long result = 0;
  for (; p < end; ++p) {
    int d = digit_value(*p);
    if (d >= static_cast<int>(radix)) return FALSE;
    // Tested before multiplying, since the product would wrap unseen. In decimal a last digit 5
    // allows 1844674407370955161 before it, a 6 only 1844674407370955160.
    if (result > (~0ULL - unsigned(d)) / radix) return FALSE;
    result = result * radix + unsigned(d);
  }
  value = result;
  return TRUE;
}

CString TimeStampText(const SYSTEMTIME &time) {
  CString text;
  text.Format("%02u:%02u:%02u", unsigned(time.wHour), unsigned(time.wMinute), unsigned(time.wSecond));
  return text;
}

CString TimeStampText() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return TimeStampText(now);
}

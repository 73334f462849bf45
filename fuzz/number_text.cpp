// Number-text parsing and printing: the input up to its first zero byte is
// read as a decimal floating-point number (and as a whole text, as the
// expression reader hands one over); the rest is a printf-style format that
// prints the value as a double and as a 64-bit integer into a roomy and a
// tight buffer.
#include <string.h>

#include <string>

#include "fpconv.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::string all = qorfuzz::text_of(data, size);
  size_t split = all.find('\0');
  std::string number = all.substr(0, split);
  std::string format = split == std::string::npos ? std::string("%g") : all.substr(split + 1);

  Dbg_Int64 value = {};
  const char *end = nullptr;
  fpconv_parse_double(number.c_str(), &value, &end);
  Dbg_Int64 whole = {};
  fpconv_parse_double(number.c_str(), &whole, nullptr);

  char roomy[512], tight[6];
  fpconv_format_double(roomy, sizeof roomy, format.c_str(), &value);
  fpconv_format_double(tight, sizeof tight, format.c_str(), &value);
  fpconv_format_int64(roomy, sizeof roomy, format.c_str(), &value);
  fpconv_format_int64(tight, sizeof tight, format.c_str(), &value);
  return 0;
}

// The C++ name demangler: the input's first byte is the flags, the rest the
// name, demangled into a roomy buffer and into one cut short.
#include <string>

#include "fuzz_support.h"
#include "tolva/utilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  int flags = data[0] & 0x7F;
  std::string name = qorfuzz::text_of(data + 1, size - 1);
  static char roomy[65536];
  char tight[13];
  int answer = unmangle3(name.c_str(), roomy, int(sizeof roomy), flags);
  if (answer > 0) unmangle3(name.c_str(), tight, int(sizeof tight), flags);
  return 0;
}

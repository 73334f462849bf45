// The time limits of tests that wait for another process or thread.  Such a
// limit only keeps a test that waits in vain from hanging: no test asserts how
// long anything took.  Where the build runs its tests far slower than usual (in
// the 32-bit emulator, where CTest's own limits grow by the same factor),
// CTest hands the factor in as QOR_TEST_TIME_FACTOR and every limit grows
// with it.
#pragma once

#include <stdlib.h>

namespace testkit {

// The usual limit in milliseconds, times the factor (1 when none is set or it
// is not a whole number from 1 to 100).
inline unsigned long time_limit_ms(unsigned long usual) {
  const char *text = getenv("QOR_TEST_TIME_FACTOR");
  unsigned long factor = 1;
  if (text && *text) {
    char *end = nullptr;
    unsigned long value = strtoul(text, &end, 10);
    if (*end == '\0' && value >= 1 && value <= 100) factor = value;
  }
  return usual * factor;
}

}  // namespace testkit

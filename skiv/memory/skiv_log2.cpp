// The shift count of a configured size: floor of log2, with 0 for 0 and 1.
#include "skiv_log2.h"

uint16_t Skiv_Log2(uint32_t n) {
  uint16_t count = 0;
  while (n > 1) {
    n >>= 1;
    ++count;
  }
  return count;
}

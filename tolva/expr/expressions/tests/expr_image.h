// The program image the expression tests load: globals of the usual types
// at fixed addresses, described in DWARF 2, and a few procedures to call.
#ifndef TOLVA_EXPR_TESTS_EXPR_IMAGE_H
#define TOLVA_EXPR_TESTS_EXPR_IMAGE_H

#include <stdint.h>

#include <vector>

#include "expr_target.h"

namespace expr_test {

// Addresses of the image's globals and procedures.
enum : uint32_t {
  AddrCounter = 0x9000,     // int counter = 42
  AddrUcount = 0x9004,      // unsigned int ucount = 0xFFFFFFFF
  AddrBig = 0x9008,         // long long big = 0x100000002
  AddrRatio = 0x9010,       // double ratio = 1.5
  AddrOrigin = 0x9018,      // struct point origin = {3, -4}
  AddrWhere = 0x9020,       // struct point *where = &origin
  AddrHue = 0x9024,         // enum color hue = blue (5)
  AddrSmall = 0x9028,       // short small = -2
  AddrLetter = 0x902A,      // char letter = 'A'
  AddrTable = 0x9030,       // int table[10] = {0, 10, ..., 90}
  AddrAfterTable = 0x9058,  // the word after table: 0x1234
  AddrPp = 0x905C,          // int *pp = table
  AddrQ = 0x9060,           // int *q = table + 2
  AddrOdd = 0x9064,         // struct odd odd = {1, 2, 3} (6 bytes), then 0xEE 0xEE
  AddrFval = 0x906C,        // float fval = 2.5
  AddrText = 0x9070,        // char *text = "hi" (at 0x9080)
  AddrLonely = 0x9078,      // a linker symbol only, holding 77
  AddrHi = 0x9080,          // "hi"
  AddrPair = 0x9084,        // ipair pair = {7, 8} (typedef of struct point)
  AddrFn = 0x8000,          // fn: Qor code, linker symbol only
  AddrLfn = 0x8010,         // lfn: Lisk code, linker symbol only
  AddrMkpoint = 0x8020,     // struct point mkpoint(void)
  AddrHalf = 0x8030,        // double half(void)
  AddrTwice = 0x8040,       // int twice(int)
  AddrMkodd = 0x8050        // struct odd mkodd(void)
};

std::vector<uint8_t> expr_image(const TargetOptions &options);

}  // namespace expr_test

#endif

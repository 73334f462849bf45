// The texts of an execution stop: processor exception causes by their bits
// and the Output lines of log-and-continue action point hits.
#include <gtest/gtest.h>

#include "stop_texts.h"

namespace stop_texts_test {

struct CauseCase {
  unsigned long bits;
  const char *cause;
};
// The lowest set bit of 0 to 7 names the cause; without one, string 61523
// carries the bits in hexadecimal.
const CauseCase kCauses[] = {
    {0x01, "The processor was reset"},
    {0x12, "Undefined instruction"},  // bits 1 and 4: the lower wins
    {0x44, "Unrecognised SWI"},
    {0x08, "Prefetch abort"},
    {0x30, "Data abort"},
    {0x20, "Address error"},
    {0xC0, "IRQ interrupt was caught"},
    {0x80, "FIQ interrupt was caught"},
    {0x100, "Undefined error. Error code: 0x100"},
    {0xA00, "Undefined error. Error code: 0xA00"},
    {0x0, "Undefined error. Error code: 0x0"},
    {0x180, "FIQ interrupt was caught"},  // bit 7 counts, bit 8 does not
};

TEST(ExceptionCauseText, LowestKnownBitOrTheBits) {
  for (const CauseCase &c : kCauses) EXPECT_STREQ(ExceptionCauseText(c.bits), c.cause) << "bits " << c.bits;
}

struct HitCase {
  bool has_line;
  unsigned long long address;
  const char *text;
  const char *line;
};
const HitCase kHits[] = {
    {true, 0x8000, "count it", "0x00008000 : count it"},  // four digits gain four zeros
    {true, 0xABCDEF12, "t", "0xABCDEF12 : t"},
    {true, 0x123456789ULL, "wide", "0x23456789 : wide"},  // the low 32 bits only
    {true, 0x0, "", "0x00000000 : "},
    {false, 0, "no assembly line", "no assembly line"},
};

TEST(HitLineText, AddressPaddedToEightUpperCaseDigitsThenTheText) {
  for (const HitCase &c : kHits) {
    CDBE_AsmLine line(c.address);
    EXPECT_STREQ(HitLineText(c.has_line ? &line : nullptr, c.text), c.line);
  }
}

}  // namespace stop_texts_test

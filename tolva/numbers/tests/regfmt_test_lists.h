// Format lists of the kinds the register tables use, built for the register
// format tests: a status word, the vector-catch word, floating-point status
// and identity words, IEEE registers, conditionals and groups.
#ifndef TOLVA_REGFMT_TEST_LISTS_H
#define TOLVA_REGFMT_TEST_LISTS_H

#include "regfmt.h"

namespace regfmt_test {

inline Dbg_RegFormatItem I(uint8_t kind, const void *text = nullptr, int word = 0, int low = 0, int high = 0,
                           int rotate = 0) {
  Dbg_RegFormatItem item = {};
  item.text = text;
  item.kind = kind;
  item.word = int8_t(word);
  item.low_bit = int8_t(low);
  item.high_bit = int8_t(high);
  item.rotate = int8_t(rotate);
  return item;
}

inline Dbg_RegFormatItem End() { return I(RegFmt_End); }
inline Dbg_RegFormatItem Lit(const char *text) { return I(RegFmt_Literal, text); }

// Mode names of a five-bit mode field.
const char *const kModeNames[32] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x00
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x08
    "USR",   "FIQ",   "IRQ",   "SVC",   nullptr, nullptr, nullptr, "ABT",    // 0x10
    nullptr, nullptr, nullptr, "UND",   nullptr, nullptr, nullptr, "SYS",    // 0x18
};

// "%", flags nzcvq over bits 31-27, ift over bits 7-5, "_", the mode name.
const Dbg_RegFormatItem kStatusList[] = {
    Lit("%"), I(RegFmt_LettersHighFirst, "nzcvq", 0, 27, 31), I(RegFmt_LettersHighFirst, "ift", 0, 5, 7),
    Lit("_"), I(RegFmt_Names, kModeNames, 0, 0, 4),           End(),
};

// "%" and one letter per bit, bits 0 to 8.
const Dbg_RegFormatItem kVectorCatchList[] = {
    Lit("%"),
    I(RegFmt_LettersLowFirst, "ruspdaife", 0, 0, 8),
    End(),
};

const char *const kFlushNames[] = {"fz", "FZ"};
const char *const kRoundingNames[] = {"RN", "RP", "RM", "RZ"};
const char *const kLengthNames[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
const char *const kStrideNames[] = {"1", "reserved01", "reserved10", "2"};

// A floating-point status and control word.
const Dbg_RegFormatItem kFpscrList[] = {
    Lit("%"), I(RegFmt_LettersHighFirst, "nzcv", 0, 28, 31), Lit("_"),  I(RegFmt_Names, kFlushNames, 0, 24, 24),
    Lit("_"), I(RegFmt_Names, kRoundingNames, 0, 22, 23),    Lit("_<"), I(RegFmt_Names, kLengthNames, 0, 16, 18),
    Lit(":"), I(RegFmt_Names, kStrideNames, 0, 20, 21),      Lit(">_"), I(RegFmt_LettersLowFirst, "izoux", 0, 8, 12),
    Lit("_"), I(RegFmt_LettersLowFirst, "izoux", 0, 0, 4),   End(),
};

// A floating-point identity word as four hexadecimal fields.
const Dbg_RegFormatItem kFpsidList[] = {
    I(RegFmt_Field, "0x%02lx", 0, 24, 31),
    I(RegFmt_Field, " %02lx", 0, 16, 23),
    I(RegFmt_Field, " %03lx", 0, 4, 15),
    I(RegFmt_Field, " %01lx", 0, 0, 3),
    End(),
};

const Dbg_RegFormatItem kDoubleList[] = {I(RegFmt_IeeeDouble, "%+.17g"), End()};
const Dbg_RegFormatItem kSingleList[] = {I(RegFmt_IeeeSingle, "%+.9g"), End()};
const Dbg_RegFormatItem kRawDoubleList[] = {I(RegFmt_RawDouble, "0x%08lx.%08lx"), End()};
const Dbg_RegFormatItem kProcessorFloatList[] = {I(RegFmt_ProcessorFloat, "%-12g"), End()};

// Bit 0 chooses "one" or "zero"; "!" follows either.
const Dbg_RegFormatItem kConditionalList[] = {
    I(RegFmt_Conditional, "bit0", 0, 0, 0), Lit("one"), End(), Lit("zero"), End(), Lit("!"), End(),
};

// A group holding "<" and letters "ab" over bits 0-1, then ">".
const Dbg_RegFormatItem kGroupList[] = {
    I(RegFmt_Group), Lit("<"), I(RegFmt_LettersLowFirst, "ab", 0, 0, 1), End(), Lit(">"), End(),
};

const Dbg_RegFormatItem kFlagNameList[] = {I(RegFmt_FlagName, "sn", 0, 3, 3), End()};

const Dbg_RegFormatItem kEmptyList[] = {End()};

}  // namespace regfmt_test

#endif

// The Qor and Lisk class tables, expanded when compiling from ordered rules:
// each rule is a mask and value over the table index, the first rule that
// matches gives the class.
#include "decode_classes.h"

namespace {

struct ClassRule {
  uint16_t mask;
  uint16_t value;
  uint8_t cls;
};

// Qor: the index is (bits 27-20) << 4 | bits 7-4, written below as
// 0xHHL with HH bits 27-20 and L bits 7-4.
constexpr ClassRule kQorRules[] = {
    // Bits 27-24 = 0 with bits 7-4 = 1001: the multiplies.
    {0xFCF, 0x009, QorClass_Multiply},
    {0xF8F, 0x089, QorClass_MultiplyLong},
    {0xFFF, 0x049, QorClass_MultiplyAccumulateAccumulate},
    {0xF0F, 0x009, QorClass_Undefined},
    // 0x12 with 0111.
    {0xFFF, 0x127, QorClass_BreakpointOrExchangeOrStatusWrite},
    {0xFFF, 0x199, QorClass_LoadExclusive},
    {0xFFF, 0x189, QorClass_StoreExclusive},
    // Register forms of bits 27-25 = 000 with bits 7 and 4 set.
    {0xFBF, 0x109, QorClass_SwapOrUndefined}, /* 0x10 and 0x14 */
    {0xE0F, 0x009, QorClass_Undefined},       /* bits 6-5 = 0 */
    {0xE09, 0x009, QorClass_ExtraTransfer},
    // The miscellaneous space: bits 24-23 = 10 with bit 20 clear.
    {0xFFF, 0x120, QorClass_StatusWrite},
    {0xFFF, 0x125, QorClass_ExchangeOrSaturatingOrStatusWrite},
    {0xFF9, 0x128, QorClass_ExchangeOrSignedMultiply}, /* bits 7-4 = 1xx0 */
    {0xFF0, 0x120, QorClass_ExchangeOrStatusWrite},
    {0xFFF, 0x161, QorClass_CountLeadingZeros},
    {0xFFF, 0x165, QorClass_SaturatingOrStatusWrite},
    {0xFF9, 0x168, QorClass_SignedMultiply},
    {0xFF0, 0x160, QorClass_StatusWrite},
    {0xFBF, 0x105, QorClass_SaturatingOrStatusRead}, /* 0x10 and 0x14 */
    {0xFB9, 0x108, QorClass_SignedMultiply},
    {0xFB0, 0x100, QorClass_StatusRead},
    {0xFB0, 0x300, QorClass_Undefined}, /* immediate forms with bit 21 clear */
    {0xFB0, 0x320, QorClass_StatusWrite},
    // The rest of bits 27-24 = 0 to 3.
    {0xC00, 0x000, QorClass_DataProcessing},
    {0xE00, 0x400, QorClass_SingleTransfer},
    {0xE01, 0x601, QorClass_Media},
    {0xE00, 0x600, QorClass_SingleTransfer},
    {0xE00, 0x800, QorClass_BlockTransfer},
    {0xE00, 0xA00, QorClass_Branch},
    {0xF00, 0xF00, QorClass_SoftwareInterrupt},
    {0xC00, 0xC00, QorClass_Coprocessor},
};

// Lisk: the index is bits 15-8.
constexpr ClassRule kLiskRules[] = {
    {0xF0, 0x00, LiskClass_ShiftImmediate}, /* formats 0-2 */
    {0xF8, 0x10, LiskClass_ShiftImmediate},
    {0xF8, 0x18, LiskClass_AddSubtract},
    {0xE0, 0x20, LiskClass_ImmediateOperation},
    {0xFC, 0x44, LiskClass_HighRegisterOperation}, /* format 8 with bit 10 set */
    {0xF8, 0x40, LiskClass_RegisterOperation},
    {0xF8, 0x48, LiskClass_LiteralLoad},
    {0xF0, 0x50, LiskClass_RegisterOffsetTransfer},
    {0xE0, 0x60, LiskClass_ImmediateOffsetTransfer}, /* formats 12-17 */
    {0xF0, 0x80, LiskClass_ImmediateOffsetTransfer},
    {0xF0, 0x90, LiskClass_StackTransfer},
    {0xF8, 0xA0, LiskClass_LiteralAddress},
    {0xF8, 0xA8, LiskClass_StackAddress},
    {0xFF, 0xB0, LiskClass_StackAdjust},
    {0xFF, 0xB2, LiskClass_Extend},
    {0xFF, 0xBA, LiskClass_Reverse},
    {0xF6, 0xB4, LiskClass_PushPop}, /* 0xB4, 0xB5, 0xBC, 0xBD */
    {0xFF, 0xBE, LiskClass_Breakpoint},
    {0xFF, 0xB6, LiskClass_EndianOrInterruptState},
    {0xF0, 0xC0, LiskClass_BlockTransfer},
    {0xFF, 0xDF, LiskClass_SoftwareInterrupt}, /* condition 15 */
    {0xFF, 0xDE, LiskClass_Undefined},         /* condition 14 */
    {0xF0, 0xD0, LiskClass_ConditionalBranch},
    {0xF8, 0xE0, LiskClass_Branch},
    {0xF8, 0xF0, LiskClass_BranchWithLink},
};

template <unsigned Size, unsigned RuleCount>
constexpr DecodeClassTable<Size> expand(const ClassRule (&rules)[RuleCount], uint8_t otherwise) {
  DecodeClassTable<Size> table{};
  for (unsigned index = 0; index < Size; ++index) {
    table.classes[index] = otherwise;
    for (unsigned r = 0; r < RuleCount; ++r) {
      if ((index & rules[r].mask) == rules[r].value) {
        table.classes[index] = rules[r].cls;
        break;
      }
    }
  }
  return table;
}

}  // namespace

constexpr DecodeClassTable<4096> kQorClassTable = expand<4096>(kQorRules, QorClass_Undefined);
constexpr DecodeClassTable<256> kLiskClassTable = expand<256>(kLiskRules, LiskClass_Undefined);

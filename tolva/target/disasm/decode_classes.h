/* The classes the Qor and Lisk decoders dispatch on, looked up in one table
 * each: a Qor word by bits 27-20 and 7-4, a Lisk halfword by bits 15-8.  A
 * class names one decoder; where bits outside the index still choose between
 * two forms, the class names the pair and its decoder tests those bits. */
#ifndef QOR_DECODE_CLASSES_H
#define QOR_DECODE_CLASSES_H

#include <stdint.h>

template <unsigned Size>
struct DecodeClassTable {
  uint8_t classes[Size];
};

enum QorClass : uint8_t {
  QorClass_Undefined,
  QorClass_Multiply,                          /* MUL, MLA */
  QorClass_MultiplyLong,                      /* UMULL, UMLAL, SMULL, SMLAL */
  QorClass_MultiplyAccumulateAccumulate,      /* UMAAL */
  QorClass_BreakpointOrExchangeOrStatusWrite, /* BKPT with condition 14, else as below */
  QorClass_LoadExclusive,
  QorClass_StoreExclusive,
  QorClass_SwapOrUndefined,         /* SWP, SWPB when bits 11-8 are 0 */
  QorClass_ExtraTransfer,           /* halfword and doubleword transfers */
  QorClass_StatusRead,              /* MRS */
  QorClass_StatusWrite,             /* MSR */
  QorClass_SaturatingOrStatusRead,  /* QADD family when bits 11-8 are 0, else MRS */
  QorClass_SaturatingOrStatusWrite, /* the same, else MSR */
  QorClass_ExchangeOrStatusWrite,   /* BX family when bits 19-8 are all set, else MSR */
  QorClass_ExchangeOrSaturatingOrStatusWrite,
  QorClass_ExchangeOrSignedMultiply, /* (undefined) BX-family form, else SMLAxy family */
  QorClass_SignedMultiply,           /* SMLAxy, SMLAWy, SMULWy, SMLALxy, SMULxy */
  QorClass_CountLeadingZeros,
  QorClass_DataProcessing,
  QorClass_SingleTransfer,
  QorClass_Media,
  QorClass_BlockTransfer,
  QorClass_Branch,
  QorClass_Coprocessor,
  QorClass_SoftwareInterrupt,
  QorClass_Count
};

/* The class of a word by (bits 27-20) << 4 | bits 7-4. */
extern const DecodeClassTable<4096> kQorClassTable;

inline unsigned qor_class_index(uint32_t word) { return ((word >> 16) & 0xFF0u) | ((word >> 4) & 0xFu); }

enum LiskClass : uint8_t {
  LiskClass_Undefined,
  LiskClass_ShiftImmediate,
  LiskClass_AddSubtract,
  LiskClass_ImmediateOperation,
  LiskClass_RegisterOperation,
  LiskClass_HighRegisterOperation,
  LiskClass_LiteralLoad,
  LiskClass_RegisterOffsetTransfer,
  LiskClass_ImmediateOffsetTransfer,
  LiskClass_StackTransfer,
  LiskClass_LiteralAddress,
  LiskClass_StackAddress,
  LiskClass_StackAdjust,
  LiskClass_Extend,
  LiskClass_Reverse,
  LiskClass_PushPop,
  LiskClass_Breakpoint,
  LiskClass_EndianOrInterruptState, /* SETEND, CPSIE, CPSID or undefined by bits 7-4 */
  LiskClass_BlockTransfer,
  LiskClass_ConditionalBranch,
  LiskClass_SoftwareInterrupt,
  LiskClass_Branch,
  LiskClass_BranchWithLink,
  LiskClass_Count
};

/* The class of a halfword by bits 15-8. */
extern const DecodeClassTable<256> kLiskClassTable;

#endif

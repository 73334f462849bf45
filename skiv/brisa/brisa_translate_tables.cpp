// The Brisa translation tables: the instruction sequence of every translated
// bytecode, the software-handler and stage entries, the configurable
// operations, and the opcode table that selects among them.
//
// Each step is written as its instruction form (stack-cache register fields
// 0), then the registers and operands placed in it (.n Rn bits 16-19, .d Rd
// bits 12-15, .s Rs bits 8-11, .m Rm bits 0-3, .op an operand), its
// extension word (.ext) and its stack-cache action (.act needed, free,
// effect).  Longs and doubles: with a little-endian core the entry nearer the
// top holds the most significant word, with a big-endian core the least.
#include "brisa_translate_tables.h"

#include "brisa_stack_cache.h"

namespace {

constexpr uint8_t T0 = BrisaReg_T0, T1 = BrisaReg_T1, T2 = BrisaReg_T2, T3 = BrisaReg_T3;
constexpr uint8_t N0 = BrisaReg_N0, N1 = BrisaReg_N1;

constexpr int Push1 = BrisaEffect_Push1, Push2 = BrisaEffect_Push2, Pop1 = BrisaEffect_Pop1, Pop2 = BrisaEffect_Pop2,
              Pop3 = BrisaEffect_Pop3, Pop4 = BrisaEffect_Pop4, Replace = BrisaEffect_ReplaceTwo;
constexpr int Flush = BrisaNeeded_Flush;

constexpr uint8_t Param = BrisaOperand_Param, Param4 = BrisaOperand_Param4, Param4Next = BrisaOperand_Param4Next,
                  B1 = BrisaOperand_B1, B2 = BrisaOperand_B2, B1x4 = BrisaOperand_B1x4,
                  B1x4Next = BrisaOperand_B1x4Next, B2Cond = BrisaOperand_B2Cond, ArrayData = BrisaOperand_ArrayData,
                  D4 = BrisaOperand_LayoutD4, LayoutB4 = BrisaOperand_LayoutB4, EShift = BrisaOperand_LayoutEShift,
                  Field = BrisaOperand_Field, FieldNext = BrisaOperand_FieldNext, Const = BrisaOperand_Const,
                  ConstNext = BrisaOperand_ConstNext;

constexpr uint32_t kNullCheck = 0x10000000u, kBoundsCheck = 0x08000000u, kMakesValid = 0x04000000u;

constexpr BrisaStep I(uint32_t word) {
  BrisaStep step;
  step.word = word;
  return step;
}

template <size_t N>
constexpr BrisaSequence sequence(const char *name, const BrisaStep (&steps)[N], int32_t length = -1) {
  return BrisaSequence{name, steps, static_cast<uint32_t>(N), length};
}

// Frequent forms.
constexpr uint32_t kMovImmediate = 0xE3A00000u;  // MOV Rd, #imm
constexpr uint32_t kMovRegister = 0xE1A00000u;   // MOV Rd, Rm
constexpr uint32_t kLoadLocal = 0xE5970000u;     // LDR Rd, [R7, #imm]
constexpr uint32_t kStoreLocal = 0xE5870000u;    // STR Rd, [R7, #imm]
constexpr uint32_t kPushMemory = 0xE4860004u;    // STR Rd, [R6], #4
constexpr uint32_t kStoreResult = 0xE8A65000u;   // STMIA R6!, {R12, R14}
constexpr uint32_t kBranchPc = 0xE28FF000u;      // ADD PC, PC, #imm
constexpr uint32_t kLoadR12 = 0xE59C0000u;       // LDR Rd, [R12, #imm]
constexpr uint32_t kStoreR12 = 0xE58C0000u;      // STR Rd, [R12, #imm]
constexpr uint32_t kLoadHandle = 0xE590C000u;    // LDR R12, [Rn, #imm]
constexpr uint32_t kLoadR14 = 0xE590E000u;       // LDR R14, [Rn, #imm]
constexpr uint32_t kLoadR8 = 0xE5980000u;        // LDR Rd, [R8, #imm]
constexpr uint32_t kLoadWord = 0xE5900000u;      // LDR Rd, [Rn, #imm]
constexpr uint32_t kStoreWord = 0xE5800000u;     // STR Rd, [Rn, #imm]
constexpr uint32_t kBlxR12 = 0xE12FFF3Cu;        // BLX R12

// ---- constants ----
const BrisaStep kConstSteps[] = {I(kMovImmediate).d(N0).op(Param).act(0, 1, Push1)};
const BrisaStep kMinusOneSteps[] = {I(0xE3E00000u).d(N0).act(0, 1, Push1)};               // MVN N0, #0
const BrisaStep kFloatOneSteps[] = {I(0xE3A005FEu).d(N0).act(0, 1, Push1)};               // MOV N0, #0x3F800000
const BrisaStep kFloatTwoSteps[] = {I(0xE3A00204u).d(N0).act(0, 1, Push1)};               // MOV N0, #0x40000000
const BrisaStep kLongConstSteps[] = {I(kMovImmediate).d(N1).act(0, 2, 0),                 // MOV N1, #0
                                     I(kMovImmediate).d(N0).op(Param).act(0, 0, Push2)};  // MOV N0, #n
const BrisaStep kLongConstBigSteps[] = {I(kMovImmediate).d(N1).op(Param).act(0, 2, 0),    // MOV N1, #n
                                        I(kMovImmediate).d(N0).act(0, 0, Push2)};         // MOV N0, #0
const BrisaStep kDoubleZeroSteps[] = {I(kMovImmediate).d(N0).act(0, 2, 0), I(kMovImmediate).d(N1).act(0, 0, Push2)};
const BrisaStep kBipushSteps[] = {I(kMovImmediate).d(N0).op(B1).ext(0, BrisaExtRule_SignedB1).act(0, 1, Push1)};
const BrisaStep kSipushSteps[] = {I(kMovImmediate).d(N0).op(B2).ext(0, BrisaExtRule_HighB1).act(0, 1, Push1)};

// ---- locals ----
const BrisaStep kLoadSteps[] = {I(kLoadLocal).d(N0).op(B1x4).act(0, 1, Push1)};
const BrisaStep kLongLoadSteps[] = {I(kLoadLocal).d(N1).op(B1x4Next).act(0, 2, 0),
                                    I(kLoadLocal).d(N0).op(B1x4).act(0, 0, Push2)};
const BrisaStep kLoad0Steps[] = {I(0xE1A00004u).d(N0).act(0, 1, Push1)};  // MOV N0, R4
const BrisaStep kLoadNSteps[] = {I(kLoadLocal).d(N0).op(Param4).act(0, 1, Push1)};
const BrisaStep kLongLoadNSteps[] = {I(kLoadLocal).d(N1).op(Param4Next).act(0, 2, 0),
                                     I(kLoadLocal).d(N0).op(Param4).act(0, 0, Push2)};
const BrisaStep kStoreSteps[] = {I(kStoreLocal).d(T0).op(B1x4).act(1, 0, Pop1)};
const BrisaStep kLongStoreSteps[] = {I(kStoreLocal).d(T0).op(B1x4Next).act(2, 0, 0),
                                     I(kStoreLocal).d(T1).op(B1x4).act(0, 0, Pop2)};
const BrisaStep kStore0Steps[] = {I(kStoreLocal).d(T0).act(1, 0, 0),      // STR T0, [R7]
                                  I(0xE1A04000u).m(T0).act(0, 0, Pop1)};  // MOV R4, T0
const BrisaStep kStoreNSteps[] = {I(kStoreLocal).d(T0).op(Param4).act(1, 0, Pop1)};
const BrisaStep kLongStoreNSteps[] = {I(kStoreLocal).d(T0).op(Param4Next).act(2, 0, 0),
                                      I(kStoreLocal).d(T1).op(Param4).act(0, 0, Pop2)};

// ---- stack ----
const BrisaStep kPopSteps[] = {I(0xE2466004u).act(Flush, 0, 0)};   // SUB R6, R6, #4
const BrisaStep kPop2Steps[] = {I(0xE2466008u).act(Flush, 0, 0)};  // SUB R6, R6, #8
const BrisaStep kDupSteps[] = {I(kMovRegister).d(N0).m(T0).act(1, 1, Push1)};
const BrisaStep kDupX1Steps[] = {I(kPushMemory).d(T0).act(2, 2, 0)};
const BrisaStep kDupX2Steps[] = {I(kPushMemory).d(T0).act(3, 1, 0)};
const BrisaStep kDup2Steps[] = {I(kMovRegister).d(N1).m(T0).act(2, 2, 0),
                                I(kMovRegister).d(N0).m(T1).act(0, 0, Push2)};
const BrisaStep kDup2X1Steps[] = {I(0xE5860000u).d(T1).act(3, 1, 0),  // STR T1, [R6]
                                  I(0xE5860004u).d(T0),               // STR T0, [R6, #4]
                                  I(0xE2866008u)};                    // ADD R6, R6, #8
const BrisaStep kDup2X2Steps[] = {I(0xE5860000u).d(T1).act(4, 0, 0), I(0xE5860004u).d(T0), I(0xE2866008u)};
const BrisaStep kSwapSteps[] = {I(kMovRegister).d(N1).m(T1).act(2, 2, 0),
                                I(kMovRegister).d(N0).m(T0).act(0, 0, Replace)};

// ---- int arithmetic: OP T1, T1, T0 ----
const BrisaStep kIaddSteps[] = {I(0xE0800000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIsubSteps[] = {I(0xE0400000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIandSteps[] = {I(0xE0000000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIorSteps[] = {I(0xE1800000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIxorSteps[] = {I(0xE0200000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kImulSteps[] = {I(0xE0000090u).n(T1).s(T1).m(T0).act(2, 0, Pop1)};  // MUL T1, T0, T1
const BrisaStep kInegSteps[] = {I(0xE2600000u).n(T0).d(T0).act(1, 0, 0)};           // RSB T0, T0, #0
const BrisaStep kFnegSteps[] = {I(0xE2200208u).n(T0).d(T0).act(1, 0, 0)};           // EOR T0, T0, #0x80000000
const BrisaStep kIshlSteps[] = {I(0xE200C01Fu).n(T0).act(2, 0, 0),                  // AND R12, T0, #0x1F
                                I(0xE1A00C10u).d(T1).m(T1).act(0, 0, Pop1)};        // MOV T1, T1, LSL R12
const BrisaStep kIshrSteps[] = {I(0xE200C01Fu).n(T0).act(2, 0, 0), I(0xE1A00C50u).d(T1).m(T1).act(0, 0, Pop1)};
const BrisaStep kIushrSteps[] = {I(0xE200C01Fu).n(T0).act(2, 0, 0), I(0xE1A00C30u).d(T1).m(T1).act(0, 0, Pop1)};
const BrisaStep kIincSteps[] = {I(0xE597C000u).op(B1x4),                              // LDR R12, [R7, #4*b1]
                                I(0xE28CC000u).op(B2).ext(0, BrisaExtRule_SignedB2),  // ADD R12, R12, #b2
                                I(0xE587C000u).op(B1x4)};                             // STR R12, [R7, #4*b1]

// ---- long arithmetic ----
const BrisaStep kLandSteps[] = {I(0xE0000000u).n(T2).d(T2).m(T0).act(4, 0, 0),
                                I(0xE0000000u).n(T3).d(T3).m(T1).act(0, 0, Pop2)};
const BrisaStep kLorSteps[] = {I(0xE1800000u).n(T2).d(T2).m(T0).act(4, 0, 0),
                               I(0xE1800000u).n(T3).d(T3).m(T1).act(0, 0, Pop2)};
const BrisaStep kLxorSteps[] = {I(0xE020C000u).n(T3).m(T1).act(4, 0, 0),  // EOR R12, T3, T1
                                I(0xE020E000u).n(T2).m(T0),               // EOR R14, T2, T0
                                I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLaddSteps[] = {I(0xE090C000u).n(T3).m(T1).act(4, 0, 0),  // ADDS R12, T3, T1
                                I(0xE0A0E000u).n(T2).m(T0),               // ADC R14, T2, T0
                                I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLaddBigSteps[] = {I(0xE090E000u).n(T2).m(T0).act(4, 0, 0),  // ADDS R14, T2, T0
                                   I(0xE0A0C000u).n(T3).m(T1),               // ADC R12, T3, T1
                                   I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLsubSteps[] = {I(0xE050C000u).n(T3).m(T1).act(4, 0, 0),  // SUBS R12, T3, T1
                                I(0xE0C0E000u).n(T2).m(T0),               // SBC R14, T2, T0
                                I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLsubBigSteps[] = {I(0xE050E000u).n(T2).m(T0).act(4, 0, 0),  // SUBS R14, T2, T0
                                   I(0xE0C0C000u).n(T3).m(T1),               // SBC R12, T3, T1
                                   I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLmulSteps[] = {I(0xE08EC090u).s(T1).m(T3).act(4, 0, 0),  // UMULL R12, R14, T3, T1
                                I(0xE02EE090u).s(T2).m(T1),               // MLA R14, T1, T2, R14
                                I(0xE02EE090u).s(T3).m(T0),               // MLA R14, T0, T3, R14
                                I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLmulBigSteps[] = {I(0xE08CE090u).s(T0).m(T2).act(4, 0, 0),  // UMULL R14, R12, T2, T0
                                   I(0xE02CC090u).s(T3).m(T0),               // MLA R12, T0, T3, R12
                                   I(0xE02CC090u).s(T2).m(T1),               // MLA R12, T1, T2, R12
                                   I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLnegSteps[] = {I(0xE2700000u).n(T1).d(N0).act(2, 2, 0),            // RSBS N0, T1, #0
                                I(0xE2E00000u).n(T0).d(N1).act(0, 0, Replace)};     // RSC N1, T0, #0
const BrisaStep kLnegBigSteps[] = {I(0xE2700000u).n(T0).d(N1).act(2, 2, 0),         // RSBS N1, T0, #0
                                   I(0xE2E00000u).n(T1).d(N0).act(0, 0, Replace)};  // RSC N0, T1, #0
const BrisaStep kLcmpSteps[] = {I(0xE050C000u).n(T3).m(T1).act(4, 0, 0),            // SUBS R12, T3, T1
                                I(0x13A0C001u),                                     // MOVNE R12, #1
                                I(0xE0D0E000u).n(T2).m(T0),                         // SBCS R14, T2, T0
                                I(0x13A0C001u),                                     // MOVNE R12, #1
                                I(0xB26CC000u),                                     // RSBLT R12, R12, #0
                                I(0xE1A0000Cu).d(T3).act(0, 0, Pop3)};              // MOV T3, R12
const BrisaStep kLcmpBigSteps[] = {I(0xE050C000u).n(T2).m(T0).act(4, 0, 0),
                                   I(0x13A0C001u),
                                   I(0xE0D0E000u).n(T3).m(T1),
                                   I(0x13A0C001u),
                                   I(0xB26CC000u),
                                   I(0xE1A0000Cu).d(T3).act(0, 0, Pop3)};

// ---- conversions ----
const BrisaStep kI2lSteps[] = {I(0xE1A00FC0u).d(N0).m(T0).act(1, 1, Push1)};     // MOV N0, T0, ASR #31
const BrisaStep kI2lBigSteps[] = {I(kMovRegister).d(N0).m(T0).act(1, 1, 0),      // MOV N0, T0
                                  I(0xE1A00FC0u).d(T0).m(T0).act(0, 0, Push1)};  // MOV T0, T0, ASR #31
const BrisaStep kL2iSteps[] = {I(0xE1A08008u).act(2, 0, Pop1)};                  // MOV R8, R8
const BrisaStep kL2iBigSteps[] = {I(kMovRegister).d(T1).m(T0).act(2, 0, Pop1)};  // MOV T1, T0
const BrisaStep kI2bSteps[] = {I(0xE1A0CC00u).m(T0).act(1, 0, 0),                // MOV R12, T0, LSL #24
                               I(0xE1A00C4Cu).d(T0)};                            // MOV T0, R12, ASR #24
const BrisaStep kI2cSteps[] = {I(0xE1A0C800u).m(T0).act(1, 0, 0),                // MOV R12, T0, LSL #16
                               I(0xE1A0082Cu).d(T0)};                            // MOV T0, R12, LSR #16
const BrisaStep kI2sSteps[] = {I(0xE1A0C800u).m(T0).act(1, 0, 0),                // MOV R12, T0, LSL #16
                               I(0xE1A0084Cu).d(T0)};                            // MOV T0, R12, ASR #16

// ---- control flow ----
const BrisaStep kIfSteps[] = {I(0xE3500000u).n(T0).act(1, 0, 0),  // CMP T0, #0
                              I(0x028FF000u).op(B2Cond).ext(0, BrisaExtRule_HighB1).act(0, 0, Pop1)};
const BrisaStep kIfCompareSteps[] = {I(0xE1500000u).n(T1).m(T0).act(2, 0, 0),  // CMP T1, T0
                                     I(0x028FF000u).op(B2Cond).ext(0, BrisaExtRule_HighB1).act(0, 0, Pop2)};
const BrisaStep kGotoSteps[] = {I(kBranchPc).op(B2).ext(0, BrisaExtRule_HighB1)};
const BrisaStep kJsrSteps[] = {I(0xE28F0003u).d(N0).act(0, 1, 0),  // ADD N0, PC, #3
                               I(kBranchPc).op(B2).ext(0, BrisaExtRule_HighB1).act(0, 0, Push1)};
const BrisaStep kRetSteps[] = {I(0xE597F000u).op(B1x4)};  // LDR PC, [R7, #4*b1]
const BrisaStep kNopSteps[] = {I(0xE1A08008u)};           // MOV R8, R8
const BrisaStep kBreakpointSteps[] = {I(0xE1200070u)};    // BKPT #0

// ---- arrays ----
const BrisaStep kArraylengthSteps[] = {
    I(kLoadHandle).n(T0).op(D4).ext(kNullCheck).act(1, 0, 0),  // LDR R12, [T0, #4*d]
    I(0xE1A0000Cu).d(T0).op(EShift)};                          // MOV T0, R12, LSR #e
// Loads: data pointer into R12 (or computed by ADD), length into R14, element address, element.
const BrisaStep kIaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck),
                                  I(0xE08CC100u).m(T0),  // ADD R12, R12, T0, LSL #2
                                  I(kLoadR12).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};
const BrisaStep kBaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck),
                                  I(0xE08CC000u).m(T0),                                     // ADD R12, R12, T0
                                  I(0xE1DC00D0u).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};  // LDRSB T1, [R12]
const BrisaStep kCaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck),
                                  I(0xE08CC080u).m(T0),  // ADD R12, R12, T0, LSL #1
                                  I(0xE1DC00B0u).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};  // LDRH T1, [R12]
const BrisaStep kSaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck), I(0xE08CC080u).m(T0),
                                  I(0xE1DC00F0u).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};  // LDRSH T1, [R12]
const BrisaStep kLaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 2, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck),
                                  I(0xE08CC180u).m(T0),                      // ADD R12, R12, T0, LSL #3
                                  I(kLoadR12).d(N0).ext(kBoundsCheck),       // LDR N0, [R12]
                                  I(0xE59C0004u).d(N1).act(0, 0, Replace)};  // LDR N1, [R12, #4]
// Stores: data pointer into R14 (or computed by ADD), length into R12, element address, element.
const BrisaStep kIastoreSteps[] = {I(kLoadR14).n(T2).op(ArrayData).ext(kNullCheck).act(3, 0, 0),
                                   I(kLoadHandle).n(T2).op(D4).ext(kNullCheck),
                                   I(0xE08EE100u).m(T1),  // ADD R14, R14, T1, LSL #2
                                   I(0xE58E0000u).d(T0).ext(kBoundsCheck).act(0, 0, Pop3)};  // STR T0, [R14]
const BrisaStep kBastoreSteps[] = {I(kLoadR14).n(T2).op(ArrayData).ext(kNullCheck).act(3, 0, 0),
                                   I(kLoadHandle).n(T2).op(D4).ext(kNullCheck),
                                   I(0xE08EE000u).m(T1),                                     // ADD R14, R14, T1
                                   I(0xE5CE0000u).d(T0).ext(kBoundsCheck).act(0, 0, Pop3)};  // STRB T0, [R14]
const BrisaStep kCastoreSteps[] = {I(kLoadR14).n(T2).op(ArrayData).ext(kNullCheck).act(3, 0, 0),
                                   I(kLoadHandle).n(T2).op(D4).ext(kNullCheck),
                                   I(0xE08EE080u).m(T1),  // ADD R14, R14, T1, LSL #1
                                   I(0xE1CE00B0u).d(T0).ext(kBoundsCheck).act(0, 0, Pop3)};  // STRH T0, [R14]
const BrisaStep kLastoreSteps[] = {I(kLoadR14).n(T3).op(ArrayData).ext(kNullCheck).act(4, 0, 0),
                                   I(kLoadHandle).n(T3).op(D4).ext(kNullCheck),
                                   I(0xE08EE180u).m(T2),                    // ADD R14, R14, T2, LSL #3
                                   I(0xE58E0000u).d(T1).ext(kBoundsCheck),  // STR T1, [R14]
                                   I(0xE58E0004u).d(T0).act(0, 0, Pop4)};   // STR T0, [R14, #4]

// ---- configurable operations ----
const BrisaStep kGetfieldHandleSteps[] = {I(kLoadHandle).n(T0).ext(kNullCheck).act(1, 0, 0),  // LDR R12, [T0]
                                          I(kLoadR12).d(T0).op(Field)};
const BrisaStep kGetfieldDirectSteps[] = {I(kLoadWord).n(T0).d(T0).op(Field).ext(kNullCheck).act(1, 0, 0)};
const BrisaStep kPutfieldHandleSteps[] = {I(kLoadHandle).n(T1).ext(kNullCheck).act(2, 0, 0),
                                          I(kStoreR12).d(T0).op(Field).act(0, 0, Pop2)};
const BrisaStep kPutfieldDirectSteps[] = {I(kStoreWord).n(T1).d(T0).op(Field).ext(kNullCheck).act(2, 0, Pop2)};
const BrisaStep kGetfield2HandleSteps[] = {I(kLoadHandle).n(T0).ext(kNullCheck).act(1, 1, 0),
                                           I(kLoadR12).d(N0).op(FieldNext),
                                           I(kLoadR12).d(T0).op(Field).act(0, 0, Push1)};
const BrisaStep kGetfield2DirectSteps[] = {I(kLoadWord).n(T0).d(N0).op(FieldNext).ext(kNullCheck).act(1, 1, 0),
                                           I(kLoadWord).n(T0).d(T0).op(Field).act(0, 0, Push1)};
const BrisaStep kPutfield2HandleSteps[] = {I(kLoadHandle).n(T2).ext(kNullCheck).act(3, 0, 0),
                                           I(kStoreR12).d(T0).op(FieldNext),
                                           I(kStoreR12).d(T1).op(Field).act(0, 0, Pop3)};
const BrisaStep kPutfield2DirectSteps[] = {I(kStoreWord).n(T2).d(T0).op(FieldNext).ext(kNullCheck).act(3, 0, 0),
                                           I(kStoreWord).n(T2).d(T1).op(Field).act(0, 0, Pop3)};
const BrisaStep kLdcSteps[] = {I(kLoadR8).d(N0).op(B1x4).act(0, 1, Push1)};
const BrisaStep kLdcWideSteps[] = {I(kLoadR8).d(N0).op(Const).act(0, 1, Push1)};
const BrisaStep kLdc2Steps[] = {I(kLoadR8).d(N0).op(Const).act(0, 2, 0),
                                I(kLoadR8).d(N1).op(ConstNext).act(0, 0, Push2)};
const BrisaStep kGetstaticSteps[] = {I(0xE598C000u).op(Const).act(0, 1, 0),  // LDR R12, [R8, #4*k]
                                     I(0xE59CC000u).op(LayoutB4),            // LDR R12, [R12, #4*b]
                                     I(kLoadR12).d(N0).act(0, 0, Push1)};    // LDR N0, [R12]
const BrisaStep kPutstaticSteps[] = {I(0xE598C000u).op(Const).act(1, 0, 0), I(0xE59CC000u).op(LayoutB4),
                                     I(kStoreR12).d(T0).act(0, 0, Pop1)};  // STR T0, [R12]

// ---- entries ----
const BrisaStep kSoftwareEntrySteps[] = {I(0xE595C000u).op(BrisaOperand_Opcode4).act(Flush, 0, 0), I(kBlxR12)};
const BrisaStep kStageEntrySteps[] = {I(0xE595C400u).op(BrisaOperand_Entry4), I(kBlxR12)};
const BrisaStep kValidatingEntrySteps[] = {I(0xE595C400u).op(BrisaOperand_Entry4), I(kBlxR12).ext(kMakesValid)};

const BrisaSequence kConst = sequence("[a,i,f]const_n", kConstSteps);
const BrisaSequence kMinusOne = sequence("iconst_m1", kMinusOneSteps);
const BrisaSequence kFloatOne = sequence("fconst_1", kFloatOneSteps);
const BrisaSequence kFloatTwo = sequence("fconst_2", kFloatTwoSteps);
const BrisaSequence kLongConst = sequence("lconst_n", kLongConstSteps);
const BrisaSequence kLongConstBig = sequence("lconst_n", kLongConstBigSteps);
const BrisaSequence kDoubleZero = sequence("dconst_0", kDoubleZeroSteps);
const BrisaSequence kBipush = sequence("bipush", kBipushSteps);
const BrisaSequence kSipush = sequence("sipush", kSipushSteps);
const BrisaSequence kLoad = sequence("[i,f,a]load", kLoadSteps);
const BrisaSequence kLongLoad = sequence("[l,d]load", kLongLoadSteps);
const BrisaSequence kLoad0 = sequence("[i,f,a]load_0", kLoad0Steps);
const BrisaSequence kLoadN = sequence("[i,f,a]load_n", kLoadNSteps);
const BrisaSequence kLongLoadN = sequence("[l,d]load_n", kLongLoadNSteps);
const BrisaSequence kStore = sequence("[i,f,a]store", kStoreSteps);
const BrisaSequence kLongStore = sequence("[l,d]store", kLongStoreSteps);
const BrisaSequence kStore0 = sequence("[i,f,a]store_0", kStore0Steps);
const BrisaSequence kStoreN = sequence("[i,f,a]store_n", kStoreNSteps);
const BrisaSequence kLongStoreN = sequence("[l,d]store_n", kLongStoreNSteps);
const BrisaSequence kPop = sequence("pop", kPopSteps);
const BrisaSequence kPop2 = sequence("pop2", kPop2Steps);
const BrisaSequence kDup = sequence("dup", kDupSteps);
const BrisaSequence kDupX1 = sequence("dup_x1", kDupX1Steps);
const BrisaSequence kDupX2 = sequence("dup_x2", kDupX2Steps);
const BrisaSequence kDup2 = sequence("dup2", kDup2Steps);
const BrisaSequence kDup2X1 = sequence("dup2_x1", kDup2X1Steps);
const BrisaSequence kDup2X2 = sequence("dup2_x2", kDup2X2Steps);
const BrisaSequence kSwap = sequence("swap", kSwapSteps);
const BrisaSequence kIadd = sequence("iadd", kIaddSteps);
const BrisaSequence kIsub = sequence("isub", kIsubSteps);
const BrisaSequence kIand = sequence("iand", kIandSteps);
const BrisaSequence kIor = sequence("ior", kIorSteps);
const BrisaSequence kIxor = sequence("ixor", kIxorSteps);
const BrisaSequence kImul = sequence("imul", kImulSteps);
const BrisaSequence kIneg = sequence("ineg", kInegSteps);
const BrisaSequence kFneg = sequence("fneg", kFnegSteps);
const BrisaSequence kIshl = sequence("ishl", kIshlSteps);
const BrisaSequence kIshr = sequence("ishr", kIshrSteps);
const BrisaSequence kIushr = sequence("iushr", kIushrSteps);
const BrisaSequence kIinc = sequence("iinc", kIincSteps);
const BrisaSequence kLand = sequence("land", kLandSteps);
const BrisaSequence kLor = sequence("lor", kLorSteps);
const BrisaSequence kLxor = sequence("lxor", kLxorSteps);
const BrisaSequence kLadd = sequence("ladd", kLaddSteps);
const BrisaSequence kLaddBig = sequence("ladd", kLaddBigSteps);
const BrisaSequence kLsub = sequence("lsub", kLsubSteps);
const BrisaSequence kLsubBig = sequence("lsub", kLsubBigSteps);
const BrisaSequence kLmul = sequence("lmul", kLmulSteps);
const BrisaSequence kLmulBig = sequence("lmul", kLmulBigSteps);
const BrisaSequence kLneg = sequence("lneg", kLnegSteps);
const BrisaSequence kLnegBig = sequence("lneg", kLnegBigSteps);
const BrisaSequence kLcmp = sequence("lcmp", kLcmpSteps);
const BrisaSequence kLcmpBig = sequence("lcmp", kLcmpBigSteps);
const BrisaSequence kI2l = sequence("i2l", kI2lSteps);
const BrisaSequence kI2lBig = sequence("i2l", kI2lBigSteps);
const BrisaSequence kL2i = sequence("l2i", kL2iSteps);
const BrisaSequence kL2iBig = sequence("l2i", kL2iBigSteps);
const BrisaSequence kI2b = sequence("i2b", kI2bSteps);
const BrisaSequence kI2c = sequence("i2c", kI2cSteps);
const BrisaSequence kI2s = sequence("i2s", kI2sSteps);
const BrisaSequence kIf = sequence("if<cond>", kIfSteps);
const BrisaSequence kIfCompare = sequence("if_[i,a]cmp<cond>", kIfCompareSteps);
const BrisaSequence kGoto = sequence("goto", kGotoSteps, 0);
const BrisaSequence kJsr = sequence("jsr", kJsrSteps, 0);
const BrisaSequence kRet = sequence("ret", kRetSteps, 0);
const BrisaSequence kNop = sequence("nop", kNopSteps);
const BrisaSequence kBreakpoint = sequence("breakpoint", kBreakpointSteps);
const BrisaSequence kArraylength = sequence("arraylength", kArraylengthSteps);
const BrisaSequence kIaload = sequence("[i,a]aload", kIaloadSteps);
const BrisaSequence kBaload = sequence("baload", kBaloadSteps);
const BrisaSequence kCaload = sequence("caload", kCaloadSteps);
const BrisaSequence kSaload = sequence("saload", kSaloadSteps);
const BrisaSequence kLaload = sequence("[l,d]aload", kLaloadSteps);
const BrisaSequence kIastore = sequence("[i,f]astore", kIastoreSteps);
const BrisaSequence kBastore = sequence("bastore", kBastoreSteps);
const BrisaSequence kCastore = sequence("[c,s]astore", kCastoreSteps);
const BrisaSequence kLastore = sequence("[l,d]astore", kLastoreSteps);

const BrisaSequence kGetfieldHandle = sequence("getfield_a", kGetfieldHandleSteps);
const BrisaSequence kGetfieldDirect = sequence("getfield_a", kGetfieldDirectSteps);
const BrisaSequence kPutfieldHandle = sequence("putfield_a", kPutfieldHandleSteps);
const BrisaSequence kPutfieldDirect = sequence("putfield_a", kPutfieldDirectSteps);
const BrisaSequence kGetfield2Handle = sequence("getfield2_a", kGetfield2HandleSteps);
const BrisaSequence kGetfield2Direct = sequence("getfield2_a", kGetfield2DirectSteps);
const BrisaSequence kPutfield2Handle = sequence("putfield2_a", kPutfield2HandleSteps);
const BrisaSequence kPutfield2Direct = sequence("putfield2_a", kPutfield2DirectSteps);
const BrisaSequence kLdc = sequence("ldc_a", kLdcSteps);
const BrisaSequence kLdcWide = sequence("ldc_w_a", kLdcWideSteps);
const BrisaSequence kLdc2 = sequence("ldc2_w_a", kLdc2Steps);
const BrisaSequence kGetstatic = sequence("getstatic_a", kGetstaticSteps);
const BrisaSequence kPutstatic = sequence("putstatic_a", kPutstaticSteps);

constexpr BrisaOpcodeKind S = BrisaOpcode_Software, P = BrisaOpcode_Plain, A = BrisaOpcode_Array,
                          C = BrisaOpcode_Configurable;

// Branch conditions (bits 28-31 of the branch).
constexpr uint8_t EQ = 0x0, NE = 0x1, GE = 0xA, LT = 0xB, GT = 0xC, LE = 0xD;

}  // namespace

const BrisaSequence Brisa_SoftwareEntry = sequence("software entry", kSoftwareEntrySteps, 0);
const BrisaSequence Brisa_StageEntry = sequence("stage entry", kStageEntrySteps, 0);
const BrisaSequence Brisa_ValidatingEntry = sequence("stage entry", kValidatingEntrySteps, 0);

const BrisaOperation Brisa_Operations[9] = {
    {&kGetfieldHandle, &kGetfieldDirect},    // 0 getfield_a
    {&kPutfieldHandle, &kPutfieldDirect},    // 1 putfield_a
    {&kGetfield2Handle, &kGetfield2Direct},  // 2 getfield2_a
    {&kPutfield2Handle, &kPutfield2Direct},  // 3 putfield2_a
    {&kLdc, &kLdc},                          // 4 ldc_a
    {&kLdcWide, &kLdcWide},                  // 5 ldc_w_a
    {&kLdc2, &kLdc2},                        // 6 ldc2_w_a
    {&kGetstatic, &kGetstatic},              // 7 getstatic_a
    {&kPutstatic, &kPutstatic},              // 8 putstatic_a
};

const BrisaOpcodeEntry Brisa_OpcodeTable[256] = {
    /* 0x00 nop */ {P, &kNop, nullptr, 0},
    /* 0x01 aconst_null */ {P, &kConst, nullptr, 0},
    /* 0x02 iconst_m1 */ {P, &kMinusOne, nullptr, 0},
    /* 0x03 iconst_0 */ {P, &kConst, nullptr, 0},
    /* 0x04 iconst_1 */ {P, &kConst, nullptr, 1},
    /* 0x05 iconst_2 */ {P, &kConst, nullptr, 2},
    /* 0x06 iconst_3 */ {P, &kConst, nullptr, 3},
    /* 0x07 iconst_4 */ {P, &kConst, nullptr, 4},
    /* 0x08 iconst_5 */ {P, &kConst, nullptr, 5},
    /* 0x09 lconst_0 */ {P, &kLongConst, &kLongConstBig, 0},
    /* 0x0A lconst_1 */ {P, &kLongConst, &kLongConstBig, 1},
    /* 0x0B fconst_0 */ {P, &kConst, nullptr, 0},
    /* 0x0C fconst_1 */ {P, &kFloatOne, nullptr, 0},
    /* 0x0D fconst_2 */ {P, &kFloatTwo, nullptr, 0},
    /* 0x0E dconst_0 */ {P, &kDoubleZero, nullptr, 0},
    /* 0x0F dconst_1 */ {S, nullptr, nullptr, 0},
    /* 0x10 bipush */ {P, &kBipush, nullptr, 0},
    /* 0x11 sipush */ {P, &kSipush, nullptr, 0},
    /* 0x12 ldc */ {S, nullptr, nullptr, 0},
    /* 0x13 ldc_w */ {S, nullptr, nullptr, 0},
    /* 0x14 ldc2_w */ {S, nullptr, nullptr, 0},
    /* 0x15 iload */ {P, &kLoad, nullptr, 0},
    /* 0x16 lload */ {P, &kLongLoad, nullptr, 0},
    /* 0x17 fload */ {P, &kLoad, nullptr, 0},
    /* 0x18 dload */ {P, &kLongLoad, nullptr, 0},
    /* 0x19 aload */ {P, &kLoad, nullptr, 0},
    /* 0x1A iload_0 */ {P, &kLoad0, nullptr, 0},
    /* 0x1B iload_1 */ {P, &kLoadN, nullptr, 1},
    /* 0x1C iload_2 */ {P, &kLoadN, nullptr, 2},
    /* 0x1D iload_3 */ {P, &kLoadN, nullptr, 3},
    /* 0x1E lload_0 */ {P, &kLongLoadN, nullptr, 0},
    /* 0x1F lload_1 */ {P, &kLongLoadN, nullptr, 1},
    /* 0x20 lload_2 */ {P, &kLongLoadN, nullptr, 2},
    /* 0x21 lload_3 */ {P, &kLongLoadN, nullptr, 3},
    /* 0x22 fload_0 */ {P, &kLoad0, nullptr, 0},
    /* 0x23 fload_1 */ {P, &kLoadN, nullptr, 1},
    /* 0x24 fload_2 */ {P, &kLoadN, nullptr, 2},
    /* 0x25 fload_3 */ {P, &kLoadN, nullptr, 3},
    /* 0x26 dload_0 */ {P, &kLongLoadN, nullptr, 0},
    /* 0x27 dload_1 */ {P, &kLongLoadN, nullptr, 1},
    /* 0x28 dload_2 */ {P, &kLongLoadN, nullptr, 2},
    /* 0x29 dload_3 */ {P, &kLongLoadN, nullptr, 3},
    /* 0x2A aload_0 */ {P, &kLoad0, nullptr, 0},
    /* 0x2B aload_1 */ {P, &kLoadN, nullptr, 1},
    /* 0x2C aload_2 */ {P, &kLoadN, nullptr, 2},
    /* 0x2D aload_3 */ {P, &kLoadN, nullptr, 3},
    /* 0x2E iaload */ {A, &kIaload, nullptr, 0},
    /* 0x2F laload */ {A, &kLaload, nullptr, 0},
    /* 0x30 faload */ {A, &kIaload, nullptr, 0},
    /* 0x31 daload */ {A, &kLaload, nullptr, 0},
    /* 0x32 aaload */ {A, &kIaload, nullptr, 0},
    /* 0x33 baload */ {A, &kBaload, nullptr, 0},
    /* 0x34 caload */ {A, &kCaload, nullptr, 0},
    /* 0x35 saload */ {A, &kSaload, nullptr, 0},
    /* 0x36 istore */ {P, &kStore, nullptr, 0},
    /* 0x37 lstore */ {P, &kLongStore, nullptr, 0},
    /* 0x38 fstore */ {P, &kStore, nullptr, 0},
    /* 0x39 dstore */ {P, &kLongStore, nullptr, 0},
    /* 0x3A astore */ {P, &kStore, nullptr, 0},
    /* 0x3B istore_0 */ {P, &kStore0, nullptr, 0},
    /* 0x3C istore_1 */ {P, &kStoreN, nullptr, 1},
    /* 0x3D istore_2 */ {P, &kStoreN, nullptr, 2},
    /* 0x3E istore_3 */ {P, &kStoreN, nullptr, 3},
    /* 0x3F lstore_0 */ {P, &kLongStoreN, nullptr, 0},
    /* 0x40 lstore_1 */ {P, &kLongStoreN, nullptr, 1},
    /* 0x41 lstore_2 */ {P, &kLongStoreN, nullptr, 2},
    /* 0x42 lstore_3 */ {P, &kLongStoreN, nullptr, 3},
    /* 0x43 fstore_0 */ {P, &kStore0, nullptr, 0},
    /* 0x44 fstore_1 */ {P, &kStoreN, nullptr, 1},
    /* 0x45 fstore_2 */ {P, &kStoreN, nullptr, 2},
    /* 0x46 fstore_3 */ {P, &kStoreN, nullptr, 3},
    /* 0x47 dstore_0 */ {P, &kLongStoreN, nullptr, 0},
    /* 0x48 dstore_1 */ {P, &kLongStoreN, nullptr, 1},
    /* 0x49 dstore_2 */ {P, &kLongStoreN, nullptr, 2},
    /* 0x4A dstore_3 */ {P, &kLongStoreN, nullptr, 3},
    /* 0x4B astore_0 */ {P, &kStore0, nullptr, 0},
    /* 0x4C astore_1 */ {P, &kStoreN, nullptr, 1},
    /* 0x4D astore_2 */ {P, &kStoreN, nullptr, 2},
    /* 0x4E astore_3 */ {P, &kStoreN, nullptr, 3},
    /* 0x4F iastore */ {A, &kIastore, nullptr, 0},
    /* 0x50 lastore */ {A, &kLastore, nullptr, 0},
    /* 0x51 fastore */ {A, &kIastore, nullptr, 0},
    /* 0x52 dastore */ {A, &kLastore, nullptr, 0},
    /* 0x53 aastore */ {S, nullptr, nullptr, 0},
    /* 0x54 bastore */ {A, &kBastore, nullptr, 0},
    /* 0x55 castore */ {A, &kCastore, nullptr, 0},
    /* 0x56 sastore */ {A, &kCastore, nullptr, 0},
    /* 0x57 pop */ {P, &kPop, nullptr, 0},
    /* 0x58 pop2 */ {P, &kPop2, nullptr, 0},
    /* 0x59 dup */ {P, &kDup, nullptr, 0},
    /* 0x5A dup_x1 */ {P, &kDupX1, nullptr, 0},
    /* 0x5B dup_x2 */ {P, &kDupX2, nullptr, 0},
    /* 0x5C dup2 */ {P, &kDup2, nullptr, 0},
    /* 0x5D dup2_x1 */ {P, &kDup2X1, nullptr, 0},
    /* 0x5E dup2_x2 */ {P, &kDup2X2, nullptr, 0},
    /* 0x5F swap */ {P, &kSwap, nullptr, 0},
    /* 0x60 iadd */ {P, &kIadd, nullptr, 0},
    /* 0x61 ladd */ {P, &kLadd, &kLaddBig, 0},
    /* 0x62 fadd */ {S, nullptr, nullptr, 0},
    /* 0x63 dadd */ {S, nullptr, nullptr, 0},
    /* 0x64 isub */ {P, &kIsub, nullptr, 0},
    /* 0x65 lsub */ {P, &kLsub, &kLsubBig, 0},
    /* 0x66 fsub */ {S, nullptr, nullptr, 0},
    /* 0x67 dsub */ {S, nullptr, nullptr, 0},
    /* 0x68 imul */ {P, &kImul, nullptr, 0},
    /* 0x69 lmul */ {P, &kLmul, &kLmulBig, 0},
    /* 0x6A fmul */ {S, nullptr, nullptr, 0},
    /* 0x6B dmul */ {S, nullptr, nullptr, 0},
    /* 0x6C idiv */ {S, nullptr, nullptr, 0},
    /* 0x6D ldiv */ {S, nullptr, nullptr, 0},
    /* 0x6E fdiv */ {S, nullptr, nullptr, 0},
    /* 0x6F ddiv */ {S, nullptr, nullptr, 0},
    /* 0x70 irem */ {S, nullptr, nullptr, 0},
    /* 0x71 lrem */ {S, nullptr, nullptr, 0},
    /* 0x72 frem */ {S, nullptr, nullptr, 0},
    /* 0x73 drem */ {S, nullptr, nullptr, 0},
    /* 0x74 ineg */ {P, &kIneg, nullptr, 0},
    /* 0x75 lneg */ {P, &kLneg, &kLnegBig, 0},
    /* 0x76 fneg */ {P, &kFneg, nullptr, 0},
    /* 0x77 dneg */ {S, nullptr, nullptr, 0},
    /* 0x78 ishl */ {P, &kIshl, nullptr, 0},
    /* 0x79 lshl */ {S, nullptr, nullptr, 0},
    /* 0x7A ishr */ {P, &kIshr, nullptr, 0},
    /* 0x7B lshr */ {S, nullptr, nullptr, 0},
    /* 0x7C iushr */ {P, &kIushr, nullptr, 0},
    /* 0x7D lushr */ {S, nullptr, nullptr, 0},
    /* 0x7E iand */ {P, &kIand, nullptr, 0},
    /* 0x7F land */ {P, &kLand, nullptr, 0},
    /* 0x80 ior */ {P, &kIor, nullptr, 0},
    /* 0x81 lor */ {P, &kLor, nullptr, 0},
    /* 0x82 ixor */ {P, &kIxor, nullptr, 0},
    /* 0x83 lxor */ {P, &kLxor, nullptr, 0},
    /* 0x84 iinc */ {P, &kIinc, nullptr, 0},
    /* 0x85 i2l */ {P, &kI2l, &kI2lBig, 0},
    /* 0x86 i2f */ {S, nullptr, nullptr, 0},
    /* 0x87 i2d */ {S, nullptr, nullptr, 0},
    /* 0x88 l2i */ {P, &kL2i, &kL2iBig, 0},
    /* 0x89 l2f */ {S, nullptr, nullptr, 0},
    /* 0x8A l2d */ {S, nullptr, nullptr, 0},
    /* 0x8B f2i */ {S, nullptr, nullptr, 0},
    /* 0x8C f2l */ {S, nullptr, nullptr, 0},
    /* 0x8D f2d */ {S, nullptr, nullptr, 0},
    /* 0x8E d2i */ {S, nullptr, nullptr, 0},
    /* 0x8F d2l */ {S, nullptr, nullptr, 0},
    /* 0x90 d2f */ {S, nullptr, nullptr, 0},
    /* 0x91 i2b */ {P, &kI2b, nullptr, 0},
    /* 0x92 i2c */ {P, &kI2c, nullptr, 0},
    /* 0x93 i2s */ {P, &kI2s, nullptr, 0},
    /* 0x94 lcmp */ {P, &kLcmp, &kLcmpBig, 0},
    /* 0x95 fcmpl */ {S, nullptr, nullptr, 0},
    /* 0x96 fcmpg */ {S, nullptr, nullptr, 0},
    /* 0x97 dcmpl */ {S, nullptr, nullptr, 0},
    /* 0x98 dcmpg */ {S, nullptr, nullptr, 0},
    /* 0x99 ifeq */ {P, &kIf, nullptr, EQ},
    /* 0x9A ifne */ {P, &kIf, nullptr, NE},
    /* 0x9B iflt */ {P, &kIf, nullptr, LT},
    /* 0x9C ifge */ {P, &kIf, nullptr, GE},
    /* 0x9D ifgt */ {P, &kIf, nullptr, GT},
    /* 0x9E ifle */ {P, &kIf, nullptr, LE},
    /* 0x9F if_icmpeq */ {P, &kIfCompare, nullptr, EQ},
    /* 0xA0 if_icmpne */ {P, &kIfCompare, nullptr, NE},
    /* 0xA1 if_icmplt */ {P, &kIfCompare, nullptr, LT},
    /* 0xA2 if_icmpge */ {P, &kIfCompare, nullptr, GE},
    /* 0xA3 if_icmpgt */ {P, &kIfCompare, nullptr, GT},
    /* 0xA4 if_icmple */ {P, &kIfCompare, nullptr, LE},
    /* 0xA5 if_acmpeq */ {P, &kIfCompare, nullptr, EQ},
    /* 0xA6 if_acmpne */ {P, &kIfCompare, nullptr, NE},
    /* 0xA7 goto */ {P, &kGoto, nullptr, 0},
    /* 0xA8 jsr */ {P, &kJsr, nullptr, 0},
    /* 0xA9 ret */ {P, &kRet, nullptr, 0},
    /* 0xAA tableswitch */ {S, nullptr, nullptr, 0},
    /* 0xAB lookupswitch */ {S, nullptr, nullptr, 0},
    /* 0xAC ireturn */ {S, nullptr, nullptr, 0},
    /* 0xAD lreturn */ {S, nullptr, nullptr, 0},
    /* 0xAE freturn */ {S, nullptr, nullptr, 0},
    /* 0xAF dreturn */ {S, nullptr, nullptr, 0},
    /* 0xB0 areturn */ {S, nullptr, nullptr, 0},
    /* 0xB1 return */ {S, nullptr, nullptr, 0},
    /* 0xB2 getstatic */ {S, nullptr, nullptr, 0},
    /* 0xB3 putstatic */ {S, nullptr, nullptr, 0},
    /* 0xB4 getfield */ {S, nullptr, nullptr, 0},
    /* 0xB5 putfield */ {S, nullptr, nullptr, 0},
    /* 0xB6 invokevirtual */ {S, nullptr, nullptr, 0},
    /* 0xB7 invokespecial */ {S, nullptr, nullptr, 0},
    /* 0xB8 invokestatic */ {S, nullptr, nullptr, 0},
    /* 0xB9 invokeinterface */ {S, nullptr, nullptr, 0},
    /* 0xBA */ {S, nullptr, nullptr, 0},
    /* 0xBB new */ {S, nullptr, nullptr, 0},
    /* 0xBC newarray */ {S, nullptr, nullptr, 0},
    /* 0xBD anewarray */ {S, nullptr, nullptr, 0},
    /* 0xBE arraylength */ {A, &kArraylength, nullptr, 0},
    /* 0xBF athrow */ {S, nullptr, nullptr, 0},
    /* 0xC0 checkcast */ {S, nullptr, nullptr, 0},
    /* 0xC1 instanceof */ {S, nullptr, nullptr, 0},
    /* 0xC2 monitorenter */ {S, nullptr, nullptr, 0},
    /* 0xC3 monitorexit */ {S, nullptr, nullptr, 0},
    /* 0xC4 wide */ {S, nullptr, nullptr, 0},
    /* 0xC5 multianewarray */ {S, nullptr, nullptr, 0},
    /* 0xC6 ifnull */ {P, &kIf, nullptr, EQ},
    /* 0xC7 ifnonnull */ {P, &kIf, nullptr, NE},
    /* 0xC8 goto_w */ {S, nullptr, nullptr, 0},
    /* 0xC9 jsr_w */ {S, nullptr, nullptr, 0},
    /* 0xCA */ {S, nullptr, nullptr, 0},
    /* 0xCB-0xFD: configurable */
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    {C, nullptr, nullptr, 0},
    /* 0xFE */ {S, nullptr, nullptr, 0},
    /* 0xFF breakpoint */ {P, &kBreakpoint, nullptr, 0},
};

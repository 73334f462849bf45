// The Brisa translation tables: the instruction sequence of every translated
// bytecode, the software-handler and stage entries, the configurable
// operations, and the opcode table that selects among them, built from the
// rows of include/isa/brisa_opcodes.h.
//
// Each step is written as its instruction form (stack-cache register fields
// 0), then the registers and operands placed in it (.n Rn bits 16-19, .d Rd
// bits 12-15, .s Rs bits 8-11, .m Rm bits 0-3, .op an operand), its
// extension word (.ext) and its stack-cache action (.act needed, free,
// effect).  Longs and doubles: with a little-endian core the entry nearer the
// top holds the most significant word, with a big-endian core the least.
#include "brisa_translate_tables.h"

#include <stddef.h>

#include <utility>

#include "brisa_stack_cache.h"

namespace {

// T0 names the entry on top of the operand stack, T1 the one below it, and so on down to T3. The
// register names in a step refer to the stack before that step's effect. That is why iadd can
// write its sum to T1 and pop one entry in the same step: T1 is the top once T0 is gone.
constexpr uint8_t T0 = BrisaReg_T0, T1 = BrisaReg_T1, T2 = BrisaReg_T2, T3 = BrisaReg_T3;
// N0 and N1 name free registers for new entries. After Push1, N0 is the top. After Push2 or
// Replace, N1 is the top and N0 lies just below it, as dup2 shows by copying T0 to N1 and T1 to
// N0.
constexpr uint8_t N0 = BrisaReg_N0, N1 = BrisaReg_N1;

// A sequence that has one of these effects gives it on its last step. T and N names therefore keep
// their meaning through the earlier steps, and an effect placed sooner would shift the registers
// that later steps name.
constexpr int Push1 = BrisaEffect_Push1, Push2 = BrisaEffect_Push2, Pop1 = BrisaEffect_Pop1, Pop2 = BrisaEffect_Pop2,
              Pop3 = BrisaEffect_Pop3, Pop4 = BrisaEffect_Pop4, Replace = BrisaEffect_ReplaceTwo;
// Stands in place of a count of needed entries and asks for the cached entries to be written to
// the memory stack, so that R6 alone describes the stack afterwards.
constexpr int Flush = BrisaNeeded_Flush;

// The operands ending in Next address the second word of a long or double, the one paired with N1
// on a two-word push from locals and with T0 on a store.
constexpr uint8_t Param = BrisaOperand_Param, Param4 = BrisaOperand_Param4, Param4Next = BrisaOperand_Param4Next,
                  B1 = BrisaOperand_B1, B2 = BrisaOperand_B2, B1x4 = BrisaOperand_B1x4,
                  B1x4Next = BrisaOperand_B1x4Next, B2Cond = BrisaOperand_B2Cond, ArrayData = BrisaOperand_ArrayData,
                  D4 = BrisaOperand_LayoutD4, LayoutB4 = BrisaOperand_LayoutB4, EShift = BrisaOperand_LayoutEShift,
                  Field = BrisaOperand_Field, FieldNext = BrisaOperand_FieldNext, Const = BrisaOperand_Const,
                  ConstNext = BrisaOperand_ConstNext;

// These repeat bits of the extension word under short names. The first two must stay equal to
// BrisaExtension_NullCheck and BrisaExtension_BoundsCheck, and the third is bit 26,
// BrisaExtension_MakesValid.
constexpr uint32_t kNullCheck = 0x10000000u, kBoundsCheck = 0x08000000u, kMakesValid = 0x04000000u;

// Starts a step from its bare instruction form. The result is returned by value, so the calls that
// place registers, operand, extension and action can be chained on it within an array initializer.
constexpr BrisaStep I(uint32_t word) {
  BrisaStep step;
  step.word = word;
  return step;
}

// Takes the array by reference so that the step count N is deduced and cannot drift from the
// table. Only a pointer to the steps is kept, so the array must have static storage, as the tables
// here do. The default length of -1 is no byte count; 0 is passed for goto, jsr, ret and the three
// entries, which set the PC themselves.
template <size_t N>
constexpr BrisaSequence sequence(const char *name, const BrisaStep (&steps)[N], int32_t length = -1) {
  return BrisaSequence{name, steps, static_cast<uint32_t>(N), length};
}

// Frequent forms.
constexpr uint32_t kMovImmediate = 0xE3A00000u;  // MOV Rd, #imm
// With Rd and Rm left 0 this is MOV R0, R0; both fields must be placed by the step.
constexpr uint32_t kMovRegister = 0xE1A00000u;   // MOV Rd, Rm
// R7 is the base of the local variables, each one word wide, so local n lies at offset 4*n.
constexpr uint32_t kLoadLocal = 0xE5970000u;     // LDR Rd, [R7, #imm]
constexpr uint32_t kStoreLocal = 0xE5870000u;    // STR Rd, [R7, #imm]
// The memory stack grows upward and R6 points at the first free word, so the store writes first
// and then moves R6 up by 4.
constexpr uint32_t kPushMemory = 0xE4860004u;    // STR Rd, [R6], #4
// STMIA puts the lower-numbered register at the lower address, so R12 becomes the deeper entry and
// R14 the top. The long sequences that end with it have popped the four cached entries by then,
// which makes the two words in memory the new top of the stack.
constexpr uint32_t kStoreResult = 0xE8A65000u;   // STMIA R6!, {R12, R14}
// In this state the PC reads as the address of the bytecode itself, so a Java branch offset can be
// added without correction; jsr relies on the same when it adds 3 to get its return address.
constexpr uint32_t kBranchPc = 0xE28FF000u;      // ADD PC, PC, #imm
constexpr uint32_t kLoadR12 = 0xE59C0000u;       // LDR Rd, [R12, #imm]
constexpr uint32_t kStoreR12 = 0xE58C0000u;      // STR Rd, [R12, #imm]
// The destination is fixed to R12, a scratch register outside the stack cache, so the step places
// only the base register and the offset.
constexpr uint32_t kLoadHandle = 0xE590C000u;    // LDR R12, [Rn, #imm]
constexpr uint32_t kLoadR14 = 0xE590E000u;       // LDR R14, [Rn, #imm]
// R8 is the base of the constant pool, read by the ldc, getstatic and putstatic sequences.
constexpr uint32_t kLoadR8 = 0xE5980000u;        // LDR Rd, [R8, #imm]
constexpr uint32_t kLoadWord = 0xE5900000u;      // LDR Rd, [Rn, #imm]
constexpr uint32_t kStoreWord = 0xE5800000u;     // STR Rd, [Rn, #imm]
constexpr uint32_t kBlxR12 = 0xE12FFF3Cu;        // BLX R12

// ---- constants ----
const BrisaStep kConstSteps[] = {I(kMovImmediate).d(N0).op(Param).act(0, 1, Push1)};
// MVN writes the complement of its immediate, and the complement of 0 is 0xFFFFFFFF, or -1, which
// a plain MOV immediate cannot encode.
const BrisaStep kMinusOneSteps[] = {I(0xE3E00000u).d(N0).act(0, 1, Push1)};               // MVN N0, #0
// The immediate 0xFE rotated right by 10 bits gives 0x3F800000, the bit pattern of 1.0f, so no
// memory load is needed.
const BrisaStep kFloatOneSteps[] = {I(0xE3A005FEu).d(N0).act(0, 1, Push1)};               // MOV N0, #0x3F800000
// The immediate 4 rotated right by 4 bits gives 0x40000000, the bit pattern of 2.0f.
const BrisaStep kFloatTwoSteps[] = {I(0xE3A00204u).d(N0).act(0, 1, Push1)};               // MOV N0, #0x40000000
// Both registers are reserved by the first step, while the push waits for the second. For lconst_1
// N0 receives 1 and N1 receives 0, leaving the zero high word on top.
const BrisaStep kLongConstSteps[] = {I(kMovImmediate).d(N1).act(0, 2, 0),                 // MOV N1, #0
                                     I(kMovImmediate).d(N0).op(Param).act(0, 0, Push2)};  // MOV N0, #n
// The mirror image for a big-endian core: the value goes to N1, on top, and the zero high word to
// N0 below it.
const BrisaStep kLongConstBigSteps[] = {I(kMovImmediate).d(N1).op(Param).act(0, 2, 0),    // MOV N1, #n
                                        I(kMovImmediate).d(N0).act(0, 0, Push2)};         // MOV N0, #0
// Both words of 0.0 are zero, so one sequence serves either byte order.
const BrisaStep kDoubleZeroSteps[] = {I(kMovImmediate).d(N0).act(0, 2, 0), I(kMovImmediate).d(N1).act(0, 0, Push2)};
// An ARM immediate byte is unsigned while the bipush operand is signed, hence the signed extension
// rule: operand 0xFF means -1, not 255.
const BrisaStep kBipushSteps[] = {I(kMovImmediate).d(N0).op(B1).ext(0, BrisaExtRule_SignedB1).act(0, 1, Push1)};
// Java stores the operand high byte first, so b2 is the low byte and goes into the instruction,
// while b1 travels in the extension word. For 1000 (0x03E8), b2 is 0xE8 and b1 is 0x03.
const BrisaStep kSipushSteps[] = {I(kMovImmediate).d(N0).op(B2).ext(0, BrisaExtRule_HighB1).act(0, 1, Push1)};

// ---- locals ----
const BrisaStep kLoadSteps[] = {I(kLoadLocal).d(N0).op(B1x4).act(0, 1, Push1)};
// The word at the higher address goes to N1, the new top, and the one at the lower address to N0.
// Since the words keep their address order, the same steps serve both byte orders.
const BrisaStep kLongLoadSteps[] = {I(kLoadLocal).d(N1).op(B1x4Next).act(0, 2, 0),
                                    I(kLoadLocal).d(N0).op(B1x4).act(0, 0, Push2)};
// Local 0 is read from its copy in R4 instead of from memory, which saves a load; store_0 is the
// sequence that writes this copy.
const BrisaStep kLoad0Steps[] = {I(0xE1A00004u).d(N0).act(0, 1, Push1)};  // MOV N0, R4
// The local number comes from the parameter of the opcode row rather than from an operand byte, so
// local 2 is read at offset 8.
const BrisaStep kLoadNSteps[] = {I(kLoadLocal).d(N0).op(Param4).act(0, 1, Push1)};
const BrisaStep kLongLoadNSteps[] = {I(kLoadLocal).d(N1).op(Param4Next).act(0, 2, 0),
                                     I(kLoadLocal).d(N0).op(Param4).act(0, 0, Push2)};
const BrisaStep kStoreSteps[] = {I(kStoreLocal).d(T0).op(B1x4).act(1, 0, Pop1)};
// Undoes the long load: the top entry T0 goes to the higher slot and T1 to the lower one. Both
// entries are popped only after the second store.
const BrisaStep kLongStoreSteps[] = {I(kStoreLocal).d(T0).op(B1x4Next).act(2, 0, 0),
                                     I(kStoreLocal).d(T1).op(B1x4).act(0, 0, Pop2)};
// Writes both homes of local 0, the memory slot that R7 points at and the copy in R4. Dropping the
// second step would leave load_0 reading the old value.
const BrisaStep kStore0Steps[] = {I(kStoreLocal).d(T0).act(1, 0, 0),      // STR T0, [R7]
                                  I(0xE1A04000u).m(T0).act(0, 0, Pop1)};  // MOV R4, T0
const BrisaStep kStoreNSteps[] = {I(kStoreLocal).d(T0).op(Param4).act(1, 0, Pop1)};
const BrisaStep kLongStoreNSteps[] = {I(kStoreLocal).d(T0).op(Param4Next).act(2, 0, 0),
                                      I(kStoreLocal).d(T1).op(Param4).act(0, 0, Pop2)};

// ---- stack ----
const BrisaStep kPopSteps[] = {I(0xE2466004u).act(Flush, 0, 0)};   // SUB R6, R6, #4
const BrisaStep kPop2Steps[] = {I(0xE2466008u).act(Flush, 0, 0)};  // SUB R6, R6, #8
const BrisaStep kDupSteps[] = {I(kMovRegister).d(N0).m(T0).act(1, 1, Push1)};
// Needed and free entries add up to four, so just the top two entries are in registers and R6
// points right below them in stack order. Storing T0 there slips a copy under both: a stack of a,
// b becomes b in memory with a, b still cached. No effect is named because the cached entries do
// not change.
const BrisaStep kDupX1Steps[] = {I(kPushMemory).d(T0).act(2, 2, 0)};
// The same idea with just three entries cached, so the copy of T0 lands beneath the third.
const BrisaStep kDupX2Steps[] = {I(kPushMemory).d(T0).act(3, 1, 0)};
const BrisaStep kDup2Steps[] = {I(kMovRegister).d(N1).m(T0).act(2, 2, 0),
                                I(kMovRegister).d(N0).m(T1).act(0, 0, Push2)};
// With a, b, c cached (c on top), b and c are written to memory beneath them, giving b, c, a, b,
// c. R6 moves only in the last step, after both words are in place.
const BrisaStep kDup2X1Steps[] = {I(0xE5860000u).d(T1).act(3, 1, 0),  // STR T1, [R6]
                                  I(0xE5860004u).d(T0),               // STR T0, [R6, #4]
                                  I(0xE2866008u)};                    // ADD R6, R6, #8
// As dup2_x1, but with four entries cached, so the copied pair goes beneath the fourth.
const BrisaStep kDup2X2Steps[] = {I(0xE5860000u).d(T1).act(4, 0, 0), I(0xE5860004u).d(T0), I(0xE2866008u)};
// Copies the two entries crosswise into free registers and then replaces the old pair. Moving
// within T0 and T1 alone would overwrite one value before it was read.
const BrisaStep kSwapSteps[] = {I(kMovRegister).d(N1).m(T1).act(2, 2, 0),
                                I(kMovRegister).d(N0).m(T0).act(0, 0, Replace)};

// ---- int arithmetic: OP T1, T1, T0 ----
const BrisaStep kIaddSteps[] = {I(0xE0800000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
// Java subtracts the top entry from the one below it, so T1 must be the first operand: 7 then 3 on
// the stack gives 4.
const BrisaStep kIsubSteps[] = {I(0xE0400000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIandSteps[] = {I(0xE0000000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIorSteps[] = {I(0xE1800000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
const BrisaStep kIxorSteps[] = {I(0xE0200000u).n(T1).d(T1).m(T0).act(2, 0, Pop1)};
// MUL keeps its destination in bits 16-19, so .n places the result here, not an operand. T0 is
// used as Rm because older ARM cores require Rm to differ from the destination.
const BrisaStep kImulSteps[] = {I(0xE0000090u).n(T1).s(T1).m(T0).act(2, 0, Pop1)};  // MUL T1, T0, T1
// Reverse subtraction computes 0 - T0. The smallest int stays itself, as Java requires on
// overflow.
const BrisaStep kInegSteps[] = {I(0xE2600000u).n(T0).d(T0).act(1, 0, 0)};           // RSB T0, T0, #0
// Flips only the sign bit, so 0.0 turns into -0.0, which subtracting from zero would not give.
const BrisaStep kFnegSteps[] = {I(0xE2200208u).n(T0).d(T0).act(1, 0, 0)};           // EOR T0, T0, #0x80000000
// Java uses only the low five bits of the shift count, while an ARM register shift uses its low
// byte. Without the AND, a count of 33 would give 0 instead of a shift by 1.
const BrisaStep kIshlSteps[] = {I(0xE200C01Fu).n(T0).act(2, 0, 0),                  // AND R12, T0, #0x1F
                                I(0xE1A00C10u).d(T1).m(T1).act(0, 0, Pop1)};        // MOV T1, T1, LSL R12
// The same masking, then an arithmetic shift right that copies the sign bit; iushr differs only in
// shifting zeros in.
const BrisaStep kIshrSteps[] = {I(0xE200C01Fu).n(T0).act(2, 0, 0), I(0xE1A00C50u).d(T1).m(T1).act(0, 0, Pop1)};
const BrisaStep kIushrSteps[] = {I(0xE200C01Fu).n(T0).act(2, 0, 0), I(0xE1A00C30u).d(T1).m(T1).act(0, 0, Pop1)};
// Works on memory through R12 and leaves the operand stack alone, so no action is given. The
// increment b2 is a signed byte: 0xFF counts down by 1.
const BrisaStep kIincSteps[] = {I(0xE597C000u).op(B1x4),                              // LDR R12, [R7, #4*b1]
                                I(0xE28CC000u).op(B2).ext(0, BrisaExtRule_SignedB2),  // ADD R12, R12, #b2
                                I(0xE587C000u).op(B1x4)};                             // STR R12, [R7, #4*b1]

// ---- long arithmetic ----
const BrisaStep kLandSteps[] = {I(0xE0000000u).n(T2).d(T2).m(T0).act(4, 0, 0),
                                I(0xE0000000u).n(T3).d(T3).m(T1).act(0, 0, Pop2)};
const BrisaStep kLorSteps[] = {I(0xE1800000u).n(T2).d(T2).m(T0).act(4, 0, 0),
                               I(0xE1800000u).n(T3).d(T3).m(T1).act(0, 0, Pop2)};
// The results wait in R12 and R14, leaving the four cached operands unchanged until the closing
// store.
const BrisaStep kLxorSteps[] = {I(0xE020C000u).n(T3).m(T1).act(4, 0, 0),  // EOR R12, T3, T1
                                I(0xE020E000u).n(T2).m(T0),               // EOR R14, T2, T0
                                I(kStoreResult).act(0, 0, Pop4)};
// The low words must be added first, because ADC takes the carry that ADDS leaves. For
// 0x00000000FFFFFFFF + 1 the low sum is 0 with carry, and the high sum becomes 1.
const BrisaStep kLaddSteps[] = {I(0xE090C000u).n(T3).m(T1).act(4, 0, 0),  // ADDS R12, T3, T1
                                I(0xE0A0E000u).n(T2).m(T0),               // ADC R14, T2, T0
                                I(kStoreResult).act(0, 0, Pop4)};
// Here the low words are T2 and T0, so they go first and their sum goes to R14, the register the
// closing store places on top.
const BrisaStep kLaddBigSteps[] = {I(0xE090E000u).n(T2).m(T0).act(4, 0, 0),  // ADDS R14, T2, T0
                                   I(0xE0A0C000u).n(T3).m(T1),               // ADC R12, T3, T1
                                   I(kStoreResult).act(0, 0, Pop4)};
// SBC subtracts the borrow left by SUBS, so the low words come first here too.
const BrisaStep kLsubSteps[] = {I(0xE050C000u).n(T3).m(T1).act(4, 0, 0),  // SUBS R12, T3, T1
                                I(0xE0C0E000u).n(T2).m(T0),               // SBC R14, T2, T0
                                I(kStoreResult).act(0, 0, Pop4)};
const BrisaStep kLsubBigSteps[] = {I(0xE050E000u).n(T2).m(T0).act(4, 0, 0),  // SUBS R14, T2, T0
                                   I(0xE0C0C000u).n(T3).m(T1),               // SBC R12, T3, T1
                                   I(kStoreResult).act(0, 0, Pop4)};
// UMULL gives the full 64-bit product of the low words; the two MLA steps add the low-by-high
// cross products to its high word. The product of the two high words would only affect bits 64 and
// up, so it is left out.
const BrisaStep kLmulSteps[] = {I(0xE08EC090u).s(T1).m(T3).act(4, 0, 0),  // UMULL R12, R14, T3, T1
                                I(0xE02EE090u).s(T2).m(T1),               // MLA R14, T1, T2, R14
                                I(0xE02EE090u).s(T3).m(T0),               // MLA R14, T0, T3, R14
                                I(kStoreResult).act(0, 0, Pop4)};
// The same product with the low words in T2 and T0. The low result goes to R14 and the high one to
// R12, to suit the order of the closing store.
const BrisaStep kLmulBigSteps[] = {I(0xE08CE090u).s(T0).m(T2).act(4, 0, 0),  // UMULL R14, R12, T2, T0
                                   I(0xE02CC090u).s(T3).m(T0),               // MLA R12, T0, T3, R12
                                   I(0xE02CC090u).s(T2).m(T1),               // MLA R12, T1, T2, R12
                                   I(kStoreResult).act(0, 0, Pop4)};
// Negates the low word first, and RSC then takes in its borrow. For 1 the low word becomes
// 0xFFFFFFFF with a borrow, and the high word 0 - 0 - 1 becomes 0xFFFFFFFF, which is -1.
const BrisaStep kLnegSteps[] = {I(0xE2700000u).n(T1).d(N0).act(2, 2, 0),            // RSBS N0, T1, #0
                                I(0xE2E00000u).n(T0).d(N1).act(0, 0, Replace)};     // RSC N1, T0, #0
const BrisaStep kLnegBigSteps[] = {I(0xE2700000u).n(T0).d(N1).act(2, 2, 0),         // RSBS N1, T0, #0
                                   I(0xE2E00000u).n(T1).d(N0).act(0, 0, Replace)};  // RSC N0, T1, #0
// R12 ends as 0 only if both differences are 0. The MOVNE steps do not set flags, so the borrow of
// SUBS reaches SBCS, whose signed result decides the sign. For 5 against 7 the low difference sets
// R12 to 1, the high one is 0 - 0 - 1, and RSBLT turns 1 into -1. The result goes to T3, the entry
// left on top after Pop3.
const BrisaStep kLcmpSteps[] = {I(0xE050C000u).n(T3).m(T1).act(4, 0, 0),            // SUBS R12, T3, T1
                                I(0x13A0C001u),                                     // MOVNE R12, #1
                                I(0xE0D0E000u).n(T2).m(T0),                         // SBCS R14, T2, T0
                                I(0x13A0C001u),                                     // MOVNE R12, #1
                                I(0xB26CC000u),                                     // RSBLT R12, R12, #0
                                I(0xE1A0000Cu).d(T3).act(0, 0, Pop3)};              // MOV T3, R12
// As above with the low words in T2 and T0; the answer is a single int, so it still ends in T3.
const BrisaStep kLcmpBigSteps[] = {I(0xE050C000u).n(T2).m(T0).act(4, 0, 0),
                                   I(0x13A0C001u),
                                   I(0xE0D0E000u).n(T3).m(T1),
                                   I(0x13A0C001u),
                                   I(0xB26CC000u),
                                   I(0xE1A0000Cu).d(T3).act(0, 0, Pop3)};

// ---- conversions ----
const BrisaStep kI2lSteps[] = {I(0xE1A00FC0u).d(N0).m(T0).act(1, 1, Push1)};     // MOV N0, T0, ASR #31
// The high word belongs below the low one here, so the value is first copied up to N0 and only
// then is T0 overwritten with its sign. The reverse order would lose the value.
const BrisaStep kI2lBigSteps[] = {I(kMovRegister).d(N0).m(T0).act(1, 1, 0),      // MOV N0, T0
                                  I(0xE1A00FC0u).d(T0).m(T0).act(0, 0, Push1)};  // MOV T0, T0, ASR #31
// The low word is already T1, so dropping the top entry does the whole conversion. The MOV changes
// nothing and only carries the pop.
const BrisaStep kL2iSteps[] = {I(0xE1A08008u).act(2, 0, Pop1)};                  // MOV R8, R8
// The low word is on top here and must be moved down before the pop discards it.
const BrisaStep kL2iBigSteps[] = {I(kMovRegister).d(T1).m(T0).act(2, 0, Pop1)};  // MOV T1, T0
// Shifting up by 24 and back arithmetically keeps the low byte and copies its sign: 0x1FF becomes
// 0xFF000000 and then -1.
const BrisaStep kI2bSteps[] = {I(0xE1A0CC00u).m(T0).act(1, 0, 0),                // MOV R12, T0, LSL #24
                               I(0xE1A00C4Cu).d(T0)};                            // MOV T0, R12, ASR #24
// The logical shift back fills with zeros because a Java char is unsigned: -1 becomes 65535. The
// i2s sequence differs in that shift alone.
const BrisaStep kI2cSteps[] = {I(0xE1A0C800u).m(T0).act(1, 0, 0),                // MOV R12, T0, LSL #16
                               I(0xE1A0082Cu).d(T0)};                            // MOV T0, R12, LSR #16
const BrisaStep kI2sSteps[] = {I(0xE1A0C800u).m(T0).act(1, 0, 0),                // MOV R12, T0, LSL #16
                               I(0xE1A0084Cu).d(T0)};                            // MOV T0, R12, ASR #16

// ---- control flow ----
const BrisaStep kIfSteps[] = {I(0xE3500000u).n(T0).act(1, 0, 0),  // CMP T0, #0
                              I(0x028FF000u).op(B2Cond).ext(0, BrisaExtRule_HighB1).act(0, 0, Pop1)};
// T1 is compared with T0 because Java tests the deeper value against the top one, so if_icmplt
// branches for 3 below 5 on the stack.
const BrisaStep kIfCompareSteps[] = {I(0xE1500000u).n(T1).m(T0).act(2, 0, 0),  // CMP T1, T0
                                     I(0x028FF000u).op(B2Cond).ext(0, BrisaExtRule_HighB1).act(0, 0, Pop2)};
// The 16-bit offset is split as in sipush: b2 in the instruction, b1 in the extension word.
const BrisaStep kGotoSteps[] = {I(kBranchPc).op(B2).ext(0, BrisaExtRule_HighB1)};
// The return address is taken before the jump changes the PC. Adding 3 skips the opcode and its
// two offset bytes.
const BrisaStep kJsrSteps[] = {I(0xE28F0003u).d(N0).act(0, 1, 0),  // ADD N0, PC, #3
                               I(kBranchPc).op(B2).ext(0, BrisaExtRule_HighB1).act(0, 0, Push1)};
// Takes the return address back from the local variable where the subroutine stored it and loads
// it straight into the PC.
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
// Byte elements need no index scaling, and LDRSB extends the sign, as Java bytes are signed.
const BrisaStep kBaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck),
                                  I(0xE08CC000u).m(T0),                                     // ADD R12, R12, T0
                                  I(0xE1DC00D0u).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};  // LDRSB T1, [R12]
const BrisaStep kCaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck),
                                  I(0xE08CC080u).m(T0),  // ADD R12, R12, T0, LSL #1
                                  I(0xE1DC00B0u).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};  // LDRH T1, [R12]
// Differs from caload in the final load: LDRSH extends the sign where LDRH fills with zeros.
const BrisaStep kSaloadSteps[] = {I(kLoadHandle).n(T1).op(ArrayData).ext(kNullCheck).act(2, 0, 0),
                                  I(kLoadR14).n(T1).op(D4).ext(kNullCheck), I(0xE08CC080u).m(T0),
                                  I(0xE1DC00F0u).d(T1).ext(kBoundsCheck).act(0, 0, Pop1)};  // LDRSH T1, [R12]
// The index counts whole elements, so the one bounds check on the first word covers both. The word
// at the lower address goes to N0 and the other to N1, and the pair then replaces reference and
// index.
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
// Storing a halfword drops the upper half of T0, so signed and unsigned elements need no separate
// sequences.
const BrisaStep kCastoreSteps[] = {I(kLoadR14).n(T2).op(ArrayData).ext(kNullCheck).act(3, 0, 0),
                                   I(kLoadHandle).n(T2).op(D4).ext(kNullCheck),
                                   I(0xE08EE080u).m(T1),  // ADD R14, R14, T1, LSL #1
                                   I(0xE1CE00B0u).d(T0).ext(kBoundsCheck).act(0, 0, Pop3)};  // STRH T0, [R14]
// A two-word value puts the reference at T3 and the index at T2, which uses up all four T
// registers. T1 goes to the lower address and T0 to the higher, matching the long load.
const BrisaStep kLastoreSteps[] = {I(kLoadR14).n(T3).op(ArrayData).ext(kNullCheck).act(4, 0, 0),
                                   I(kLoadHandle).n(T3).op(D4).ext(kNullCheck),
                                   I(0xE08EE180u).m(T2),                    // ADD R14, R14, T2, LSL #3
                                   I(0xE58E0000u).d(T1).ext(kBoundsCheck),  // STR T1, [R14]
                                   I(0xE58E0004u).d(T0).act(0, 0, Pop4)};   // STR T0, [R14, #4]

// ---- configurable operations ----
const BrisaStep kGetfieldHandleSteps[] = {I(kLoadHandle).n(T0).ext(kNullCheck).act(1, 0, 0),  // LDR R12, [T0]
                                          I(kLoadR12).d(T0).op(Field)};
// The reference addresses the object itself, so one load suffices; T0 is both base and
// destination, and the stack depth stays the same.
const BrisaStep kGetfieldDirectSteps[] = {I(kLoadWord).n(T0).d(T0).op(Field).ext(kNullCheck).act(1, 0, 0)};
const BrisaStep kPutfieldHandleSteps[] = {I(kLoadHandle).n(T1).ext(kNullCheck).act(2, 0, 0),
                                          I(kStoreR12).d(T0).op(Field).act(0, 0, Pop2)};
const BrisaStep kPutfieldDirectSteps[] = {I(kStoreWord).n(T1).d(T0).op(Field).ext(kNullCheck).act(2, 0, Pop2)};
const BrisaStep kGetfield2HandleSteps[] = {I(kLoadHandle).n(T0).ext(kNullCheck).act(1, 1, 0),
                                           I(kLoadR12).d(N0).op(FieldNext),
                                           I(kLoadR12).d(T0).op(Field).act(0, 0, Push1)};
// T0 is the base of both loads, so it must be overwritten last. N0 takes the word at the higher
// address and becomes the top.
const BrisaStep kGetfield2DirectSteps[] = {I(kLoadWord).n(T0).d(N0).op(FieldNext).ext(kNullCheck).act(1, 1, 0),
                                           I(kLoadWord).n(T0).d(T0).op(Field).act(0, 0, Push1)};
const BrisaStep kPutfield2HandleSteps[] = {I(kLoadHandle).n(T2).ext(kNullCheck).act(3, 0, 0),
                                           I(kStoreR12).d(T0).op(FieldNext),
                                           I(kStoreR12).d(T1).op(Field).act(0, 0, Pop3)};
// The null check stands on the first store, before anything is written; the second store uses the
// same base.
const BrisaStep kPutfield2DirectSteps[] = {I(kStoreWord).n(T2).d(T0).op(FieldNext).ext(kNullCheck).act(3, 0, 0),
                                           I(kStoreWord).n(T2).d(T1).op(Field).act(0, 0, Pop3)};
const BrisaStep kLdcSteps[] = {I(kLoadR8).d(N0).op(B1x4).act(0, 1, Push1)};
// Uses the operand Const where ldc takes the single byte b1, because the wide form has a two-byte
// pool index.
const BrisaStep kLdcWideSteps[] = {I(kLoadR8).d(N0).op(Const).act(0, 1, Push1)};
const BrisaStep kLdc2Steps[] = {I(kLoadR8).d(N0).op(Const).act(0, 2, 0),
                                I(kLoadR8).d(N1).op(ConstNext).act(0, 0, Push2)};
// Follows two pointers: the pool entry leads to a field record, whose word at 4*b holds the
// address of the value. The third load fetches the value itself.
const BrisaStep kGetstaticSteps[] = {I(0xE598C000u).op(Const).act(0, 1, 0),  // LDR R12, [R8, #4*k]
                                     I(0xE59CC000u).op(LayoutB4),            // LDR R12, [R12, #4*b]
                                     I(kLoadR12).d(N0).act(0, 0, Push1)};    // LDR N0, [R12]
// The same walk to the address of the static field, then a store; the value stays cached until the
// last step pops it.
const BrisaStep kPutstaticSteps[] = {I(0xE598C000u).op(Const).act(1, 0, 0), I(0xE59CC000u).op(LayoutB4),
                                     I(kStoreR12).d(T0).act(0, 0, Pop1)};  // STR T0, [R12]

// ---- entries ----
const BrisaStep kSoftwareEntrySteps[] = {I(0xE595C000u).op(BrisaOperand_Opcode4).act(Flush, 0, 0), I(kBlxR12)};
// The offset 0x400 is 4 * 256, just past the handlers of the 256 bytecodes, where the stage's own
// entries begin. Unlike the software entry, this one asks for no flush.
const BrisaStep kStageEntrySteps[] = {I(0xE595C400u).op(BrisaOperand_Entry4), I(kBlxR12)};
// Differs from the stage entry only in the extension word of the call, which has the makes-valid
// bit set.
const BrisaStep kValidatingEntrySteps[] = {I(0xE595C400u).op(BrisaOperand_Entry4), I(kBlxR12).ext(kMakesValid)};

constexpr BrisaSequence kConst = sequence("[a,i,f]const_n", kConstSteps);
constexpr BrisaSequence kMinusOne = sequence("iconst_m1", kMinusOneSteps);
constexpr BrisaSequence kFloatOne = sequence("fconst_1", kFloatOneSteps);
constexpr BrisaSequence kFloatTwo = sequence("fconst_2", kFloatTwoSteps);
constexpr BrisaSequence kLongConst = sequence("lconst_n", kLongConstSteps);
constexpr BrisaSequence kLongConstBig = sequence("lconst_n", kLongConstBigSteps);
constexpr BrisaSequence kDoubleZero = sequence("dconst_0", kDoubleZeroSteps);
constexpr BrisaSequence kBipush = sequence("bipush", kBipushSteps);
constexpr BrisaSequence kSipush = sequence("sipush", kSipushSteps);
constexpr BrisaSequence kLoad = sequence("[i,f,a]load", kLoadSteps);
constexpr BrisaSequence kLongLoad = sequence("[l,d]load", kLongLoadSteps);
constexpr BrisaSequence kLoad0 = sequence("[i,f,a]load_0", kLoad0Steps);
constexpr BrisaSequence kLoadN = sequence("[i,f,a]load_n", kLoadNSteps);
constexpr BrisaSequence kLongLoadN = sequence("[l,d]load_n", kLongLoadNSteps);
constexpr BrisaSequence kStore = sequence("[i,f,a]store", kStoreSteps);
constexpr BrisaSequence kLongStore = sequence("[l,d]store", kLongStoreSteps);
constexpr BrisaSequence kStore0 = sequence("[i,f,a]store_0", kStore0Steps);
constexpr BrisaSequence kStoreN = sequence("[i,f,a]store_n", kStoreNSteps);
constexpr BrisaSequence kLongStoreN = sequence("[l,d]store_n", kLongStoreNSteps);
constexpr BrisaSequence kPop = sequence("pop", kPopSteps);
constexpr BrisaSequence kPop2 = sequence("pop2", kPop2Steps);
constexpr BrisaSequence kDup = sequence("dup", kDupSteps);
constexpr BrisaSequence kDupX1 = sequence("dup_x1", kDupX1Steps);
constexpr BrisaSequence kDupX2 = sequence("dup_x2", kDupX2Steps);
constexpr BrisaSequence kDup2 = sequence("dup2", kDup2Steps);
constexpr BrisaSequence kDup2X1 = sequence("dup2_x1", kDup2X1Steps);
constexpr BrisaSequence kDup2X2 = sequence("dup2_x2", kDup2X2Steps);
constexpr BrisaSequence kSwap = sequence("swap", kSwapSteps);
constexpr BrisaSequence kIadd = sequence("iadd", kIaddSteps);
constexpr BrisaSequence kIsub = sequence("isub", kIsubSteps);
constexpr BrisaSequence kIand = sequence("iand", kIandSteps);
constexpr BrisaSequence kIor = sequence("ior", kIorSteps);
constexpr BrisaSequence kIxor = sequence("ixor", kIxorSteps);
constexpr BrisaSequence kImul = sequence("imul", kImulSteps);
constexpr BrisaSequence kIneg = sequence("ineg", kInegSteps);
constexpr BrisaSequence kFneg = sequence("fneg", kFnegSteps);
constexpr BrisaSequence kIshl = sequence("ishl", kIshlSteps);
constexpr BrisaSequence kIshr = sequence("ishr", kIshrSteps);
constexpr BrisaSequence kIushr = sequence("iushr", kIushrSteps);
constexpr BrisaSequence kIinc = sequence("iinc", kIincSteps);
constexpr BrisaSequence kLand = sequence("land", kLandSteps);
constexpr BrisaSequence kLor = sequence("lor", kLorSteps);
constexpr BrisaSequence kLxor = sequence("lxor", kLxorSteps);
constexpr BrisaSequence kLadd = sequence("ladd", kLaddSteps);
constexpr BrisaSequence kLaddBig = sequence("ladd", kLaddBigSteps);
constexpr BrisaSequence kLsub = sequence("lsub", kLsubSteps);
constexpr BrisaSequence kLsubBig = sequence("lsub", kLsubBigSteps);
constexpr BrisaSequence kLmul = sequence("lmul", kLmulSteps);
constexpr BrisaSequence kLmulBig = sequence("lmul", kLmulBigSteps);
constexpr BrisaSequence kLneg = sequence("lneg", kLnegSteps);
constexpr BrisaSequence kLnegBig = sequence("lneg", kLnegBigSteps);
constexpr BrisaSequence kLcmp = sequence("lcmp", kLcmpSteps);
constexpr BrisaSequence kLcmpBig = sequence("lcmp", kLcmpBigSteps);
constexpr BrisaSequence kI2l = sequence("i2l", kI2lSteps);
constexpr BrisaSequence kI2lBig = sequence("i2l", kI2lBigSteps);
constexpr BrisaSequence kL2i = sequence("l2i", kL2iSteps);
constexpr BrisaSequence kL2iBig = sequence("l2i", kL2iBigSteps);
constexpr BrisaSequence kI2b = sequence("i2b", kI2bSteps);
constexpr BrisaSequence kI2c = sequence("i2c", kI2cSteps);
constexpr BrisaSequence kI2s = sequence("i2s", kI2sSteps);
constexpr BrisaSequence kIf = sequence("if<cond>", kIfSteps);
constexpr BrisaSequence kIfCompare = sequence("if_[i,a]cmp<cond>", kIfCompareSteps);
// Length 0 keeps the stage from adding the size of the bytecode to a PC that the sequence has
// already set.
constexpr BrisaSequence kGoto = sequence("goto", kGotoSteps, 0);
constexpr BrisaSequence kJsr = sequence("jsr", kJsrSteps, 0);
constexpr BrisaSequence kRet = sequence("ret", kRetSteps, 0);
constexpr BrisaSequence kNop = sequence("nop", kNopSteps);
constexpr BrisaSequence kBreakpoint = sequence("breakpoint", kBreakpointSteps);
constexpr BrisaSequence kArraylength = sequence("arraylength", kArraylengthSteps);
constexpr BrisaSequence kIaload = sequence("[i,a]aload", kIaloadSteps);
constexpr BrisaSequence kBaload = sequence("baload", kBaloadSteps);
constexpr BrisaSequence kCaload = sequence("caload", kCaloadSteps);
constexpr BrisaSequence kSaload = sequence("saload", kSaloadSteps);
constexpr BrisaSequence kLaload = sequence("[l,d]aload", kLaloadSteps);
// The name lists int and float only. Storing a reference also requires a Java type check on the
// element, which these steps do not contain.
constexpr BrisaSequence kIastore = sequence("[i,f]astore", kIastoreSteps);
constexpr BrisaSequence kBastore = sequence("bastore", kBastoreSteps);
constexpr BrisaSequence kCastore = sequence("[c,s]astore", kCastoreSteps);
constexpr BrisaSequence kLastore = sequence("[l,d]astore", kLastoreSteps);

constexpr BrisaSequence kGetfieldHandle = sequence("getfield_a", kGetfieldHandleSteps);
constexpr BrisaSequence kGetfieldDirect = sequence("getfield_a", kGetfieldDirectSteps);
constexpr BrisaSequence kPutfieldHandle = sequence("putfield_a", kPutfieldHandleSteps);
constexpr BrisaSequence kPutfieldDirect = sequence("putfield_a", kPutfieldDirectSteps);
constexpr BrisaSequence kGetfield2Handle = sequence("getfield2_a", kGetfield2HandleSteps);
constexpr BrisaSequence kGetfield2Direct = sequence("getfield2_a", kGetfield2DirectSteps);
constexpr BrisaSequence kPutfield2Handle = sequence("putfield2_a", kPutfield2HandleSteps);
constexpr BrisaSequence kPutfield2Direct = sequence("putfield2_a", kPutfield2DirectSteps);
constexpr BrisaSequence kLdc = sequence("ldc_a", kLdcSteps);
constexpr BrisaSequence kLdcWide = sequence("ldc_w_a", kLdcWideSteps);
constexpr BrisaSequence kLdc2 = sequence("ldc2_w_a", kLdc2Steps);
constexpr BrisaSequence kGetstatic = sequence("getstatic_a", kGetstaticSteps);
constexpr BrisaSequence kPutstatic = sequence("putstatic_a", kPutstaticSteps);

// The sequences of a row (little-endian; big-endian where they differ).
struct SequencePair {
  // Null in both fields means that the row has no fixed sequence.
  const BrisaSequence *little;
  // Null when the little-endian steps serve both byte orders, so a reader must fall back to the
  // little field.
  const BrisaSequence *big;
};

// Maps the sequence name in an opcode row to its step tables. A big-endian version is given only
// where the steps must tell the low word from the high one, as in ladd. Moves that keep two words
// in address order, and operations that treat both halves alike, need just one.
constexpr SequencePair sequences_of(isa::brisa::Sequence sequence) {
  using Sequence = isa::brisa::Sequence;
  // The switch has no default, so a compiler that checks enum switches can report a newly added
  // sequence that lacks a case.
  switch (sequence) {
    case Sequence::none: return {nullptr, nullptr};
    case Sequence::nop: return {&kNop, nullptr};
    case Sequence::const_n: return {&kConst, nullptr};
    case Sequence::iconst_m1: return {&kMinusOne, nullptr};
    case Sequence::fconst_1: return {&kFloatOne, nullptr};
    case Sequence::fconst_2: return {&kFloatTwo, nullptr};
    case Sequence::lconst_n: return {&kLongConst, &kLongConstBig};
    case Sequence::dconst_0: return {&kDoubleZero, nullptr};
    case Sequence::bipush: return {&kBipush, nullptr};
    case Sequence::sipush: return {&kSipush, nullptr};
    case Sequence::load: return {&kLoad, nullptr};
    case Sequence::long_load: return {&kLongLoad, nullptr};
    case Sequence::load_0: return {&kLoad0, nullptr};
    case Sequence::load_n: return {&kLoadN, nullptr};
    case Sequence::long_load_n: return {&kLongLoadN, nullptr};
    case Sequence::store: return {&kStore, nullptr};
    case Sequence::long_store: return {&kLongStore, nullptr};
    case Sequence::store_0: return {&kStore0, nullptr};
    case Sequence::store_n: return {&kStoreN, nullptr};
    case Sequence::long_store_n: return {&kLongStoreN, nullptr};
    case Sequence::iaload: return {&kIaload, nullptr};
    case Sequence::laload: return {&kLaload, nullptr};
    case Sequence::baload: return {&kBaload, nullptr};
    case Sequence::caload: return {&kCaload, nullptr};
    case Sequence::saload: return {&kSaload, nullptr};
    case Sequence::iastore: return {&kIastore, nullptr};
    case Sequence::lastore: return {&kLastore, nullptr};
    case Sequence::bastore: return {&kBastore, nullptr};
    case Sequence::castore: return {&kCastore, nullptr};
    case Sequence::pop: return {&kPop, nullptr};
    case Sequence::pop2: return {&kPop2, nullptr};
    case Sequence::dup: return {&kDup, nullptr};
    case Sequence::dup_x1: return {&kDupX1, nullptr};
    case Sequence::dup_x2: return {&kDupX2, nullptr};
    case Sequence::dup2: return {&kDup2, nullptr};
    case Sequence::dup2_x1: return {&kDup2X1, nullptr};
    case Sequence::dup2_x2: return {&kDup2X2, nullptr};
    case Sequence::swap: return {&kSwap, nullptr};
    case Sequence::iadd: return {&kIadd, nullptr};
    case Sequence::ladd: return {&kLadd, &kLaddBig};
    case Sequence::isub: return {&kIsub, nullptr};
    case Sequence::lsub: return {&kLsub, &kLsubBig};
    case Sequence::imul: return {&kImul, nullptr};
    case Sequence::lmul: return {&kLmul, &kLmulBig};
    case Sequence::ineg: return {&kIneg, nullptr};
    case Sequence::lneg: return {&kLneg, &kLnegBig};
    case Sequence::fneg: return {&kFneg, nullptr};
    case Sequence::ishl: return {&kIshl, nullptr};
    case Sequence::ishr: return {&kIshr, nullptr};
    case Sequence::iushr: return {&kIushr, nullptr};
    case Sequence::iand: return {&kIand, nullptr};
    case Sequence::land: return {&kLand, nullptr};
    case Sequence::ior: return {&kIor, nullptr};
    case Sequence::lor: return {&kLor, nullptr};
    case Sequence::ixor: return {&kIxor, nullptr};
    case Sequence::lxor: return {&kLxor, nullptr};
    case Sequence::iinc: return {&kIinc, nullptr};
    case Sequence::i2l: return {&kI2l, &kI2lBig};
    case Sequence::l2i: return {&kL2i, &kL2iBig};
    case Sequence::i2b: return {&kI2b, nullptr};
    case Sequence::i2c: return {&kI2c, nullptr};
    case Sequence::i2s: return {&kI2s, nullptr};
    case Sequence::lcmp: return {&kLcmp, &kLcmpBig};
    case Sequence::if_zero: return {&kIf, nullptr};
    case Sequence::if_compare: return {&kIfCompare, nullptr};
    case Sequence::go_to: return {&kGoto, nullptr};
    case Sequence::jsr: return {&kJsr, nullptr};
    case Sequence::ret: return {&kRet, nullptr};
    case Sequence::arraylength: return {&kArraylength, nullptr};
    case Sequence::breakpoint: return {&kBreakpoint, nullptr};
  }
  // Reached only for a value outside the cases above, which is then treated like none.
  return {nullptr, nullptr};
}

// Joins the action and parameter of a row with its sequences. The parameter lets opcodes share
// steps: iload_1 and iload_2 differ only in this number.
constexpr BrisaOpcodeEntry entry_of(const isa::brisa::OpcodeRow &row) {
  const SequencePair pair = sequences_of(row.sequence);
  return BrisaOpcodeEntry{row.action, pair.little, pair.big, row.parameter};
}

// Expands the index pack into one entry per opcode, in ascending order. The position in the table
// is the opcode, so kOpcodes must list its rows in opcode order without gaps.
template <size_t... Opcode>
constexpr std::array<BrisaOpcodeEntry, sizeof...(Opcode)> opcode_entries(std::index_sequence<Opcode...>) {
  return {{entry_of(isa::brisa::kOpcodes[Opcode])...}};
}

}  // namespace

// In C++ a const at namespace scope is private to its source file unless an earlier declaration
// says extern, so the tables exported from here depend on such declarations coming first.
const BrisaSequence Brisa_SoftwareEntry = sequence("software entry", kSoftwareEntrySteps, 0);
const BrisaSequence Brisa_StageEntry = sequence("stage entry", kStageEntrySteps, 0);
const BrisaSequence Brisa_ValidatingEntry = sequence("stage entry", kValidatingEntrySteps, 0);

// Indexed by the operation numbers that the configuration's opcode_map holds, so the order is
// fixed; -1 there means none and must not be used as an index. The first of each pair reaches the
// object through a handle, the second directly. Operations without an object reference give the
// same sequence twice.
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

// One entry for each value of the opcode byte, so a bytecode can index the table without a range
// check; the stage entries from 256 up are not in it.
const std::array<BrisaOpcodeEntry, 256> Brisa_OpcodeTable = opcode_entries(std::make_index_sequence<256>());

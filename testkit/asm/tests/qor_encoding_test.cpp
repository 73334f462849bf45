// Qor instruction encodings checked against words worked out by hand from the
// instruction bit layouts (condition 31-28, class 27-24, fields as commented).
// Instructions are assembled at 0x8000, so the pc reads as 0x8008.
#include "asm_test_support.h"

namespace {

using asm_test::check_words;

TEST(QorEncoding, DataProcessing) {
  check_words({
      // cond E | opcode 13 << 21 | Rd | Rm
      {"MOV r0,r1", 0xE1A00001},
      {"NOP", 0xE1A00000},
      // I bit 25 | MOV | S bit 20 | Rd 2 | imm 0xFF
      {"MOVS r2,#0xFF", 0xE3B020FF},
      // cond 0 | ADD 4<<21 | Rn 2 | Rd 1 | amount 2<<7 | LSL | Rm 3
      {"ADDEQ r1,r2,r3,LSL #2", 0x00821103},
      // cond 1 | SUB | S | Rn 5 | Rd 4 | Rs 7<<8 | LSR 1<<5 | bit 4 | Rm 6
      {"SUBNES r4,r5,r6,LSR r7", 0x10554736},
      {"RSB r0,r0,#0", 0xE2600000},
      // ASR #32 is amount 0 with type 2
      {"AND r0,r1,r2,ASR #32", 0xE0010042},
      {"EOR r0,r1,r2,ROR #1", 0xE02100E2},
      // RRX is ROR with amount 0
      {"ORR r0,r1,r2,RRX", 0xE1810062},
      {"ADC r0,r1,r2", 0xE0A10002},
      {"SBC r0,r1,r2", 0xE0C10002},
      {"RSC r0,r1,r2", 0xE0E10002},
      {"BIC r0,r1,#1", 0xE3C10001},
      // compares always set bit 20 and have no Rd
      {"CMP r0,#1", 0xE3500001},
      {"TEQ r0,r1", 0xE1300001},
      // the P suffix is Rd = 15
      {"TSTP r1,r2", 0xE111F002},
      {"CMNP r1,r2", 0xE171F002},
      // 0xFF000000 = 0xFF rotated right by 8: rotation field 4
      {"MVN r3,#0xFF000000", 0xE3E034FF},
      // 0x3F0 = 0x3F rotated right by 28: rotation field 14
      {"MOV r0,#0x3F0", 0xE3A00E3F},
      // value 0 with an explicit rotation of 4 bits: rotation field 2
      {"MOV r0,#0, 4", 0xE3A00200},
      {"mov r0, r1", 0xE1A00001},
      {"ADD r0,pc,#0x10 ; #0x8018", 0xE28F0010},
      // ADR: 0x8018 - (0x8000 + 8) = 0x10, an ADD from pc
      {"ADR r0,0x8018", 0xE28F0010},
      // 0x7FF8 - 0x8008 = -0x10, a SUB from pc
      {"ADR r1,0x7FF8", 0xE24F1010},
  });
}

TEST(QorEncoding, MultipliesAndMiscellaneous) {
  check_words({
      // MUL: Rd 19-16, Rm 3-0, Rs 11-8
      {"MUL r0,r1,r2", 0xE0000291},
      {"MULS r3,r4,r5", 0xE0130594},
      // MLA adds Rn in 15-12
      {"MLA r0,r1,r2,r3", 0xE0203291},
      // long forms: RdLo 15-12, RdHi 19-16, Rm, Rs
      {"UMULL r0,r1,r2,r3", 0xE0810392},
      {"SMLALS r4,r5,r6,r7", 0xE0F54796},
      {"UMAAL r0,r1,r2,r3", 0xE0410392},
      // x = bit 5, y = bit 6
      {"SMLABT r0,r1,r2,r3", 0xE10032C1},
      {"SMULTB r0,r1,r2", 0xE16002A1},
      {"SMULWT r0,r1,r2", 0xE12002E1},
      {"SMLAWB r0,r1,r2,r3", 0xE1203281},
      {"SMLALTT r0,r1,r2,r3", 0xE14103E2},
      // QADD Rd 15-12, Rm 3-0, Rn 19-16
      {"QADD r0,r1,r2", 0xE1020051},
      {"QDSUB r3,r4,r5", 0xE1653054},
      {"CLZ r0,r1", 0xE16F0F11},
      {"BX r14", 0xE12FFF1E},
      {"BXB r0", 0xE12FFF20},
      {"BLXNE r3", 0x112FFF33},
      // BKPT number bits 19-8 : 3-0
      {"BKPT 0x1234", 0xE1212374},
      {"MRS r0,CPSR", 0xE10F0000},
      {"MRS r1,SPSR", 0xE14F1000},
      {"MSR CPSR_c,r0", 0xE121F000},
      {"MSR SPSR_fsxc,r1", 0xE16FF001},
      // field f = bit 19; 0xF0000000 = 0xF rotated right by 4
      {"MSR CPSR_f,#0xF0000000", 0xE328F20F},
      {"LDREX r0,[r1]", 0xE1910F9F},
      {"STREX r0,r1,[r2]", 0xE1820F91},
      {"SWPB r0,r1,[r2]", 0xE1420091},
      {"SWI 0x123456", 0xEF123456},
      {"SWIEQ 5", 0x0F000005},
      {"DCI 0xE7FFFFFF", 0xE7FFFFFF},
  });
}

TEST(QorEncoding, SingleTransfers) {
  check_words({
      // P bit 24, U bit 23, W bit 21, L bit 20, B bit 22, I bit 25
      {"LDR r0,[r1]", 0xE5910000},
      {"LDR r0,[r1,#4]", 0xE5910004},
      {"LDR r0,[r1,#-4]!", 0xE5310004},
      {"STRB r2,[r3],#1", 0xE4C32001},
      {"LDR r0,[r1,r2,LSL #2]", 0xE7910102},
      {"LDR r0,[r1,-r2]", 0xE7110002},
      // T forms are post-indexed with W set
      {"LDRT r0,[r1],#4", 0xE4B10004},
      {"LDREQBT r0,[r1],#4", 0x04F10004},
      // pc-relative: 0x8010 - 0x8008 = 8
      {"LDR r0,0x8010", 0xE59F0008},
      // 0x7FF0 - 0x8008 = -0x18
      {"STR r1,0x7FF0", 0xE50F1018},
      {"PLD [r0,#4]", 0xF5D0F004},
      {"PLD [r1,-r2,LSL #1]", 0xF751F082},
  });
}

TEST(QorEncoding, HalfwordAndDoublewordTransfers) {
  check_words({
      // bits 7-4: 1011 H, 1101 SB (or D with L clear), 1111 SH (or D); bit 22 immediate form
      {"LDRH r0,[r1,#2]", 0xE1D100B2},
      // offset 0x12 split into bits 11-8 (1) and 3-0 (2)
      {"STRH r0,[r1],#-0x12", 0xE04101B2},
      {"LDRSB r2,[r3,r4]", 0xE19320D4},
      {"LDRSH r0,[r1,#-255]!", 0xE1710FFF},
      {"LDRD r2,[r0,#8]", 0xE1C020D8},
      {"STRD r4,[r1],-r2", 0xE00140F2},
      {"LDRH r0,0x8010", 0xE1DF00B8},
  });
}

TEST(QorEncoding, BlockTransfers) {
  check_words({
      {"LDMIA r0!,{r1-r3,r5}", 0xE8B0002E},
      {"STMDB r13!,{r4,r14}", 0xE92D4010},
      // FD for a store is decrement before; for a load increment after
      {"STMFD r13!,{r4,r14}", 0xE92D4010},
      {"LDMFD r13!,{r4,pc}", 0xE8BD8010},
      // ^ is bit 22
      {"LDMEQIB r2,{r0,r1}^", 0x09D20003},
      // EA for a store is increment after
      {"STMEA r0!,{r1}", 0xE8A00002},
  });
}

TEST(QorEncoding, Branches) {
  check_words({
      // offset = (target - (0x8000 + 8)) / 4 in bits 23-0
      {"B 0x8000", 0xEAFFFFFE},
      {"BL 0x9000", 0xEB0003FE},
      {"BNE 0x8010", 0x1A000002},
      // BLX to Lisk code: H (bit 24) is bit 1 of the offset 0xA
      {"BLX 0x8012", 0xFB000002},
      {"BLX 0x8010", 0xFA000002},
  });
}

TEST(QorEncoding, UnconditionalSpace) {
  check_words({
      // SRS: bit 22, Rn 13, bits 11-8 = 5; DB = P; ! = W; mode 19
      {"SRSDB #19!", 0xF96D0513},
      {"RFEIA r1!", 0xF8B10A00},
      {"SETEND BE", 0xF1010200},
      {"SETEND LE", 0xF1010000},
      // CPSIE: bits 19-17 = 4; i = bit 7
      {"CPSIE i", 0xF1080080},
      // CPSID with a mode: bits 19-17 = 7; a i f = bits 8-6; mode 16
      {"CPSID aif,#16", 0xF10E01D0},
      {"CPS #19", 0xF1020013},
  });
}

TEST(QorEncoding, MediaInstructions) {
  check_words({
      // parallel: prefix bits 22-20, operation bits 7-5, Rd 15-12, Rn 19-16, Rm, bits 11-8 ones
      {"SADD16 r0,r1,r2", 0xE6110F12},
      {"UQSUB8 r3,r4,r5", 0xE6643FF5},
      {"SHADDSUBX r0,r1,r2", 0xE6310F32},
      // multiplies: Rn 19-16, Rm 3-0, Rs 11-8, Rd 15-12 (15 when absent)
      {"SMLAD r0,r1,r2,r3", 0xE7003211},
      {"SMUSDX r4,r5,r6", 0xE704F675},
      {"SMLALD r0,r1,r2,r3", 0xE7410312},
      {"SMMULR r0,r1,r2", 0xE750F231},
      {"SMMLS r0,r1,r2,r3", 0xE75032D1},
      // extend: ROR #8 is bits 11-10 = 1; unpack has Rn = 15
      {"SADD8TO16 r0,r1,r2, ROR #8", 0xE6810472},
      {"UUNPK16TO32 r0,r1", 0xE6FF0071},
      {"PKHBT r0,r1,r2, LSL #8", 0xE6810412},
      {"PKHTB r0,r1,r2, ASR #32", 0xE6810052},
      // SSAT field is the bit position less one
      {"SSAT r0,#8,r1", 0xE6A70011},
      {"USAT r0,#7,r1, ASR #4", 0xE6E70251},
      {"SSAT16 r0,#16,r1", 0xE6AF0F31},
      {"USAT16 r2,#3,r3", 0xE6E32F33},
      {"SEL r0,r1,r2", 0xE6810FB2},
      {"USAD8 r0,r1,r2", 0xE780F211},
      {"USADA8 r0,r1,r2,r3", 0xE7803211},
      {"REV r0,r1", 0xE6BF0F31},
      {"REV16 r0,r1", 0xE6BF0FB1},
      {"REVSH r0,r1", 0xE6FF0FB1},
  });
}

TEST(QorEncoding, GenericCoprocessorForms) {
  check_words({
      // CDP: op1 23-20, CRn 19-16, CRd 15-12, cp 11-8, op2 7-5, CRm 3-0
      {"CDP p1,0x3,c1,c2,c3,4", 0xEE321183},
      // MCR/MRC: op1 23-21, L 20, CRn, Rd, cp, op2, bit 4, CRm
      {"MCR p15,0x0,r0,c1,c0,0", 0xEE010F10},
      {"MRC p15,0x0,r1,c2,c0,1", 0xEE121F30},
      // MCRR: Rn 19-16, Rd 15-12, cp, opcode 7-4, CRm
      {"MCRR p5,3,r0,r1,c2", 0xEC410532},
      {"MRRC p5,3,r0,r1,c2", 0xEC510532},
      // LDC: P U N W L, Rn, CRd, cp, word offset
      {"LDC p1,c2,[r0,#8]", 0xED902102},
      {"STCL p2,c3,[r1],#-4", 0xEC613201},
      // option form: P, W clear, U set
      {"LDC p1,c2,[r0],{5}", 0xEC902105},
      // condition 15 is written "2"
      {"LDC2 p1,c2,[r0,#8]", 0xFD902102},
      {"LDC p1,c2,0x8010", 0xED9F2102},
  });
}

TEST(QorEncoding, AccumulatorForms) {
  check_words({
      {"MAR acc0,r0,r1", 0xEC410000},
      {"MRA r2,r3,acc0", 0xEC532000},
      // MIABT: bits 19-16 = 13; Rm 3-0, Rs 15-12
      {"MIABT acc0,r1,r2", 0xEE2D2011},
  });
}

TEST(QorEncoding, KynForms) {
  check_words({
      // data operation 6 (FADD): bits 21-20 = 3; Fd = 15-12:22, Fn = 19-16:7, Fm = 3-0:5
      {"FADDS s0,s1,s2", 0xEE300A81},
      // double (coprocessor 11): registers d<n> are the four-bit fields
      {"FMULD d1,d2,d3", 0xEE221B03},
      {"FMACS s3,s4,s5", 0xEE421A22},
      {"FDIVD d0,d1,d2", 0xEE810B02},
      // FNMUL is operation 5: bits 21-20 = 2, bit 6 set
      {"FNMULS s0,s1,s2", 0xEE200AC1},
      // extension operations: bit 23, bits 21-20 = 3, bit 6; number in Fn
      {"FMOVS s0,s1", 0xEEB00A60},
      {"FABSD d0,d1", 0xEEB00BC1},
      {"FCMPZS s2", 0xEEB51A40},
      {"FCMPES s0,s1", 0xEEB40AE0},
      {"FSITOD d0,s1", 0xEEB80BE0},
      {"FTOSIZS s0,s1", 0xEEBD0AE0},
      {"FTOUID s1,d2", 0xEEFC0B42},
      {"FCVTDS d1,s2", 0xEEB71AC1},
      {"FCVTSD s1,d2", 0xEEF70BC2},
      // register transfers: bits 23-20 select, Fn = 19-16:7, Rd 15-12
      {"FMSR s1,r2", 0xEE002A90},
      {"FMRS r3,s4", 0xEE123A10},
      {"FMDHR d5,r0", 0xEE250B10},
      {"FMRDL r1,d2", 0xEE121B10},
      {"FMXR FPSCR,r0", 0xEEE10A10},
      {"FMRX r1,FPEXC", 0xEEF81A10},
      {"FMSTAT", 0xEEF1FA10},
      {"FMSRR {s1,s2},r3,r4", 0xEC443A30},
      {"FMRRD r0,r1,d2", 0xEC510B12},
      // loads and stores: P U D W L, word offset
      {"FLDS s1,[r0,#4]", 0xEDD00A01},
      {"FSTD d2,[r3,#-8]", 0xED032B02},
      {"FLDD d0,0x8010", 0xED9F0B02},
      {"FLDMIAS r0!,{s2-s5}", 0xECB01A04},
      {"FSTMDBD r13!,{d8-d9}", 0xED2D8B04},
      {"FLDMS r1,{s0}", 0xEC910A01},
      {"FLDMIAX r2!,{d0-d2}", 0xECB20B07},
  });
}

TEST(QorEncoding, OstraForms) {
  check_words({
      // dyadic: op 23-20, precision bit 19 : bit 7, rounding 6-5, Fn 18-16, Fd 14-12, cp 1, Fm 3-0
      {"ADFS f0,f1,f2", 0xEE010102},
      // constant #0.5 is bit 3 with index 6
      {"MUFEQDZ f1,f2,#0.5", 0x0E1211EE},
      // monadic: bit 15; #10 is index 7
      {"MVFE f3,#10", 0xEE08B10F},
      {"CMF f1,f2", 0xEE91F112},
      {"FLTSZ f1,r2", 0xEE012170},
      {"FIXZ r0,f1", 0xEE100171},
      {"WFS r3", 0xEE203110},
      // transfers: precision bit 22 : bit 15
      {"LDFD f1,[r2,#8]", 0xED929102},
      {"STFE f0,[r1],#-16", 0xEC610104},
      // LFM count 4 is written as 0
      {"LFM f0,4,[r1]", 0xED910200},
      {"SFM f4,3,[r13,#-12]!", 0xED6DC203},
  });
}

}  // namespace

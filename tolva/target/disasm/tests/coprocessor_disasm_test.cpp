// Qor coprocessor instructions: the generic forms, the accumulator, Ostra and
// Kyn decoders of the initial list, and the Fiddock forms once added.
#include "disasm_test_support.h"

#include <gtest/gtest.h>

namespace coprocessor_disasm_test {
namespace {

using disasm_test::check;
using disasm_test::line;
using disasm_test::qor;

// Checks whole disassembly lines of Qor coprocessor words at address 0x8000. The coprocessor
// number in bits 8 to 11 steers a word: p5 shows the generic forms, while p0, p1, p2, p10 and p11
// reach decoders of the initial list. Many words that such a decoder doesn't know come out in the
// generic form instead. The Kyn vector settings and the decoder list outlive a single call, so the
// tests that change them use fixtures that put them back.
TEST(CoprocessorGeneric, DataAndRegisterTransfers) {
  // In 0xEE221583 the fields are opcode 2, c2, c1, p5, then 4 and c3; the destination c1 is
  // printed before c2. Condition 0xF doesn't print a condition but selects the forms ending in 2,
  // and condition 0 adds EQ.
  check({
      {0xEE221583, line("CDP", "p5,0x2,c1,c2,c3,4")},
      {0xFE221583, line("CDP2", "p5,0x2,c1,c2,c3,4")},
      {0x0E221583, line("CDPEQ", "p5,0x2,c1,c2,c3,4")},
      {0xEE421513, line("MCR", "p5,0x2,r1,c2,c3,0")},
      {0xEE521573, line("MRC", "p5,0x2,r1,c2,c3,3")},
      {0xFE521573, line("MRC2", "p5,0x2,r1,c2,c3,3")},
      {0xEC421533, line("MCRR", "p5,3,r1,r2,c3")},
      {0xEC521533, line("MRRC", "p5,3,r1,r2,c3")},
  });
}

TEST(CoprocessorGeneric, LoadsAndStores) {
  // The offset byte counts words, so 4 prints as #0x10, but without indexing or writeback it is an
  // option and prints unscaled as {4}. A pc base is resolved to an address: 0x8000 + 8 + 2 * 4 =
  // 0x8010. The last row has the index, up and writeback bits all clear, which is no valid form.
  check({
      {0xED921504, line("LDC", "p5,c1,[r2,#0x10]")},
      {0xEDE21504, line("STCL", "p5,c1,[r2,#0x10]!")},
      {0xED121504, line("LDC", "p5,c1,[r2,#-0x10]")},
      {0xEC821504, line("STC", "p5,c1,[r2],{4}")},
      {0xECA21504, line("STC", "p5,c1,[r2],#0x10")},
      {0xEC321504, line("LDC", "p5,c1,[r2],#-0x10")},
      {0xED9F1502, line("LDC", "p5,c1,0x8010")},
      {0xFD921504, line("LDC2", "p5,c1,[r2,#0x10]")},
      {0x0DD21504, line("LDCEQL", "p5,c1,[r2,#0x10]")},
      {0xEC121504, line("DCI", "0xec121504 ; ? Undefined")},
  });
}

TEST(CoprocessorAccumulator, Forms) {
  // Bits 16 to 19 choose the multiply: 0 is MIA, 8 is MIAPH, and 0xc to 0xf are the four half-word
  // forms. Words on coprocessor 0 that match no accumulator form are printed as undefined data,
  // not as a generic CDP or LDC.
  check({
      {0xEC421000, line("MAR", "acc0,r1,r2")},
      {0xEC521000, line("MRA", "r1,r2,acc0")},
      {0xEE201013, line("MIA", "acc0,r3,r1")},
      {0xEE281013, line("MIAPH", "acc0,r3,r1")},
      {0xEE2C1013, line("MIABB", "acc0,r3,r1")},
      {0xEE2D1013, line("MIABT", "acc0,r3,r1")},
      {0xEE2E1013, line("MIATB", "acc0,r3,r1")},
      {0x0E2F1013, line("MIATTEQ", "acc0,r3,r1")},
      {0xEE211013, line("DCI", "0xee211013 ; ? Undefined")},
      {0xEE000000, line("DCI", "0xee000000 ; ? Undefined")},
      {0xED900000, line("DCI", "0xed900000 ; ? Undefined")},
  });
}

TEST(CoprocessorOstra, DataOperations) {
  // Precision comes before rounding in the suffix, so the P of SINEQPM is a precision and the P of
  // ADFDP a rounding mode. With bit 3 set the last operand is a constant: 0xd gives #5, 0xe gives
  // #0.5 and 0xf gives #10. One-operand forms ignore the Fn field, and a value left there is
  // noted.
  check({
      {0xEE010102, line("ADFS", "f0,f1,f2")},
      {0xEE1431EE, line("MUFDZ", "f3,f4,#0.5")},
      {0xEE08910F, line("MVFE", "f1,#10")},
      {0xEE0B910F, line("MVFE", "f1,#10 ; ? Fn = 0x3")},
      {0x0E88D1CD, line("SINEQPM", "f5,#5")},
      {0xEE0101A2, line("ADFDP", "f0,f1,f2")},
  });
}

TEST(CoprocessorOstra, RegisterTransfers) {
  // The compares are transfers to the processor with pc as the register; the same word without the
  // load bit, 0xEE81F112, is a plain MCR. FLT and FIX carry the rounding mode in bits 5 and 6,
  // where 1 prints P and 3 prints Z.
  check({
      {0xEE91F112, line("CMF", "f1,f2")},
      {0xEEB1F112, line("CNF", "f1,f2")},
      {0xEED1F11B, line("CMFE", "f1,#3")},
      {0xEEF1F112, line("CNFE", "f1,f2")},
      {0xEE81F112, line("MCR", "p1,0x4,pc,c1,c2,0")},
      {0xEE012130, line("FLTSP", "f1,r2")},
      {0xEE092130, line("FLTEP", "f1,r2")},
      {0xEE103174, line("FIXZ", "r3,f4")},
      {0xEE200110, line("WFS", "r0")},
      {0xEE300110, line("RFS", "r0")},
      {0xEE400110, line("WFC", "r0")},
      {0xEE500110, line("RFC", "r0")},
      {0xEE600110, line("MCR", "p1,0x3,r0,c0,c0,0")},
  });
}

TEST(CoprocessorOstra, LoadsAndStores) {
  // Bits 22 and 15 together give the precision: neither is S, bit 15 alone D, bit 22 alone E, both
  // P. On coprocessor 2 the same bits hold the register count, where 0 stands for 4 and bit 15
  // alone for 1.
  check({
      {0xED921102, line("LDFS", "f1,[r2,#8]")},
      {0xED929102, line("LDFD", "f1,[r2,#8]")},
      {0xECC21101, line("STFE", "f1,[r2],#4 ; ? Postindexed, no WB")},
      {0xEDD29102, line("LDFP", "f1,[r2,#8]")},
      {0xED9F1102, line("LDFS", "f1,0x8010")},
      {0xED9D0203, line("LFM", "f0,4,[r13,#0xc]")},
      {0xED8D8203, line("SFM", "f0,1,[r13,#0xc]")},
      {0xEDBD0203, line("LFM", "f0,4,[r13,#0xc]!")},
      {0xEE010202, line("CDP", "p2,0x0,c0,c1,c2,0")},
  });
}

TEST(CoprocessorKyn, DataOperations) {
  // A single register number has its low bit apart from the other four. In 0xEE300A81 the second
  // operand is field 0 with bit 7 set, s1, and the third is field 1 with bit 5 clear, s2.
  check({
      {0xEE300A81, line("FADDS", "s0,s1,s2")},
      {0xEE221B03, line("FMULD", "d1,d2,d3")},
      {0x0E022AC3, "FNMACSEQ s4,s5,s6"},
      {0xEE800A00, line("FDIVS", "s0,s0,s0")},
      {0xEE300AC1, line("FSUBS", "s0,s1,s2")},
      {0xEE900A00, line("CDP", "p10,0x9,c0,c0,c0,0")},
  });
}

TEST(CoprocessorKyn, ExtensionOperations) {
  // In the conversions the two operands can be of different kinds. FCVTDS is on coprocessor 10
  // with a single source and FCVTSD on 11 with a double source, so the coprocessor number follows
  // the source there. FCMPZS has one operand because it compares with zero.
  check({
      {0xEEB00BC1, line("FABSD", "d0,d1")},
      {0xEEF50A40, line("FCMPZS", "s1")},
      {0xEEB72AE1, line("FCVTDS", "d2,s3")},
      {0xEEF70BC2, line("FCVTSD", "s1,d2")},
      {0xEEB80BE1, line("FSITOD", "d0,s3")},
      {0xEEBD0AE0, line("FTOSIZS", "s0,s1")},
      {0xEEBC1B43, line("FTOUID", "s2,d3")},
      {0xEEB11AC2, line("FSQRTS", "s2,s4")},
      {0xEEB20A40, line("CDP", "p10,0xb,c0,c2,c0,2")},
  });
}

TEST(CoprocessorKyn, RegisterTransfers) {
  // Half-register moves exist only for doubles, so the same opcode on coprocessor 10 falls back to
  // MCR. The two-register single forms name a pair from its first register: s2 implies s3. Reading
  // FPSCR into pc is written FMSTAT, without operands or trailing blanks.
  check({
      {0xEE002A90, line("FMSR", "s1,r2")},
      {0xEE102A90, line("FMRS", "r2,s1")},
      {0xEE012B10, line("FMDLR", "d1,r2")},
      {0xEE112B10, line("FMRDL", "r2,d1")},
      {0xEE212B10, line("FMDHR", "d1,r2")},
      {0xEE313B10, line("FMRDH", "r3,d1")},
      {0xEE212A10, line("MCR", "p10,0x1,r2,c1,c0,0")},
      {0xEC454A11, line("FMSRR", "{s2,s3},r4,r5")},
      {0xEC554A11, line("FMRRS", "r4,r5,{s2,s3}")},
      {0xEC454B12, line("FMDRR", "d2,r4,r5")},
      {0xEC554B12, line("FMRRD", "r4,r5,d2")},
      {0xEEE13A10, line("FMXR", "FPSCR,r3")},
      {0xEEF83A10, line("FMRX", "r3,FPEXC")},
      {0xEEFA3A10, line("FMRX", "r3,FPINST2")},
      {0xEEF1FA10, "FMSTAT"},
      {0x0EF1FA10, "FMSTATEQ"},
      {0xEEF23A10, line("MRC", "p10,0x7,r3,c2,c0,0")},
  });
}

TEST(CoprocessorKyn, LoadsStoresAndBlockTransfers) {
  // The transfer count is in words: 4 covers s0 to s3 but only d4 and d5. An odd count on doubles
  // marks the X form, so 5 still means two registers. Writeback together with a plain offset is no
  // Kyn form and is left to LDC.
  check({
      {0xEDD20A02, line("FLDS", "s1,[r2,#8]")},
      {0xED031B04, line("FSTD", "d1,[r3,#-0x10]")},
      {0xED9F0B02, line("FLDD", "d0,0x8010")},
      {0xECB10A04, line("FLDMIAS", "r1!,{s0-s3}")},
      {0xED2D4B04, line("FSTMDBD", "r13!,{d4-d5}")},
      {0xECB20B05, line("FLDMIAX", "r2!,{d0-d1}")},
      {0xEC910A02, line("FLDMS", "r1,{s0-s1}")},
      {0xEDB10A02, line("LDC", "p10,c0,[r1,#8]!")},
  });
}

// Sets vector length and stride back to 0 after each test, since both stay in force between calls
// and would add marks to the operands other tests expect.
class KynVectors : public testing::Test {
 protected:
  void TearDown() override {
    disasm_kyn_set_vector_length(0);
    disasm_kyn_set_vector_stride(0);
  }
};

TEST_F(KynVectors, OptionsReturnThePreviousValue) {
  // Each setter returns the value it replaces; the first call sees 0, which relies on the reset
  // after earlier tests.
  EXPECT_EQ(disasm_kyn_set_vector_length(3), 0);
  EXPECT_EQ(disasm_kyn_set_vector_length(2), 3);
  EXPECT_EQ(disasm_kyn_set_vector_stride(1), 0);
  EXPECT_EQ(disasm_kyn_set_vector_stride(0), 1);
}

TEST_F(KynVectors, MarksFollowTheVectorOperands) {
  disasm_kyn_set_vector_length(3);
  disasm_kyn_set_vector_stride(1);
  EXPECT_EQ(qor(0xEE384A0C), line("FADDS", "s8<3:1>,s16<3:1>,s24<3:1>"));
  // A destination in the first bank, s0 to s7, makes the whole operation scalar, so even s8 is
  // left unmarked.
  EXPECT_EQ(qor(0xEE340A00), line("FADDS", "s0,s8,s0"));
  EXPECT_EQ(qor(0xEE304A00), line("FADDS", "s8<3:1>,s0,s0<3:1>"));
  // Compares carry no marks even while a vector length is set.
  EXPECT_EQ(qor(0xEEB44A40), line("FCMPS", "s8,s0"));
  // With stride 0 the mark holds only the length, <2> instead of <3:1>.
  disasm_kyn_set_vector_stride(0);
  disasm_kyn_set_vector_length(2);
  EXPECT_EQ(qor(0xEEB04A64), line("FMOVS", "s8<2>,s9<2>"));
  disasm_kyn_set_vector_length(0);
  EXPECT_EQ(qor(0xEEB04A64), line("FMOVS", "s8,s9"));
}

// Lists the Fiddock decoder for the length of one test. The setup insists on the result 1, newly
// added, so it fails if an earlier user left the decoder listed; the teardown runs even then.
class FiddockForms : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(disasm_add_cp_decoder(disasm_fiddock_cp), 1); }
  void TearDown() override { disasm_remove_cp_decoder(disasm_fiddock_cp); }
};

TEST_F(FiddockForms, ControlOperations) {
  // The low four bits of PALIGN select the banks A, X, Y and Z: 0xa is X and Z, while 0xb adds A,
  // which is left out of the list and noted. Stray field values join the notes, separated by
  // commas. An operation the decoder doesn't know is printed generically with its own note
  // attached.
  check({
      {0xEE000800, line("PSTATE")},
      {0xEE000820, line("PENABLE")},
      {0xEE000840, line("PDISABLE")},
      {0xEE000860, line("PRESET")},
      {0x0E000880, line("PHALTEQ")},
      {0xEE0008AA, line("PALIGN", "{X,Z}")},
      {0xEE0018AB, line("PALIGN", "{X,Z} ; ? Cannot specify 'A' in banklist, 12-15 = 0x1")},
      {0xEE200880, line("PHALT", " ; ? major opcode = 0x2")},
      {0xEE010801, line("PSTATE", " ; ? 0-3 = 0x1, 16-19 = 0x1")},
      {0xEE0008C0, line("CDP", "p8,0x0,c0,c0,c0,6 ; ? Undefined Fiddock")},
  });
}

TEST_F(FiddockForms, RegisterTransfers) {
  // Writing register 2, PPC, depends on the second opcode: 0 is PRUN, 1 is PSTART, 2 is a noted
  // MPSR and 3 is not decoded. Register 5 in the MPR forms is X1, since the numbers run through
  // the banks four at a time.
  check({
      {0xEE011810, line("MPSR", "PPSR,r1")},
      {0xEE0F1810, line("MPSR", "S15,r1")},
      {0xEE023810, line("PRUN", "r3")},
      {0xEE023830, line("PSTART", "r3")},
      {0xEE023850, line("MPSR", "PPC,r3 ; ? minor opcode = 0x2")},
      {0xEE023870, line("MCR", "p8,0x0,r3,c2,c0,3 ; ? Undefined Fiddock")},
      {0xEE053911, line("MPSR", "S5,r3 ; ? Bad special register, Should be CP#8, 0-3 = 0x1")},
      {0xEE101810, line("MRPS", "r1,PID")},
      {0xEE101830, line("MRC", "p8,0x0,r1,c0,c0,1 ; ? Undefined Fiddock")},
      {0xEE252910, line("MPRW", "X1,r2")},
      {0xEE252810, line("MPR", "X1,r2")},
      {0xEE304810, line("MRP", "r4")},
      {0xEE334910, line("MRP", "r4 ; ? Should be CP#8, 16-19 = 0x3")},
      {0xEC421800, line("MCRR", "p8,0,r1,r2,c0 ; ? Undefined Fiddock")},
  });
}

TEST_F(FiddockForms, LoadsAndStoresOnCoprocessor8) {
  // Bit 22 chooses 32 over 16. A load list begins at the register in bits 12 to 15 and wraps after
  // Z3: start 15 with count 2 is {Z3-A0}. Count 0 gives an empty list. The last word collects a
  // note from the Fiddock decoder and then one from the generic code.
  check({
      {0xED810802, line("STP16", "[r1,#8]")},
      {0xED813802, line("STP16", "[r1,#8] ; ? 12-15 = 0x3")},
      {0xEDC10802, line("STP32", "[r1,#8]")},
      {0xEDF1A801, line("LDP32", "Y2,[r1,#4]!")},
      {0xEC810803, line("SPMA16", "r1,#12")},
      {0xED610803, line("SPMD32", "r1!,#12")},
      {0xEC910803, line("LPMA16", "r1,{A0-A2}")},
      {0xEC91F802, line("LPMA16", "r1,{Z3-A0}")},
      {0xED710800, line("LPMD32", "r1!,{}")},
      {0xEC010800, line("DCI", "0xec010800 ; ? Undefined Fiddock, Undefined")},
  });
}

TEST_F(FiddockForms, LoadsOnCoprocessor9) {
  // Bits 14 and 15 name the bank, and bits 12 and 13 the amount: 3 is four registers, 2 is two, 1
  // is one and 0 the low half of one. Four registers are 16 bytes, so #32 passes without a note
  // while #16 is noted as count<=wrap.
  check({
      {0xED915902, line("LDPU16", "X,[r1,#8]")},
      {0xED910902, line("LDPU16", "A,[r1,#8] ; ? 12-13 = 0x0, accumulator bank")},
      {0xEC919901, line("LDP16U", "Y,[r1],#4")},
      {0xECB1F908, line("LPMA16", "r1!,{Z0-Z3},#32")},
      {0xECB1F904, line("LPMA16", "r1!,{Z0-Z3},#16 ; ? count<=wrap")},
      {0xECB1E902, line("LPMA16", "r1!,{Z0-Z1},#8 ; ? count<=wrap")},
      {0xECB1D902, line("LPMA16", "r1!,{Z0},#8")},
      {0xECB14900, line("LPMA16", "r1!,X0.l,#0 ; ? count==0")},
      {0xEC219900, line("STC", "p9,c9,[r1],#-0 ; ? Undefined Fiddock")},
  });
}

}  // namespace
}  // namespace coprocessor_disasm_test

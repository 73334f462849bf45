// Lisk instruction encodings checked against halfwords worked out by hand from
// the 16-bit layouts (class in bits 15-11, fields as commented). Instructions
// are assembled at 0x8000 unless the case says otherwise; the pc reads as 0x8004.
#include "asm_test_support.h"

namespace {

struct LiskCase {
  const char *source;
  std::vector<uint16_t> expected;
  uint32_t address = 0x8000;
};

void check_lisk(const std::vector<LiskCase> &cases) {
  for (const LiskCase &c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(asm_test::lisk_halfwords(c.source, c.address), c.expected);
  }
}

TEST(LiskEncoding, ShiftsAddSubtractAndImmediates) {
  check_lisk({
      // shift by immediate: amount 10-6, Rm 5-3, Rd 2-0
      {"LSL r0,r1,#2", {0x0088}},
      // LSR #32 is amount 0
      {"LSR r2,r3,#32", {0x081A}},
      {"ASR r0,r0,#1", {0x1040}},
      // class 3: bit 10 immediate, bit 9 SUB, bits 8-6 Rm or #imm
      {"ADD r0,r1,r2", {0x1888}},
      {"SUB r3,r4,#7", {0x1FE3}},
      // MOV of two low registers is ADD Rd,Rn,#0
      {"MOV r0,r1", {0x1C08}},
      // classes 4-7: Rd 10-8, imm 7-0
      {"MOV r5,#200", {0x25C8}},
      {"CMP r7,#255", {0x2FFF}},
      {"ADD r0,#1", {0x3001}},
      {"SUB r1,#2", {0x3902}},
  });
}

TEST(LiskEncoding, RegisterOperations) {
  check_lisk({
      // class 8, bit 10 clear: operation 9-6, Rm 5-3, Rd 2-0
      {"AND r0,r1", {0x4008}},
      {"LSL r0,r1", {0x4088}},
      {"ROR r0,r1", {0x41C8}},
      {"NEG r0,r1", {0x4248}},
      {"CMP r0,r1", {0x4288}},
      {"MUL r0,r1", {0x4348}},
      {"MVN r2,r3", {0x43DA}},
      // bit 10 set: high registers, bit 7 adds 8 to Rd, bit 6 adds 8 to Rm
      {"ADD r8,r1", {0x4488}},
      {"CMP r0,r9", {0x4548}},
      {"MOV r13,r14", {0x46F5}},
      {"CPY r0,r1", {0x4608}},
      {"NOP", {0x46C0}},
      {"BX r14", {0x4770}},
      {"BLX r3", {0x4798}},
  });
}

TEST(LiskEncoding, LoadsAndStores) {
  check_lisk({
      // literal: ((0x8000 + 4) & ~3) + 3 * 4 = 0x8010
      {"LDR r0,0x8010", {0x4803}},
      // from 0x8002 the base is still 0x8004
      {"LDR r0,0x8010", {0x4803}, 0x8002},
      // register offset: Ro 8-6, Rb 5-3, Rd 2-0
      {"STR r0,[r1,r2]", {0x5088}},
      {"LDRSH r7,[r6,r5]", {0x5F77}},
      // immediate offset, scaled by the access size
      {"LDR r0,[r1,#4]", {0x6848}},
      {"STR r0,[r1]", {0x6008}},
      {"STRB r2,[r3,#31]", {0x77DA}},
      {"LDRH r0,[r1,#2]", {0x8848}},
      // r13-relative: Rd 10-8, words 7-0
      {"STR r1,[r13,#8]", {0x9102}},
      {"LDR r2,[sp,#1020]", {0x9AFF}},
      {"STMIA r0!,{r1,r2}", {0xC006}},
      {"LDMIA r7!,{r0-r7}", {0xCFFF}},
      {"PUSH {r4,r14}", {0xB510}},
      {"POP {r4,pc}", {0xBD10}},
      {"PUSH {r0-r3}", {0xB40F}},
      {"PUSH {r14}", {0xB500}},
  });
}

TEST(LiskEncoding, AddressesAndStack) {
  check_lisk({
      // ADR: target 0x8008 = 0x8004 + 1 * 4
      {"ADR r0,0x8008", {0xA001}},
      {"ADD r1,r13,#16", {0xA904}},
      {"ADD r13,#8", {0xB002}},
      {"SUB r13,#508", {0xB0FF}},
      {"SEXT8 r0,r1", {0xB248}},
      {"UEXT16 r2,r3", {0xB29A}},
      {"REVSH r0,r1", {0xBAC8}},
      {"BKPT 0x12", {0xBE12}},
      {"SETEND BE", {0xB658}},
      {"CPSID if", {0xB673}},
      {"CPSIE a", {0xB664}},
      {"SWI 0x18", {0xDF18}},
      {"DCI 0xDE00", {0xDE00}},
  });
}

TEST(LiskEncoding, Branches) {
  check_lisk({
      // conditional: offset = (target - (address + 4)) / 2 in bits 7-0
      {"BEQ 0x8000", {0xD0FE}},
      {"BGT 0x8082", {0xDC3F}},
      // unconditional: bits 10-0
      {"B 0x8000", {0xE7FE}},
      // branch with link: offset 0xFFC; high part (offset >> 12) in the first
      // halfword, (offset >> 1) & 0x7FF in the second
      {"BL 0x9000", {0xF000, 0xFFFE}},
      // offset -0x1004: high part -2, low part 0x7FE
      {"BL 0x7000", {0xF7FE, 0xFFFE}},
      // BLX from 0x8002: offset from (0x8002 + 4) & ~3 = 0x8004 is 0xFFC
      {"BLX 0x9000", {0xF000, 0xEFFE}, 0x8002},
  });
}

}  // namespace

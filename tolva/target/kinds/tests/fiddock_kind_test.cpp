// The Fiddock kind: its set-up, the bank refresh, the composite blocks of
// its register groups, the views, writes in the raw modes, its debugger
// variables, the instruction conditions and the conditional breakpoint.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "breakpoints.h"
#include "dbg_callback.h"
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "exec_control.h"
#include "fiddock_kind.h"
#include "image_file.h"
#include "kinds_session.h"
#include "point_instances.h"
#include "sample_image.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "type_records.h"
#include "tolva/registers.h"
#include "tolva/symbols.h"
#include "tolva/target.h"
#include "tolva/values.h"

namespace kinds_test {
namespace {

constexpr int kFid = 1;  // the Fiddock's module number
// The Z flag of the psr, printed as the capital in "nZcv".
constexpr uint32_t kZ = 1u << 30;

// Module 0 a Qor core, 1 the Fiddock: id 0xF1D, psr 0x40000001 (Z set, break
// mode), pc 0x200, its registers by group.
class Fiddock : public ::testing::Test {
 protected:
  // The register values go into the simulated target before start, because start runs the
  // Fiddock's set-up, which reads them into the cache.
  void SetUp() override {
    // The order of the two adds gives the module numbers; the Fiddock must come second to match
    // kFid.
    kinds.add("Qor");
    kinds.add("Fiddock");
    set(0, 0, 0xF1D);
    set(0, 1, kZ | 1);
    set(0, 2, 0x200);
    // Each register holds its own number plus 0x1000, so a value seen in a test tells which
    // register it came from.
    for (unsigned k = 0; k < 16; ++k) set(1, k, 0x1000 + k);
    ASSERT_EQ(0, kinds.start());
    fid = kinds.named("fid_1");
    ASSERT_NE(nullptr, fid);
    // Drops the calls made during start, so that the tests compare only the calls they cause
    // themselves.
    kinds.clear_log();
  }
  // Changes the target's register and not the cache; a test sees the new value only once something
  // reads the target again.
  void set(unsigned mode, unsigned reg, uint32_t value) { kinds.agent().set_register(kFid, mode, reg, value); }
  // The cached words, indexed by the FidW_ constants. Tests write here to set values or validity
  // flags without a target call.
  uint32_t *cache() { return fiddock_cache(fid)->w; }
  std::vector<std::string> reads() const { return kinds.calls_of("RDI_CPURead"); }

  // Evaluates the expression in the current environment and fetches its value. The first nonzero
  // result is returned, and word is written only when all steps succeed.
  int evaluate(const char *expression, uint32_t *word) {
    Dbg_Environment env;
    int result = Dbg_CurrentEnvironment(fid, &env);
    if (result != 0) return result;
    // The evaluator takes a writable string, so the literal is copied together with its
    // terminator.
    std::vector<char> text(expression, expression + strlen(expression) + 1);
    Dbg_Value value = {};
    if ((result = Dbg_EvalExpr(fid, &env, text.data(), DbgParse_HeapNodes, &value)) != 0) return result;
    Dbg_ImmediateValue immediate;
    result = Dbg_DereferenceValue(fid, &value, &immediate);
    if (result == 0) *word = immediate.contents[0];
    return result;
  }
  // The expression is evaluated to a destination but not dereferenced, since Dbg_Assign needs the
  // place and not its present value. The source is an immediate unsigned word.
  int assign(const char *expression, uint32_t word) {
    Dbg_Environment env;
    int result = Dbg_CurrentEnvironment(fid, &env);
    if (result != 0) return result;
    std::vector<char> text(expression, expression + strlen(expression) + 1);
    Dbg_Value destination = {};
    if ((result = Dbg_EvalExpr(fid, &env, text.data(), DbgParse_HeapNodes, &destination)) != 0) return result;
    Dbg_Value source = {};
    source.type = dbg_primitive_type(DbgPrim_UnsignedInt);
    source.kind = DbgValue_Immediate;
    source.location[0] = word;
    return Dbg_Assign(fid, &destination, &source);
  }

  KindsSession kinds;
  DbgProcessorState *fid = nullptr;
};

TEST_F(Fiddock, SetUpReadsBankZeroAndFillsTheSlots) {
  EXPECT_EQ(DbgDevice_Fiddock, fid->device_type);
  EXPECT_EQ(0xF1Du, cache()[FidW_Id]);
  EXPECT_EQ(0x200u, fid->ops.current_pc(fid));
  // Bit 0 alone is set: set-up reads bank 0 and leaves the others to the first refresh.
  EXPECT_EQ(1u, cache()[FidW_BanksValid]);
  EXPECT_EQ(0u, fid->ops.current_sp(fid));
  EXPECT_EQ(8, fid->ops.register_class(40));
  // This size is in bits; the predicted next pc below moves by the same amount in bytes, from
  // 0x200 to 0x204.
  EXPECT_EQ(32, fid->ops.instruction_size(fid));
  EXPECT_EQ(1, fid->ops.current_mode(fid));
  EXPECT_EQ(16, fid->ops.sp_register_number(fid));
  EXPECT_EQ(nullptr, fid->ops.check_register_location);
  EXPECT_EQ(nullptr, fid->ops.call_procedure);
  EXPECT_EQ(uint32_t(DbgVector_Registers | DbgVector_Stepping), fid->installed_vectors);
  uint32_t next = 0;
  int kind = 0;
  EXPECT_EQ(0, fid->ops.predict_next_pc(fid, 0, &next, &kind, 1));
  EXPECT_EQ(0x204u, next);
  // The core register numbers 0-15 are the cached registers; 16 leaves the output alone.
  cache()[FidW_Registers + 5] = 0xABC;
  uint32_t value = 7;
  EXPECT_EQ(0, fid->ops.read_core_register(fid, &value, 5));
  EXPECT_EQ(0xABCu, value);
  value = 7;
  EXPECT_EQ(0, fid->ops.read_core_register(fid, &value, 16));
  EXPECT_EQ(7u, value);
}

TEST_F(Fiddock, RefreshReadsTheBanksNotValidInOrder) {
  EXPECT_EQ(0, fid->ops.refresh_registers(fid, 0));
  // The masks select 16, 4, 8 and 12 registers. Bank 0 is missing from the list because set-up has
  // already read it.
  EXPECT_EQ((std::vector<std::string>{"RDI_CPURead(m1, 0x1, 0xffff) = 0", "RDI_CPURead(m1, 0x2, 0xf) = 0",
                                      "RDI_CPURead(m1, 0x4, 0xff) = 0", "RDI_CPURead(m1, 0x6, 0xfff) = 0"}),
            reads());
  // 0x57 has bits 0, 1, 2, 4 and 6 set, one for each bank now held.
  EXPECT_EQ(0x57u, cache()[FidW_BanksValid]);
  kinds.clear_log();
  EXPECT_EQ(0, fid->ops.refresh_registers(fid, 0));
  EXPECT_TRUE(reads().empty());
  // Forced: bank 0 with neither pc nor psr valid reads both.
  EXPECT_EQ(0, fid->ops.refresh_registers(fid, 1));
  // Mask 0x6 is registers 1 and 2, the psr and the pc. The id, register 0, is not read again.
  EXPECT_EQ("RDI_CPURead(m1, 0x0, 0x6) = 0", reads().at(0));
  // Bank 0 and the four banks listed above, all read again although they were valid.
  EXPECT_EQ(5u, reads().size());
  EXPECT_EQ(1u, cache()[FidW_PcValid]);
  EXPECT_EQ(1u, cache()[FidW_PsrValid]);
}

// Bank 0 keeps separate validity flags for pc and psr, and its read mask is built from those that
// are clear: bit 1 for the psr, bit 2 for the pc.
TEST_F(Fiddock, BankZeroReadsOnlyWhatIsNotValid) {
  struct Case {
    uint32_t pc_valid, psr_valid;
    const char *read;
  };
  const Case cases[] = {{1, 0, "RDI_CPURead(m1, 0x0, 0x2) = 0"},
                        {0, 1, "RDI_CPURead(m1, 0x0, 0x4) = 0"},
                        {0, 0, "RDI_CPURead(m1, 0x0, 0x6) = 0"}};
  for (const Case &c : cases) {
    // Invalidation clears the flags but leaves the words in place. That is why a flag set again by
    // hand below makes the old value usable, and the block still comes out complete in all three
    // cases.
    fid->ops.invalidate_registers(fid);
    cache()[FidW_PcValid] = c.pc_valid;
    cache()[FidW_PsrValid] = c.psr_valid;
    kinds.clear_log();
    uint32_t block[3] = {};
    EXPECT_EQ(0, fid->ops.read_registers(fid, block, 0, 1));
    EXPECT_EQ(std::vector<std::string>{c.read}, reads());
    EXPECT_EQ((std::vector<uint32_t>{0xF1D, kZ | 1, 0x200}), std::vector<uint32_t>(block, block + 3));
  }
}

TEST_F(Fiddock, AFailingBankReadEndsTheRefreshAndKeepsWhatWasRead) {
  fid->ops.invalidate_registers(fid);
  // The failure applies to one read; the second refresh below reads bank 2 successfully.
  kinds.agent().fail_register_read(kFid, 2, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, fid->ops.refresh_registers(fid, 0));
  EXPECT_EQ(0x3u, cache()[FidW_BanksValid]);  // banks 0 and 1
  // The reads of banks 0, 1 and 2, the last of them failing; banks 4 and 6 are not tried.
  EXPECT_EQ(3u, reads().size());
  kinds.clear_log();
  // Resumes at the bank that failed, since the valid bits of banks 0 and 1 were kept.
  EXPECT_EQ(0, fid->ops.refresh_registers(fid, 0));
  EXPECT_EQ((std::vector<std::string>{"RDI_CPURead(m1, 0x2, 0xf) = 0", "RDI_CPURead(m1, 0x4, 0xff) = 0",
                                      "RDI_CPURead(m1, 0x6, 0xfff) = 0"}),
            reads());
}

TEST_F(Fiddock, TheRegistersBlockCarriesTagsAndAccumulatorExtensions) {
  set(2, 0, 0x00AB0000);  // a0's extension: bits 23-16
  set(2, 3, 0x12CD3456);  // a3's
  set(4, 0, 0x40000007);  // tags: a0 3, a1 1, z3 (register 15) 1
  set(0, 2, 0x300);       // not read: the pc stays as cached
  // Two words for each of the 16 registers, then pc and psr. This order differs from the mode 0
  // block, where the psr comes before the pc.
  uint32_t block[34] = {};
  ASSERT_EQ(0, fid->ops.read_registers(fid, block, 1, 1));
  // The tags are packed two bits to a register and land at bit 25, the extension in the low byte:
  // a0 gives 3 << 25 = 0x06000000, plus 0xAB.
  EXPECT_EQ(0x060000ABu, block[0]);
  EXPECT_EQ(0x1000u, block[1]);
  EXPECT_EQ(0x02000000u, block[2]);
  EXPECT_EQ(0x1001u, block[3]);
  // Register 3 starts at word 2 * 3. Its extension word 0x12CD3456 contributes only bits 23-16,
  // 0xCD, and its tag is 0.
  EXPECT_EQ(0x000000CDu, block[6]);   // a3
  EXPECT_EQ(0x02000000u, block[30]);  // z3's tag, no extension
  EXPECT_EQ(0x100Fu, block[31]);
  EXPECT_EQ(0x200u, block[32]);
  EXPECT_EQ(kZ | 1, block[33]);
}

TEST_F(Fiddock, TheReorderBufferAndFifoBlocksAreComposedFromTheirBanks) {
  set(4, 1, 0x000000A5);  // word 32: entry 0 state 5, entry 1 state 0xA
  set(4, 2, 0x01000002);  // word 33: entry 0 c = 2, entry 0 bit 24
  set(4, 3, 0x11);        // ux
  set(4, 4, 0x22);        // uy
  set(4, 6, 0x92);        // word 37: FIFO count 2, ux's bit (4), hold latch bit (7)
  set(4, 7, 0x3333);      // hold latch
  set(3, 0, 0xAAAA0000);
  set(3, 1, 0xBBBB0000);
  set(5, 0, 0x50);
  set(5, 1, 0x51);
  set(5, 2, 0x52);
  // Eight entries of two words, a state word and a value, followed by ux, uy and uz.
  uint32_t rob[19] = {};
  ASSERT_EQ(0, fid->ops.read_registers(fid, rob, 3, 1));
  // The entry's four state bits land at bits 11-8, so state 5 gives 0x500; the low byte comes from
  // word 33. Entry 1 has nothing set in word 33 and shows its state alone, 0xA00.
  EXPECT_EQ(0x50Eu, rob[0]);
  EXPECT_EQ(0xAAAA0000u, rob[1]);
  EXPECT_EQ(0xA00u, rob[2]);
  EXPECT_EQ(0xBBBB0000u, rob[3]);
  // The flag bit in word 37 is moved to bit 16, above the register's own value: 0x11 becomes
  // 0x10011. The hold latch below is marked in the same way.
  EXPECT_EQ(0x10011u, rob[16]);  // ux with bit 4 of word 37
  EXPECT_EQ(0x22u, rob[17]);     // uy: bit 5 clear
  uint32_t fifo[17] = {};
  ASSERT_EQ(0, fid->ops.read_registers(fid, fifo, 5, 1));
  // The first word of a pair says whether the entry is in use. With a count of 2, entries 0 and 1
  // have it set; entry 2 has it clear but still carries its value, 0x52.
  EXPECT_EQ((std::vector<uint32_t>{1, 0x50, 1, 0x51, 0, 0x52, 0, 0}), std::vector<uint32_t>(fifo, fifo + 8));
  EXPECT_EQ(0x13333u, fifo[16]);
}

TEST_F(Fiddock, RawAndStatisticsReadsGoStraightToTheTarget) {
  set(7, 2, 0x99);
  uint32_t block[16] = {};
  EXPECT_EQ(0, fid->ops.read_registers(fid, block, 7, 1));
  EXPECT_EQ(0x99u, block[2]);
  // 0x100 added to a mode number asks for the raw bank, here bank 5 with all 16 registers, in
  // place of the composed block that mode 5 gives.
  EXPECT_EQ(0, fid->ops.read_registers(fid, block, 0x105, 1));
  EXPECT_EQ((std::vector<std::string>{"RDI_CPURead(m1, 0x7, 0xf) = 0", "RDI_CPURead(m1, 0x5, 0xffff) = 0"}),
            reads());
  kinds.agent().fail_register_read(kFid, 7, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, fid->ops.read_registers(fid, block, 7, 1));
  // Modes 2 and 4 have no block of their own; their banks serve as parts of the composed blocks.
  EXPECT_EQ(ErrMess_BadMode, fid->ops.read_registers(fid, block, 2, 1));
  EXPECT_EQ(ErrMess_BadMode, fid->ops.read_registers(fid, block, 4, 1));
}

// Row counts follow the blocks: mode 1 has 16 registers plus pc and psr, mode 3 eight entries plus
// three, mode 5 eight entries plus the hold latch. The view is matched exactly, so "/Raw" is
// refused where "/raw" is accepted.
TEST_F(Fiddock, TablesByModeAndView) {
  struct Case {
    int mode;
    const char *view;
    int result;
    int rows;
  };
  const Case cases[] = {
      {0, "", 0, 3},
      {1, "", 0, 18},
      {3, "", 0, 11},
      {5, "", 0, 9},
      {6, "", 0, 4},
      {7, "", 0, 4},
      {2, "", ErrMess_BadMode, 0},
      {4, "", ErrMess_BadMode, 0},
      {8, "", ErrMess_BadMode, 0},
      {1, "/half", 0, 18},
      {0, "/raw", 0, 3},
      {3, "/half", 0, 11},
      {1, "/hex", ErrMess_BadFormat, 0},
      {0, "/Raw", ErrMess_BadFormat, 0},
  };
  for (const Case &c : cases) {
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    EXPECT_EQ(c.result, fid->ops.registers_of_mode(fid, &table, &count, c.view, c.mode, 1)) << c.mode << c.view;
    if (c.result == 0) {
      EXPECT_EQ(c.rows, count) << c.mode << c.view;
    }
  }
  const RegisterDescriptor *normal = nullptr, *half = nullptr, *special = nullptr, *raw = nullptr;
  int count = 0;
  ASSERT_EQ(0, fid->ops.registers_of_mode(fid, &normal, &count, "", 1, 1));
  ASSERT_EQ(0, fid->ops.registers_of_mode(fid, &half, &count, "/half", 1, 1));
  ASSERT_EQ(0, fid->ops.registers_of_mode(fid, &special, &count, "", 0, 1));
  ASSERT_EQ(0, fid->ops.registers_of_mode(fid, &raw, &count, "/raw", 0, 1));
  // The views keep the rows and change how they print.
  EXPECT_STREQ("z3", half[15].name);
  EXPECT_EQ(15, half[15].number);
  // A row covers both words of its register, the extension word and the value.
  EXPECT_EQ(8u, half[15].size);
  EXPECT_EQ(0x23u, normal[0].access);
  EXPECT_EQ(0x13u, normal[16].access);
  // The first word passed to render is the extension and the second the value. Register 4 prints
  // the value alone, while a0 below puts its extension 0x7F in front of it.
  EXPECT_EQ("0x12345678", render(fid, normal[4], {0, 0x12345678}));
  EXPECT_EQ("0x1234 0x5678", render(fid, half[4], {0, 0x12345678}));
  EXPECT_EQ("0x7f12345678", render(fid, normal[0], {0x7F, 0x12345678}));
  // A set flag prints as a capital, and the low bits of the psr follow the underscore.
  EXPECT_EQ("nZcv_0x01", render(fid, special[1], {kZ | 1}));
  EXPECT_EQ("0x40000001", render(fid, raw[1], {kZ | 1}));
}

TEST_F(Fiddock, ModeAndRegisterNames) {
  const Dbg_ModeDesc *modes = nullptr;
  int count = 0;
  ASSERT_EQ(0, fid->ops.modes(fid, &modes, &count));
  ASSERT_EQ(6, count);
  EXPECT_STREQ("Registers", modes[0].name);
  // The list is not ordered by mode number: mode 1 comes first, so a position in it must not be
  // used as a mode.
  EXPECT_EQ(1, modes[0].number);
  EXPECT_STREQ("Statistics", modes[5].name);
  struct Case {
    const char *name;
    int mode;
    int number;
  };
  // Numbers belong to a mode: the psr is 17 among the registers of mode 1 but 1 in mode 0. y2 is
  // 10 because a, x, y and z take four numbers each. A name that the mode lacks gives -1.
  const Case registers[] = {{"y2", 1, 10}, {"PSR", 1, 17},  {"psr", 0, 1}, {"holdlatch", 5, 8},
                            {"uz", 3, 10}, {"cycle", 7, 2}, {"y2", 0, -1}, {"a0", 2, -1}};
  for (const Case &c : registers) EXPECT_EQ(c.number, fid->ops.register_number(fid, c.name, c.mode)) << c.name;
  EXPECT_EQ(3, fid->ops.string_to_mode(fid, "rob"));
  EXPECT_EQ(-1, fid->ops.string_to_mode(fid, "Bank2"));
}

TEST_F(Fiddock, OnlyRawModesAreWrittenAndOnlyRegistersOfTheirTable) {
  uint32_t value = 0x77;
  struct Case {
    int mode;
    int number;
    int result;
  };
  // The upper bits of the mode mark it as raw and the low byte names the bank, so 0x205 writes
  // bank 5. The number is then checked against that bank: bank 0 has registers 0 to 2, so 3 is
  // refused.
  const Case cases[] = {{1, 3, ErrMess_BadMode},     {0, 2, ErrMess_BadMode},     {0x101, 3, 0},
                        {0x101, 40, ErrMess_BadReg}, {0x101, -2, ErrMess_BadReg}, {0x102, 15, 0},
                        {0x102, 16, ErrMess_BadReg}, {0x100, 3, ErrMess_BadReg},  {0x205, 8, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(c.result, fid->ops.write_register(fid, c.number, &value, c.mode))
        << std::hex << c.mode << "/" << c.number;
  EXPECT_EQ(ErrMess_BadMode, fid->ops.write_current_register(fid, 3, &value));
  // The mask is one bit at the register's number: 3 gives 0x8 and 15 gives 0x8000. The refused
  // writes above leave no call behind.
  EXPECT_EQ((std::vector<std::string>{"RDI_CPUWrite(m1, 0x1, 0x8, 0x77) = 0",
                                      "RDI_CPUWrite(m1, 0x2, 0x8000, 0x77) = 0",
                                      "RDI_CPUWrite(m1, 0x5, 0x100, 0x77) = 0"}),
            kinds.calls_of("RDI_CPUWrite"));
  // Writes go to the target at once, so a flush finds nothing to send and the count stays at 3.
  EXPECT_EQ(0, fid->ops.flush_registers(fid));
  EXPECT_EQ(3u, kinds.calls_of("RDI_CPUWrite").size());
}

TEST_F(Fiddock, RegisterVariablesNameTheRegistersInBothCases) {
  // Set-up reads bank 0 only; this brings in the bank that holds the data registers.
  ASSERT_EQ(0, fid->ops.refresh_registers(fid, 0));
  struct Case {
    const char *name;
    uint32_t value;
  };
  // d0 to d15 number the same registers that a, x, y and z name in fours, so d7 and x3 are both
  // register 7, and d15 is z3.
  const Case cases[] = {{"d7", 0x1007},    {"D7", 0x1007},      {"x3", 0x1007},     {"X3", 0x1007},
                        {"a0", 0x1000},    {"Z3", 0x100F},      {"d15", 0x100F},    {"fid_pc", 0x200},
                        {"FID_PC", 0x200}, {"fid_psr", kZ | 1}, {"FID_PSR", kZ | 1}};
  for (const Case &c : cases) {
    uint32_t word = 0;
    EXPECT_EQ(0, evaluate(c.name, &word)) << c.name;
    EXPECT_EQ(c.value, word) << c.name;
  }
}

TEST_F(Fiddock, WritingThePcVariableReachesTheTargetOrIsReportedRefused) {
  EXPECT_EQ(0, assign("fid_pc", 0x480));
  // Mask 0x4 is register 2 of bank 0, the pc; the psr is not written along with it.
  EXPECT_EQ(std::vector<std::string>{"RDI_CPUWrite(m1, 0x0, 0x4, 0x480) = 0"}, kinds.calls_of("RDI_CPUWrite"));
  EXPECT_EQ(0x480u, kinds.agent().register_value(kFid, 0, 2));
  uint32_t word = 0;
  EXPECT_EQ(0, evaluate("fid_pc", &word));
  EXPECT_EQ(0x480u, word);
  // A write the target refuses is not reported as done and changes nothing.
  kinds.agent().refuse_next(RDIEntry_CPUWrite, RDIError_NotInitialised);
  EXPECT_NE(0, assign("FID_PSR", 0x80000001));
  EXPECT_EQ(0, evaluate("fid_psr", &word));
  // The cache still shows the old psr after the refusal, so a new value must not be cached before
  // the target has accepted it.
  EXPECT_EQ(kZ | 1, word);
}

TEST_F(Fiddock, InstructionConditionsFollowTheFlags) {
  constexpr uint32_t N = 1u << 31, Z = 1u << 30, C = 1u << 29, V = 1u << 28;
  struct Case {
    unsigned code;
    uint32_t holds_for;  // a psr for which it holds (none when fails_for_all)
    uint32_t fails_for;  // and one for which it fails
  };
  // Each code is tried with one psr for which it holds and one for which it fails. Codes 12 and 14
  // compare two flags: with N and V both set 12 holds and 14 fails, and with V alone it is the
  // other way round.
  const Case cases[] = {{2, 0, C}, {3, C, 0}, {4, Z, N},  {5, N, 0},      {6, 0, V},      {7, V, 0},
                        {8, N, Z}, {9, Z, C}, {10, N, C}, {11, C | V, Z}, {12, V | N, V}, {14, V, V | N}};
  for (const Case &c : cases) {
    // Marks the psr as valid so that the condition is taken from the cached word set below and not
    // read from the target.
    cache()[FidW_PsrValid] = 1;
    cache()[FidW_Psr] = c.holds_for;
    // The condition is the low four bits of the instruction; 0x1230 fills the bits above them,
    // which must not affect the result.
    EXPECT_EQ(1, fiddock_condition_holds(fid, 0x1230 | c.code)) << c.code;
    cache()[FidW_Psr] = c.fails_for;
    EXPECT_EQ(0, fiddock_condition_holds(fid, 0x1230 | c.code)) << c.code;
  }
  // No flag set and all four set: code 0 holds for both, and 1, 13 and 15 for neither.
  for (uint32_t psr : {0u, N | Z | C | V}) {
    cache()[FidW_Psr] = psr;
    EXPECT_EQ(1, fiddock_condition_holds(fid, 0));
    for (unsigned never : {1u, 13u, 15u}) EXPECT_EQ(0, fiddock_condition_holds(fid, never));
  }
  // A psr not valid is read first, from the current mode.
  kinds.clear_log();
  cache()[FidW_PsrValid] = 0;
  set(255, 1, Z);
  EXPECT_EQ(1, fiddock_condition_holds(fid, 9));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPURead(m1, 0xff, 0x2) = 0"}, reads());
}

// A breakpoint at the pc on an instruction whose condition is 8 (Z clear):
// with the skip-conditional option it stops only when Z is clear.
TEST_F(Fiddock, AConditionalBreakpointOnAZClearInstructionPassesWhileZIsSet) {
  constexpr uint32_t kPc = 0x200;
  // The low four bits of this word, 8, are the condition under test.
  kinds.agent().store_word(kPc, 0x00001238);
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  position.words[0] = kPc;
  ASSERT_EQ(0, dbg_set_breakpoint(fid, &position, 1, nullptr, nullptr, nullptr, 32));
  DbgPointInstance *instance = dbg_find_point_at(fid, kPc);
  ASSERT_NE(nullptr, instance);
  DbgTask *task = fid->task;
  DbgProcessorState *was_current = task->current_state;
  // A stop is worked out in full only for the task's current processor; for another one the state
  // would become DbgState_Waiting.
  task->current_state = fid;
  fid->exec.skip_conditional = 1;
  struct Case {
    uint32_t psr;
    bool stops;
  };
  // Both values keep the low bits at 1, break mode, and differ only in Z. They are set in the
  // target, so the stop has to read the psr again to tell them apart.
  for (const Case &c : {Case{kZ | 1, false}, Case{1, true}}) {
    set(0, 1, c.psr);
    // Must be set again for each case, because a real stop changes it to DbgRequestKind_None.
    fid->exec.request_kind = DbgRequestKind_Execute;
    EXPECT_EQ(0, fid->ops.classify_stop(fid, RDIError_BreakpointReached, RDI_NoPointHandle));
    // The state and the stop instance are the same whether the breakpoint stops or is passed; the
    // request kind alone tells whether execution goes on.
    EXPECT_EQ(DbgState_Breakpoint, fid->program_state);
    EXPECT_EQ(c.stops ? DbgRequestKind_None : DbgRequestKind_Execute, fid->exec.request_kind) << std::hex << c.psr;
    EXPECT_EQ(instance, task->points.stop_instance);
  }
  // Without the option the instruction's condition is not looked at.
  fid->exec.skip_conditional = 0;
  set(0, 1, kZ | 1);
  fid->exec.request_kind = DbgRequestKind_Execute;
  EXPECT_EQ(0, fid->ops.classify_stop(fid, RDIError_BreakpointReached, RDI_NoPointHandle));
  EXPECT_EQ(DbgRequestKind_None, fid->exec.request_kind);
  task->current_state = was_current;
}

TEST_F(Fiddock, AStopOfAProcessorNotCurrentLeavesItWaiting) {
  set(0, 2, 0x404);
  EXPECT_EQ(0, fid->ops.classify_stop(fid, RDIError_BreakpointReached, RDI_NoPointHandle));
  EXPECT_EQ(DbgState_Waiting, fid->program_state);
  // The pc is still taken from the target, 0x404 in place of the 0x200 read at set-up, although
  // the processor is left waiting.
  EXPECT_EQ(0x404u, fid->ops.current_pc(fid));
}

TEST_F(Fiddock, AnUnknownBreakWhileNotSteppingStops) {
  DbgTask *task = fid->task;
  DbgProcessorState *was_current = task->current_state;
  task->current_state = fid;
  fid->exec.request_kind = DbgRequestKind_Execute;
  // No step is under way and no breakpoint is set at the pc, so nothing explains the break.
  fid->exec.single_step_pass = 0;
  EXPECT_EQ(0, fid->ops.classify_stop(fid, RDIError_BreakpointReached, RDI_NoPointHandle));
  EXPECT_EQ(DbgState_UnknownBreak, fid->program_state);
  EXPECT_EQ(DbgRequestKind_None, fid->exec.request_kind);
  task->current_state = was_current;
}

TEST_F(Fiddock, PrepareSingleStepsOffABreakpointOnlyInBreakMode) {
  constexpr uint32_t kPc = 0x200;
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  position.words[0] = kPc;
  ASSERT_EQ(0, dbg_set_breakpoint(fid, &position, 1, nullptr, nullptr, nullptr, 32));
  struct Case {
    uint32_t psr;    // bits 6-0 1: break mode
    int32_t flags;   // the request's flags
    int32_t kind;    // the request kind after
    int32_t single;  // single_step_pass after
  };
  // With a breakpoint at the pc, break mode turns a plain execute into a step. Mode 2 leaves it an
  // execute, unless the request itself asks for a step.
  const Case cases[] = {{kZ | 1, 0, DbgRequestKind_Step, 1},
                        {kZ | 2, 0, DbgRequestKind_Execute, 0},
                        {kZ | 2, DbgRequest_Step, DbgRequestKind_Step, 1}};
  for (const Case &c : cases) {
    set(0, 1, c.psr);
    // Without this the psr cached by the case before would still count as valid, and the new one
    // would not be read.
    fid->ops.invalidate_registers(fid);
    fid->exec.request_kind = DbgRequestKind_Execute;
    fid->exec.request_flags = c.flags;
    // None of the cases expects -1, so a value left untouched by prepare_execute shows up as a
    // failure.
    fid->exec.single_step_pass = -1;
    EXPECT_EQ(0, fid->ops.prepare_execute(fid));
    EXPECT_EQ(c.kind, fid->exec.request_kind) << std::hex << c.psr;
    EXPECT_EQ(c.single, fid->exec.single_step_pass) << std::hex << c.psr;
    // Undoes what preparing a step did about the breakpoint, so that the next case starts with it
    // in place.
    dbg_restore_step_point(fid);
  }
  fid->exec.request_kind = DbgRequestKind_None;
  fid->exec.request_flags = 0;
}

// The image-load procedures told of an image loaded for the Fiddock (the
// toolbox's loader takes images for processors that can drop pending calls,
// so the image is read through the core and the procedures told as a load for
// the Fiddock tells them).
int tell_image_loaded(const DbgCallbackEntry *entry, void *context) {
  auto *load = static_cast<std::pair<DbgProcessorState *, Dbg_SymTable *> *>(context);
  // The entry stores its procedure under a general type; it has to be cast back to the image-load
  // type before the call.
  reinterpret_cast<Dbg_ImageLoadProc *>(entry->proc)(load->first, entry->arg, load->second);
  return 0;
}

TEST_F(Fiddock, AnImageWithAnEntryStartsTheCoprocessorAtZero) {
  testkit::sample::SampleImage sample = testkit::sample::build_sample();
  ASSERT_TRUE(sample.ok()) << sample.error;
  testkit::ImageFile file("fiddock_sample.elf", sample.elf);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(0, Dbg_LoadFile(kinds.session.state(), file.path(), &table));
  // Loading through the core may make calls of its own; they are dropped so that the list below
  // holds just those of the image-load procedures.
  kinds.clear_log();
  std::pair<DbgProcessorState *, Dbg_SymTable *> load(fid, table);
  dbg_callback_call_each(&fid->controller->on_image_load, tell_image_loaded, &load);
  // One write covers both registers of mask 0x6, values in ascending register order: psr 5, then
  // pc 0. The checks below find the same values in the cache and in the target.
  EXPECT_EQ((std::vector<std::string>{"RDI_CPUWrite(m1, 0x0, 0x6, 0x5, 0x0) = 0"}), kinds.calls_of("RDI_CPUWrite"));
  EXPECT_EQ(0u, fid->ops.current_pc(fid));
  EXPECT_EQ(5u, cache()[FidW_Psr]);
  EXPECT_EQ(5u, kinds.agent().register_value(kFid, 0, 1));
  EXPECT_EQ(0u, kinds.agent().register_value(kFid, 0, 2));
  // A table without entry information changes nothing.
  kinds.clear_log();
  Dbg_SymTable *bare = Dbg_NewSymTable(fid, "bare");
  ASSERT_NE(nullptr, bare);
  load.second = bare;
  dbg_callback_call_each(&fid->controller->on_image_load, tell_image_loaded, &load);
  EXPECT_TRUE(kinds.calls_of("RDI_CPUWrite").empty());
}

}  // namespace
}  // namespace kinds_test

// Where a procedure is entered, the place a breakpoint on it stops: for a
// standard compiler's units where its body starts, found from the line table
// (the first row whose line differs from the opening line's row at the low
// pc, before any call, inlined call or branch out); the maker's units keep
// the entry their own attribute gives, else the low pc.  A call of the
// procedure still goes to its low pc.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "decl_api.h"
#include "env_fixture.h"
#include "lisk_program.h"
#include "optimised_program.h"
#include "tolva/declarations.h"
#include "unoptimised_program.h"
#include "value_ops.h"

namespace env_test {
namespace procedure_entry_test {
namespace {

using testkit::sample::Producer;

// Hand-worked from sums.c's assembly (every instruction 4 bytes; _start's
// seven end at 0x801C): add at 0x801C saves r11, sets it and stores a and b
// in five instructions, its line 6 at 0x8030; sum_to at 0x804C pushes r11
// and lr, sets r11, makes room and stores n in four, its line 11 at 0x805C;
// main at 0x80AC pushes and sets r11 in two, its line 19 (a call) at 0x80B4.
struct EntryCase {
  const char *name;
  Producer producer;
  const char *procedure;
  uint32_t low;
  uint32_t entry;
  int32_t line;  // of the entry
};

const EntryCase kEntries[] = {
    {"StandardAdd", Producer::standard, "add", 0x801C, 0x8030, 6},
    {"StandardSumTo", Producer::standard, "sum_to", 0x804C, 0x805C, 11},
    {"StandardMain", Producer::standard, "main", 0x80AC, 0x80B4, 19},
    // The maker's units name no entry of their own here: the low pc, on the opening line.
    {"MakerAdd", Producer::maker, "add", 0x801C, 0x801C, 5},
    {"MakerSumTo", Producer::maker, "sum_to", 0x804C, 0x804C, 10},
    {"MakerMain", Producer::maker, "main", 0x80AC, 0x80AC, 18},
};

class ProcedureEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ProcedureEntry, TheEntryIsWhereTheBodyStartsAndTheCodeStartsAtTheLowPc) {
  const EntryCase &c = GetParam();
  testkit::sample::UnoptimisedProgram program = testkit::sample::build_unoptimised_program(c.producer);
  ASSERT_TRUE(program.ok()) << program.error;
  ASSERT_EQ(c.low, program.labels.at(c.procedure));
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.read_image("sums.elf", program.elf);
  ASSERT_NE(nullptr, table);
  Dbg_DeclItem *item = procedure_named(table, c.procedure);
  ASSERT_NE(nullptr, item);
  const DbgProcItem *procedure = static_cast<const DbgProcItem *>(item);
  EXPECT_EQ(c.low, procedure->block.start);
  EXPECT_EQ(c.entry, procedure->entry);
  EXPECT_EQ(c.low, dbg_env_procedure_code(item));

  // The procedure named by text stands at its entry, on the entry's line.
  std::string text = c.procedure;
  Dbg_Environment env = {};
  ASSERT_EQ(0, Dbg_StringToEnv(toolbox.state(), &text[0], &env, 0, nullptr));
  EXPECT_EQ(c.entry, env.address);
  EXPECT_EQ(c.line, env.position.line);
}

INSTANTIATE_TEST_SUITE_P(BothProducers, ProcedureEntry, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase> &info) {
                           return std::string(info.param.name);
                         });

// At -O2 (largest.cpp and fib.c of the test kit) a procedure has no opening
// row of its own unless it pushes registers: its parameters are in
// registers from its first instruction.  The rule moves only the entries of
// procedures whose first line is their prologue.
TEST(OptimisedEntries, OnlyAPrologueIsPassedOver) {
  testkit::sample::OptimisedProgram program = testkit::sample::build_optimised_program();
  ASSERT_TRUE(program.ok()) << program.error;
  Toolbox toolbox;
  ASSERT_NE(nullptr, toolbox.read_image("largest.elf", program.elf));
  const struct {
    const char *text;
    const char *entry;  // the label of the entry
  } cases[] = {
      {"sum", "_Z3sumii"},                                // its second row is at its return
      {"main", "main_body"},                              // its push of r4 and lr on the opening line
      {"more", "more_body"},                              // the same
      {"fib", "fib"},                                     // its second row is at a conditional return
      {"geom::longer", "_ZN4geom6longerERKNS_3VecES2_"},  // a call of dot inlined at its start
      {"geom::dot", "_ZN4geom3dotERKNS_3VecES2_"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Dbg_Environment env = {};
    ASSERT_EQ(0, Dbg_StringToEnv(toolbox.state(), &text[0], &env, 0, nullptr));
    EXPECT_EQ(program.labels.at(c.entry), env.address);
  }
}

// ring.c of the test kit at -O2: push's opening line (8) and its first
// statement (9) have rows at its low pc, where no prologue comes between:
// the body starts there, and the entry stands on line 9, the last row at
// that address.
TEST(LiskEntries, AStatementRowAtTheLowPcStartsTheBodyThere) {
  testkit::sample::LiskProgram program = testkit::sample::build_lisk_program(Producer::standard);
  ASSERT_TRUE(program.ok()) << program.error;
  Toolbox toolbox;
  ASSERT_NE(nullptr, toolbox.read_image("ring.elf", program.elf));
  char text[] = "push";
  Dbg_Environment env = {};
  ASSERT_EQ(0, Dbg_StringToEnv(toolbox.state(), text, &env, 0, nullptr));
  EXPECT_EQ(0x801Cu, env.address);
  EXPECT_EQ(9, env.position.line);
}

// Stopped at sum_to's entry (called by main with 4): the prologue has stored
// n in the frame and set r11, so n reads from the frame base.  sp was
// 0x80000 at main's entry; main pushed two words (r11 0x7FFFC), sum_to two
// more and made room for four (sp 0x7FFE0, r11 0x7FFF4); n lies at
// r11 - 16, 20 below sum_to's frame base 0x7FFF8.
TEST(ProcedureEntryValues, AFrameBaseParameterReadsRightAtTheEntry) {
  testkit::sample::UnoptimisedProgram program = testkit::sample::build_unoptimised_program();
  ASSERT_TRUE(program.ok()) << program.error;
  Toolbox toolbox;
  ASSERT_NE(nullptr, toolbox.read_image("sums.elf", program.elf));
  toolbox.store_word(0x7FFE4, 4);        // n
  toolbox.store_word(0x7FFF0, 0x7FFFC);  // main's r11, saved by sum_to
  toolbox.store_word(0x7FFF4, program.labels.at("main_back"));
  toolbox.registers = {{0, 4}, {11, 0x7FFF4}, {13, 0x7FFE0}, {14, program.labels.at("main_back")}};
  toolbox.pc = 0x805C;
  ASSERT_TRUE(toolbox.use_core_kind());
  ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), toolbox.pc));
  Dbg_Environment current;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &current));
  EXPECT_EQ(11, current.position.line);
  char text[] = "n";
  Dbg_Value value = {};
  ASSERT_EQ(0, Dbg_EvalExpr(toolbox.state(), &current, text, 0, &value));
  Dbg_ImmediateValue immediate = {};
  ASSERT_EQ(0, Dbg_DereferenceValue(toolbox.state(), &value, &immediate));
  EXPECT_EQ(4u, immediate.contents[0]);
}

}  // namespace
}  // namespace procedure_entry_test
}  // namespace env_test

// Calls of target procedures in expressions: the argument words (strings and
// structure results below the stack pointer, doubles in the target's word
// order), the instruction set, the results, and calls that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "tolva/execution.h"
#include "dbg_expr.h"
#include "eval_target_call.h"
#include "expr_image.h"
#include "expr_target.h"
#include "type_records.h"

namespace {

using namespace expr_test;

// The fixture puts this value in the target's stack pointer, and the tests count expected
// addresses down from it: a four-byte string goes to 0x7FFFC, an eight-byte result to 0x7FFF8.
const uint32_t kStackTop = 0x80000;

// The parameter is the target's byte order, so each TEST_P below runs once little-endian and once
// big-endian.
class ExprCalls : public ::testing::TestWithParam<int> {
 protected:
  // The order matters: the byte order must be in options before the target and the image are built
  // from them, and the environment comes from the table that the load returns. A failed load ends
  // SetUp before file_scope is given a null table.
  void SetUp() override {
    options.order = GetParam();
    target.reset(new ExprTarget(options));
    table = target->load(expr_image(options));
    ASSERT_NE(table, nullptr) << "load result " << target->load_result;
    env = target->file_scope(table);
    target->sp = kStackTop;
  }
  // Evaluates at file scope of the loaded image and returns the result code, where 0 is success.
  int eval(const std::string &text, Dbg_Value *value) { return eval_text(target->state(), &env, text, value); }
  bool big() const { return options.order == DbgOrder_Big; }

  TargetOptions options;
  // Held by pointer because it can be built only once SetUp has put the parameter into options.
  std::unique_ptr<ExprTarget> target;
  Dbg_SymTable *table = nullptr;
  Dbg_Environment env = {};
};

TEST_P(ExprCalls, LowLevelSymbolCallPassesWordsAndTakesTheFirstResultWord) {
  // The scripted target hands these slots back as the result registers of the next call, so they
  // are filled before evaluating.
  target->call_results[DbgCallResults_Integer] = 0x77;
  Dbg_Value value = {};
  ASSERT_EQ(eval("@fn(1, 2 + 3)", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  const TargetCall &call = target->calls[0];
  EXPECT_EQ(call.address, uint32_t(AddrFn));
  EXPECT_EQ(call.return_kind, 1);
  // Arguments are evaluated before the call: 2 + 3 arrives as the single word 5.
  EXPECT_EQ(call.words, (std::vector<uint32_t>{1, 5}));
  EXPECT_EQ(call.instruction_set, 32);
  // Neither argument needs target memory, so the stack pointer is the same during the call and
  // after it.
  EXPECT_EQ(call.restored_sp, kStackTop);
  EXPECT_EQ(call.sp_at_call, kStackTop);
  EXPECT_EQ(value.kind, DbgValue_Immediate);
  EXPECT_EQ(value.type.detail, uintptr_t(DbgPrim_UnsignedInt));
  EXPECT_EQ(value.location[0], 0x77u);
  EXPECT_EQ(target->sp, kStackTop);
}

TEST_P(ExprCalls, InstructionSetFromTheModePrefixOrTheCodeAtTheAddress) {
  // Without a prefix the code at the address decides: lfn gives 16 and fn gives 32. A /16 or /32
  // prefix overrides that, and it may follow blanks or stand directly against the @.
  const struct {
    const char *text;
    int instruction_set;
  } rows[] = {{"@lfn()", 16}, {"@fn()", 32}, {"/32 @lfn()", 32}, {"/16 @fn()", 16}, {"  /16@fn()", 16}};
  for (const auto &row : rows) {
    // The target appends each call to its list, so it is emptied to make calls[0] belong to this
    // row.
    target->calls.clear();
    Dbg_Value value = {};
    ASSERT_EQ(eval(row.text, &value), 0) << row.text;
    ASSERT_EQ(target->calls.size(), 1u) << row.text;
    EXPECT_EQ(target->calls[0].instruction_set, row.instruction_set) << row.text;
  }
}

TEST_P(ExprCalls, StringArgumentIsWrittenBelowTheStackPointer) {
  Dbg_Value value = {};
  ASSERT_EQ(eval("@fn(\"hi\", 3)", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  // "hi" with its terminator takes three bytes, rounded up to one word: 0x80000 - 4 = 0x7FFFC.
  const uint32_t text_address = kStackTop - 4;
  EXPECT_EQ(target->calls[0].words, (std::vector<uint32_t>{text_address, 3}));
  // The call runs with the stack pointer lowered to the string, so what the procedure pushes lands
  // below the text and does not overwrite it.
  EXPECT_EQ(target->calls[0].sp_at_call, text_address);
  EXPECT_EQ(target->calls[0].restored_sp, kStackTop);
  EXPECT_EQ(target->agent().load_bytes(text_address, 3), (std::vector<uint8_t>{'h', 'i', 0}));
  EXPECT_EQ(target->sp, kStackTop);
}

TEST_P(ExprCalls, AggregateArgumentsPassTheirWordsWithoutTheBytesAfterThem) {
  Dbg_Value value = {};
  ASSERT_EQ(eval("@fn(origin, big)", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  // A long long passes its low word.
  EXPECT_EQ(target->calls[0].words, (std::vector<uint32_t>{3, uint32_t(-4), 2}));

  // The first call is dropped from the record so that calls[0] below is the one for odd.
  target->calls.clear();
  ASSERT_EQ(eval("@fn(odd)", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  // odd holds the halfwords 1, 2, 3 and is followed by the bytes 0xEE 0xEE.
  std::vector<uint32_t> expected =
      big() ? std::vector<uint32_t>{0x00010002, 0x00030000} : std::vector<uint32_t>{0x00020001, 0x00000003};
  // Six bytes fill one and a half words. The unused half of the last word must be zero, not the
  // 0xEE bytes that follow in memory; it is the low half on a big-endian target and the high half
  // on a little-endian one.
  EXPECT_EQ(target->calls[0].words, expected);
}

TEST_P(ExprCalls, NamedProcedureWithStructureResultReservesRoomBelowTheStack) {
  // An eight-byte result needs two consecutive integer result slots, one for each word of the
  // structure.
  target->call_results[DbgCallResults_Integer] = 11;
  target->call_results[DbgCallResults_Integer + 1] = 12;
  Dbg_Value value = {};
  ASSERT_EQ(eval("mkpoint()", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  const uint32_t result_address = kStackTop - 8;
  // An eight-byte structure comes back in two registers: return kind 5 + 2.
  EXPECT_EQ(target->calls[0].return_kind, 7);
  EXPECT_EQ(target->calls[0].address, uint32_t(AddrMkpoint));
  // The room for the result is reserved before the call, so the stack pointer to restore is the
  // lowered one, 0x7FFF8, and not the top.
  EXPECT_EQ(target->calls[0].restored_sp, result_address);
  EXPECT_TRUE(target->calls[0].words.empty());
  EXPECT_EQ(value.kind, DbgValue_TargetMemory);
  EXPECT_EQ(value.location[0], result_address);
  EXPECT_EQ(value.type.sort, DbgSort_Structure);
  // The two result registers have been stored in the reserved room, first register at the lower
  // address, which is where the value points.
  EXPECT_EQ(target->agent().load_word(result_address), 11u);
  EXPECT_EQ(target->agent().load_word(result_address + 4), 12u);
  // After the evaluation the stack pointer is back at the top, so the value refers to memory just
  // below it.
  EXPECT_EQ(target->sp, kStackTop);
}

TEST_P(ExprCalls, AStructureWithAPartlyFilledLastWordComesBackWhole) {
  target->call_results[DbgCallResults_Integer] = 0x11112222;
  target->call_results[DbgCallResults_Integer + 1] = 0x33334444;
  Dbg_Value value = {};
  ASSERT_EQ(eval("mkodd()", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  // Six bytes are two words: two registers (5 + 2), and room for eight bytes.
  EXPECT_EQ(target->calls[0].return_kind, 7);
  const uint32_t result_address = kStackTop - 8;
  EXPECT_EQ(value.location[0], result_address);
  // Both registers are stored as full words although the structure ends in the middle of the
  // second one, which is why eight bytes are reserved for six.
  EXPECT_EQ(target->agent().load_word(result_address), 0x11112222u);
  EXPECT_EQ(target->agent().load_word(result_address + 4), 0x33334444u);
}

TEST_P(ExprCalls, WithoutMangledFileNamesAProcedureCallIsRefused) {
  // This changes the state of the fixture's own target, so the other tests are not affected.
  Dbgcpp_SetNoMangledFileNames(target->state());
  Dbg_Value value = {};
  EXPECT_EQ(eval("twice(5)", &value), ErrMess_NotVariable);
  // The refusal comes before the target is asked to do anything.
  EXPECT_TRUE(target->calls.empty());
  // A plain variable is still read.
  EXPECT_EQ(eval("counter", &value), 0);
}

TEST_P(ExprCalls, NamedProcedureWithIntegerAndDoubleResults) {
  target->call_results[DbgCallResults_Integer] = 10;
  Dbg_Value value = {};
  ASSERT_EQ(eval("twice(5)", &value), 0);
  ASSERT_EQ(target->calls.size(), 1u);
  EXPECT_EQ(target->calls[0].address, uint32_t(AddrTwice));
  EXPECT_EQ(target->calls[0].return_kind, 1);
  EXPECT_EQ(target->calls[0].words, (std::vector<uint32_t>{5}));
  EXPECT_EQ(value.location[0], 10u);

  // 2.5 as a double: low word 0, high word 0x40040000.
  target->call_results[DbgCallResults_Float] = 0;
  // 2.5 is 1.25 * 2, which gives the high word 0x40040000. The low word goes into the first slot
  // under both byte orders, and the value below has its words in the same order.
  target->call_results[DbgCallResults_Float + 1] = 0x40040000;
  ASSERT_EQ(eval("half()", &value), 0);
  // The call of twice is still in the list, so the newest entry is the one to look at.
  EXPECT_EQ(target->calls.back().return_kind, 3);
  EXPECT_EQ(value.kind, DbgValue_Immediate);
  EXPECT_EQ(value.location[0], 0u);
  EXPECT_EQ(value.location[1], 0x40040000u);

  // Without the target's fp_to_double operation a double result cannot be delivered, and the
  // evaluation fails with ErrMess_NoFP.
  target->state()->ops.fp_to_double = nullptr;
  EXPECT_EQ(eval("half()", &value), ErrMess_NoFP);
}

TEST_P(ExprCalls, CallsThatCannotBeMade) {
  Dbg_Value value = {};
  // A zero left operand settles &&, so the call on the right is not evaluated and the list of
  // calls stays empty.
  EXPECT_EQ(eval("0 && @fn()", &value), 0);
  EXPECT_EQ(value.location[0], 0u);
  EXPECT_TRUE(target->calls.empty());

  // counter is a variable, so it cannot stand before an argument list.
  EXPECT_EQ(eval("counter(1)", &value), ErrMess_ProcExpected);

  // A nonzero answer from the target's call operation makes the evaluation fail. It is set back to
  // 0 so that the next case fails for its own reason, the missing operation.
  target->call_answer = 5;
  EXPECT_EQ(eval("@fn()", &value), ErrMess_LastStop);
  target->call_answer = 0;

  target->state()->ops.call_procedure = nullptr;
  EXPECT_EQ(eval("@fn()", &value), ErrMess_LastStop);

  // call_procedure is still null here, yet the code is ErrMess_NotVariable and not
  // ErrMess_LastStop: the test of this flag comes first. Naming @fn without calling it still
  // works.
  target->controller()->expr.no_mangled_file_names = 1;
  EXPECT_EQ(eval("@fn()", &value), ErrMess_NotVariable);
  EXPECT_EQ(eval("@fn", &value), 0);
}

// The enumerators are converted to int because the fixture's parameter type is int.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExprCalls, ::testing::Values(int(DbgOrder_Little), int(DbgOrder_Big)));

// first and second are the two words of 1.5 in the order in which they should be passed.
struct DoubleArgumentRow {
  int order;
  bool mixed_doubles;
  uint32_t first;
  uint32_t second;
};

TEST(ExprCallArguments, DoublesArePassedInTheTargetsWordOrder) {
  // 1.5 is 0x3FF80000_00000000: the low word first only on a little-endian
  // target without mixed-endian doubles.  A float is passed as a double too.
  const DoubleArgumentRow rows[] = {
      {DbgOrder_Little, false, 0, 0x3FF80000},
      {DbgOrder_Little, true, 0x3FF80000, 0},
      {DbgOrder_Big, false, 0x3FF80000, 0},
      {DbgOrder_Big, true, 0x3FF80000, 0},
  };
  for (const DoubleArgumentRow &row : rows) {
    SCOPED_TRACE(std::string(row.order == DbgOrder_Big ? "big" : "little") + (row.mixed_doubles ? " mixed" : ""));
    // A target takes its options when it is built, so each row gets a new target and a newly
    // loaded image.
    TargetOptions options;
    options.order = row.order;
    options.mixed_doubles = row.mixed_doubles;
    ExprTarget target(options);
    Dbg_SymTable *table = target.load(expr_image(options));
    ASSERT_NE(table, nullptr);
    Dbg_Environment env = target.file_scope(table);
    Dbg_Value value = {};
    ASSERT_EQ(eval_text(target.state(), &env, "@fn(1.5, ratio, 7)", &value), 0);
    ASSERT_EQ(target.calls.size(), 1u);
    // The constant and ratio are both 1.5, so the same pair appears twice. On a plain
    // little-endian target the words are 0, 0x3FF80000, 0, 0x3FF80000, 7: the int after the
    // doubles takes one word, with no padding.
    EXPECT_EQ(target.calls[0].words, (std::vector<uint32_t>{row.first, row.second, row.first, row.second, 7}));
  }
}

}  // namespace

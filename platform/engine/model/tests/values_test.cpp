// Values of the sample program stopped in fill at line 30 for the first
// time (i = 0): their facts, their children and writes into them.
#include <gtest/gtest.h>

#include "model_session.h"
#include "values.h"

namespace engine_model_test {
namespace {

// Reads and writes values through the model while the sample stands in fill, where pt, table and
// count can be evaluated. SetUp brings each test to that stop, and value_of evaluates an
// expression in the environment of the stopped procedure. The tests then open values into
// children, whose expressions must evaluate by themselves, and read written values back from the
// target.
class SampleValues : public ModelSession {
 protected:
  void SetUp() override {
    ModelSession::SetUp();
    // A fatal failure in the base SetUp only returns from it; without this check the run would
    // start on a session that is not ready.
    if (HasFatalFailure()) return;
    run_to(kFillLine30);
  }
  ValueFacts value_of(const std::string &expression) {
    ValueFacts facts;
    EXPECT_EQ(evaluate(session, state(), environment(), expression, facts), 0) << expression;
    return facts;
  }
};

TEST_F(SampleValues, AStructureHasItsMembersAsChildren) {
  ValueFacts pt = value_of("pt");
  EXPECT_EQ(pt.type, ValueType_Structure);
  EXPECT_EQ(pt.type_text, "Structure {x: Signed integer; y: Signed integer}") << "the toolbox's text of the type";
  EXPECT_EQ(pt.size, 8u);
  EXPECT_TRUE(pt.expandable);
  EXPECT_EQ(pt.child_count, 2);
  EXPECT_TRUE(pt.address_valid);
  // pt lies at r11 - 8: the bytes of x (0) then y (10).
  ASSERT_EQ(pt.bytes.size(), 8u);
  // Byte 4 is the lowest byte of y, as x takes the first four and the target is little-endian.
  EXPECT_EQ(pt.bytes[4], 10);
  std::vector<ValueFacts> members;
  // The two -1 set no window, so all members are listed.
  ASSERT_EQ(value_children(session, state(), environment(), pt, -1, -1, members), 0);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "x");
  EXPECT_EQ(members[0].expression, "pt.x");
  EXPECT_EQ(members[0].type, ValueType_Signed);
  EXPECT_EQ(members[0].data, 0u);
  EXPECT_EQ(members[1].name, "y");
  EXPECT_EQ(members[1].data, 10u);
  EXPECT_EQ(members[1].address, pt.address + 4);
  EXPECT_TRUE(members[1].editable);
}

TEST_F(SampleValues, AnArrayHasItsElementsWithinTheBounds) {
  ValueFacts table = value_of("table");
  EXPECT_EQ(table.type, ValueType_Array);
  // The size of an array counts elements: four here, not their 16 bytes.
  EXPECT_EQ(table.size, 4u);
  EXPECT_EQ(table.child_count, 4);
  EXPECT_EQ(table.address, kTable);
  std::vector<ValueFacts> elements;
  ASSERT_EQ(value_children(session, state(), environment(), table, 1, 2, elements), 0);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].name, "[1]");
  EXPECT_EQ(elements[0].expression, "table[1]");
  // The second row of the window is element 2, two 4-byte integers past the start.
  EXPECT_EQ(elements[1].address, kTable + 8);
}

TEST_F(SampleValues, ScalarsCarryTheirDataAndASignedOneIsExtended) {
  ValueFacts count = value_of("count");
  EXPECT_EQ(count.type, ValueType_Signed);
  EXPECT_EQ(count.size, 4u);
  EXPECT_EQ(count.data, 4u);
  EXPECT_FALSE(count.address_valid) << "count lives in r5";
  // The cast keeps 0x8000, whose top bit is the sign of a short, so the upper 48 bits are filled
  // with ones.
  EXPECT_EQ(value_of("(short)0x18000").data, 0xFFFFFFFFFFFF8000ull);
  EXPECT_EQ(value_of("(unsigned char)0x141").type, ValueType_Character);
}

TEST_F(SampleValues, APointerOpensIntoWhatItPointsAt) {
  ValueFacts pointer = value_of("&pt");
  EXPECT_EQ(pointer.type, ValueType_Pointer);
  EXPECT_TRUE(pointer.expandable);
  EXPECT_EQ(pointer.child_count, 1);
  EXPECT_EQ(pointer.data, value_of("pt").address);
  ValueFacts global = value_of("&counter");
  EXPECT_EQ(global.target_text, "counter");
  std::vector<ValueFacts> pointee;
  ASSERT_EQ(value_children(session, state(), environment(), global, -1, -1, pointee), 0);
  ASSERT_EQ(pointee.size(), 1u);
  // The parentheses come from the "&", which is no plain operand.
  EXPECT_EQ(pointee[0].expression, "*(&counter)");
  EXPECT_EQ(pointee[0].address, kCounter);
}

TEST_F(SampleValues, WritingAValueChangesTheTarget) {
  ASSERT_EQ(write_value(session, state(), environment(), "counter", 5), 0);
  EXPECT_EQ(value_of("counter").data, 5u);
  ASSERT_EQ(write_value(session, state(), environment(), "pt.y", 0xFFFFFFFFull), 0);
  EXPECT_EQ(value_of("pt.y").data, 0xFFFFFFFFFFFFFFFFull) << "-1, sign-extended";
  EXPECT_NE(write_value(session, state(), environment(), "pt", 1), 0) << "a structure is not written whole";
}

TEST_F(SampleValues, AnExpressionThatDoesNotParseIsRefused) {
  ValueFacts facts;
  EXPECT_EQ(evaluate(session, state(), environment(), "(counter", facts), ErrMess_Brackets);
  EXPECT_EQ(evaluate(session, state(), environment(), "no_such_name", facts), ErrMess_ExprNotFound);
}

}  // namespace
}  // namespace engine_model_test

// Sizes of types and bounds of arrays.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "value_ops.h"
#include "value_session.h"

namespace values_test {
namespace {

// One row per primitive code: the size Dbg_TypeSize must answer and the code dbg_read_as_code must
// give. Code 6, for instance, takes one byte in memory and reads as code 8.
struct PrimitiveSize {
  int32_t code;
  uint32_t size;
  int32_t read_as;
};

// A string (15) is the host address of its text: 4 bytes, or 8 in the 64-bit
// configuration.
constexpr uint32_t kStringSize = sizeof(void *) == 4 ? 4 : 8;

// The rows run from code 0 to 17 without a gap. Codes 0, 12 and 17 have size 0, which is a
// successful answer and not an error. Codes 2 and 3 read as 4, codes 6 and 7 as 8: narrow values
// widen to a four-byte code.
const PrimitiveSize kPrimitiveSizes[] = {
    {0, 0, 4},  {1, 4, 1},  {2, 1, 4},   {3, 2, 4},   {4, 4, 4},   {5, 8, 5},   {6, 1, 8},    {7, 2, 8},
    {8, 4, 8},  {9, 8, 9},  {10, 4, 11}, {11, 8, 11}, {12, 0, 11}, {13, 8, 14}, {14, 16, 14}, {15, kStringSize, 15},
    {16, 4, 4}, {17, 0, 4},
};

TEST(TypeSize, PrimitivesHaveTheirTableSizes) {
  for (const PrimitiveSize &row : kPrimitiveSizes) {
    Dbg_TypeSpec type = Types::primitive(row.code);
    // No row expects 99, so a call that returns 0 without writing a size fails, even where the
    // expected size is 0.
    uint32_t size = 99;
    EXPECT_EQ(Dbg_TypeSize(nullptr, &type, &size), 0) << row.code;
    EXPECT_EQ(size, row.size) << row.code;
    EXPECT_EQ(dbg_read_as_code(uint32_t(row.code)), row.read_as) << row.code;
  }
}

struct SizeCase {
  const char *name;
  // Called when the test runs, with that test's own Types, so the static table holds no type
  // records. The lambdas convert to this plain function pointer only while they capture nothing.
  Dbg_TypeSpec (*make)(Types &types);
  // False passes a null state. The same ten ints give 40 bytes with a state and ErrMess_UBUndef
  // without one.
  bool with_state;
  int result;
  uint32_t size;
};

// Bounds are inclusive: 0 to 9 is 10 ints of 4 bytes, 40 in all; 1 to 3 is 3 shorts, 6 bytes; the
// matrix is 2 rows of 3 * 8 = 24 bytes, 48. An upper bound below the lower one (5 to 3) gives size
// 0 without an error. A bit field has the size of its declared type, here 2, not that of the
// unsigned int it is held in.
const SizeCase kSizeCases[] = {
    {"pointer_to_double", [](Types &) { return Types::primitive(DbgPrim_Double, 1); }, false, 0, 4},
    {"pointer_to_structure", [](Types &t) { return Types::pointer_to(t.aggregate(DbgSort_Structure, "s", 12, {})); },
     false, 0, 4},
    {"typedef_of_short", [](Types &t) { return t.type_name("half", Types::primitive(DbgPrim_Short)); }, false, 0, 2},
    {"pointer_typedef", [](Types &t) { return t.type_name("half", Types::primitive(DbgPrim_Short), 1); }, false, 0,
     4},
    {"ten_ints", [](Types &t) { return t.array(Types::primitive(DbgPrim_Int), 0, 9); }, true, 0, 40},
    {"shorts_one_to_three", [](Types &t) { return t.array(Types::primitive(DbgPrim_Short), 1, 3); }, true, 0, 6},
    {"matrix_2x3_doubles", [](Types &t) { return t.array(t.array(Types::primitive(DbgPrim_Double), 0, 2), 0, 1); },
     true, 0, 48},
    {"array_needs_a_processor", [](Types &t) { return t.array(Types::primitive(DbgPrim_Int), 0, 9); }, false,
     ErrMess_UBUndef, 0},
    {"upper_undefined",
     [](Types &t) {
       // A plain char array can take an undefined bound from a count, but a size request carries
       // none, so this stays an error.
       return t.array(Types::primitive(DbgPrim_Char), 0, 0, DbgArray_LowerConstant | DbgArray_UpperUndefined);
     },
     true, ErrMess_UBUndef, 0},
    {"lower_undefined",
     [](Types &t) {
       return t.array(Types::primitive(DbgPrim_Int), 0, 3, DbgArray_LowerUndefined | DbgArray_UpperConstant);
     },
     true, ErrMess_LBUndef, 0},
    // A bound held in a frame needs an environment that no processor names.
    {"upper_in_a_frame",
     [](Types &t) { return t.array(Types::primitive(DbgPrim_Int), 0, 8, DbgArray_LowerConstant); }, true,
     ErrMess_UBUndef, 0},
    {"lower_in_a_frame",
     [](Types &t) { return t.array(Types::primitive(DbgPrim_Int), 8, 3, DbgArray_UpperConstant); }, true,
     ErrMess_LBUndef, 0},
    {"upper_below_lower", [](Types &t) { return t.array(Types::primitive(DbgPrim_Int), 5, 3); }, true, 0, 0},
    {"structure", [](Types &t) { return t.aggregate(DbgSort_Structure, "s", 12, {}); }, false, 0, 12},
    {"union", [](Types &t) { return t.aggregate(DbgSort_Union, "u", 8, {}); }, false, 0, 8},
    {"enumeration_of_bytes", [](Types &t) { return t.enumeration(DbgPrim_Char, "e", {}); }, false, 0, 1},
    {"subrange_of_halves", [](Types &t) { return t.subrange(DbgPrim_Short); }, false, 0, 2},
    {"set_of_sixteen", [](Types &t) { return t.set(16); }, false, 0, 16},
    {"bit_field_of_unsigned_short",
     [](Types &t) { return t.bit_field(Types::primitive(DbgPrim_UnsignedShort), DbgPrim_UnsignedInt, 3, 4); }, false,
     0, 2},
    {"function", [](Types &t) { return t.function(Types::primitive(DbgPrim_Int), {}); }, false, 0, 0},
    // Types without a record (a subrange or set the DWARF 2 reader makes)
    // are errors, not reads through a null record.
    {"subrange_without_record", [](Types &) { return dbg_type_of(DbgSort_Subrange, 0, 0); }, false, ErrMess_Type, 0},
    {"set_without_record", [](Types &) { return dbg_type_of(DbgSort_Set, 0, 0); }, false, ErrMess_Type, 0},
    {"structure_without_record", [](Types &) { return dbg_type_of(DbgSort_Structure, 0, 0); }, false, ErrMess_Type,
     0},
    {"array_without_record", [](Types &) { return dbg_type_of(DbgSort_Array, 0, 0); }, true, ErrMess_Type, 0},
};

class TypeSizeOf : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TypeSizeOf, AnswersTheSizeOrWhyNot) {
  const SizeCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // Must stay alive until the size has been asked for: a built type can point to a record made
  // through this object.
  Types types;
  Dbg_TypeSpec type = c.make(types);
  uint32_t size = 99;
  EXPECT_EQ(Dbg_TypeSize(c.with_state ? session.state() : nullptr, &type, &size), c.result);
  if (c.result == 0) {
    EXPECT_EQ(size, c.size);
  }
}

// The row's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TypeSizeOf, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

struct UpperCase {
  const char *name;
  int32_t element_code;
  int32_t count;
  int result;
  int32_t bound;
};

// Only plain char with a nonzero count gets a bound; signed char and int are refused with the same
// count of 5. The bound is the count itself, 5, not the last index 4.
const UpperCase kUpperCases[] = {
    {"char_with_count", DbgPrim_Char, 5, 0, 5},
    {"char_without_count", DbgPrim_Char, 0, ErrMess_UBUndef, 0},
    {"signed_char_with_count", DbgPrim_SignedChar, 5, ErrMess_UBUndef, 0},
    {"int_with_count", DbgPrim_Int, 5, ErrMess_UBUndef, 0},
};

class UndefinedUpperBound : public ::testing::TestWithParam<UpperCase> {};

TEST_P(UndefinedUpperBound, TakesTheCountOfAPlainCharArray) {
  const UpperCase &c = GetParam();
  // Both stored bounds are 0, so an answer of 5 can come only from the count.
  DbgArrayRecord array = {DbgArray_LowerConstant | DbgArray_UpperUndefined, Types::primitive(c.element_code), 0, 0};
  int32_t bound = -1;
  EXPECT_EQ(dbg_array_upper_bound(nullptr, &array, c.count, &bound), c.result);
  if (c.result == 0) {
    EXPECT_EQ(bound, c.bound);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UndefinedUpperBound, ::testing::ValuesIn(kUpperCases),
                         [](const ::testing::TestParamInfo<UpperCase> &info) { return info.param.name; });

}  // namespace
}  // namespace values_test

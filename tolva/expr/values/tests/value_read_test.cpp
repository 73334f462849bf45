// Reading values into immediates: every code from target memory in both
// byte orders and both mixed-endian settings, immediates, debugger memory,
// registers, accessors and bit fields.
#include <gtest/gtest.h>

#include <vector>

#include "dbg_errors.h"
#include "value_convert.h"
#include "value_ops.h"
#include "value_session.h"

namespace values_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

// Reads a value that must succeed and returns all four content words. They start as zeros, so
// words beyond the type's width must compare as 0. The type must come back as a plain primitive
// with the expected code, which is often wider than the one read: a short comes back as an int.
Words read_ok(ValueSession &session, const Dbg_Value &value, int32_t expected_code) {
  Dbg_ImmediateValue immediate = {};
  int result = Dbg_DereferenceValue(session.state(), &value, &immediate);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(immediate.type.sort, DbgSort_Primitive);
  EXPECT_EQ(immediate.type.pointer_depth, 0);
  EXPECT_EQ(int32_t(immediate.type.detail), expected_code);
  return Words(immediate.contents, immediate.contents + 4);
}

// For reads that must fail: hands back the error and drops the contents.
int read_result(ValueSession &session, const Dbg_Value &value) {
  Dbg_ImmediateValue immediate = {};
  return Dbg_DereferenceValue(session.state(), &value, &immediate);
}

// ---- Target memory in every word order ----

class ReadInWordOrder : public ::testing::TestWithParam<WordOrder> {};

TEST_P(ReadInWordOrder, LongLongTakesItsWordsInTheTargetsOrder) {
  ValueSession session(GetParam());
  ASSERT_NE(session.state(), nullptr);
  // The stored bytes follow the order under test, while the expected words below are the same for
  // all orders. The reader has to undo both the byte order and the word order.
  session.store(kAddress, target_bytes(GetParam()).long_long);
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_LongLong), kAddress), DbgPrim_LongLong),
            (Words{2, 1, 0, 0}));
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_UnsignedLongLong), kAddress),
                    DbgPrim_UnsignedLongLong),
            (Words{2, 1, 0, 0}));
}

TEST_P(ReadInWordOrder, DoubleTakesItsWordsInTheTargetsOrder) {
  ValueSession session(GetParam());
  ASSERT_NE(session.state(), nullptr);
  session.store(kAddress, target_bytes(GetParam()).one_point_zero);
  // 1.0 is 0x3FF00000 00000000; the immediate holds the low word first, hence 0 and then
  // 0x3FF00000.
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Double), kAddress), DbgPrim_Double),
            (Words{0, 0x3FF00000, 0, 0}));
}

TEST_P(ReadInWordOrder, WordsHalvesAndBytes) {
  ValueSession session(GetParam());
  ASSERT_NE(session.state(), nullptr);
  session.store(kAddress, target_bytes(GetParam()).int_11223344);
  session.store(kAddress + 5, {0xFF, 0xFF});  // a halfword at an odd address
  session.store(kAddress + 8, {0x80});
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Int), kAddress), DbgPrim_Int)[0], 0x11223344u);
  // Both bytes are 0xFF, so this checks the sign and the odd address, not the byte order. The
  // short becomes -1 across the whole word, while the unsigned short stays 65535.
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Short), kAddress + 5), DbgPrim_Int)[0], 0xFFFFFFFFu);
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_UnsignedShort), kAddress + 5),
                    DbgPrim_UnsignedInt)[0],
            65535u);
  // The same byte 0x80 is extended with its sign as signed char, but plain char is unsigned here
  // and gives 0x80.
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_SignedChar), kAddress + 8), DbgPrim_Int)[0],
            0xFFFFFF80u);
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Char), kAddress + 8), DbgPrim_UnsignedInt)[0],
            0x80u);
}

TEST_P(ReadInWordOrder, FloatsAreWidenedToDoubles) {
  const WordOrder &order = GetParam();
  ValueSession session(order);
  ASSERT_NE(session.state(), nullptr);
  // 1.5f is 0x3FC00000, -2.0f is 0xC0000000.
  Bytes one_and_half = order.big_endian ? Bytes{0x3F, 0xC0, 0, 0} : Bytes{0, 0, 0xC0, 0x3F};
  // Only the byte order matters for these bytes: a single fills one word, so there is no word
  // order to apply within it.
  Bytes minus_two = order.big_endian ? Bytes{0xC0, 0, 0, 0} : Bytes{0, 0, 0, 0xC0};
  session.store(kAddress, one_and_half);
  session.store(kAddress + 4, minus_two);
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Float), kAddress), DbgPrim_Double),
            (Words{0, 0x3FF80000, 0, 0}));
  // Takes the two singles that lie side by side, 1.5 and then -2.0, and widens each on its own.
  // -2.0 as a double is 0xC0000000 00000000, so the last two words are 0 and 0xC0000000.
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_ComplexFloat), kAddress), DbgPrim_ComplexDouble),
            (Words{0, 0x3FF80000, 0, 0xC0000000}));
}

TEST_P(ReadInWordOrder, ComplexDoubleIsTwoDoublesInTheTargetsOrder) {
  ValueSession session(GetParam());
  ASSERT_NE(session.state(), nullptr);
  Bytes one = target_bytes(GetParam()).one_point_zero;
  Bytes both = one;
  // The two halves are each in the target's word order, but the first always comes first; the
  // order is not applied across all four words.
  both.insert(both.end(), one.begin(), one.end());
  session.store(kAddress, both);
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_ComplexDouble), kAddress), DbgPrim_ComplexDouble),
            (Words{0, 0x3FF00000, 0, 0x3FF00000}));
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadInWordOrder, ::testing::ValuesIn(kWordOrders),
                         [](const ::testing::TestParamInfo<WordOrder> &info) { return info.param.name; });

// ---- Codes that do not read ----

struct RefusedCase {
  const char *name;
  Dbg_TypeSpec (*make)(Types &types);
  int result;
};

// A subrange with a record is recognised but not read, so it has an error of its own. Sorts that
// need a record are refused without one. A bit field held in a long long is refused for its
// eight-byte unit, although the field has only three bits.
const RefusedCase kRefusedCases[] = {
    {"long_double", [](Types &) { return Types::primitive(DbgPrim_LongDouble); }, ErrMess_Type},
    {"string_in_target_memory", [](Types &) { return Types::primitive(DbgPrim_String); }, ErrMess_Type},
    {"void", [](Types &) { return Types::primitive(DbgPrim_Void); }, ErrMess_Type},
    {"structure", [](Types &t) { return t.aggregate(DbgSort_Structure, "s", 8, {}); }, ErrMess_Type},
    {"subrange", [](Types &t) { return t.subrange(DbgPrim_Int); }, ErrMess_NotImplemented},
    {"enumeration_without_record", [](Types &) { return dbg_type_of(DbgSort_Enumeration, 0, 0); }, ErrMess_Type},
    {"bit_field_without_record", [](Types &) { return dbg_type_of(DbgSort_BitField, 0, 0); }, ErrMess_Type},
    {"bit_field_in_eight_bytes",
     [](Types &t) { return t.bit_field(Types::primitive(DbgPrim_Int), DbgPrim_LongLong, 3, 4); },
     ErrMess_TypeNotSimple},
};

class ReadRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ReadRefused, AnswersWhy) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // Gives the address readable bytes, so that a refusal can come only from the type.
  session.store(kAddress, Bytes(16, 0));
  Types types;
  EXPECT_EQ(read_result(session, in_memory(GetParam().make(types), kAddress)), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

// ---- Other types in target memory ----

TEST(ReadTarget, PointersFunctionsEnumerationsAndArrays) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  // The first four bytes, lowest first, are 0x12345678. The fifth is for the enumeration, which is
  // read at kAddress + 4.
  session.store(kAddress, {0x78, 0x56, 0x34, 0x12, 0xFE});
  // Any pointer depth turns the read into that of one word with the int code, whatever the type
  // pointed to: here a double would have been eight bytes.
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Double, 2), kAddress), DbgPrim_Int)[0], 0x12345678u);
  EXPECT_EQ(read_ok(session, in_memory(Types::primitive(DbgPrim_Function), kAddress), DbgPrim_Int)[0], 0x12345678u);
  // An array reads as the pointer to its first element it decays to: its
  // address (not the word stored there).
  EXPECT_EQ(read_ok(session, in_memory(types.array(Types::primitive(DbgPrim_Short), 0, 3), kAddress),
                    DbgPrim_Int)[0],
            kAddress);
  // An enumeration reads as its base code.
  EXPECT_EQ(read_ok(session, in_memory(types.enumeration(DbgPrim_Char, "e", {}), kAddress + 4),
                    DbgPrim_UnsignedInt)[0],
            0xFEu);
  // The type name is looked through, and the result has the code of the type under it.
  EXPECT_EQ(read_ok(session, in_memory(types.type_name("word", Types::primitive(DbgPrim_UnsignedInt)), kAddress),
                    DbgPrim_UnsignedInt)[0],
            0x12345678u);
}

// ---- Bit fields ----

struct FieldCase {
  const char *name;
  // The declared type decides whether the field is signed; the unit it is held in is unsigned int
  // throughout.
  int32_t declared;
  uint8_t width;
  // Counted from the lowest bit of the unit.
  uint8_t position;
  uint32_t unit;
  int32_t code;
  uint32_t value;
};

// 0x50 >> 4 is 5, binary 101. As a signed field of three bits its top bit is set, so it is 5 - 8 =
// -3, or 0xFFFFFFFD; unsigned it stays 5. 0x30 gives 011, which is 3 either way. In the last row
// the set bits on both sides must be masked off: 0xFFFFF5FF >> 8 ends in F5, and four bits of that
// are 5. The rows of width 32 matter because shifting a 32-bit word by 32 is undefined in C++.
const FieldCase kFieldCases[] = {
    {"three_bits_signed", DbgPrim_Int, 3, 4, 0x50, DbgPrim_Int, 0xFFFFFFFD},
    {"three_bits_unsigned", DbgPrim_UnsignedInt, 3, 4, 0x50, DbgPrim_UnsignedInt, 5},
    {"three_bits_positive", DbgPrim_Int, 3, 4, 0x30, DbgPrim_Int, 3},
    {"whole_word_signed", DbgPrim_Int, 32, 0, 0x80000001, DbgPrim_Int, 0x80000001},
    {"whole_word_unsigned", DbgPrim_UnsignedInt, 32, 0, 0xFFFFFFFE, DbgPrim_UnsignedInt, 0xFFFFFFFE},
    {"top_bit", DbgPrim_Int, 1, 31, 0x80000000, DbgPrim_Int, 0xFFFFFFFF},
    {"neighbours_ignored", DbgPrim_UnsignedInt, 4, 8, 0xFFFFF5FF, DbgPrim_UnsignedInt, 5},
};

class BitFieldRead : public ::testing::TestWithParam<FieldCase> {};

TEST_P(BitFieldRead, TakesTheFieldsBits) {
  const FieldCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  // Writes the unit lowest byte first, the order of the default session.
  session.store(kAddress, {uint8_t(c.unit), uint8_t(c.unit >> 8), uint8_t(c.unit >> 16), uint8_t(c.unit >> 24)});
  Dbg_TypeSpec field = types.bit_field(Types::primitive(c.declared), DbgPrim_UnsignedInt, c.width, c.position);
  EXPECT_EQ(read_ok(session, in_memory(field, kAddress), c.code)[0], c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, BitFieldRead, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase> &info) { return info.param.name; });

// ---- Immediates, debugger memory, registers, accessors ----

TEST(ReadImmediate, CopiesByWidthAndWidensASingle) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The sevens in these immediates lie beyond the type's width and must not reach the result. The
  // single 0x3FC00000 is 1.5 and widens to two words, so the second word has to be computed and
  // not copied.
  EXPECT_EQ(read_ok(session, immediate(Types::primitive(DbgPrim_Float), {0x3FC00000, 7}), DbgPrim_Double),
            (Words{0, 0x3FF80000, 0, 0}));
  EXPECT_EQ(read_ok(session, immediate(Types::primitive(DbgPrim_Int), {42, 7, 7, 7}), DbgPrim_Int),
            (Words{42, 0, 0, 0}));
  EXPECT_EQ(read_ok(session, immediate(Types::primitive(DbgPrim_LongLong), {1, 2, 7, 7}), DbgPrim_LongLong),
            (Words{1, 2, 0, 0}));
  EXPECT_EQ(read_ok(session, immediate(Types::primitive(DbgPrim_ComplexDouble), {1, 2, 3, 4}),
                    DbgPrim_ComplexDouble),
            (Words{1, 2, 3, 4}));
}

TEST(ReadDebuggerMemory, ReadsHostObjectsByCode) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // As a byte, -2 is 0xFE, and it must come back as 0xFFFFFFFE.
  int8_t byte = -2;
  uint16_t half = 0xFFFE;
  float single = 1.5f;
  uint32_t pair[2] = {5, 6};
  uint32_t word = 9;
  EXPECT_EQ(read_ok(session, in_host(Types::primitive(DbgPrim_SignedChar), &byte), DbgPrim_Int)[0], 0xFFFFFFFEu);
  // The same two bytes are read under both codes: as a short they give 0xFFFFFFFE, as an unsigned
  // short 0xFFFE.
  EXPECT_EQ(read_ok(session, in_host(Types::primitive(DbgPrim_Short), &half), DbgPrim_Int)[0], 0xFFFFFFFEu);
  EXPECT_EQ(read_ok(session, in_host(Types::primitive(DbgPrim_UnsignedShort), &half), DbgPrim_UnsignedInt)[0],
            0xFFFEu);
  EXPECT_EQ(read_ok(session, in_host(Types::primitive(DbgPrim_Float), &single), DbgPrim_Double),
            (Words{0, 0x3FF80000, 0, 0}));
  EXPECT_EQ(read_ok(session, in_host(Types::primitive(DbgPrim_UnsignedLongLong), pair), DbgPrim_UnsignedLongLong),
            (Words{5, 6, 0, 0}));
  // The object is a valid word, so the refusal is due to the code.
  EXPECT_EQ(read_result(session, in_host(Types::primitive(DbgPrim_Bool), &word)), ErrMess_Internal);
  // A null host address is answered with an error instead of being read through.
  EXPECT_EQ(read_result(session, in_host(Types::primitive(DbgPrim_Int), nullptr)), ErrMess_Internal);
}

// A string is the host address of its text, kept whole however wide it is:
// this one needs 48 bits in the 64-bit configuration.  It is never read
// through.
const char *const kFarText =
    reinterpret_cast<const char *>(sizeof(void *) == 4 ? uintptr_t(0x89ABCDEFu) : uintptr_t(0x89AB01234567ull));
// With 8-byte pointers 0x89AB01234567 splits into the low word 0x01234567 and the high word
// 0x89AB. Code that kept just one word would lose the second.
const Words kFarTextWords = sizeof(void *) == 4 ? Words{0x89ABCDEF, 0, 0, 0} : Words{0x01234567, 0x89AB, 0, 0};

TEST(ReadString, TheHostAddressIsKeptWholeThroughReadsCopiesAndConversions) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Dbg_Value value = immediate_text(kFarText);
  EXPECT_EQ(read_ok(session, value, DbgPrim_String), kFarTextWords);
  // The copy must take both words of a string where pointers have 8 bytes, although a string is a
  // single item.
  Dbg_Value copy = {};
  dbg_copy_value(&copy, &value);
  EXPECT_EQ(read_ok(session, copy, DbgPrim_String), kFarTextWords);
  const char *slot = kFarText;  // a string variable of the debugger's memory
  Words words = read_ok(session, in_host(Types::primitive(DbgPrim_String), &slot), DbgPrim_String);
  EXPECT_EQ(words, kFarTextWords);
  // Compares the addresses. A comparison of the texts would read at kFarText, where there is no
  // text.
  EXPECT_EQ(dbg_contents_text(words.data()), kFarText);
  Dbg_ImmediateValue source = {Types::primitive(DbgPrim_String), {}};
  dbg_set_contents_text(source.contents, kFarText);
  uint32_t converted[4] = {};
  // Converting a string to its own code must also keep the whole address and leave the other words
  // at zero.
  ASSERT_EQ(dbg_convert_immediate(&source, DbgPrim_String, converted), 0);
  EXPECT_EQ(Words(converted, converted + 4), kFarTextWords);
}

TEST(ReadRegister, IntegerRegistersOfAFrameAndFloatingRegisters) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The key is the frame and the register number. Register 3 is set for two frames with different
  // contents, so a read that ignored the frame would get the wrong one.
  session.registers[{0, 3}] = {0xDEADBEEF};
  session.registers[{0x7000, 3}] = {5};
  session.registers[{0, 4}] = {0x3FC00000};                         // a single in an integer register
  session.registers[{0, FirstFloatingRegister}] = {0, 0x3FF80000};  // 1.5 in a floating register
  EXPECT_EQ(read_ok(session, in_register(Types::primitive(DbgPrim_Int), 3), DbgPrim_Int)[0], 0xDEADBEEFu);
  EXPECT_EQ(read_ok(session, in_register(Types::primitive(DbgPrim_Int), 3, 0x7000), DbgPrim_Int)[0], 5u);
  // An integer register holds the four bytes of a single, so these bits are widened to a double
  // like those read from memory.
  EXPECT_EQ(read_ok(session, in_register(Types::primitive(DbgPrim_Float), 4), DbgPrim_Double),
            (Words{0, 0x3FF80000, 0, 0}));
  // A floating register already holds a double: it is not widened again.
  EXPECT_EQ(read_ok(session, in_register(Types::primitive(DbgPrim_Float), FirstFloatingRegister), DbgPrim_Double),
            (Words{0, 0x3FF80000, 0, 0}));
  // Register 9 was not given any contents above, and the read reports that instead of answering 0.
  EXPECT_EQ(read_result(session, in_register(Types::primitive(DbgPrim_Int), 9)), ErrMess_BadReg);
}

// An accessor that leaves an immediate location holding 77; writes record
// what they were given.
struct AccessorLog {
  int reads = 0;
  Dbg_ImmediateValue written = {};
};
// The accessor is a bare function with no object of its own, so it leaves its record here. Tests
// share it and must reset it before use.
AccessorLog accessor_log;

int test_accessor(DbgProcessorState *, int direction, void *location, void *value) {
  // Points to the location being resolved, which the accessor may rewrite in place.
  Dbg_Value *where = static_cast<Dbg_Value *>(location);
  if (direction == DbgAccess_Read) {
    // Turns the location into an immediate 77 but leaves its type alone, so the reader still knows
    // how to interpret the word. It gives the read a place to look, not a result: the value
    // argument isn't touched.
    ++accessor_log.reads;
    where->kind = DbgValue_Immediate;
    where->location[0] = 77;
    return 0;
  }
  // Copies the immediate whole, since the pointer need not stay valid after the call.
  accessor_log.written = *static_cast<Dbg_ImmediateValue *>(value);
  return 0;
}

Dbg_Value accessor_value(Dbg_TypeSpec type) {
  Dbg_Value value = {};
  value.type = type;
  value.kind = DbgValue_Accessor;
  // The function's address travels as the first location word; the second is an arbitrary mark
  // that test_accessor does not look at.
  value.location[0] = reinterpret_cast<uintptr_t>(&test_accessor);
  value.location[1] = 0x55;
  return value;
}

TEST(ReadAccessor, TheAccessorsLocationIsRead) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // Clears what earlier tests may have left, so that the count below starts from 0.
  accessor_log = AccessorLog{};
  EXPECT_EQ(read_ok(session, accessor_value(Types::primitive(DbgPrim_UnsignedInt)), DbgPrim_UnsignedInt)[0], 77u);
  // One call is enough: the location it leaves is an immediate, which is read without going back
  // to the accessor.
  EXPECT_EQ(accessor_log.reads, 1);
}

}  // namespace
}  // namespace values_test

// Stores: the conversion table, the target's word orders, every location
// kind with its object-write notices, aggregates and bit fields.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "dbg_errors.h"
#include "value_ops.h"
#include "value_session.h"

namespace values_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

// A notice's words are pointer-sized: they may carry host addresses.
using NoticeWords = std::vector<uintptr_t>;

// Checks what an assignment leaves behind: the bits at the destination, the returned code and the
// announced writes. A test starts its own session, seeds memory where the old contents matter,
// builds a destination and a source, and calls Dbg_Assign or, for single conversions,
// dbg_convert_store. It then reads the agent's memory, a host buffer or the register map, and in
// many cases compares the session's notices. Memory beside or under a destination is often filled
// with 0xAA so that a store that is too long, or should have been refused, shows up.
NoticeWords notice(uintptr_t kind, uintptr_t w1, uintptr_t w2, uintptr_t w3) { return {kind, w1, w2, w3}; }

// Gives plain vectors so that one comparison covers the number, the order and all four words of
// the notices.
std::vector<NoticeWords> notices_of(const ValueSession &session) {
  std::vector<NoticeWords> all;
  for (const Dbg_WrittenObject &object : session.notices) all.push_back(NoticeWords(object.words, object.words + 4));
  return all;
}

// ---- Word orders ----

class StoreInWordOrder : public ::testing::TestWithParam<WordOrder> {};

TEST_P(StoreInWordOrder, LongLongAndDoubleWordsGoInTheTargetsOrder) {
  ValueSession session(GetParam());
  ASSERT_NE(session.state(), nullptr);
  Dbg_Value destination = in_memory(Types::primitive(DbgPrim_LongLong), kAddress);
  // Immediate words are given low first in every target order, so {2, 1} is 0x0000000100000002.
  // The halves differ, so a swap cannot go unseen.
  Dbg_Value source = immediate(Types::primitive(DbgPrim_LongLong), {2, 1});
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(kAddress, 8), target_bytes(GetParam()).long_long);

  destination = in_memory(Types::primitive(DbgPrim_Double), kAddress + 8);
  source = immediate(Types::primitive(DbgPrim_Double), {0, 0x3FF00000});
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(kAddress + 8, 8), target_bytes(GetParam()).one_point_zero);

  destination = in_memory(Types::primitive(DbgPrim_UnsignedInt), kAddress + 16);
  source = immediate(Types::primitive(DbgPrim_UnsignedInt), {0x11223344});
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(kAddress + 16, 4), target_bytes(GetParam()).int_11223344);

  // Every target write is announced with its address and length.
  EXPECT_EQ(notices_of(session), (std::vector<NoticeWords>{notice(1, 0, kAddress, 8), notice(1, 0, kAddress + 8, 8),
                                                           notice(1, 0, kAddress + 16, 4)}));
}

TEST_P(StoreInWordOrder, ReadingBackGivesWhatWasStored) {
  ValueSession session(GetParam());
  ASSERT_NE(session.state(), nullptr);
  Dbg_Value destination = in_memory(Types::primitive(DbgPrim_ComplexDouble), kAddress);
  // Four different words make a swapped or lost one visible. They are bit patterns only and need
  // not be sensible doubles.
  Dbg_Value source = immediate(Types::primitive(DbgPrim_ComplexDouble), {1, 2, 3, 4});
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  Dbg_ImmediateValue back = {};
  // The destination now serves as the source of the read. A swap made both in storing and in
  // loading would cancel out here, so the raw bytes are checked by the test above.
  ASSERT_EQ(Dbg_DereferenceValue(session.state(), &destination, &back), 0);
  EXPECT_EQ(Words(back.contents, back.contents + 4), (Words{1, 2, 3, 4}));
}

// GoogleTest appends the row's name to the test's name, so names must be unique and without spaces
// or dashes. The same goes for the tables below.
INSTANTIATE_TEST_SUITE_P(Orders, StoreInWordOrder, ::testing::ValuesIn(kWordOrders),
                         [](const ::testing::TestParamInfo<WordOrder> &info) { return info.param.name; });

// ---- The conversion table, seen in debugger memory ----

struct ConversionCase {
  const char *name;
  Dbg_TypeSpec destination;
  Dbg_ImmediateValue source;
  // A row with an error code must list two fill words as stored, and the test then expects no
  // notice; a row with 0 expects exactly one.
  int result;
  Words stored;  // host words after the store (they start as 0xAAAAAAAA)
};

// A store narrower than the two host words must leave the rest of this pattern: int 300 is 0x12C,
// its low byte goes into a char, and the first word becomes 0xAAAAAA2C.
const uint32_t kFill = 0xAAAAAAAA;

// name, destination, source, result, stored
// clang-format off
const ConversionCase kConversions[] = {
    {"minus_one_to_unsigned_long_long", Types::primitive(DbgPrim_UnsignedLongLong), scalar(DbgPrim_Int, {0xFFFFFFFF}), 0, {0xFFFFFFFF, 0xFFFFFFFF}},
    {"all_ones_unsigned_to_unsigned_long_long", Types::primitive(DbgPrim_UnsignedLongLong), scalar(DbgPrim_UnsignedInt, {0xFFFFFFFF}), 0, {0xFFFFFFFF, 0}},
    {"short_minus_one_to_long_long", Types::primitive(DbgPrim_LongLong), scalar(DbgPrim_Short, {0xFFFFFFFF}), 0, {0xFFFFFFFF, 0xFFFFFFFF}},
    {"double_3_9_to_long_long", Types::primitive(DbgPrim_LongLong), scalar(DbgPrim_Double, {0x33333333, 0x400F3333}), 0, {3, 0}},
    {"double_minus_2_5_to_long_long", Types::primitive(DbgPrim_LongLong), scalar(DbgPrim_Double, {0, 0xC0040000}), 0, {0xFFFFFFFE, 0xFFFFFFFF}},
    {"all_ones_unsigned_to_double", Types::primitive(DbgPrim_Double), scalar(DbgPrim_UnsignedInt, {0xFFFFFFFF}), 0, {0xFFE00000, 0x41EFFFFF}},
    {"minus_one_to_double", Types::primitive(DbgPrim_Double), scalar(DbgPrim_Int, {0xFFFFFFFF}), 0, {0, 0xBFF00000}},
    {"long_long_minus_one_to_double", Types::primitive(DbgPrim_Double), scalar(DbgPrim_LongLong, {0xFFFFFFFF, 0xFFFFFFFF}), 0, {0, 0xBFF00000}},
    {"unsigned_long_long_all_ones_to_double", Types::primitive(DbgPrim_Double), scalar(DbgPrim_UnsignedLongLong, {0xFFFFFFFF, 0xFFFFFFFF}), 0, {0, 0x43F00000}},
    {"complex_to_double_takes_the_real_part", Types::primitive(DbgPrim_Double), scalar(DbgPrim_ComplexDouble, {0, 0x3FF00000, 0, 0x40000000}), 0, {0, 0x3FF00000}},
    {"double_3_9_to_int", Types::primitive(DbgPrim_Int), scalar(DbgPrim_Double, {0x33333333, 0x400F3333}), 0, {3, kFill}},
    {"double_1e20_to_int_saturates", Types::primitive(DbgPrim_Int), scalar(DbgPrim_Double, {0x78B58C40, 0x4415AF1D}), 0, {0x7FFFFFFF, kFill}},
    {"double_minus_1e20_to_int_saturates", Types::primitive(DbgPrim_Int), scalar(DbgPrim_Double, {0x78B58C40, 0xC415AF1D}), 0, {0x80000000, kFill}},
    {"long_long_to_int_keeps_the_low_word", Types::primitive(DbgPrim_Int), scalar(DbgPrim_LongLong, {5, 1}), 0, {5, kFill}},
    {"int_300_to_char", Types::primitive(DbgPrim_Char), scalar(DbgPrim_Int, {300}), 0, {0xAAAAAA2C, kFill}},
    {"int_to_short", Types::primitive(DbgPrim_Short), scalar(DbgPrim_Int, {0x12345}), 0, {0xAAAA2345, kFill}},
    {"double_1_5_to_float", Types::primitive(DbgPrim_Float), scalar(DbgPrim_Double, {0, 0x3FF80000}), 0, {0x3FC00000, kFill}},
    {"int_3_to_float", Types::primitive(DbgPrim_Float), scalar(DbgPrim_Int, {3}), 0, {0x40400000, kFill}},
    {"double_2_to_pointer", Types::primitive(DbgPrim_Char, 1), scalar(DbgPrim_Double, {0, 0x40000000}), 0, {2, kFill}},
    {"string_to_int", Types::primitive(DbgPrim_Int), scalar(DbgPrim_String, {0x1234}), ErrMess_Type, {kFill, kFill}},
    {"int_to_string", Types::primitive(DbgPrim_String), scalar(DbgPrim_Int, {1}), ErrMess_Type, {kFill, kFill}},
    {"function_code_source", Types::primitive(DbgPrim_Int), scalar(DbgPrim_Function, {1}), ErrMess_Type, {kFill, kFill}},
    {"function_code_destination", Types::primitive(DbgPrim_Function), scalar(DbgPrim_Int, {1}), ErrMess_Type, {kFill, kFill}},
    {"bool_in_debugger_memory", Types::primitive(DbgPrim_Bool), scalar(DbgPrim_Int, {1}), ErrMess_Internal, {kFill, kFill}},
    {"complex_in_debugger_memory", Types::primitive(DbgPrim_ComplexDouble), scalar(DbgPrim_Int, {1}), ErrMess_Internal, {kFill, kFill}},
};
// clang-format on

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// Widening follows the source type: an int of all ones fills both words of a long long, an
// unsigned one leaves the high word 0. A double is cut towards zero, so 3.9 gives 3 and -2.5 gives
// -2, {0xFFFFFFFE, 0xFFFFFFFF}, and one beyond the range of int stops at its limit. A long long is
// not limited that way: {5, 1} stored as int gives 5.
TEST_P(Conversion, StoresTheConvertedValue) {
  const ConversionCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // Eight bytes hold the widest destination that a row expects to succeed. A row that stores
  // something wider needs a larger buffer.
  uint32_t host[2] = {kFill, kFill};
  Dbg_Value destination = in_host(c.destination, host);
  EXPECT_EQ(dbg_convert_store(session.state(), &destination, &c.source, 1), c.result);
  EXPECT_EQ(Words(host, host + 2), c.stored);
  if (c.result == 0) {
    ASSERT_EQ(session.notices.size(), 1u);
    EXPECT_EQ(session.notices[0].words[0], uintptr_t(DbgWritten_DebuggerMemory));
    EXPECT_EQ(session.notices[0].words[1], reinterpret_cast<uintptr_t>(host));
  } else {
    EXPECT_TRUE(session.notices.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Conversion, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<ConversionCase> &info) { return info.param.name; });

TEST(ConvertStore, EnumerationsStoreAsTheirBaseCode) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  uint32_t host = kFill;
  // No enumerators are needed, as the base code alone sets the width: two bytes of ones go in and
  // the upper fill bytes stay, giving 0xAAAAFFFF.
  Dbg_Value destination = in_host(types.enumeration(DbgPrim_Short, "e", {}), &host);
  Dbg_ImmediateValue minus_one = scalar(DbgPrim_Int, {0xFFFFFFFF});
  ASSERT_EQ(dbg_convert_store(session.state(), &destination, &minus_one, 0), 0);
  EXPECT_EQ(host, 0xAAAAFFFFu);
  EXPECT_TRUE(session.notices.empty());  // no notice without the notify flag
}

TEST(ConvertStore, ComplexTargetsTakeAnImaginaryPartOfZero) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Dbg_Value complex_double = in_memory(Types::primitive(DbgPrim_ComplexDouble), kAddress);
  Dbg_ImmediateValue two = scalar(DbgPrim_Int, {2});
  ASSERT_EQ(dbg_convert_store(session.state(), &complex_double, &two, 1), 0);
  // 2.0 is 0x4000000000000000, so in the default little-endian order just its eighth byte is
  // nonzero. The other eight bytes are the imaginary part.
  EXPECT_EQ(session.load(kAddress, 16), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}));
  Dbg_Value complex_float = in_memory(Types::primitive(DbgPrim_ComplexFloat), kAddress + 16);
  Dbg_ImmediateValue one_and_half = scalar(DbgPrim_Double, {0, 0x3FF80000});
  ASSERT_EQ(dbg_convert_store(session.state(), &complex_float, &one_and_half, 1), 0);
  EXPECT_EQ(session.load(kAddress + 16, 8), (Bytes{0, 0, 0xC0, 0x3F, 0, 0, 0, 0}));
}

TEST(ConvertStore, BoolAndLongDoubleAreNotWrittenToTheTarget) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The fill shows that a refusal comes before any of these bytes is written.
  session.store(kAddress, Bytes(8, 0xAA));
  Dbg_ImmediateValue one = scalar(DbgPrim_Int, {1});
  Dbg_Value boolean = in_memory(Types::primitive(DbgPrim_Bool), kAddress);
  Dbg_Value long_double = in_memory(Types::primitive(DbgPrim_LongDouble), kAddress);
  EXPECT_EQ(dbg_convert_store(session.state(), &boolean, &one, 1), ErrMess_Internal);
  EXPECT_EQ(dbg_convert_store(session.state(), &long_double, &one, 1), ErrMess_Internal);
  EXPECT_EQ(session.load(kAddress, 8), Bytes(8, 0xAA));
}

TEST(ConvertStore, AnArrayAssignedToAPointerGivesItsAddress) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  // The text makes the two outcomes differ: loading the array's bytes would give 0x74786574, its
  // address gives 0x3000.
  session.store(0x3000, {'t', 'e', 'x', 't'});
  uint32_t host = kFill;
  Dbg_Value pointer = in_host(Types::primitive(DbgPrim_Char, 1), &host);
  Dbg_Value array = in_memory(types.array(Types::primitive(DbgPrim_Char), 0, 3), 0x3000);
  ASSERT_EQ(Dbg_Assign(session.state(), &pointer, &array), 0);
  EXPECT_EQ(host, 0x3000u);
}

// ---- Other location kinds ----

TEST(StoreImmediate, AnImmediateIsNotStorageAndTheTargetIsNotTouched) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  session.store(0x100, Bytes(4, 0xAA));
  // An immediate whose contents happen to be 0x100: storing into it must not
  // write the target at 0x100.
  Dbg_Value constant = immediate(Types::primitive(DbgPrim_Int), {0x100});
  Dbg_Value seven = immediate(Types::primitive(DbgPrim_Int), {7});
  EXPECT_EQ(Dbg_Assign(session.state(), &constant, &seven), ErrMess_VarReadOnly);
  EXPECT_EQ(session.load(0x100, 4), Bytes(4, 0xAA));
  EXPECT_EQ(constant.location[0], 0x100u);
  EXPECT_TRUE(session.notices.empty());
}

TEST(StoreDebuggerMemory, AStringIsCopiedAndTheOldTextFreed) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The slot's old text has to come from malloc, since the store is expected to release it; the
  // test itself must not free it again.
  char *old_text = static_cast<char *>(malloc(4));
  strcpy(old_text, "old");
  char *slot = old_text;
  const char *source_text = "new text";
  Dbg_Value destination = in_host(Types::primitive(DbgPrim_String), &slot);
  Dbg_Value source = immediate_text(source_text);
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  ASSERT_NE(slot, nullptr);
  // Another address with equal text means a copy was made, and that copy belongs to the slot, so
  // the test frees it at the end.
  EXPECT_NE(slot, source_text);
  EXPECT_STREQ(slot, "new text");
  free(slot);
}

struct AccessorWrite {
  int writes = 0;
  Dbg_ImmediateValue value = {};
};
// The accessor is a plain function with no access to the test's locals, so it reports through this
// object, which a test must reset before use.
AccessorWrite accessor_write;

int writing_accessor(DbgProcessorState *, int direction, void *, void *value) {
  if (direction != DbgAccess_Write) return ErrMess_NotAvailable;
  ++accessor_write.writes;
  // On a write the untyped pointer is a Dbg_ImmediateValue; it is copied so that the test can look
  // at it after the call.
  accessor_write.value = *static_cast<Dbg_ImmediateValue *>(value);
  return 0;
}

TEST(StoreAccessor, TheAccessorTakesTheConvertedValueAndANoticeFollows) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  accessor_write = AccessorWrite{};
  Dbg_Value destination = {};
  destination.type = Types::primitive(DbgPrim_UnsignedShort);
  destination.kind = DbgValue_Accessor;
  destination.location[0] = reinterpret_cast<uintptr_t>(&writing_accessor);
  // A marker the accessor ignores; it has to come back in the notice.
  destination.location[1] = 0x55;
  destination.location[2] = reinterpret_cast<uintptr_t>(session.state());
  Dbg_Value source = immediate(Types::primitive(DbgPrim_Double), {0, 0x40140000});  // 5.0
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(accessor_write.writes, 1);
  // Type and contents must both be converted: the double 5.0 arrives as an unsigned short holding
  // 5.
  EXPECT_EQ(uint32_t(accessor_write.value.type.detail), uint32_t(DbgPrim_UnsignedShort));
  EXPECT_EQ(accessor_write.value.contents[0], 5u);
  // The notice repeats the three location words in their order: function, argument, state.
  EXPECT_EQ(notices_of(session),
            (std::vector<NoticeWords>{notice(4, reinterpret_cast<uintptr_t>(&writing_accessor), 0x55,
                                             reinterpret_cast<uintptr_t>(session.state()))}));
}

TEST(StoreRegister, IntegerAndFloatingRegisters) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The one destination here with a frame of its own; the others use frame address 0, so the map
  // key shows whether the frame was passed on.
  Dbg_Value int_register = in_register(Types::primitive(DbgPrim_Int), 3, 0x7000);
  Dbg_Value float_in_word = in_register(Types::primitive(DbgPrim_Float), 4);
  Dbg_Value double_register = in_register(Types::primitive(DbgPrim_Double), FirstFloatingRegister);
  Dbg_Value int_in_floating = in_register(Types::primitive(DbgPrim_Int), FirstFloatingRegister + 1);
  Dbg_Value complex_register = in_register(Types::primitive(DbgPrim_ComplexDouble), FirstFloatingRegister + 2);
  Dbg_Value two = immediate(Types::primitive(DbgPrim_Int), {2});
  ASSERT_EQ(Dbg_Assign(session.state(), &int_register, &two), 0);
  ASSERT_EQ(Dbg_Assign(session.state(), &float_in_word, &two), 0);
  ASSERT_EQ(Dbg_Assign(session.state(), &double_register, &two), 0);
  // The register's kind limits what it takes: register 32 accepts a double, while 33 refuses an
  // int and 34 a complex, with different codes.
  EXPECT_EQ(Dbg_Assign(session.state(), &int_in_floating, &two), ErrMess_Type);
  EXPECT_EQ(Dbg_Assign(session.state(), &complex_register, &two), ErrMess_Internal);
  // Indexing the map adds an empty entry for a missing key, so a write that never happened shows
  // up as an empty list, not as a crash.
  EXPECT_EQ(session.registers[std::make_pair(0x7000u, 3)], (Words{2}));
  EXPECT_EQ(session.registers[std::make_pair(0u, 4)], (Words{0x40000000}));                              // 2.0f
  // write_frame_register was given {1, 0, 0x40000000} and keeps the words after the form.
  EXPECT_EQ(session.registers[std::make_pair(0u, int(FirstFloatingRegister))], (Words{0, 0x40000000}));  // 2.0
}

TEST(StoreRegister, FloatingRegisterGetsTheDoublesBitsUnchanged) {
  // Signalling NaNs (exponent all ones, top fraction bit clear, fraction not
  // zero) and a quiet one with a payload: the register holds the very bits,
  // the signalling ones are not made quiet on the way.
  const Words kDoubles[] = {
      {0x00000001, 0x7FF00000},  // the smallest signalling NaN
      {0x89ABCDEF, 0xFFF12345},  // a negative signalling NaN with a payload
      {0x00000005, 0x7FF80000},  // a quiet NaN with a payload
  };
  // A new session for each pattern starts with an empty register map, so an earlier value cannot
  // stand in for a lost write.
  for (const Words &bits : kDoubles) {
    ValueSession session;
    ASSERT_NE(session.state(), nullptr);
    Dbg_Value double_register = in_register(Types::primitive(DbgPrim_Double), FirstFloatingRegister);
    Dbg_Value value = immediate(Types::primitive(DbgPrim_Double), bits);
    ASSERT_EQ(Dbg_Assign(session.state(), &double_register, &value), 0);
    // Making a signalling NaN quiet sets bit 19 of the high word: 0xFFF12345 would come back as
    // 0xFFF92345. The high word is printed in hex to tell the patterns apart.
    EXPECT_EQ(session.registers[std::make_pair(0u, int(FirstFloatingRegister))], bits) << std::hex << bits[1];
  }
}

// ---- Aggregates ----

TEST(StoreAggregate, AStructureIsCopiedWordByWord) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec twelve = types.aggregate(DbgSort_Structure, "s", 12, {});
  session.store(0x3000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // Four filled bytes lie beyond the twelve to catch a copy that runs on.
  session.store(0x4000, Bytes(16, 0xAA));
  Dbg_Value destination = in_memory(twelve, 0x4000), source = in_memory(twelve, 0x3000);
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(0x4000, 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xAA, 0xAA, 0xAA, 0xAA}));
  // Each word is announced by itself, in rising address order; there is no single notice for the
  // whole object.
  EXPECT_EQ(notices_of(session),
            (std::vector<NoticeWords>{notice(1, 0, 0x4000, 4), notice(1, 0, 0x4004, 4), notice(1, 0, 0x4008, 4)}));
}

class PartWordAggregate : public ::testing::TestWithParam<WordOrder> {};

// A six-byte structure: the last two bytes are moved alone, and the two
// bytes after the object are neither read into nor written on the target or
// the host.
TEST_P(PartWordAggregate, NothingAfterTheObjectIsTouched) {
  const WordOrder &order = GetParam();
  ValueSession session(order);
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec six = types.aggregate(DbgSort_Structure, "s", 6, {});
  // Bytes 7 and 8 lie after the object; a last word copied whole would carry them into 0x4006 and
  // 0x4007.
  session.store(0x3000, {1, 2, 3, 4, 5, 6, 7, 8});
  session.store(0x4000, Bytes(8, 0xAA));
  Dbg_Value destination = in_memory(six, 0x4000), source = in_memory(six, 0x3000);
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(0x4000, 8), (Bytes{1, 2, 3, 4, 5, 6, 0xAA, 0xAA}));

  uint8_t host[8];
  memset(host, 0xAA, sizeof host);
  Dbg_Value host_object = in_host(six, host);
  ASSERT_EQ(Dbg_Assign(session.state(), &host_object, &source), 0);
  // The whole word in host order (a big-endian target's word reversed on
  // this little-endian host), then the two bytes as the target holds them.
  Bytes expected = order.big_endian ? Bytes{4, 3, 2, 1, 5, 6, 0xAA, 0xAA} : Bytes{1, 2, 3, 4, 5, 6, 0xAA, 0xAA};
  EXPECT_EQ(Bytes(host, host + 8), expected);
}

// Rows 0 and 4 are the two orders without mixed settings. They are picked by index, so reordering
// kWordOrders would change what runs here.
INSTANTIATE_TEST_SUITE_P(Orders, PartWordAggregate, ::testing::Values(kWordOrders[0], kWordOrders[4]),
                         [](const ::testing::TestParamInfo<WordOrder> &info) { return info.param.name; });

TEST(StoreAggregate, FourByteStructuresOfOneRecordAreOneWord) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec four = types.aggregate(DbgSort_Structure, "s", 4, {});
  session.store(0x3000, {1, 2, 3, 4});
  Dbg_Value destination = in_memory(four, 0x4000), source = in_memory(four, 0x3000);
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(0x4000, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(notices_of(session), (std::vector<NoticeWords>{notice(1, 0, 0x4000, 4)}));
}

TEST(StoreAggregate, StructuresOfAnotherRecordOrPlaceAreRefused) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec first = types.aggregate(DbgSort_Structure, "a", 8, {});
  // Same size, same sort and no members: only the name and the identity of the record tell it from
  // the first, and that is enough for a refusal.
  Dbg_TypeSpec second = types.aggregate(DbgSort_Structure, "b", 8, {});
  Dbg_TypeSpec union_type = types.aggregate(DbgSort_Union, "u", 8, {});
  uint8_t host[8] = {};
  Dbg_Value destination = in_memory(first, 0x4000);
  Dbg_Value other_record = in_memory(second, 0x3000), other_sort = in_memory(union_type, 0x3000);
  // from_host has exactly the destination's type and is refused for its place alone.
  Dbg_Value from_host = in_host(first, host), scalar_source = immediate(Types::primitive(DbgPrim_Int), {1});
  EXPECT_EQ(Dbg_Assign(session.state(), &destination, &other_record), ErrMess_Type);
  EXPECT_EQ(Dbg_Assign(session.state(), &destination, &other_sort), ErrMess_Type);
  EXPECT_EQ(Dbg_Assign(session.state(), &destination, &from_host), ErrMess_Type);
  EXPECT_EQ(Dbg_Assign(session.state(), &destination, &scalar_source), ErrMess_Type);
  EXPECT_TRUE(session.notices.empty());
}

TEST(StoreAggregate, ArraysCopyTheirSize) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  // An array record holds no size: three elements of two bytes make six, so the last two bytes are
  // moved without a full word.
  Dbg_TypeSpec three_shorts = types.array(Types::primitive(DbgPrim_Short), 0, 2);
  session.store(0x3000, {1, 2, 3, 4, 5, 6, 7, 8});
  session.store(0x4000, Bytes(8, 0xAA));
  Dbg_Value destination = in_memory(three_shorts, 0x4000), source = in_memory(three_shorts, 0x3000);
  ASSERT_EQ(Dbg_Assign(session.state(), &destination, &source), 0);
  EXPECT_EQ(session.load(0x4000, 8), (Bytes{1, 2, 3, 4, 5, 6, 0xAA, 0xAA}));
}

// ---- Bit fields ----

struct FieldStoreCase {
  const char *name;
  uint8_t width;
  // Counted from the least significant bit: width 3 at position 4 is the mask 0x70.
  uint8_t position;
  uint32_t unit_before;
  uint32_t value;
  uint32_t unit_after;
};

// With the mask 0x70, clearing 0xFFFFFFFF leaves 0xFFFFFF8F, 5 moved up by 4 is 0x50, and 0xFF is
// first cut to 7 and gives 0x70. The last two rows are the edges: a width of 32 cannot have its
// mask made by shifting a 32-bit one by the width, which C++ leaves undefined, and position 31
// reaches the top bit.
const FieldStoreCase kFieldStores[] = {
    {"clear_three_bits", 3, 4, 0xFFFFFFFF, 0, 0xFFFFFF8F},
    {"set_three_bits", 3, 4, 0, 5, 0x50},
    {"value_wider_than_field", 3, 4, 0, 0xFF, 0x70},
    {"whole_word", 32, 0, 0x12345678, 0xCAFEF00D, 0xCAFEF00D},
    {"top_bit", 1, 31, 0, 1, 0x80000000},
};

class BitFieldStore : public ::testing::TestWithParam<FieldStoreCase> {};

TEST_P(BitFieldStore, OnlyTheFieldsBitsChange) {
  const FieldStoreCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  // Lays the word out low byte first, which fits only the default little-endian session used here.
  auto bytes = [](uint32_t word) {
    return Bytes{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
  };
  session.store(kAddress, bytes(c.unit_before));
  Dbg_Value field =
      in_memory(types.bit_field(Types::primitive(DbgPrim_UnsignedInt), DbgPrim_UnsignedInt, c.width, c.position),
                kAddress);
  // The value is passed unshifted and uncut; fitting it to the field is the store's work.
  Dbg_Value source = immediate(Types::primitive(DbgPrim_UnsignedInt), {c.value});
  ASSERT_EQ(Dbg_Assign(session.state(), &field, &source), 0);
  EXPECT_EQ(session.load(kAddress, 4), bytes(c.unit_after));
}

INSTANTIATE_TEST_SUITE_P(Cases, BitFieldStore, ::testing::ValuesIn(kFieldStores),
                         [](const ::testing::TestParamInfo<FieldStoreCase> &info) { return info.param.name; });

}  // namespace
}  // namespace values_test

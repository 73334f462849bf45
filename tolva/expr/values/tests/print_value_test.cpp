// Values as text: scalars through the default and given format texts,
// strings and escapes, function pointers by name, aggregates through the
// element procedure, and element access.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "llsym.h"
#include "print_ops.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "value_ops.h"
#include "value_session.h"

namespace values_test {
namespace print_value_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Splits a word into four bytes, lowest first, the order in which the tests lay a word in target
// memory: 0x3FC00000 becomes 00 00 C0 3F.
Bytes little(uint32_t word) { return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)}; }

// ---- Scalars ----

struct ScalarCase {
  // Used as the suffix of the generated test name, so it must be unique in the table and hold
  // nothing but letters, digits and underscores.
  const char *name;
  // A function and not a finished type, because the table of cases is built before any test body
  // runs, while enumerations, bit fields and the like have to be made in the type table of the
  // running case.
  Dbg_TypeSpec (*make)(Types &types);
  Bytes bytes;         // at kAddress
  const char *format;  // null: the format texts
  // What Dbg_ValToChars must return: 0, or the error code of a value or format that is refused.
  int result;
  // Compared with the whole buffer for failures too, so a failing row with "" also demands that
  // nothing was written before the refusal.
  const char *text;
};

// A primitive needs no type table, so this one constant can serve all the tests.
const Dbg_TypeSpec kInt = Types::primitive(DbgPrim_Int);

// The types of the cases, made in the case's own type table.
template <int32_t Code, uint8_t Depth = 0>
Dbg_TypeSpec primitive(Types &) {
  // The template turns a primitive code, and a pointer depth where one is given, into a plain
  // function of the signature ScalarCase::make expects. The table parameter stays unnamed because
  // a primitive does not use it.
  return Types::primitive(Code, Depth);
}
Dbg_TypeSpec int_type(Types &) { return kInt; }
Dbg_TypeSpec red1_green2(Types &t) { return t.enumeration(DbgPrim_Int, "colour", {{"RED", 1}, {"GREEN", 2}}); }
// Both enumerators have the value 2. The row that uses this type expects GREEN, which fixes the
// rule that the later of two equal enumerators gives the name.
Dbg_TypeSpec red2_green2(Types &t) { return t.enumeration(DbgPrim_Int, "colour", {{"RED", 2}, {"GREEN", 2}}); }
// Paired with the stored value 7, which has no enumerator here: the text then falls back to the
// eight-digit hexadecimal form of an int.
Dbg_TypeSpec red1(Types &t) { return t.enumeration(DbgPrim_Int, "colour", {{"RED", 1}}); }
// Three bits wide, starting at bit 4. The row stores 0x50, so the field is (0x50 >> 4) & 7 = 5 and
// must print as FIVE; the undivided word 0x50 has no enumerator.
Dbg_TypeSpec enumeration_bit_field(Types &t) {
  return t.bit_field(t.enumeration(DbgPrim_UnsignedInt, "e", {{"ONE", 1}, {"FIVE", 5}}), DbgPrim_UnsignedInt, 3, 4);
}
Dbg_TypeSpec function_type(Types &t) { return t.function(kInt, {}); }
Dbg_TypeSpec subrange_type(Types &t) { return t.subrange(DbgPrim_Int); }

// Little-endian values wider than a word.
const Bytes kDouble2_5 = {0, 0, 0, 0, 0, 0, 0x04, 0x40};
// Two doubles one after the other, 1.0 and then 2.0, which print as "(1,2)" by default. With
// "%g|%g" the first conversion takes the first part and the second conversion the second.
const Bytes kComplex1_2 = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40};
// The low word 2 comes first, then the high word 1. In the row with "%x %d" both conversions show
// the whole 64-bit number, in hexadecimal and then in decimal, and not one word apiece.
const Bytes kLongLong = {2, 0, 0, 0, 1, 0, 0, 0};  // 0x100000002

// name, make, bytes, format, result, text
const ScalarCase kScalars[] = {
    {"int_default", int_type, little(42), nullptr, 0, "0x0000002a"},
    {"unsigned_default", primitive<DbgPrim_UnsignedInt>, little(0xFFFFFFFF), nullptr, 0, "0xffffffff"},
    {"signed_byte_default", primitive<DbgPrim_SignedChar>, {0x41}, nullptr, 0, "A"},
    {"unsigned_byte_default", primitive<DbgPrim_Char>, {0x7A}, nullptr, 0, "z"},
    {"float_default", primitive<DbgPrim_Float>, little(0x3FC00000), nullptr, 0, "1.5"},
    {"double_default", primitive<DbgPrim_Double>, kDouble2_5, nullptr, 0, "2.5"},
    {"complex_default", primitive<DbgPrim_ComplexDouble>, kComplex1_2, nullptr, 0, "(1,2)"},
    {"long_long_default", primitive<DbgPrim_LongLong>, kLongLong, nullptr, 0, "0x100000002"},
    {"pointer_default", primitive<DbgPrim_Char, 1>, little(0x8000), nullptr, 0, "0x00008000"},
    {"bool_default", primitive<DbgPrim_Bool>, little(1), nullptr, 0, "0x00000001"},
    {"enumerator_named", red1_green2, little(2), nullptr, 0, "GREEN"},
    {"enumerator_last_of_equal_values", red2_green2, little(2), nullptr, 0, "GREEN"},
    {"enumeration_unnamed_value", red1, little(7), nullptr, 0, "0x00000007"},
    {"bit_field_of_enumeration", enumeration_bit_field, little(0x50), nullptr, 0, "FIVE"},
    {"function", function_type, little(0x8000), nullptr, 0, "Function"},
    // A subrange does not read (it is not decayed like an array).
    {"subrange", subrange_type, little(9), nullptr, ErrMess_NotImplemented, ""},
    {"unsigned_short_default", primitive<DbgPrim_UnsignedShort>, {0xFF, 0xFF}, nullptr, 0, "0x0000ffff"},
    {"short_default", primitive<DbgPrim_Short>, {0xFE, 0xFF}, nullptr, 0, "0xfffffffe"},
    {"given_decimal_with_text", int_type, little(5), "%d items", 0, "5 items"},
    {"given_text_around", int_type, little(5), "[%3d]", 0, "[  5]"},
    {"given_percent", int_type, little(5), "%d%%", 0, "5%"},
    {"given_bare_p", int_type, little(0x1234), "%p", 0, "0x00001234"},
    {"given_p_with_width", int_type, little(0x1234), "%6p", 0, "  1234"},
    {"given_character", int_type, little(65), "<%c>", 0, "<A>"},
    // Every byte through the default "%c" is seen and told from the
    // separators of an aggregate; a format given keeps its meaning.
    {"byte_nul", primitive<DbgPrim_Char>, {0x00}, nullptr, 0, "\\0"},
    {"byte_newline", primitive<DbgPrim_Char>, {0x0A}, nullptr, 0, "\\n"},
    {"byte_tab", primitive<DbgPrim_SignedChar>, {0x09}, nullptr, 0, "\\t"},
    {"byte_escape_control", primitive<DbgPrim_Char>, {0x1B}, nullptr, 0, "\\x1b"},
    {"byte_delete", primitive<DbgPrim_Char>, {0x7F}, nullptr, 0, "\\x7f"},
    {"byte_high", primitive<DbgPrim_Char>, {0xB2}, nullptr, 0, "\\xb2"},
    {"byte_blank", primitive<DbgPrim_Char>, {0x20}, nullptr, 0, "\\x20"},
    {"byte_comma", primitive<DbgPrim_Char>, {0x2C}, nullptr, 0, "\\x2c"},
    {"byte_open_brace", primitive<DbgPrim_Char>, {0x7B}, nullptr, 0, "\\x7b"},
    {"byte_close_brace", primitive<DbgPrim_SignedChar>, {0x7D}, nullptr, 0, "\\x7d"},
    {"byte_equals", primitive<DbgPrim_Char>, {0x3D}, nullptr, 0, "\\x3d"},
    {"byte_backslash", primitive<DbgPrim_Char>, {0x5C}, nullptr, 0, "\\\\"},
    {"byte_double_quote", primitive<DbgPrim_Char>, {0x22}, nullptr, 0, "\""},
    {"byte_apostrophe", primitive<DbgPrim_Char>, {0x27}, nullptr, 0, "'"},
    {"byte_given_around", primitive<DbgPrim_Char>, {0x00}, "<%c>", 0, "<\\0>"},
    {"byte_given_width", primitive<DbgPrim_Char>, {0x41}, "%3c", 0, "  A"},
    {"byte_given_decimal", primitive<DbgPrim_Char>, {0x0A}, "%d", 0, "10"},
    {"given_e_of_int_is_single_bits", int_type, little(0x3FC00000), "%e", 0, "1.500000e+00"},
    {"given_f_of_double", primitive<DbgPrim_Double>, kDouble2_5, "%5.1f!", 0, "  2.5!"},
    {"given_two_parts_of_complex", primitive<DbgPrim_ComplexDouble>, kComplex1_2, "%g|%g", 0, "1|2"},
    {"given_long_long_two_conversions", primitive<DbgPrim_LongLong>, kLongLong, "%x %d", 0, "100000002 4294967298"},
    {"given_refused_letter", int_type, little(5), "%q", ErrMess_BadFormatString, ""},
    {"given_star_refused", int_type, little(5), "%*d", ErrMess_BadFormatString, ""},
    {"given_huge_width_refused", int_type, little(5), "%5000d", ErrMess_BadFormatString, ""},
};

// The fixture adds nothing but the parameter. Session and type table are made inside the test
// body, so no row sees memory or types left by another.
class PrintScalar : public ::testing::TestWithParam<ScalarCase> {};

// Runs one row: the bytes go to kAddress, the type is made, and the value is printed from target
// memory. The rows come in groups: default texts by type, given formats, single bytes with their
// escapes, and formats that are refused.
TEST_P(PrintScalar, PrintsThroughItsFormat) {
  const ScalarCase &c = GetParam();
  ValueSession session;
  // The calls below are all handed this state, so a session that failed to start ends the test
  // here instead of failing later in a less clear place.
  ASSERT_NE(session.state(), nullptr);
  // Declared ahead of the value and alive until the body ends, because the value's type may refer
  // to a record made in this table.
  Types types;
  session.store(kAddress, c.bytes);
  Dbg_Value value = in_memory(c.make(types), kAddress);
  Buffer buffer;
  // The two null arguments are the element procedure and its argument, which a scalar does not
  // need. A null c.format selects the default text for the type.
  EXPECT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, c.format, buffer.get()), c.result);
  EXPECT_EQ(buffer.text(), c.text);
}

// The lambda names the tests after the rows, so a failure reads as int_default and not as a bare
// index.
INSTANTIATE_TEST_SUITE_P(Cases, PrintScalar, ::testing::ValuesIn(kScalars),
                         [](const ::testing::TestParamInfo<ScalarCase> &info) { return info.param.name; });

// Sets texts for the int and pointer classes and prints the same stored word, 42, through both: as
// an int it gives "42!" and as a pointer "at 2a".
TEST(PrintFormats, TheFormatVariablesChooseByClass) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  session.store(kAddress, little(42));
  EXPECT_EQ(dbg_set_format(session.state(), DbgPrim_Int, "%d"), 0);
  EXPECT_EQ(dbg_set_format(session.state(), DbgFormatCode_Pointer, "at %x"), 0);
  // Lands in the same class as DbgPrim_Int and so replaces the "%d" set just before. That is why
  // the int text read back below is "%i!".
  EXPECT_EQ(dbg_set_format(session.state(), 300, "%i!"), 0);  // above the pointer code: the int class
  // Neither a star width nor a null text is accepted, and a refusal must leave the old text in
  // place: the float class still answers "%g" below.
  EXPECT_EQ(dbg_set_format(session.state(), DbgPrim_Float, "%*g"), ErrMess_BadFormatString);
  EXPECT_EQ(dbg_set_format(session.state(), DbgPrim_Float, nullptr), ErrMess_BadFormatString);
  EXPECT_STREQ(dbg_format_text(session.state(), DbgFormat_Int), "%i!");
  EXPECT_STREQ(dbg_format_text(session.state(), DbgFormat_Float), "%g");
  // Both values lie at kAddress and differ in pointer depth alone, so any difference in the
  // printed text comes from the choice of class.
  Dbg_Value number = in_memory(kInt, kAddress), pointer = in_memory(Types::primitive(DbgPrim_Int, 1), kAddress);
  Buffer first, second;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &number, 0, nullptr, nullptr, nullptr, first.get()), 0);
  ASSERT_EQ(Dbg_ValToChars(session.state(), &pointer, 0, nullptr, nullptr, nullptr, second.get()), 0);
  EXPECT_EQ(first.text(), "42!");
  EXPECT_EQ(second.text(), "at 2a");
}

TEST(PrintFormats, ClassesOfCodes) {
  const struct {
    uint32_t code;
    DbgFormatClass format_class;
  } rows[] = {{2, DbgFormat_SignedByte},   {4, DbgFormat_Int},         {5, DbgFormat_Int},
              {6, DbgFormat_UnsignedByte}, {8, DbgFormat_UnsignedInt}, {9, DbgFormat_UnsignedInt},
              {10, DbgFormat_Float},       {11, DbgFormat_Float},      {13, DbgFormat_Complex},
              {14, DbgFormat_Complex},     {15, DbgFormat_String},     {1, DbgFormat_Int},
              {12, DbgFormat_Int},         {16, DbgFormat_Int}};
  // The last three rows, codes 1, 12 and 16, check that codes without a class of their own fall to
  // the int class. The code is streamed so that a failure tells which row it was.
  for (const auto &row : rows) EXPECT_EQ(dbg_format_class(row.code, false), row.format_class) << row.code;
  // With the second argument true the code no longer matters: a double, otherwise in the float
  // class, counts as a pointer.
  EXPECT_EQ(dbg_format_class(DbgPrim_Double, true), DbgFormat_Pointer);
}

// Writes the mode, the first word of the contents and the argument into one text, so a single
// comparison shows all that the printer handed over. An argument of 0 stands for refusal and
// returns before anything is written.
int print_in_angles(DbgProcessorState *, int mode, char *text, const void *contents, uintptr_t arg) {
  if (arg == 0) return ErrMess_NotAvailable;
  sprintf(text, "<%d:%u:%llu>", mode, unsigned(*static_cast<const uint32_t *>(contents)),
          static_cast<unsigned long long>(arg));
  return 0;
}

// The expected "<1:5:9>" reads as mode 1, the word 5 fetched from target memory, and the print
// argument 9. It shows that the procedure receives the contents already read and not the address
// of the value.
TEST(PrintProcedure, APrimitiveWithAPrintProcedureIsPrintedByIt) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  session.store(kAddress, little(5));
  Dbg_Value value = in_memory(kInt, kAddress);
  value.print_proc = print_in_angles;
  value.print_arg = 9;
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "<1:5:9>");
  // Makes the procedure refuse. Its own error code must come back from Dbg_ValToChars unchanged,
  // with the buffer left empty.
  value.print_arg = 0;
  Buffer refused;
  EXPECT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, refused.get()),
            ErrMess_NotAvailable);
  EXPECT_EQ(refused.text(), "");
}

// The print argument is pointer-sized: the address of a text (in the test
// program's image, above 4 GB in the 64-bit configuration) reaches the print
// procedure whole.
const char kArgumentText[] = "from the argument";

// Turns the argument back into a pointer and copies the text it points to. An argument cut to 32
// bits would point elsewhere in a 64-bit program, so the right text proves the full width
// survived.
int print_argument_text(DbgProcessorState *, int, char *text, const void *, uintptr_t arg) {
  strcpy(text, reinterpret_cast<const char *>(arg));
  return 0;
}

TEST(PrintProcedure, TheArgumentCarriesAHostAddressWhole) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  session.store(kAddress, little(5));
  Dbg_Value value = in_memory(kInt, kAddress);
  value.print_proc = print_argument_text;
  value.print_arg = reinterpret_cast<uintptr_t>(kArgumentText);
  Dbg_Value copy = {};
  // The copy is printed and not the original, so both the copying of a value and the call of its
  // print procedure have to keep the whole argument.
  dbg_copy_value(&copy, &value);
  EXPECT_EQ(copy.print_arg, value.print_arg);
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &copy, 0, nullptr, nullptr, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "from the argument");
}

TEST(PrintRegister, AFloatRegisterIsReadAtOnceAsADouble) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The bits of the single-precision number 1.5, held in register 4, the register that the value
  // below names. The printed text must be "1.5", so the float must not be taken for an integer or
  // for half of a double.
  session.registers[{0, 4}] = {0x3FC00000};
  Dbg_Value value = in_register(Types::primitive(DbgPrim_Float), 4);
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "1.5");
}

// ---- Strings ----

struct StringCase {
  const char *name;
  // Ends with its own zero byte where the row has a text; it is empty for the null pointer, which
  // has no target text.
  Bytes text;  // at 0x3000
  // The word stored at kAddress as the value of the char pointer. A 0 prints as NULL without
  // quotes, which tells it from the empty string, printed as two quotes.
  uint32_t pointer;
  const char *printed;
};

const StringCase kStrings[] = {
    {"hi", {'h', 'i', 0}, 0x3000, "\"hi\""},
    {"null_pointer", {}, 0, "NULL"},
    {"escapes", {7, 8, 12, 10, 13, 9, 11, '"', '\\', 0}, 0x3000, "\"\\a\\b\\f\\n\\r\\t\\v\\\"\\\\\""},
    {"byte_200", {'x', 200, 0}, 0x3000, "\"x\\xc8\""},
    {"empty", {0}, 0x3000, "\"\""},
};

class PrintString : public ::testing::TestWithParam<StringCase> {};

// Printing takes two steps through target memory: the pointer is read at kAddress, then the
// characters at 0x3000 up to the zero byte. A byte outside the printable range is written in
// hexadecimal, so 200 becomes \xc8.
TEST_P(PrintString, ACharPointerWithPercentSPrintsTheTargetText) {
  const StringCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  if (!c.text.empty()) session.store(0x3000, c.text);
  session.store(kAddress, little(c.pointer));
  Dbg_Value value = in_memory(Types::primitive(DbgPrim_Char, 1), kAddress);
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, "%s", buffer.get()), 0);
  EXPECT_EQ(buffer.text(), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintString, ::testing::ValuesIn(kStrings),
                         [](const ::testing::TestParamInfo<StringCase> &info) { return info.param.name; });

// A plain test can share the suite name, because the parameterised ones are registered as
// Cases/PrintString. Here no "%s" is given: a debugger string is quoted by default, unlike a char
// pointer, which prints as a number.
TEST(PrintString, ADebuggerStringIsQuotedAndEscaped) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  const char *text = "a\"b\n";
  Dbg_Value value = immediate_text(text);
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "\"a\\\"b\\n\"");
}

// The characters read before the failure stay in the buffer: an opening quote and "ab", with no
// closing quote to suggest that the text was complete.
TEST(PrintString, AnUnreadableTextEndsWithTheReadFailure) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  session.store(0x3000, {'a', 'b'});
  // Begins directly after the 'b'. No zero byte was stored, so the search for the end of the text
  // has to run into this range.
  session.agent().add_unreadable_range(0x3002, 0x100);
  session.store(kAddress, little(0x3000));
  Dbg_Value value = in_memory(Types::primitive(DbgPrim_Char, 1), kAddress);
  Buffer buffer;
  EXPECT_NE(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, "%s", buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "\"ab");
}

// ---- Function pointers ----

struct CodeCase {
  const char *name;
  uint32_t address;
  const char *printed;
};

// Expected texts for the two symbols added in the test, f at 0x8000 and g at 0x8100. For 0x8104
// the nearest symbol below is g, and 0x8104 - 0x8100 gives "+0x4". An exact hit has no offset, and
// 0x10 lies below both symbols and prints as a bare number.
const CodeCase kCodes[] = {
    {"eight_past_f", 0x8008, "@f+0x8"},
    {"at_f", 0x8000, "@f"},
    {"past_g", 0x8104, "@g+0x4"},
    {"below_every_symbol", 0x10, "@0x10"},
};

class PrintCodeAddress : public ::testing::TestWithParam<CodeCase> {};

// Builds a symbol table with two code symbols and prints the same address through both kinds of
// function pointer, then once more with a format text, which must bypass the symbol lookup.
TEST_P(PrintCodeAddress, NamesTheNearestSymbolAtOrBelow) {
  const CodeCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Dbg_SymTable *table = Dbg_NewSymTable(session.state(), "image");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(llsym_add(table, "f", LLKind_QorCode, 0x8000, 0), 0);
  ASSERT_EQ(llsym_add(table, "g", LLKind_QorCode, 0x8100, 0), 0);
  // Comes after the last symbol is added and before the first address is printed.
  llsym_finish_index(table);
  Types types;
  // A function pointer can be typed as the primitive function code at depth 1 or as a function
  // record at depth 1. Both must print the symbol name.
  Dbg_TypeSpec pointers[] = {Types::primitive(DbgPrim_Function, 1), types.function(kInt, {}, 1)};
  for (const Dbg_TypeSpec &type : pointers) {
    Dbg_Value value = immediate(type, {c.address});
    Buffer buffer;
    ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, buffer.get()), 0);
    EXPECT_EQ(buffer.text(), c.printed);
  }
  // With a format text the pointer is a number.
  Dbg_Value value = immediate(Types::primitive(DbgPrim_Function, 1), {c.address});
  Buffer numbered;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, "%x", numbered.get()), 0);
  // Room enough for the eight hexadecimal digits of the largest 32-bit address and the terminator.
  char expected[16];
  sprintf(expected, "%x", unsigned(c.address));
  EXPECT_EQ(numbered.text(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintCodeAddress, ::testing::ValuesIn(kCodes),
                         [](const ::testing::TestParamInfo<CodeCase> &info) { return info.param.name; });

// ---- Aggregates ----

// What the element procedure saw, and when it stops.
struct ElementLog {
  // Calls are counted from 0, so the initial -1 matches none of them and the walk runs to its end.
  int stop_at = -1;  // the call that answers 0
  std::vector<std::string> names;
  std::vector<Dbg_Value> values;
};

// Records the element and writes one bar, then answers 1 to go on or 0 to stop. The bar is written
// on the stopping call as well, so the number of bars in the buffer equals the number of calls.
int log_element(DbgProcessorState *, Dbg_Value *element, const char *name, Dbg_Buf *buffer, void *arg) {
  ElementLog *log = static_cast<ElementLog *>(arg);
  // Taken before the element is appended, so the first call has number 0. The count runs over the
  // life of the log and not over one print, which matters where a log is used for several prints.
  int call = int(log->values.size());
  // Array elements come with a null name, and a std::string must not be built from a null pointer.
  log->names.push_back(name ? name : "<null>");
  // Keeps a copy, because the tests look at the elements after the print has returned.
  log->values.push_back(*element);
  Dbg_StringToBuf(buffer, "|");
  return call == log->stop_at ? 0 : 1;
}

// The lower bound is 1, yet the first element lies at the start of the array: the three addresses
// are 0x3000, 0x3004 and 0x3008. Nothing is stored there, since the walk just places the elements
// and leaves reading to the procedure.
TEST(PrintArray, EachElementGoesToTheProcedure) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_Value value = in_memory(types.array(kInt, 1, 3), 0x3000);
  ElementLog log;
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, log_element, &log, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "|||");
  ASSERT_EQ(log.values.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(log.names[size_t(k)], "<null>");
    EXPECT_EQ(log.values[size_t(k)].kind, DbgValue_TargetMemory);
    EXPECT_EQ(log.values[size_t(k)].location[0], uintptr_t(0x3000 + 4 * k));
    EXPECT_EQ(log.values[size_t(k)].type.detail, uintptr_t(DbgPrim_Int));
  }
}

// An answer of 0 on the first element adds dots after what the procedure wrote, giving "|...". An
// answer of 0 on the second ends the walk without dots and without a call for the third, giving
// "||".
TEST(PrintArray, RefusingTheFirstElementPrintsDots) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_Value value = in_memory(types.array(kInt, 0, 2), 0x3000);
  ElementLog log;
  log.stop_at = 0;
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, log_element, &log, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "|...");
  ElementLog second;
  second.stop_at = 1;
  Buffer stopped;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, log_element, &second, nullptr, stopped.get()), 0);
  EXPECT_EQ(stopped.text(), "||");
}

// Three treatments of a char array without a format: a text of two characters is quoted, a text of
// one character is walked element by element, and an array with a count gives just that many raw
// characters, unquoted and unescaped.
TEST(PrintArray, CharArraysAsText) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec ten_chars = types.array(Types::primitive(DbgPrim_Char), 0, 9);
  session.store(0x3000, {'h', 'i', 0});
  session.store(0x3010, {'h', 0});
  session.store(0x3020, {'a', '\n', 'b', 'c'});
  Dbg_Value text = in_memory(ten_chars, 0x3000), too_short = in_memory(ten_chars, 0x3010),
            counted = in_memory(ten_chars, 0x3020);
  // Limits the text to 'a', newline and 'b'; the stored 'c' must not appear.
  counted.count = 3;
  Buffer quoted, walked, raw;
  ElementLog log;
  // The log is shared by the three prints below, and the dots expected from the second need its
  // first element to be call 0. They therefore also show that the first print did not go through
  // the procedure.
  log.stop_at = 0;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &text, 0, log_element, &log, nullptr, quoted.get()), 0);
  ASSERT_EQ(Dbg_ValToChars(session.state(), &too_short, 0, log_element, &log, nullptr, walked.get()), 0);
  ASSERT_EQ(Dbg_ValToChars(session.state(), &counted, 0, log_element, &log, nullptr, raw.get()), 0);
  EXPECT_EQ(quoted.text(), "\"hi\"");
  EXPECT_EQ(walked.text(), "|...");
  EXPECT_EQ(raw.text(), "a\nb");
  // With a format text the array is walked even when it reads as text.
  Buffer formatted;
  ElementLog all;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &text, 0, log_element, &all, "%c", formatted.get()), 0);
  // The bounds 0 to 9 give ten elements; the walk does not end at the zero byte after "hi".
  EXPECT_EQ(all.values.size(), 10u);
}

// Prints one record from target memory and from a host buffer. Ordinary members keep the kind of
// the object and lie at its address plus their offset, so b is at 0x3004 in the first case; the
// static member ignores the object altogether.
TEST(PrintMembers, EachMemberGoesToTheProcedureWithItsName) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec record = types.aggregate(DbgSort_Structure, "s", 8,
                                        {{"a", 0, kInt},
                                         {"b", 4, Types::primitive(DbgPrim_Short)},
                                         {"shared", 0x5000, Types::primitive(DbgPrim_Double), DbgMember_Static}});
  uint8_t host[8] = {};
  Dbg_Value in_target = in_memory(record, 0x3000), on_host = in_host(record, host);
  for (Dbg_Value *value : {&in_target, &on_host}) {
    ElementLog log;
    Buffer buffer;
    ASSERT_EQ(Dbg_ValToChars(session.state(), value, 0, log_element, &log, nullptr, buffer.get()), 0);
    EXPECT_EQ(log.names, (std::vector<std::string>{"a", "b", "shared"}));
    ASSERT_EQ(log.values.size(), 3u);
    EXPECT_EQ(log.values[0].kind, value->kind);
    EXPECT_EQ(log.values[0].location[0], value->location[0]);
    EXPECT_EQ(log.values[1].location[0], value->location[0] + 4);
    EXPECT_EQ(log.values[1].type.detail, uintptr_t(DbgPrim_Short));
    // A static member lies in target memory at its own address, whatever
    // holds the object, and has the default type.
    EXPECT_EQ(log.values[2].kind, DbgValue_TargetMemory);
    EXPECT_EQ(log.values[2].location[0], 0x5000u);
    // The record declares shared as a double, so this comparison would fail if the declared type
    // were passed on.
    EXPECT_EQ(log.values[2].type.detail, uintptr_t(DbgPrim_Int));
  }
  ElementLog refusing;
  refusing.stop_at = 0;
  Buffer dots;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &in_target, 0, log_element, &refusing, nullptr, dots.get()), 0);
  EXPECT_EQ(dots.text(), "|...");
  // An immediate value has no address from which members could be placed, so the print is refused.
  Dbg_Value as_immediate = immediate(record, {1, 2});
  Buffer refused;
  EXPECT_EQ(Dbg_ValToChars(session.state(), &as_immediate, 0, log_element, &refusing, nullptr, refused.get()),
            ErrMess_BadValueSort);
}

// The text of a value printed alone, or the failure.
std::string value_text(DbgProcessorState *state, Dbg_Value value, int *result) {
  Buffer buffer;
  *result = Dbg_ValToChars(state, &value, 0, nullptr, nullptr, nullptr, buffer.get());
  // Returned on failure too, so the caller has to look at *result before it relies on the text.
  return buffer.text();
}

TEST(PrintMembers, AStaticMemberNoDefinitionPlacesIsItsConstantOrHasNoValueWhereverTheObjectLies) {
  // struct ring { int used; static const int capacity = 8; static int
  // limit; } as another producer writes it: neither static member has a
  // place in the object.
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec record = types.aggregate(DbgSort_Structure, "ring", 4,
                                        {{"used", 0, kInt},
                                         {"capacity", -1, kInt, DbgMember_Constant, 8},
                                         {"limit", -1, kInt, DbgMember_NoValue}});
  session.store(0x3000, little(3));
  uint8_t host[4] = {3, 0, 0, 0};
  // The same record in target memory, in a host buffer and in a register. The two static members
  // must come out alike for all three, since neither depends on where the object is held.
  Dbg_Value in_target = in_memory(record, 0x3000), on_host = in_host(record, host), held = in_register(record, 5);
  for (Dbg_Value *value : {&in_target, &on_host, &held}) {
    // Adds the kind of the holder to failure messages, as the three passes otherwise look the
    // same.
    SCOPED_TRACE(value->kind);
    ElementLog log;
    Buffer buffer;
    ASSERT_EQ(Dbg_ValToChars(session.state(), value, 0, log_element, &log, nullptr, buffer.get()), 0);
    EXPECT_EQ(log.names, (std::vector<std::string>{"used", "capacity", "limit"}));
    ASSERT_EQ(log.values.size(), 3u);
    // Starts at a value that neither check expects, so a result that was not set cannot pass for
    // success.
    int result = -1;
    EXPECT_EQ(value_text(session.state(), log.values[1], &result), "0x00000008");
    EXPECT_EQ(result, 0);
    // Called for its result alone; the text of a member without a value is not checked.
    value_text(session.state(), log.values[2], &result);
    EXPECT_EQ(result, ErrMess_NoVarDef);
  }
  // Taken as elements they are the same, flagged as static members, and
  // neither can be written.
  const struct {
    // Elements are numbered from 1, so 2 is capacity and 3 is limit.
    int32_t n;
    int read;  // the result of reading the member
    uint32_t contents;
    int written;  // the result of assigning 5 to it
  } members[] = {
      {2, 0, 8, ErrMess_VarReadOnly},
      {3, ErrMess_NoVarDef, 0, ErrMess_NoVarDef},
  };
  for (const auto &m : members) {
    SCOPED_TRACE(m.n);
    const char *name = nullptr;
    int32_t flag = -1;
    Dbg_Value member = {};
    ASSERT_EQ(Dbg_NthElementEx(session.state(), &in_target, m.n, &name, &member, &flag), 0);
    EXPECT_EQ(flag, 1);
    Dbg_ImmediateValue read = {};
    EXPECT_EQ(Dbg_DereferenceValue(session.state(), &member, &read), m.read);
    // For limit this also checks that the failed read left the zeroed contents at 0.
    EXPECT_EQ(read.contents[0], m.contents);
    Dbg_Value five = immediate(kInt, {5});
    // The two refusals differ: the constant can be read but not written, while the member without
    // a value gives the same missing-definition error for both.
    EXPECT_EQ(Dbg_Assign(session.state(), &member, &five), m.written);
  }
}

// Taken literally, an offset of -1 would put both members at 0x2FFF, one byte before the union.
// Whole print and single element must agree on 0x3000.
TEST(PrintMembers, AUnionMemberWithoutAnOffsetLiesAtTheStartForEveryReader) {
  // The reader leaves a member without a location at offset -1 (a union
  // member as compilers write it): the whole object printed, one element
  // asked for and a register-held value all place it at offset 0.
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec word =
      types.aggregate(DbgSort_Union, "word", 4, {{"whole", -1, kInt}, {"low", -1, Types::primitive(DbgPrim_Short)}});
  Dbg_Value in_target = in_memory(word, 0x3000);
  ElementLog log;
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &in_target, 0, log_element, &log, nullptr, buffer.get()), 0);
  ASSERT_EQ(log.values.size(), 2u);
  EXPECT_EQ(log.values[0].location[0], 0x3000u);
  EXPECT_EQ(log.values[1].location[0], 0x3000u);
  for (int32_t n : {1, 2}) {
    const char *name = nullptr;
    Dbg_Value member = {};
    ASSERT_EQ(Dbg_NthElementEx(session.state(), &in_target, n, &name, &member, nullptr), 0);
    EXPECT_EQ(member.location[0], 0x3000u) << name;
  }
  Dbg_Value held = in_register(word, 4);
  const char *name = nullptr;
  Dbg_Value member = {};
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &held, 2, &name, &member, nullptr), 0);
  // In a register value the first location word carries the member's offset, so the -1 has to
  // become 0 here as well.
  EXPECT_EQ(member.location[0], 0u) << "a register value takes the member's offset";
}

TEST(PrintSet, SizeAndAddress) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  // The set is described and not read: the text gives its size and its address in hexadecimal,
  // without a leading 0x.
  Dbg_Value value = in_memory(types.set(4), 0x2000);
  Buffer buffer;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "set: (size 4, address 2000)");
  // A set or subrange without a record (as the DWARF 2 reader makes them) is
  // an error, not a read through a null record.
  Dbg_Value no_set = in_memory(dbg_type_of(DbgSort_Set, 0, 0), 0x2000);
  Dbg_Value no_subrange = in_memory(dbg_type_of(DbgSort_Subrange, 0, 0), 0x2000);
  Dbg_Value no_array = in_memory(dbg_type_of(DbgSort_Array, 0, 0), 0x2000);
  // Shared by the three refused prints and checked once after them, so a stray character from any
  // of them would be noticed.
  Buffer refused;
  EXPECT_EQ(Dbg_ValToChars(session.state(), &no_set, 0, nullptr, nullptr, nullptr, refused.get()), ErrMess_Type);
  EXPECT_EQ(Dbg_ValToChars(session.state(), &no_subrange, 0, nullptr, nullptr, nullptr, refused.get()),
            ErrMess_NotImplemented);
  EXPECT_EQ(Dbg_ValToChars(session.state(), &no_array, 0, nullptr, nullptr, nullptr, refused.get()), ErrMess_Type);
  EXPECT_EQ(refused.text(), "");
  int32_t count = -1;
  // Asking for the sort needs no array record: the value still counts as an array, sort 3, with a
  // count of 1.
  EXPECT_EQ(Dbg_TypeSortOfValue(session.state(), &no_array, &count), 3);
  EXPECT_EQ(count, 1);
}

// ---- Sorts and elements ----

TEST(TypeSortOfValue, ScalarsAndAggregatesWithTheirCounts) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  struct Row {
    Dbg_Value value;
    int sort;
    int32_t count;
  };
  // A char array with a count is treated as one text, so its row expects sort 0 and count 1, and
  // neither 3 nor 5 or 10.
  Dbg_Value counted_chars = in_memory(types.array(Types::primitive(DbgPrim_Char), 0, 9), 0);
  counted_chars.count = 5;
  // The expected sorts are 0 for a scalar, 1 for a union, 2 for a structure or class and 3 for an
  // array. Bounds 2 to 5 give 5 - 2 + 1 = 4 elements, an undefined upper bound gives 1, and a type
  // name is followed to the array behind it.
  const Row rows[] = {
      {in_memory(kInt, 0), 0, 1},
      {in_memory(Types::primitive(DbgPrim_Char, 1), 0), 0, 1},
      {in_memory(types.array(kInt, 2, 5), 0), 3, 4},
      {in_memory(types.array(kInt, 2, 0, DbgArray_LowerConstant | DbgArray_UpperUndefined), 0), 3, 1},
      {counted_chars, 0, 1},
      {in_memory(types.aggregate(DbgSort_Structure, "s", 8, {{"a", 0, kInt}, {"b", 4, kInt}}), 0), 2, 2},
      {in_memory(types.aggregate(DbgSort_Class, "c", 4, {{"a", 0, kInt}}), 0), 2, 1},
      {in_memory(types.aggregate(DbgSort_Union, "u", 4, {{"a", 0, kInt}, {"b", 0, kInt}}), 0), 1, 2},
      {in_memory(types.type_name("t", types.array(kInt, 0, 1)), 0), 3, 2},
  };
  for (const Row &row : rows) {
    int32_t count = -1;
    EXPECT_EQ(Dbg_TypeSortOfValue(session.state(), &row.value, &count), row.sort);
    EXPECT_EQ(count, row.count);
  }
}

// Elements are numbered from 1 whatever the bounds: the second int of the array lies at 0x3000 +
// (2 - 1) * 4 = 0x3004. With three elements, both 0 and 4 are refused.
TEST(NthElement, ElementsOfArraysAndPointers) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_Value array = in_memory(types.array(kInt, 0, 2), 0x3000);
  Dbg_Value element = {};
  // Starts as a real text so that the check for null proves the call cleared it.
  const char *name = "unset";
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &array, 2, &name, &element, nullptr), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(element.kind, DbgValue_TargetMemory);
  EXPECT_EQ(element.location[0], 0x3004u);
  EXPECT_EQ(element.type.detail, uintptr_t(DbgPrim_Int));
  EXPECT_EQ(Dbg_NthElementEx(session.state(), &array, 4, &name, &element, nullptr), ErrMess_NoSuchElement);
  EXPECT_EQ(Dbg_NthElementEx(session.state(), &array, 0, &name, &element, nullptr), ErrMess_NoSuchElement);

  // The n-th element of a pointer is the n-th object from where it points.
  session.store(kAddress, little(0x6000));
  Dbg_Value pointer = in_memory(Types::primitive(DbgPrim_Short, 1), kAddress);
  // The pointer is read first, giving 0x6000, and the third short then lies at 0x6000 + (3 - 1) *
  // 2 = 0x6004. The element has one pointer level less than the pointer.
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &pointer, 3, &name, &element, nullptr), 0);
  EXPECT_EQ(element.kind, DbgValue_TargetMemory);
  EXPECT_EQ(element.location[0], 0x6004u);
  EXPECT_EQ(element.type.pointer_depth, 0);
  EXPECT_EQ(element.type.detail, uintptr_t(DbgPrim_Short));

  // A plain number has no elements, so even element 1 is refused.
  Dbg_Value number = in_memory(kInt, kAddress);
  EXPECT_EQ(Dbg_NthElementEx(session.state(), &number, 1, &name, &element, nullptr), ErrMess_NoSuchElement);
}

// Takes members one at a time by number. The flag is 0 for an ordinary member and 1 for a static
// one, whose location is its own target address and not an offset from the object.
TEST(NthElement, MembersWithTheirNamesAndFlags) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  Dbg_TypeSpec record =
      types.aggregate(DbgSort_Structure, "s", 8,
                      {{"a", 0, kInt}, {"b", 4, kInt}, {"shared", 0x5000, kInt, DbgMember_Static}});
  Dbg_Value object = in_memory(record, 0x3000), in_register_object = in_register(record, 5);
  Dbg_Value member = {};
  const char *name = nullptr;
  int32_t flag = -1;
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &object, 2, &name, &member, &flag), 0);
  EXPECT_STREQ(name, "b");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(member.location[0], 0x3004u);
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &object, 3, &name, &member, &flag), 0);
  EXPECT_STREQ(name, "shared");
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(member.kind, DbgValue_TargetMemory);
  EXPECT_EQ(member.location[0], 0x5000u);
  // The static member counts as the third element, so 4 is the first number past the end.
  EXPECT_EQ(Dbg_NthElementEx(session.state(), &object, 4, &name, &member, &flag), ErrMess_NoSuchElement);
  // A register object's member takes the member's offset as its first word.
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &in_register_object, 2, &name, &member, nullptr), 0);
  EXPECT_EQ(member.kind, DbgValue_Register);
  EXPECT_EQ(member.location[0], 4u);
  // Single members of an immediate record are refused with the same error as printing the whole
  // record.
  Dbg_Value as_immediate = immediate(record, {1});
  EXPECT_EQ(Dbg_NthElementEx(session.state(), &as_immediate, 1, &name, &member, nullptr), ErrMess_BadValueSort);
}

}  // namespace
}  // namespace print_value_test
}  // namespace values_test

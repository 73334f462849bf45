// Types described in words and spelled as C++, the check of format texts and
// the comparisons that ignore letter case.
#include <gtest/gtest.h>

#include <string>

#include "dbg_errors.h"
#include "print_ops.h"
#include "value_session.h"

namespace values_test {
namespace {

// make is a plain function pointer, so the lambdas in the table cannot capture anything; what they
// need to build a type comes through the Types argument.
struct WordsCase {
  const char *name;
  Dbg_TypeSpec (*make)(Types &types);
  int result;
  const char *text;
};

// The codes without words fail in two ways: bool and long double have a null entry in the word
// table, and code 40 lies past its end. The bit field prints its position before its size, so
// "4,3" means bit position 4 and a size of 3 bits.
const WordsCase kWordsCases[] = {
    {"pointer_to_pointer_to_int", [](Types &) { return Types::primitive(DbgPrim_Int, 2); }, 0,
     "Pointer to Pointer to Signed integer"},
    {"array_of_unsigned_shorts", [](Types &t) { return t.array(Types::primitive(DbgPrim_UnsignedShort), 0, 3); }, 0,
     "Array of Unsigned half-word (short)"},
    {"array_of_char_pointers", [](Types &t) { return t.array(Types::primitive(DbgPrim_Char, 1), 0, 3); }, 0,
     "Array of Pointer to Unsigned byte (character)"},
    {"signed_byte", [](Types &) { return Types::primitive(DbgPrim_SignedChar); }, 0, "Signed byte (character)"},
    {"unsigned_long_long", [](Types &) { return Types::primitive(DbgPrim_UnsignedLongLong); }, 0,
     "Unsigned long long"},
    {"double_complex", [](Types &) { return Types::primitive(DbgPrim_ComplexDouble); }, 0, "Double complex"},
    {"bool_has_no_words", [](Types &) { return Types::primitive(DbgPrim_Bool); }, ErrMess_Internal, ""},
    {"long_double_has_no_words", [](Types &) { return Types::primitive(DbgPrim_LongDouble); }, ErrMess_Internal, ""},
    {"unknown_code", [](Types &) { return Types::primitive(40); }, ErrMess_Internal, ""},
    {"structure_with_members",
     [](Types &t) {
       // Only names and types reach the text; the offsets 0 and 4 and the size 8 do not.
       return t.aggregate(DbgSort_Structure, "s", 8,
                          {{"a", 0, Types::primitive(DbgPrim_Int)}, {"b", 4, Types::primitive(DbgPrim_Char, 1)}});
     },
     0, "Structure {a: Signed integer; b: Pointer to Unsigned byte (character)}"},
    {"pointer_to_class_has_no_members",
     [](Types &t) {
       // The member list is left out as soon as the type is a pointer, which also keeps a
       // structure that points to itself from being walked again and again.
       return Types::pointer_to(t.aggregate(DbgSort_Class, "c", 4, {{"a", 0, Types::primitive(DbgPrim_Int)}}));
     },
     0, "Pointer to Class"},
    {"empty_union", [](Types &t) { return t.aggregate(DbgSort_Union, "u", 4, {}); }, 0, "Union"},
    {"enumeration", [](Types &t) { return t.enumeration(DbgPrim_Int, "e", {}); }, 0, "Enumeration"},
    {"subrange", [](Types &t) { return t.subrange(DbgPrim_Int); }, 0, "Subrange"},
    {"set", [](Types &t) { return t.set(4); }, 0, "Set"},
    {"typedef", [](Types &t) { return t.type_name("size_t", Types::primitive(DbgPrim_UnsignedInt)); }, 0,
     "Type size_t"},
    {"function",
     [](Types &t) {
       // The result type comes first, then "()(" and the parameter types. The parameter names "s"
       // and "d" do not appear here, though the C++ spelling does show such names.
       return t.function(Types::primitive(DbgPrim_Int),
                         {{Types::primitive(DbgPrim_Char, 1), "s"}, {Types::primitive(DbgPrim_Double), "d"}});
     },
     0, "Signed integer()(Pointer to Unsigned byte (character), Double)"},
    {"bit_field",
     [](Types &t) { return t.bit_field(Types::primitive(DbgPrim_UnsignedInt), DbgPrim_UnsignedInt, 3, 4); }, 0,
     "Unsigned integer:4,3"},
    {"unknown_sort", [](Types &) { return dbg_type_of(12, 0, 0); }, ErrMess_Internal, ""},
};

class TypeInWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(TypeInWords, DescribesTheType) {
  const WordsCase &c = GetParam();
  // Stays in scope until the description is done, because the type made from it can refer to
  // records that the walk reads.
  Types types;
  Dbg_TypeSpec type = c.make(types);
  Buffer buffer;
  EXPECT_EQ(Dbg_TypeToChars(&type, buffer.get()), c.result);
  // Text is appended as the type is walked, so a failure can leave part of a description behind;
  // only a successful text is compared.
  if (c.result == 0) {
    EXPECT_EQ(buffer.text(), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeInWords, ::testing::ValuesIn(kWordsCases),
                         [](const ::testing::TestParamInfo<WordsCase> &info) { return info.param.name; });

// A null declarator asks for the type alone, without a name or the blank before it. The text is
// expected on failure too.
struct SpellingCase {
  const char *name;
  Dbg_TypeSpec (*make)(Types &types);
  const char *declarator;
  int result;
  const char *text;
};

// Array bounds are inclusive, so 0 to 9 spells "[10]" and 0 to 2 spells "[3]". A subrange and a
// complex type have no C++ spelling here, yet they return 0 with a placeholder, while a missing
// record or an unknown code returns an error and still leaves text in the buffer.
const SpellingCase kSpellings[] = {
    {"int_named_n", [](Types &) { return Types::primitive(DbgPrim_Int); }, "n", 0, "int n"},
    {"unnamed_int", [](Types &) { return Types::primitive(DbgPrim_Int); }, nullptr, 0, "int"},
    {"pointer_to_char", [](Types &) { return Types::primitive(DbgPrim_Char, 1); }, "p", 0, "char *p"},
    {"unnamed_pointer", [](Types &) { return Types::primitive(DbgPrim_Double, 2); }, nullptr, 0, "double **"},
    {"array_of_ten_chars", [](Types &t) { return t.array(Types::primitive(DbgPrim_Char), 0, 9); }, "s", 0,
     "char s[10]"},
    {"array_of_pointers", [](Types &t) { return t.array(Types::primitive(DbgPrim_Int, 1), 0, 2); }, "a", 0,
     "int *a[3]"},
    {"array_without_constant_bound",
     [](Types &t) {
       // The upper bound is marked undefined, so its value 0 must not be used: the brackets stay
       // empty instead of reading "[1]".
       return t.array(Types::primitive(DbgPrim_Int), 0, 0, DbgArray_LowerConstant | DbgArray_UpperUndefined);
     },
     "a", 0, "int a[]"},
    {"structure", [](Types &t) { return t.aggregate(DbgSort_Structure, "point", 8, {}); }, "p", 0, "struct point p"},
    {"union_pointer", [](Types &t) { return Types::pointer_to(t.aggregate(DbgSort_Union, "u", 8, {})); }, "q", 0,
     "union u *q"},
    {"enumeration", [](Types &t) { return t.enumeration(DbgPrim_Int, "colour", {}); }, "c", 0, "enum colour c"},
    {"typedef", [](Types &t) { return t.type_name("size_t", Types::primitive(DbgPrim_UnsignedInt)); }, "n", 0,
     "size_t n"},
    {"function",
     [](Types &t) {
       // The declarator stands in parentheses even for a plain function, and each parameter is
       // spelled with its name.
       return t.function(Types::primitive(DbgPrim_Int),
                         {{Types::primitive(DbgPrim_Char, 1), "s"}, {Types::primitive(DbgPrim_Int), "n"}});
     },
     "f", 0, "int(f)(char *s, int n)"},
    {"function_pointer",
     [](Types &t) {
       // The last argument makes this a pointer to the function, and its star goes inside the
       // parentheses, before the name.
       return t.function(Types::primitive(DbgPrim_Void), {{Types::primitive(DbgPrim_Int), "x"}}, 1);
     },
     "fp", 0, "void(*fp)(int x)"},
    {"bit_field",
     [](Types &t) { return t.bit_field(Types::primitive(DbgPrim_UnsignedInt), DbgPrim_UnsignedInt, 3, 4); }, "b", 0,
     "unsigned int b:4,3"},
    {"subrange", [](Types &t) { return t.subrange(DbgPrim_Int); }, "r", 0, "<unsupported> r"},
    {"complex", [](Types &) { return Types::primitive(DbgPrim_ComplexDouble); }, "z", 0, "<unsupported> z"},
    {"record_missing", [](Types &) { return dbg_type_of(DbgSort_Structure, 0, 0); }, "x", ErrMess_Internal,
     "<var->t == ><NULL>x x"},
    {"unknown_sort", [](Types &) { return dbg_type_of(12, 0, 1); }, "x", ErrMess_Internal, "<UNKNOWN> x x"},
    {"unknown_primitive", [](Types &) { return Types::primitive(40); }, "x", ErrMess_Internal, " x"},
};

class CppSpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(CppSpelling, SpellsTheDeclaration) {
  const SpellingCase &c = GetParam();
  Types types;
  Dbg_TypeSpec type = c.make(types);
  Buffer buffer;
  EXPECT_EQ(dbgcpp_type_to_text(&type, c.declarator, buffer.get(), nullptr, nullptr), c.result);
  // Unlike the test of the words, this compares the text for failing rows as well, so the
  // placeholders are part of what is checked.
  EXPECT_EQ(buffer.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, CppSpelling, ::testing::ValuesIn(kSpellings),
                         [](const ::testing::TestParamInfo<SpellingCase> &info) { return info.param.name; });

// A null type still yields readable text: the placeholder is followed by the declarator, and the
// error is returned besides.
TEST(CppSpelling, ANullTypeIsNamedAsSuch) {
  Buffer buffer;
  EXPECT_EQ(dbgcpp_type_to_text(nullptr, "x", buffer.get(), nullptr, nullptr), ErrMess_Internal);
  EXPECT_EQ(buffer.text(), "<var == ><NULL>x");
}

TEST(CppSpelling, AParameterDeclaration) {
  Dbg_DeclItem item = {};
  item.kind = DbgDecl_Variable;
  item.name = "count";
  // Pointer depth 1 gives the star, which is written against the name and not against the type.
  item.type = Types::primitive(DbgPrim_UnsignedShort, 1);
  Dbg_DeclSpec decl = {&item, {0, 0}};
  Buffer buffer;
  EXPECT_EQ(Dbgcpp_ParTypeToChars(&decl, buffer.get()), 0);
  EXPECT_EQ(buffer.text(), "unsigned short *count");
}

struct FormatCase {
  const char *format;
  int result;
};

// The parts of a conversion must come in order: "%l5d" fails because the width follows the length
// letter, and "%lld" because only one such letter is taken. "%5" and "abc%" end before their
// conversion letter. The largest width accepted here is 255 and 300 is refused; the row of twenty
// nines does not fit in 64 bits, so reading the number must not wrap round to a small width.
const FormatCase kFormats[] = {
    {"%08lx", 0},
    {"0x%.8lx", 0},
    {"(%g,%g)", 0},
    {"%c", 0},
    {"%% and %d", 0},
    {"%-+ #5.3e", 0},
    {"%hd %Lf %lX %o %i %u %p %s %E %G", 0},
    {"plain text", 0},
    {"%q", ErrMess_BadFormatString},
    {"%5", ErrMess_BadFormatString},
    {"abc%", ErrMess_BadFormatString},
    {"%l5d", ErrMess_BadFormatString},
    {"%lld", ErrMess_BadFormatString},
    {"%n", ErrMess_BadFormatString},
    // A '*' would take an argument the printer never passes; a width or a
    // precision wider than a conversion's area would not fit it.
    {"%*d", ErrMess_BadFormatString},
    {"%.*f", ErrMess_BadFormatString},
    {"%300d", ErrMess_BadFormatString},
    {"%.1000f", ErrMess_BadFormatString},
    {"%99999999999999999999d", ErrMess_BadFormatString},
    {"%255d", 0},
};

TEST(CheckFormat, AcceptsConversionsOfOneWordOnly) {
  for (const FormatCase &c : kFormats) EXPECT_EQ(dbg_check_format(c.format), c.result) << c.format;
  // The checker refuses a null, so Dbg_ValToChars calls it only when a format is given; there a
  // null means the default format.
  EXPECT_EQ(dbg_check_format(nullptr), ErrMess_BadFormatString);
}

TEST(CompareIgnoringCase, UpperCasesBothCharacters) {
  EXPECT_EQ(Dbg_CIStrCmp("Hello", "hELLO"), 0);
  // The first two letters match, then 'C' - 'D' gives -1.
  EXPECT_LT(Dbg_CIStrCmp("abc", "ABD"), 0);
  // The longer text is greater: at the fourth place 'D' is compared with the terminator, which is
  // 0.
  EXPECT_GT(Dbg_CIStrCmp("abcd", "ABC"), 0);
  // With a count of 3 the differing fourth letters are never reached; with 4, 'X' - 'Y' gives -1.
  EXPECT_EQ(Dbg_CIStrnCmp("abcX", "ABCy", 3), 0);
  EXPECT_NE(Dbg_CIStrnCmp("abcX", "ABCy", 4), 0);
  // '_' lies between the upper- and lower-case letters: both sides are
  // upper-cased before they are compared.
  EXPECT_GT(Dbg_CIStrCmp("_", "a"), 0);
}

TEST(StringHelpers, CopiesOfTexts) {
  char *copy = dbg_strdup("text");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "text");
  // The copy comes from malloc and belongs to the caller, who must free it.
  free(copy);
  EXPECT_EQ(dbg_strdup(nullptr), nullptr);
  // The area is filled beforehand so that the terminator at index 3 can only come from the copy;
  // without it the text would read "abcxxxx".
  char area[8] = "xxxxxxx";
  dbg_copy_chars(area, "abcdef", 3);
  EXPECT_STREQ(area, "abc");
}

}  // namespace
}  // namespace values_test

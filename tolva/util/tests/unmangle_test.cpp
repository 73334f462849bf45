// Tests of the name demangler: the name and type grammars, every operator
// code, the flags, abbreviations, templates, buffers, and hostile names.
#include "unmangle.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char *mangled;
  int flags;
  const char *expected;  // NULL: not mangled or malformed
};

void expect_cases(const Case *cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case &c = cases[i];
    char buffer[512];
    int result = unmangle3(c.mangled, buffer, sizeof buffer, c.flags);
    if (!c.expected) {
      EXPECT_EQ(result, 0) << c.mangled << " flags " << c.flags;
      continue;
    }
    EXPECT_EQ(result, int(strlen(c.expected)) + 1) << c.mangled << " flags " << c.flags;
    EXPECT_STREQ(buffer, c.expected) << c.mangled << " flags " << c.flags;
  }
}

TEST(Unmangle, MembersConstructorsDestructorsAndStatics) {
  const Case cases[] = {
      {"f__1AFv", 0, "A::f()"},
      {"__ct__1AFi", 0, "A::A(int)"},
      {"__dt__1AFv", 0, "A::~A()"},
      {"__pl__1AFRC1A", 0, "A::operator+(const A&)"},
      {"f__Q2_1N1CSFPCcT1", 0, "static N::C::f(const char*, const char*)"},
      {"f__Q2_1N1CSFPCcT1", 0x02, "N::C::f(const char*, const char*)"},
      {"x__1AS", 0, "static A::x"},
      {"get__1ACFv", 0, "A::get() const"},
      {"get__1ACVFv", 0, "A::get() const volatile"},
      {"get__1AVFi", 0, "A::get(int) volatile"},
      {"f__Fv", 0, "f()"},
      {"x__1A", 0, "A::x"},
      {"f___1AFv", 0, "A::f_()"},       // the separator moves over further underscores
      {"f__7@123_AbFv", 0, "Ab::f()"},  // a local class loses its prefix
      {"f__Q2_1N1CFv", 0, "N::C::f()"},
      {"f__Qa_1A1B1C1D1E1F1G1H1I1JFv", 0, "A::B::C::D::E::F::G::H::I::J::f()"},
      {"f__Q12_1A1B1C1D1E1F1G1H1I1J1K1LFv", 0, "A::B::C::D::E::F::G::H::I::J::K::L::f()"},
      {"__opi__1AFv", 0, "A::operator int()"},
      {"__opPCc__1ACFv", 0, "A::operator const char*() const"},
      {"__nw__FUi", 0, "operator new(unsigned int)"},
      {"__pl", 0, "operator+"},  // an operator code standing alone
  };
  expect_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Unmangle, FlagsLeaveOutParts) {
  const Case cases[] = {
      {"f__1AFv", 0x01, "f()"},         {"f__1AFv", 0x04, "A::f"},
      {"f__1AFv", 0x20, "A()"},         {"f__1AFv", 0x24, "A"},
      {"f__Q2_1N1CFi", 0x01, "f(int)"}, {"f__Q2_1N1CFi", 0x20, "N::C(int)"},
      {"__ct__1AFi", 0x01, "A(int)"},   {"__ct__1AFi", 0x20, "A(int)"},
      {"get__1ACFv", 0x04, "A::get"},   {"__pl", 0x20, ""},
  };
  expect_cases(cases, sizeof cases / sizeof cases[0]);
}

// Every operator code, as the member name "__" code of class A.
TEST(Unmangle, EveryOperatorCode) {
  const struct {
    const char *code;
    const char *text;
  } operators[] = {
      {"ml", "*"},      {"md", "%"},       {"mi", "-"},          {"rs", ">>"},        {"ne", "!="},
      {"gt", ">"},      {"ge", ">="},      {"or", "|"},          {"aa", "&&"},        {"nt", "!"},
      {"pp", "++"},     {"as", "="},       {"apl", "+="},        {"aml", "*="},       {"amd", "%="},
      {"ars", ">>="},   {"aor", "|="},     {"cm", ","},          {"dv", "/"},         {"pl", "+"},
      {"ls", "<<"},     {"eq", "=="},      {"lt", "<"},          {"le", "<="},        {"ad", "&"},
      {"er", "^"},      {"oo", "||"},      {"co", "~"},          {"mm", "--"},        {"rf", "->"},
      {"ami", "-="},    {"adv", "/="},     {"als", "<<="},       {"aad", "&="},       {"aer", "^="},
      {"rm", "->*"},    {"cl", "()"},      {"vc", "[]"},         {"nw", " new"},      {"nwa", " new[]"},
      {"na", " new[]"}, {"dl", " delete"}, {"dla", " delete[]"}, {"da", " delete[]"},
  };
  for (const auto &op : operators) {
    std::string mangled = std::string("__") + op.code + "__1AFv";
    std::string expected = std::string("A::operator") + op.text + "()";
    char buffer[64];
    EXPECT_EQ(unmangle3(mangled.c_str(), buffer, sizeof buffer, 0), int(expected.size()) + 1) << mangled;
    EXPECT_EQ(std::string(buffer), expected) << mangled;
  }
}

TEST(Unmangle, TypesQualifiersAndDeclarators) {
  const Case cases[] = {
      {"f__Fbcdfilrswx", 0, "f(bool, char, double, float, int, long, long double, short, wchar_t, long long)"},
      {"f__Fie", 0, "f(int, ...)"},
      {"f__FUcScUl", 0, "f(unsigned char, signed char, unsigned long)"},
      {"f__FCUl", 0, "f(const unsigned long)"},
      {"f__FPPc", 0, "f(char**)"},
      {"f__FPCc", 0, "f(const char*)"},
      {"f__FCPc", 0, "f(char*const)"},
      {"f__FPCPc", 0, "f(char*const*)"},
      {"f__FCVPc", 0, "f(char*const volatile)"},
      {"f__FRCi", 0, "f(const int&)"},
      {"f__FPVKCi", 0, "f(__packed const volatile int*)"},
      {"f__FRCQ2_1N1C", 0, "f(const N::C&)"},
      {"f__FPFi_v", 0, "f(void (*)(int))"},
      {"f__FPFPFi_v_v", 0, "f(void (*)(void (*)(int)))"},
      {"f__FRA3_i", 0, "f(int (&)[3])"},
      {"f__FA3_A4_i", 0, "f(int [3][4])"},
      {"f__FPA10_i", 0, "f(int (*)[10])"},
      {"f__FM1AFv_i", 0, "f(int (A::*)())"},
      {"f__FM1Ai", 0, "f(int A::*)"},
      {"f__FM1APi", 0, "f(int* A::*)"},
      {"f__FPCcN21", 0, "f(const char*, const char*, const char*)"},
      {"f__FiT1T1", 0, "f(int, int, int)"},
      {"f__FiT2", 0, nullptr},   // parameter 2 does not exist yet
      {"f__FiN11", 0, nullptr},  // a count below 2
      {"f__FiN2", 0, nullptr},   // no parameter number
      {"f__FPT1", 0, nullptr},   // 'T' stands only for a whole parameter
      {"f__Fz", 0, nullptr},     // not a type code
      {"f__FPFi", 0, nullptr},   // a function type without '_' and result
  };
  expect_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Unmangle, TemplatesAndAbbreviations) {
  const Case cases[] = {
      {"f__F8A__tX10Y", 0, "f(A<10>)"},
      {"f__F8A__tXn5Y", 0, "f(A<-5>)"},
      {"f__F9A__tiXn5Y", 0, "f(A<int, -5>)"},
      {"f__F10A__t5B__ti", 0, "f(A<B<int> >)"},
      {"f__F10A__tX3gvdY", 0, "f(A<gvd>)"},         // a name that does not demangle
      {"f__F14A__tX7g__1AFvY", 0, "f(A<A::g()>)"},  // a name that does
      {"f__F6A__tzz", 0, "f(A__tzz)"},              // arguments that do not parse
      // a name length too large for the name: the arguments do not parse
      {"f__F27A__tX99999999999999999999aY", 0, "f(A__tX99999999999999999999aY)"},
      {"f__tFi_<i>__1AFv", 0, "A::f<int>()"},
      {"f__tFi_<i>__1AFv", 0x40, "A::f()"},
      {"f__tFi_<i__1AFv", 0, nullptr},  // "_<" without '>'
      {"f__tFi__1AFv", 0, "A::f(int)()"},
      {"f__tFi__1AFv", 0x04, "A::f"},
      {"f__tFi__1AFv", 0x40, "A::f()"},
      {"__lt__tFi_<i>__1AFv", 0, "A::operator< <int>()"},
      {"__ct__8A__tX10YFv", 0, "A<10>::A()"},
      {"f__1AFP48basic_string__tc15char_traits__tc13allocator__tc", 0,
       "A::f(basic_string<char, char_traits<char>, allocator<char> >*)"},
      {"f__1AFP48basic_string__tc15char_traits__tc13allocator__tc", 0x08, "A::f(string*)"},
      {"f__1AFP48basic_string__tc15char_traits__tc13allocator__tc", 0x10, "A::f(string*)"},
      {"f__FR34basic_ostream__tc15char_traits__tc", 0x08, "f(ostream&)"},
      {"f__FR34basic_istream__tc15char_traits__tc", 0x08, "f(istream&)"},
      {"f__FR30basic_ios__tc15char_traits__tc", 0x08, "f(ios&)"},
      {"f__FR36basic_streambuf__tc15char_traits__tc", 0x08, "f(streambuf&)"},
      {"f__FR34basic_ostream__tc15char_traits__tc", 0, "f(basic_ostream<char, char_traits<char> >&)"},
      {"f__F11complex__tf", 0x10, "f(float_complex)"},
      {"f__F11complex__td", 0x10, "f(double_complex)"},
      {"f__F11complex__tf", 0x08, "f(complex<float>)"},  // complex needs flag 0x10
  };
  expect_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Unmangle, NamesThatAreNotMangledOrAreMalformed) {
  const Case cases[] = {
      {"main", 0, nullptr},         {"__main", 0, nullptr},   {"", 0, nullptr},
      {"f__", 0, nullptr},          {"f__x", 0, nullptr},     {"f__1AX", 0, nullptr},
      {"__ctor__1AFv", 0, nullptr}, {"__ct__Fv", 0, nullptr},  // a constructor needs a class
      {"__xy__1AFv", 0, nullptr},                              // not an operator code
      {"f__5A", 0, nullptr},                                   // a class name longer than the rest
      {"f__1AFi_v", 0, nullptr},                               // the name is not wholly consumed
      {"f__Q1_1A1BFv", 0, nullptr},                            // a qualified count of 1
  };
  expect_cases(cases, sizeof cases / sizeof cases[0]);
  EXPECT_EQ(unmangle3(nullptr, nullptr, 0, 0), 0);
}

// A text that does not fit is cut: the buffer holds as much as fitted and a
// terminator in its last byte, and the answer is still the full length plus 1
// (7 for A::f()), which tells the caller it was cut.  Every size from none to
// the full one.
TEST(Unmangle, ATextThatDoesNotFitIsCutAndSized) {
  const char *expected[] = {"", "A", "A:", "A::", "A::f", "A::f(", "A::f()"};
  for (int size = 1; size <= 7; ++size) {
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(unmangle3("f__1AFv", buffer, size, 0), 7) << size;
    EXPECT_STREQ(buffer, expected[size - 1]) << size;
    EXPECT_EQ(buffer[size], 'x') << "wrote past the buffer of " << size;
  }
  char buffer[64];
  EXPECT_EQ(unmangle3("f__1AFv", buffer, sizeof buffer, 0), 7);
  EXPECT_STREQ(buffer, "A::f()");
  // No buffer at all, or one of no bytes: only the size is answered.
  EXPECT_EQ(unmangle3("f__1AFv", nullptr, 0, 0), 7);
  char untouched = 'x';
  EXPECT_EQ(unmangle3("f__1AFv", &untouched, 0, 0), 7);
  EXPECT_EQ(untouched, 'x');
}

TEST(Unmangle, OrNameFallsBackToTheName) {
  char buffer[16];
  const char *mangled = "f__1AFv";
  EXPECT_EQ(unmangle3_or_name(mangled, buffer, sizeof buffer, 0), buffer);
  EXPECT_STREQ(buffer, "A::f()");
  EXPECT_EQ(unmangle3_or_name(mangled, buffer, 4, 0), mangled);  // did not fit
  const char *plain = "main";
  EXPECT_EQ(unmangle3_or_name(plain, buffer, sizeof buffer, 0), plain);
  strcpy(buffer, "junk");
  EXPECT_EQ(unmangle3_or_name(plain, buffer, sizeof buffer, 0x20), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(unmangle3_or_name(plain, nullptr, 0, 0x20), "");
}

// Names built to exhaust the stack, the heap or a length counter are
// malformed, not fatal.
TEST(Unmangle, HostileNamesAreMalformed) {
  std::string many_pointers = "f__F" + std::string(100000, 'P') + "i";
  std::string deep_functions = "f__F";
  for (int i = 0; i < 5000; ++i) deep_functions += "PF";
  deep_functions += "i";
  for (int i = 0; i < 5000; ++i) deep_functions += "_v";
  // Each level's list holds the level below ten times ("N91" copies it nine
  // more): 10^6 copies of "int" at six levels.
  std::string exponential = "f__F";
  for (int i = 0; i < 6; ++i) exponential += "PF";
  exponential += "iN91";
  for (int i = 0; i < 6; ++i) exponential += "_vN91";
  std::string long_member = std::string(200000, 'a') + "__1AFv";
  std::string deep_templates = "f__F";
  {
    // Class templates nested 200 deep, each length computed from the inner one.
    std::string inner = "i";
    for (int i = 0; i < 200; ++i) {
      std::string cls = "A__t" + inner;
      inner = std::to_string(cls.size()) + cls;
    }
    deep_templates += inner;
  }
  const char *names[] = {
      many_pointers.c_str(),  deep_functions.c_str(),      exponential.c_str(), long_member.c_str(),
      deep_templates.c_str(), "f__F99999999999999999999A", "f__F4294967297A",
  };
  for (const char *name : names) {
    char buffer[64];
    EXPECT_EQ(unmangle3(name, buffer, sizeof buffer, 0), 0) << std::string(name).substr(0, 40);
  }
}

// The export table is a Windows matter.
#ifdef _WIN32
TEST(Unmangle, IsExportedFromTheLibrary) {
  HMODULE library = LoadLibraryA("tolva.dll");
  ASSERT_NE(library, nullptr);
  using Entry = int (*)(const char *, char *, int, int);
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void *>(GetProcAddress(library, "unmangle3")));
  ASSERT_NE(entry, nullptr);
  char buffer[16];
  EXPECT_EQ(entry("__dt__1AFv", buffer, sizeof buffer, 0), 8);
  EXPECT_STREQ(buffer, "A::~A()");
  FreeLibrary(library);
}
#endif

}  // namespace

// CString: formatting (the "I64" forms, positional arguments), the resource
// chain, and the edits whose index arithmetic is easy to get wrong.
#include <gtest/gtest.h>

#include "framework.h"
#include "test_extension.h"

namespace framework_strings_test {

// One formatting case: make builds the text and expected is what it must be. A null expected
// stands for the long case, whose 300 letters and a bar are built in the loop instead.
struct FormatCase {
  const char *name;
  CString (*make)();
  const char *expected;
};

// Passes its variable arguments on to FormatV. Nothing converts them to what the format names, so
// callers must pass the exact width, which is why the cases cast to LONGLONG and ULONGLONG.
CString format(const char *fmt, ...) {
  CString s;
  va_list args;
  va_start(args, fmt);
  s.FormatV(fmt, args);
  va_end(args);
  return s;
}

TEST(StringFormat, I64FormsAreTheSameInEveryConfiguration) {
  // The width 8 is a minimum: the six digits of 0xABCDEF get two zeros, while sixteen digits are
  // printed whole. In the "high word" case the low 32 bits are all zero, so reading only half of
  // the argument would print 0.
  const FormatCase cases[] = {
      {"minus one", [] { return format("%I64d", LONGLONG(-1)); }, "-1"},
      {"hex padded", [] { return format("0x%08I64X", ULONGLONG(0xABCDEF)); }, "0x00ABCDEF"},
      {"hex full width", [] { return format("0x%08I64X", ULONGLONG(0x123456789ABCDEF0ull)); }, "0x123456789ABCDEF0"},
      {"left in ten", [] { return format("[%-10I64d]", LONGLONG(42)); }, "[42        ]"},
      {"high word", [] { return format("%I64d", LONGLONG(0x100000000ll)); }, "4294967296"},
      // The argument after a 64-bit one is read from the right place.
      {"then a text", [] { return format("%I64d %s %d", LONGLONG(-2), "x", 7); }, "-2 x 7"},
      {"long text", [] { return format("%s|", CString('z', 300).operator LPCSTR()); }, nullptr},
  };
  for (const FormatCase &c : cases) {
    CString got = c.make();
    if (c.expected)
      EXPECT_STREQ(got, c.expected) << c.name;
    else
      EXPECT_EQ(got, CString('z', 300) + "|") << c.name;
  }
}

TEST(StringFormat, PositionalArgumentsFollowTheirNumbers) {
  CString s;
  s.FormatMessage("Processor %1 raised an exception.\nCause: %2", "Corvel", "data abort");
  EXPECT_STREQ(s, "Processor Corvel raised an exception.\nCause: data abort");
  // Arguments are chosen by number, so they may come out of order or more than once, and a doubled
  // percent sign gives a single one.
  s.FormatMessage("%2 before %1, %1 again, 100%%", "one", "two");
  EXPECT_STREQ(s, "two before one, one again, 100%");
  CString t;
  LPCSTR args[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  AfxFormatStrings(t, "%9%8%1", args, 9);
  EXPECT_STREQ(t, "iha");
  // The count decides, not the array: args[2] holds "c", but with a count of 2 the third argument
  // is missing.
  AfxFormatStrings(t, "[%3]", args, 2);  // missing argument: empty
  EXPECT_STREQ(t, "[]");
}

TEST(StringResources, TextsComeThroughTheChain) {
  CString s;
  EXPECT_TRUE(s.LoadString(IDS_EXTENSION_ONLY));
  EXPECT_STREQ(s, "Held by the extension library");
  // The program is searched before the extension library.
  EXPECT_TRUE(s.LoadString(IDS_SHADOWED));
  EXPECT_STREQ(s, "The program's text");
  // The framework library's own texts come last.
  EXPECT_STREQ(CString(MAKEINTRESOURCEA(AFX_IDS_IDLEMESSAGE)), "For Help, press F1");
  // The string held the program's text until now; a failed load must empty it, not leave the old
  // text behind.
  EXPECT_FALSE(s.LoadString(40999));
  EXPECT_TRUE(s.IsEmpty());
  CString f;
  AfxFormatString2(f, AFX_IDP_PARSE_INT_RANGE, "1", "10");
  EXPECT_STREQ(f, "Please enter an integer between 1 and 10.");
}

TEST(StringResources, SwitchedResourceModuleIsSearchedFirst) {
  HINSTANCE hExtension = GetModuleHandleA("fw_test_extension.dll");
  ASSERT_NE(hExtension, nullptr);
  // The previous handle is kept and put back below, because the resource module stays switched for
  // later lookups. The checks in between are EXPECTs, which don't return early, so the restoring
  // line is reached even when one fails.
  HINSTANCE hOld = AfxGetResourceHandle();
  AfxSetResourceHandle(hExtension);
  CString s;
  EXPECT_TRUE(s.LoadString(IDS_SHADOWED));
  EXPECT_STREQ(s, "The extension's text");
  AfxSetResourceHandle(hOld);
  EXPECT_TRUE(s.LoadString(IDS_SHADOWED));
  EXPECT_STREQ(s, "The program's text");
}

TEST(StringEdits, PartsSearchesAndReplacements) {
  // 16 characters: the first "alpha" at 0 to 4, "beta" at 6 to 9, the second "alpha" at 11 to 15.
  // Counts past the end are cut, so Mid(14, 9) gives the two characters left, and a start at or
  // past the end gives an empty string or -1.
  CString s("alpha beta alpha");
  EXPECT_STREQ(s.Left(5), "alpha");
  EXPECT_STREQ(s.Left(99), "alpha beta alpha");
  EXPECT_STREQ(s.Mid(6, 4), "beta");
  EXPECT_STREQ(s.Mid(14, 9), "ha");
  EXPECT_STREQ(s.Mid(20), "");
  EXPECT_STREQ(s.Right(5), "alpha");
  EXPECT_EQ(s.Find('a'), 0);
  EXPECT_EQ(s.Find('a', 1), 4);
  EXPECT_EQ(s.Find("alpha", 1), 11);
  EXPECT_EQ(s.Find("gamma"), -1);
  EXPECT_EQ(s.Find('a', 16), -1);
  EXPECT_EQ(s.ReverseFind('b'), 6);
  EXPECT_EQ(s.ReverseFind('z'), -1);

  CString r(s);
  EXPECT_EQ(r.Replace("alpha", "A"), 2);
  EXPECT_STREQ(r, "A beta A");
  EXPECT_STREQ(s, "alpha beta alpha");  // copies are independent
  EXPECT_EQ(r.Replace("A", "AAA"), 2);  // the new text is not searched again
  EXPECT_STREQ(r, "AAA beta AAA");
  // Only the six capitals count; the small letter in "beta" stays, since the search heeds case.
  EXPECT_EQ(r.Replace('A', 'b'), 6);

  CString t(" \t padded \r\n");
  t.TrimLeft();
  EXPECT_STREQ(t, "padded \r\n");
  t.TrimRight();
  EXPECT_STREQ(t, "padded");
  CString u("xxkeepxx");
  u.TrimLeft('x');
  u.TrimRight("x");
  EXPECT_STREQ(u, "keep");

  EXPECT_EQ(CString("Abc").CompareNoCase("aBC"), 0);
  EXPECT_LT(CString("Abc").Compare("abc"), 0);
  CString m("MiXeD");
  m.MakeUpper();
  EXPECT_STREQ(m, "MIXED");
  m.MakeLower();
  EXPECT_STREQ(m, "mixed");
  // A character with a count repeats it, while a text with a count takes that many characters from
  // its start.
  EXPECT_STREQ(CString('-', 3) + "x" + CString("y", 1), "---xy");
}

TEST(StringEdits, DirectBufferAndSystemStrings) {
  CString s("ab");
  LPSTR p = s.GetBuffer(10);
  lstrcpyA(p, "written");
  // Without an argument, ReleaseBuffer takes the length from the terminating zero, so the text
  // written must have one: "written" gives 7. Until this call the string's length doesn't match
  // its buffer.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 7);
  // Asking for 0 characters still gives the whole existing text to edit. The zero put at index 3
  // shortens "written" to "wri" at the release.
  p = s.GetBuffer(0);
  p[3] = '\0';
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "wri");
  s.GetBuffer(5);
  // An explicit length is taken as it stands, with no search for a zero.
  s.ReleaseBuffer(2);
  EXPECT_STREQ(s, "wr");

  CString self("abcdef");
  self = self.Mid(2);  // assigning a part of itself
  EXPECT_STREQ(self, "cdef");
  // Source and target are the same text here, so growing the buffer must not lose the source
  // before it is copied.
  self += self;
  EXPECT_STREQ(self, "cdefcdef");

  // The caller owns the BSTR and must free it; the CString made from it below holds a copy of its
  // own.
  BSTR b = CString("wide").AllocSysString();
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(b[0], L'w');
  EXPECT_STREQ(CString(b), "wide");
  SysFreeString(b);
}

}  // namespace framework_strings_test

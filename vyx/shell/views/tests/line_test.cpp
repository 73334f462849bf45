// The line objects: tab expansion and ranges, words, labels, the breakpoint
// and watchpoint marks and the icon they choose.
#include <gtest/gtest.h>

#include <string>

#include "view_rules.h"
#include "views_fixture.h"

namespace views_line_test {

using views_test::ViewsFixture;

// A source line over an engine line of the text (released by the test).
struct TextLine {
  // The engine line is allocated here and belongs to this object until the destructor frees it.
  explicit TextLine(const char *text, unsigned long number = 0) : line(new CDBE_SourceLine(number, text)) {}
  // This body runs before the member line is destroyed, so the engine line is already detached and
  // freed when the line's own destructor starts.
  ~TextLine() { delete line.DetachEngineLine(); }
  CTEV3SourceLine line;
};

// A tab fills up to the next multiple of the tab size, and at a multiple it takes a full step: in
// "abcd\te" the tab at column 4 reaches column 8, so e ends the text at length 9.
struct ExpandCase {
  const char *text;
  int tab;
  const char *expanded;
  int length;
};
// text, tab size, expanded text, expanded length
const ExpandCase kExpansions[] = {
    {"a\tb", 4, "a   b", 5}, {"\tx", 4, "    x", 5}, {"abcd\te", 4, "abcd    e", 9},
    {"a\tb", 1, "a\tb", 3},  {"", 4, "", 0},
};

TEST(LineTextTest, TabsExpandToTheNextMultipleOfTheTabSize) {
  for (const ExpandCase &c : kExpansions) {
    SCOPED_TRACE(c.text);
    TextLine text(c.text);
    // At tab size 1 just the length is compared. A tab then counts as one column, so "a\tb" has
    // length 3.
    if (c.tab > 1) {
      EXPECT_STREQ(c.expanded, text.line.ExpandTabs(c.tab));
    }
    EXPECT_EQ(c.length, text.line.GetExpandedLength(c.tab));
  }
}

// The same object is asked with three tab sizes, so a length remembered from the first call must
// not be returned for the next. The tab takes 4, 8 and then 1 column, plus one for x.
TEST(LineTextTest, TheExpandedLengthFollowsAChangedTabSize) {
  TextLine text("\tx");
  EXPECT_EQ(5, text.line.GetExpandedLength(4));
  EXPECT_EQ(9, text.line.GetExpandedLength(8));
  EXPECT_EQ(2, text.line.GetExpandedLength(1));
}

// Columns count in the expanded text and the end is exclusive: 1 to 4 of "a   b" is the three
// blanks. An end past the text is cut to its length, and a start past the text or behind the end
// gives an empty string. At tab size 1 the tab itself is copied.
struct RangeCase {
  const char *text;
  int start;
  int end;
  int tab;
  const char *expected;
};
// text, start column, end column, tab size, copied text
const RangeCase kRanges[] = {
    {"a\tb", 1, 4, 4, "   "}, {"a\tb", 2, 100, 4, "  b"}, {"a\tb", 5, 9, 4, ""},
    {"a\tb", 3, 2, 4, ""},    {"a\tb", 1, 2, 1, "\t"},    {"", 0, 4, 4, ""},
};

TEST(LineTextTest, RangesOfTheExpandedText) {
  for (const RangeCase &c : kRanges) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start));
    TextLine text(c.text);
    EXPECT_STREQ(c.expected, text.line.CopyExpandedRange(c.start, c.end, c.tab));
  }
  // Raw ranges count a tab as one character, so 1 to 3 is the tab and b. Column 4 is the length of
  // the text, and a range starting there is empty.
  TextLine raw("a\tbc");
  EXPECT_STREQ("\tb", raw.line.CopyRawRange(1, 3));
  EXPECT_STREQ("", raw.line.CopyRawRange(4, 9));
}

TEST(LineTextTest, LongLinesCopyWhole) {
  std::string long_text(4999, 'x');
  long_text += "\t!";
  TextLine text(long_text.c_str());
  // 4999 characters, a tab to column 5000, then the mark: 5001 columns.
  CString copied = text.line.CopyExpandedRange(0, 6000, 4);
  // Asserted rather than expected, because the next two checks index up to column 5000 and would
  // read outside a shorter copy. As 5000 is a multiple of 4, the tab at column 4999 becomes
  // exactly one blank.
  ASSERT_EQ(5001, copied.GetLength());
  EXPECT_EQ(' ', copied[4999]);
  EXPECT_EQ('!', copied[5000]);
  EXPECT_EQ(5001, CTEV3Line::ExpandTabsText(long_text.c_str(), 4).GetLength());
}

// Bounds are half open and count expanded columns: in "a\tbc" the word bc is 4 to 6. An underscore
// belongs to the word, and a column at the end of the text gives an empty word there, 3 to 3 for
// "abc".
struct WordCase {
  const char *text;
  int column;
  // When set, the bounds also take in the part before -> or a dot: column 3 of "p->next" gives 0
  // to 7 instead of 3 to 7.
  bool expression;
  int start;
  int end;
};
// text, column, expression flag, word start, word end
const WordCase kWords[] = {
    {"p->next", 3, true, 0, 7},      {"p->next", 3, false, 3, 7},     {"s.field + 1", 4, true, 0, 7},
    {"s.field + 1", 4, false, 2, 7}, {"count_x = 2", 2, false, 0, 7}, {"abc", 3, false, 3, 3},
    {"a\tbc", 5, false, 4, 6},
};

TEST(LineTextTest, WordBounds) {
  for (const WordCase &c : kWords) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.column));
    TextLine text(c.text);
    // No case expects -1, so a call that left its outputs unset would fail here.
    int start = -1, end = -1;
    text.line.GetWordBounds(c.column, start, end, 4, c.expression);
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.end, end);
  }
}

// A stretch of blanks is a run of its own: in "foo bar" the next end from column 3 is 4, and the
// previous start from 4 is 3. At the end of the text the next end stays put, 7 from 7.
struct RunCase {
  const char *text;
  int column;
  int next_end;
  int prev_start;
};
// text, column, next word end, previous word start
const RunCase kRuns[] = {
    {"foo bar", 0, 3, 0}, {"foo bar", 3, 4, 0}, {"foo bar", 4, 7, 3},
    {"foo bar", 7, 7, 4}, {"\tab", 1, 4, 0},    {"\tab", 5, 6, 4},
};

TEST(LineTextTest, WordRunsOnTheExpandedText) {
  for (const RunCase &c : kRuns) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.column));
    TextLine text(c.text);
    EXPECT_EQ(c.next_end, text.line.NextWordEnd(c.column, 4));
    EXPECT_EQ(c.prev_start, text.line.PrevWordStart(c.column, 4));
  }
}

// Source lines are numbered from 0 and labelled from 1, so number 41 shows as 42. Assembly lines
// show the address as eight hex digits until a label replaces it.
TEST(LineLabelTest, LabelsOfSourceAndAssemblyLines) {
  TextLine source("x", 41);
  EXPECT_STREQ("42", source.line.GetLabelText(true));
  EXPECT_STREQ("", source.line.GetLabelText(false));

  CDBE_AsmLine *engine = new CDBE_AsmLine(0x8000);
  CTEV3AsmLine assembly(engine);
  EXPECT_STREQ("00008000", assembly.GetLabelText(true));
  assembly.SetLabel("main");
  EXPECT_STREQ("main", assembly.GetLabelText(true));
  EXPECT_STREQ("", assembly.GetLabelText(false));
  // With this option set, even the label "main" given above is no longer shown.
  engine->SetOptions(CDBE_AsmLine::kNotAddress, CDBE_AsmLine::kNotAddress);
  EXPECT_STREQ("", assembly.GetLabelText(true));
  delete assembly.DetachEngineLine();
}

// Lines built without an engine line must answer with empty texts and zeros instead of following a
// null pointer. There is nothing to detach at the end.
TEST(LineLabelTest, ALineWithoutEngineLineIsEmpty) {
  CTEV3SourceLine source;
  EXPECT_STREQ("", source.GetText());
  EXPECT_EQ(0ul, source.GetLineNumber());
  EXPECT_EQ(0, source.GetExpandedLength(4));
  CTEV3AsmLine assembly;
  EXPECT_STREQ("", assembly.GetText());
  EXPECT_EQ(0ul, assembly.GetAddress());
}

// The text of a BSTR result, freed.
std::string TakeText(BSTR text) {
  std::string result;
  // Stops at a null pointer as well as at the terminator. Each character is narrowed to a char,
  // which is enough for the ASCII texts compared here.
  for (const OLECHAR *p = text; p && *p; ++p) result += static_cast<char>(*p);
  SysFreeString(text);
  return result;
}

// Calls the member without arguments through the object's IDispatch. The caller owns the result,
// so a BSTR in it has to be freed, which TakeText does.
VARIANT Read(CCmdTarget &object, DISPID id, WORD kind) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  // The result must be a valid empty variant before Invoke, and it stays one if the call fails,
  // since the failed expectation doesn't end the function.
  VariantInit(&result);
  // GetIDispatch(FALSE) adds no reference, so there is none to release.
  EXPECT_EQ(S_OK, object.GetIDispatch(FALSE)->Invoke(id, IID_NULL, 0, kind, &none, &result, nullptr, nullptr));
  return result;
}

// Ids 1 and 2 give the engine handle and the text. Id 3 depends on the class: the address as text,
// called as a method, on an assembly line, and the line number as a property on a source line.
TEST(LineAutomationTest, MembersByDispatchId) {
  CDBE_AsmLine *engine = new CDBE_AsmLine(0x8004);
  engine->SetLine("ADD r0, r1");
  CTEV3AsmLine assembly(engine);
  VARIANT handle = Read(assembly, 1, DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_I4, handle.vt);
  EXPECT_EQ(static_cast<long>(engine->Handle()), handle.lVal);
  EXPECT_EQ("ADD r0, r1", TakeText(Read(assembly, 2, DISPATCH_PROPERTYGET).bstrVal));
  EXPECT_EQ("0x00008004", TakeText(Read(assembly, 3, DISPATCH_METHOD).bstrVal));
  // The assembly object outlives its engine line here, and from then on its address text must be
  // empty.
  delete assembly.DetachEngineLine();
  EXPECT_EQ("", TakeText(Read(assembly, 3, DISPATCH_METHOD).bstrVal));

  TextLine source("int x;", 6);
  EXPECT_EQ("int x;", TakeText(Read(source.line, 2, DISPATCH_PROPERTYGET).bstrVal));
  // The number is the engine's own, counted from 0, not the label, which would show 7.
  EXPECT_EQ(6, Read(source.line, 3, DISPATCH_PROPERTYGET).lVal);

  // The properties are read-only.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = 5;
  // Automation requires the new value of a property put to be passed as a named argument with this
  // id, so the call is well formed and is refused for being a write.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&value, &put, 1, 1};
  EXPECT_HRESULT_FAILED(source.line.GetIDispatch(FALSE)->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params,
                                                                nullptr, nullptr, nullptr));
}

using LineMarksTest = ViewsFixture;

// State 0 counts as enabled and 1 as disabled. One enabled point among disabled ones is enough for
// the enabled icon, and removing it brings the disabled icon back.
TEST_F(LineMarksTest, BreakpointIconsFollowTheEnabledPoints) {
  TextLine text("x = 1;");
  CTEV3Line &line = text.line;
  EXPECT_EQ(0, line.GetActionPointIcon());
  EXPECT_FALSE(line.HasMarkerState());
  line.UpdateBreakPointMark(LINEMARK_Add, ColumnBreakPoint(1, 1));
  line.UpdateBreakPointMark(LINEMARK_Add, ColumnBreakPoint(3, 1));
  EXPECT_EQ(IDI_BREAKPOINT_DISABLED, line.GetActionPointIcon());
  EXPECT_TRUE(line.HasOnlyDisabledBreakPoints());
  CActionPt *enabled = ColumnBreakPoint(2, 0);
  line.UpdateBreakPointMark(LINEMARK_Add, enabled);
  EXPECT_EQ(IDI_BREAKPOINT_ENABLED, line.GetActionPointIcon());
  EXPECT_FALSE(line.HasOnlyDisabledBreakPoints());
  line.UpdateBreakPointMark(LINEMARK_Remove, enabled);
  EXPECT_EQ(IDI_BREAKPOINT_DISABLED, line.GetActionPointIcon());
  // The enabled point was removed just before, so an unknown operation handled as an add would
  // turn the icon back to enabled.
  line.UpdateBreakPointMark(3, enabled);  // no such operation
  EXPECT_EQ(IDI_BREAKPOINT_DISABLED, line.GetActionPointIcon());
}

// Added with columns 5, 1, 5 and kept as 1, 5, 5: a new entry goes behind those of the same
// column, so equal columns keep the order in which they were added.
TEST_F(LineMarksTest, BreakpointEntriesStayInColumnOrder) {
  TextLine text("x = 1;");
  CActionPt *third = ColumnBreakPoint(5, 1);
  CActionPt *first = ColumnBreakPoint(1, 1);
  CActionPt *second = ColumnBreakPoint(5, 0);
  text.line.UpdateBreakPointMark(LINEMARK_Add, third);
  text.line.UpdateBreakPointMark(LINEMARK_Add, first);
  text.line.UpdateBreakPointMark(LINEMARK_Add, second);
  const auto &entries = text.line.GetBreakPointMarks().GetEntries();
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(first, entries[0].point);
  EXPECT_EQ(third, entries[1].point);
  EXPECT_EQ(second, entries[2].point);  // after the entry of equal column
}

// State 0 ranks above state 1 whatever the scope, and being in scope adds one level within a
// state. Any other state, such as 3, gives level 0 and no icon.
struct LevelCase {
  int engine_state;
  bool in_scope;
  int level;
  int icon;
};
// engine state, in scope, level, margin icon
const LevelCase kLevels[] = {
    {0, true, 4, IDI_WATCHPOINT_LEVEL4},
    {0, false, 3, IDI_WATCHPOINT_LEVEL3},
    {1, true, 2, IDI_WATCHPOINT_LEVEL2},
    {1, false, 1, IDI_WATCHPOINT_LEVEL1},
    {3, true, 0, 0},
};

TEST_F(LineMarksTest, WatchpointLevelsAndIcons) {
  for (const LevelCase &c : kLevels) {
    SCOPED_TRACE(c.level);
    CActionPt *point = WatchPoint(0x1000, 4, c.engine_state, c.in_scope);
    EXPECT_EQ(c.level, CWatchPointMarks::LevelOf(point));
    TextLine text("x");
    text.line.UpdateWatchPointMark(LINEMARK_Add, point, true);
    EXPECT_EQ(c.icon, text.line.GetActionPointIcon());
    EXPECT_EQ(c.level, text.line.GetWatchPointMarks().GetTextLevel());
  }
}

// The second watchpoint covers 0x0FFC to 0x1003, so it reaches the line at 0x1000 without starting
// there. Passing false keeps it out of the margin level.
TEST_F(LineMarksTest, ACoveringWatchpointRaisesOnlyTheTextLevel) {
  TextLine text("x");
  text.line.UpdateWatchPointMark(LINEMARK_Add, WatchPoint(0x1000, 8, 1, false), true);
  CActionPt *covering = WatchPoint(0x0FFC, 8, 0, true);
  text.line.UpdateWatchPointMark(LINEMARK_Add, covering, false);
  EXPECT_EQ(1, text.line.GetWatchPointMarks().GetMarginLevel());
  EXPECT_EQ(4, text.line.GetWatchPointMarks().GetTextLevel());
  // The text level must be worked out again from the points that remain, which brings it from 4
  // back to 1.
  text.line.UpdateWatchPointMark(LINEMARK_Remove, covering, false);
  EXPECT_EQ(1, text.line.GetWatchPointMarks().GetTextLevel());
}

// Even the highest watchpoint level, 4, gives way to a disabled breakpoint.
TEST_F(LineMarksTest, ABreakpointIconWinsOverAWatchpoint) {
  TextLine text("x");
  text.line.UpdateWatchPointMark(LINEMARK_Add, WatchPoint(0x1000, 4, 0, true), true);
  text.line.UpdateBreakPointMark(LINEMARK_Add, ColumnBreakPoint(1, 1));
  EXPECT_EQ(IDI_BREAKPOINT_DISABLED, text.line.GetActionPointIcon());
}

// The icon is held back just when mode is 1, the marked line is a source line and an assembly line
// follows it. An unmarked source line, a following source line or no next line leaves it shown.
TEST_F(LineMarksTest, InterleavedSourceLinesLeaveTheirIconToTheirAssemblyLines) {
  TextLine marked("x = 1;");
  marked.line.UpdateBreakPointMark(LINEMARK_Add, ColumnBreakPoint(1, 0));
  TextLine plain("y = 2;");
  CTEV3AsmLine assembly(new CDBE_AsmLine(0x100));
  struct IconCase {
    int mode;
    CTEV3Line *line;
    CTEV3Line *next;
    bool shown;
  };
  // mode, line, next line, icon shown
  const IconCase kIcons[] = {
      {1, &marked.line, &assembly, false}, {1, &marked.line, &plain.line, true}, {1, &marked.line, nullptr, true},
      {0, &marked.line, &assembly, true},  {1, &plain.line, &assembly, true},    {1, &assembly, &assembly, true},
  };
  for (const IconCase &c : kIcons) EXPECT_EQ(c.shown, MarginShowsActionPointIcon(c.mode, c.line, c.next));
  delete assembly.DetachEngineLine();
}

// The destructor passes the engine line to DeleteItem of the line source. The fake source records
// the call and leaves the object alive, so the test can compare the pointer and then delete it.
TEST_F(LineMarksTest, ALineGivesItsEngineLineBackWhenDeleted) {
  CDBE_SourceLine *engine = new CDBE_SourceLine(3, "x");
  delete new CTEV3SourceLine(engine);
  ASSERT_EQ(1u, lines_.CallsOf("DeleteItem").size());
  // The cast compares both pointers as the base class, the type in which the line source receives
  // its items.
  EXPECT_EQ(static_cast<CQuillet *>(engine), lines_.CallsOf("DeleteItem")[0].first.GetObject());
  delete engine;
}

}  // namespace views_line_test

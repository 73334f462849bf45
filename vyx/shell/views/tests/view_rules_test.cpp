// The window-free rules of the views: selection order, caret keys, hit
// tests, margin widths, the breakpoint column, tooltip texts, Goto entries,
// display-mode alignment and copied rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tev3_line.h"
#include "view_rules.h"

namespace views_rules_test {

// Rows are compared before columns, so {5, 1} comes before {2, 3} although its column is greater.
// Columns decide within one row, as in {7, 2} and {3, 2}, and equal ends stay as they are.
struct NormaliseCase {
  CTextPos anchor;
  CTextPos extent;
  CTextPos start;
  CTextPos end;
};
// anchor, extent, start, end (each column, row)
const NormaliseCase kNormalised[] = {
    {{5, 1}, {2, 3}, {5, 1}, {2, 3}}, {{2, 3}, {5, 1}, {5, 1}, {2, 3}}, {{7, 2}, {3, 2}, {3, 2}, {7, 2}},
    {{3, 2}, {7, 2}, {3, 2}, {7, 2}}, {{4, 2}, {4, 2}, {4, 2}, {4, 2}},
};

TEST(SelectionRulesTest, NormalisedSelections) {
  for (const NormaliseCase &c : kNormalised) {
    CTextPos start, end;
    NormaliseSelection(c.anchor, c.extent, start, end);
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.end, end);
  }
}

// Twenty lines per page over 100 rows of "foo bar" (seven columns).
class CaretKeysTest : public ::testing::Test {
 public:
  void SetUp() override {
    state_.lines_per_page = 20;
    state_.line_count = 100;
    state_.visible_columns = 40;
    // A length of -1 tells the key handling that the row doesn't exist.
    lines_.length = [](long row) { return row < 100 ? 7 : -1; };
    // Stands in for "foo bar" on each row, with runs ending at 3, 4 and 7, so no line objects are
    // needed.
    lines_.next_word_end = [](long, int column) { return column < 3 ? 3 : column < 4 ? 4 : 7; };
    lines_.prev_word_start = [](long, int column) { return column > 4 ? 4 : column > 3 ? 3 : 0; };
  }
  // Sets caret, anchor, extent and selection to one point, so that no selection is left over from
  // an earlier case.
  void Place(int column, long row) {
    state_.caret = state_.anchor = state_.extent = state_.sel_start = state_.sel_end = CTextPos{column, row};
  }
  void Key(unsigned key, bool shift = false, bool ctrl = false) { ApplyCaretKey(state_, lines_, key, shift, ctrl); }

  CCaretState state_;
  CCaretLines lines_;
};

// Three steps with Shift select columns 2 to 4 with the caret at 5. Left without Shift moves one
// column back from the caret, not to the start of the selection, and leaves an empty selection
// there.
TEST_F(CaretKeysTest, ShiftRightSelectsAndLeftCollapses) {
  Place(2, 4);
  for (int i = 0; i < 3; ++i) Key(CARETKEY_Right, true);
  EXPECT_EQ((CTextPos{2, 4}), state_.sel_start);
  EXPECT_EQ((CTextPos{5, 4}), state_.sel_end);
  Key(CARETKEY_Left);
  EXPECT_EQ((CTextPos{4, 4}), state_.caret);
  EXPECT_EQ(state_.sel_start, state_.sel_end);
  EXPECT_EQ((CTextPos{4, 4}), state_.sel_start);
}

// A page moves caret and top row by 19, one less than the 20 lines shown, so one row stays in
// view: 50 becomes 31 and top row 40 becomes 21. Left and Right stay within the row at its ends.
struct KeyCase {
  const char *name;
  CTextPos from;
  long first_row;
  unsigned key;
  bool ctrl;
  CTextPos to;
  // The top row goes no further than 81, which is 100 - 20 + 1. Moving down from row 59 with top
  // row 40 leaves the page, so the top row follows to 41.
  long to_first_row;
};
// name, caret before, top row before, key, Ctrl, caret after, top row after
const KeyCase kKeys[] = {
    {"ctrl left at 0", {0, 3}, 0, CARETKEY_Left, true, {0, 3}, 0},
    {"ctrl right", {0, 3}, 0, CARETKEY_Right, true, {3, 3}, 0},
    {"right at the end", {7, 3}, 0, CARETKEY_Right, false, {7, 3}, 0},
    {"page up near the top", {2, 5}, 0, CARETKEY_PageUp, false, {2, 0}, 0},
    {"page up", {2, 50}, 40, CARETKEY_PageUp, false, {2, 31}, 21},
    {"page down", {2, 50}, 40, CARETKEY_PageDown, false, {2, 69}, 59},
    {"page down near the end", {2, 90}, 80, CARETKEY_PageDown, false, {2, 99}, 81},
    {"up off the page", {2, 40}, 40, CARETKEY_Up, false, {2, 39}, 39},
    {"down off the page", {2, 59}, 40, CARETKEY_Down, false, {2, 60}, 41},
    {"down at the last row", {2, 99}, 81, CARETKEY_Down, false, {2, 99}, 81},
    {"home", {5, 7}, 0, CARETKEY_Home, false, {0, 7}, 0},
    {"ctrl home", {5, 70}, 60, CARETKEY_Home, true, {0, 0}, 0},
    {"end", {1, 7}, 0, CARETKEY_End, false, {7, 7}, 0},
    {"ctrl end", {1, 7}, 0, CARETKEY_End, true, {7, 99}, 81},
};

TEST_F(CaretKeysTest, KeysMoveTheCaretAndThePage) {
  for (const KeyCase &c : kKeys) {
    SCOPED_TRACE(c.name);
    Place(c.from.column, c.from.row);
    state_.first_row = c.first_row;
    Key(c.key, false, c.ctrl);
    EXPECT_EQ(c.to, state_.caret);
    EXPECT_EQ(c.to_first_row, state_.first_row);
  }
}

// Ctrl+Right moves the caret by a word, from 2 to 3, and leaves the selection of column 1 alone,
// so caret and selection can differ afterwards.
TEST_F(CaretKeysTest, CtrlKeepsTheSelection) {
  Place(1, 3);
  Key(CARETKEY_Right, true);
  Key(CARETKEY_Right, false, true);
  EXPECT_EQ((CTextPos{1, 3}), state_.sel_start);
  EXPECT_EQ((CTextPos{2, 3}), state_.sel_end);
  EXPECT_EQ((CTextPos{3, 3}), state_.caret);
}

// Row 4 has just 2 columns, so the caret coming from column 6 is put at its end.
TEST_F(CaretKeysTest, TheColumnIsLimitedToTheNewLine) {
  lines_.length = [](long row) { return row == 4 ? 2 : 7; };
  Place(6, 3);
  Key(CARETKEY_Down);
  EXPECT_EQ((CTextPos{2, 4}), state_.caret);
}

// The column is (x + scroll - margin) / 8 rounded down, so 100 + 16 - 20 = 96 gives 12. A point in
// the margin gives column 0, not a negative one.
struct HitCase {
  int x;
  int scroll_x;
  int margin;
  int column;
};
// x, horizontal scroll, margin width, column (character width 8)
const HitCase kHits[] = {{0, 0, 20, 0}, {27, 0, 20, 0}, {28, 0, 20, 1}, {100, 16, 20, 12}, {5, 0, 0, 0}};

TEST(HitRulesTest, ColumnsAndRows) {
  for (const HitCase &c : kHits) EXPECT_EQ(c.column, HitColumn(c.x, c.scroll_x, c.margin, 8)) << c.x;
  EXPECT_EQ(3, HitRow(50, 0, 16, 100));
  EXPECT_EQ(6, HitRow(50, 48, 16, 100));
  // Row 500 / 16 = 31 is past the 5 rows and is cut to the last one, 4.
  EXPECT_EQ(4, HitRow(500, 0, 16, 5));
}

// Beyond a least width of 20 the margin grows in whole characters: 103 has room for 10 of them, so
// it becomes 20 + 80 = 100, and 28 is the first x that gives one.
struct DragCase {
  int x;
  int width;
};
// x where the edge was dropped, margin width (line height 16, character width 8)
const DragCase kDrags[] = {{100, 100}, {103, 100}, {10, 20}, {20, 20}, {27, 20}, {28, 28}};

TEST(MarginRulesTest, DraggedMarginWidths) {
  for (const DragCase &c : kDrags) EXPECT_EQ(c.width, MarginWidthFromDrag(c.x, 16, 8)) << c.x;
  EXPECT_EQ(0, MarginWidthOf(false, true, 16, 8));
  EXPECT_EQ(20, MarginWidthOf(true, false, 16, 8));
  // The label part adds 72, nine characters of 8, to the 20 of a margin without it.
  EXPECT_EQ(92, MarginWidthOf(true, true, 16, 8));
}

// The caret counts expanded columns from 0, the result raw characters from 1. In "a\tb" caret 2
// lies within the tab, raw column 2, and caret 5, behind the text, takes the last character, 3. An
// empty line gives 1.
struct ColumnCase {
  const char *text;
  int caret;
  int column;
};
// raw text, caret column (tab size 4), breakpoint column (-1: none)
const ColumnCase kColumns[] = {
    {"", 3, 1}, {"a\tb", 5, 3}, {"a\tb", 2, 2}, {"a\tb", 0, 1}, {"\t\tx", 5, 2}, {"\t\tx", 6, -1}, {"\t\tx", 8, 3},
};

TEST(BreakPointRulesTest, ColumnsAtTheCaret) {
  for (const ColumnCase &c : kColumns)
    EXPECT_EQ(c.column, BreakPointColumnAtCaret(c.text, c.caret, 4)) << c.text << " " << c.caret;
}

// The caller owns the value and has to delete it.
CDBE_Value *Value(unsigned long type, int size, unsigned long long data, const char *text = "") {
  CDBE_Value *value = new CDBE_Value;
  value->SetType(static_cast<tagVAR_TYPE>(type));
  value->SetSize(size);
  value->SetData(data);
  value->SetString(text);
  return value;
}

unsigned long long DoubleBits(double number) {
  unsigned long long bits;
  // Copying the bytes reads the bits of the double without breaking the aliasing rules, as a
  // pointer cast would.
  std::memcpy(&bits, &number, sizeof bits);
  return bits;
}

// A single byte is shown as a character with its hex value when printable, else in hex alone. A
// string shows its text instead of the data 0x8000, and a 4-byte word is padded to eight digits.
struct ValueCase {
  const char *name;
  unsigned long type;
  int size;
  unsigned long long data;
  const char *string;
  const char *text;
};
// name, type word, byte size, data, string text, value text
const ValueCase kValues[] = {
    {"printable byte", 8, 1, 0x41, "", "\"A\" (0x41)"},     {"control byte", 8, 1, 0x0A, "", "0x0A"},
    {"unsigned byte", 2, 1, 0x7A, "", "\"z\" (0x7A)"},      {"high byte", 4, 1, 0x80, "", "0x80"},
    {"double", 0x200, 8, 0x3FF8000000000000ull, "", "1.5"}, {"float", 0x100, 4, 0x40200000ull, "", "2.5"},
    {"string", 16, 4, 0x8000, "hello", "\"hello\""},        {"word", 1, 4, 0x1234, "", "0x00001234"},
};

TEST(TooltipRulesTest, ValueTexts) {
  for (const ValueCase &c : kValues) {
    SCOPED_TRACE(c.name);
    CDBE_Value *value = Value(c.type, c.size, c.data, c.string);
    EXPECT_STREQ(c.text, TooltipValueText(*value));
    delete value;
  }
  EXPECT_EQ(0x3FF8000000000000ull, DoubleBits(1.5));
}

TEST(TooltipRulesTest, TooltipsAndTheirLimits) {
  EXPECT_STREQ("c = \"A\" (0x41)", ComposeTooltip("c", "\"A\" (0x41)", 1));
  EXPECT_STREQ("", ComposeTooltip("c", "\"A\" (0x41)", 0));
  // An expression that equals its value apart from case would tell nothing new, so there is no
  // tooltip.
  EXPECT_STREQ("", ComposeTooltip("0X10", "0x10", 4));
  CString expression(std::string(70, 'e').c_str());
  CString cut = ComposeTooltip(expression, "0x00000001", 4);
  // The full text would have 70 + 3 + 10 = 83 characters. It is cut to 76 and three dots are
  // added, which makes 79.
  EXPECT_EQ(79, cut.GetLength());
  EXPECT_STREQ((std::string(70, 'e') + " = 0x0...").c_str(), cut);
  EXPECT_EQ(59, kTooltipMaxExpression);
}

// A range holds row, start and end column. The pointer is at column 7, on next, and the range
// still covers the whole of p->next, 4 to 11.
TEST(TooltipRulesTest, TheRangeUnderThePointer) {
  CTEV3SourceLine line(new CDBE_SourceLine(0, "x = p->next + y;"));
  auto line_at = [&](long row) -> CTEV3Line * { return row == 3 ? &line : nullptr; };
  CTextPos none{0, 0};
  // Margin 20, character width 8, line height 16, tab size 4.
  CTooltipRange word = TooltipRangeAt(20 + 8 * 7 + 2, 3 * 16 + 5, 0, 0, 20, 8, 16, 4, none, none, line_at);
  EXPECT_EQ((CTooltipRange{3, 4, 11}), word);
  CTextPos start{0, 3}, end{5, 3};
  // The pointer is at column 2, inside the selection, so the selected range is used and not the
  // word there.
  EXPECT_EQ((CTooltipRange{3, 0, 5}), TooltipRangeAt(20 + 8 * 2, 3 * 16, 0, 0, 20, 8, 16, 4, start, end, line_at));
  // A row without a line: the row under the pointer, scrolled once.
  EXPECT_EQ((CTooltipRange{7, -1, -1}), TooltipRangeAt(30, 5 * 16 + 3, 0, 32, 20, 8, 16, 4, none, none, line_at));
  // One pixel left of the text, x lies in the margin, so even the row is -1.
  EXPECT_EQ((CTooltipRange{-1, -1, -1}), TooltipRangeAt(19, 48, 0, 0, 20, 8, 16, 4, none, none, line_at));
  delete line.DetachEngineLine();
}

// Line numbers run from 1 to the line count, so 50 is accepted and 51 isn't. Addresses must fit in
// 32 bits, and blanks around the entry are ignored.
struct GotoCase {
  const char *text;
  int radio;
  bool accepted;
  unsigned long value;
};
// text, radio (0 line, 1 address), accepted, value (line count 50)
const GotoCase kGotos[] = {
    {"", GOTO_Line, false, 0},
    {"zz", GOTO_Address, false, 0},
    {"51", GOTO_Line, false, 0},
    {"50", GOTO_Line, true, 50},
    {"0x100000000", GOTO_Address, false, 0},
    {"0xFFFFFFFF", GOTO_Address, true, 0xFFFFFFFF},
    {" 0x8000 ", GOTO_Address, true, 0x8000},
};

TEST(GotoRulesTest, EntriesAreCheckedBeforeTheDialogCloses) {
  for (const GotoCase &c : kGotos) {
    SCOPED_TRACE(c.text);
    unsigned long value = 0;
    EXPECT_EQ(c.accepted, CheckGotoEntry(c.text, c.radio, 50, value));
    if (c.accepted) {
      EXPECT_EQ(c.value, value);
    }
  }
}

// The repeated text keeps its old place at the front; it isn't moved to the end as the newest.
TEST(GotoRulesTest, ATextEnteredTwiceIsKeptOnce) {
  std::vector<CString> history;
  AddGotoHistory(history, "12");
  AddGotoHistory(history, "0x100");
  AddGotoHistory(history, "12");
  ASSERT_EQ(2u, history.size());
  EXPECT_STREQ("12", history[0]);
  EXPECT_STREQ("0x100", history[1]);
}

// Mode 1 offers both kinds of entry and starts with Line; modes 0 and 2 offer one kind, which is
// then the one chosen.
struct GotoModeCase {
  int mode;
  int radio;
  bool line;
  bool address;
};
// view mode, radio chosen, Line offered, Address offered
const GotoModeCase kGotoModes[] = {
    {0, GOTO_Line, true, false},
    {1, GOTO_Line, true, true},
    {2, GOTO_Address, false, true},
};

TEST(GotoRulesTest, RadiosPerMode) {
  for (const GotoModeCase &c : kGotoModes) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(c.radio, GotoRadioOf(c.mode));
    EXPECT_EQ(c.line, GotoLineOffered(c.mode));
    EXPECT_EQ(c.address, GotoAddressOffered(c.mode));
  }
}

// The history is stored oldest first, and the reversed list is a separate vector, so the stored
// order stays as AddGotoHistory needs it.
TEST(GotoRulesTest, TheHistoryIsListedNewestFirst) {
  std::vector<CString> history;
  AddGotoHistory(history, "10");
  AddGotoHistory(history, "20");
  AddGotoHistory(history, "30");
  std::vector<CString> listed = GotoHistoryNewestFirst(history);
  ASSERT_EQ(3u, listed.size());
  EXPECT_STREQ("30", listed[0]);
  EXPECT_STREQ("20", listed[1]);
  EXPECT_STREQ("10", listed[2]);
}

// The end column is exclusive and both columns are clamped to the row: -2 counts as 0, and 9 on
// "ab" as 2. A selection that is empty, spans two rows or starts behind the text gives an empty
// string.
struct ExpressionCase {
  const char *row;
  CTextPos start;
  CTextPos end;
  const char *expression;  // trimmed: a watch's expression (empty: "Invalid Expression")
  const char *text;        // untrimmed: the text Search Source starts with
};
// expanded row, selection start, selection end, expression, text
const ExpressionCase kExpressions[] = {
    {"x =   count ;", {3, 2}, {12, 2}, "count", "   count "},
    {"x = count;", {4, 2}, {9, 2}, "count", "count"},
    {"x = count;", {4, 2}, {4, 2}, "", ""},
    {"x = count;", {4, 2}, {3, 3}, "", ""},
    {"x = count;", {1, 2}, {3, 2}, "=", " ="},
    {"ab", {1, 0}, {9, 0}, "b", "b"},
    {"ab  ", {-2, 0}, {4, 0}, "ab", "ab  "},
    {"ab", {5, 0}, {9, 0}, "", ""},
};

TEST(CommandRulesTest, TheExpressionAndTextOfASelection) {
  for (const ExpressionCase &c : kExpressions) {
    SCOPED_TRACE(c.row);
    EXPECT_STREQ(c.expression, SelectionExpression(c.row, c.start, c.end));
    // The last argument switches the trimming off, so blanks that were selected are kept as part
    // of the search text.
    EXPECT_STREQ(c.text, SelectionExpression(c.row, c.start, c.end, false));
  }
}

// Going on from an address this close to 0xFFFFFFFF would wrap round to the start of memory.
TEST(CommandRulesTest, PageForwardStopsNearTheTopOfMemory) {
  EXPECT_FALSE(CanPageForward(0xFFFFFFFC));
  EXPECT_FALSE(CanPageForward(0xFFFFFFFB));
  EXPECT_TRUE(CanPageForward(0xFFFFFFF8));
}

// Mode 0x1000 rounds down to a multiple of 2, 0x2000 and 0x8000 here to 0x8000, and 0x4000 leaves
// the odd address as it is.
struct AlignCase {
  unsigned long mode;
  unsigned long address;
};
// display mode, aligned address of 0x8003
const AlignCase kAligned[] = {{0x1000, 0x8002}, {0x2000, 0x8000}, {0x8000, 0x8000}, {0x4000, 0x8003}};

TEST(DisplayModeRulesTest, AddressesAlignedForTheMode) {
  for (const AlignCase &c : kAligned) EXPECT_EQ(c.address, AlignForDisplayMode(0x8003, c.mode)) << c.mode;
}

TEST(CopyRulesTest, RowsOfACopy) {
  EXPECT_STREQ("4\tint x;\r\n", CopyRowText("4", "int x;", true));
  // Without its label, as for a row copied from the middle, the text has no leading tab either.
  EXPECT_STREQ("nt x\r\n", CopyRowText("4", "nt x", false));
  // The length is given because the constructor would otherwise stop at the zero character. That
  // character becomes a blank, since a zero would end the copied text early.
  EXPECT_STREQ("5\ta b\r\n", CopyRowText("5", CString("a\0b", 3), true));
}

}  // namespace views_rules_test

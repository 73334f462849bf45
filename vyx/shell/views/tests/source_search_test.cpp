// The Search Source search over the fake line source: matches in a line,
// Find Next from a caret with its messages, the disassembly chunks and the
// 64 KB limit question.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "source_search.h"
#include "views_fixture.h"

namespace views_search_test {

// A match has to lie wholly between from and to. In "ab ab ab" with to at 7, the match at 6 would
// end at 8, so a backward search gives 3; with from at 4 as well, that one starts too early and
// nothing is left.
struct LineMatchCase {
  const char *text;
  const char *pattern;
  int from;
  int to;
  bool forwards;
  bool match_case;
  // Letters on either side rule a match out, but an underscore doesn't: counter and recount are
  // passed over, and the count in count_x at column 16 is taken.
  bool whole_word;
  // An empty pattern matches nothing and gives -1, not a match at from.
  int column;
};
// text, pattern, from, to, forwards, match case, whole word, column (-1: none)
// clang-format off
const LineMatchCase kLineMatches[] = {
    {"count = count + 1",       "count", 0, 99, true,  false, false, 0},
    {"count = count + 1",       "count", 1, 99, true,  false, false, 8},
    {"counter recount count_x", "count", 0, 99, true,  false, true,  16},
    {"counter recount count_x", "count", 0, 99, true,  false, false, 0},
    {"count = 1",               "count", 0, 99, true,  false, true,  0},
    {"Count = 1",               "count", 0, 99, true,  true,  false, -1},
    {"Count = 1",               "count", 0, 99, true,  false, false, 0},
    {"ab ab ab",                "ab",    0, 8,  false, false, false, 6},
    {"ab ab ab",                "ab",    0, 7,  false, false, false, 3},
    {"ab ab ab",                "ab",    4, 7,  false, false, false, -1},
    {"abc",                     "",      0, 3,  true,  false, false, -1},
};
// clang-format on

TEST(LineMatchTest, MatchesInALine) {
  for (const LineMatchCase &c : kLineMatches) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.from));
    EXPECT_EQ(c.column, FindInLine(c.text, c.pattern, c.from, c.to, c.forwards, c.match_case, c.whole_word));
  }
}

TEST(LineMatchTest, LongLinesAreSearchedWhole) {
  std::string text(5000, 'x');
  text += "needle";
  // INT_MAX as the end means no upper bound, so the caller needn't know the length of the line.
  EXPECT_EQ(5000, FindInLine(text.c_str(), "needle", 0, INT_MAX, true, false, false));
}

// Going down, a chunk start below the limit passes without a question. At the limit the question
// is asked, and a yes moves the limit on by 0x10000, cut to 0xFFFFFFFF where the sum would
// overflow. Going up works the same way towards 0.
struct LimitCase {
  // A start that has wrapped round ends the search without a question: 0x10 with the limit at the
  // top going down, or 0xFFFF0000 with the limit at 0 going up.
  unsigned long n;
  unsigned long limit;
  bool forwards;
  bool answer;  // the question's answer: go on
  bool stop;
  unsigned long new_limit;
  bool asked;
};
// next chunk start, limit, forwards, answer, stops, limit after, question asked
// clang-format off
const LimitCase kLimits[] = {
    {0x10FFF,    0x11000,    true,  false, false, 0x11000,    false},
    {0x11000,    0x11000,    true,  false, true,  0x11000,    true},
    {0x11000,    0x11000,    true,  true,  false, 0x21000,    true},
    {0xFFFF0000, 0xFFFF0000, true,  true,  false, 0xFFFFFFFF, true},
    {0xFFFFFF00, 0xFFFFFFFF, true,  true,  false, 0xFFFFFFFF, false},
    {0x10,       0xFFFFFFFF, true,  true,  true,  0xFFFFFFFF, false},
    {0xF000,     0,          false, true,  false, 0,          false},
    {0xFFFF0000, 0,          false, true,  true,  0,          false},
    {0x20000,    0x20000,    false, false, true,  0x20000,    true},
    {0x10000,    0x10000,    false, true,  false, 0,          true},
};
// clang-format on

TEST(SearchLimitTest, TheQuestionAtEach64KB) {
  for (const LimitCase &c : kLimits) {
    SCOPED_TRACE(c.n);
    // ConfirmSearchLimit changes the limit in place, so it gets a copy of the table's value.
    unsigned long limit = c.limit;
    bool asked = false;
    EXPECT_EQ(c.stop, ConfirmSearchLimit(c.n, limit, c.forwards, [&](unsigned long) {
                asked = true;
                return c.answer;
              }));
    EXPECT_EQ(c.new_limit, limit);
    EXPECT_EQ(c.asked, asked);
  }
}

// The first limit lies 0x10000 from the start and is clamped at both ends of memory: 0xFFFEFFFF
// gives exactly 0xFFFFFFFF, and 0x8000 going up gives 0 instead of wrapping.
struct FirstLimitCase {
  unsigned long start;
  bool forwards;
  unsigned long limit;
};
// search start, forwards, first limit
const FirstLimitCase kFirstLimits[] = {
    {0x1000, true, 0x11000}, {0xFFFEFFFE, true, 0xFFFFFFFE}, {0xFFFEFFFF, true, 0xFFFFFFFF},
    {0x10000, false, 0},     {0x10001, false, 0x1},          {0x8000, false, 0},
};

TEST(SearchLimitTest, FirstLimits) {
  for (const FirstLimitCase &c : kFirstLimits) EXPECT_EQ(c.limit, FirstSearchLimit(c.start, c.forwards)) << c.start;
}

class SearchTest : public views_test::ViewsFixture {
 public:
  // The fake line source and the file object must agree on the number of rows, so both are set
  // from the same text.
  CTEV3File *File(const std::vector<std::string> &text) {
    CTEV3File *file = SourceFile("main.c", static_cast<int>(text.size()));
    lines_.file = text;
    return file;
  }
  // The caret row counts from 0 in source mode. first_search keeps its default, and a test that
  // needs it sets it afterwards.
  CFindNextRequest Request(CTEV3File *file, const char *text, int column, unsigned long row, bool forwards) {
    CFindNextRequest request;
    request.file = file;
    request.mode = DOCMODE_Source;
    request.caret_column = column;
    request.caret = row;
    // The size is unsigned, so it is cast before 1 is taken off; an empty text then gives -1 and
    // not a huge number.
    request.last_row = static_cast<long>(lines_.file.size()) - 1;
    request.text = text;
    request.forwards = forwards;
    return request;
  }
  // A disassembly search for a text no line has, answering the limit
  // question from answers (No when they run out); the n of each question.
  std::vector<unsigned long> SearchMemory(unsigned long start, bool forwards, std::vector<bool> answers,
                                          int &outcome) {
    CFindNextRequest request;
    request.image = Image("app.axf");
    request.mode = DOCMODE_Disassembly;
    // In disassembly mode the caret is an address instead of a row.
    request.caret = start;
    request.text = "nowhere";
    request.forwards = forwards;
    request.first_search = true;
    std::vector<unsigned long> asked;
    CSearchMatch match;
    outcome = FindNext(window_, request, match, [&](unsigned long n) {
      asked.push_back(n);
      // The question has already been recorded, so its answer sits at size - 1. Once the answers
      // run out the reply is No, which ends a search that would otherwise go on through memory.
      bool answer = asked.size() <= answers.size() && answers[asked.size() - 1];
      return answer;
    });
    return asked;
  }

  CTEV3LineWindow window_;
  CSearchMatch match_;
};

TEST_F(SearchTest, TheSecondMatchOnTheCaretRowIsFoundNext) {
  CTEV3File *file = File({"int count;", "count + count", "x"});
  CFindNextRequest request = Request(file, "count", 0, 1, true);
  // On a first search a match that begins right at the caret counts, so column 0 is found and not
  // passed over.
  request.first_search = true;
  ASSERT_EQ(FINDNEXT_Found, FindNext(window_, request, match_, nullptr));
  EXPECT_EQ(0, match_.column);
  EXPECT_EQ(1ul, match_.row);
  // The selection puts the caret at the end of the match.
  request = Request(file, "count", 5, 1, true);
  // The caret now stands behind the first match. The search goes on from column 5 of the same row
  // and must not skip to row 2.
  ASSERT_EQ(FINDNEXT_Found, FindNext(window_, request, match_, nullptr));
  EXPECT_EQ(8, match_.column);
  EXPECT_EQ(1ul, match_.row);
}

// Two hits in row 1 fail the whole-word check. If the search left the row after a rejected hit, it
// would return the count in row 2.
TEST_F(SearchTest, WholeWordGoesOnInTheSameLine) {
  CTEV3File *file = File({"x", "counter recount count_x", "count"});
  CFindNextRequest request = Request(file, "count", 0, 0, true);
  request.whole_word = true;
  ASSERT_EQ(FINDNEXT_Found, FindNext(window_, request, match_, nullptr));
  EXPECT_EQ(16, match_.column);
  EXPECT_EQ(1ul, match_.row);
}

// Without wrap, the outcome tells which end of the file was reached. With wrap, the search goes on
// from the other end, and a text found nowhere gives FINDNEXT_NotFound.
struct FindCase {
  const char *name;
  int column;
  unsigned long row;
  bool forwards;
  bool wrap;
  const char *text;
  int outcome;
  int found_column;
  unsigned long found_row;
};
// name, caret column, caret row, forwards, wrap, text, outcome, match column, match row
// over: "alpha beta", "gamma", "beta delta"
// clang-format off
const FindCase kFinds[] = {
    {"down",             0, 0, true,  false, "delta", FINDNEXT_Found,       5, 2},
    {"up",               0, 2, false, false, "alpha", FINDNEXT_Found,       0, 0},
    {"up on the row",    9, 2, false, false, "beta",  FINDNEXT_Found,       0, 2},
    {"up from row 0",    0, 0, false, false, "gamma", FINDNEXT_StartOfFile, -1, 0},
    {"down at the end",  6, 2, true,  false, "beta",  FINDNEXT_EndOfFile,   -1, 0},
    {"wrap down",        6, 2, true,  true,  "alpha", FINDNEXT_Found,       0, 0},
    {"wrap up",          0, 0, false, true,  "delta", FINDNEXT_Found,       5, 2},
    {"not found",        0, 1, true,  true,  "omega", FINDNEXT_NotFound,    -1, 0},
};
// clang-format on

TEST_F(SearchTest, FindNextAndItsMessages) {
  CTEV3File *file = File({"alpha beta", "gamma", "beta delta"});
  for (const FindCase &c : kFinds) {
    SCOPED_TRACE(c.name);
    CFindNextRequest request = Request(file, c.text, c.column, c.row, c.forwards);
    request.wrap = c.wrap;
    CSearchMatch match;
    int outcome = FindNext(window_, request, match, nullptr);
    EXPECT_EQ(c.outcome, outcome);
    // The columns and rows of the other outcomes are placeholders in the table and aren't
    // compared.
    if (c.outcome == FINDNEXT_Found) {
      EXPECT_EQ(c.found_column, match.column);
      EXPECT_EQ(c.found_row, match.row);
    }
  }
  EXPECT_STREQ("Text not found.", FindNextMessage(FINDNEXT_NotFound));
  EXPECT_STREQ("Reached the end of the file.", FindNextMessage(FINDNEXT_EndOfFile));
  EXPECT_STREQ("Reached the start of the file.", FindNextMessage(FINDNEXT_StartOfFile));
  // A stopped search has no message: the user has just answered No to the question.
  EXPECT_EQ(nullptr, FindNextMessage(FINDNEXT_Stopped));
}

TEST_F(SearchTest, FilesAreSearchedInChunksOf512Rows) {
  std::vector<std::string> text(1200, "nothing");
  text[1100] = "here";
  CTEV3File *file = File(text);
  ASSERT_EQ(FINDNEXT_Found, FindNext(window_, Request(file, "here", 0, 0, true), match_, nullptr));
  EXPECT_EQ(1100ul, match_.row);
  using Range = std::pair<unsigned long long, unsigned long long>;
  // Both ends are inclusive, since each range starts one past the end of the one before. The last
  // is cut to row 1199, the last row, and holds the match at 1100.
  std::vector<Range> expected = {{0, 512}, {513, 1025}, {1026, 1199}};
  EXPECT_EQ(expected, lines_.Ranges());
}

TEST_F(SearchTest, DisassemblyIsSearchedInChunksOf256Bytes) {
  CFindNextRequest request;
  request.image = Image("app.axf");
  request.mode = DOCMODE_Disassembly;
  request.caret = 0x1000;
  request.text = "op_1208";
  request.first_search = true;
  ASSERT_EQ(FINDNEXT_Found, FindNext(window_, request, match_, nullptr));
  EXPECT_EQ(0x1208ul, match_.row);
  EXPECT_EQ(0, match_.column);
  using Range = std::pair<unsigned long long, unsigned long long>;
  // The next chunk starts behind the last line received: the line at 0x1100 is 4 bytes long, so
  // the second starts at 0x1104. The match is the first line of the third chunk, and its row is an
  // address.
  std::vector<Range> expected = {{0x1000, 0x1100}, {0x1104, 0x1204}, {0x1208, 0x1308}};
  EXPECT_EQ(expected, lines_.Ranges());
}

TEST_F(SearchTest, DownFrom0x1000AsksPast64KB) {
  int outcome = -1;
  // The first limit is 0x11000 and chunk starts are 0x104 apart. The 253rd step is the first to
  // reach the limit, at 0x1000 + 253 * 0x104 = 0x110F4.
  EXPECT_EQ(std::vector<unsigned long>{0x110F4}, SearchMemory(0x1000, true, {}, outcome));
  EXPECT_EQ(FINDNEXT_Stopped, outcome);
  lines_.requests.clear();
  std::vector<unsigned long> expected = {0x110F4, 0x210E4};
  // One Yes moves the limit to 0x21000, first reached after 505 steps at 0x210E4. There the
  // answers have run out, so the search stops.
  EXPECT_EQ(expected, SearchMemory(0x1000, true, {true}, outcome));
  EXPECT_EQ(FINDNEXT_Stopped, outcome);
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

// Both starts lie within 64 KB of an end, so the first limit is that end, and the search finishes
// with its end-of-file outcome instead of a question.
TEST_F(SearchTest, NoQuestionNearEitherEndOfMemory) {
  int outcome = -1;
  EXPECT_TRUE(SearchMemory(0xFFFF8000, true, {}, outcome).empty());
  EXPECT_EQ(FINDNEXT_EndOfFile, outcome);
  EXPECT_EQ(0xFFFFFFFFull, lines_.Ranges().back().second);
  EXPECT_TRUE(SearchMemory(0x10000, false, {}, outcome).empty());
  EXPECT_EQ(FINDNEXT_StartOfFile, outcome);
  EXPECT_EQ(0ull, lines_.Ranges().back().first);
}

TEST_F(SearchTest, ChunksOfOneLineOrNoneStillMoveOn) {
  // Lines exist just at multiples of 0x1000, so many chunks of about 256 bytes come back empty and
  // give no last line to continue from.
  lines_.asm_line_at = [](unsigned long address) { return address % 0x1000 == 0; };
  int outcome = -1;
  EXPECT_TRUE(SearchMemory(0xFFFF0000, true, {}, outcome).empty());
  // Chunks of 257 bytes from 0xFFFF0000: the 256th would start at
  // 0xFFFFFFFF, the limit at the top of memory, which ends the search
  // without a message.
  EXPECT_EQ(FINDNEXT_Stopped, outcome);
  // This is the 255th chunk: 254 steps of 257 bytes are 0xFEFE.
  EXPECT_EQ(0xFFFFFEFEull, lines_.Ranges().back().first);
  EXPECT_TRUE(SearchMemory(0x8000, false, {}, outcome).empty());
  EXPECT_EQ(FINDNEXT_StartOfFile, outcome);
  // The requests of both searches are still in the list. Two neighbours with the same start would
  // mean that the search asks for one chunk over and over; the starts at 0xFFFF0000 and after 0
  // are left out.
  for (size_t i = 1; i < lines_.requests.size(); ++i)
    if (lines_.requests[i].first != 0xFFFF0000ull && lines_.requests[i - 1].first != 0) {
      ASSERT_NE(lines_.requests[i].first, lines_.requests[i - 1].first) << i;
    }
}

}  // namespace views_search_test

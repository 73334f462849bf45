// Tests of the name-pattern compiler and matcher: the '*'/'?' patterns of the
// symbol lister, atoms, classes, sets, repetitions, groups and alternatives,
// the size limit, the search mode, and programs built by hand.
#include "name_pattern.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compiles name patterns through the builder and runs the resulting state programs over texts.
// Patterns are written in one of two small notations, which wildcard and structured turn into
// builder calls; compile replays those calls twice, first to count states and then to emit them,
// and yields an owned program, or an empty pointer if the builder refused. match then runs that
// program in one of two modes. Later tests look inside the emitted states or bypass the builder
// with programs laid out by hand.
struct ProgramDeleter {
  // The program is one block released with free, so delete or the default deleter would be wrong
  // here.
  void operator()(PatProgram *p) const { free(p); }
};
using Program = std::unique_ptr<PatProgram, ProgramDeleter>;

// Runs the same builder calls in both passes, as every caller does.
Program compile(const std::function<void(PatBuilder *)> &calls, PatBuilder *keep = nullptr) {
  // The calls must be the same in both passes, because the first fixes how many states the second
  // may fill. A callback must therefore not change anything it depends on.
  PatBuilder b;
  pat_begin(&b);
  calls(&b);
  pat_start_emit(&b);
  calls(&b);
  Program program(pat_finish(&b));
  // Copied only after finishing, for callers that go on to query the builder, as the literal
  // prefix test does.
  if (keep) *keep = b;
  return program;
}

// The symbol lister's translation: '*' is class 0 repeated, '?' is class 0,
// every other byte (0x80 and above included) is itself.
void wildcard_calls(PatBuilder *b, const std::string &pattern) {
  // Unsigned, so that 0xE9 reaches pat_atom as 233; a signed char would make it negative, and
  // negative codes are refused.
  for (unsigned char c : pattern) {
    if (c == '*') {
      pat_atom(b, Pat_AtomClass + Pat_ClassAny);
      pat_repeat(b, '*');
    } else if (c == '?') {
      pat_atom(b, Pat_AtomClass + Pat_ClassAny);
    } else {
      pat_atom(b, c);
    }
  }
}

Program wildcard(const std::string &pattern) {
  return compile([&](PatBuilder *b) { wildcard_calls(b, pattern); });
}

// A small notation for the builder calls: '(' ')' '|' are structure, '*' '+'
// '?' repeat, '.' is class 0, '^' class 1 (start), '$' class 2 (last), '#'
// class 5 (digit), '!' the next byte negated (any except it), and every other
// byte a literal.
void structured_calls(PatBuilder *b, const std::string &pattern) {
  // Structure characters cannot be written as plain literals in this notation.
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = pattern[i];
    switch (c) {
      case '(': pat_group_open(b); break;
      case ')': pat_group_close(b); break;
      case '|': pat_alternative(b); break;
      case '*':
      case '+':
      case '?': pat_repeat(b, c); break;
      case '.': pat_atom(b, Pat_AtomClass + Pat_ClassAny); break;
      case '^': pat_atom(b, Pat_AtomClass + Pat_ClassStart); break;
      case '$': pat_atom(b, Pat_AtomClass + Pat_ClassLast); break;
      case '#': pat_atom(b, Pat_AtomClass + Pat_ClassDigit); break;
      // Takes two bytes of the pattern, so the index moves here as well as in the loop header.
      case '!': pat_atom(b, Pat_AtomNotLiteral + (unsigned char)pattern[++i]); break;
      default: pat_atom(b, c); break;
    }
  }
}

Program structured(const std::string &pattern) {
  return compile([&](PatBuilder *b) { structured_calls(b, pattern); });
}

// From the start, the result is the text's length plus one if the whole text matches, otherwise
// the number of bytes after which some path was still live. "a" on "ab" gives 1, and so does "*"
// on the empty text, so only a comparison with length plus one tells a match from a failure.
// Search mode returns an offset, or -1.
int match(const Program &program, const std::string &text, int mode = Pat_ModeFromStart) {
  return pat_match(text.data(), int(text.size()), program.get(), mode);
}

struct Row {
  const char *pattern;
  const char *text;
  int result;
};

// The two DbgOffset rows both give 16: the first text has 15 bytes and matches whole, while the
// second has 16 and the star merely stays live to its end without a match. "abx" gives 3 for the
// same reason, as the star can still take the x.
TEST(NamePattern, WildcardPatternsMatchWholeNames) {
  const Row rows[] = {
      {"a*b", "ab", 3},
      {"a*b", "axxb", 5},
      {"a*b", "a-b-b", 6},
      {"a*b", "abx", 3},
      {"a*b", "b", 0},
      {"abc", "ab", 2},
      {"a", "ab", 1},
      {"*", "", 1},
      {"*", "anything", 9},
      {"a?c", "abc", 4},
      {"a?c", "ac", 2},
      {"", "", 1},
      {"", "a", 0},
      {"*$$DbgOffset", "code$$DbgOffset", 16},
      {"*$$DbgOffset", "code$$DbgOffsets", 16},
      {"\xE9*", "\xE9t\xE9", 4},
      {"?", "", 0},
      {"**", "", 1},
      {"*a*", "bab", 4},
      {"*a*", "bbb", 3},
  };
  for (const Row &row : rows) {
    Program program = wildcard(row.pattern);
    ASSERT_TRUE(program) << row.pattern;
    EXPECT_EQ(match(program, row.text), row.result) << row.pattern << " on " << row.text;
  }
}

// The start class consumes nothing, so "^a" on "a" gives 2, whereas the last class consumes the
// final byte: in ".*$" on "abc" the star takes "ab" and the class takes "c", and the empty text
// fails. An alternative covers the whole sequence beside it, so "ab|c" accepts "ab" or "c".
// Repeated empty groups must end rather than loop.
TEST(NamePattern, AtomsClassesRepetitionsAndStructure) {
  const Row rows[] = {
      {"!a", "b", 2},       {"!a", "a", 0},          {"#+", "123", 4},
      {"#+", "12a", 2},     {"#+", "", 0},           {"a?b", "b", 2},
      {"a?b", "ab", 3},     {"a?b", "aab", 1},       {"^a", "a", 2},
      {".*$", "abc", 4},    {".*$", "", 0},          {"^*a", "a", 2},
      {"^+a", "a", 2},      {"(ab|cd)", "ab", 3},    {"(ab|cd)", "cd", 3},
      {"(ab|cd)", "ad", 1}, {"(ab)*", "abab", 5},    {"(ab)*", "aba", 3},
      {"(ab)*", "", 1},     {"(a|b)+c", "abbac", 6}, {"(a|b)+c", "c", 0},
      {"x(|a)y", "xy", 3},  {"x(|a)y", "xay", 4},    {"ab|c", "c", 2},
      {"ab|c", "ab", 3},    {"ab|c", "a", 1},        {"(a(b|c)*)+", "abcbca", 7},
      {"(a*)*b", "aab", 4}, {"()*a", "a", 2},        {"()+a", "a", 2},
      {"(^)*a", "a", 2},
  };
  for (const Row &row : rows) {
    Program program = structured(row.pattern);
    ASSERT_TRUE(program) << row.pattern;
    EXPECT_EQ(match(program, row.text), row.result) << row.pattern << " on " << row.text;
  }
}

TEST(NamePattern, ClassesFollowTheRuntimeClassifications) {
  const struct {
    int class_number;
    const char *in;
    const char *out;
  } rows[] = {
      {Pat_ClassAlpha, "a", "1"},  {Pat_ClassAlnum, "7", "_"},  {Pat_ClassDigit, "0", "x"},
      {Pat_ClassXdigit, "F", "g"}, {Pat_ClassUpper, "Q", "q"},  {Pat_ClassLower, "q", "Q"},
      {Pat_ClassSpace, " ", "-"},  {Pat_ClassCntrl, "\t", "t"}, {Pat_ClassGraph, "!", " "},
      {Pat_ClassPrint, " ", "\n"}, {Pat_ClassPunct, ";", "a"},
  };
  // A one-byte text that matches gives 2 and one that does not gives 0, so the negated class has
  // to produce exactly the opposite pair.
  for (const auto &row : rows) {
    Program in_class = compile([&](PatBuilder *b) { pat_atom(b, Pat_AtomClass + row.class_number); });
    Program not_in_class = compile([&](PatBuilder *b) { pat_atom(b, Pat_AtomNotClass + row.class_number); });
    ASSERT_TRUE(in_class && not_in_class);
    EXPECT_EQ(match(in_class, row.in), 2) << row.class_number;
    EXPECT_EQ(match(in_class, row.out), 0) << row.class_number;
    EXPECT_EQ(match(not_in_class, row.in), 0) << row.class_number;
    EXPECT_EQ(match(not_in_class, row.out), 2) << row.class_number;
  }
}

TEST(NamePattern, CharacterSets) {
  uint32_t vowels[8] = {};
  // A set is 256 bits in eight words, one bit per byte value: 'a' is 97, so it lands in word 3,
  // bit 1.
  for (unsigned char c : std::string("aeiou")) vowels[c / 32] |= 1u << (c % 32);
  Program program = compile([&](PatBuilder *b) {
    pat_charset(b, vowels);
    pat_repeat(b, '*');
    pat_atom(b, 'x');
  });
  ASSERT_TRUE(program);
  // pat_charset ran in both passes, yet the set is stored once.
  EXPECT_EQ(program->set_count, 1u);
  EXPECT_EQ(match(program, "aeix"), 5);
  EXPECT_EQ(match(program, "x"), 2);
  EXPECT_EQ(match(program, "abx"), 1);
}

// Unlike a match from the start, a search does not need to reach the end of the text: "^a" is
// found in "ab" at offset 0. Zero is thus a success here, and only -1 means nothing was found.
TEST(NamePattern, SearchModeFindsTheFirstOffsetWhereAMatchBegins) {
  const Row rows[] = {
      {"b", "aab", 2}, {"b", "aaa", -1}, {"*", "", 0}, {"ab", "xxab", 2}, {"a", "ba", 1}, {"ab", "aab", 1},
  };
  for (const Row &row : rows) {
    Program program = wildcard(row.pattern);
    EXPECT_EQ(match(program, row.text, Pat_ModeSearch), row.result) << row.pattern << " in " << row.text;
  }
  // The start of the text is only at offset 0.
  Program anchored = structured("^a");
  EXPECT_EQ(match(anchored, "ba", Pat_ModeSearch), -1);
  EXPECT_EQ(match(anchored, "ab", Pat_ModeSearch), 0);
}

// 1 + atoms + 2 x repetitions must not exceed 254 states.
TEST(NamePattern, PatternsTooLargeMakeNoProgram) {
  // The rows sit on both sides of the limit. The longest one needs 100001 states, which is 161
  // modulo 256, so a count that wrapped in a byte would wrongly let it through.
  const struct {
    std::string pattern;
    bool made;
  } rows[] = {
      {std::string(84, '*'), true},                                      // 1 + 84 + 168 = 253
      {std::string(85, '*'), false},                                     // 256
      {std::string(90, '*'), false},     {std::string(253, 'a'), true},  // 254
      {std::string(254, 'a'), false},                                    // 255
      {std::string(100000, 'a'), false},
  };
  for (const auto &row : rows) {
    Program program = wildcard(row.pattern);
    EXPECT_EQ(bool(program), row.made) << row.pattern.size() << " x " << row.pattern[0];
  }
  // A program close to the limit must also run: three bytes matched whole give 4.
  Program stars = wildcard(std::string(84, '*'));
  EXPECT_EQ(match(stars, "abc"), 4);
}

// An alternative takes two states: 84 of them among 85 letters make
// 1 + 85 + 168 = 254 states; 85 among 86 make 257.
TEST(NamePattern, AsManyAlternativesAsFitTheStates) {
  std::string fits, too_many;
  for (int i = 0; i < 84; ++i) fits += "a|";
  fits += "b";
  too_many = "a|" + fits;
  Program program = structured(fits);
  ASSERT_TRUE(program);
  // The last alternative is reached only through the whole chain of splits, so this checks that
  // every link of it was joined.
  EXPECT_EQ(match(program, "b"), 2);
  EXPECT_EQ(match(program, "a"), 2);
  EXPECT_EQ(match(program, "c"), 0);
  EXPECT_FALSE(structured(too_many));
}

// Many live paths at once are merged per state, so neither the text's length
// nor the number of repetitions can overrun the matcher.
TEST(NamePattern, ManyLivePathsAreMerged) {
  // 80 stars need 1 + 80 + 160 = 241 states, which is within the limit, and after any byte all of
  // them can be live.
  Program stars = wildcard(std::string(80, '*'));
  ASSERT_TRUE(stars);
  std::string text(300, 'z');
  EXPECT_EQ(match(stars, text), 301);
  EXPECT_EQ(match(stars, text, Pat_ModeSearch), 0);
}

TEST(NamePattern, CallsOutOfOrderMakeNoProgram) {
  // A repetition needs an atom or a group directly before it, so it fails at the start, after
  // another repetition and after '|'. In wildcard patterns "**" is fine, because each star there
  // brings its own atom. The last pattern is refused for how deeply its groups nest.
  const char *patterns[] = {"*", "a**", "a)", "(a", "a|*", "((((((((((((((((((a))))))))))))))))))"};
  for (const char *pattern : patterns) {
    // '*' first: a repetition with nothing to repeat.
    Program program = compile([&](PatBuilder *b) {
      for (const char *p = pattern; *p; ++p) {
        if (*p == '*')
          pat_repeat(b, '*');
        else
          structured_calls(b, std::string(1, *p));
      }
    });
    EXPECT_FALSE(program) << pattern;
  }
  // One code below the range, one above it, and class number 14 in both the plain and the negated
  // form.
  const int bad_codes[] = {-1, 1024, Pat_AtomClass + 14, Pat_AtomNotClass + 14};
  for (int code : bad_codes) EXPECT_FALSE(compile([&](PatBuilder *b) { pat_atom(b, code); })) << code;
  EXPECT_FALSE(compile([&](PatBuilder *b) { pat_repeat(b, 'x'); }));

  // A second pass that differs from the counted one.
  PatBuilder b;
  pat_begin(&b);
  pat_atom(&b, 'a');
  pat_start_emit(&b);
  // The first pass counted one atom, so emitting three would run beyond the states reserved.
  // Finishing has to give null, which also leaves nothing to free.
  for (int i = 0; i < 3; ++i) pat_atom(&b, 'a');
  EXPECT_EQ(pat_finish(&b), nullptr);
}

// For '*' and '?' the split goes in front, so 'a' moves from state 0 to state 1; for '+' it
// follows, so that 'a' is passed at least once. After 'a', '*' leads back to the split at 0 while
// '?' goes on to 'b' at 2. In the '+' program the split at 1 either returns to 0 or goes on to 2.
TEST(NamePattern, RepetitionsAreEmittedAroundTheAtom) {
  const struct {
    char repetition;
    PatState states[4];  // a, repeated, then b and the end
  } rows[] = {
      {'*',
       {{Pat_KindSplit, 0, 1, 2},
        {Pat_KindLiteral, 'a', 0, 0},
        {Pat_KindLiteral, 'b', 3, 0},
        {Pat_KindEnd, 0, 0, 0}}},
      {'?',
       {{Pat_KindSplit, 0, 1, 2},
        {Pat_KindLiteral, 'a', 2, 0},
        {Pat_KindLiteral, 'b', 3, 0},
        {Pat_KindEnd, 0, 0, 0}}},
      {'+',
       {{Pat_KindLiteral, 'a', 1, 0},
        {Pat_KindSplit, 0, 0, 2},
        {Pat_KindLiteral, 'b', 3, 0},
        {Pat_KindEnd, 0, 0, 0}}},
  };
  for (const auto &row : rows) {
    Program program = compile([&](PatBuilder *b) {
      pat_atom(b, 'a');
      pat_repeat(b, row.repetition);
      pat_atom(b, 'b');
    });
    ASSERT_TRUE(program);
    // A repetition is counted as two states but fills one, so five are reserved and the program
    // ends at index 3. The spare one stays of the empty kind.
    EXPECT_EQ(program->state_count, 1u + 2 + 2);  // one state counted and not used
    EXPECT_EQ(program->start_state, 0u);
    const PatState *s = pat_program_states_const(program.get());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s[i].kind, row.states[i].kind) << row.repetition << " state " << i;
      EXPECT_EQ(s[i].argument, row.states[i].argument) << row.repetition << " state " << i;
      EXPECT_EQ(s[i].next, row.states[i].next) << row.repetition << " state " << i;
      // The second link means something only for a split, so it is not compared for other kinds.
      if (s[i].kind == Pat_KindSplit) {
        EXPECT_EQ(s[i].alternative, row.states[i].alternative);
      }
    }
    EXPECT_EQ(s[4].kind, Pat_KindEmpty);
  }
}

// A repeated atom that consumes nothing would loop in place: the finishing
// step points its way back at the split's way out.
TEST(NamePattern, EmptyLoopsAreCut) {
  Program program = structured("^*a");
  ASSERT_TRUE(program);
  const PatState *s = pat_program_states_const(program.get());
  EXPECT_EQ(s[0].kind, Pat_KindSplit);
  EXPECT_EQ(s[1].kind, Pat_KindClass);
  EXPECT_EQ(s[1].next, 2);  // was 0, the split
}

// The prefix is what every match must begin with, up to the first split. "a+b" gives "a" because
// its split follows the letter, while "a?b" starts with a split and gives nothing; the shared
// first letter of "(ab|ac)" is not worked out. The size includes the terminator, so "abcd" needs
// 5.
TEST(NamePattern, LiteralPrefix) {
  const struct {
    const char *pattern;
    int size;
    int result;
    const char *prefix;
  } rows[] = {
      {"abc.*", 16, 3, "abc"}, {"a+b", 16, 1, "a"},    {"(ab|ac)", 16, 0, ""},
      {"a?b", 16, 0, ""},      {"abcd", 5, 4, "abcd"}, {"abcd", 4, -1, ""},  // refused, not cut
  };
  for (const auto &row : rows) {
    PatBuilder b;
    Program program = compile([&](PatBuilder *bb) { structured_calls(bb, row.pattern); }, &b);
    ASSERT_TRUE(program);
    char buffer[16];
    // Filled with a visible byte, so the comparison also proves that a terminator was written,
    // even when the call refuses.
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(pat_literal_prefix(&b, buffer, row.size), row.result) << row.pattern;
    EXPECT_STREQ(buffer, row.prefix) << row.pattern;
  }
}

// Programs written by hand reach the kinds the builder does not make, links
// outside the program, and loops that consume nothing.
TEST(NamePattern, HandBuiltPrograms) {
  // Mirrors the memory layout of a program: the header, then the sets of eight words each, then
  // the states. The matcher finds the parts by the counts in the header, so the order of these
  // members matters.
  struct Hand {
    PatProgram header;
    uint32_t set[8];
    PatState states[4];
  };
  Hand not_digit = {{3, 1, 0}, {}, {{Pat_KindNotSet, 0, 1, 0}, {Pat_KindEnd, 0, 0, 0}, {}, {}}};
  // '0' is 48, which is word 1, bit 16.
  for (char c = '0'; c <= '9'; ++c) not_digit.set[c / 32] |= 1u << (c % 32);
  EXPECT_EQ(pat_match("x", 1, &not_digit.header, 0), 2);
  EXPECT_EQ(pat_match("5", 1, &not_digit.header, 0), 0);

  struct Plain {
    PatProgram header;
    PatState states[4];
  };
  // The link to 200 lies outside a program of two states. The path is dropped there, so no path is
  // live after the 'a' and the result is 0.
  Plain outside = {{2, 0, 0}, {{Pat_KindLiteral, 'a', 200, 0}, {Pat_KindEnd, 0, 0, 0}}};
  EXPECT_EQ(pat_match("a", 1, &outside.header, 0), 0);
  // An empty state ends its path even though its link points at the end state.
  Plain empty_state = {{2, 0, 0}, {{Pat_KindEmpty, 0, 1, 0}, {Pat_KindEnd, 0, 0, 0}}};
  EXPECT_EQ(pat_match("", 0, &empty_state.header, 0), 0);
  // States 0 and 1 lead to each other without consuming anything. The walk must visit each only
  // once and still reach the end through the second link of state 0, which gives 1 for an empty
  // text.
  Plain jump_loop = {{3, 0, 0}, {{Pat_KindSplit, 0, 1, 2}, {Pat_KindSplit, 0, 0, 0}, {Pat_KindEnd, 0, 0, 0}}};
  EXPECT_EQ(pat_match("", 0, &jump_loop.header, 0), 1);
  // The mark is a bit added to the kind, and the matcher has to ignore it when it tests for a
  // literal.
  Plain marked = {{2, 0, 0}, {{Pat_KindLiteral | Pat_KindMark, 'a', 1, 0}, {Pat_KindEnd, 0, 0, 0}}};
  EXPECT_EQ(pat_match("a", 1, &marked.header, 0), 2);
}

TEST(NamePattern, BadArgumentsMatchNothing) {
  // This pattern accepts any text, so the failures below come from the arguments alone. Each mode
  // answers with its own failure value, 0 from the start and -1 in a search, where 0 would be an
  // offset.
  Program program = wildcard("*");
  EXPECT_EQ(pat_match("a", -1, program.get(), 0), 0);
  EXPECT_EQ(pat_match("a", -1, program.get(), 1), -1);
  EXPECT_EQ(pat_match("a", 1, nullptr, 0), 0);
  EXPECT_EQ(pat_match("a", 1, nullptr, 1), -1);
  EXPECT_EQ(pat_match(nullptr, 3, program.get(), 0), 0);
}

}  // namespace

// Tests of the message file format: entries, comments, line ends and their
// counting, escapes, joined lines, double-byte characters and the tag hash.
#include "scratch_stream.h"
#include "message_scan.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

MsgCharWidths single_byte() {
  MsgCharWidths w;
  memset(w.width, 1, sizeof w.width);
  return w;
}

// A double-byte code page whose lead bytes are 0x81 to 0x9F.
MsgCharWidths double_byte() {
  // Bytes outside the lead range keep width 1. The table says nothing about second bytes, so
  // whatever follows a lead byte belongs to its character, even a colon or a line end.
  MsgCharWidths w = single_byte();
  for (int b = 0x81; b <= 0x9F; b++) w.width[b] = 2;
  return w;
}

// What one scan produced: the entries in file order, and everything it wrote to its error stream.
struct Scan {
  Entries entries;
  std::string errors;
};

// The sink that msg_scan_text calls for an entry. Tag and text lie in one buffer with a zero byte
// between them, "A\0one" for "A:one", so the text begins just past the tag's terminator. Both are
// copied into strings because scan() frees the buffer on return. Returning true keeps the walk
// going.
bool collect(char *entry, uint32_t, void *context) {
  static_cast<Entries *>(context)->emplace_back(entry, entry + strlen(entry) + 1);
  return true;
}

// Scans the bytes of `file` (which may hold zero bytes) as a loaded file.
Scan scan(const std::string &file, const MsgCharWidths &widths) {
  // Scanning decodes in place, so it gets a writable copy, ended by two zero bytes like the
  // literals with an explicit \0 further down.
  std::vector<char> text(file.begin(), file.end());
  text.push_back('\0');
  text.push_back('\0');
  Scan result;
  FILE *errors = testkit::scratch_stream();
  // True is expected even for files with badly formed lines: those are only reported, and collect
  // never stops the walk.
  EXPECT_TRUE(msg_scan_text(text.data(), "f.err", &widths, errors, collect, &result.entries));
  rewind(errors);
  // A report longer than the buffer arrives in pieces, which the appending joins again.
  char line[256];
  while (fgets(line, sizeof line, errors)) result.errors += line;
  fclose(errors);
  return result;
}

std::string badly_formed(int line) {
  return "\"f.err\", line " + std::to_string(line) + ": Badly formed line in message file.\n";
}

// Both results are compared in full, so a wrong order of entries or an unexpected complaint fails
// a row too.
struct ScanCase {
  const char *what;
  std::string file;
  Entries expected;
  std::string errors;
};

TEST(MessageScan, EntriesCommentsAndLineEnds) {
  // what, file, expected, errors
  // clang-format off
  const ScanCase cases[] = {
      {"tag and text", "A:one", {{"A", "one"}}, ""},
      {"blanks belong to the tag", " a b :text", {{" a b ", "text"}}, ""},
      {"the first colon ends the tag", "A:b:c", {{"A", "b:c"}}, ""},
      {"empty tag and text", ":\n", {{"", ""}}, ""},
      {"four line ends", "A:1\r\nB:2\rC:3\n\rD:4\nE:5", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}}, ""},
      {"line ends are counted once each", "A:1\r\nB:2\rC:3\n\rD:4\nX\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}, badly_formed(5)},
      {"empty lines are skipped", "\n\r\n\nA:1", {{"A", "1"}}, ""},
      {"comments are skipped and counted", "#c:1\n;d:2\nX\nA:1", {{"A", "1"}}, badly_formed(3)},
      {"a comment runs to the next LF byte", "#c\rA:1\nB:2", {{"B", "2"}}, ""},
      {"comment marks only start a line", "A:#x;y\n  #z:1", {{"A", "#x;y"}, {"  #z", "1"}}, ""},
      {"a badly formed line does not stop loading", "A:1\nB:2\nnocolon\nC:3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, badly_formed(3)},
      {"a last line without a colon", "A:1\nend", {{"A", "1"}}, badly_formed(2)},
      {"a zero byte ends the file", std::string("A:1\nB:2\0C:3", 11), {{"A", "1"}, {"B", "2"}}, ""},
  };
  // clang-format on
  for (const ScanCase &c : cases) {
    Scan got = scan(c.file, single_byte());
    EXPECT_EQ(got.entries, c.expected) << c.what;
    EXPECT_EQ(got.errors, c.errors) << c.what;
  }
}

TEST(MessageScan, EscapesAndJoinedLines) {
  const ScanCase cases[] = {
      {"backslash t",
       "A:one\\two",
       {{"A",
         "one\t"
         "wo"}},
       ""},  // the t of two is the escape
      {"quotes, question mark, backslash", "A:\\\"\\'\\?\\\\", {{"A", "\"'?\\"}}, ""},
      {"control letters", "A:\\a\\b\\f\\n\\r\\t\\v", {{"A", "\a\b\f\n\r\t\v"}}, ""},
      {"other characters keep the backslash", "A:\\q\\:\\1", {{"A", "\\q\\:\\1"}}, ""},
      {"a joined line", "A:ab\\\nx\nB", {{"A", "abx"}}, badly_formed(3)},
      {"joins of every line end", "A:1\\\r\n2\\\n\r3\\\r4\\\n5\nB", {{"A", "12345"}}, badly_formed(6)},
      {"an escape on a last line without line end", "A:abc\\n", {{"A", "abc\n"}}, ""},
      {"a backslash at the very end stays", "A:x\\", {{"A", "x\\"}}, ""},
  };
  for (const ScanCase &c : cases) {
    Scan got = scan(c.file, single_byte());
    EXPECT_EQ(got.entries, c.expected) << c.what;
    EXPECT_EQ(got.errors, c.errors) << c.what;
  }
}

// The second byte of a character is never examined for meaning: in "\x81::x" the first colon
// belongs to the tag and only the second splits the entry. A lead byte just before the terminator
// must not take it as its second byte, or the scan would run past the end.
TEST(MessageScan, DoubleByteCharactersAreTakenWhole) {
  const ScanCase cases[] = {
      {"second byte is no colon", "\x81::x", {{"\x81:", "x"}}, ""},
      {"second byte is no backslash", "A:\x81\\n", {{"A", "\x81\\n"}}, ""},
      {"second byte is no line end", "A:\x81\nB:2", {{"A", "\x81\nB:2"}}, ""},
      {"a backslash keeps both bytes after it", "A:\\\x81n", {{"A", "\\\x81n"}}, ""},
      {"a lead byte at the end stands alone", "A:x\x81", {{"A", "x\x81"}}, ""},
  };
  for (const ScanCase &c : cases) {
    Scan got = scan(c.file, double_byte());
    EXPECT_EQ(got.entries, c.expected) << c.what;
    EXPECT_EQ(got.errors, c.errors) << c.what;
  }
  // The same bytes read in a single-byte code page.
  EXPECT_EQ(scan("A:\x81\\n", single_byte()).entries, (Entries{{"A", "\x81\n"}}));
}

TEST(MessageScan, TextIsTerminatedWhereDecodingEnded) {
  // An array rather than a pointer to a literal, since the scan writes into it.
  char text[] = "A:a\\tb\n\0";
  MsgCharWidths widths = single_byte();
  Entries entries;
  ASSERT_TRUE(msg_scan_text(text, "f.err", &widths, nullptr, collect, &entries));
  // "a\tb" is one byte shorter than "a\\tb": the terminator follows it at once.
  EXPECT_EQ(memcmp(text, "A\0a\tb\0", 6), 0);
}

TEST(MessageScan, TheSinkCanStopTheWalk) {
  char text[] = "A:1\nB:2\nC:3\0";
  MsgCharWidths widths = single_byte();
  int calls = 0;
  // Returns true on the first call and false on the second, so C is never delivered and the scan
  // itself returns false. The count travels through the context pointer because a lambda that
  // captures would not convert to a function pointer.
  auto stop_at_second = [](char *, uint32_t, void *context) { return ++*static_cast<int *>(context) < 2; };
  EXPECT_FALSE(msg_scan_text(text, "f.err", &widths, nullptr, stop_at_second, &calls));
  EXPECT_EQ(calls, 2);
}

// The sum wraps modulo 2 to the 32nd, which is how negative bytes give large values. This is the
// hash before the last multiplication by 29 and the mask that start_slot in the message file tests
// applies, so the two must change together.
TEST(MessageScan, TagHash) {
  struct HashCase {
    const char *tag;
    bool double_byte;
    uint32_t expected;
  };
  const HashCase cases[] = {
      {"", false, 0},
      {"A", false, 65},
      {"AB", false, 65 * 29 + 66},
      {"\xC8", false, 0xFFFFFFC8u},      // bytes are signed: 200 counts as -56
      {"\x81\x41", true, 0xFFFFFF81u},   // the second byte of a character is not hashed
      {"\x81\x41", false, 0xFFFFF1DEu},  // -127 * 29 + 65
  };
  for (const HashCase &c : cases) {
    MsgCharWidths widths = c.double_byte ? double_byte() : single_byte();
    EXPECT_EQ(msg_tag_hash(c.tag, &widths), c.expected) << c.tag;
  }
}

// The colon at offset 2 is the second byte of a character in the double-byte page and is stepped
// over, which leaves the one at offset 4. In the single-byte page the same byte is a plain colon.
TEST(MessageScan, ByteSearchStepsOverDoubleByteCharacters) {
  const char text[] = "a\x81:b:";
  MsgCharWidths dbcs = double_byte(), sbcs = single_byte();
  EXPECT_EQ(msg_scan_find_byte(text, ':', &dbcs), text + 4);
  EXPECT_EQ(msg_scan_find_byte(text, ':', &sbcs), text + 2);
  EXPECT_EQ(msg_scan_find_byte(text, 0, &dbcs), text + 5);
  EXPECT_EQ(msg_scan_find_byte(text, 'z', &dbcs), nullptr);
  EXPECT_EQ(msg_scan_find_byte("\x81:", ':', &dbcs), nullptr);
}

}  // namespace

// Tests of message files: loading, later files replacing tags, unknown tags,
// recorded load failures, a full probe chain, closing, and the printers.
#include "scratch_stream.h"
#include "host_files.h"
#include "message_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the message table through real files: a test writes small files into a scratch directory,
// loads them by path with msg_open or by bare name along QORERR with msg_open_named, and then
// reads texts back with msg_lookup or the printers. The table, the environment variable and the
// current directory belong to the whole process, so state left by one test would reach the next.
// The fixture therefore closes the table both before and after a test and restores the rest
// afterwards.
class MessageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_close(nullptr);
    start_dir_ = fs::current_path();
    // The process id keeps test programs running side by side apart; tests within one process
    // reuse the same directory in turn.
    root_ = fs::temp_directory_path() / ("qor_message_files_" + std::to_string(testkit::process_id()));
    // A run that died before TearDown may have left files under the same id, and a stale one could
    // answer a lookup.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    msg_close(nullptr);
    // Must come before the removal: one test makes root_ the current directory, and Windows does
    // not remove a directory in use as one.
    fs::current_path(start_dir_);
    testkit::set_environment("QORERR", "");
    std::error_code ignored;
    // The error_code form does not throw, so a leftover that cannot be deleted does not fail the
    // test.
    fs::remove_all(root_, ignored);
  }
  // Writes a file of these exact bytes; returns its path.
  std::string write(const char *name, const std::string &bytes) {
    fs::path path = root_ / name;
    // Binary mode keeps line ends as given, which the line counting depends on. The temporary
    // stream closes at the end of the statement, so the bytes are on disk before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  fs::path start_dir_, root_;
};

TEST_F(MessageFiles, TextsAreFoundByTheirExactTag) {
  // The file holds a backslash and a t; loading turns them into the tab expected below.
  std::string path = write("tolva.err", "Hello:hello world\nhello:lower case\nTab:a\\tb\n");
  EXPECT_NE(msg_open(path.c_str()), nullptr);
  EXPECT_STREQ(msg_lookup("Hello"), "hello world");
  EXPECT_STREQ(msg_lookup("hello"), "lower case");
  EXPECT_STREQ(msg_lookup("Tab"), "a\tb");
}

TEST_F(MessageFiles, ALaterFileReplacesTheSameTag) {
  std::string first = write("tolva.err", "Both:from tolva\nOnly:only in tolva\n");
  std::string second = write("qordbg.err", "Both:from qordbg\n");
  ASSERT_NE(msg_open(first.c_str()), nullptr);
  ASSERT_NE(msg_open(second.c_str()), nullptr);
  EXPECT_STREQ(msg_lookup("Both"), "from qordbg");
  EXPECT_STREQ(msg_lookup("Only"), "only in tolva");
}

TEST_F(MessageFiles, BadlyFormedLinesAreReportedWithTheirLineNumber) {
  std::string path = write("bad.err", "A:1\n# note\nno colon here\nB:2\n");
  // Capturing has to start before the load, because the complaint is written while msg_open runs.
  // The comment line counts too, so the line without a colon is number 3.
  testing::internal::CaptureStderr();
  EXPECT_NE(msg_open(path.c_str()), nullptr);
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors, "\"" + path + "\", line 3: Badly formed line in message file.\n");
  EXPECT_STREQ(msg_lookup("B"), "2");
}

TEST_F(MessageFiles, UnknownTagsGetTheBuiltInMissText) {
  std::string path = write("tolva.err", "A:1\n");
  ASSERT_NE(msg_open(path.c_str()), nullptr);
  EXPECT_STREQ(msg_lookup("Nope"), "<tag \"Nope\" not found in message file>\n");
  // Cut to the 80-byte buffer: "<tag \"" and 73 characters of the tag.
  std::string long_tag(100, 'x');
  // Six bytes of opening, 73 of the tag and the terminator make 80, so the closing quote and the
  // rest of the miss text are lost.
  EXPECT_EQ(std::string(msg_lookup(long_tag.c_str())), "<tag \"" + std::string(73, 'x'));
}

TEST_F(MessageFiles, AMissTextFromAFileIsNeverAFormatThatReadsMissingArguments) {
  // An entry with this tag replaces the built-in miss text and is formatted with the missing tag
  // as its one argument. The first %s becomes T, the second %s and the %d have no argument and
  // stand as written, and %n prints and stores nothing.
  std::string path = write("tolva.err", "msg_lookup_failed:[%s missing %s %d%n]\n");
  ASSERT_NE(msg_open(path.c_str()), nullptr);
  EXPECT_STREQ(msg_lookup("T"), "[T missing %s %d]");
}

TEST_F(MessageFiles, ARecordedLoadFailureNamesItselfInMissTexts) {
  testkit::set_environment("QORERR", root_.string());
  EXPECT_EQ(msg_open_named(nullptr, "qor_no_such_message_file"), nullptr);
  EXPECT_STREQ(msg_lookup("Q"), "<tag \"Q\" not found - message file did not open>\n");
  // Closing forgets the recorded text with the table.
  msg_close(nullptr);
  EXPECT_STREQ(msg_lookup("Q"), "<tag \"Q\" not found in message file>\n");
}

TEST_F(MessageFiles, NamedFilesAreFoundAlongQorerr) {
  // The name is passed without its extension below, so the search has to add ".err" itself.
  write("qorsd.err", "Named:found along the variable\n");
  testkit::set_environment("QORERR", root_.string());
  EXPECT_NE(msg_open_named(nullptr, "qorsd"), nullptr);
  EXPECT_STREQ(msg_lookup("Named"), "found along the variable");
}

// The start slot of a tag, worked out independently of the library.
unsigned start_slot(const std::string &tag) {
  uint32_t h = 0;
  for (char c : tag) h = h * 29 + uint32_t(int32_t(static_cast<signed char>(c)));
  return (h * 29) & 2047;
}

TEST_F(MessageFiles, AFullProbeChainFailsTheLoadAndKeepsWhatWasEntered) {
  // 257 tags that all start at the same slot: one more than a chain holds.
  // Their chain is also that of "msg_lookup_failed", whose recorded text then
  // takes slot 0 and must still be found there.
  std::string file;
  std::string first_tag, last_tag;
  int found = 0;
  unsigned wanted = start_slot("t0");
  // The number of finds ends the loop, not i, since only a small share of the names starts at the
  // wanted slot.
  for (int i = 0; found < 257; i++) {
    std::string tag = "t" + std::to_string(i);
    if (start_slot(tag) != wanted) continue;
    if (found == 0) first_tag = tag;
    last_tag = tag;
    file += tag + ":text of " + tag + "\n";
    found++;
  }
  write("full.err", file);
  testkit::set_environment("QORERR", root_.string());
  // The load reports failure although 256 entries went in. The first stays readable, while the
  // last, which found no room, gets a miss text naming the cause.
  EXPECT_EQ(msg_open_named(nullptr, "full"), nullptr);
  EXPECT_EQ(std::string(msg_lookup(first_tag.c_str())), "text of " + first_tag);
  EXPECT_EQ(std::string(msg_lookup(last_tag.c_str())), "<tag \"" + last_tag + "\" not found - hash table full>\n");
}

TEST_F(MessageFiles, AfterCloseNoFileIsOpenedFromTheCurrentDirectory) {
  std::string path = write("tolva.err", "K:from tolva\n");
  // A decoy holding the same tag: if a lookup on the closed table opened it from the current
  // directory, K would read "from messages".
  write("messages", "K:from messages\n");
  fs::current_path(root_);
  ASSERT_NE(msg_open(path.c_str()), nullptr);
  EXPECT_STREQ(msg_lookup("K"), "from tolva");
  msg_close(nullptr);
  EXPECT_STREQ(msg_lookup("K"), "<tag \"K\" not found in message file>\n");
  // A later open makes a new table.
  ASSERT_NE(msg_open(path.c_str()), nullptr);
  EXPECT_STREQ(msg_lookup("K"), "from tolva");
}

TEST_F(MessageFiles, PrintersFormatTheTagsText) {
  std::string path = write("tolva.err", "Items:%2$s has %1$d items\nPlain:no arguments\n");
  ASSERT_NE(msg_open(path.c_str()), nullptr);
  char buffer[64];
  // Sixteen characters and the terminator.
  EXPECT_EQ(msg_sprintf(buffer, "Items", 3, "list"), 17);
  EXPECT_STREQ(buffer, "list has 3 items");
  // The return value is the size the whole text needs, not what was written: five bytes hold
  // "list" and its terminator.
  EXPECT_EQ(msg_snprintf(buffer, 5, "Items", 3, "list"), 17);
  EXPECT_STREQ(buffer, "list");
  const NlsArg args[] = {4, "set"};
  EXPECT_EQ(msg_vsprintf(buffer, "Items", NlsArgList{args, 2}), 16);
  EXPECT_STREQ(buffer, "set has 4 items");
  // A miss text is printed like any other text and leaves the arguments unused: 42 characters and
  // the terminator.
  EXPECT_EQ(msg_vsnprintf(buffer, sizeof buffer, "Missing", NlsArgList{args, 2}), 43);
  EXPECT_STREQ(buffer, "<tag \"Missing\" not found in message file>\n");

  FILE *stream = testkit::scratch_stream();
  ASSERT_NE(stream, nullptr);
  // Stream printers return the characters alone, 15 here, without the terminator that the buffer
  // forms count.
  EXPECT_EQ(msg_fprintf(stream, "Items", 1, "one"), 15);
  EXPECT_EQ(msg_fprintf_va(stream, "Plain", NlsArgList{nullptr, 0}), 12);
  // C requires repositioning between writing to a stream and reading from it.
  rewind(stream);
  char read_back[64] = {};
  fread(read_back, 1, sizeof read_back - 1, stream);
  fclose(stream);
  EXPECT_STREQ(read_back, "one has 1 itemsno arguments");

  testing::internal::CaptureStdout();
  EXPECT_EQ(msg_printf("Items", 2, "pair"), 16);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pair has 2 items");
}

TEST_F(MessageFiles, ByteSearchFindsTheByteOrTheEnd) {
  const char text[] = "tag:text";
  EXPECT_EQ(msg_find_byte(text, ':'), text + 3);
  // The terminator counts as a byte that can be found, as with strchr, so only a byte that is
  // absent gives null.
  EXPECT_EQ(msg_find_byte(text, 0), text + 8);
  EXPECT_EQ(msg_find_byte(text, '#'), nullptr);
}

TEST_F(MessageFiles, TheLibrarysFileIsTolvaErrBesideIt) {
  char directory[1024], library[1024];
  ASSERT_TRUE(host_program_directory(directory, sizeof directory));
  ASSERT_TRUE(host_library_path(library, sizeof library));
  // In this test program the library code lies in the program itself.
  EXPECT_EQ(fs::path(library).parent_path(), fs::path(directory));
  // stem() drops the extension, so the check holds with or without ".exe".
  EXPECT_EQ(fs::path(library).stem(), "tolva_util_tests");
  char path[1024];
  ASSERT_TRUE(msg_path_beside_library(path, sizeof path));
  EXPECT_EQ(std::string(path), std::string(directory) + host_path_separator() + "tolva.err");
}

}  // namespace

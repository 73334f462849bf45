// The whole-file writer: a file is written completely or not left behind.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "whole_file.h"

namespace whole_file_test {
namespace {

// Stream calls over the real ones that fail where a case asks.
struct Failures {
  bool open = false;
  bool write = false;
  bool close = false;
};
// The stream calls take no context argument, so the test steers them through these two globals and
// must set both before each write.
Failures failing;
int removals = 0;

FILE *open_or_fail(const char *path, const char *mode) { return failing.open ? nullptr : fopen(path, mode); }
// A failing write answers short however the bytes are grouped: 1 of 7 one-byte items, or 0 of a
// single 7-byte item.
size_t write_or_fail(const void *data, size_t size, size_t count, FILE *stream) {
  if (!failing.write) return fwrite(data, size, count, stream);
  // A short write: the first byte reaches the file, the rest does not.
  return fwrite(data, 1, 1, stream) == 1 && count > 1 ? 1 : 0;
}
// The stream is really closed even when failure is reported, so no handle leaks or keeps the file
// from being removed on Windows.
int close_or_fail(FILE *stream) {
  int closed = fclose(stream);
  return failing.close ? EOF : closed;
}
// Counts only removals made through the table; the test's own cleanup calls remove directly.
int counted_remove(const char *path) {
  ++removals;
  return remove(path);
}
const WholeFileStreamOps kFailingOps = {open_or_fail, write_or_fail, close_or_fail, counted_remove};

std::string content_of(const char *path) {
  std::string bytes;
  if (FILE *file = fopen(path, "rb")) {
    int c;
    while ((c = fgetc(file)) != EOF) bytes.push_back(char(c));
    fclose(file);
    return bytes;
  }
  return "<none>";
}

TEST(WholeFile, WritesEverythingOrLeavesNothing) {
  struct Case {
    const char *name;
    Failures failures;
    WholeFileResult result;
    int removals;
    const char *content;
  };
  const Case cases[] = {
      {"all well", {}, WholeFile_Written, 0, "profile"},
      {"open refused", {true, false, false}, WholeFile_CannotOpen, 0, "<none>"},
      {"short write", {false, true, false}, WholeFile_Cut, 1, "<none>"},
      {"close fails after a whole write", {false, false, true}, WholeFile_Cut, 1, "<none>"},
      {"both fail", {false, true, true}, WholeFile_Cut, 1, "<none>"},
  };
  const WholeFileStreamOps *before = whole_file_use_stream_ops(&kFailingOps);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const char *path = "whole_file_test.out";
    // A file left by an earlier run would otherwise show up as content in the "open refused" case.
    remove(path);
    failing = c.failures;
    removals = 0;
    EXPECT_EQ(c.result, write_whole_file(path, "profile", 7));
    EXPECT_EQ(c.removals, removals);
    EXPECT_EQ(c.content, content_of(path));
    remove(path);
  }
  whole_file_use_stream_ops(before);
}

TEST(WholeFile, TheStandardCallsComeBackAndAnEmptyFileIsWritten) {
  whole_file_use_stream_ops(&kFailingOps);
  // Null brings the standard calls back and returns the table it replaces. Were the failing table
  // still in use, flags left by the previous test's last case would spoil the empty write.
  EXPECT_EQ(&kFailingOps, whole_file_use_stream_ops(nullptr));
  const char *path = "whole_file_empty.out";
  EXPECT_EQ(WholeFile_Written, write_whole_file(path, nullptr, 0));
  EXPECT_EQ("", content_of(path));
  remove(path);
  EXPECT_EQ(WholeFile_CannotOpen, write_whole_file("no_such_folder/x.out", "x", 1));
}

}  // namespace
}  // namespace whole_file_test

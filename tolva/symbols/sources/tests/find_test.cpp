// Finding a source file: under its own name, then along the search paths
// (for each directory the last component of the name, then the whole name),
// the open file and the cache with caching off and on, files newer than the
// image, the use counts, accesses, and finalisation.
#include <vector>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "source_fixture.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "task_tables.h"

namespace source_test {
namespace {

// Small files are written to disk, asked for through details, and the answers checked against the
// task's own record of its sources: the open file, the cache, the use stamps and the pages.
// Dbg_ControlSourceFileAccess sets the mode, a byte limit for text pages and then caching, which
// decides whether a file stays open after an access. A record's use count rises with each request
// it answers and falls with Dbg_FinishedWithFile. Several cases change or remove the file between
// two requests, to tell a kept answer from a fresh one.
TEST_F(SourceFiles, AFileIsFoundUnderItsOwnNameThenAlongThePaths) {
  const std::string own = write("own.c", "own\n");
  write("dirA/leaf.c", "a\n");
  write("dirB/leaf.c", "b\nb\n");
  write("dirB/sub/deep.c", "d\nd\nd\n");
  write("dirA/first.c", "1\n");
  write("dirA/sub/first.c", "1\n2\n");
  write("dirA/sub/twice.c", "1\n2\n3\n");
  write("dirB/twice.c", "1\n");
  const std::string dir_a = host_form(folder() + "\\dirA");
  const std::string dir_b = host_form(folder() + "\\dirB");
  // Added with a trailing separator on purpose: the full paths expected below still have just one
  // between directory and name.
  ASSERT_EQ(0, Dbg_AddPath(state(), table(), host_form(dir_a + "\\").c_str()));
  ASSERT_EQ(0, Dbg_AddPath(state(), table(), dir_b.c_str()));

  struct Row {
    std::string name;
    std::string full_path;
    int32_t lines;
  };
  // Candidates for one name differ in line count, so the count shows which file was picked:
  // "sub/twice.c" gives 3 from dirA, where twice.c in dirB would give 1.
  const Row rows[] = {
      {own, own, 1},                                            // as the request spells it
      {"leaf.c", host_form(dir_a + "\\leaf.c"), 1},             // the first directory that holds it
      {"elsewhere/leaf.c", host_form(dir_a + "\\leaf.c"), 1},   // by its last component
      {"sub/deep.c", host_form(dir_b + "\\sub\\deep.c"), 3},    // by the whole name, written in the host's form
      {"sub/first.c", host_form(dir_a + "\\first.c"), 1},       // the last component before the whole name
      {"sub/twice.c", host_form(dir_a + "\\sub\\twice.c"), 3},  // both candidates of a directory before the next one
  };
  for (const Row &row : rows) {
    Dbg_FileDetails found = {};
    EXPECT_EQ(0, details(row.name, &found)) << row.name;
    ASSERT_NE(nullptr, found.access) << row.name;
    EXPECT_STREQ(row.full_path.c_str(), found.full_path) << row.name;
    EXPECT_EQ(row.lines, found.line_count) << row.name;
    EXPECT_EQ(0, Dbg_FinishedWithFile(state(), found.access));
  }

  const int cached = cached_records();
  Dbg_FileDetails missing = {};
  EXPECT_EQ(ErrMess_FileNotFound, details("missing.c", &missing));
  EXPECT_EQ(nullptr, missing.access);
  EXPECT_EQ(cached, cached_records()) << "nothing is cached for a file not found";
  // Without a table there are no paths to look along.
  EXPECT_EQ(ErrMess_FileNotFound, details(nullptr, "leaf.c", &missing));
}

TEST_F(SourceFiles, RequestsThatCannotBeAnswered) {
  Dbg_FileDetails found = {};
  EXPECT_EQ(ErrMess_FileNotFound, Dbg_GetFileDetails(state(), nullptr, &found));
  // The delete call is handed the address of handle, so gone keeps the old table address for the
  // request that must be refused.
  Dbg_SymTable *gone = new_table("gone");
  Dbg_SymTable *handle = gone;
  ASSERT_EQ(0, Dbg_DeleteSymbols(state(), &handle));
  EXPECT_EQ(ErrMess_NoSuchSymTable, details(gone, "own.c", &found));
  // The address of a local that is no file record: the calls must look it up among the task's
  // records and not merely test for null.
  Dbg_FileAccess *unknown = reinterpret_cast<Dbg_FileAccess *>(&found);
  EXPECT_EQ(ErrMess_NotFound, Dbg_FinishedWithFile(state(), unknown));
  EXPECT_EQ(ErrMess_NotFound, Dbg_StartFileAccess(state(), unknown));
  EXPECT_EQ(ErrMess_NotFound, Dbg_EndFileAccess(state(), unknown));
}

TEST_F(SourceFiles, WithCachingOffTheOpenFileIsAnsweredWithoutLookingAgain) {
  const std::string path = write("two.c", "1\n2\n");
  Dbg_FileDetails first = {};
  ASSERT_EQ(0, details(path, &first));
  EXPECT_EQ(2, first.line_count);
  EXPECT_NE(nullptr, task()->sources.file) << "the file stays open";

  // The file grows on disk; the open file is answered as it was indexed.
  write("two.c", "1\n2\n3\n", kFileTime + 100);
  Dbg_FileDetails second = {};
  EXPECT_EQ(0, details(path, &second));
  EXPECT_EQ(first.access, second.access);
  EXPECT_EQ(2, second.line_count);
  // Both requests were answered with the same record, so its count went from 1 to 2, and one
  // finish brings it back to 1.
  EXPECT_EQ(2, second.access->use_count);
  EXPECT_EQ(0, Dbg_FinishedWithFile(state(), second.access));
  EXPECT_EQ(1, second.access->use_count);
}

TEST_F(SourceFiles, WithCachingOnACachedFileIsOpenedAgainAndDroppedWhenItChanged) {
  // With a byte limit of 0 no text is kept in pages, so the next request has to open the file
  // again, and that is when a change on disk is noticed.
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 0, 1));
  const std::string path = write("two.c", "1\n2\n");
  Dbg_FileDetails first = {};
  ASSERT_EQ(0, details(path, &first));
  EXPECT_EQ(nullptr, task()->sources.file) << "closed after the access";
  // Let go before the file changes; a record still in use would outlive the change, as the next
  // test shows.
  EXPECT_EQ(0, Dbg_FinishedWithFile(state(), first.access));

  Dbg_FileDetails again = {};
  EXPECT_EQ(0, details(path, &again));
  EXPECT_EQ(first.access, again.access) << "unchanged on disk: the cached record";
  EXPECT_EQ(0, Dbg_FinishedWithFile(state(), again.access));

  write("two.c", "1\n2\n3\n", kFileTime + 100);
  Dbg_FileDetails fresh = {};
  EXPECT_EQ(0, details(path, &fresh));
  EXPECT_EQ(3, fresh.line_count);
  EXPECT_EQ(1, cached_records()) << "the stale record is gone";
}

TEST_F(SourceFiles, AStaleRecordTheClientStillHoldsGoesWhenItIsLetGo) {
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 0, 1));
  const std::string path = write("two.c", "1\n2\n");
  Dbg_FileDetails held = {};
  // Not finished with, so its use count stays at 1 and the record cannot be freed when the file
  // changes.
  ASSERT_EQ(0, details(path, &held));
  write("two.c", "1\n2\n3\n", kFileTime + 100);
  Dbg_FileDetails fresh = {};
  EXPECT_EQ(0, details(path, &fresh));
  EXPECT_EQ(3, fresh.line_count);
  EXPECT_NE(held.access, fresh.access);
  EXPECT_EQ(2, cached_records());

  int32_t length = 0;
  EXPECT_EQ(ErrMess_FileLineNotFound, Dbg_FileLineLength(state(), held.access, 1, &length));
  int result = 0;
  EXPECT_EQ("", line(held.access, 1, 80, &result));
  EXPECT_EQ(ErrMess_FileNotFound, result);

  EXPECT_EQ(0, Dbg_FinishedWithFile(state(), held.access));
  EXPECT_EQ(1, cached_records());
  // The finish above took the count to zero and freed the record, so the same address is no longer
  // found in the task.
  EXPECT_EQ(ErrMess_NotFound, Dbg_FinishedWithFile(state(), held.access));
  EXPECT_EQ("3\n", line(fresh.access, 3, 80, &result));
  EXPECT_EQ(0, result);
}

TEST_F(SourceFiles, WithCachingOnAPagedFileIsAnsweredWithoutOpeningIt) {
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 65536, 1));
  const std::string path = write("two.c", "1\n2\n");
  Dbg_FileDetails first = {};
  ASSERT_EQ(0, details(path, &first));
  EXPECT_NE(nullptr, first.access->pages);
  // With the file gone from disk, opening it again would fail, so the second answer can only come
  // from the record and its pages.
  remove("two.c");
  Dbg_FileDetails again = {};
  EXPECT_EQ(0, details(path, &again));
  EXPECT_EQ(first.access, again.access);
  EXPECT_EQ(2, again.line_count);
}

TEST_F(SourceFiles, AFileNewerThanTheImageIsAnsweredWithAWarning) {
  struct Row {
    int32_t image_time;
    int result;
  };
  // Only a file strictly later than the image draws the warning; equal times do not.
  const Row rows[] = {
      {int32_t(kFileTime - 1), ErrMess_FileNewerThanImage},
      {int32_t(kFileTime), 0},
      {int32_t(kFileTime + 1), 0},
      {-1, 0},  // the image's time is not known
  };
  int n = 0;
  for (const Row &row : rows) {
    // A new name for each row, so that no row is answered from the record of the one before.
    const std::string name = "newer" + std::to_string(n++) + ".c";
    const std::string path = write(name, "x\ny\n");
    table()->image_time = row.image_time;
    Dbg_FileDetails found = {};
    EXPECT_EQ(row.result, details(path, &found)) << row.image_time;
    // Checked for the warning row too: the details are filled in although the result is not 0.
    EXPECT_NE(nullptr, found.access) << row.image_time;
    EXPECT_EQ(2, found.line_count) << row.image_time;
    EXPECT_STREQ(path.c_str(), found.full_path) << row.image_time;
  }
}

TEST_F(SourceFiles, AnAccessKeepsTheFileOpenUntilItEnds) {
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 0, 1));
  const std::string path = write("three.c", "1\n2\n3\n");
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(path, &found));
  Dbg_FileAccess *file = found.access;
  uint32_t stamp = file->use_stamp;

  // While in_use is 1, reading a line leaves the file open; the end of the access takes it back to
  // 0, and the file is closed.
  EXPECT_EQ(0, Dbg_StartFileAccess(state(), file));
  EXPECT_EQ(1, file->in_use);
  EXPECT_GT(file->use_stamp, stamp);
  EXPECT_EQ(file, task()->sources.file_record);
  int result = -1;
  EXPECT_EQ("2\n", line(file, 2, 80, &result));
  EXPECT_EQ(0, result);
  EXPECT_NE(nullptr, task()->sources.file) << "open while in use";
  EXPECT_EQ(0, Dbg_EndFileAccess(state(), file));
  EXPECT_EQ(0, file->in_use);
  EXPECT_EQ(nullptr, task()->sources.file);

  // With caching off an access only raises the use stamp.
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 0, 0));
  // Read again, because the access above has already raised the stamp.
  stamp = file->use_stamp;
  EXPECT_EQ(0, Dbg_StartFileAccess(state(), file));
  EXPECT_EQ(0, file->in_use);
  EXPECT_GT(file->use_stamp, stamp);
  EXPECT_EQ(nullptr, task()->sources.file);
}

TEST_F(SourceFiles, FinalisationClosesTheOpenFileAndFreesTheCache) {
  // The 6000 bytes of big.c take two pages. Under the same limit other.c then needs one, so big.c
  // gives up its pages and one of them stays free.
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 8192, 0));
  const std::string big = write("big.c", std::string(6000, 'b'));
  const std::string other = write("other.c", std::string(100, 'o'));
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(big, &found));
  ASSERT_EQ(0, details(other, &found));
  // The limit drops to 0 with caching still off, so open.c stays open. The finaliser then has an
  // open file, cached records and a free page to release in one run.
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 0, 0));
  const std::string open = write("open.c", "1\n");
  ASSERT_EQ(0, details(open, &found));
  ASSERT_NE(nullptr, task()->sources.file);
  ASSERT_NE(nullptr, task()->sources.free_pages) << "one of the first file's two pages is left over";
  DbgController *controller = state()->controller;
  EXPECT_EQ(1, controller->sources.finaliser_registered);

  dbg_run_finalise_list(controller);
  EXPECT_EQ(nullptr, task()->sources.file);
  EXPECT_EQ(nullptr, task()->sources.file_record);
  EXPECT_EQ(nullptr, task()->sources.cache);
  EXPECT_EQ(nullptr, task()->sources.free_pages);
  EXPECT_EQ(0u, task()->sources.bytes_held);
  EXPECT_EQ(0, controller->sources.finaliser_registered);
}

// A deleted task gives up its images and with them its source files.
TEST_F(SourceFiles, ATaskThatGivesUpItsImagesClosesAndFreesItsSourceFiles) {
  const std::string open = write("open.c", "1\n2\n");
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(open, &found));
  ASSERT_NE(nullptr, task()->sources.file);
  ASSERT_NE(nullptr, task()->sources.cache);
  // Checked first because the next line calls through this pointer.
  ASSERT_NE(nullptr, dbg_task_table_procs()->delete_images);
  dbg_task_table_procs()->delete_images(state());
  EXPECT_EQ(nullptr, task()->sources.file);
  // The record of the open file is one of those in the cache, so it has to be cleared along with
  // it or it would point at freed memory.
  EXPECT_EQ(nullptr, task()->sources.file_record);
  EXPECT_EQ(nullptr, task()->sources.cache);
}

}  // namespace
}  // namespace source_test

// What the source-file tests run against: the hand-built toolbox with one
// table, and a scratch folder of the temporary folder (its name carries the
// process id) into which the tests write the source files they look for.
#ifndef TOLVA_SOURCE_TESTS_SOURCE_FIXTURE_H
#define TOLVA_SOURCE_TESTS_SOURCE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "source_files.h"
#include "test_toolbox.h"

namespace source_test {

// A path the tests write with backslashes, in the host's form: a POSIX host
// spells it with slashes.
std::string host_form(std::string path);

// The modification time the tests give the files they write (seconds since 1970).
const int64_t kFileTime = 1000000000;

class SourceFiles : public ::testing::Test {
 protected:
  void SetUp() override;
  // Runs the controller's finalisers (the source-file cache closes its files
  // and frees its records) and removes the scratch folder.
  void TearDown() override;

  DbgProcessorState *state() { return toolbox_.state(); }
  DbgTask *task() { return toolbox_.state()->task; }
  Dbg_SymTable *table() { return table_; }
  // Another table on the task's image list.
  Dbg_SymTable *new_table(const char *name) { return toolbox_.new_table(name); }
  // Reads an image's symbols into a new table (the file is written beside
  // the test program under a name made of `name`).
  Dbg_SymTable *read_image(const std::string &name, const symtest::Bytes &image) {
    return toolbox_.read_image(name, image);
  }
  // The scratch folder's full name, without a trailing backslash.
  const std::string &folder() const { return folder_; }

  // Writes the text into the file of that name under the scratch folder
  // (making its folders) with the given modification time; its full name.
  std::string write(const std::string &relative, const std::string &text, int64_t time = kFileTime);
  // Removes a file written by write.
  void remove(const std::string &relative);

  // Dbg_GetFileDetails for the name in the table (the fixture's by default).
  int details(const std::string &name, Dbg_FileDetails *out);
  int details(Dbg_SymTable *table, const std::string &name, Dbg_FileDetails *out);
  // Dbg_GetFileLine_fr into an area of `size` bytes; the text copied.
  std::string line(Dbg_FileAccess *file, int number, int size, int *result);

  // The records of the task's cache, newest first.
  int cached_records();

 private:
  symtest::Toolbox toolbox_;
  Dbg_SymTable *table_ = nullptr;
  std::string folder_;
};

}  // namespace source_test

#endif

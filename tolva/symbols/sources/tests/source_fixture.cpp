// The toolbox and scratch folder of the source-file tests.
#include "source_fixture.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "controller_internal.h"
#include "host_files.h"
#include "host_services.h"
#include "process_environment.h"

namespace source_test {

namespace fs = std::filesystem;

// Gives each test a folder and symbol table of its own and wraps the source-file calls so that
// tests can pass and receive strings. SetUp makes both before the test body, write places files
// with a chosen modification time in the folder, and details yields the access record that line
// then reads from. TearDown runs the controller's finalisers before deleting the folder.
std::string host_form(std::string path) {
  for (char &c : path)
    if (c == '\\') c = host_path_separator();
  return path;
}

void SourceFiles::SetUp() {
  // Shared by all tests of the process, so two fixtures never get the same folder name; the
  // process id keeps concurrent runs apart.
  static std::atomic<unsigned> counter{0};
  fs::path folder = fs::temp_directory_path() /
                    ("qor_source_files_" + std::to_string(testkit::process_id()) + "_" + std::to_string(counter++));
  // A process id can be reused, so a folder left by an earlier run is emptied first.
  fs::remove_all(folder);
  fs::create_directories(folder);
  folder_ = folder.string();
  table_ = toolbox_.new_table("image");
  ASSERT_NE(nullptr, table_);
}

void SourceFiles::TearDown() {
  // Must come before the removal, because some hosts refuse to delete a file that is still open.
  dbg_run_finalise_list(toolbox_.controller());
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string SourceFiles::write(const std::string &relative, const std::string &text, int64_t time) {
  fs::path path = fs::path(folder_) / fs::path(relative).make_preferred();
  fs::create_directories(path.parent_path());
  // Binary mode keeps newlines as given, so sizes and line offsets match the text on every host.
  FILE *file = std::fopen(path.string().c_str(), "wb");
  EXPECT_NE(nullptr, file) << path.string();
  if (!file) return path.string();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  // Set after closing, since writing the file would update the time again.
  EXPECT_EQ(1, host_set_file_time(path.string().c_str(), time)) << path.string();
  return path.string();
}

void SourceFiles::remove(const std::string &relative) {
  fs::path path = fs::path(folder_) / fs::path(relative).make_preferred();
  EXPECT_TRUE(fs::remove(path)) << path.string();
}

int SourceFiles::details(const std::string &name, Dbg_FileDetails *out) { return details(table_, name, out); }

int SourceFiles::details(Dbg_SymTable *table, const std::string &name, Dbg_FileDetails *out) {
  Dbg_FileRequest request = {table, name.c_str()};
  return Dbg_GetFileDetails(toolbox_.state(), &request, out);
}

std::string SourceFiles::line(Dbg_FileAccess *file, int number, int size, int *result) {
  // One byte more than the call is told about: with a size of 80, index 80 must still hold '#'
  // afterwards. The length starts at -1 so that a call that never sets it is noticed.
  std::vector<char> area(size_t(size) + 1, '#');
  Dbg_LineBuffer buffer = {area.data(), size, -1};
  *result = Dbg_GetFileLine_fr(toolbox_.state(), file, number, &buffer);
  EXPECT_GE(buffer.length, 0);
  EXPECT_LT(buffer.length, size);
  // The expectations above do not stop the test, so this keeps a bad length from indexing outside
  // the area.
  if (buffer.length < 0 || buffer.length >= size) return std::string();
  EXPECT_EQ('\0', area[size_t(buffer.length)]) << "the line is terminated";
  EXPECT_EQ('#', area[size_t(size)]) << "nothing is written behind the area";
  return std::string(area.data(), size_t(buffer.length));
}

int SourceFiles::cached_records() {
  int count = 0;
  for (const Dbg_FileAccess *record = toolbox_.state()->task->sources.cache; record; record = record->next) ++count;
  return count;
}

}  // namespace source_test

// Every address of a file position over the source files of its name that
// hold the line: each file's own answer, the addresses a file's reader put
// into the processor's address set, and the result that sums them up.  The
// files here are stand-ins whose line information answers as a table says,
// adding to the address set only while it collects, as the line readers do.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <utility>
#include <vector>

#include "dbg_errors.h"
#include "dwarf2_frame_state.h"
#include "symtab.h"
#include "target_records.h"
#include "tolva/declarations.h"

namespace file_pos_addresses_test {
namespace {

// How one file answers the conversion of the position.
struct FileAnswer {
  int result;
  uint32_t address;              // the single address answered
  std::vector<uint32_t> to_set;  // put into the address set while it collects
  uint16_t column, end_column;   // the statement's columns written back
};

struct FakeFile {
  Dbg_SourceFile file;
  FileAnswer answer;
};

int holds_line(DbgProcessorState *, Dbg_SourceFile *, int32_t line) { return line == 40; }

int pos_to_address(DbgProcessorState *state, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address) {
  const FileAnswer &answer = reinterpret_cast<FakeFile *>(file)->answer;
  position->column = answer.column;
  position->end_column = answer.end_column;
  if (answer.result == ErrMess_Ambiguous) {
    // A reader whose set no longer collects answers its first address alone.
    if (!dbg_address_set_active(state)) {
      *address = answer.to_set.front();
      return 0;
    }
    for (uint32_t each : answer.to_set) EXPECT_EQ(0, dbgcpp_address_set_add(state, each));
  } else if (dbg_address_set_active(state)) {
    // A collecting reader puts its one address into the set as well.
    for (uint32_t each : answer.to_set) EXPECT_EQ(0, dbgcpp_address_set_add(state, each));
  }
  *address = answer.address;
  return answer.result;
}

const Dbg_LineInfoOps kLineInfo = {nullptr, pos_to_address, nullptr, holds_line, nullptr, nullptr};

using Report = std::pair<int, uint32_t>;  // (error, address) as the procedure is told

void record(void *arg, int error, uint32_t address) {
  static_cast<std::vector<Report> *>(arg)->push_back({error, address});
}

struct PositionCase {
  const char *name;
  std::vector<FileAnswer> files;  // in the table's list order
  std::vector<Report> reports;
  int result;
  uint16_t column, end_column;  // the position's columns afterwards (given as 3 and 9)
};

class FilePosAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = static_cast<DbgProcessorState *>(calloc(1, sizeof(DbgProcessorState)));
    ASSERT_NE(nullptr, state_);
  }
  void TearDown() override {
    dbg_address_set_discard(state_);
    free(state_);
  }

  // Builds the table's files named "unit.h" in order.
  void make_files(const std::vector<FileAnswer> &answers) {
    files_.clear();
    table_ = Dbg_SymTable{};
    for (const FileAnswer &answer : answers) {
      files_.emplace_back(new FakeFile{});
      FakeFile &fake = *files_.back();
      fake.answer = answer;
      fake.file.name = name_;
      fake.file.line_info = &kLineInfo;
    }
    for (size_t i = files_.size(); i > 0; --i) {
      files_[i - 1]->file.next = table_.source_files;
      table_.source_files = &files_[i - 1]->file;
    }
  }

  DbgProcessorState *state_ = nullptr;
  Dbg_SymTable table_ = {};
  std::vector<std::unique_ptr<FakeFile>> files_;
  char name_[8] = "unit.h";
};

TEST_F(FilePosAddresses, EveryFileAndEveryCollectedAddressIsReported) {
  const uint32_t none = 0;
  // name, files (each: result, address, to_set, column, end_column), reports, result, column, end_column
  // clang-format off
  const PositionCase cases[] = {
      {"one file, one address: the columns are the statement's", {{0, 0x100, {}, 7, 12}}, {{0, 0x100}}, 0, 7, 12},
      // The first file's reader collected two addresses; the second answers
      // one.  The collected ones are reported before the set goes.
      {"collected addresses survive a later single answer", {{ErrMess_Ambiguous, 0, {0x200, 0x210}, 5, 6}, {0, 0x300, {}, 7, 8}}, {{0, 0x300}, {0, 0x200}, {0, 0x210}}, 0, 3, 9},
      {"two files collecting share the set", {{ErrMess_Ambiguous, 0, {0x600, 0x604}, 0, 0}, {ErrMess_Ambiguous, 0, {0x604, 0x608}, 0, 0}}, {{0, 0x600}, {0, 0x604}, {0, 0x608}}, 0, 3, 9},
      {"a file without the line passes on; an empty statement is remembered", {{ErrMess_LineNotFound, 0, {}, 1, 1}, {ErrMess_EmptyStatement, 0x400, {}, 4, 5}}, {{0, 0x400}}, ErrMess_EmptyStatement, 4, 5},
      {"a reader's one answer, which it also collected, is reported once", {{0, 0x800, {0x800}, 2, 3}}, {{0, 0x800}}, 0, 2, 3},
      {"the same address twice running is reported once", {{0, 0x500, {}, 2, 3}, {0, 0x500, {}, 2, 3}}, {{0, 0x500}}, 0, 2, 3},
      // After a file's own answer the set no longer collects: the next
      // collecting reader answers its first address alone.
      {"a reader after the set has gone answers one address", {{0, 0x700, {}, 0, 0}, {ErrMess_Ambiguous, 0, {0x710, 0x714}, 0, 0}}, {{0, 0x700}, {0, 0x710}}, 0, 3, 9},
      {"a failing file is reported with its code", {{ErrMess_NotAvailable, 0, {}, 0, 0}}, {{ErrMess_NotAvailable, none}}, 0, 3, 9},
      {"no file gives an address", {{ErrMess_LineNotFound, 0, {}, 0, 0}}, {}, ErrMess_NotFound, 3, 9},
  };
  // clang-format on
  for (const PositionCase &c : cases) {
    SCOPED_TRACE(c.name);
    make_files(c.files);
    Dbgcpp_FilePos position = {&table_, "unit.h", 40, 0, 3, 9};
    std::vector<Report> reports;
    EXPECT_EQ(c.result, Dbgcpp_FilePosToAddress(state_, &position, record, &reports));
    EXPECT_EQ(c.reports, reports);
    EXPECT_EQ(c.column, position.column);
    EXPECT_EQ(c.end_column, position.end_column);
    EXPECT_EQ(0, dbg_address_set_active(state_));
    EXPECT_EQ(0, dbg_address_set_count(state_));
  }
}

TEST_F(FilePosAddresses, ALineNoFileHoldsOrAnotherNameFindsNothing) {
  make_files({{0, 0x100, {}, 0, 0}});
  std::vector<Report> reports;
  Dbgcpp_FilePos other_line = {&table_, "unit.h", 41, 0, 0, 0};
  EXPECT_EQ(ErrMess_FileLineNotFound, Dbgcpp_FilePosToAddress(state_, &other_line, record, &reports));
  Dbgcpp_FilePos other_name = {&table_, "Unit.h", 40, 0, 0, 0};
  EXPECT_EQ(ErrMess_FileLineNotFound, Dbgcpp_FilePosToAddress(state_, &other_name, record, &reports));
  EXPECT_TRUE(reports.empty());
}

TEST_F(FilePosAddresses, MoreFilesThanTheFirstRoomAreAllAsked) {
  // Twenty units include the header: more than the sixteen first collected.
  std::vector<FileAnswer> answers;
  std::vector<Report> expected;
  for (uint32_t i = 0; i < 20; ++i) {
    answers.push_back({0, 0x1000 + 4 * i, {}, 0, 0});
    expected.push_back({0, 0x1000 + 4 * i});
  }
  make_files(answers);
  Dbgcpp_FilePos position = {&table_, "unit.h", 40, 0, 0, 0};
  std::vector<Report> reports;
  EXPECT_EQ(0, Dbgcpp_FilePosToAddress(state_, &position, record, &reports));
  EXPECT_EQ(expected, reports);
}

}  // namespace
}  // namespace file_pos_addresses_test

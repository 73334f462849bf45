// Breakpoint texts made into breakpoint positions against the sample program
// stopped in scale: procedure exits and ends, lines with statements and files,
// procedures with lines, and the malformed texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "point_instances.h"
#include "sample_stop.h"
#include "scope_text.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

// Reads the raw words of a break position back as a Dbg_ProcPos. The bytes are copied rather than
// the array being cast, so no object is accessed through a pointer of the wrong type. It fits the
// kinds DbgBreak_ProcPos and DbgBreak_ProcExit; for DbgBreak_Address the tests read words[0]
// instead.
Dbg_ProcPos procedure_position_of(const DbgBreakPosition &position) {
  Dbg_ProcPos out;
  std::memcpy(&out, position.words, sizeof out);
  return out;
}

class BreakTexts : public ::testing::TestWithParam<ByteOrder> {
 protected:
  // The order matters: the toolbox must exist before the sample can be stopped in it, and the
  // current environment is taken from that stopped state. A fatal failure inside stop_in_scale
  // returns only from that helper, so the wrapper is what ends SetUp too.
  void SetUp() override {
    toolbox_.reset(new Toolbox(GetParam() == ByteOrder::big));
    ASSERT_NO_FATAL_FAILURE(stop_in_scale(*toolbox_, stopped_, GetParam()));
    ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox_->state(), &current_));
  }

  // Decodes a whole text in the scope of the stop. Every call passes the same buffer_, and the
  // tests finish checking one position before they decode the next text.
  int decode(const char *text, DbgBreakPosition *position) {
    return Dbg_StringToBreakPos(toolbox_->state(), &current_, text, int(std::strlen(text)), position, buffer_);
  }

  std::unique_ptr<Toolbox> toolbox_;
  Stopped stopped_;
  // The scope handed to the decoder, which supplies the file when a text gives a bare line.
  Dbg_Environment current_ = {};
  char buffer_[64] = {};
};

TEST_P(BreakTexts, ProcedurePositions) {
  struct Row {
    const char *text;
    const char *file;
    const char *procedure;
    int32_t line;
    uint16_t statement;
    uint16_t column;
  };
  // Without a ".n" the expected statement is 1, so "fill:30" gives 30 and 1 while "fill:27.2"
  // gives 27 and 2. Leading blanks and tabs are skipped. For "38" the scope lends only its file:
  // the procedure is main, not scale.
  const Row rows[] = {
      // A procedure: its entry line, statement and column.
      {"fill", "sample.c", "fill", 23, 1, 1},
      {"  \tadd_point", "sample.c", "add_point", 16, 1, 1},
      // A procedure and a line: that line, column 0.
      {"fill:30", "sample.c", "fill", 30, 1, 0},
      {"fill:27.2", "sample.c", "fill", 27, 2, 0},
      // A line of a file: the procedure that holds the statement, column 0
      // (the statement number chooses), whatever column the statement
      // starts in (line 20 in column 1, line 30 in column 9).
      {"20(sample.c)", "sample.c", "add_point", 20, 1, 0},
      {"30(sample.c)", "sample.c", "fill", 30, 1, 0},
      {"27.3(sample.c)", "sample.c", "fill", 27, 3, 0},
      // A line of the scope's file (the scope stands in scale).
      {"38", "sample.c", "main", 38, 1, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    DbgBreakPosition position;
    EXPECT_EQ(0, decode(row.text, &position));
    EXPECT_EQ(DbgBreak_ProcPos, position.kind);
    Dbg_ProcPos at = procedure_position_of(position);
    EXPECT_EQ(stopped_.table, at.table);
    EXPECT_STREQ(row.file, at.file_name);
    EXPECT_STREQ(row.procedure, at.procedure_name);
    EXPECT_EQ(row.line, at.line);
    EXPECT_EQ(row.statement, at.statement);
    EXPECT_EQ(row.column, at.column);
  }
}

// An exit keeps the procedure and its table but no file, and its keyword matches in either letter
// case. An end is already resolved to a plain address.
TEST_P(BreakTexts, ExitsAndEnds) {
  DbgBreakPosition position;
  ASSERT_EQ(0, decode("fill:$EXIT", &position));
  EXPECT_EQ(DbgBreak_ProcExit, position.kind);
  Dbg_ProcPos exit = procedure_position_of(position);
  EXPECT_EQ(stopped_.table, exit.table);
  EXPECT_EQ(nullptr, exit.file_name);
  EXPECT_STREQ("fill", exit.procedure_name);

  ASSERT_EQ(0, decode("add_point:$exit", &position));
  EXPECT_EQ(DbgBreak_ProcExit, position.kind);
  EXPECT_STREQ("add_point", procedure_position_of(position).procedure_name);

  ASSERT_EQ(0, decode("fill:$END", &position));
  EXPECT_EQ(DbgBreak_Address, position.kind);
  EXPECT_EQ(stopped_.at("fill_end"), position.words[0]);
}

// After '@' come a symbol, a number or a symbol with an offset; the 4 in "@main+4" is added to the
// address unscaled.
TEST_P(BreakTexts, AddressExpressionsOfLowLevelSymbols) {
  DbgBreakPosition position;
  ASSERT_EQ(0, decode("@fill", &position));
  EXPECT_EQ(DbgBreak_Address, position.kind);
  EXPECT_EQ(stopped_.at("fill"), position.words[0]);
  ASSERT_EQ(0, decode("@0x8000", &position));
  EXPECT_EQ(DbgBreak_Address, position.kind);
  EXPECT_EQ(0x8000u, position.words[0]);
  ASSERT_EQ(0, decode("@main+4", &position));
  EXPECT_EQ(stopped_.at("main") + 4, position.words[0]);
}

TEST_P(BreakTexts, MalformedTexts) {
  struct Row {
    const char *text;
    int result;
  };
  // The codes tell the cases apart: a statement number needs a line before it, and $EXIT or $END
  // after a line counts as a second line. A file that is not found and a statement missing from a
  // known file also answer differently.
  const Row rows[] = {
      {"fill.2", ErrMess_ContextNoLine},
      {"x:1:2", ErrMess_ContextTwoLines},
      {"x:1:$EXIT", ErrMess_ContextTwoLines},
      {"x.1:$END", ErrMess_ContextTwoLines},
      {"30)", ErrMess_ContextSyntax},
      {"30(sample.c", ErrMess_ContextSyntax},
      {"30x", ErrMess_ContextSyntax},
      {"30.(sample.c)", ErrMess_ContextSyntax},
      {"nosuch", ErrMess_NotFound},
      {"nosuch:$END", ErrMess_NotFound},
      {"20(nosuch.c)", ErrMess_FileLineNotFound},
      {"31.2(sample.c)", ErrMess_LineNotFound},
  };
  for (const Row &row : rows) {
    DbgBreakPosition position;
    EXPECT_EQ(row.result, decode(row.text, &position)) << row.text;
  }
}

TEST_P(BreakTexts, OnlyLengthCharactersAreTakenAndTheTextIsLeftAlone) {
  const char text[] = "fill:$EXIT and more";
  DbgBreakPosition position;
  // The 10 characters are "fill" (4), ":" (1) and "$EXIT" (5), so " and more" must not be read.
  ASSERT_EQ(0, Dbg_StringToBreakPos(toolbox_->state(), &current_, text, 10, &position, buffer_));
  EXPECT_EQ(DbgBreak_ProcExit, position.kind);
  EXPECT_STREQ("fill", procedure_position_of(position).procedure_name);
  EXPECT_STREQ("fill:$EXIT and more", text);
}

TEST_P(BreakTexts, ALineNeedsASourcePositionOrAFile) {
  Dbg_Environment nowhere = current_;
  // Clearing the procedure alone is enough to leave a bare line without a file, with or without
  // the leading ':'.
  nowhere.procedure = nullptr;
  DbgBreakPosition position;
  EXPECT_EQ(ErrMess_IncompletePos, Dbg_StringToBreakPos(toolbox_->state(), &nowhere, "30", 2, &position, buffer_));
  EXPECT_EQ(ErrMess_IncompletePos, Dbg_StringToBreakPos(toolbox_->state(), &nowhere, ":30", 3, &position, buffer_));
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, BreakTexts, ::testing::Values(ByteOrder::little, ByteOrder::big));

}  // namespace
}  // namespace env_test

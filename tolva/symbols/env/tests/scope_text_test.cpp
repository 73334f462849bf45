// Environment texts made into environments: procedures, lines, files, image
// qualifiers and addresses, in entry and position mode, against the sample
// program stopped in scale.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "sample_stop.h"
#include "scope_text.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

// One text and what Dbg_StringToEnv must make of it. The expected address is a label plus an
// offset, not a number, so the same rows serve both byte orders. When result is not 0, the fields
// after it are unused and stay null or 0.
struct EnvRow {
  const char *text;
  // 0 makes a procedure stand for its entry; 1 makes one on the stack stand for the place its
  // frame has reached.
  int position_mode;
  int result;
  const char *procedure;  // expected procedure (when the result is 0)
  const char *address;    // label of the expected address
  uint32_t offset;        // added to the label
  int32_t line;
  // 1 only where the text settled on a frame of the stack; a line or an address leaves it 0 even
  // when its procedure is on the stack.
  int32_t frame_known;
};

class EnvironmentTexts : public ::testing::TestWithParam<ByteOrder> {
 protected:
  void SetUp() override {
    toolbox_.reset(new Toolbox(GetParam() == ByteOrder::big));
    // A fatal failure inside stop_in_scale returns only from that function; without this wrapper
    // SetUp would go on with a half-built stop.
    ASSERT_NO_FATAL_FAILURE(stop_in_scale(*toolbox_, stopped_, GetParam()));
    // A copy of the environment at the stop in scale. It is the scope that texts without a
    // procedure, such as "30", are read against.
    ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox_->state(), &current_));
  }

  // Being a void helper, a failed ASSERT here ends only this row and the caller's loop goes on to
  // the next; the trace tells which row failed.
  void check(const EnvRow &row) {
    SCOPED_TRACE(row.text);
    char text[64];
    // The buffer holds 63 characters; a longer row would be cut and then fail the comparison with
    // row.text below.
    snprintf(text, sizeof text, "%s", row.text);
    Dbg_Environment env = {};
    ASSERT_EQ(row.result, Dbg_StringToEnv(toolbox_->state(), text, &env, row.position_mode, &current_));
    // Checked before the early return, so texts that are refused must come back unchanged too.
    EXPECT_STREQ(row.text, text);
    // Rows that expect an error have a null address label, which must not reach at().
    if (row.result != 0) return;
    ASSERT_NE(nullptr, env.procedure);
    EXPECT_STREQ(row.procedure, env.procedure->name);
    EXPECT_EQ(stopped_.at(row.address) + row.offset, env.address);
    EXPECT_EQ(row.line, env.position.line);
    EXPECT_EQ(row.frame_known, env.frame_known);
    ASSERT_NE(nullptr, env.block);
    EXPECT_EQ(env.procedure, env.block->owner);
  }

  // Made in SetUp because the byte order is a constructor argument. Declared first, so it is
  // destroyed after the members that point to its table.
  std::unique_ptr<Toolbox> toolbox_;
  Stopped stopped_;
  Dbg_Environment current_ = {};
};

TEST_P(EnvironmentTexts, ProceduresAndLines) {
  const EnvRow rows[] = {
      // A procedure stands for its entry.
      {"fill", 0, 0, "fill", "fill", 0, 23, 0},
      {"#fill", 0, 0, "fill", "fill", 0, 23, 0},
      // A line of the procedure's file: the first statement of line 30 and
      // the MOV of "i = 0" on line 27.
      {"fill:30", 0, 0, "fill", "fill_loop", 12, 30, 0},
      {"fill:27", 0, 0, "fill", "fill_count_kept", 4, 27, 0},
      {"fill:30.1", 0, 0, "fill", "fill_loop", 12, 30, 0},
      {"fill:30(sample.c)", 0, 0, "fill", "fill_loop", 12, 30, 0},
      // A line alone is a line of the scope's file; the procedure is the one
      // that holds it.
      {"30", 0, 0, "fill", "fill_loop", 12, 30, 0},
      {"38", 0, 0, "main", "main_body", 0, 38, 0},
      // In position mode a procedure on the stack stands for its frame.
      {"fill", 1, 0, "fill", "fill_loop", 20, 30, 1},
      {"scale", 1, 0, "scale", "scale", 0, 12, 1},
      {"fill:26", 1, 0, "fill", "fill_count_kept", 0, 26, 0},
  };
  for (const EnvRow &row : rows) check(row);
}

TEST_P(EnvironmentTexts, MalformedAndUnknownTexts) {
  const EnvRow rows[] = {
      {"fill:30:31", 0, ErrMess_ContextTwoLines, nullptr, nullptr, 0, 0, 0},
      {"30:31", 0, ErrMess_ContextTwoLines, nullptr, nullptr, 0, 0, 0},
      {"fill:30x", 0, ErrMess_Syntax, nullptr, nullptr, 0, 0, 0},
      {"fill:30.", 0, ErrMess_Syntax, nullptr, nullptr, 0, 0, 0},
      {"fill:30(sample.c", 0, ErrMess_Syntax, nullptr, nullptr, 0, 0, 0},
      {"fill:30(nosuch.c)", 0, ErrMess_NoFileData, nullptr, nullptr, 0, 0, 0},
      {"nosuch", 0, ErrMess_NotFound, nullptr, nullptr, 0, 0, 0},
      {"#[nosuch.elf]fill", 0, ErrMess_NoSuchSymTable, nullptr, nullptr, 0, 0, 0},
      {"sample", 0, ErrMess_NotFound, nullptr, nullptr, 0, 0, 0},
      // A compile unit is not a procedure to enter.
      {"sample.c", 0, ErrMess_NotProc, nullptr, nullptr, 0, 0, 0},
  };
  // "sample" and "sample.c" fail differently: the unit is found only by its full name, and is then
  // refused because it is no procedure.
  for (const EnvRow &row : rows) check(row);
}

TEST_P(EnvironmentTexts, AnAddressExpression) {
  const EnvRow rows[] = {
      {"@fill", 0, 0, "fill", "fill", 0, 23, 0},
      {"@fill+8", 1, 0, "fill", "fill_framed", 0, 23, 0},
  };
  for (const EnvRow &row : rows) check(row);

  // An address in no procedure sets the address alone.
  char text[] = "@0x40000000";
  // Not a row for check(), which requires a procedure and a block.
  Dbg_Environment env = {};
  ASSERT_EQ(0, Dbg_StringToEnv(toolbox_->state(), text, &env, 0, &current_));
  EXPECT_EQ(0x40000000u, env.address);
  EXPECT_EQ(nullptr, env.procedure);

  char unknown[] = "@nosuch";
  EXPECT_EQ(ErrMess_ExprNotFound, Dbg_StringToEnv(toolbox_->state(), unknown, &env, 0, &current_));
  // The expression ends after the first "fill"; the text left behind it is an error.
  char left_over[] = "@fill fill";
  EXPECT_EQ(ErrMess_BadlyTerminatedExpr, Dbg_StringToEnv(toolbox_->state(), left_over, &env, 0, &current_));
}

TEST_P(EnvironmentTexts, AnImageQualifierNamesATableByItsExactName) {
  // The name is taken from the table because the image is read under a different name for each
  // byte order.
  std::string text = std::string("#[") + stopped_.table->name + "]fill";
  Dbg_Environment env = {};
  ASSERT_EQ(0, Dbg_StringToEnv(toolbox_->state(), &text[0], &env, 0, &current_));
  EXPECT_STREQ("fill", env.procedure->name);
  EXPECT_EQ(stopped_.table, env.table);
  EXPECT_EQ(stopped_.at("fill"), env.address);

  // One character more than the table's name, so a match on the leading part alone would be caught
  // here.
  std::string other = std::string("#[") + stopped_.table->name + "x]fill";
  EXPECT_EQ(ErrMess_NoSuchSymTable, Dbg_StringToEnv(toolbox_->state(), &other[0], &env, 0, &current_));
}

TEST_P(EnvironmentTexts, TheTextIsReadOnlyEvenInReadOnlyMemory) {
  // A literal lies in read-only memory: any write into it would fault.
  static const char *const kTexts[] = {"fill:30", "#fill", "fill\\-0x", "fill:30(sample.c)", "fill:30:31"};
  // Paired with kTexts by index. The loop counts these results, so a text added without one is
  // never run, and a result without a text reads past kTexts.
  const int kResults[] = {0, 0, ErrMess_Syntax, 0, ErrMess_ContextTwoLines};
  for (size_t i = 0; i < sizeof kResults / sizeof kResults[0]; ++i) {
    Dbg_Environment env = {};
    // In position mode "#fill" gives another address than "fill:30", so only the procedure's name
    // is compared below.
    EXPECT_EQ(kResults[i], Dbg_StringToEnv(toolbox_->state(), const_cast<char *>(kTexts[i]), &env, 1, &current_))
        << kTexts[i];
    if (kResults[i] == 0) {
      EXPECT_STREQ("fill", env.procedure->name) << kTexts[i];
    }
  }
  // The declaration search also takes a non-const pointer, so it gets a literal as well: "fill:pt"
  // must lead to the variable pt in fill's scope.
  char *end = nullptr;
  Dbg_DeclItem *item = nullptr;
  Dbg_Environment env = {};
  int member = 0;
  DbgVarItem buffer;
  const char *name = "fill:pt";
  ASSERT_EQ(0, dbg_dec_find_declaration(toolbox_->state(), const_cast<char *>(name), &current_, &end, &item, &env,
                                        &member, &buffer));
  EXPECT_STREQ("pt", item->name);
}

TEST_P(EnvironmentTexts, TheProcedureOfAPositionInItsFile) {
  const char *procedure_name = "add_point";
  Dbg_ProcPos position = {stopped_.table, nullptr, procedure_name, 18, 1, 0};
  Dbg_Environment env = {};
  // The activation passed in, -1, comes back in the environment. Although add_point is on the
  // stack here, no frame is tied to the position.
  ASSERT_EQ(0, Dbg_ProcPosToEnvironment(toolbox_->state(), &position, -1, &current_, &env));
  EXPECT_STREQ("add_point", env.procedure->name);
  EXPECT_EQ(stopped_.at("add_point_sum"), env.address);
  EXPECT_EQ(18, env.position.line);
  EXPECT_EQ(-1, env.activation);
  EXPECT_EQ(0, env.frame_known);

  Dbg_ProcPos entry = {stopped_.table, nullptr, procedure_name, 0, 0, 0};
  ASSERT_EQ(0, Dbg_ProcPosToEnvironment(toolbox_->state(), &entry, 0, &current_, &env));
  EXPECT_EQ(stopped_.at("add_point"), env.address);
  EXPECT_EQ(16, env.position.line);

  Dbg_ProcPos unknown = {stopped_.table, nullptr, "nosuch", 0, 0, 0};
  EXPECT_EQ(ErrMess_NotFound, Dbg_ProcPosToEnvironment(toolbox_->state(), &unknown, 0, &current_, &env));
}

TEST_P(EnvironmentTexts, TheContainingEnvironmentIsTheEnclosingScope) {
  // Left uninitialised, so the zeros expected below must have been written by the call.
  Dbg_Environment containing;
  ASSERT_EQ(0, Dbg_ContainingEnvironment(toolbox_->state(), &current_, &containing));
  ASSERT_NE(nullptr, containing.procedure);
  // Around scale lies its compile unit, which is held in the procedure field like a procedure but
  // has no address, line or frame.
  EXPECT_STREQ("sample.c", containing.procedure->name);
  EXPECT_EQ(0u, containing.address);
  EXPECT_EQ(0, containing.position.line);
  EXPECT_EQ(0, containing.frame_known);
  EXPECT_EQ(current_.table, containing.table);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, EnvironmentTexts, ::testing::Values(ByteOrder::little, ByteOrder::big));

}  // namespace
}  // namespace env_test

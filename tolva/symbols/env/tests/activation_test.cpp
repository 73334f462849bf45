// Activations of a recursive procedure: finding the frame of the k-th
// innermost or outermost activation, from environments and from texts; and
// the call-frame register numbers a walk refuses.
#include <gtest/gtest.h>

#include <string>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "env_fixture.h"
#include "scope_text.h"

namespace env_test {
namespace {

using namespace testkit::image;

// _start calls down(3); down subtracts one and calls itself while the result
// is not zero, so three activations of down are on the stack when the third
// one reaches down_back.
const char kRecursion[] = R"(
        .section .text, 0x8000, x
        .global _start
_start:
        MOV     sp, #0x80000
        MOV     r0, #3
        BL      down
halt:
        B       halt
        .global down
down:
        .line   r.c, 3, 1
        STMDB   sp!, {r4, lr}
down_body:
        .line   r.c, 4, 5
        SUBS    r0, r0, #1
        BLNE    down
down_back:
        .line   r.c, 5, 1
        LDMIA   sp!, {r4, pc}
down_end:
)";

// The three frames of down, innermost first: frame addresses (their CFAs).
const uint32_t kInnermost = 0x7FFF0;
const uint32_t kMiddle = 0x7FFF8;
const uint32_t kOutermost = 0x80000;

void describe_recursion(const BuiltImage &labels, const LineProgram &lines, DebugInfo &debug,
                        uint8_t return_register, unsigned cfa_register) {
  CompileUnit unit;
  unit.name = "r.c";
  unit.low_pc = labels.at("down");
  unit.high_pc = labels.at("down_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  Subprogram down;
  down.name = "down";
  down.result = t_int;
  down.low_pc = labels.at("down");
  down.high_pc = labels.at("down_end");
  down.decl_file = 1;
  down.decl_line = 2;
  unit.subprograms = {down};
  debug.units = {unit};

  Cie cie;
  cie.return_register = return_register;
  cie.initial.def_cfa(cfa_register, 0);
  debug.frames.cies = {cie};
  Fde frame;
  frame.start = labels.at("down");
  frame.length = labels.at("down_end") - labels.at("down");
  frame.instructions.advance(labels.at("down_body") - labels.at("down"))
      .def_cfa_offset(8)
      .offset(14, -4)
      .offset(4, -8);
  debug.frames.fdes = {frame};
}

struct Recursion {
  BuiltImage image;
  Dbg_DeclItem *down = nullptr;
};

// Stops the program in the third activation of down.
Recursion stop_in_recursion(Toolbox &toolbox, ByteOrder order, uint8_t return_register = 14,
                            unsigned cfa_register = 13) {
  Recursion out;
  out.image =
      build_image(kRecursion, order, [&](const BuiltImage &labels, const LineProgram &lines, DebugInfo &debug) {
        describe_recursion(labels, lines, debug, return_register, cfa_register);
      });
  EXPECT_EQ("", out.image.error);
  Dbg_SymTable *table = toolbox.read_image(order == ByteOrder::big ? "r_be.elf" : "r.elf", out.image.elf);
  out.down = procedure_named(table, "down");
  EXPECT_NE(nullptr, out.down);
  uint32_t back = out.image.at("down_back");
  toolbox.store_word(0x7FFEC, back);                         // third activation's saved lr
  toolbox.store_word(0x7FFF4, back);                         // second activation's saved lr
  toolbox.store_word(0x7FFFC, out.image.at("_start") + 12);  // first activation's saved lr
  toolbox.registers = {{0, 0}, {13, 0x7FFE8}, {14, back}};
  toolbox.pc = back;
  dbg_env_set_current(toolbox.state(), toolbox.pc);
  return out;
}

class Activations : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(Activations, EachActivationOfTheProcedureHasItsFrame) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Recursion recursion = stop_in_recursion(toolbox, GetParam());
  ASSERT_NE(nullptr, recursion.down);
  struct Row {
    int32_t activation;
    int result;
    uint32_t frame_address;
  };
  const Row rows[] = {
      {0, 0, kInnermost}, {-1, 0, kMiddle}, {-2, 0, kOutermost}, {-3, ErrMess_ActivationNotPresent, 0},
      {1, 0, kOutermost}, {2, 0, kMiddle},  {3, 0, kInnermost},  {4, ErrMess_ActivationNotPresent, 0},
  };
  for (const Row &row : rows) {
    Dbg_Environment env = {};
    env.procedure = recursion.down;
    env.table = recursion.down->table;
    env.activation = row.activation;
    EXPECT_EQ(row.result, dbg_env_locate_frame(toolbox.state(), &env)) << "activation " << row.activation;
    EXPECT_EQ(row.frame_address, env.frame_address) << "activation " << row.activation;
    if (row.result != 0) continue;
    EXPECT_EQ(1, env.frame_known);
    EXPECT_EQ(recursion.image.at("down_back"), env.address);
    EXPECT_EQ(row.activation, env.activation);
  }
}

TEST_P(Activations, TextsNameAnActivationInPositionMode) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Recursion recursion = stop_in_recursion(toolbox, GetParam());
  ASSERT_NE(nullptr, recursion.down);
  // A caller's frame stands at the line of its call (4), the innermost one
  // at its pc's line (5).
  struct Row {
    const char *text;
    uint32_t frame_address;
    int32_t line;
  };
  const Row rows[] = {
      {"down", kInnermost, 5},    {"down\\-1", kMiddle, 4},   {"\\-1", kMiddle, 4},
      {"down\\1", kOutermost, 4}, {"down\\3", kInnermost, 5}, {"#:down\\-2", kOutermost, 4},
  };
  Dbg_Environment current;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &current));
  for (const Row &row : rows) {
    char text[32];
    snprintf(text, sizeof text, "%s", row.text);
    Dbg_Environment env = {};
    ASSERT_EQ(0, Dbg_StringToEnv(toolbox.state(), text, &env, 1, &current)) << row.text;
    EXPECT_STREQ(row.text, text) << "the text is left as it was";
    EXPECT_EQ(recursion.down, env.procedure) << row.text;
    EXPECT_EQ(row.frame_address, env.frame_address) << row.text;
    EXPECT_EQ(1, env.frame_known) << row.text;
    EXPECT_EQ(recursion.image.at("down_back"), env.address) << row.text;
    EXPECT_EQ(row.line, env.position.line) << row.text;
  }
}

TEST_P(Activations, ActivationTextsAreRefusedOutsidePositionModeOrMalformed) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Recursion recursion = stop_in_recursion(toolbox, GetParam());
  struct Row {
    int position_mode;
    const char *text;
    int result;
  };
  const Row rows[] = {
      {0, "down\\-1", ErrMess_NotForContext},
      {1, "down\\0", ErrMess_Syntax},
      {1, "down\\-", ErrMess_Syntax},
      {1, "down\\1x", ErrMess_Syntax},
      {1, "down\\1:down", ErrMess_Syntax},
      {1, "down:\\-1", ErrMess_Syntax},
      {1, "down\\4", 0},  // not on the stack: the procedure's entry instead, past its push
  };
  Dbg_Environment current;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &current));
  for (const Row &row : rows) {
    char text[32];
    snprintf(text, sizeof text, "%s", row.text);
    Dbg_Environment env = {};
    EXPECT_EQ(row.result, Dbg_StringToEnv(toolbox.state(), text, &env, row.position_mode, &current)) << row.text;
    if (row.result == 0) {
      EXPECT_EQ(0, env.frame_known);
      EXPECT_EQ(recursion.image.at("down_body"), env.address);
      EXPECT_EQ(4, env.position.line);
    }
  }
}

TEST_P(Activations, AnInlinedProcedureStepsOutToThePlaceholder) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Recursion recursion = stop_in_recursion(toolbox, GetParam());
  ASSERT_NE(nullptr, recursion.down);
  recursion.down->flags |= DbgDeclFlag_Inlined;
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
  ASSERT_NE(nullptr, env.procedure);
  EXPECT_STREQ("...", env.procedure->name);
  EXPECT_EQ(0x80000000u, env.procedure->flags);
  EXPECT_EQ(kInnermost, env.frame_address);
  EXPECT_EQ(recursion.image.at("down_back"), env.address);
  // From the placeholder the walk goes on to the real caller.
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
  EXPECT_EQ(kMiddle, env.frame_address);
  EXPECT_EQ(recursion.down, env.procedure);
}

TEST_P(Activations, AChangeIntoAnInlinedProcedureIsTold) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Recursion recursion = stop_in_recursion(toolbox, GetParam());
  ASSERT_NE(nullptr, recursion.down);
  uint32_t back = recursion.image.at("down_back");
  Dbg_DeclItem *procedure = nullptr;
  EXPECT_EQ(0, dbg_dec_proc_changed(toolbox.state(), back, &procedure));
  EXPECT_EQ(nullptr, procedure);
  recursion.down->flags |= DbgDeclFlag_Inlined;
  EXPECT_EQ(1, dbg_dec_proc_changed(toolbox.state(), back, &procedure));
  EXPECT_EQ(recursion.down, procedure);
  EXPECT_EQ(0, dbg_dec_proc_changed(toolbox.state(), back, &procedure));
  EXPECT_EQ(nullptr, procedure);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, Activations, ::testing::Values(ByteOrder::little, ByteOrder::big));

// A stack deeper than a walk outward goes: every walk ends at the fixed depth,
// so that a corrupt frame description whose frames each move outward a
// little is not walked up the whole address space; but it answers that the
// stack goes on there (0x1020), never that the stack base is reached, and an
// activation beyond it is not called "not present".
TEST(DeepStack, AWalkOutwardEndsAtTheFixedDepthSayingThatTheStackGoesOn) {
  Toolbox toolbox;
  Recursion recursion = stop_in_recursion(toolbox, ByteOrder::little);
  ASSERT_NE(nullptr, recursion.down);
  // Every frame's saved lr returns into down: frame k (0 the current one) has
  // the frame address 0x7FFF0 + 8k and its lr saved 4 bytes below it.
  const uint32_t back = recursion.image.at("down_back");
  for (uint32_t k = 0; k < DbgFrame_MaxDepth + 16; ++k) toolbox.store_word(kInnermost - 4 + 8 * k, back);
  const uint32_t deepest = kInnermost + 8 * DbgFrame_MaxDepth;

  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  for (uint32_t k = 1; k <= DbgFrame_MaxDepth; ++k) {
    ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env)) << "to frame " << k;
    ASSERT_EQ(kInnermost + 8 * k, env.frame_address) << "frame " << k;
  }
  EXPECT_EQ(recursion.down, env.procedure);
  EXPECT_EQ(ErrMess_NotAvailable, Dbg_PrevFrame(toolbox.state(), &env));
  EXPECT_EQ(deepest, env.frame_address);
  EXPECT_EQ(back, env.address);
  // Inward from the deepest frame the walk reaches the one inside it.
  ASSERT_EQ(0, Dbg_NextFrame(toolbox.state(), &env));
  EXPECT_EQ(deepest - 8, env.frame_address);

  // The activation search finds the activations down to that depth; one
  // beyond it, and one counted from the outermost, may be on the stack.
  struct Row {
    int32_t activation;
    int result;
    uint32_t frame_address;
  };
  const Row rows[] = {
      {0, 0, kInnermost},
      {-int32_t(DbgFrame_MaxDepth), 0, deepest},
      {-int32_t(DbgFrame_MaxDepth) - 1, ErrMess_NotAvailable, 0},
      {1, ErrMess_NotAvailable, 0},
      {int32_t(DbgFrame_MaxDepth) + 2, ErrMess_NotAvailable, 0},
  };
  for (const Row &row : rows) {
    Dbg_Environment activation = {};
    activation.procedure = recursion.down;
    activation.table = recursion.down->table;
    activation.activation = row.activation;
    EXPECT_EQ(row.result, dbg_env_locate_frame(toolbox.state(), &activation)) << "activation " << row.activation;
    EXPECT_EQ(row.frame_address, activation.frame_address) << "activation " << row.activation;
  }
}

// Where the stack base lies at the fixed depth, or one frame beyond it: a
// walk that reaches the base is complete, one that stops before it says that
// the stack goes on.  _start (no frame description) is the outermost frame.
TEST(DeepStack, TheStackBaseAtTheFixedDepthEndsTheWalkAsComplete) {
  struct Row {
    uint32_t downs;  // activations of down on the stack, the current one included
    int last_step;   // the answer of the step outward from frame DbgFrame_MaxDepth
  };
  const Row rows[] = {{DbgFrame_MaxDepth, ErrMess_AtStackBase}, {DbgFrame_MaxDepth + 1, ErrMess_NotAvailable}};
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << row.downs << " activations of down");
    Toolbox toolbox;
    Recursion recursion = stop_in_recursion(toolbox, ByteOrder::little);
    ASSERT_NE(nullptr, recursion.down);
    // Frame k's caller is down for k below downs - 1, then _start.
    for (uint32_t k = 0; k < row.downs; ++k)
      toolbox.store_word(kInnermost - 4 + 8 * k,
                         k + 1 < row.downs ? recursion.image.at("down_back") : recursion.image.at("halt"));
    Dbg_Environment env;
    ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
    for (uint32_t k = 1; k <= DbgFrame_MaxDepth; ++k) ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env)) << k;
    EXPECT_EQ(row.last_step, Dbg_PrevFrame(toolbox.state(), &env));
    // down's outermost activation, counted from the stack base.
    Dbg_Environment outermost = {};
    outermost.procedure = recursion.down;
    outermost.table = recursion.down->table;
    outermost.activation = 1;
    EXPECT_EQ(row.last_step == ErrMess_AtStackBase ? 0 : ErrMess_NotAvailable,
              dbg_env_locate_frame(toolbox.state(), &outermost));
  }
}

// Call-frame information that names a register the saved-register record has
// no room for (64 or above) is refused, never used as an index.
TEST(CallFrameRegisters, AReturnRegisterOf64OrMoreIsRefused) {
  Toolbox toolbox;
  stop_in_recursion(toolbox, ByteOrder::little, 70);
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  EXPECT_EQ(kInnermost, env.frame_address);
  EXPECT_EQ(ErrMess_DbgTableFormat, Dbg_PrevFrame(toolbox.state(), &env));
}

TEST(CallFrameRegisters, AFrameAddressRegisterOf64OrMoreIsRefused) {
  Toolbox toolbox;
  Recursion recursion = stop_in_recursion(toolbox, ByteOrder::little, 14, 64);
  Dbg_Environment env = {};
  const uint32_t back = recursion.image.at("down_back");
  EXPECT_EQ(ErrMess_DbgTableFormat, dbg_frame_setup(toolbox.state(), &env, back, back));
  EXPECT_EQ(0u, env.frame_address);
  // The current environment has no frame address: the walk ends at once.
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  EXPECT_EQ(0u, env.frame_address);
  EXPECT_EQ(ErrMess_AtStackBase, Dbg_PrevFrame(toolbox.state(), &env));
}

}  // namespace
}  // namespace env_test

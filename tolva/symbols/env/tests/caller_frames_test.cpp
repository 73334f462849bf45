// Callers and inlined code on the stack: a caller's frame stands at the line
// of its call though the call is the last code of its line, and a procedure
// inlined into another is a frame of its own inside its holder's, for units
// of other compilers; the maker's units keep their reading.
#include <gtest/gtest.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_api.h"
#include "dwarf_producer.h"
#include "env_fixture.h"
#include "tolva/declarations.h"

namespace env_test {
namespace {

using namespace testkit::image;

// main calls leaf as the last code of line 9; the return address is the
// first instruction of twice, inlined into main from line 14.
const char kProgram[] = R"(
        .section .text, 0x8000, x
        .global _start
_start:
        MOV     sp, #0x80000
        BL      main
halt:
        B       halt
leaf:
        .line   c.cpp, 3, 5
        MOV     r0, #1
        MOV     pc, lr
leaf_end:
main:
        .line   c.cpp, 8, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   c.cpp, 9, 5
        BL      leaf
main_back:
        .line   c.cpp, 14, 12
        ADD     r0, r0, r0
main_inlined_end:
        .line   c.cpp, 10, 1
        LDMIA   sp!, {r4, pc}
main_end:
)";

// Hand-worked: leaf 0x800C-0x8014, main 0x8014-0x8024, its call at 0x8018
// returning to 0x801C, the inlined code at 0x801C-0x8020; main's frame (CFA
// 0x80000) saves r4 at 0x7FFF8 and lr (0x8008, into _start) at 0x7FFFC.
constexpr uint32_t kLeaf = 0x800C;
constexpr uint32_t kMainBack = 0x801C;
constexpr uint32_t kStartBack = 0x8008;
constexpr uint32_t kMainFrame = 0x80000;

void describe(const BuiltImage &labels, const LineProgram &lines, DebugInfo &debug, bool maker) {
  CompileUnit unit;
  unit.name = "c.cpp";
  unit.producer = maker ? maker_producer(700) : other_producer();
  unit.language = dw::LANG_C_plus_plus;
  unit.low_pc = labels.at("leaf");
  unit.high_pc = labels.at("main_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  Subprogram twice;
  twice.name = "twice";
  twice.result = t_int;
  twice.external = false;
  twice.inline_value = dw::INL_declared_inlined;
  Subprogram leaf;
  leaf.name = "leaf";
  leaf.result = t_int;
  leaf.low_pc = labels.at("leaf");
  leaf.high_pc = labels.at("leaf_end");
  Subprogram main;
  main.name = "main";
  main.result = t_int;
  main.low_pc = labels.at("main");
  main.high_pc = labels.at("main_end");
  InlinedCall call;
  call.origin = 0;
  call.low_pc = labels.at("main_back");
  call.high_pc = labels.at("main_inlined_end");
  main.inlined_calls = {call};
  unit.subprograms = {twice, leaf, main};
  debug.units = {unit};

  // Each producer's frame data as it writes it (the maker's CFA offsets factored).
  debug.frames.convention = maker ? CfaConvention::maker : CfaConvention::standard;
  Cie cie;
  cie.initial.def_cfa(13, 0);
  debug.frames.cies = {cie};
  Fde leaf_frame;
  leaf_frame.start = labels.at("leaf");
  leaf_frame.length = labels.at("leaf_end") - labels.at("leaf");
  Fde main_frame;
  main_frame.start = labels.at("main");
  main_frame.length = labels.at("main_end") - labels.at("main");
  main_frame.instructions.advance(labels.at("main_body") - labels.at("main"))
      .def_cfa_offset(8)
      .offset(14, -4)
      .offset(4, -8);
  debug.frames.fdes = {leaf_frame, main_frame};
}

// The program loaded with main's frame on the stack, stopped at pc.
class CallerFrames : public ::testing::TestWithParam<bool> {
 protected:
  void stop_at(uint32_t pc) {
    const bool maker = GetParam();
    BuiltImage built = build_image(kProgram, ByteOrder::little,
                                   [&](const BuiltImage &labels, const LineProgram &lines, DebugInfo &debug) {
                                     describe(labels, lines, debug, maker);
                                   });
    ASSERT_EQ("", built.error);
    ASSERT_EQ(kLeaf, built.at("leaf"));
    ASSERT_EQ(kMainBack, built.at("main_back"));
    Dbg_SymTable *table = toolbox_.read_image(maker ? "maker.elf" : "other.elf", built.elf);
    main_ = procedure_named(table, "main");
    ASSERT_NE(nullptr, main_);
    toolbox_.store_word(0x7FFFC, kStartBack);
    toolbox_.registers = {{13, 0x7FFF8}, {14, kMainBack}};
    toolbox_.pc = pc;
    dbg_env_set_current(toolbox_.state(), pc);
  }
  bool maker() const { return GetParam(); }

  Toolbox toolbox_;
  Dbg_DeclItem *main_ = nullptr;
};

TEST_P(CallerFrames, ACallerStandsAtTheLineOfItsCall) {
  stop_at(kLeaf);
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox_.state(), &env));
  EXPECT_EQ(3, env.position.line);
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox_.state(), &env));
  EXPECT_EQ(kMainBack, env.address);
  EXPECT_EQ(kMainFrame, env.frame_address);
  ASSERT_NE(nullptr, env.procedure);
  if (maker()) {
    // The return address as it is: the inlined code of line 14.
    EXPECT_STREQ("twice", env.procedure->name);
    EXPECT_EQ(14, env.position.line);
  } else {
    EXPECT_EQ(main_, env.procedure);
    EXPECT_EQ(9, env.position.line);
  }
  // Back inward: the innermost frame at its own pc.
  ASSERT_EQ(0, Dbg_NextFrame(toolbox_.state(), &env));
  EXPECT_EQ(kLeaf, env.address);
  ASSERT_NE(nullptr, env.procedure);
  EXPECT_STREQ("leaf", env.procedure->name);
  EXPECT_EQ(3, env.position.line);
}

TEST_P(CallerFrames, InlinedCodeIsAFrameInsideItsHolder) {
  stop_at(kMainBack);
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox_.state(), &env));
  ASSERT_NE(nullptr, env.procedure);
  EXPECT_STREQ("twice", env.procedure->name);
  EXPECT_EQ(14, env.position.line);
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox_.state(), &env));
  EXPECT_EQ(kMainBack, env.address);
  ASSERT_NE(nullptr, env.procedure);
  if (maker()) {
    EXPECT_STREQ("...", env.procedure->name);
    return;
  }
  // main, in the same stack frame, with no position: DWARF 2 does not say
  // where the inlined call stands.
  EXPECT_EQ(main_, env.procedure);
  EXPECT_EQ(kMainFrame, env.frame_address);
  EXPECT_EQ(nullptr, env.position.file);
  Dbg_Pos position = {};
  ASSERT_EQ(0, Dbg_EnvironmentToPos(toolbox_.state(), &env, &position));
  EXPECT_EQ(int32_t(DbgPos_Source), position.kind);
  EXPECT_STREQ("main", position.u.source.procedure_name);
  EXPECT_EQ(nullptr, position.u.source.file_name);

  // Inward again to the inlined frame, and no further.
  Dbg_Environment inner = env;
  ASSERT_EQ(0, Dbg_NextFrame(toolbox_.state(), &inner));
  ASSERT_NE(nullptr, inner.procedure);
  EXPECT_STREQ("twice", inner.procedure->name);
  EXPECT_EQ(14, inner.position.line);
  EXPECT_EQ(ErrMess_AtStackTop, Dbg_NextFrame(toolbox_.state(), &inner));

  // Outward from main: _start, past its call.
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox_.state(), &env));
  EXPECT_EQ(kStartBack, env.address);
}

INSTANTIATE_TEST_SUITE_P(MakerAndOther, CallerFrames, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Maker" : "Other");
                         });

}  // namespace
}  // namespace env_test

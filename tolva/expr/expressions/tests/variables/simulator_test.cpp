// The vector catch set by assigning to $vector_catch, as a debug controller
// does, against the simulator: a run stops at a caught vector, and only then
// (a breakpoint ends a run that no catch stops).
#include <gtest/gtest.h>

#include <string>

#include "assembler.h"
#include "dbg_expr.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "breakpoints.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "test_support.h"
#include "tolva/target.h"
#include "type_records.h"
#include "value_ops.h"
#include "install_services.h"

namespace {

// At 0x8000 a software interrupt, whose vector (0x8) holds an undefined
// instruction, whose vector (0x4) loops (and holds a breakpoint).
const char *const kProgram =
    "        .section vectors, 0x4, x\n"
    "undef:  B undef\n"         // 0x4
    "        DCI 0xE7FFFFFF\n"  // 0x8: the software-interrupt vector
    "        .section code, 0x8000, x\n"
    "start:  SWI 0x11\n";  // 0x8000

enum : uint32_t { Start = 0x8000, SupervisorCpsr = 0x1D3, Stack = 0x7000 };
enum { PcRegister = 15, CpsrRegister = 16, StackRegister = 13 };

class SimulatorVectorCatch : public ::testing::Test {
 protected:
  SimulatorVectorCatch() : setup_(skivtest::processor_file("Corvel-B", {})), library_("skiv.dll") {}

  void SetUp() override {
    dbg_install_services();
    const SORDIVector *table = library_.sordi();
    ASSERT_TRUE(table && table->GetRDIVector) << "skiv.dll offers no agent vector";
    uintptr_t inout = 0;
    ASSERT_EQ(0,
              Dbg_Initialise(setup_.config.tree(), host_.hostif(), nullptr, table->GetRDIVector(), &inout, nullptr))
        << host_.text();
    state_ = reinterpret_cast<DbgProcessorState *>(inout);
    // The debug controller asks for the debugger's variables once started.
    ASSERT_NE(Dbg_NewSymTable(state_, "$"), nullptr);
    testkit::asm_::Options options;
    options.origin = Start;
    testkit::asm_::Result program = testkit::asm_::assemble(kProgram, options);
    ASSERT_TRUE(program.ok());
    for (const auto &section : program.sections)
      ASSERT_EQ(0, Dbg_WriteBytes(state_, section.address, section.bytes.data(), uint32_t(section.bytes.size()), 0));
  }

  void TearDown() override {
    if (state_) Dbg_Finalise(state_, 0);
  }

  // What a controller's "set $vector_catch = mask" does.
  int set_vector_catch(uint32_t mask) {
    Dbg_Environment env;
    int result = Dbg_CurrentEnvironment(state_, &env);
    if (result != 0) return result;
    char name[] = "$vector_catch";
    Dbg_Value destination = {};
    result = Dbg_EvalExpr(state_, &env, name, 0, &destination);
    if (result != 0) return result;
    Dbg_Value source = {};
    source.type = dbg_primitive_type(DbgPrim_Int);
    source.kind = DbgValue_Immediate;
    source.location[0] = mask;
    return Dbg_Assign(state_, &destination, &source);
  }

  // Runs the program from its start; the stop reason.
  int32_t run_from_start() {
    uint32_t values[][2] = {{CpsrRegister, SupervisorCpsr}, {StackRegister, Stack}, {PcRegister, Start}};
    for (auto &value : values) EXPECT_EQ(0, state_->ops.write_current_register(state_, int(value[0]), &value[1]));
    state_->program_state = DbgState_StepDone;
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_Go(state_, &stop));
    return stop;
  }

  uint32_t pc() { return state_->ops.current_pc(state_); }

  skivtest::WorkingSetup setup_;
  skivtest::Library library_;
  testkit::CapturingHostIF host_;
  DbgProcessorState *state_ = nullptr;
};

TEST_F(SimulatorVectorCatch, TheRunStopsAtACaughtVectorOnly) {
  // Nothing caught: the software interrupt and the undefined instruction at
  // its vector are taken, and the run ends at the breakpoint of the loop.
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state_, 0x4, 1, nullptr, 32));
  ASSERT_EQ(0, set_vector_catch(0));
  EXPECT_EQ(DbgState_Breakpoint, run_from_start());
  EXPECT_EQ(pc(), 0x4u);

  // Undefined instructions caught: the software interrupt is taken, and the
  // undefined instruction at its vector stops the run.
  ASSERT_EQ(0, set_vector_catch(0x2));
  EXPECT_EQ(DbgState_Undefined, run_from_start());
  EXPECT_EQ(pc(), 0x4u);

  // Software interrupts caught: the run stops at their vector.
  ASSERT_EQ(0, set_vector_catch(0x4));
  EXPECT_EQ(DbgState_CaughtSWI, run_from_start());
  EXPECT_EQ(pc(), 0x8u);
}

}  // namespace

// The processor's current environment: made for a pc in and outside the
// images, moved off a deleted table, handed out as copies; what the module
// kinds ask of it; and the step-out breakpoint of the stepping code.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "kind_services.h"
#include "point_instances.h"
#include "sample_stop.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

// The pc 0x40000000 lies outside the sample's image, so remaking the environment falls back to the
// toolbox's own table, the one named "#". The pc is still kept as the environment's address;
// procedure and source file are null, and code that reads an environment has to allow for that.
TEST(CurrentEnvironment, APcInNoImageStandsOnTheHashTable) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), 0x40000000));
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  EXPECT_EQ(toolbox.state()->symbols.own_table, env.table);
  EXPECT_STREQ("#", env.table->name);
  EXPECT_EQ(nullptr, env.procedure);
  EXPECT_EQ(0x40000000u, env.address);
  EXPECT_EQ(nullptr, env.position.file);
}

TEST(CurrentEnvironment, AnAddressWithoutANamedSymbolBelowItIsABareAddress) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  // Only the vectors' symbol at address 0 lies below: it does not count.
  Dbg_Environment env = {};
  env.address = 0x10;
  Dbg_Pos position;
  ASSERT_EQ(0, Dbg_EnvironmentToPos(toolbox.state(), &env, &position));
  EXPECT_EQ(DbgPos_Address, position.kind);
  // The address is reported twice, in the position's own field and in u, and both must agree.
  EXPECT_EQ(0x10u, position.address);
  EXPECT_EQ(0x10u, position.u.address);
}

// The label _start is inside the image, but no procedure covers it. The environment then mixes two
// tables: table is the image's, while block is the root block of the toolbox's own table.
TEST(CurrentEnvironment, APcInAnImageOutsideEveryProcedureStandsInTheHashRoot) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), stopped.at("_start")));
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  EXPECT_EQ(stopped.table, env.table);
  EXPECT_EQ(&dbg_hl_root(toolbox.state()->symbols.own_table)->block, env.block);
  Dbg_DeclItem *procedure = nullptr;
  // With no procedure in the environment there is no item to hand out, and the caller gets
  // ErrMess_LLPos.
  EXPECT_EQ(ErrMess_LLPos, Dbg_EnvToProcItem(toolbox.state(), &env, &procedure));
}

// Each row moves the current environment to a pc and reads back the range kept with it. For
// fill_loop+16 the row runs from fill_loop+12 to fill_loop+28. The two add_point rows stand at
// different pcs in one line-table row and must give the same range, and scale+0 shows that a pc on
// a row's first address belongs to that row.
TEST(CurrentEnvironment, TheStatementRangeIsKeptForTheStepper) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  // The range of the line-table row that holds the pc: from the row's
  // address to the next row's.
  struct Row {
    const char *label;
    uint32_t offset;
    const char *start;
    uint32_t start_offset;
    const char *end;
    uint32_t end_offset;
  };
  const Row rows[] = {
      {"fill_loop", 16, "fill_loop", 12, "fill_loop", 28},             // line 30, at the call
      {"add_point_body", 0, "add_point_body", 0, "add_point_sum", 0},  // line 17, over the call of scale
      {"add_point_p_kept", 4, "add_point_body", 0, "add_point_sum", 0},
      {"scale", 0, "scale", 0, "scale_doubled", 0},
  };
  for (const Row &row : rows) {
    ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), stopped.at(row.label) + row.offset)) << row.label;
    // Fetched again after every move, since the range describes the environment set just before.
    const Dbg_AddressRange *range = dbg_env_statement_range(toolbox.state());
    ASSERT_NE(nullptr, range);
    EXPECT_EQ(stopped.at(row.start) + row.start_offset, range->start) << row.label << "+" << row.offset;
    EXPECT_EQ(stopped.at(row.end) + row.end_offset, range->end) << row.label << "+" << row.offset;
  }
}

// Nothing sets the environment anew here: deleting the table must by itself move the current
// environment off it, or its procedure, block and file would point into deleted records.
TEST(CurrentEnvironment, ADeletedTableIsLeft) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  // Dbg_DeleteSymbols takes the address of a table pointer, so it gets a local copy and
  // stopped.table is left alone.
  Dbg_SymTable *table = stopped.table;
  ASSERT_EQ(0, Dbg_DeleteSymbols(toolbox.state(), &table));
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  EXPECT_EQ(toolbox.state()->symbols.own_table, env.table);
  EXPECT_EQ(nullptr, env.procedure);
  EXPECT_EQ(nullptr, env.block);
  EXPECT_EQ(nullptr, env.position.file);
}

// No program is stopped here. A new environment has frame_known set to 1 although it has neither a
// procedure nor an address.
TEST(CurrentEnvironment, NewEnvironmentsStandOnTheHashTable) {
  Toolbox toolbox;
  Dbg_Environment *env = Dbg_NewEnvironment(toolbox.state());
  ASSERT_NE(nullptr, env);
  EXPECT_STREQ("#", env->table->name);
  EXPECT_EQ(1, env->frame_known);
  EXPECT_EQ(nullptr, env->procedure);
  EXPECT_EQ(0u, env->address);
  Dbg_DeleteEnvironment(toolbox.state(), env);
  // A null environment must be accepted too; the test passes if the call simply returns.
  Dbg_DeleteEnvironment(toolbox.state(), nullptr);
}

// The module kinds reach the environment code through a table of function pointers, so each entry
// is checked for null before it is called.
TEST(CurrentEnvironment, WhatTheModuleKindsAsk) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  const DbgKindServices *services = dbg_kind_services();
  ASSERT_NE(nullptr, services->current_stack_base);
  uint32_t base = 0;
  ASSERT_EQ(0, services->current_stack_base(toolbox.state(), &base));
  EXPECT_EQ(kScaleSp, base);

  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  // One frame out from scale is add_point, so the frame's address is the return address into
  // add_point and not that procedure's start.
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
  DbgEnvironmentFrame frame = {};
  ASSERT_NE(nullptr, services->environment_frame);
  ASSERT_EQ(0, services->environment_frame(&env, &frame));
  EXPECT_EQ(stopped.return_into_add_point(), frame.address);
  EXPECT_EQ(0x7FFDCu, frame.frame_address);
  ASSERT_NE(nullptr, services->saved_register_address);
  // The frame at 0x7FFF8 is fill's. Its register 14 is kept one word below add_point's frame
  // address: 0x7FFDC - 4 = 0x7FFD8.
  EXPECT_EQ(0x7FFD8u, services->saved_register_address(toolbox.state(), 14, 0x7FFF8));

  // Remaking the current environment through the module kinds' procedure.
  ASSERT_NE(nullptr, services->set_current_environment);
  services->set_current_environment(toolbox.state(), stopped.at("main_body"));
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  EXPECT_STREQ("main", env.procedure->name);
  EXPECT_EQ(stopped.at("main_body"), env.address);

  // The current pc is read from the target, not from the current environment, which still stands
  // at main_body.
  toolbox.pc = 0x8123;
  EXPECT_EQ(0x8123u, Dbg_CurrentPC(toolbox.state()));
}

// The step-out breakpoint: an agent point unless a breakpoint holds the address.
TEST(StepOutBreak, AnAgentPointIsSetUnlessABreakpointHoldsTheAddress) {
  Toolbox toolbox;
  DbgProcessorState *state = toolbox.state();
  toolbox.agent().set_point_handles(0x100, 1);

  // Starts with no handle and set at 0, so the values checked afterwards must have come from the
  // call.
  DbgStepOutBreak out = {RDI_NoPointHandle, 0, 0};
  ASSERT_EQ(0, dbg_env_set_temp_break(state, 0x8040, 0, &out));
  EXPECT_EQ(1, out.set);
  EXPECT_EQ(0x8040u, out.address);
  DbgStepOutBreak lisk = {RDI_NoPointHandle, 0, 0};
  // The argument after the address picks the kind of point: 0 gave an exact point at 0x8040, 1
  // gives a Lisk point at 0x8042.
  ASSERT_EQ(0, dbg_env_set_temp_break(state, 0x8042, 1, &lisk));
  std::vector<testkit::AgentPoint> points = toolbox.agent().points();
  ASSERT_EQ(2u, points.size());
  EXPECT_EQ(0x8040u, points[0].address);
  EXPECT_EQ(unsigned(RDIPoint_Exact), points[0].type);
  EXPECT_EQ(0x8042u, points[1].address);
  EXPECT_EQ(unsigned(RDIPoint_Lisk), points[1].type);
  EXPECT_EQ(points[0].handle, out.handle);

  // A client breakpoint already there does the work.
  DbgPointInstance instance = {};
  instance.address = 0x8100;
  instance.state = state;
  toolbox.controller()->points.instances = &instance;
  DbgStepOutBreak held = {RDI_NoPointHandle, 0, 0};
  // The call succeeds but leaves set at 0, which tells the caller that it has no point of its own
  // to take away later. The agent's count stays at 2.
  EXPECT_EQ(0, dbg_env_set_temp_break(state, 0x8100, 0, &held));
  EXPECT_EQ(0, held.set);
  EXPECT_EQ(2u, toolbox.agent().points().size());
  // The instance is a local declared after the toolbox and so is destroyed before it; the list
  // must be emptied first, or the toolbox would be torn down with a dangling entry.
  toolbox.controller()->points.instances = nullptr;

  // No point free at the agent.
  toolbox.agent().refuse_point_at(0x8200, RDIError_NoMorePoints);
  DbgStepOutBreak refused = {RDI_NoPointHandle, 0, 0};
  // The agent's own error is translated into the debugger's message, and set stays 0 because no
  // point was made.
  EXPECT_EQ(ErrMess_TooManyBreakPoints, dbg_env_set_temp_break(state, 0x8200, 0, &refused));
  EXPECT_EQ(0, refused.set);
}

}  // namespace
}  // namespace env_test

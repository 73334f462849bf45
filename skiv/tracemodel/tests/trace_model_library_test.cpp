// The trace-model pipeline with our stand-in models: loading a library and
// its entries by the base name, the failures that refuse the instance, runs
// whose cycle statistics follow from the model's timing, dummies retired with
// their real packet, a second retire and a pool overflow that stop the run,
// and the model's vcd_switch calls.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pipe_test_support.h"
#include "rdi_info.h"
#include "run_control.h"

namespace trace_model_library_test {

using namespace pipetest;

const char *const kStraightProgram =
    "MOV R0, #1\n"
    "MOV R1, #2\n"
    "MOV R2, #3\n"
    "MOV R3, #4\n"
    "MOV R4, #5\n"
    "SWI 0\n";

uint64_t join(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

// Runs the program to its SWI; answers the stop reason.
uint32_t run_program(PipeInstance &machine, const char *program) {
  EXPECT_EQ(machine.load(program), "");
  uint32_t mask = 1u << 2;
  machine.state()->OwnModule.rdi->info(machine.state(), RDIVector_Catch, &mask, nullptr);
  Skiv_RunExecute(machine.state());
  return machine.state()->StopReason;
}

int model_value(PipeInstance &machine, const char *name) {
  TraceModelPipeline *pipeline = machine.pipeline();
  const int *value = pipeline->getstate(pipeline->handle, name);
  return value ? *value : -12345;
}

TEST(TraceModelLibrary, LoadsAndBindsTheEntriesOfItsBaseName) {
  PipeInstance machine("TM=pipe\n");
  ASSERT_NE(machine.state(), nullptr);
  TraceModelPipeline *pipeline = machine.pipeline();
  EXPECT_NE(pipeline->handle, 0u);
  EXPECT_NE(pipeline->execute_a, nullptr);
  EXPECT_NE(pipeline->execute_b, nullptr);
  EXPECT_NE(pipeline->getnames, nullptr);
  EXPECT_NE(pipeline->vcd_switch, nullptr);
  EXPECT_EQ(model_value(machine, "initialised"), 1);
  EXPECT_EQ(pipeline->max_in_pipe, 2000u);
  EXPECT_EQ(pipeline->pool->max_in_mem_pipe, 2000u);
}

TEST(TraceModelLibrary, BannerNamesTheModelAndAnUnusualLimit) {
  skivtest::WorkingSetup setup(corvel_c_section("TM=pipe.dll\nMaxInPipe=0x10\n"));
  testkit::CapturingHostIF host;
  SkivState *state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  ASSERT_NE(state, nullptr) << host.text();
  EXPECT_NE(host.text().find(", loaded DLL pipe (max in pipe 16)"), std::string::npos) << host.text();
  EXPECT_EQ(static_cast<TraceModelPipeline *>(state->TraceModel)->max_in_pipe, 16u);
  Skiv_FreeInstance(state);
}

// A library file whose name has more than one dot is known by what comes
// before the first; a directory in front of it is no part of the name.
TEST(TraceModelLibrary, BaseNameStopsAtTheFirstDotAfterTheDirectory) {
  skivtest::TempDirectory directory;
  std::ifstream in(skivtest::program_directory() + "pipe.dll", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string models = directory.subdirectory("models");
  directory.write("models/pipe.v2.dll", bytes);
  PipeInstance machine("TM=" + models + "/pipe.v2.dll\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  EXPECT_NE(machine.pipeline()->execute_b, nullptr);
}

struct RefusalCase {
  const char *lines;
  const char *text;
};

const RefusalCase kRefusals[] = {
    {"TM=nosuchmodel\n", "\nError opening Dynamic Library nosuchmodel : Dynamic library loader: file not found \n"},
    {"TM=pipenoexec\n",
     "\nError finding function pipenoexec_execute_B, in dynamic library pipenoexec :(No error information "
     "available)\n"},
    {"TM=pipenoelab\n", "\nCould not elaborate Trace Model pipenoelab\n"},
};

// A model that cannot be used refuses the instance (the open answers 129)
// with the text on the console; the process goes on.
TEST(TraceModelLibrary, UnusableModelsRefuseTheInstance) {
  for (const RefusalCase &test : kRefusals) {
    SCOPED_TRACE(test.lines);
    skivtest::WorkingSetup setup(corvel_c_section(test.lines));
    testkit::CapturingHostIF host;
    EXPECT_EQ(Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr), nullptr);
    EXPECT_NE(host.text().find(test.text), std::string::npos) << host.text();
    EXPECT_EQ(Skiv_LiveInstances(), 0u);
    // Through the simulator library as a controller opens it: 129.
    skivtest::Simulator simulator;
    EXPECT_EQ(simulator.open_agent(setup.config.tree()), int(RDIError_UnableToInitialise));
    EXPECT_NE(simulator.host().text().find(test.text), std::string::npos) << simulator.host().text();
  }
}

// The stand-in takes an instruction every second call and retires it four
// calls later: six instructions take twelve counted cycles.
TEST(TraceModelLibrary, RunCountsTheModelsCycles) {
  PipeInstance machine("TM=pipe\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  EXPECT_EQ(run_program(machine, kStraightProgram), 3u);
  EXPECT_EQ(machine.get_register(4), 5u);
  TraceModelPipeline *pipeline = machine.pipeline();
  EXPECT_EQ(join(pipeline->cycles_low, pipeline->cycles_high), 12u);
  EXPECT_EQ(join(pipeline->retired_low, pipeline->retired_high), 6u);
  EXPECT_EQ(pipeline->issued, nullptr);
  EXPECT_EQ(model_value(machine, "Model Issued"), 6);
  EXPECT_EQ(model_value(machine, "Model Retired"), 6);
  EXPECT_EQ(machine.host().text().find("did not fully drain"), std::string::npos) << machine.host().text();

  // The statistics: the model's two counters, then the pipeline's three.
  uint32_t values[16] = {0};
  uint32_t index = 0;
  TraceModel_Statistics(machine.state(), RDIInfo_Cycles, values, &index);
  ASSERT_EQ(index, 10u);
  const uint32_t expected[5] = {6, 6, 12, 6, 200};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(join(values[2 * i + 1], values[2 * i]), expected[i]) << i;

  // A second run carries on from where the first stopped.
  machine.set_register(15, Origin);
  Skiv_RunExecute(machine.state());
  EXPECT_EQ(join(pipeline->retired_low, pipeline->retired_high), 12u);
}

// The model asks down a wrong path before every third instruction; each
// dummy retires with the real packet after it and is not counted.
TEST(TraceModelLibrary, DummiesRetireWithTheirRealPacket) {
  PipeInstance machine("TM=pipedummy\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  EXPECT_EQ(run_program(machine, kStraightProgram), 3u);
  TraceModelPipeline *pipeline = machine.pipeline();
  EXPECT_EQ(join(pipeline->retired_low, pipeline->retired_high), 6u);
  EXPECT_EQ(pipeline->issued, nullptr);
  EXPECT_EQ(machine.host().text().find("did not fully drain"), std::string::npos) << machine.host().text();
  // Issue numbers: six real packets and two dummies.
  EXPECT_EQ(join(pipeline->issue_low, pipeline->issue_high), 8u);
  EXPECT_EQ(machine.state()->StopReason, 3u);
}

TEST(TraceModelLibrary, SecondRetireStopsTheRunWith129) {
  PipeInstance machine("TM=pipetwice\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  EXPECT_EQ(run_program(machine, kStraightProgram), uint32_t(RDIError_UnableToInitialise));
  EXPECT_NE(machine.host().text().find("Error: instruction to be retired never issued (id 0)!\n"), std::string::npos)
      << machine.host().text();
  // Only the first packet had come due: nothing else ran.
  EXPECT_EQ(join(machine.pipeline()->retired_low, machine.pipeline()->retired_high), 1u);
}

TEST(TraceModelLibrary, OverflowWithMaxInPipe2StopsTheRunWith129) {
  PipeInstance machine("TM=pipehold\nMaxInPipe=2\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  machine.set_register(2, 0x77);
  EXPECT_EQ(run_program(machine, kStraightProgram), uint32_t(RDIError_UnableToInitialise));
  EXPECT_NE(machine.host().text().find("Max outstanding instruction packets exceeded (2)\n"
                                       "(use target option MaxInPipe for more?)\n"
                                       "  issued bufffer total 2, (dummies 0)\n"
                                       "  empties total 0, (dummies 0)\n"),
            std::string::npos)
      << machine.host().text();
  EXPECT_EQ(machine.get_register(1), 2u);  // two instructions executed
  EXPECT_EQ(machine.get_register(2), 0x77u);
}

TEST(TraceModelLibrary, SetLogReachesTheModelsVcdSwitch) {
  PipeInstance machine("TM=pipe\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  uint32_t flags = 0x1A;
  machine.state()->OwnModule.rdi->info(machine.state(), RDIInfo_SetLog, &flags, nullptr);
  EXPECT_EQ(model_value(machine, "vcd_switch calls"), 1);
  EXPECT_EQ(model_value(machine, "vcd_switch flags"), 0x18);
}

}  // namespace trace_model_library_test

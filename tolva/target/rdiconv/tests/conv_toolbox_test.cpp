// The toolbox started over the converter: an RDI 1.0 target driven as an
// agent with one Qor core, the sample program loaded, run to a breakpoint
// at main and its registers read.
#include <string.h>

#include "conv_fixture.h"
#include "image_file.h"
#include "install_services.h"
#include "sample_image.h"
#include "target_session.h"
#include "tolva/tolva.h"

namespace conv_test {
namespace {

using Toolbox = ConvFixture;

TEST_F(Toolbox, StartsLoadsTheSampleAndRunsToABreakpoint) {
  dbg_install_services();
  testkit::sample::SampleImage sample = testkit::sample::build_sample();
  ASSERT_TRUE(sample.ok()) << sample.error;
  testkit::ImageFile file("conv_sample.elf", sample.elf);
  const uint32_t main_address = testkit::symbol_address(sample.image, "main");

  make();
  uintptr_t inout = 0;
  ASSERT_EQ(0, Dbg_Initialise(tree, host.hostif(), recording_result_hook, vector, &inout, nullptr));
  DbgProcessorState *state = reinterpret_cast<DbgProcessorState *>(inout);
  ASSERT_NE(nullptr, state);
  EXPECT_STREQ("Qor1", Dbg_DeviceName(state));  // the name the converter lists
  EXPECT_NE(std::string::npos, host.text().find("RDI 1.5->1.0 Protocol converter vsn 0.1 [Aug 12 2003]"));
  ASSERT_EQ(1u, agent.rdi10_opens().size());

  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(0, Dbg_LoadFile(state, file.path(), &table));
  for (const testkit::image::Section &section : sample.image.sections)
    EXPECT_EQ(section.bytes, agent.load_bytes(section.address, uint32_t(section.bytes.size()))) << section.name;

  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, main_address, 1, nullptr, 32));
  ASSERT_EQ(1u, agent.points().size());
  EXPECT_EQ(main_address, agent.points()[0].address);
  agent.set_register(0, 255, 1, 0x1111);
  agent.script_stop(testkit::ScriptedStop::with(RDIError_BreakpointReached, main_address, agent.points()[0].handle));
  int32_t program_state = -1;
  EXPECT_EQ(0, Dbg_Go(state, &program_state));
  EXPECT_EQ(DbgState_Breakpoint, program_state);
  uint32_t block[18] = {};
  ASSERT_EQ(0, Dbg_ReadRegisters(state, block, 255, 255));
  EXPECT_EQ(0x1111u, block[1]);
  EXPECT_EQ(main_address, block[15]);
  // The run went through the 1.0 entries.
  EXPECT_EQ(1u, agent.log().records_of("RDI_Execute").size());
  Dbg_Finalise(state, 0);
}

}  // namespace
}  // namespace conv_test

// tolva.dll as the debug controller loads it: every target-control export
// is there, and a start-up through the library over a "Qor" module opens it
// with the core kind, whose registers and listing answer through the
// library's exports.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "dbg_buf.h"
#include "target_records.h"
#include "tolva/registers.h"
#include "register_exports.h"
#include "scripted_agent.h"
#include "tolva/target.h"

namespace {

// The names under which the library must offer its procedures. The test checks this list and
// nothing else, so a new export is covered once its name is added here.
const char *const exports[] = {
    "Dbg_Initialise",
    "Dbg_Finalise",
    "Dbg_RDIOpen",
    "Dbg_RDIInfo",
    "Dbg_RDIGetCapability",
    "Dbg_RequestReset",
    "Dbg_EnumerateConfigs",
    "Dbg_LoadConfigData",
    "Dbg_SelectConfig",
    "Dbg_ParseConfigVersion",
    "Dbg_ConnectChannel_ToHost",
    "Dbg_ConnectChannel_FromHost",
    "Dbg_CreateTask",
    "Dbg_DeleteTask",
    "Dbg_AttachTask",
    "Dbg_DetachTask",
    "Dbg_Stop",
    "Dbg_OnTaskSwitch",
    "Dbg_RemoveOnTaskSwitch",
    "Dbg_DeviceName",
    "Dbg_GetDeviceType",
    "Dbg_EnumerateDevices",
    "Dbg_OnImageLoad",
    "Dbg_RemoveOnImageLoad",
    "Dbg_OnExecute",
    "Dbg_RemoveOnExecute",
    "Dbg_OnBreakAltered",
    "Dbg_RemoveOnBreakAltered",
    "Dbg_OnWatchAltered",
    "Dbg_RemoveOnWatchAltered",
    "Dbg_OnObjectWrite",
    "Dbg_RemoveOnObjectWrite",
    "Dbg_OnPathAlteration",
    "Dbg_RemoveOnPathAlteration",
    "Dbg_OnRestart",
    "Dbg_RemoveOnRestart",
    "Dbg_ObjectWritten",
    "Dbg_ErrorToChars",
    "Dbg_ProgramStateToChars",
    "Dbg_NewBuf",
    "Dbg_FreeBuf",
    "Dbg_HostWord",
    "Dbg_HostHalf",
    "Dbg_HostWords",
    "Dbg_ReadBytes",
    "Dbg_WriteBytes",
    "Dbg_ReadBytesCheck",
    "Dbg_WriteBytesCheck",
    "Dbg_ReadHalf",
    "Dbg_WriteHalf",
    "Dbg_ReadWords",
    "Dbg_WriteWords",
    "Dbg_LoadAgent",
    "Dbg_SuspendAllBreakPoints",
    "Dbg_ReinstateAllBreakPoints",
    "Dbg_SDMReadRegisterDescriptions",
    "Dbg_SDMReadMemoryDescriptions",
    "Dbg_SDMReadTypeDescriptions",
    "Dbg_SDMRequestVolatileMapping",
    "Dbg_SDMReadRegister",
    "Dbg_SDMWriteRegister",
    "Dbg_SDMReadRegisters",
    "Dbg_SDMWriteRegisters",
    "Dbg_SDMEnumerateChildModules",
    "Dbg_VerifyMemMap",
    "Dbg_ReadRegisters",
    "Dbg_WriteRegister",
    "Dbg_RegistersOfMode",
    "Dbg_Modes",
    "Dbg_StringToMode",
    "Dbg_CurrentMode",
    "Dbg_CurrentInstructionSize",
    "Dbg_FPRegToDouble",
    "Dbg_DoubleToFPReg",
    "Dbg_ReadFPRegisters",
    "Dbg_WriteFPRegister",
    "Dbg_FPRegisters",
    "Dbg_DescribeCoPro_RDI",
    "Dbg_DescribeCoPro",
    "Dbg_ReadCPRegisters",
    "Dbg_WriteCPRegister",
    "Dbg_CPRegisters",
    "Dbg_DescribeCoProRegFormat",
    "Dbg_InstructionAt",
};

// Loads the library anew for each test and looks procedures up by name, so the tests go through
// the export table and not through code linked into the test program.
class ToolboxLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library = LoadLibraryA("tolva.dll");
    ASSERT_NE(nullptr, library);
  }
  void TearDown() override {
    // TearDown also runs when SetUp has failed, and the handle is null if the load did not
    // succeed.
    if (library) FreeLibrary(library);
  }
  // `Proc` is a function type, such as decltype of a declared procedure, and the result is a
  // pointer to it, or null when the library has no export of that name.
  template <typename Proc>
  Proc *find(const char *name) {
    return reinterpret_cast<Proc *>(reinterpret_cast<void *>(GetProcAddress(library, name)));
  }
  HMODULE library = nullptr;
};

TEST_F(ToolboxLibrary, ExportsEveryTargetControlOperation) {
  // The pointers are never called, so one signature does for all of them. EXPECT lets the loop go
  // on and report every missing name in one run.
  for (const char *name : exports) EXPECT_NE(nullptr, find<void()>(name)) << name;
}

TEST_F(ToolboxLibrary, StartsUpOverAQorModuleWithTheCoreKind) {
  // decltype takes just the type from the header. The calls below therefore run the library's own
  // code and data.
  auto initialise = find<decltype(Dbg_Initialise)>("Dbg_Initialise");
  auto finalise = find<decltype(Dbg_Finalise)>("Dbg_Finalise");
  auto device_type = find<decltype(Dbg_GetDeviceType)>("Dbg_GetDeviceType");
  auto device_name = find<decltype(Dbg_DeviceName)>("Dbg_DeviceName");
  auto current_mode = find<decltype(Dbg_CurrentMode)>("Dbg_CurrentMode");
  auto read_registers = find<decltype(Dbg_ReadRegisters)>("Dbg_ReadRegisters");
  auto instruction_at = find<decltype(Dbg_InstructionAt)>("Dbg_InstructionAt");
  ASSERT_TRUE(initialise && finalise && device_type && device_name && current_mode && read_registers &&
              instruction_at);
  testkit::ScriptedAgent agent;
  agent.add_module(testkit::ModuleSetup{});
  // The register values are scripted before the start, since start-up may already read them.
  agent.set_register(0, 255, 0, 0x1234);
  agent.set_register(0, 255, testkit::AgentReg_PC, 0x8000);
  uintptr_t inout = 0;
  // The first processor state comes back through `inout` as an integer and is turned into a
  // pointer below.
  ASSERT_EQ(0, initialise(nullptr, nullptr, nullptr, agent.vector(), &inout, nullptr));
  DbgProcessorState *state = reinterpret_cast<DbgProcessorState *>(inout);
  ASSERT_NE(nullptr, state);
  EXPECT_TRUE(agent.module_opened(0));
  EXPECT_EQ(1, device_type(state));
  EXPECT_STREQ("Qor_1", device_name(state));
  EXPECT_EQ(0x13, current_mode(state));
  uint32_t block[18] = {};
  EXPECT_EQ(0, read_registers(state, block, 255, 255));
  EXPECT_EQ(0x1234u, block[0]);
  // Word 15 of the block is the program counter scripted above. Word 16 is the status word, and
  // its low five bits, 0x1D3 & 0x1F = 0x13, agree with the current mode checked before.
  EXPECT_EQ(0x8000u, block[15]);
  EXPECT_EQ(0x1D3u, block[16]);

  char area[64] = "";
  // The buffer writes into `area`, which is why the listing is compared there.
  Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
  // The bytes stand lowest first and form the word 0xE3A00001, the listed mov of 1 into r0. All
  // four are used, as the length of 4 confirms.
  const uint8_t code[4] = {0x01, 0x00, 0xA0, 0xE3};
  uint32_t length = 0;
  EXPECT_EQ(0, instruction_at(state, 0x8000, 4, code, nullptr, nullptr, &buffer, &length));
  EXPECT_STREQ("  mov      r0,#1", area);
  EXPECT_EQ(4u, length);
  // Finalise must come before TearDown unloads the library that holds the controller.
  finalise(state, 0);
  EXPECT_FALSE(agent.opened());
}

}  // namespace

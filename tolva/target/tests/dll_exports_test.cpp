// tolva.dll as the debug controller loads it: every target-control export
// is there, and a start-up through the library refuses a module whose kind
// has no set-up yet, with its text from tolva.err beside the library.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "dbg_buf.h"
#include "scripted_agent.h"
#include "toolbox_api.h"

namespace {

// Loads tolva.dll anew for each test and reaches its functions by name through GetProcAddress, so
// an operation left out of the export table is noticed at run time. One test looks up every name
// in this list; the other calls two functions through typed pointers. The scripted agent lives in
// the test program and is handed to the library as a vector.
const char *const exports[] = {
    "Dbg_Initialise", "Dbg_Finalise", "Dbg_RDIOpen", "Dbg_RDIInfo", "Dbg_RDIGetCapability",
    "Dbg_RequestReset", "Dbg_EnumerateConfigs", "Dbg_LoadConfigData", "Dbg_SelectConfig",
    "Dbg_ParseConfigVersion", "Dbg_ConnectChannel_ToHost", "Dbg_ConnectChannel_FromHost", "Dbg_CreateTask",
    "Dbg_DeleteTask", "Dbg_AttachTask", "Dbg_DetachTask", "Dbg_OnTaskSwitch", "Dbg_RemoveOnTaskSwitch",
    "Dbg_DeviceName", "Dbg_GetDeviceType", "Dbg_EnumerateDevices", "Dbg_OnImageLoad", "Dbg_RemoveOnImageLoad",
    "Dbg_OnExecute", "Dbg_RemoveOnExecute", "Dbg_OnBreakAltered", "Dbg_RemoveOnBreakAltered",
    "Dbg_OnWatchAltered", "Dbg_RemoveOnWatchAltered", "Dbg_OnObjectWrite", "Dbg_RemoveOnObjectWrite",
    "Dbg_OnPathAlteration", "Dbg_RemoveOnPathAlteration", "Dbg_OnRestart", "Dbg_RemoveOnRestart",
    "Dbg_ObjectWritten", "Dbg_ErrorToChars", "Dbg_ProgramStateToChars", "Dbg_NewBuf", "Dbg_FreeBuf",
    "Dbg_HostWord", "Dbg_HostHalf", "Dbg_HostWords", "Dbg_ReadBytes", "Dbg_WriteBytes", "Dbg_ReadBytesCheck",
    "Dbg_WriteBytesCheck", "Dbg_ReadHalf", "Dbg_WriteHalf", "Dbg_ReadWords", "Dbg_WriteWords",
    "Dbg_LoadAgent", "Dbg_SuspendAllBreakPoints", "Dbg_ReinstateAllBreakPoints",
    "Dbg_SDMReadRegisterDescriptions", "Dbg_SDMReadMemoryDescriptions", "Dbg_SDMReadTypeDescriptions",
    "Dbg_SDMRequestVolatileMapping", "Dbg_SDMReadRegister", "Dbg_SDMWriteRegister", "Dbg_SDMReadRegisters",
    "Dbg_SDMWriteRegisters", "Dbg_SDMEnumerateChildModules", "Dbg_VerifyMemMap",
};

// A failed assertion in SetUp skips the test body but still runs TearDown, which is why TearDown
// checks the library handle before freeing it.
class ToolboxLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library = LoadLibraryA("tolva.dll");
    ASSERT_NE(nullptr, library);
  }
  void TearDown() override {
    if (library) FreeLibrary(library);
  }
  // Proc is a function type, not a pointer type. The result is null when the library does not
  // export the name.
  template <typename Proc>
  Proc *find(const char *name) {
    return reinterpret_cast<Proc *>(reinterpret_cast<void *>(GetProcAddress(library, name)));
  }
  HMODULE library = nullptr;
};

TEST_F(ToolboxLibrary, ExportsEveryTargetControlOperation) {
  // Uses EXPECT so that one run reports every missing name. The type void() serves only the null
  // comparison; nothing is called through it.
  for (const char *name : exports) EXPECT_NE(nullptr, find<void()>(name)) << name;
}

TEST_F(ToolboxLibrary, RefusesACoreModuleUntilItsKindIsThere) {
  auto initialise = find<decltype(Dbg_Initialise)>("Dbg_Initialise");
  auto error_to_chars = find<decltype(Dbg_ErrorToChars)>("Dbg_ErrorToChars");
  ASSERT_NE(nullptr, initialise);
  ASSERT_NE(nullptr, error_to_chars);
  testkit::ScriptedAgent agent;
  agent.add_module(testkit::ModuleSetup{});
  // Stays 0 after the refusal, so no processor state is handed out, and neither the agent nor its
  // module has been opened.
  uintptr_t inout = 0;
  EXPECT_EQ(0x101B, initialise(nullptr, nullptr, nullptr, agent.vector(), &inout, nullptr));
  EXPECT_EQ(0u, inout);
  EXPECT_FALSE(agent.opened());
  EXPECT_FALSE(agent.module_opened(0));
  char area[64] = "";
  Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
  // There is no state to pass after a refused start-up, so the text is fetched with a null state
  // and code 0.
  EXPECT_EQ(0, error_to_chars(nullptr, 0, &buffer));
  EXPECT_STREQ("Device not found", area);
}

}  // namespace

// Loads tolva.dll as the debug controller does and checks that every symbol
// and image operation is exported under its plain name.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(SymbolExports, EveryOperationIsExportedUndecorated) {
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr) << "tolva.dll not found beside the test program";
  const char *names[] = {
      "Dbg_NewSymTable",
      "Dbg_LoadFile",
      "Dbg_ReadSymbols",
      "Dbg_Reload",
      "Dbg_DeleteSymbols",
      "Dbg_RelocateSymbols",
      "Dbg_ImageAreas",
      "Dbg_LastImage",
      "Dbg_OnImageLoad",
      "Dbg_RemoveOnImageLoad",
      "Dbg_AsmSym",
      "Dbg_AsmAddr",
      "Dbg_AsmLinesInRange",
      "Dbg_AddressToLLPos",
      "Dbg_LLPosToAddress",
      "Dbg_EnumerateLowLevelSymbols",
      "Dbg_LLNSyms",
      "Dbg_GetLLSymbolInfo",
      "Dbgcpp_Register_Ask_LoadOppositeBytesexImage",
      "Dbgcpp_InstallMultipleImageCallbacks",
  };
  for (const char *name : names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  FreeLibrary(module);
}

}  // namespace

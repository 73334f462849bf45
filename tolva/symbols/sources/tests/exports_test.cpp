// Loads tolva.dll as the debug controller does and checks that every
// source-file operation is exported under its plain name.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(SourceFileExports, EveryOperationIsExportedUndecorated) {
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr) << "tolva.dll not found beside the test program";
  const char *names[] = {
      "Dbg_GetFileDetails",
      "Dbg_FinishedWithFile",
      "Dbg_StartFileAccess",
      "Dbg_EndFileAccess",
      "Dbg_FileLineLength",
      "Dbg_GetFileLine_fr",
      "Dbg_ControlSourceFileAccess",
      "Dbg_AddPath",
      "Dbg_DeletePath",
      "Dbg_ClearPaths",
      "Dbg_OnPathAlteration",
      "Dbg_RemoveOnPathAlteration",
      "Dbg_EnumerateFiles",
      "Dbg_EnumerateSources",
      "Dbg_GetImagePath",
  };
  for (const char *name : names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  FreeLibrary(module);
}

}  // namespace

// Tests that tolva.dll exports the message-file and file-name operations under
// their plain names, and that they work through the library.
#include "fname.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <process.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// An export as a function of its own type (through the generic function type).
template <typename Function>
Function export_of(HMODULE library, const char *name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

TEST(UtilExports, MessageAndFileNameOperationsAreExported) {
  HMODULE library = LoadLibraryA("tolva.dll");
  ASSERT_NE(library, nullptr);
  auto open = export_of<void *(*)(const char *)>(library, "msg_open");
  auto close = export_of<void (*)(void *)>(library, "msg_close");
  auto nparse = export_of<int (*)(const char *, const char *, fname_parts *)>(library, "fname_nparse");
  auto unparse = export_of<int (*)(fname_parts *, int, char *, size_t)>(library, "fname_unparse");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  ASSERT_NE(nparse, nullptr);
  ASSERT_NE(unparse, nullptr);

  fname_parts parts = {};
  parts.style = 2;
  ASSERT_EQ(nparse("../inc/x.h", nullptr, &parts), 0);
  char buffer[32];
  EXPECT_EQ(unparse(&parts, 2, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "..\\inc\\x.h");

  fs::path file = fs::temp_directory_path() / ("qor_exports_" + std::to_string(_getpid()) + ".err");
  std::ofstream(file, std::ios::binary) << "A:1\n";
  EXPECT_NE(open(file.string().c_str()), nullptr);
  EXPECT_EQ(open((file.string() + ".missing").c_str()), nullptr);
  close(nullptr);
  fs::remove(file);
  FreeLibrary(library);
}

}  // namespace

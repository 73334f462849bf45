// Guard scopes and the report of a processor fault: a child program faults
// inside a guard scope (report on its error stream, the fault's exit code)
// and outside one (no report, the same exit code).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tev3err.h"
#include "time_limit.h"

namespace tev3err_guard_test {

TEST(TEV3GuardScopeTest, ScopesNestPerThread) {
  EXPECT_EQ(CTEV3GuardScope::Depth(), 0);
  EXPECT_EQ(CTEV3GuardScope::Innermost(), nullptr);
  {
    CTEV3GuardScope outer("VYX.EXE", 10);
    {
      CTEV3GuardScope inner("VYX.EXE", 20);
      EXPECT_EQ(CTEV3GuardScope::Depth(), 2);
      EXPECT_EQ(CTEV3GuardScope::Innermost()->Line(), 20);
    }
    EXPECT_EQ(CTEV3GuardScope::Innermost()->Line(), 10);
  }
  EXPECT_EQ(CTEV3GuardScope::Depth(), 0);
}

// Runs the fault child with an argument; its exit code and error stream.
struct ChildResult {
  DWORD exit_code;
  std::string error_text;
};

ChildResult run_child(const char *where) {
  ChildResult result = {0, ""};
  char scratch[MAX_PATH], path[MAX_PATH];
  ::GetTempPathA(MAX_PATH, scratch);
  ::GetTempFileNameA(scratch, "flt", 0, path);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE err = ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdError = err;
  start.hStdOutput = err;
  start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  std::string command = std::string("tev3err_fault_child.exe ") + where;
  if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    ::WaitForSingleObject(process.hProcess, DWORD(testkit::time_limit_ms(60000)));
    ::GetExitCodeProcess(process.hProcess, &result.exit_code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "the child did not start";
  }
  ::CloseHandle(err);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  result.error_text = text.str();
  in.close();
  ::DeleteFileA(path);
  return result;
}

TEST(TEV3FaultTest, FaultInsideAGuardIsReportedAndEndsTheProcess) {
  ChildResult child = run_child("inside");
  EXPECT_EQ(child.exit_code, DWORD(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_NE(child.error_text.find("An exception occurred in VYX.EXE at line 4321."), std::string::npos)
      << child.error_text;
  EXPECT_NE(child.error_text.find("access violation (0xC0000005)"), std::string::npos) << child.error_text;
  EXPECT_EQ(child.error_text.find("OUTER.DLL"), std::string::npos);  // the innermost scope names the fault
}

TEST(TEV3FaultTest, FaultOutsideEveryGuardGetsNoReport) {
  ChildResult child = run_child("outside");
  EXPECT_EQ(child.exit_code, DWORD(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_EQ(child.error_text.find("An exception occurred"), std::string::npos) << child.error_text;
}

}  // namespace tev3err_guard_test

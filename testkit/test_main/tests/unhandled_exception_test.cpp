// The test main on Windows: a test program whose code meets an exception
// that nothing handles ends at once with the exception's code and says so on
// stderr, rather than waiting in the system's crash debugger.  The program
// runs itself as a child with only the disabled test that faults.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "time_limit.h"

namespace unhandled_exception_test {

// Run only in the child: a read through a null pointer.
TEST(UnhandledException, DISABLED_ReadsThroughANullPointer) {
  volatile int *volatile nowhere = nullptr;  // not known to be null when read
  EXPECT_EQ(*nowhere, 0);
}

// The child's exit code and what it wrote; false when it could not be
// started or did not end within the bound (a child waiting in a debugger).
bool RunFaultingChild(DWORD &code, std::string &output) {
  char program[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string command = std::string("\"") + program +
                        "\" --gtest_also_run_disabled_tests "
                        "--gtest_filter=UnhandledException.DISABLED_ReadsThroughANullPointer";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = write;
  start.hStdError = write;
  PROCESS_INFORMATION child = {};
  BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    return false;
  }
  // The child writes a few lines, which the pipe holds until it is read.
  bool ended = WaitForSingleObject(child.hProcess, testkit::time_limit_ms(60000)) == WAIT_OBJECT_0;
  char buffer[512];
  DWORD available = 0, got = 0;
  while (PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
    output.append(buffer, got);
  if (!ended) TerminateProcess(child.hProcess, 1);
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  CloseHandle(read);
  return ended;
}

TEST(UnhandledException, EndsTheProgramWithTheExceptionsCodeAndALine) {
  DWORD code = 0;
  std::string output;
  ASSERT_TRUE(RunFaultingChild(code, output)) << output;
  EXPECT_EQ(code, DWORD(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_NE(output.find("unhandled exception 0xC0000005 at "), std::string::npos) << output;
  EXPECT_NE(output.find(": the test program ends"), std::string::npos) << output;
}

}  // namespace unhandled_exception_test

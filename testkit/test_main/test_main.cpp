// The main of every test program: GoogleTest's, with broken invariants
// (include/invariant.h) of the code under test failing the running test at the
// file and line of the invariant, in every build type.  On Windows an
// exception that nothing handles ends the program at once with the
// exception's code, after a line on stderr that says which and where, instead
// of starting the system's crash debugger (under Wine a window that waits for
// a user, so that the program would wait until CTest's limit).
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

#include "invariant.h"

namespace {

void fail_running_test(const char *file, int line, const char *condition) {
  ADD_FAILURE_AT(file, line) << "invariant does not hold: " << condition;
}

#ifdef _WIN32
LONG WINAPI end_at_unhandled_exception(EXCEPTION_POINTERS *info) {
  const EXCEPTION_RECORD *record = info->ExceptionRecord;
  std::fprintf(stderr, "unhandled exception 0x%08lX at %p in thread %lu: the test program ends\n",
               static_cast<unsigned long>(record->ExceptionCode), record->ExceptionAddress,
               static_cast<unsigned long>(GetCurrentThreadId()));
  std::fflush(stderr);
  return EXCEPTION_EXECUTE_HANDLER;  // the process ends with the exception's code
}
#endif

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QorInvariant_SetHandler(&fail_running_test);
#ifdef _WIN32
  SetUnhandledExceptionFilter(&end_at_unhandled_exception);
#endif
  return RUN_ALL_TESTS();
}

// Meets a processor fault (a write through a null pointer) inside a guard
// scope ("inside") or outside every guard ("outside"), with the fault handler
// installed; the process then ends as an unguarded fault ends it.
#include <cstring>

#include "tev3err.h"

namespace {
void fault() {
  volatile int *nowhere = nullptr;
  *nowhere = 1;
}
}  // namespace

// The last word on an unhandled fault: end the process with the fault's code
// at once, as an unguarded fault ends it, without starting a debugger.
LONG WINAPI end_with_fault(EXCEPTION_POINTERS *) { return EXCEPTION_EXECUTE_HANDLER; }

int main(int argc, char **argv) {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  ::SetUnhandledExceptionFilter(end_with_fault);
  SeTranslationFunction();
  if (argc > 1 && std::strcmp(argv[1], "inside") == 0) {
    CTEV3GuardScope outer("OUTER.DLL", 1);
    CTEV3GuardScope scope("VYX.EXE", 4321);
    fault();
  } else {
    fault();
  }
  return 0;
}

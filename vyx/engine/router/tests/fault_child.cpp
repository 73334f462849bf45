// A router over the fake engine whose Step meets a processor fault inside the
// call guard (line 4321), with the error library's fault handler installed:
// the handler writes the report and the process ends as an unguarded fault
// ends it.  Run by the guard tests.
#include <cstdio>

#include "fake_router_frame.h"
#include "fake_shell.h"
#include "helpers.h"
#include "router.h"
#include "status_words.h"
#include "tev3err.h"
#include "tev3list_api.h"
#include "test_doubles.h"
#include "window_harness.h"

namespace {
testkit::TestApp the_app("VyxRouterFaultChild");

// The last word on an unhandled fault: end the process with the fault's code
// at once, without starting a debugger.
LONG WINAPI end_with_fault(EXCEPTION_POINTERS *) { return EXCEPTION_EXECUTE_HANDLER; }
}  // namespace

int main() {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  ::SetUnhandledExceptionFilter(end_with_fault);
  SeTranslationFunction();
  testkit::init_window_tests();
  InitialiseTEV3ErrDLL();
  InitialiseQuilletDLL();
  InitialiseHelpersDLL();
  InitialiseTEV3ListDLL();
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();

  vyx_fakes::FakeRouterFrame *frame = new vyx_fakes::FakeRouterFrame;
  vyx_fakes::FakeRouterHost host;
  CRouter *router = new CRouter;
  router->SetHost(&host);
  host.router = router;
  if (router->Initialise(frame->Window()) != ROUTER_Ok) {
    std::fprintf(stderr, "router not initialised\n");
    return 2;
  }
  testkit::EngineScript fault;
  fault.action = testkit::EngineScript::fault;
  testkit::FakeEngineControl::Script(DBE_METHOD_Step, fault);
  CDBE_Thread thread;
  router->Guard(4321, [&] { router->GetEngine().Step(&thread); });
  std::fprintf(stderr, "guard returned\n");
  return 3;
}

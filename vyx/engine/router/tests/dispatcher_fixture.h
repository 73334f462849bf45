// The fixture of the router's request dispatcher: target-2 requests sent to
// the router, and stops raised on an engine thread of the test's own.
#ifndef VYX_ROUTER_TESTS_DISPATCHER_FIXTURE_H
#define VYX_ROUTER_TESTS_DISPATCHER_FIXTURE_H

#include "engine_fixture.h"

namespace router_dispatcher_test {

class RouterDispatcherFixture : public router_engine_test::EngineFixture {
 protected:
  explicit RouterDispatcherFixture(router_engine_test::RouterWindow window) : EngineFixture(window) {}
  // Sends a target-2 request; the block's status word is returned in status.
  BOOL Send(long code, LONG_PTR first, LONG_PTR second, long &status) {
    tagROUTER_BLOCK block{0, first, second, -1};
    BOOL known = router_->HandleRequest(2, code, reinterpret_cast<LONG_PTR>(&block), 0);
    status = block.status;
    return known;
  }
  unsigned long Send(long code, LONG_PTR first = 0, LONG_PTR second = 0) {
    long status = 0;
    Send(code, first, second, status);
    return static_cast<unsigned long>(status);
  }
  // Raises a stop of a thread.
  void Stop(CDBE_Thread &thread) {
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBEC_Exec exec;
      exec.SetOriginator(&thread);
      exec.AddThread(&thread);
      router->DBEE_ExecutionStopped(CDBE_Param(), &exec);
    }));
  }
};

}  // namespace router_dispatcher_test

#endif

// What the tests of the router's engine operations share: the fake engine's
// calls of a method, its refusals and the event of a target configuration.
#ifndef VYX_ROUTER_TESTS_OPERATIONS_FIXTURE_H
#define VYX_ROUTER_TESTS_OPERATIONS_FIXTURE_H

#include <vector>

#include "engine_fixture.h"

namespace router_operations_test {

using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

inline int EngineCalls(long dispid) {
  int n = 0;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == dispid) n++;
  return n;
}

inline EngineScript Refuse(std::vector<unsigned long> codes) {
  EngineScript script;
  script.action = EngineScript::fail;
  script.error_codes = std::move(codes);
  return script;
}

// An event that delivers a target configuration.
inline EngineEvent ConfigEvent(CDBE_Target *target) {
  EngineEvent event;
  event.kind = testkit::EE_GotTargetConfig;
  event.make_container = [target]() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(target);
    return list;
  };
  return event;
}

}  // namespace router_operations_test

#endif

// The fake debug engine without a window: the router's engine (IDebugEngine)
// answered as the fake engine control answers its calls (the same log,
// scripts and point table, testkit::FakeEngineControl), with the scripted
// events raised on a worker thread of its own to the sink bound to its
// control id, as the control raises them.  A router given it
// (CRouter::SetEngine) calls the engine with no control window.
#ifndef VYX_ENGINE_TESTING_FAKE_DEBUG_ENGINE_H
#define VYX_ENGINE_TESTING_FAKE_DEBUG_ENGINE_H

#include "debug_engine.h"
#include "engine_methods.h"
#include "test_doubles.h"

namespace vyx_fakes {

class FakeDebugEngine : public IDebugEngine {
 public:
  // The events go to the sink bound to the control id when each is raised
  // (none: the event is dropped).
  explicit FakeDebugEngine(unsigned sink_id)
      : events_([sink_id] { return CDBEX_EventSink::FromControlId(sink_id); }) {}

  bool IsAvailable() const override { return true; }

#define VYX_FAKE_ENGINE_METHOD_1(name, id) \
  CDBE_Error *name(CDBE_Param first) override { return Call(id, first, CDBE_Param()); }
#define VYX_FAKE_ENGINE_METHOD_2(name, id) \
  CDBE_Error *name(CDBE_Param first, CDBE_Param second) override { return Call(id, first, second); }
#define VYX_FAKE_ENGINE_METHOD(name, id, arguments) VYX_FAKE_ENGINE_METHOD_##arguments(name, id)
  QOR_ENGINE_METHODS(VYX_FAKE_ENGINE_METHOD)
#undef VYX_FAKE_ENGINE_METHOD
#undef VYX_FAKE_ENGINE_METHOD_2
#undef VYX_FAKE_ENGINE_METHOD_1

 private:
  CDBE_Error *Call(long id, CDBE_Param first, CDBE_Param second);

  testkit::FakeEngineEvents events_;
};

}  // namespace vyx_fakes

#endif

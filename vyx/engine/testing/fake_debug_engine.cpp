// The fake debug engine without a window (see fake_debug_engine.h).
#include "fake_debug_engine.h"

#include "control_wrappers.h"

namespace vyx_fakes {

// The arguments travel as the control's would: handle numbers, or the plain
// value of a parameter that names no object.
CDBE_Error *FakeDebugEngine::Call(long id, CDBE_Param first, CDBE_Param second) {
  long answer = testkit::FakeEngineControl::Answer(id, CDBE::WireValue(first), CDBE::WireValue(second), events_);
  if (answer == 0) return nullptr;
  return static_cast<CDBE_Error *>(CQuillet::FromHandle(static_cast<unsigned long>(answer)));
}

}  // namespace vyx_fakes

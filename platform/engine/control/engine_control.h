// The debug engine's control: a control of the framework's control host,
// made from the engine's CLSID, whose 36 methods (engine_methods.h) take the
// engine object model's records as handle numbers and answer 0 or the handle
// number of the error the engine made.  Its events go to the event sink
// bound to the control id of its own window.
#ifndef ENGINE_CONTROL_ENGINE_CONTROL_H
#define ENGINE_CONTROL_ENGINE_CONTROL_H

#include <memory>

#include "engine_core.h"
#include "engine_methods.h"
#include "framework.h"

// The CLSID the engine control is made from.
#define ENGINE_CONTROL_CLSID "{11E47FC5-48BB-11D2-94DC-006097DFF35E}"

class CEngineControl : public COleControl {
  DECLARE_DYNCREATE(CEngineControl)
 public:
  CEngineControl();
  ~CEngineControl() override;

  // The methods by dispatch id, with one or two arguments (the dispatch map
  // names each).
  template <int N>
  long Method1(long first) {
    return Dispatch(N, first, 0);
  }
  template <int N>
  long Method2(long first, long second) {
    return Dispatch(N, first, second);
  }

  // Waits until the engine has handled every request and event queued so far.
  void Drain();

 private:
  long Dispatch(long id, long first, long second);
  CDBEX_EventSink *Sink();

  std::unique_ptr<engine_control::EngineCore> m_pCore;
  DECLARE_DISPATCH_MAP()
};

#endif

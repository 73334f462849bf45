// The signal codes through which models and the debugger drive the core's
// lines (the core values 200-249 of the core's Info requests): events, the
// interrupt latches, the CP15 control register and the advance of simulated
// time to the next event.
#include "core_info.h"

#include "cp15.h"
#include "event_queue.h"
#include "instance_errors.h"
#include "processor_state.h"

namespace {

enum {
  Signal_FirstEvent = 200,
  Signal_LastEvent = 210,
  Signal_EventOnly200 = 200,
  Signal_EventOnly205 = 205,
  Signal_IRQ = 206,
  Signal_FIQ = 207,
  Signal_ControlBit7 = 223,
  Signal_ControlBit11 = 227,
  Signal_ControlBit13 = 229,
  Signal_ControlBit15 = 231,
  Signal_Control = 248,
  Signal_AdvanceToEvent = 249,
  AdvanceLimit = 1000
};

bool is_control_signal(uint32_t code) {
  return code == Signal_ControlBit7 || code == Signal_ControlBit11 || code == Signal_ControlBit13 ||
         code == Signal_ControlBit15 || code == Signal_Control;
}

// The control signals write the CP15 control register with immediate effect:
// the whole word, or one bit (7, 11, 13 or 15: the code less 216).
void set_control_signal(SkivState *state, uint32_t code, uint32_t value) {
  if (code == Signal_Control) {
    CP15_SetControl(state, value);
    return;
  }
  const uint32_t bit = 1u << (code - (Signal_ControlBit7 - 7));
  const uint32_t control = CP15_GetControl(state);
  CP15_SetControl(state, value ? control | bit : control & ~bit);
}

// Moves simulated time from event to event until a line is active, the queue
// is empty or the limit is reached.
void advance_to_events(SkivState *state) {
  for (int i = 0; i < AdvanceLimit; ++i) {
    if (state->AbortLine || state->FIQLine || state->IRQLine || !state->EventQueue) return;
    uint64_t due = Skiv_EventDue(state->EventQueue);
    if (due > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, due);
    Skiv_RunDueEvents(state);
  }
}

}  // namespace

int Skiv_SetSignal(SkivState *state, uint32_t code, uint32_t value) {
  if (code >= Signal_FirstEvent && code <= Signal_LastEvent)
    Skiv_RaiseEvent(state, code + CoreEvent_SignalBase, value, 0);
  switch (code) {
    case Signal_EventOnly200:
    case Signal_EventOnly205: return RDIError_NoError;
    case Signal_IRQ: Skiv_SetIRQLatch(state, value); return RDIError_NoError;
    case Signal_FIQ: Skiv_SetFIQLatch(state, value); return RDIError_NoError;
    case Signal_AdvanceToEvent:
      if (value) advance_to_events(state);
      return RDIError_NoError;
    default: break;
  }
  if (is_control_signal(code)) {
    if (state->CP15Present) {
      set_control_signal(state, code, value);
      return RDIError_NoError;
    }
    Skiv_Fatal(state,
               "Skiv_SetSignal: signal %lu needs the system control coprocessor, which this processor "
               "does not have\n",
               (unsigned long)code);
    return RDIError_UnimplementedMessage;
  }
  Skiv_Fatal(state, "Skiv_SetSignal does not understand %ul=0x%lx\n", (unsigned)code, (unsigned long)code);
  return RDIError_UnimplementedMessage;
}

uint32_t Skiv_GetSignal(SkivState *state, uint32_t code) {
  switch (code) {
    case Signal_IRQ: return state->IRQLatch;
    case Signal_FIQ: return state->FIQLatch;
    case Signal_ControlBit7:
    case Signal_Control:
      if (state->CP15Present)
        return code == Signal_Control ? CP15_GetControl(state) : (CP15_GetControl(state) >> 7) & 1u;
      Skiv_Fatal(state,
                 "Skiv_GetSignal: signal %lu needs the system control coprocessor, which this processor "
                 "does not have\n",
                 (unsigned long)code);
      return 0;
    default:
      Skiv_Fatal(state, "Skiv_GetSignal does not understand %lu=0x%08lx\n", (unsigned long)code,
                 (unsigned long)code);
      return 0;
  }
}

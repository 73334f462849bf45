// The XSTRAL performance monitor and debug control: register access with its
// privilege rule, the clock counter kept as a base cycle while it counts, the
// event counters kept in counting hooks while they count, the control-write
// steps, the overflow flags with their interrupt, and the reset on the core's
// reset event.
#include "cp14_monitor.h"

#include "console.h"
#include "coprocessor.h"
#include "coprocessors.h"
#include "cp_description.h"
#include "event_queue.h"
#include "processor_state.h"

namespace {

enum : uint32_t {
  EventCounterCount = 2,
  DivideShift = 6,  // with D the clock counter counts every 64th cycle
  InterruptEnableShift = 4,
  OverflowFlagShift = 8,
  EventCounterFlag0 = 1u << 8,
  SelectionMask = 0xFFu,
  LdcDone = 0
};

const uint64_t kCounterRange = 1ull << 32;

SkivState *state_of(void *context) { return static_cast<SkivState *>(context); }

bool counting(const SkivState *state) { return (state->Pmnc & XStralPmnc_Enable) != 0; }
bool divided(const SkivState *state) { return (state->Pmnc & XStralPmnc_Divide) != 0; }

uint32_t crn_of(uint32_t instruction) { return (instruction >> 16) & 15u; }
uint32_t crm_of(uint32_t instruction) { return instruction & 15u; }
uint32_t crd_of(uint32_t instruction) { return (instruction >> 12) & 15u; }

// ---- the clock counter ----

uint32_t read_clock(const SkivState *state) {
  if (!counting(state)) return state->CcntHeld;
  const uint64_t elapsed = Skiv_CoreCycles(state) - state->CcntBase;
  return uint32_t(divided(state) ? elapsed >> DivideShift : elapsed);
}

// The overflow event follows the counter: none while it is held, else due
// when the counter next wraps and every 2^32 counts after that.
void reschedule_overflow(SkivState *state) {
  if (state->CcntOverflowEvent) {
    Core_Descheduler(state, state->CcntOverflowEvent);
    state->CcntOverflowEvent = nullptr;
  }
  if (!counting(state)) return;
  const uint64_t counts = kCounterRange - read_clock(state);
  const uint64_t scale = divided(state) ? 1ull << DivideShift : 1ull;
  const uint64_t due = Skiv_CoreCycles(state) + counts * scale;
  const uint64_t period = kCounterRange * scale;
  state->CcntOverflowEvent = Core_Scheduler(state, XStralCP14_ClockOverflow, state, uint32_t(due),
                                            uint32_t(due >> 32), uint32_t(period), uint32_t(period >> 32));
}

void write_clock(SkivState *state, uint32_t value) {
  if (counting(state)) {
    const uint64_t cycles = divided(state) ? uint64_t(value) << DivideShift : uint64_t(value);
    state->CcntBase = Skiv_CoreCycles(state) - cycles;
  } else {
    state->CcntHeld = value;
  }
  reschedule_overflow(state);
}

// ---- the event counters ----

uint32_t read_event(const SkivState *state, uint32_t index) {
  const CountingHook *hook = state->PmnHook[index];
  return hook ? hook->count : state->PmnHeld[index];
}

void write_event(SkivState *state, uint32_t index, uint32_t value) {
  if (CountingHook *hook = state->PmnHook[index])
    hook->count = value;
  else
    state->PmnHeld[index] = value;
}

uint32_t selection_of(const SkivState *state, uint32_t index) {
  const uint32_t shift = index == 0 ? XStralPmnc_EventShift0 : XStralPmnc_EventShift1;
  return (state->Pmnc >> shift) & SelectionMask;
}

void detach(SkivState *state, uint32_t index) {
  if (!state->PmnHook[index]) return;
  Core_RemoveHook(&state->OwnModule, state->PmnEvent[index], state->PmnHook[index]);
  state->PmnHook[index] = nullptr;
}

// Puts the counter on the hook list of its selected kind while the monitor is
// enabled.  A selection past the core's 32 lists has no list: the counter
// then counts nothing and keeps its held value.
void attach(SkivState *state, uint32_t index) {
  detach(state, index);
  if (!counting(state)) return;
  const uint32_t kind = selection_of(state, index);
  state->PmnEvent[index] = kind;
  if (kind >= Skiv_HookKindCount) return;
  CountingHook *hook =
      Core_AddHook(&state->OwnModule, kind, reinterpret_cast<void *>(XStralCP14_CounterOverflow), state);
  if (!hook) return;
  hook->user = index;
  state->PmnHook[index] = hook;
}

// ---- flags and the interrupt ----

void update_interrupt(SkivState *state) {
  const uint32_t pmnc = state->Pmnc;
  const uint32_t source = ((pmnc >> OverflowFlagShift) & (pmnc >> InterruptEnableShift) & 7u) ? 1u : 0u;
  if (source == state->SharedSource) return;
  state->SharedSource = source;
  Skiv_RecomputeLines(state);
}

void raise_flag(SkivState *state, uint32_t flag) {
  if (state->Pmnc & flag) return;
  state->Pmnc |= flag;
  update_interrupt(state);
}

// ---- the control register ----

void control_write(SkivState *state, uint32_t written) {
  const uint32_t old = state->Pmnc;
  uint32_t events[EventCounterCount] = {read_event(state, 0), read_event(state, 1)};
  const uint32_t changed = old ^ written;
  const bool clock_settings = (changed & (XStralPmnc_Enable | XStralPmnc_Divide)) != 0;
  const uint32_t clock = clock_settings ? read_clock(state) : 0;
  // Writing 1 to an overflow flag clears it; writing 0 keeps it.
  state->Pmnc = (written & ~XStralPmnc_OverflowFlags) | (old & ~written & XStralPmnc_OverflowFlags);
  // Under the new settings the clock counter goes on from (or holds) its value.
  if (clock_settings) write_clock(state, clock);
  if (written & XStralPmnc_ResetEvents) {
    for (uint32_t i = 0; i < EventCounterCount; ++i) write_event(state, i, 0);
  }
  if (written & XStralPmnc_ResetClock) write_clock(state, 0);
  if (changed & (XStralPmnc_Enable | XStralPmnc_Selections)) {
    for (uint32_t i = 0; i < EventCounterCount; ++i) events[i] = read_event(state, i);
    reschedule_overflow(state);
    for (uint32_t i = 0; i < EventCounterCount; ++i) attach(state, i);
    // The counters keep their values across re-attachment.
    for (uint32_t i = 0; i < EventCounterCount; ++i) write_event(state, i, events[i]);
  }
  if ((old ^ state->Pmnc) & (XStralPmnc_InterruptEnables | XStralPmnc_OverflowFlags)) update_interrupt(state);
}

bool privileged(const SkivState *state) { return state->PrivilegedAccess == 1; }

}  // namespace

void XStralCP14_Init(SkivState *state) {
  CoprocessorHandler *const handlers[CoprocessorKind_Count] = {nullptr,         XStralCP14_MCR,
                                                               XStralCP14_MRC,  nullptr,
                                                               nullptr,         XStralCP14_LDC,
                                                               XStralCP14_STC,  XStralCP14_Describe,
                                                               XStralCP14_Read, XStralCP14_Write};
  Skiv_AttachBuiltinCoprocessor(state, 14, handlers, state);
  Skiv_ConsolePrint(state->Host, ", CP14 Performance Monitors");
  XStralCP14_SetDcsr(state, 0);
  Core_InstallEventHandler(&state->OwnModule, 0, XStralCP14_OnCoreEvent, state);
}

void XStralCP14_Release(SkivState *state) {
  for (uint32_t i = 0; i < EventCounterCount; ++i) detach(state, i);
}

int XStralCP14_Read(void *context, unsigned, uint32_t reg, uint32_t *data) {
  const SkivState *state = state_of(context);
  switch (reg) {
    case XStralCP14_Control: *data = state->Pmnc; break;
    case XStralCP14_ClockCounter: *data = read_clock(state); break;
    case XStralCP14_EventCounter0: *data = read_event(state, 0); break;
    case XStralCP14_EventCounter1: *data = read_event(state, 1); break;
    case XStralCP14_DebugControl: *data = uint32_t(state->Dcsr); break;
    default: break;
  }
  return CoprocessorResult_Done;
}

int XStralCP14_Write(void *context, unsigned, uint32_t reg, uint32_t *data) {
  SkivState *state = state_of(context);
  const uint32_t value = *data;
  switch (reg) {
    case XStralCP14_Control: control_write(state, value); break;
    case XStralCP14_ClockCounter: write_clock(state, value); break;
    case XStralCP14_EventCounter0: write_event(state, 0, value); break;
    case XStralCP14_EventCounter1: write_event(state, 1, value); break;
    case XStralCP14_DebugControl: XStralCP14_SetDcsr(state, value); break;
    default: break;
  }
  return CoprocessorResult_Done;
}

int XStralCP14_MCR(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  if (!privileged(state_of(context)) || crm_of(instruction) != 0) return CoprocessorResult_Cannot;
  return XStralCP14_Write(context, phase, crn_of(instruction), data);
}

int XStralCP14_MRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  if (!privileged(state_of(context)) || crm_of(instruction) != 0) return CoprocessorResult_Cannot;
  return XStralCP14_Read(context, phase, crn_of(instruction), data);
}

// One word: the register is written in the data phase, and the answer 0 (done,
// not "more data") ends the transfer there.
int XStralCP14_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  if (!privileged(state_of(context))) return CoprocessorResult_Cannot;
  if (phase == CoprocessorPhase_Data) XStralCP14_Write(context, phase, crd_of(instruction), data);
  return LdcDone;
}

int XStralCP14_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  if (!privileged(state_of(context))) return CoprocessorResult_Cannot;
  if (phase == CoprocessorPhase_Data) XStralCP14_Read(context, phase, crd_of(instruction), data);
  return CoprocessorResult_Done;
}

int XStralCP14_Describe(void *, unsigned request, uint32_t reg, uint32_t *buffer) {
  return XStral_DescribeRegisters(XStral_CP14Sizes, request, reg, buffer);
}

void XStralCP14_SetDcsr(SkivState *state, uint32_t value) {
  state->Dcsr = uint64_t(int64_t(int32_t(value)));
  // The loops' BKPT looks at the high word only.
  state->DebugEnable = uint32_t(state->Dcsr >> 32);
}

void XStralCP14_ClockOverflow(void *argument) { raise_flag(state_of(argument), XStralPmnc_ClockOverflow); }

void XStralCP14_CounterOverflow(CountingHook *hook) {
  raise_flag(state_of(hook->state), EventCounterFlag0 << hook->user);
}

int XStralCP14_OnCoreEvent(void *data, const CoreEvent *event) {
  if (event->code != CoreEvent_Reset) return 0;
  SkivState *state = state_of(data);
  XStralCP14_SetDcsr(state, 0);
  write_clock(state, 0);
  control_write(state, 0);
  return 0;
}

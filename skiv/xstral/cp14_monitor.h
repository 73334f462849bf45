// Coprocessor 14 of the XSTRAL variant: the performance monitor (control
// register, clock counter with its overflow event, two event counters on the
// core's counting hooks, the overflow interrupt) and the debug control
// register that decides whether BKPT is taken.
#ifndef SKIV_XSTRAL_CP14_MONITOR_H
#define SKIV_XSTRAL_CP14_MONITOR_H

#include <stdint.h>

#include "core_requests.h"
#include "skiv_state.h"

// The fields of Pmnc.
enum : uint32_t {
  XStralPmnc_Enable = 1u << 0,
  XStralPmnc_ResetEvents = 1u << 1,
  XStralPmnc_ResetClock = 1u << 2,
  XStralPmnc_Divide = 1u << 3,
  XStralPmnc_InterruptEnables = 7u << 4,  // event counter 0, event counter 1, clock counter
  XStralPmnc_OverflowFlags = 7u << 8,     // the same order
  XStralPmnc_ClockOverflow = 1u << 10,
  XStralPmnc_EventShift0 = 12,
  XStralPmnc_EventShift1 = 20,
  XStralPmnc_Selections = 0x0FFFF000u
};

// The register numbers of the instructions (CRn, CRd) and of the debugger.
enum {
  XStralCP14_Control = 0,
  XStralCP14_ClockCounter = 1,
  XStralCP14_EventCounter0 = 2,
  XStralCP14_EventCounter1 = 3,
  XStralCP14_DebugControl = 10
};

// Attaches the handlers, continues the banner with ", CP14 Performance
// Monitors", clears Dcsr and listens for the core's reset event.
void XStralCP14_Init(SkivState *state);
// Takes the hooks off their lists and frees them (instance free).
void XStralCP14_Release(SkivState *state);

int XStralCP14_MCR(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP14_MRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP14_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP14_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP14_Describe(void *context, unsigned request, uint32_t reg, uint32_t *buffer);
// A register by number, for the instructions and the debugger alike: numbers
// without a register leave the word unchanged (read) or are ignored (write).
int XStralCP14_Read(void *context, unsigned request, uint32_t reg, uint32_t *data);
int XStralCP14_Write(void *context, unsigned request, uint32_t reg, uint32_t *data);

// Dcsr := the word sign-extended; BKPT is taken while bit 31 is set.
void XStralCP14_SetDcsr(SkivState *state, uint32_t value);
// The timed event of a clock-counter overflow and the callback of a counting hook.
void XStralCP14_ClockOverflow(void *argument);
void XStralCP14_CounterOverflow(CountingHook *hook);
// Core event 0x50002 resets the monitor; other codes are ignored.  Answers 0.
int XStralCP14_OnCoreEvent(void *data, const CoreEvent *event);

#endif

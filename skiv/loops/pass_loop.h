// The pass every execute loop of the Qor cores runs: one instruction per pass
// in the fixed pass order — the checks the check level asks for, fetch, count,
// condition, trace, execute or account for the skipped instruction, the
// end-of-pass work and the PC advance.  The common case (level 0, no trace)
// takes no slow path, and in the plain configuration the passes run as the
// plain pass (plain_pass.h), which leaves out what cannot have changed.  A
// loop is this pass with a policy: how it executes an instruction whose
// condition passed, its handlers of skipped and unconditional instructions,
// whether it traces and raises events, and the timing words it sets for the
// shared handlers while it runs (FastTiming, XStralTiming).
//
// A policy is a type with
//   static constexpr uint32_t FastTiming, XStralTiming;
//   static constexpr bool Traces;        // calls the instruction trace
//   static constexpr bool RaisesEvents;  // raises the instruction-executed event
//   static constexpr bool Predecodes;    // optional: executes through the
//                                        // predecoded instruction cache, with
//                                        // the handlers made for its FastTiming
//   static void Execute(SkivState *, uint32_t);  // an instruction whose condition passed
//   static void Skipped(SkivState *, uint32_t);
//   static void Unconditional(SkivState *, uint32_t);
#ifndef SKIV_LOOPS_PASS_LOOP_H
#define SKIV_LOOPS_PASS_LOOP_H

#include <stdint.h>

#include <type_traits>

#include "bus_access.h"
#include "decode_cache.h"
#include "event_queue.h"
#include "fetch.h"
#include "hook_lists.h"
#include "hot_path.h"
#include "isa/conditions.h"
#include "isa/qor_fields.h"
#include "plain_pass.h"
#include "points.h"
#include "processor_state.h"
#include "run_control.h"
#include "timed_loop.h"
#include "timed_timing.h"
#include "timed_trace.h"

namespace skivpass {

typedef SkivInstructionHandler InstructionHandler;

// Whether a policy executes through the predecoded instruction cache.
template <class Policy, class = void>
struct Predecodes : std::false_type {};
template <class Policy>
struct Predecodes<Policy, std::void_t<decltype(Policy::Predecodes)>> : std::bool_constant<Policy::Predecodes> {};

// The decoders of the timed loop's instruction classes, by instruction bits
// 27-24; every loop's Execute starts from them.
extern InstructionHandler *const TimedDecoders[16];

enum : uint32_t { UnconditionalNoTrace = 0xFFFFFFFEu };

// The bytes R15 advances at the end of a pass.
inline uint32_t pc_step(const SkivState *state) {
  if (state->BytecodeState) return 0;
  return state->LiskState ? 2u : 4u;
}

// How a pass goes on after its checks.
enum PassStart { PassFetch, PassSupplied, PassAdvance, PassReturn };

// The checks of the level read at the top of the pass and of every level
// below it.
inline PassStart run_checks(SkivState *state, FetchRecord *record) {
  switch (state->CheckLevel) {
    default:
      if (CoreHookRecord *hook = state->DebuggerCallHook) {
        record->address = 1;
        // The supplier hands over the instruction in 32-bit form (a Lisk
        // halfword already translated).
        if (reinterpret_cast<SkivInstructionSupplier *>(hook->function)(hook, &record->raw) == 1) {
          record->instruction = record->raw;
          return PassSupplied;
        }
        state->CheckLevel -= 1;
        state->RunState = SkivRun_Stopped;
        return PassReturn;
      }
      [[fallthrough]];
    case SkivCheck_Interrupts:
      if (Skiv_TakeInterrupt(state)) return PassAdvance;
      [[fallthrough]];
    case SkivCheck_Bytecode:
      if (state->BytecodeState && state->LiskState) {
        Skiv_TakeException(state, SkivVector_Undefined, 0);
        return PassAdvance;
      }
      [[fallthrough]];
    case SkivCheck_Stopping:
      if (state->RunState == SkivRun_Stopped) {
        // A stop without a reason leaves the PC at the instruction that stopped.
        if (state->StopReason == 0) state->R[15] -= pc_step(state);
        return PassReturn;
      }
      [[fallthrough]];
    case SkivCheck_Points: {
      const int reason = Skiv_CheckPoints(state, state->R[15] - Skiv_PCOffset(state));
      if (reason != RDIError_NoError) {
        Skiv_StopRun(state, reason);
        return PassReturn;
      }
      if (state->RunState == SkivRun_Step)
        state->RunState = SkivRun_StepDone;
      else if (state->RunState == SkivRun_StepDone)
        return PassReturn;
      [[fallthrough]];
    }
    case SkivCheck_MemoryModel:
    case SkivCheck_Events:
      if (state->NextEventDue <= Skiv_CoreCycles(state)) Skiv_RunDueEvents(state);
      [[fallthrough]];
    case SkivCheck_None: break;
  }
  return PassFetch;
}

// Every instruction starts with the fetch time less one cycle.  The answer
// is the instruction's handler from the decode cache, or null.
SKIV_HOT_INLINE InstructionHandler *fetch(SkivState *state, FetchRecord *record, SkivDecodeCache *cache = nullptr,
                                          SkivFetchHints *hints = nullptr) {
  InstructionHandler *handler = nullptr;
  if (state->BytecodeState && state->BrisaStage) {
    if (hints) hints->plain = hints->contained = false;
    Skiv_Fetch(state, record);
  } else {
    handler = Skiv_FetchInstruction(state, record, cache, hints);
  }
  SkivTimed_AddCycles(state, uint64_t(0) - 1);
  return handler;
}

// The memory clock catches up with the core by idle cycles on the prefetch bus.
inline uint64_t memory_clock(const CoreBus *memory) {
  const uint32_t ratio = memory->clock_ratio;
  return ratio <= 1 ? CoreBus_Cycles(memory) : CoreBus_Cycles(memory) * ratio;
}

// Idle cycles through the bus access, for memory other than the flat memory itself.
SKIV_COLD inline void catch_up_memory_on_bus(SkivState *state) {
  CoreBus *memory = state->Memory.MemoryBus;
  while (memory_clock(memory) < Skiv_CoreCycles(state)) {
    uint32_t none = 0;
    Skiv_BusAccess(state, &state->Buses.PrefetchBus, 0, &none, MemAccess_Idle);
  }
}

SKIV_HOT_INLINE void catch_up_memory(SkivState *state) {
  CoreBus *memory = state->Memory.MemoryBus;
  if (memory_clock(memory) >= Skiv_CoreCycles(state)) return;
  // The flat memory itself answers an idle cycle at once.
  const MemoryInterface &flat = state->Memory.FlatMemory;
  if (flat.access != Skiv_FlatMemAccess || flat.state != &state->Memory) {
    catch_up_memory_on_bus(state);
    return;
  }
  do {
    Skiv_PlainMemoryCycle(state, &state->Buses.PrefetchBus);
  } while (memory_clock(memory) < Skiv_CoreCycles(state));
}

// Step 3 of the pass: the instruction count with its yield test; a loop that
// raises events counts the instruction on the hook lists in between.
// The answer is true when the instruction passed the yield point.
template <class Policy>
inline bool count_instruction(SkivState *state) {
  if constexpr (Policy::RaisesEvents) {
    const bool yield = (++state->InstructionCount & (Skiv_YieldInterval - 1)) == 0;
    SkivTimed_RaiseEvent(state, SkivHookEvent_Instruction, 1);
    if (yield) Skiv_YieldPoint(state);
    return yield;
  } else {
    return Skiv_CountInstruction(state);
  }
}

// Runs passes until the run state asks the loop to return; the answer is not used.
template <class Policy>
int run_passes(SkivState *state) {
  state->FastTiming = Policy::FastTiming;
  state->XStralTiming = Policy::XStralTiming;
  FetchRecord record = {};
  state->FetchRecordLink = &record.address;
  SkivDecodeCache *const cache = Predecodes<Policy>::value ? state->DecodeCache : nullptr;
  // Whether the plain fetch applies is worked out again after anything that
  // may have changed it; while only contained handlers run it stays known.
  SkivFetchHints hints = {false, false, Policy::FastTiming ? 1u : 0u};
  for (;;) {
    // While the fetch is plain the plain configuration may hold, and its pass
    // runs; it hands back a pass it does not start, and the end of a pass
    // whose instruction left the configuration.
    if (!(hints.plain && plain_pass_applies<Policy>(state, cache) &&
          run_plain_passes<Policy>(state, &record, cache, &hints))) {
      InstructionHandler *handler = nullptr;
      if (state->CheckLevel != SkivCheck_None) {
        hints.plain = hints.contained = false;
        const PassStart start = run_checks(state, &record);
        if (start == PassReturn) break;
        if (start == PassAdvance) {
          state->R[15] += pc_step(state);
          continue;
        }
        if (start == PassFetch) handler = fetch(state, &record, cache, &hints);
      } else {
        handler = fetch(state, &record, cache, &hints);
      }

      // The host's yield callback may change what the plain fetch depends on.
      if (count_instruction<Policy>(state)) hints.plain = false;

      const uint32_t instruction = record.instruction;
      const uint32_t condition = isa::qor::condition(instruction);
      const bool tracing = Policy::Traces && (state->TraceHook || state->TraceOn);
      if (condition == isa::ConditionAL ||
          (condition != isa::ConditionNV &&
           isa::condition_passes(condition, isa::nzcv(state->N, state->Z, state->C, state->V)))) {
        if (tracing) SkivTimed_Trace(state, &record, 1);
        if (handler)
          handler(state, instruction);
        else
          Policy::Execute(state, instruction);
      } else if (condition == isa::ConditionNV) {
        if (tracing)
          SkivTimed_Trace(state, &record,
                          instruction == UnconditionalNoTrace && record.raw != UnconditionalNoTrace ? 0 : 1);
        Policy::Unconditional(state, instruction);
        hints.contained = false;
      } else {
        if (tracing) SkivTimed_Trace(state, &record, 0);
        Policy::Skipped(state, instruction);
        // A skipped instruction only takes its cycles.
        hints.contained = true;
      }
      if (!hints.contained || tracing) hints.plain = false;
    }

    if (state->WriteBufferDue < Skiv_CoreCycles(state) && state->WriteBufferRun) {
      hints.plain = false;
      state->WriteBufferRun(state);
    }
    if (CoreBus *memory = state->Memory.MemoryBus) {
      // Due callbacks of the memory bus run in the fetch and in the catch-up.
      if (memory->callbacks) hints.plain = false;
      catch_up_memory(state);
    }
    if (state->PostInstructionHook) {
      hints.plain = false;
      state->PostInstructionHook(state);
    }
    state->R[15] += pc_step(state);
  }
  state->FetchRecordLink = nullptr;
  state->FastTiming = 0;
  state->XStralTiming = 0;
  return 0;
}

}  // namespace skivpass

#endif

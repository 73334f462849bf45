// The system control coprocessor: the MRC and MCR handlers by register, the
// control register's effects with the delayed instruction side, the timers,
// and the description and debugger access of its registers.
#include "cp15.h"

#include <string.h>

#include "branch_target_buffer.h"
#include "bus_access.h"
#include "cache.h"
#include "cache_model.h"
#include "coproc_description.h"
#include "coprocessors.h"
#include "event_queue.h"
#include "mmu.h"
#include "processor_state.h"
#include "run_control.h"
#include "toolconf.h"

namespace {

// Answers register transfers to and from coprocessor 15 for two processor variants, with xstral()
// choosing the behaviour wherever they differ. CP15_Init attaches the handlers; CP15_MRC and
// CP15_MCR work on fields of the SkivState and pass cache, TLB and lockdown requests on to the
// cache model and the MMU. A program's control write takes effect in two halves: MMU_ApplyControl
// switches the data side at once, while delayed_apply switches the instruction side later through
// the event queue, the two linked by DelayedPC, DelayedCount and DelayedPending. The debugger
// enters through its own handlers, which check no privilege and change both halves together.
enum : uint32_t {
  // Bits 3 to 6, which MMU_ApplyControl forces to one after a control write whatever value was
  // written.
  kFixedControlBits = 0x78,
  kDescriptionError = 139,
  kWaitEventLimit = 1000,
  kDelayedApplyLimit = 3
};

// Register sizes in bytes for the debugger (a size table: count, then sizes).
const uint32_t kCorvelSizes[17] = {16, 8, 4, 4, 4, 0, 4, 8, 0, 0, 8, 8, 0, 0, 4, 0, 0};
// Register n has its size at index n + 1. A size of 8 makes CP15_DebugRead deliver a second word:
// register 1 has one here for the auxiliary control value, while register 6 has none because this
// variant reports a single fault address.
const uint32_t kXStralSizes[17] = {16, 8, 8, 4, 4, 0, 4, 4, 0, 0, 4, 4, 0, 0, 4, 0, 4};

SkivState *core_of(void *state) { return static_cast<SkivState *>(state); }

bool xstral(const SkivState *state) { return state->Variant == SkivVariant_XStral; }

const uint32_t *sizes_of(const SkivState *state) { return xstral(state) ? kXStralSizes : kCorvelSizes; }

uint32_t crn_of(uint32_t instruction) { return (instruction >> 16) & 15; }
uint32_t crm_of(uint32_t instruction) { return instruction & 15; }
uint32_t opcode2_of(uint32_t instruction) { return (instruction >> 5) & 7; }

void invalidate_fast_paths(SkivState *state) {
  Skiv_InvalidateFetchPath(state);
  Skiv_InvalidateDataPaths(state);
  Skiv_DropKeptDataPage(state);
}

// Stops at zero once the compare time has passed; the unsigned subtraction would otherwise wrap to
// a huge count.
uint32_t cycles_left(const SkivState *state, uint64_t compare) {
  const uint64_t now = Skiv_CoreCycles(state);
  return compare > now ? uint32_t(compare - now) : 0u;
}

// The instruction side of a control write: applied once the core branches,
// or after three sequential cycles.
void delayed_apply(void *argument) {
  SkivState *state = static_cast<SkivState *>(argument);
  // CP15_SetControl and CP15_Reset clear the flag without descheduling the event, so one that
  // still arrives must do nothing. The same test silences the extra event when two control writes
  // follow each other closely.
  if (!state->DelayedPending) return;
  const uint32_t pc = Skiv_ReadPC(state);
  // After a write at PC 0x8000, checks that find 0x8004, 0x8008 and 0x800C raise the count to 3,
  // and the check at 0x8010 applies the change. A PC that is not exactly 4 past the last one
  // applies it straight away.
  if (pc == state->DelayedPC + 4 && state->DelayedCount < kDelayedApplyLimit) {
    state->DelayedPC = pc;
    state->DelayedCount++;
    const uint64_t due = Skiv_CoreCycles(state) + 1;
    Core_Scheduler(state, delayed_apply, state, uint32_t(due), uint32_t(due >> 32), 0, 0);
    return;
  }
  state->DelayedPending = 0;
  // Taken from the register now rather than saved at the write, so the latest control value
  // counts, with the masking of MMU_ApplyControl already done.
  const uint32_t control = state->ControlRegister;
  state->InstrMMUOn = control & 1u;
  // With the MMU off, the cache enable bit works only if the flat instruction entry was made
  // cacheable through register 15.
  state->ICacheEnabled = ((control >> 12) & 1u) && ((control & 1u) || state->FlatIEntry->Cacheable);
  Skiv_InvalidateFetchPath(state);
}

void timer_fiq(void *argument) {
  SkivState *state = static_cast<SkivState *>(argument);
  // The event has fired, so its handle is dropped first; cancel_timer would otherwise try to
  // deschedule an event that is gone.
  state->TimerEvent[0] = nullptr;
  Skiv_SetFIQLatch(state, 1);
}

void timer_irq(void *argument) {
  SkivState *state = static_cast<SkivState *>(argument);
  state->TimerEvent[1] = nullptr;
  Skiv_SetIRQLatch(state, 1);
}

// A timer write replaces whatever the timer's previous write scheduled.
void cancel_timer(SkivState *state, int timer) {
  if (state->TimerEvent[timer]) Core_Descheduler(state, state->TimerEvent[timer]);
  state->TimerEvent[timer] = nullptr;
}

// TimerCompare must already hold the due time. The handle is kept so that a later write or a reset
// can cancel the event.
void schedule_timer(SkivState *state, int timer) {
  const uint64_t due = state->TimerCompare[timer];
  state->TimerEvent[timer] =
      Core_Scheduler(state, timer == 0 ? timer_fiq : timer_irq, state, uint32_t(due), uint32_t(due >> 32), 0, 0);
}

// Wait for interrupt: idle from event to event until a line is active.
void wait_for_interrupt(SkivState *state) {
  // The limit ends the wait even if events keep rescheduling themselves without ever raising a
  // line.
  for (uint32_t i = 0; i < kWaitEventLimit; ++i) {
    // An empty queue also ends the wait, since no event is left that could raise a line.
    if (state->AbortLine || state->FIQLine || state->IRQLine || !state->EventQueue) return;
    const uint64_t due = Skiv_EventDue(state->EventQueue);
    // Time only jumps forward: an event already overdue runs at the current cycle count instead of
    // turning the clock back.
    if (due > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, due);
    Skiv_RunDueEvents(state);
  }
}

void drain_to_core_time(SkivState *state) {
  uint64_t time = Skiv_CoreCycles(state);
  if (state->WriteBufferDrain) state->WriteBufferDrain(state, &time);
  // The drain may move the local time on; the core then waits until that time, but is never set
  // back.
  if (time > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, time);
}

// Register 7: the write-buffer drain and the wait for interrupt here, the
// cache maintenance in the cache model.
int cache_operation(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value) {
  // Tested before the variant because both share the drain. The wait for interrupt below belongs
  // to the other variant alone; XSTRAL hands the same encoding to its own cache operations.
  if (opcode2 == 4 && crm == 10) {
    drain_to_core_time(state);
  } else if (xstral(state)) {
    return Skiv_CacheOperationXStral(state, crm, opcode2, value);
  } else if (opcode2 == 4 && crm == 0) {
    wait_for_interrupt(state);
  } else {
    return Skiv_CacheOperation(state, crm, opcode2, value);
  }
  return CoprocessorResult_Done;
}

// Opcode2 picks the timer, and values other than 2 and 3 change nothing. Writing 0x80000064 with
// opcode2 2 sets the compare time 100 cycles ahead and schedules the FIQ; without bit 31 the
// countdown can still be read but raises nothing.
void timer_write(SkivState *state, uint32_t opcode2, uint32_t value) {
  if (opcode2 == 2) {
    cancel_timer(state, 0);
    state->TimerCompare[0] = Skiv_CoreCycles(state) + (value & 0xFFFFu);
    if (value & 0x80000000u) schedule_timer(state, 0);
    Skiv_SetFIQLatch(state, 0);
  } else if (opcode2 == 3) {
    cancel_timer(state, 1);
    state->TimerCompare[1] = Skiv_CoreCycles(state) + (value & 0xFFu);
    if (value & 0x40000000u)
      schedule_timer(state, 1);
    else
      Skiv_SetIRQLatch(state, 0);
  }
}

void write_domains(SkivState *state, uint32_t value) {
  state->DomainAccess = value;
  // Unpacks two bits per domain, while the raw value stays for reading back. A value of 0xD gives
  // domain 0 mode 1 and domain 1 mode 3.
  for (uint32_t i = 0; i < 16; ++i) state->DomainMode[i] = (value >> (2 * i)) & 3u;
}

// Bits 0 and 1 describe instruction accesses, bits 2 and 3 data accesses, for use while the MMU is
// off. The lower bit of each pair means write-back if the upper bit makes the entry cacheable, and
// bufferable if not. So 0xE makes instructions cacheable without write-back and data cacheable
// with it.
void off_mmu_attributes(SkivState *state, uint32_t value) {
  TLBEntry *i = state->FlatIEntry, *d = state->FlatDEntry;
  if (value & 2u) {
    i->Cacheable = 1;
    i->Bufferable = 1;
    i->WriteBack = value & 1u;
  } else {
    i->Cacheable = 0;
    i->Bufferable = value & 1u;
    i->WriteBack = 0;
  }
  const uint32_t c = (value >> 3) & 1u, b = (value >> 2) & 1u;
  d->Cacheable = c;
  d->Bufferable = c | b;
  d->WriteBack = c & b;
}

// Rebuilds the written value from the entries, so it must mirror off_mmu_attributes: a cacheable
// entry gives its low bit from WriteBack, another from Bufferable. The 0xE of the example there
// reads back as 0xE.
uint32_t off_mmu_read(const SkivState *state) {
  const TLBEntry *i = state->FlatIEntry, *d = state->FlatDEntry;
  const uint32_t i_low = i->Cacheable ? i->WriteBack : i->Bufferable;
  const uint32_t d_low = d->Cacheable ? d->WriteBack : d->Bufferable;
  return (i->Cacheable << 1) | i_low | (d->Cacheable << 3) | (d_low << 2);
}

void control_write(SkivState *state, uint32_t value) {
  const uint32_t old = state->ControlRegister;
  state->ControlRegister = value;
  // A further write while one is pending starts the sequence again from its own PC with a count of
  // zero.
  state->DelayedPC = Skiv_ReadPC(state);
  state->DelayedCount = 0;
  state->DelayedPending = 1;
  const uint64_t now = Skiv_CoreCycles(state);
  Core_Scheduler(state, delayed_apply, state, uint32_t(now), uint32_t(now >> 32), 0, 0);
  // Needs the new value already in ControlRegister and the old one as argument, because it
  // compares the two to detect a change of byte order.
  MMU_ApplyControl(state, old);
}

// Limit runs opposite to the way number in the register: with 64 ways, way 8 is kept as Limit 55,
// and 64 - 55 - 1 gives 8 again.
uint32_t lockdown_base(const CacheModel *cache) { return Cache_WayToField(cache, cache->Ways - cache->Limit - 1); }

void set_lockdown_base(CacheModel *cache, uint32_t value) {
  cache->Limit = cache->Ways - Cache_WayField(cache, value) - 1;
  // Restarts every set at the new limit, so that none keeps a victim chosen under the old one.
  for (uint32_t set = 0; set < Cache_MaxSets; ++set) cache->Victim[set] = uint8_t(cache->Limit);
}

}  // namespace

void CP15_Init(SkivState *state) {
  state->ControlRegister |= kFixedControlBits;
  state->CP15Present = ToolConf_DLookupBool(state->ProcessorConfig, "HASMMU", 1) ? 1u : 0u;
  // Without the coprocessor no handlers are attached, so none of the transfer functions here is
  // reached through it.
  if (!state->CP15Present) return;
  // The position in this table is the CoprocessorKind, so the order must follow that enumeration;
  // null leaves a kind without a handler.
  CoprocessorHandler *const handlers[CoprocessorKind_Count] = {nullptr,        CP15_MCR,      CP15_MRC,
                                                               nullptr,        nullptr,       nullptr,
                                                               nullptr,        CP15_Describe, CP15_DebugRead,
                                                               CP15_DebugWrite};
  Skiv_AttachBuiltinCoprocessor(state, 15, handlers, state);
}

void CP15_Reset(SkivState *state) {
  state->ControlRegister = xstral(state) ? uint32_t(kFixedControlBits) : 0u;
  state->AuxControl = 0;
  state->CpAccess = 0;
  state->DataCacheLockMode = 0;
  memset(state->DebugRegisters, 0, sizeof state->DebugRegisters);
  // Cancelled so that an event scheduled before the reset cannot set an interrupt latch after it.
  cancel_timer(state, 0);
  cancel_timer(state, 1);
  state->TimerCompare[0] = state->TimerCompare[1] = 0;
  state->DelayedPending = 0;
  state->ProcessID = 0;
  state->ICacheEnabled = state->DCacheEnabled = 0;
  // Chosen here for XSTRAL because MMU_ApplyControl takes this setting from control bit 14 only on
  // the other variant.
  state->RoundRobin = xstral(state) ? 1u : 0u;
}

// The value is collected in a local, so a refused transfer leaves *result untouched.
int CP15_MRC(void *core, unsigned, uint32_t instruction, uint32_t *result) {
  SkivState *state = core_of(core);
  if (!Skiv_IsPrivileged(state)) return CoprocessorResult_Cannot;
  const uint32_t crm = crm_of(instruction), opcode2 = opcode2_of(instruction);
  uint32_t value = 0;
  switch (crn_of(instruction)) {
    case 0: value = opcode2 == 1 ? Cache_TypeRegister(state) : state->IDRegister; break;
    case 1:
      if (opcode2 == 0)
        value = state->ControlRegister;
      else if (xstral(state) && opcode2 == 1)
        value = state->AuxControl;
      else
        return CoprocessorResult_Cannot;
      break;
    case 2: value = state->TranslationBase; break;
    case 3: value = state->DomainAccess; break;
    case 5: value = state->FaultStatus; break;
    case 6: value = (!xstral(state) && opcode2 != 0) ? state->PrefetchFaultAddress : state->FaultAddress; break;
    case 9:
      if (xstral(state))
        value = state->DataCacheLockMode;
      else
        value = lockdown_base(opcode2 == 0 ? state->DCache : state->ICache);
      break;
    case 10: value = MMU_ReadTLBLockdown(state, crm, opcode2); break;
    case 13: value = state->ProcessID; break;
    case 14:
      if (!xstral(state) || opcode2 != 0) return CoprocessorResult_Cannot;
      switch (crm) {
        case 0: value = state->DebugRegisters[0]; break;
        case 3: value = state->DebugRegisters[1]; break;
        case 4: value = state->DebugRegisters[2]; break;
        case 8: value = state->DebugRegisters[3]; break;
        case 9: value = state->DebugRegisters[4]; break;
        // Other CRm values read as zero and are not refused; CP15_MCR likewise accepts and drops
        // writes to them.
        default: value = 0; break;
      }
      break;
    case 15:
      if (xstral(state) && crm == 1) {
        value = state->CpAccess;
      } else if (crm == 11) {
        value = off_mmu_read(state);
      } else if (crm == 12) {
        // Succeeds without storing anything, so the caller's *result keeps what it held.
        return CoprocessorResult_Done;
      } else if (crm == 13 && (opcode2 == 2 || opcode2 == 3)) {
        // Opcode2 2 and 3 select timers 0 and 1. The answer is the number of cycles still to run,
        // not the compare time.
        value = cycles_left(state, state->TimerCompare[opcode2 - 2]);
      } else {
        return CoprocessorResult_Cannot;
      }
      break;
    default: return CoprocessorResult_Cannot;
  }
  *result = value;
  return CoprocessorResult_Done;
}

int CP15_MCR(void *core, unsigned, uint32_t instruction, uint32_t *value_pointer) {
  SkivState *state = core_of(core);
  if (!Skiv_IsPrivileged(state)) return CoprocessorResult_Cannot;
  const uint32_t crm = crm_of(instruction), opcode2 = opcode2_of(instruction);
  const uint32_t value = *value_pointer;
  // Done ahead of the switch because its cases return directly. Cached translations and pages
  // could otherwise outlive a change to the tables, domains or process ID.
  invalidate_fast_paths(state);
  switch (crn_of(instruction)) {
    // The identification registers cannot be changed; a write is accepted and ignored.
    case 0: return CoprocessorResult_Done;
    case 1:
      if (xstral(state) && opcode2 == 1) {
        // Keeps bits 0, 1, 4 and 5. Bit 0 works inverted: setting it turns coalescing off.
        state->AuxControl = value & 0x33u;
        state->CoalesceEnabled = (value & 1u) ? 0u : 1u;
      } else {
        control_write(state, value);
      }
      return CoprocessorResult_Done;
    // Clears the low 14 bits for a table aligned to 16 KB: 0x12345678 is stored as 0x12344000.
    case 2: state->TranslationBase = value & ~0x3FFFu; return CoprocessorResult_Done;
    case 3: write_domains(state, value); return CoprocessorResult_Done;
    case 5: state->FaultStatus = value; return CoprocessorResult_Done;
    case 6:
      if (!xstral(state) && opcode2 != 0)
        state->PrefetchFaultAddress = value;
      else
        state->FaultAddress = value;
      return CoprocessorResult_Done;
    case 7: return cache_operation(state, crm, opcode2, value);
    case 8: return MMU_TLBOperation(state, crm, opcode2, value);
    case 9:
      if (xstral(state)) {
        return Cache_LockdownXStral(state, crm, opcode2, value);
      } else {
        set_lockdown_base(opcode2 == 0 ? state->DCache : state->ICache, value);
      }
      return CoprocessorResult_Done;
    case 10:
      return xstral(state) ? MMU_TLBLockXStral(state, crm, opcode2, value)
                           : MMU_WriteTLBLockdown(state, crm, opcode2, value);
    case 13:
      // Keeps the top seven bits, which select a 32 MB slot; Skiv_CachedAccess ORs them into
      // addresses below 0x2000000.
      state->ProcessID = value & 0xFE000000u;
      // The same program address may now lead to other code, so remembered branch targets no
      // longer apply.
      if (xstral(state)) BTB_Clear(state);
      return CoprocessorResult_Done;
    case 14:
      if (!xstral(state)) return CoprocessorResult_Cannot;
      if (opcode2 == 0) {
        switch (crm) {
          case 0: state->DebugRegisters[0] = value; break;
          case 3: state->DebugRegisters[1] = value; break;
          case 4: state->DebugRegisters[2] = value; break;
          case 8: state->DebugRegisters[3] = value; break;
          case 9: state->DebugRegisters[4] = value; break;
          default: break;
        }
      }
      return CoprocessorResult_Done;
    case 15:
      if (crm == 0) return CoprocessorResult_Cannot;
      if (xstral(state) && crm == 1) {
        state->CpAccess = value;
      } else if (crm == 11) {
        off_mmu_attributes(state, value);
      } else if (crm == 12) {
      } else if (crm == 13) {
        timer_write(state, opcode2, value);
      } else {
        return CoprocessorResult_Cannot;
      }
      return CoprocessorResult_Done;
    default: return CoprocessorResult_Cannot;
  }
}

// Requests 12 and 13 answer the number itself.
int CP15_Describe(void *core, unsigned request, uint32_t reg, uint32_t *buffer) {
  SkivState *state = core_of(core);
  const uint32_t *sizes = sizes_of(state);
  switch (request) {
    case CoprocessorRequest_RegisterSize:
      // Only the sixteen registers of the table have a size.
      if (reg >= sizes[0]) return kDescriptionError;
      // Bytes rounded up to words: 8 gives 2, and a register of size 0 gives 0.
      return int((sizes[1 + reg] + 3) / 4);
    case CoprocessorRequest_RegisterCount: return int(sizes[0]);
    case CoprocessorRequest_Describe: return Copro_DescribeRegisters(sizes, buffer);
    case CoprocessorRequest_CheckDescription: return Copro_CheckDescription(sizes, buffer);
    default: return kDescriptionError;
  }
}

int CP15_DebugRead(void *core, unsigned, uint32_t reg, uint32_t *words) {
  SkivState *state = core_of(core);
  uint32_t first = 0, second = 0;
  switch (reg) {
    case 0:
      first = state->IDRegister;
      second = Cache_TypeRegister(state);
      break;
    case 1:
      first = state->ControlRegister;
      if (xstral(state)) second = state->AuxControl;
      break;
    case 2: first = state->TranslationBase; break;
    case 3: first = state->DomainAccess; break;
    case 5: first = state->FaultStatus; break;
    case 6:
      first = state->FaultAddress;
      if (!xstral(state)) second = state->PrefetchFaultAddress;
      break;
    case 9:
      if (xstral(state)) {
        first = state->DataCacheLockMode;
      } else {
        first = lockdown_base(state->ICache);
        second = lockdown_base(state->DCache);
      }
      break;
    case 10:
      first = MMU_ReadTLBLockdown(state, 0, 0);
      second = MMU_ReadTLBLockdown(state, 0, 1);
      break;
    case 13: first = state->ProcessID; break;
    case 15:
      if (xstral(state)) {
        first = state->CpAccess;
      } else {
        first = cycles_left(state, state->TimerCompare[0]);
        second = cycles_left(state, state->TimerCompare[1]);
      }
      break;
    default: break;
  }
  // The first word is stored even for a register of size 0 or a number above 15, so the buffer
  // needs room for at least one word. The second is stored only for 8-byte registers.
  const uint32_t size = reg < 16 ? sizes_of(state)[1 + reg] : 0;
  words[0] = first;
  if (size > 4) words[1] = second;
  return CoprocessorResult_Done;
}

int CP15_DebugWrite(void *core, unsigned, uint32_t reg, uint32_t *value_pointer) {
  SkivState *state = core_of(core);
  const uint32_t value = *value_pointer;
  switch (reg) {
    case 1: CP15_SetControl(state, value); break;
    // The debugger's value is kept whole for reading back; the walk uses the
    // base with its low bits clear.
    case 2: state->TranslationBase = value; break;
    case 3: write_domains(state, value); break;
    case 5: state->FaultStatus = value; break;
    case 6: state->FaultAddress = value; break;
    case 13: state->ProcessID = value & 0xFE000000u; break;
    case 15:
      if (xstral(state))
        state->CpAccess = value;
      else
        state->TimerCompare[0] = Skiv_CoreCycles(state) + value;
      break;
    default: break;
  }
  // Comes after the register changes, so nothing built from the old values remains in use when the
  // program resumes.
  invalidate_fast_paths(state);
  return CoprocessorResult_Done;
}

void CP15_SetControl(SkivState *state, uint32_t value) {
  const uint32_t old = state->ControlRegister;
  state->ControlRegister = value;
  // Drops a program write still waiting for its branch, since both sides take the debugger's value
  // now. The two lines below must stay in step with delayed_apply.
  state->DelayedPending = 0;
  state->InstrMMUOn = value & 1u;
  state->ICacheEnabled = ((value >> 12) & 1u) && ((value & 1u) || state->FlatIEntry->Cacheable);
  MMU_ApplyControl(state, old);
}

uint32_t CP15_GetControl(const SkivState *state) { return state->ControlRegister; }

void MMU_ApplyControl(SkivState *state, uint32_t old_value) {
  // The later tests use this copy, so the masking of ControlRegister below does not affect them.
  const uint32_t c = state->ControlRegister;
  state->SystemROM = (c >> 8) & 3u;
  if (xstral(state)) {
    state->BtbEnabled = (c >> 11) & 1u;
    // Drops the bits this variant does not keep, including 3 to 6, so the fixed bits must be ORed
    // in afterwards. Writing 0xFFFFFFFF leaves 0x3BFF.
    state->ControlRegister = c & 0x3B87u;
  }
  state->ControlRegister |= kFixedControlBits;
  state->AlignmentCheck = (c >> 1) & 1u;
  if (!xstral(state)) state->RoundRobin = (c >> 14) & 1u;
  state->BranchPrediction = (c >> 11) & 1u;
  const uint32_t v = (c >> 13) & 1u;
  // The event is raised only on a real change, and before HighVectors takes the new value.
  if (v != state->HighVectors) {
    Skiv_RaiseEvent(state, CoreEvent_VectorBase, v, 0);
    state->HighVectors = v;
  }
  state->DataMMUOn = c & 1u;
  state->DCacheEnabled = ((c >> 2) & 1u) && ((c & 1u) || state->FlatDEntry->Cacheable);
  // Byte order is switched only if bit 7 differs from the old value: going from 0x78 to 0xF8
  // selects big-endian, and writing 0xF8 again makes no call.
  if (((c ^ old_value) >> 7) & 1u) Skiv_SetBigEndian(state, (c >> 7) & 1u);
  invalidate_fast_paths(state);
}

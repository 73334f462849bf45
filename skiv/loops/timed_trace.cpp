// The trace point of the timed loop: the head of the instruction hook chain is
// called with the instruction, and with trace output on (RDI_LOG bit 2) the
// instruction's trace line goes to the host.
#include "timed_trace.h"

#include "console.h"
#include "hook_lists.h"
#include "isa/lisk_fields.h"
#include "trace_line.h"

namespace {

// The halfword after a Lisk branch-with-link prefix, read as the debugger reads
// memory: untimed, unseen by the watchpoints.
uint32_t following_halfword(SkivState *state, uint32_t address) {
  uint32_t value = 0;
  const MemoryInterface &flat = state->Memory.FlatMemory;
  if (flat.access)
    flat.access(flat.state, address + 2, &value, MemAccess_Halfword | MemAccess_Untimed | MemAccess_Debugger);
  return value & 0xFFFFu;
}

void print_trace_line(SkivState *state, const FetchRecord *record) {
  const char *line;
  if (record->instruction_set == FetchSet_Lisk) {
    const uint32_t second =
        isa::lisk::is_long_branch_prefix(record->raw & 0xFFFFu) ? following_halfword(state, record->address) : 0;
    line = Skiv_TraceLine(record->raw & 0xFFFFu, second, record->address, Skiv_TraceKindLisk | MemAccess_Halfword);
  } else {
    line = Skiv_TraceLine(record->instruction, 0, record->address, MemAccess_Word);
  }
  Skiv_HostPrintf(state->Host, "%s\n", line);
}

}  // namespace

void SkivTimed_Trace(SkivState *state, FetchRecord *record, uint32_t executed) {
  if (CoreHookRecord *hook = state->TraceHook)
    reinterpret_cast<SkivInstructionHookProc *>(hook->function)(hook, record->address, &record->raw, executed);
  if (state->TraceOn) print_trace_line(state, record);
}

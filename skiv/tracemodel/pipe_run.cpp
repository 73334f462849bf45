// The pipeline executor: one pass of the shared execute pass with the fast
// loop's timing (its checks, fetch, count, condition, the timed handlers with
// FastTiming set, the end-of-pass work and the PC advance), recording into the
// instruction packet what the instruction was, which registers it read and
// wrote with their values, its status words and how it ended.
#include "pipe_run.h"

#include <string.h>

#include "pass_loop.h"
#include "pipe_operands.h"

static_assert(sizeof(TraceModelFetchRecord) == sizeof(FetchRecord), "the packet holds the loop's fetch record");

namespace {

enum : uint32_t { ModeUndefined = 0x1B };

// Identification of the executed instruction (R15 is the executing value).
void identify(SkivState *state, InstructionPacket *packet, const FetchRecord &record) {
  memcpy(&packet->fetch, &record, sizeof record);
  TraceModel_Split(state->InstructionCount, &packet->id_low, &packet->id_high);
  packet->address = record.address;
  packet->instruction_set = record.instruction_set;
  packet->size = record.size;
  packet->r15 = state->R[15];
}

// The next instruction as R15 addresses it, and the status words after.
void finish(SkivState *state, InstructionPacket *packet) {
  TraceModel_Split(state->InstructionCount, &packet->next_id_low, &packet->next_id_high);
  if (state->BytecodeState) {
    packet->next_instruction_set = 2;
    packet->next_address = state->R[15];
  } else if (state->LiskState) {
    packet->next_instruction_set = 1;
    packet->next_address = state->R[15] - 4;
  } else {
    packet->next_instruction_set = 0;
    packet->next_address = state->R[15] - 8;
  }
  packet->zero48 = 0;
  packet->spsr_after = Skiv_ReadSPSR(state, state->Mode);
  packet->cpsr_after = Skiv_ReadCPSR(state);
}

// True when the instruction took an exception on its way: the mode changed
// into one with an SPSR that holds the status word from before.
bool exception_entered(SkivState *state, uint32_t mode_before, uint32_t cpsr_before) {
  if (state->Mode == mode_before || !Skiv_ModeHasSPSR(state->Mode)) return false;
  return Skiv_ReadSPSR(state, state->Mode) == cpsr_before;
}

// Executes an instruction whose condition passed (or of the unconditional
// space) with its registers recorded around it.
void execute_recorded(SkivState *state, InstructionPacket *packet, const FetchRecord &record, bool unconditional) {
  const uint32_t instruction = record.instruction;
  PipeOperands operands;
  SkivPipe_DecodeOperands(instruction, record.instruction_set == FetchSet_Lisk, record.raw, &operands);
  for (uint32_t i = 0; i < operands.read_count; ++i) SkivPipe_RecordSource(state, packet, operands.reads[i]);
  if (operands.shift_kind) {
    packet->shift_kind = operands.shift_kind;
    packet->shift_type = operands.shift_type;
    packet->shift_amount =
        operands.shift_register >= 0 ? (state->R[operands.shift_register] & 0xFFu) : operands.shift_amount;
  }
  const uint32_t mode_before = state->Mode, cpsr_before = Skiv_ReadCPSR(state);
  const uint32_t q_before = state->Q, lisk_before = state->LiskState, bytecode_before = state->BytecodeState;
  const uint32_t bit9_before = state->StatusBit9;

  if (unconditional)
    SkivTimed_Unconditional(state, instruction);
  else
    skivpass::TimedDecoders[isa::qor::group(instruction)](state, instruction);

  if (exception_entered(state, mode_before, cpsr_before)) {
    // Exception entries are no register writes; an undefined instruction
    // read nothing either.
    if (state->Mode == ModeUndefined) {
      memset(packet->source_values, 0, sizeof packet->source_values);
      packet->source_mask = packet->source_count = 0;
    }
    return;
  }
  for (uint32_t i = 0; i < operands.write_count; ++i) SkivPipe_RecordDest(state, packet, operands.writes[i]);
  switch (operands.status) {
    case PipeStatus_Always: packet->status_written = 1; break;
    case PipeStatus_IfQRose: packet->status_written = !q_before && state->Q ? 1u : 0u; break;
    case PipeStatus_IfStateChanged:
      packet->status_written = lisk_before != state->LiskState || bytecode_before != state->BytecodeState;
      break;
    case PipeStatus_Never: break;
  }
  // The transfers that clear status bit 9 write the status too.
  if (!operands.restores_status && bit9_before && !state->StatusBit9) packet->status_written = 1;
}

// The early exit: nothing executed, the run stops issuing.
int early_exit(SkivState *state, InstructionPacket *packet) {
  state->FetchRecordLink = nullptr;
  state->FastTiming = 0;
  finish(state, packet);
  return 0;
}

}  // namespace

void SkivPipe_RecordSource(SkivState *state, InstructionPacket *packet, unsigned reg) {
  packet->source_values[reg & 15u] = state->R[reg & 15u];
  packet->source_mask |= 1u << (reg & 15u);
  packet->source_count += 1;
}

void SkivPipe_RecordDest(SkivState *state, InstructionPacket *packet, unsigned reg) {
  packet->dest_values[reg & 15u] = state->R[reg & 15u];
  packet->dest_mask |= 1u << (reg & 15u);
  packet->dest_count += 1;
}

int SkivPipe_Run(SkivState *state, InstructionPacket *packet) {
  packet->source_mask = packet->source_count = 0;
  packet->dest_mask = packet->dest_count = 0;
  packet->status_written = 0;
  packet->exception = TraceModelException_None;
  packet->shift_kind = 0;
  packet->cpsr_before = Skiv_ReadCPSR(state);
  packet->spsr_before = Skiv_ReadSPSR(state, state->Mode);
  state->FastTiming = 1;
  state->FetchRecordLink = &packet->fetch.address;
  const uint32_t abort_before = state->AbortFlag;

  FetchRecord record = {};
  skivpass::PassStart start = skivpass::PassFetch;
  if (state->CheckLevel != SkivCheck_None) {
    const bool undefined_state = state->BytecodeState && state->LiskState;
    start = skivpass::run_checks(state, &record);
    if (start == skivpass::PassReturn) return early_exit(state, packet);
    if (start == skivpass::PassAdvance) {
      // An interrupt taken, or the undefined state of both instruction-set
      // bits; the packet keeps what it held of the instruction.
      if (!(undefined_state && state->Mode == ModeUndefined)) packet->exception = TraceModelException_Interrupt;
      packet->pc_changed = state->R[15] != packet->r15 ? 1u : 0u;
      state->R[15] += skivpass::pc_step(state);
      state->FastTiming = 0;
      finish(state, packet);
      return 1;
    }
  }
  if (start == skivpass::PassFetch) skivpass::fetch(state, &record);
  identify(state, packet, record);
  state->FetchRecordLink = &packet->fetch.address;
  if (!abort_before && state->AbortFlag) packet->exception = TraceModelException_FetchAbort;
  // Taking the data abort clears the abort signal again: the abort count
  // tells that one arose while the instruction executed.
  const uint32_t data_aborts = state->DataAbortCount;
  Skiv_CountInstruction(state);

  const uint32_t instruction = record.instruction;
  const uint32_t condition = isa::qor::condition(instruction);
  packet->conditional = condition != isa::ConditionAL && condition != isa::ConditionNV ? 1u : 0u;
  if (condition == isa::ConditionAL ||
      (condition != isa::ConditionNV &&
       isa::condition_passes(condition, isa::nzcv(state->N, state->Z, state->C, state->V)))) {
    packet->executed = 1;
    execute_recorded(state, packet, record, false);
  } else if (condition == isa::ConditionNV) {
    packet->executed = 1;
    execute_recorded(state, packet, record, true);
  } else {
    packet->executed = 0;
    SkivTimed_Skipped(state, instruction);
  }

  if (state->WriteBufferDue < Skiv_CoreCycles(state) && state->WriteBufferRun) state->WriteBufferRun(state);
  if (state->Memory.MemoryBus) skivpass::catch_up_memory(state);
  if (state->PostInstructionHook) state->PostInstructionHook(state);

  packet->pc_changed = state->R[15] != packet->r15 ? 1u : 0u;
  state->R[15] += skivpass::pc_step(state);
  if (state->DataAbortCount != data_aborts) packet->exception = TraceModelException_DataAbort;
  state->FastTiming = 0;
  finish(state, packet);
  return 1;
}

// The Brisa stage's life cycle, its queue and decode step, entering and
// leaving the bytecode state, and the hand-over with the fetch: the fetch asks
// for the next instruction, feeds the bytecode words the stage wants, takes
// the instruction, and commits its stack-cache state once it has executed.
#include <new>
#include <stdarg.h>
#include <string.h>

#include "brisa_operand_table.h"
#include "brisa_stage.h"
#include "brisa_translate.h"
#include "console.h"

namespace {

enum : uint32_t {
  ControlStateMask = 0x1Fu,  // R5 bits 0-4: the stack-cache state outside the stage
  ControlLowMask = 0x3FFu,   // R5 bits 0-9: cleared while inside
  WordMask = ~3u,
  QueueMask = 7u
};

uint32_t slot_of(uint32_t address) { return (address >> 2) & 1u; }

// The stage's diagnostics of the translation and the stack cache go where
// Brisa_Message sends its texts.
void write_message(void *context, const char *text) {
  const BrisaStage *stage = static_cast<const BrisaStage *>(context);
  Skiv_ConsoleWrite(stage->host ? *stage->host : nullptr, text);
}

// Both queue slots empty, no stack-cache state live or pending, nothing to do.
void flush(BrisaStage *stage) {
  stage->kind = BrisaKind_Bubble;
  stage->slot[0] = stage->slot[1] = 0;
  Brisa_StackCacheSet(&stage->live, Brisa_NoState);
  stage->pending_state = Brisa_NoState;
  stage->step = BrisaStep_Idle;
}

void set_ip(BrisaStage *stage, uint32_t ip, bool entering) {
  stage->ip = ip;
  stage->step = entering ? BrisaStep_Entering : BrisaStep_Resuming;
  stage->current.entry = 0;
}

void set_up_entry(BrisaStage *stage, uint32_t entry) {
  stage->current = BrisaBytecode{0, 0, 0, entry, 0};
  stage->step = BrisaStep_Translating;
}

// The fed word into the queue slot of the fetch address, its bytes in memory order.
void store_word(BrisaStage *stage) {
  const uint32_t slot = slot_of(stage->fetch_address);
  stage->slot[slot] = stage->kind == BrisaKind_Aborted ? -1 : 1;
  uint8_t *bytes = stage->queue + 4 * slot;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t shift = *stage->big_endian ? 24 - 8 * i : 8 * i;
    bytes[i] = uint8_t(stage->data >> shift);
  }
}

struct StepOutput {
  uint32_t instruction;
  uint32_t kind;
};

// Step state 0: sets up the bytecode at IP once its operand bytes are in the
// queue; otherwise the output says what is missing.
void start_bytecode(BrisaStage *stage, StepOutput *out) {
  const uint32_t ip = stage->ip;
  const uint32_t opcode = stage->queue[ip & QueueMask];
  const uint32_t count = Brisa_OperandCount(stage, opcode);
  const int32_t first = stage->slot[slot_of(ip)];
  const int32_t last = stage->slot[slot_of(ip + count)];
  if (first == 1 && last == 1) {
    const uint32_t byte1 = stage->queue[(ip + 1) & QueueMask], byte2 = stage->queue[(ip + 2) & QueueMask];
    stage->current = BrisaBytecode{opcode, byte1, byte2, 0, 0};
    stage->packed = opcode | count << 12 | byte1 << 16 | byte2 << 24;
    stage->step = BrisaStep_Translating;
  } else if (first == 1 && last == -1) {
    set_up_entry(stage, BrisaEntry_OperandAborted);
  } else if (first == -1 || last == -1) {
    *out = StepOutput{Brisa_Nop, BrisaKind_Aborted};
  }
}

// One cycle of the bytecode being translated; answers the IP after it.
uint32_t translate(BrisaStage *stage, StepOutput *out) {
  BrisaTranslationConfig config;
  config.main_config = stage->main_config;
  config.a = stage->field_a;
  config.b = stage->field_b;
  config.c = stage->field_c;
  config.d = stage->field_d;
  config.e = stage->field_e;
  config.arrays_in_software = stage->arrays_in_software;
  config.opcode_map = stage->opcode_map;
  config.selection = Brisa_Selected;
  config.big_endian = *stage->big_endian;
  const BrisaMessageSink sink = {write_message, stage};
  BrisaCycleOutput cycle = {stage->data, 0, 0, 0};
  const int complete = Brisa_DecodeBytecode(&stage->current, &stage->live, &config, &cycle, &sink);
  *out = StepOutput{cycle.instruction, cycle.kind};
  stage->extension = cycle.extension;
  if (!complete) return stage->ip;
  const uint32_t next = stage->ip + cycle.length;
  if (slot_of(next) != slot_of(stage->ip)) stage->slot[slot_of(stage->ip)] = 0;
  stage->step = BrisaStep_Idle;
  return next;
}

}  // namespace

BrisaStage *Brisa_Create(const uint32_t *mode, const uint32_t *big_endian, const HostIF *const *host) {
  BrisaStage *stage = new (std::nothrow) BrisaStage();
  if (!stage) return nullptr;
  stage->mode = mode;
  stage->big_endian = big_endian;
  stage->host = host;
  Brisa_Reset(stage);
  if (!stage->operands) {
    delete stage;
    return nullptr;
  }
  stage->pending_state = Brisa_NoState;
  stage->out_kind = BrisaKind_Bubble;
  stage->kind = BrisaKind_Bubble;
  Brisa_StackCacheSet(&stage->live, int32_t(stage->saved_state));
  return stage;
}

void Brisa_Free(BrisaStage *stage) {
  if (!stage) return;
  delete[] stage->operands;
  delete stage;
}

void Brisa_Reset(BrisaStage *stage) {
  stage->step = BrisaStep_Idle;
  Brisa_InitOpcodeTable(stage);
  Brisa_ResetControl(stage);
}

void Brisa_InitOpcodeTable(BrisaStage *stage) {
  if (!stage->operands) {
    stage->operands = new (std::nothrow) uint32_t[256];
    if (stage->operands) {
      for (uint32_t i = 0; i < 256; ++i) stage->operands[i] = Brisa_DefaultOperands[i];
      stage->identity = Brisa_Identity;
      Brisa_ReadBytecodeSelect();
    }
  }
  stage->packed = Brisa_PackedIdle;
}

void Brisa_DecodeStep(BrisaStage *stage) {
  stage->extension = 0;
  if (stage->kind != BrisaKind_Bubble) store_word(stage);
  StepOutput out = {Brisa_Nop, BrisaKind_Bubble};
  switch (stage->step) {
    case BrisaStep_Idle: start_bytecode(stage, &out); break;
    case BrisaStep_Entering:
      if (!(stage->main_config & BrisaConfig_Enable)) {
        stage->step = BrisaStep_EntryDisabled;
        break;
      }
      if (!(stage->os_control & BrisaOs_ConfigurationValid)) {
        stage->step = BrisaStep_EntryInvalid;
        break;
      }
      [[fallthrough]];
    case BrisaStep_Resuming:
      out = StepOutput{Brisa_ReloadLocal0, BrisaKind_Reload};
      stage->step = BrisaStep_Idle;
      break;
    case BrisaStep_EntryDisabled: set_up_entry(stage, BrisaEntry_Disabled); break;
    case BrisaStep_EntryInvalid: set_up_entry(stage, BrisaEntry_ConfigurationInvalid); break;
    default: break;
  }
  uint32_t next_ip = stage->ip;
  if (stage->step == BrisaStep_Translating) next_ip = translate(stage, &out);
  stage->data = out.instruction;
  stage->out_instruction = out.instruction;
  stage->out_kind = out.kind;
  stage->pending_state = uint32_t(stage->live.state);
  stage->ip = next_ip;
  stage->kind = BrisaKind_Bubble;
  stage->packed = Brisa_PackedIdle;
}

void Brisa_Enter(BrisaStage *stage, uint32_t ip, uint32_t *control_word) {
  stage->saved_state = *control_word & ControlStateMask;
  *control_word &= ~ControlLowMask;
  flush(stage);
  set_ip(stage, ip, true);
  stage->fetch_address = ip & WordMask;
  stage->data = Brisa_Nop;
  stage->kind = BrisaKind_Bubble;
  Brisa_DecodeStep(stage);
  stage->just_entered = 1;
  Brisa_StackCacheSet(&stage->live, int32_t(stage->saved_state));
}

void Brisa_Leave(BrisaStage *stage, uint32_t *control_word) {
  stage->pending_state = Brisa_NoState;
  *control_word = (*control_word & ~ControlLowMask) | stage->saved_state;
}

int Brisa_NextInstruction(BrisaStage *stage, uint32_t *address, uint32_t ip) {
  if (ip == stage->ip) {
    if (stage->just_entered) {
      stage->just_entered = 0;
      return 0;
    }
    if (stage->slot[slot_of(stage->fetch_address)] != 0) {
      stage->kind = BrisaKind_Bubble;
      Brisa_DecodeStep(stage);
      return 0;
    }
    *address = stage->fetch_address;
    return 1;
  }
  // The core branched: the state of the last instruction is kept and the
  // stage starts again at the new IP with the reload of local variable 0.
  if (stage->pending_state != Brisa_NoState) stage->saved_state = stage->pending_state;
  flush(stage);
  set_ip(stage, ip, false);
  Brisa_StackCacheSet(&stage->live, int32_t(stage->saved_state));
  stage->data = Brisa_Nop;
  stage->kind = BrisaKind_Bubble;
  Brisa_DecodeStep(stage);
  stage->fetch_address = *address = ip & WordMask;
  return 0;
}

int Brisa_Feed(BrisaStage *stage, uint32_t word, uint32_t, uint32_t aborted) {
  stage->kind = aborted ? BrisaKind_Aborted : BrisaKind_Fed;
  stage->data = word;
  Brisa_DecodeStep(stage);
  stage->fetch_address += 4;
  return stage->out_kind == BrisaKind_Bubble ? 1 : 0;
}

uint32_t Brisa_TakeInstruction(BrisaStage *stage, uint32_t *packed, uint32_t *next_ip, uint32_t *extension) {
  const uint32_t instruction = stage->out_kind == BrisaKind_Aborted ? Brisa_AbortedWord : stage->out_instruction;
  *packed = stage->packed;
  *next_ip = stage->ip;
  *extension = stage->extension;
  if (stage->extension & BrisaExtension_MakesValid) stage->os_control |= BrisaOs_ConfigurationValid;
  stage->out_kind = BrisaKind_Bubble;
  stage->extension = 0;
  return instruction;
}

void Brisa_CommitStackState(BrisaStage *stage, uint32_t aborted) {
  if (!aborted && stage->pending_state != Brisa_NoState) stage->saved_state = stage->pending_state;
  stage->pending_state = Brisa_NoState;
}

void Brisa_InvalidateStackState(BrisaStage *stage) { stage->pending_state = Brisa_NoState; }

void Brisa_Message(const BrisaStage *stage, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Skiv_ConsolePrintv(stage->host ? *stage->host : nullptr, format, args);
  va_end(args);
}

// The Brisa bytecode stage of one processor: its record, its life cycle, the
// five control registers software reaches through coprocessor 14, the operand
// table with the library-wide selection flags, the queue with its decode step,
// and the hand-over with the fetch (next instruction, feed, take, commit).
#ifndef SKIV_BRISA_BRISA_STAGE_H
#define SKIV_BRISA_BRISA_STAGE_H

#include <stdint.h>

#include "brisa_stack_cache.h"
#include "hostif.h"
#include "isa/brisa_opcodes.h"

enum : uint32_t {
  Brisa_Identity = 0x64100004u,
  Brisa_PackedIdle = 262,            // the packed bytecode between steps
  Brisa_NoState = 31,                // no pending stack-cache state (an undefined state number)
  Brisa_Nop = 0xE0000000u,           // the bubble and the no-operation output
  Brisa_ReloadLocal0 = 0xE5974000u,  // LDR R4, [R7]: local variable 0 again
  Brisa_AbortedWord = 0xEFFFFFFFu,   // what the core gets for an aborted word
  Brisa_FirstConfigurable = isa::brisa::OpcodeFirstConfigurable,  // configurable bytecodes 203-253
  Brisa_MapSlots = isa::brisa::OpcodeLastConfigurable - isa::brisa::OpcodeFirstConfigurable + 1,
  Brisa_MaxDefinitions = 4
};

// The kinds of the stage's input word and of its output.
enum : uint32_t {
  BrisaKind_Fed = 25,      // a bytecode word was fed
  BrisaKind_Bubble = 60,   // no new word; as output, no instruction
  BrisaKind_Aborted = 64,  // a fed word whose fetch aborted
  BrisaKind_Reload = 4     // the reload of local variable 0
};

// The step states of the decode step.
enum : uint16_t {
  BrisaStep_Idle = 0,
  BrisaStep_Translating = 1,
  BrisaStep_Entering = 3,
  BrisaStep_Resuming = 4,
  BrisaStep_EntryInvalid = 6,  // about to run entry handler 260
  BrisaStep_EntryDisabled = 7  // about to run entry handler 259
};

// The stage entries: handler numbers past the 256 bytecodes.
enum : uint32_t {
  BrisaEntry_NullReference = 256,
  BrisaEntry_ArrayIndex = 257,
  BrisaEntry_Disabled = 259,
  BrisaEntry_ConfigurationInvalid = 260,
  BrisaEntry_OperandAborted = 261
};

// Main configuration register bits and OS control bits.
enum : uint32_t {
  BrisaConfig_Enable = 1u << 0,
  BrisaConfig_WideFieldIndex = 1u << 27,
  BrisaConfig_DirectReferences = 1u << 28,
  BrisaConfig_ArrayAdd = 1u << 29,
  BrisaConfig_Reserved = 1u << 30,
  BrisaConfig_ArraysInSoftware = 1u << 31,
  BrisaOs_RefuseUser = 1u << 0,
  BrisaOs_ConfigurationValid = 1u << 1,
  BrisaExtension_MakesValid = 1u << 26
};

// The answers of the control-register operations.
enum { BrisaControl_Again = 5, BrisaControl_Done = 6, BrisaControl_Refused = 7 };

// The bytecode being translated.
struct BrisaBytecode {
  uint32_t opcode;
  uint32_t byte1, byte2;  // the two bytes after the opcode
  uint32_t entry;         // 0, or a stage entry 256-261 (opcode 0)
  uint32_t cycle;         // the cycle within the bytecode
};

struct BrisaStage {
  // links into the core, read when used
  const uint32_t *mode;        // the current processor mode; 0x10 is User
  const uint32_t *big_endian;  // nonzero while the core runs big-endian
  const HostIF *const *host;   // the instance's host interface

  // queue and decode step
  uint32_t data;           // the word last fed; after a step the instruction
  uint32_t kind;           // BrisaKind_* of the input word
  uint32_t fetch_address;  // the next bytecode word to fetch
  uint16_t step;           // BrisaStep_*
  uint32_t ip;             // the bytecode being translated
  uint8_t queue[8];        // byte i: the byte whose address has bits 0-2 = i
  int32_t slot[2];         // 1 valid word, -1 aborted word, 0 empty
  BrisaBytecode current;
  BrisaStackCache live;  // the stack-cache state of the translation
  uint32_t extension;    // extension word of the generated instruction
  uint32_t packed;       // opcode | count << 12 | byte1 << 16 | byte2 << 24

  // the output of the last step
  uint32_t out_instruction;
  uint32_t out_kind;
  uint32_t pending_state;  // Brisa_NoState: none

  uint32_t saved_state;  // the last committed stack-cache state
  uint32_t just_entered;
  uint32_t next_ip;  // the IP after the last step, for the hand-over

  // control registers
  uint32_t identity;
  uint32_t os_control;
  uint32_t main_config;
  uint32_t layout;
  uint32_t field_a, field_b, field_c, field_d, field_e;
  uint32_t arrays_in_software;
  uint32_t definitions;  // register 4 definitions accepted
  int32_t opcode_map[Brisa_MapSlots];
  uint32_t busy;  // calls of a multi-call write so far

  uint32_t *operands;  // 256 operand counts, made on first use
};

// ---- life cycle ----
// A zeroed, reset stage linked to the core's mode word, byte-order flag and
// host interface slot; null when memory is exhausted.
BrisaStage *Brisa_Create(const uint32_t *mode, const uint32_t *big_endian, const HostIF *const *host);
void Brisa_Free(BrisaStage *stage);
// Step state 0, the operand table, the control registers.
void Brisa_Reset(BrisaStage *stage);
void Brisa_InitOpcodeTable(BrisaStage *stage);
void Brisa_ResetControl(BrisaStage *stage);

// ---- operand table and selection flags ----
// The library-wide flags: 0 sends a bytecode to its software handler.
extern uint8_t Brisa_Selected[256];
// Applies a MARLO_BYTECODE_SELECT value (null: absent) to the flags.
void Brisa_ApplyBytecodeSelect(const char *value);
// Reads MARLO_BYTECODE_SELECT from the environment and applies it.
void Brisa_ReadBytecodeSelect(void);
// The operand bytes a bytecode needs in the queue before it is translated.
uint32_t Brisa_OperandCount(const BrisaStage *stage, uint32_t opcode);

// ---- control registers ----
// A write of `value` to the register of bits 16-19 of the MCR instruction:
// BrisaControl_Again (call again), _Done or _Refused.
int Brisa_WriteControl(BrisaStage *stage, uint32_t instruction, uint32_t value, uint32_t *enable,
                       uint32_t *length_shift);
int Brisa_ReadControl(BrisaStage *stage, uint32_t instruction, uint32_t *value);

// ---- entering and leaving ----
// R5 bits 0-4 become the saved stack-cache state and R5 keeps only the handler
// table base; the stage starts at `ip` with the entry checks.
void Brisa_Enter(BrisaStage *stage, uint32_t ip, uint32_t *control_word);
// The saved stack-cache state goes back into R5 bits 0-4 (bits 5-9 cleared).
void Brisa_Leave(BrisaStage *stage, uint32_t *control_word);

// ---- hand-over with the fetch ----
// 1 when the caller must read the word at *address and feed it; 0 when the
// stage already holds the next output.
int Brisa_NextInstruction(BrisaStage *stage, uint32_t *address, uint32_t ip);
// 1 when the stage produced only a bubble and wants the next word.
int Brisa_Feed(BrisaStage *stage, uint32_t word, uint32_t address, uint32_t aborted);
// The instruction to execute (Brisa_AbortedWord for an aborted word), with the
// packed bytecode, the IP after the step and the extension word.
uint32_t Brisa_TakeInstruction(BrisaStage *stage, uint32_t *packed, uint32_t *next_ip, uint32_t *extension);
// After the instruction executed: its stack-cache state is kept unless a data
// abort was taken during it.
void Brisa_CommitStackState(BrisaStage *stage, uint32_t aborted);
void Brisa_InvalidateStackState(BrisaStage *stage);

// One step of the queue and the decoder (run by Feed, NextInstruction, Enter).
void Brisa_DecodeStep(BrisaStage *stage);

// The stage's diagnostics: printf rules into a bounded buffer, through the
// instance's host interface.
void Brisa_Message(const BrisaStage *stage, const char *format, ...) __attribute__((format(printf, 2, 3)));

#endif

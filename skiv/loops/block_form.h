// The fast loop's block form: while the plain configuration holds
// (plain_pass.h), the fast loop runs straight-line code a block at a time.  A
// block is the run of instructions from one address up to and including the
// first B or BL, stopping before any instruction that is neither contained
// (see SkivDecodedInstruction) nor served by a plain handler, at the end of
// its 64 KB code page and after SkivBlock_MaxOps instructions.  Each
// instruction is decoded once into an operation with its operands taken out:
// data processing with an immediate or a register shifted by an immediate,
// B and BL are executed in line by the block pass; the other contained
// instructions call their handler, the loads and stores their plain handler.
// The pass keeps the core's cycle count, the memory bus's count, the PC and
// the instruction count in locals and writes them back before anything else
// may read them.  A block is used only in the generation of the decode cache
// in which its words were compared with memory (the same rule as a decode
// entry's), so a store into it, a debugger write, a new process ID, page
// table or peripheral window leaves no stale block: the block is compared
// again and built anew where a word differs.  Points, hooks, traces, events,
// interrupts and anything else that asks for a check keep the plain
// configuration from holding, and with it the block form.
#ifndef SKIV_LOOPS_BLOCK_FORM_H
#define SKIV_LOOPS_BLOCK_FORM_H

#include <stdint.h>

#include "decode_cache.h"
#include "hot_path.h"
#include "isa/data_processing.h"
#include "isa/shifter.h"
#include "skiv_state.h"
#include "timed_loop.h"

// How the block pass executes an operation.  Data processing (Rd not the
// PC) has one kind per form and opcode: SkivBlockOp_Data* + the opcode.
enum : uint8_t {
  SkivBlockOp_DataImmediate = 0,  // immediate form
  SkivBlockOp_DataRegister = 16,  // a register as it is (LSL #0)
  SkivBlockOp_DataShifted = 32,   // a register shifted by an immediate amount
  SkivBlockOp_Branch = 48,        // B or BL
  SkivBlockOp_Contained = 49,     // any other contained instruction: its fast handler
  SkivBlockOp_Plain = 50,         // a load or store with a plain handler, else its fast handler
  SkivBlockOp_Multiply = 51,      // MUL, Rd not the PC
  SkivBlockOp_MultiplyAdd = 52    // MLA, Rd not the PC
};

struct SkivBlockOp {
  SkivFetchedWords words;  // address, fetched word, instruction (the fetch record's words)
  uint8_t kind;            // SkivBlockOp_*
  uint8_t condition;       // bits 31-28
  uint8_t opcode;          // data processing: bits 24-21
  uint8_t sets_flags;      // data processing: the S bit
  uint8_t rd, rn, rm;      // data processing; MUL and MLA: Rd (bits 19-16), Rn (bits 15-12), Rm
  uint8_t rs;              // MUL and MLA
  uint8_t shift_type;      // the register form's shift type (bits 6-5)
  uint8_t shift_amount;    // the register form's amount (bits 11-7)
  uint8_t rotated;         // the immediate form: the rotate field is non-zero (the carry is bit 31)
  uint8_t link;            // B or BL: the L bit
  uint8_t forward;         // B or BL: the offset is not negative
  uint32_t operand;        // the rotated immediate, or the branch displacement
  SkivInstructionHandler *handler;  // the fast loop's handler
  SkivPlainHandler *plain;          // the fast loop's plain handler (SkivBlockOp_Plain)
};

enum : uint32_t {
  SkivBlock_MaxOps = 32,
  SkivBlock_Slots = 1024,  // direct-mapped by the start address
  SkivBlock_NoStart = 2    // a start no word-aligned block has
};

struct SkivBlock {
  uint32_t start;    // the address of the first instruction; SkivBlock_NoStart when empty
  uint32_t count;    // operations; 0: no block starts here (the pass runs the instruction alone)
  uint64_t checked;  // the decode cache's generation in which the words were compared
  // The blocks last run after this one: taken the one a branch at its end
  // went to, 0 the one after its last instruction (a fixed branch target
  // chains without a lookup).
  SkivBlock *next[2];
  SkivBlockOp op[SkivBlock_MaxOps];
};

struct SkivBlockCache {
  SkivBlock slot[SkivBlock_Slots];
};

// The instance's blocks, made at the first use; null when out of memory (the
// fast loop then runs instruction by instruction).
SkivBlockCache *Skiv_BlockCache(SkivState *state);
void Skiv_FreeBlockCache(SkivState *state);

inline SkivBlock *Skiv_BlockSlot(SkivBlockCache *cache, uint32_t address) {
  return &cache->slot[(address >> 2) & (SkivBlock_Slots - 1)];
}

// Decodes one instruction into the operation; false for one a block may not
// hold (neither contained nor with a plain handler, or of the unconditional
// space).
bool Skiv_BlockDecode(uint32_t address, uint32_t raw, SkivBlockOp *op);

// Whether an operation ends its block (B and BL).
inline bool Skiv_BlockEnds(const SkivBlockOp &op) { return op.kind == SkivBlockOp_Branch; }

// MUL and MLA in line, as the fast loop's multiply handler does them for an
// Rd other than the PC: MUL takes 1 cycle and 1 more unless Rs finishes the
// multiplier early, MLA 2; Rd = Rm makes the result 0; S sets N and Z.  The
// answer is the cycles taken.
template <bool Accumulate>
SKIV_HOT_INLINE uint32_t Skiv_BlockMultiply(SkivState *state, const SkivBlockOp *op) {
  const uint32_t multiplier = state->R[op->rs];
  const uint32_t cycles = Accumulate ? 2u : 1u + Skiv_MultiplierCycles(multiplier);
  uint32_t result = 0;
  if (op->rd != op->rm) {
    result = state->R[op->rm] * multiplier;
    if (Accumulate) result += state->R[op->rn];
  }
  state->R[op->rd] = result;
  if (op->sets_flags) {
    state->N = result >> 31;
    state->Z = result == 0;
  }
  return cycles;
}

// Data processing in line, as the fixed-form handler of the fast loop does it
// (timed_data_forms.h) for an Rd other than the PC, without its one cycle:
// the operands (R15 reads as the instruction's address + 8, which the block
// pass keeps in R15), the shifter carry, the last index, the result and the
// flags.  Form is SkivBlockOp_DataImmediate, _DataRegister or _DataShifted.
template <uint32_t Opcode, uint32_t Form>
SKIV_HOT_INLINE void Skiv_BlockData(SkivState *state, const SkivBlockOp *op) {
  namespace qor = isa::qor;
  const uint32_t a = qor::is_move(Opcode) ? 0u : state->R[op->rn];
  uint32_t b, carry;
  if (Form == SkivBlockOp_DataImmediate) {
    b = op->operand;
    carry = op->rotated ? b >> 31 : state->C;
  } else if (Form == SkivBlockOp_DataRegister) {
    b = state->R[op->rm];
    carry = state->C;
  } else {
    const isa::ShiftResult shifted = isa::shift_by_immediate(op->shift_type, state->R[op->rm], op->shift_amount, state->C);
    b = shifted.value;
    carry = shifted.carry;
  }
  state->ShifterCarry = carry;
  if (Form != SkivBlockOp_DataImmediate) state->BrisaLastIndex = state->R[op->rm];
  const qor::DataResult result = qor::data_operation(Opcode, a, b, state->C, carry, state->V);
  if (!qor::is_comparison(Opcode)) state->R[op->rd] = result.value;
  if (op->sets_flags) {
    state->N = result.value >> 31;
    state->Z = result.value == 0;
    state->C = result.carry;
    state->V = result.overflow;
  }
}

#endif

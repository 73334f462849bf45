// The fast loop's block form: while the plain configuration holds
// (plain_pass.h), the fast loop runs straight-line code a block at a time.  A
// block is the run of instructions from one address up to and including the
// first B or BL, stopping before any instruction that is neither contained
// (see SkivDecodedInstruction) nor served by a plain handler, at the end of
// its 64 KB code page and after SkivBlock_MaxOps instructions.  Each
// instruction is decoded once into an operation with its operands taken out:
// data processing with an immediate or a register shifted by an immediate,
// MUL, MLA, B, BL and the word and byte loads and stores on plain RAM are
// executed in line by the block pass; the other contained instructions call
// their handler, the other loads and stores (and those the in-line path
// leaves) their plain handler, and a form with a PC operand its handler.
// The pass keeps the core's, the memory bus's and the load/store unit's
// counts, the flags and the instruction count in locals and writes them back,
// with R15, before anything else may read them.  A block is used only in the generation of the decode cache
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
#include "isa/conditions.h"
#include "plain_access.h"
#include "timed_loop.h"

// How the block pass executes an operation.  Data processing (Rd not the
// PC) has one kind per form and opcode: SkivBlockOp_Data* + the opcode; the
// single loads and stores of words and bytes one per kind, mode and offset:
// SkivBlockOp_Transfer + SkivBlockTransfer_Kinds-ordered index (see
// Skiv_BlockTransferKind).
enum : uint8_t {
  SkivBlockOp_DataImmediate = 0,  // immediate form
  SkivBlockOp_DataRegister = 16,  // a register as it is (LSL #0)
  SkivBlockOp_DataLSL = 32,       // a register shifted left by 1 to 31
  SkivBlockOp_DataLSR = 48,       // a register shifted right by 1 to 31
  SkivBlockOp_DataASR = 64,       // a register shifted right arithmetically by 1 to 31
  SkivBlockOp_DataShifted = 80,   // ROR, RRX, LSR #32 and ASR #32
  SkivBlockOp_Branch = 96,        // B or BL
  SkivBlockOp_Contained = 97,     // any other contained instruction: its fast handler
  SkivBlockOp_Plain = 98,         // a load or store with a plain handler, else its fast handler
  SkivBlockOp_Multiply = 99,      // MUL, Rd not the PC
  SkivBlockOp_MultiplyAdd = 100,  // MLA, Rd not the PC
  SkivBlockOp_Transfer = 101      // LDR, STR, LDRB, STRB in line (24 kinds)
};

// The single transfers the block pass runs in line: by kind, then by how the
// base moves (post-indexed, pre-indexed, pre-indexed with write-back), then
// by offset (1 a register shifted by an immediate amount).
enum : uint32_t {
  SkivBlockTransfer_LoadWord,
  SkivBlockTransfer_StoreWord,
  SkivBlockTransfer_LoadByte,
  SkivBlockTransfer_StoreByte,
  SkivBlockTransfer_Kinds,
  SkivBlockTransfer_PostIndexed = 0,
  SkivBlockTransfer_PreIndexed = 1,
  SkivBlockTransfer_PreIndexedWriteBack = 2
};
constexpr uint32_t Skiv_BlockTransferKind(uint32_t kind, uint32_t mode, uint32_t register_offset) {
  return SkivBlockOp_Transfer + kind * 6 + mode * 2 + register_offset;
}

struct SkivBlockOp {
  uint8_t kind;            // SkivBlockOp_*
  uint8_t condition;       // bits 31-28
  uint8_t sets_flags;      // data processing: the S bit
  uint8_t rd, rn, rm;      // data processing and transfers; MUL and MLA: Rd (bits 19-16), Rn (bits 15-12), Rm
  uint8_t rs;              // MUL and MLA
  uint8_t shift_type;      // the register form's shift type (bits 6-5)
  uint8_t shift_amount;    // the register form's amount (bits 11-7)
  uint8_t rotated;         // the immediate form: the rotate field is non-zero (the carry is bit 31)
  uint8_t link;            // B or BL: the L bit
  uint8_t forward;         // B or BL: the offset is not negative
  uint8_t up;              // transfers: the offset is added
  uint8_t scaled;          // transfers: the register offset is shifted (bits 11-4 not clear)
  uint8_t index;           // the operation's place in its block
  uint32_t operand;        // the rotated immediate, the branch displacement or the transfer's immediate offset
  SkivFetchedWords words;  // address, fetched word, instruction (the fetch record's words)
  SkivInstructionHandler *handler;  // the fast loop's handler
  SkivPlainHandler *plain;          // the fast loop's plain handler (SkivBlockOp_Plain and transfers)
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

// The flags as the block pass keeps them in a host local while blocks run,
// packed as isa::nzcv() packs them: written back before anything else may
// read them (Skiv_BlockFlagsOut) and read again after anything else may have
// written them (Skiv_BlockFlagsIn).
struct SkivBlockFlags {
  uint32_t nzcv;
};

SKIV_HOT_INLINE void Skiv_BlockFlagsIn(const SkivState *state, SkivBlockFlags *flags) {
  flags->nzcv = isa::nzcv(state->N, state->Z, state->C, state->V);
}

SKIV_HOT_INLINE void Skiv_BlockFlagsOut(SkivState *state, const SkivBlockFlags &flags) {
  state->N = flags.nzcv >> 3;
  state->Z = (flags.nzcv >> 2) & 1u;
  state->C = (flags.nzcv >> 1) & 1u;
  state->V = flags.nzcv & 1u;
}

// MUL and MLA in line, as the fast loop's multiply handler does them for an
// Rd other than the PC: MUL takes 1 cycle and 1 more unless Rs finishes the
// multiplier early, MLA 2; Rd = Rm makes the result 0; S sets N and Z.  The
// answer is the cycles taken.
template <bool Accumulate>
SKIV_HOT_INLINE uint32_t Skiv_BlockMultiply(uint32_t *r, const SkivBlockOp *op, SkivBlockFlags *flags) {
  const uint32_t multiplier = r[op->rs];
  const uint32_t cycles = Accumulate ? 2u : 1u + Skiv_MultiplierCycles(multiplier);
  uint32_t result = 0;
  if (op->rd != op->rm) {
    result = r[op->rm] * multiplier;
    if (Accumulate) result += r[op->rn];
  }
  r[op->rd] = result;
  if (op->sets_flags) flags->nzcv = (result >> 31) << 3 | (result == 0 ? 4u : 0u) | (flags->nzcv & 3u);
  return cycles;
}

// Data processing in line, as the fixed-form handler of the fast loop does it
// (timed_data_forms.h) for an Rd other than the PC, without its one cycle:
// the operands (R15 reads as the instruction's address + 8, which the block
// pass keeps in R15), the shifter carry, the last index, the result and the
// flags.  Form is one of the SkivBlockOp_Data* forms.
template <uint32_t Opcode, uint32_t Form>
SKIV_HOT_INLINE void Skiv_BlockData(SkivState *state, uint32_t *r, const SkivBlockOp *op, SkivBlockFlags *flags) {
  namespace qor = isa::qor;
  const uint32_t c = (flags->nzcv >> 1) & 1u;
  const uint32_t a = qor::is_move(Opcode) ? 0u : r[op->rn];
  uint32_t b, carry;
  if (Form == SkivBlockOp_DataImmediate) {
    b = op->operand;
    carry = op->rotated ? b >> 31 : c;
  } else {
    const uint32_t m = r[op->rm];
    state->BrisaLastIndex = m;
    if (Form == SkivBlockOp_DataRegister) {
      b = m;
      carry = c;
    } else if (Form == SkivBlockOp_DataLSL) {
      b = m << op->shift_amount;
      carry = (m >> (32 - op->shift_amount)) & 1u;
    } else if (Form == SkivBlockOp_DataLSR) {
      b = m >> op->shift_amount;
      carry = (m >> (op->shift_amount - 1)) & 1u;
    } else if (Form == SkivBlockOp_DataASR) {
      b = uint32_t(int32_t(m) >> op->shift_amount);
      carry = (m >> (op->shift_amount - 1)) & 1u;
    } else {
      const isa::ShiftResult shifted = isa::shift_by_immediate(op->shift_type, m, op->shift_amount, c);
      b = shifted.value;
      carry = shifted.carry;
    }
  }
  state->ShifterCarry = carry;
  const qor::DataResult result = qor::data_operation(Opcode, a, b, c, carry, flags->nzcv & 1u);
  if (!qor::is_comparison(Opcode)) r[op->rd] = result.value;
  if (op->sets_flags)
    flags->nzcv = (result.value >> 31) << 3 | (result.value == 0 ? 4u : 0u) | result.carry << 1 | result.overflow;
}

// What the block pass's loads and stores need of the memory, read once
// while the plain configuration holds (see the plain pass's learn).
struct SkivBlockMemory {
  uint32_t *const *page_table;  // the flat memory's pages
  const uint32_t *fill_page;    // the page of a chunk not yet written
  uint32_t peripheral_low, peripheral_high;
  uint32_t process_id;
  bool big_endian;
  TLBEntry *data_entry;  // the data side's flat entry, or null
};

// The core's count, the memory bus's and the load/store unit's, as the block
// pass keeps them in locals.
struct SkivBlockClocks {
  uint64_t core, memory, unit;
};

// LDR, STR, LDRB and STRB in line, as their plain handler does them for the
// fast loop when the data side is plain and its buses serve runs at the core
// clock: false, with nothing changed, for an access the plain handler would
// decline (an unaligned word, the peripheral window, the read line, a page
// without its own chunk or the write line for a store).  Otherwise the
// offset (a scaled register offset takes a cycle), the instruction's cycle,
// the load/store unit brought up to the core, one memory cycle from the later
// of the memory bus and the unit (a load moves the unit to its completion, a
// store moves the core to one cycle before it), the data path's tags and
// flat entry, the write-back and the destination.  A store leaves the page
// it wrote in *written.
template <uint32_t Kind, uint32_t Mode, bool Register>
SKIV_HOT_INLINE bool Skiv_BlockTransfer(SkivState *state, uint32_t *r, const SkivBlockOp *op, SkivBlockFlags *flags,
                                        const SkivBlockMemory &memory, SkivBlockClocks *clocks, uint32_t *written) {
  constexpr bool load = Kind == SkivBlockTransfer_LoadWord || Kind == SkivBlockTransfer_LoadByte;
  constexpr bool word = Kind == SkivBlockTransfer_LoadWord || Kind == SkivBlockTransfer_StoreWord;
  uint32_t offset = op->operand;
  if (Register) {
    offset = r[op->rm];
    if (op->scaled)
      offset = isa::shift_by_immediate(op->shift_type, offset, op->shift_amount, (flags->nzcv >> 1) & 1u).value;
  }
  const uint32_t base = r[op->rn];
  if (word && ((base | offset) & 3u)) return false;
  const uint32_t moved = op->up ? base + offset : base - offset;
  const uint32_t address = Mode == SkivBlockTransfer_PostIndexed ? base : moved;
  const uint32_t mva = Skiv_PlainRemapFor(memory.process_id, address);
  if (memory.peripheral_low <= mva && mva <= memory.peripheral_high) return false;
  uint32_t *const chunk = memory.page_table[mva >> 16];
  if (!load) {
    const uint32_t line = mva & state->WriteMask;
    if (chunk == memory.fill_page || line == state->WriteTag || line == 0xFFFFFFFFu) return false;
  } else if ((mva >> 5) == state->ReadLine) {
    return false;
  }
  if (Register && op->scaled) clocks->core += 1;
  clocks->core += 1;
  if (clocks->core > clocks->unit) clocks->unit = clocks->core;
  const uint64_t done = (clocks->memory >= clocks->unit ? clocks->memory : clocks->unit) + 1;
  clocks->memory = done;
  uint32_t &place = chunk[(mva & 0xFFFFu) >> 2];
  state->WriteTag = 0xFFFFFFFFu;
  if (memory.data_entry) memory.data_entry->Physical = mva;
  if (!load) {
    state->PlainWritePage = mva >> 16;
    *written = mva >> 16;
    place = word ? r[op->rd] : FlatMemory_MergeLane(place, r[op->rd], mva, MemAccess_Byte, memory.big_endian);
    if (done - 1 > clocks->core) clocks->core = done - 1;
    if (Mode != SkivBlockTransfer_PreIndexed) r[op->rn] = moved;
  } else {
    clocks->unit = done;
    state->ReadLine = 0xFFFFFFFFu;
    const uint32_t value = word ? place : FlatMemory_ReadLane(place, mva, MemAccess_Byte, memory.big_endian);
    if (word) state->BrisaLastLoad = value;
    if (Mode != SkivBlockTransfer_PreIndexed) r[op->rn] = moved;
    r[op->rd] = value;
  }
  return true;
}

#endif

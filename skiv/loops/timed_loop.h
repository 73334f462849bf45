// The timed execute loop: its entry, the helpers every execute loop shares
// (PC writes, flags, the undefined instruction, timed data accesses), and the
// handlers of each instruction class with the decoders that reach them.
#ifndef SKIV_LOOPS_TIMED_LOOP_H
#define SKIV_LOOPS_TIMED_LOOP_H

#include <stdint.h>

#include "skiv_state.h"

// ---- Entry ----
// Runs passes until the run state asks it to return; the answer is not used.
int SkivTimed_Run(SkivState *state);

// ---- Helpers shared by the execute loops ----
// Writes the PC so that after the end-of-pass advance R15 reads as target + 8
// (32-bit state, target word-aligned), + 4 (Lisk, halfword-aligned) or + 0
// (bytecode); records the unaligned target and the time of the write.
inline void Skiv_SetPC(SkivState *state, uint32_t target) {
  // The end-of-pass advance follows, so R15 is left one step short of the
  // +8 / +4 form.
  if (state->BytecodeState)
    state->R[15] = target;
  else if (state->LiskState)
    state->R[15] = (target & ~1u) + 2;
  else
    state->R[15] = (target & ~3u) + 4;
  state->LastBranchTarget = target;
  state->LastBranchTime = Skiv_CoreCycles(state);
}
inline void Skiv_SetNZ(SkivState *state, uint32_t value) {
  state->N = value >> 31;
  state->Z = value == 0;
}
// Takes the undefined-instruction exception with the instruction word.
void Skiv_UndefinedInstruction(SkivState *state, uint32_t instruction);
// The data-abort exception with the instruction word.
void Skiv_DataAbort(SkivState *state, uint32_t instruction);
// Timed reads and writes of `count` words (or one byte or halfword) on the
// load/store unit: every access starts at the unit's count, raised to the core
// counter first; on a 64-bit unit aligned pairs of words go as one
// double-word access.  `times` receives each word's completion; the answer is
// the last one.
uint64_t Skiv_LSURead(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind, uint32_t count,
                      uint64_t *times);
uint64_t Skiv_LSUWrite(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind, uint32_t count,
                       uint64_t *times);
// One read starting at the core counter; answers its completion.
uint64_t Skiv_ReadAtCoreTime(SkivState *state, uint32_t address, uint32_t *words, uint32_t kind);
// The scaled register offset of a single transfer (one cycle); no carry.
uint32_t Skiv_ScaledRegisterOffset(SkivState *state, uint32_t instruction);
// The multiplier's early-termination count of an operand: 1 when a bit above
// bit 15 differs from bit 31, else 0.
inline uint32_t Skiv_MultiplierCycles(uint32_t value) {
  // The bits that differ from bit 31: a value whose differing bits all lie
  // below bit 16 finishes early.
  const uint32_t differing = value ^ (uint32_t(int32_t(value) >> 31));
  return differing >= 0x10000u ? 1u : 0u;
}
// Coprocessor data operation.
void Skiv_CDP(SkivState *state, uint32_t instruction);

// ---- PC writes, operands and branch timing of the timed loop ----
// Four cycles, then Skiv_SetPC.
void SkivTimed_WritePC(SkivState *state, uint32_t target);
// R15, then the status register from the current mode's SPSR (mode and state
// applied), then the PC write and the check level.
void SkivTimed_WritePCRestoreCPSR(SkivState *state, uint32_t target);
// The shifted second operand of a register-form data-processing instruction;
// sets ShifterCarry.
uint32_t SkivTimed_RegisterShiftOperand(SkivState *state, uint32_t instruction);
// The target of B or BL; BL writes R14 after its store-read interlock (in
// Lisk state the long branch's target comes from R14).
uint32_t SkivTimed_BranchTarget(SkivState *state, uint32_t instruction);
// Cycles of a correctly predicted taken branch.
uint64_t SkivTimed_TakenBranchCycles(SkivState *state, uint32_t link);
// Cycles of an instruction whose condition failed.
void SkivTimed_Skipped(SkivState *state, uint32_t instruction);

// ---- Decoders by instruction bits 27-24 ----
void SkivTimed_RegisterSpace(SkivState *state, uint32_t instruction);        // 0000, 0001
void SkivTimed_ImmediateSpace(SkivState *state, uint32_t instruction);       // 0010, 0011
void SkivTimed_SingleTransfer(SkivState *state, uint32_t instruction);       // 01xx
void SkivTimed_BlockTransfer(SkivState *state, uint32_t instruction);        // 100x
void SkivTimed_Branch(SkivState *state, uint32_t instruction);               // 101x
void SkivTimed_CoprocessorTransfer(SkivState *state, uint32_t instruction);  // 110x
void SkivTimed_CoprocessorRegister(SkivState *state, uint32_t instruction);  // 1110
void SkivTimed_SoftwareInterrupt(SkivState *state, uint32_t instruction);    // 1111
// Condition 15.
void SkivTimed_Unconditional(SkivState *state, uint32_t instruction);

// ---- Data processing ----
void SkivTimed_DataProcessingRegister(SkivState *state, uint32_t instruction);
void SkivTimed_DataProcessingImmediate(SkivState *state, uint32_t instruction);

// ---- Loads and stores ----
void SkivTimed_LDR(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base, uint32_t write_back);
void SkivTimed_LDRUnaligned(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                            uint32_t write_back);
void SkivTimed_LDRB(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back);
void SkivTimed_LDRSB(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                     uint32_t write_back);
void SkivTimed_LDRH(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back);
void SkivTimed_LDRSH(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                     uint32_t write_back);
void SkivTimed_STR(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base, uint32_t write_back);
void SkivTimed_STRUnaligned(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                            uint32_t write_back);
void SkivTimed_STRB(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back);
void SkivTimed_STRH(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back);
// Halfword, signed, double-word and swap space.
void SkivTimed_ExtraLoadStore(SkivState *state, uint32_t instruction);
void SkivTimed_LDRD(SkivState *state, uint32_t instruction);
void SkivTimed_STRD(SkivState *state, uint32_t instruction);
void SkivTimed_Swap(SkivState *state, uint32_t instruction);
// The address of a double-word transfer; the write-back happens here.
uint32_t SkivTimed_DoubleAddress(SkivState *state, uint32_t instruction, uint32_t immediate);
void SkivTimed_PLD(SkivState *state, uint32_t instruction);
void SkivTimed_LDM(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base, uint32_t write_back);
void SkivTimed_STM(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base, uint32_t write_back);
// The base register as it was before an aborted LDM.
void SkivTimed_RestoreBase(SkivState *state, uint32_t instruction, uint32_t new_base);

// ---- Multiplies and the miscellaneous space ----
void SkivTimed_Multiply(SkivState *state, uint32_t instruction);
void SkivTimed_Miscellaneous(SkivState *state, uint32_t instruction);

// ---- Coprocessor instructions ----
void SkivTimed_MRC(SkivState *state, uint32_t instruction);
void SkivTimed_MCR(SkivState *state, uint32_t instruction, uint32_t value);
void SkivTimed_MCRR(SkivState *state, uint32_t instruction);
void SkivTimed_MRRC(SkivState *state, uint32_t instruction);
void SkivTimed_LDC(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base, uint32_t write_back);
void SkivTimed_STC(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base, uint32_t write_back);

#endif

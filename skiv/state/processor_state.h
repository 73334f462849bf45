// The processor state of the simulated core: register banks, the program
// counter, the status registers, exception entry, interrupt lines and the
// signal codes through which models and the debugger drive them.
#ifndef SKIV_STATE_PROCESSOR_STATE_H
#define SKIV_STATE_PROCESSOR_STATE_H

#include <stdint.h>

#include "skiv_state.h"

enum {
  SkivMode_User = 0x10,
  SkivMode_FIQ = 0x11,
  SkivMode_IRQ = 0x12,
  SkivMode_Supervisor = 0x13,
  SkivMode_ExternalAbort = 0x16,
  SkivMode_Abort = 0x17,
  SkivMode_Undefined = 0x1B,
  SkivMode_System = 0x1F,
  SkivMode_Mask = 0x1F,
  SkivBank_Shared = 0,  // User, System and the 26-bit modes 0 and 15
  SkivBank_FIQ = 1,
  SkivBank_Spare = 8  // every mode that is not a processor mode
};

// Status register bits.
enum : uint32_t {
  SkivCPSR_N = 1u << 31,
  SkivCPSR_Z = 1u << 30,
  SkivCPSR_C = 1u << 29,
  SkivCPSR_V = 1u << 28,
  SkivCPSR_Q = 1u << 27,
  SkivCPSR_J = 1u << 24,
  SkivCPSR_A = 1u << 8,
  SkivCPSR_I = 1u << 7,
  SkivCPSR_F = 1u << 6,
  SkivCPSR_T = 1u << 5,
  SkivCPSR_DefaultWriteMask = 0xFEF0F8FFu,
  SkivCPSR_CorvelAWriteMask = 0xF6F0F8FFu,
  SkivCPSR_FixedBits = 0x10u,
  SkivCPSR_StoredBits = 0xFF0F07FFu,
  SkivCPSR_Reset = 0x1D3u
};

// Interrupt-mask word bits.
enum { SkivMask_F = 1, SkivMask_I = 2, SkivMask_A = 4 };

// Exception vectors.
enum {
  SkivVector_Reset = 0x00,
  SkivVector_Undefined = 0x04,
  SkivVector_SoftwareInterrupt = 0x08,
  SkivVector_PrefetchAbort = 0x0C,
  SkivVector_DataAbort = 0x10,
  SkivVector_ExternalAbort = 0x14,
  SkivVector_IRQ = 0x18,
  SkivVector_FIQ = 0x1C
};

// ---- Registers and banks ----
unsigned Skiv_BankOfMode(uint32_t mode);
int Skiv_ModeHasSPSR(uint32_t mode);
// The bytes R15 runs ahead of the executing instruction: 8, 4 (Lisk) or 0 (Brisa).
uint32_t Skiv_PCOffset(const SkivState *state);
uint32_t Skiv_ReadPC(const SkivState *state);
void Skiv_WritePC(SkivState *state, uint32_t address);
uint32_t Skiv_ReadBanked(SkivState *state, uint32_t mode, unsigned reg);
void Skiv_WriteBanked(SkivState *state, uint32_t mode, unsigned reg, uint32_t value);
void Skiv_SwitchBank(SkivState *state, uint32_t old_mode, uint32_t new_mode);
uint32_t *Skiv_BankSlot(SkivState *state, uint32_t mode, unsigned reg);
// Registers, banks and status registers as a reset leaves them, and cycle count 1.
void Skiv_ResetRegisters(SkivState *state);

// ---- Status registers ----
uint32_t Skiv_ReadCPSR(const SkivState *state);
void Skiv_WriteCPSR(SkivState *state, uint32_t value);
void Skiv_ApplyCPSR(SkivState *state);
uint32_t Skiv_ReadSPSR(const SkivState *state, uint32_t mode);
void Skiv_WriteSPSR(SkivState *state, uint32_t mode, uint32_t value);

// ---- Exceptions and lines ----
void Skiv_TakeException(SkivState *state, uint32_t vector, uint32_t value);
int Skiv_TakeInterrupt(SkivState *state);
void Skiv_RecomputeLines(SkivState *state);
void Skiv_SetAbortLatch(SkivState *state, uint32_t value);
void Skiv_SetFIQLatch(SkivState *state, uint32_t value);
void Skiv_SetIRQLatch(SkivState *state, uint32_t value);

// ---- Byte order and small operations ----
void Skiv_SetBigEndian(SkivState *state, uint32_t flag);
uint32_t Skiv_IsDataBigEndian(const SkivState *state);
// Sends the event as Info 1894 to the processor's own Info entry.
int Skiv_RaiseEvent(SkivState *state, uint32_t code, uint32_t argument1, uint32_t argument2);
void Skiv_PointAdded(SkivState *state);
void Skiv_PointRemoved(SkivState *state);
void Skiv_SetTrace(SkivState *state, uint32_t on);
uint32_t Skiv_MemAbort(SkivState *state);
void Skiv_MemAbortFor(SkivState *state, uint32_t kind, uint32_t *data);
void Skiv_ClearMemAbort(SkivState *state);
uint32_t Skiv_MemAborted(const SkivState *state);
uint32_t Skiv_IsPrivileged(const SkivState *state);

#endif

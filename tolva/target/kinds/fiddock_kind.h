// The Fiddock DSP coprocessor's module kind: its register cache in seven
// banks, register groups with their views, and what its slots share.
#ifndef TOLVA_FIDDOCK_KIND_H
#define TOLVA_FIDDOCK_KIND_H

#include <stdint.h>

#include "target_records.h"

// The register cache (the kind data), 63 words.
enum FiddockWord : int {
  FidW_Id = 0,
  FidW_Psr = 1,
  FidW_Pc = 2,
  FidW_Registers = 3,   // bank 1: a0-a3, x0-x3, y0-y3, z0-z3
  FidW_Extension = 19,  // bank 2: the accumulator extensions of a0-a3
  FidW_Rob = 23,        // bank 3: the eight reorder-buffer values
  FidW_Tags = 31,       // bank 4: register tags, reorder-buffer state, ux-uz, FIFO count, hold latch
  FidW_RobState = 32,
  FidW_RobFlags = 33,
  FidW_Units = 34,
  FidW_FifoCount = 37,
  FidW_HoldLatch = 38,
  FidW_Fifo = 39,  // bank 5: the output FIFO
  FidW_Loop = 47,  // bank 6: the four 12-byte loop registers
  FidW_BanksValid = 59,
  FidW_PcValid = 60,
  FidW_PsrValid = 61,
  FidW_BanksWritten = 62,
  FidW_Count = 63
};

struct FiddockRegisterCache {
  uint32_t w[FidW_Count];
};

enum : int {
  FidMode_Special = 0,
  FidMode_Registers = 1,
  FidMode_Rob = 3,
  FidMode_Fifo = 5,
  FidMode_Loop = 6,
  FidMode_Statistics = 7,
  FidMode_Raw = 0xF00,  // a mode with any of these bits is read and written raw
  FidBanks_Refresh = 0x57
};

// The psr's flags.
enum : uint32_t { FidPsr_N = 1u << 31, FidPsr_Z = 1u << 30, FidPsr_C = 1u << 29, FidPsr_V = 1u << 28 };

FiddockRegisterCache *fiddock_cache(DbgProcessorState *state);

// Reads the banks of the mask whose valid bit is clear, in bank order; the
// first failing read ends it with its result.
int fiddock_refresh_banks(DbgProcessorState *state, uint32_t banks);
// Slots 7, 9 and 10 and the register vector's installer.
int fiddock_refresh(DbgProcessorState *state, int force);
void fiddock_invalidate(DbgProcessorState *state);
int fiddock_install_register_vector(DbgProcessorState *state);
// Whether an instruction's condition (bits 3-0) holds for the cached psr,
// which is brought in first when not valid: 1 holds, 0 fails.
int fiddock_condition_holds(DbgProcessorState *state, uint32_t instruction);
// The frame and stepping vectors.
int fiddock_install_frame_vector(DbgProcessorState *state);
int fiddock_install_stepping_vector(DbgProcessorState *state);

#endif

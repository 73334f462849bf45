// The exported register, mode, floating-point and coprocessor operations, each
// of which hands its arguments to the processor's operation slot.
#ifndef TOLVA_REGISTER_EXPORTS_H
#define TOLVA_REGISTER_EXPORTS_H

#include <stdint.h>

#include "dbg_target.h"
#include "regfmt.h"

// One processor mode as Dbg_Modes lists it.
struct Dbg_ModeDesc {
  const char *name;
  int32_t number;
};

// A register location as check_register_location binds it: a register number
// (-1 while not bound) in a mode (255 the current mode).
struct DbgRegisterLocation {
  int32_t number;
  int32_t mode;
};

extern "C" {

int Dbg_ReadRegisters(DbgProcessorState *state, uint32_t *block, int mode, int block_mode);
int Dbg_WriteRegister(DbgProcessorState *state, int number, const void *value, int mode);
int Dbg_RegistersOfMode(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view,
                        int mode, int current_mode);
int Dbg_Modes(DbgProcessorState *state, const Dbg_ModeDesc **table, int *count);
int Dbg_StringToMode(DbgProcessorState *state, const char *name);
int Dbg_CurrentMode(DbgProcessorState *state);
int Dbg_CurrentInstructionSize(DbgProcessorState *state);

// A floating-point register image: the form word, then up to three data
// words (Dbg_FPRegImage_ forms), or one plain word for a control register.
int Dbg_FPRegToDouble(DbgProcessorState *state, double *value, const void *image);
int Dbg_DoubleToFPReg(DbgProcessorState *state, void *image, double value);
int Dbg_ReadFPRegisters(DbgProcessorState *state, void *block);
int Dbg_WriteFPRegister(DbgProcessorState *state, int number, const void *image);
int Dbg_FPRegisters(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view);

int Dbg_DescribeCoPro_RDI(DbgProcessorState *state, int coprocessor, const void *description);
int Dbg_DescribeCoPro(DbgProcessorState *state, int coprocessor, const void *description);
int Dbg_ReadCPRegisters(DbgProcessorState *state, int coprocessor, uint32_t *values);
int Dbg_WriteCPRegister(DbgProcessorState *state, int coprocessor, int reg, const uint32_t *value);
int Dbg_CPRegisters(DbgProcessorState *state, int coprocessor, const RegisterDescriptor **table, int *count);
int Dbg_DescribeCoProRegFormat(DbgProcessorState *state, int coprocessor, int reg, const Dbg_RegFormatItem *format);

}  // extern "C"

// A register name to its number in a mode: the processor's register_number
// slot.
int dbg_register_number(DbgProcessorState *state, const char *name, int mode);

#endif

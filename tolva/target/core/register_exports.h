// The exported register, mode, floating-point and coprocessor operations, each
// of which hands its arguments to the processor's operation slot; declared in
// the public interface (tolva/registers.h) with the mode record.
#ifndef TOLVA_REGISTER_EXPORTS_H
#define TOLVA_REGISTER_EXPORTS_H

#include <stdint.h>

#include "regfmt.h"
#include "target_records.h"
#include "tolva/registers.h"

// The register location that check_register_location binds
// (DbgRegisterLocation) is one of the central records.

// A register name to its number in a mode: the processor's register_number
// slot.
int dbg_register_number(DbgProcessorState *state, const char *name, int mode);

#endif

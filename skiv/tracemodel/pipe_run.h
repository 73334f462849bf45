// The pipeline executor of variant 4: one instruction (or one interrupt
// taken) per call, with the fast loop's semantics, recorded into the
// instruction packet the trace-model pipeline hands it.
#ifndef SKIV_TRACEMODEL_PIPE_RUN_H
#define SKIV_TRACEMODEL_PIPE_RUN_H

#include <stdint.h>

#include "skiv_state.h"
#include "trace_model.h"

// 1 when the packet describes an executed instruction or a taken interrupt or
// exception entry; 0 when the run stopped before an instruction.
int SkivPipe_Run(SkivState *state, InstructionPacket *packet);

// The recording helpers: the register's current value, its mask bit and one
// more in the count (a register read twice counts twice).
void SkivPipe_RecordSource(SkivState *state, InstructionPacket *packet, unsigned reg);
void SkivPipe_RecordDest(SkivState *state, InstructionPacket *packet, unsigned reg);

#endif

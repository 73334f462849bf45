// Where the execute loops meet the Brisa stage: the fetch in the bytecode
// state with its post-instruction hook, the access checks and the handler
// entry of generated loads and stores, and the Brisa control path of
// coprocessor 14.  Entering and leaving the bytecode state is the state's
// (bytecode_state.h).
#ifndef SKIV_LOOPS_BRISA_HANDOVER_H
#define SKIV_LOOPS_BRISA_HANDOVER_H

#include <stdint.h>

#include "bytecode_state.h"
#include "skiv_state.h"

struct FetchRecord;

// The fetch in the bytecode state: drives the stage through one hand-over,
// reading the bytecode words it asks for, and fills the record.  `time` is
// the prefetch bus's count, advanced by the reads or by one cycle.
void Skiv_FetchBytecode(SkivState *state, FetchRecord *record, uint64_t *time);
// The post-instruction hook of a generated instruction.
void Skiv_BrisaAfterInstruction(SkivState *state);

// Before a generated load or store: 1 when a null reference or an index out
// of range entered a Brisa handler (the access does not happen), else 0.
int SkivTimed_BrisaAccessCheck(SkivState *state, uint32_t reference);
void SkivTimed_BrisaEnterHandler(SkivState *state, uint32_t number);

// True when an MRC or MCR addresses the stage's control registers
// (coprocessor 14, opcode 1 = 7, CRm 0, opcode 2 = 0) on a core with the stage.
bool Skiv_IsBrisaControl(const SkivState *state, uint32_t instruction);
// The control path: asks the stage until it finishes, one load/store-unit
// cycle per call.  True when the stage completed the transfer (*value holds
// an MRC's result); false when it refused and the ordinary path follows.
bool SkivTimed_BrisaReadControl(SkivState *state, uint32_t instruction, uint32_t *value);
bool SkivTimed_BrisaWriteControl(SkivState *state, uint32_t instruction, uint32_t value);

#endif

// The coprocessor handler slots of the core: the defaults every number starts
// with, installation from a model's handler table, and the attachment of
// built-in coprocessors.
#ifndef SKIV_STATE_COPROCESSORS_H
#define SKIV_STATE_COPROCESSORS_H

#include <stdint.h>

#include "coprocessor.h"
#include "skiv_state.h"

// Every instruction kind and the debugger accesses answer 7, the description 135.
void Skiv_InitCoprocessors(SkivState *state);
// Info 1889 sub-code 4: the record's table fills the slots of its kinds.
int Skiv_InstallCoprocessor(SkivState *state, const CoprocessorInstallRecord *record);
// Stores every non-null handler of the ten kinds and the context.
void Skiv_AttachBuiltinCoprocessor(SkivState *state, uint32_t number, CoprocessorHandler *const handlers[10],
                                   void *context);
// Calls coprocessor `number`'s handler of the kind with its context.
int Skiv_CallCoprocessor(SkivState *state, CoprocessorKind kind, uint32_t number, unsigned request, uint32_t value,
                         uint32_t *data);

#endif

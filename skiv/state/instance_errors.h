// The error reports of a simulator instance: each prints through the host
// interface and marks the instance as failed; the fatal ones also stop the run.
#ifndef SKIV_STATE_INSTANCE_ERRORS_H
#define SKIV_STATE_INSTANCE_ERRORS_H

#include "skiv_state.h"

enum { Skiv_ErrorBufferSize = 256 };

// Prints, pauses, sets the error flag and stops the run with 129.
void Skiv_Fatal(SkivState *state, const char *format, ...) __attribute__((format(printf, 2, 3)));
// "Skiv cannot allocate memory for <what>."; pauses, sets the error flag, stops with 154.
void Skiv_OutOfMemory(SkivState *state, const char *what);
// Prints and sets the error flag.
void Skiv_Error(SkivState *state, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Skiv_ClearError(SkivState *state);
uint32_t Skiv_GetError(const SkivState *state);

#endif

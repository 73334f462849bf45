// The error reports of a simulator instance.
#include "instance_errors.h"

#include <stdarg.h>
#include <stdio.h>

#include "console.h"

namespace {

// Formats error text into a fixed buffer, prints it and sets ErrorFlag, which stays set until
// Skiv_ClearError. Text beyond 255 characters is cut. The result is printed through "%s", so
// percent signs in it are not read as formats again.
void report(SkivState *state, const char *format, va_list args) {
  char buffer[Skiv_ErrorBufferSize];
  vsnprintf(buffer, sizeof buffer, format, args);
  Skiv_ConsolePrint(state->Host, "%s", buffer);
  state->ErrorFlag = 1;
}

}  // namespace

void Skiv_Fatal(SkivState *state, const char *format, ...) {
  va_list args;
  va_start(args, format);
  report(state, format, args);
  va_end(args);
  Skiv_HostPause(state->Host);
  // The stop comes last, after the message is out, the flag is set and the host has paused.
  state->StopOp(state, RDIError_UnableToInitialise);
}

void Skiv_OutOfMemory(SkivState *state, const char *what) {
  char buffer[Skiv_ErrorBufferSize];
  snprintf(buffer, sizeof buffer, "Skiv cannot allocate memory for %s.\n", what);
  Skiv_ConsolePrint(state->Host, "%s", buffer);
  state->ErrorFlag = 1;
  Skiv_HostPause(state->Host);
  state->StopOp(state, RDIError_OutOfStore);
}

void Skiv_Error(SkivState *state, const char *format, ...) {
  va_list args;
  va_start(args, format);
  report(state, format, args);
  va_end(args);
}

void Skiv_ClearError(SkivState *state) { state->ErrorFlag = 0; }

uint32_t Skiv_GetError(const SkivState *state) { return state->ErrorFlag; }

// The processor variants an instance can simulate and the run-loop table,
// two loops per variant chosen by ACCURACY (XSTRAL has one loop in both).
#include "instance.h"

#include "fast_loop.h"
#include "processor_state.h"
#include "timed_loop.h"
#include "trace_model.h"
#include "xstral_loop.h"

const SkivVariant Skiv_Variants[SkivVariant_Count] = {
    {"Corvel-B", 0x4104A200u, SkivCPSR_DefaultWriteMask}, {"Corvel-A", 0x4104A200u, SkivCPSR_CorvelAWriteMask},
    {"XSTRAL", 0x69052000u, SkivCPSR_DefaultWriteMask},   {"xxxNULLxxx", 0x4104A200u, SkivCPSR_DefaultWriteMask},
    {"Corvel-C", 0x4104A200u, SkivCPSR_DefaultWriteMask},
};

const char *const Skiv_VariantNames[SkivVariant_Count + 1] = {"Corvel-B",   "Corvel-A", "XSTRAL",
                                                              "xxxNULLxxx", "Corvel-C", nullptr};

// Two loops per variant: the first for ACCURACY 0-49, the second for 50-99.
const SkivRunLoopEntry Skiv_RunLoops[2 * SkivVariant_Count] = {
    {"SkivFast", SkivFast_Run},     {"SkivTimed", SkivTimed_Run},    // Corvel-B
    {"SkivFast", SkivFast_Run},     {"SkivTimed", SkivTimed_Run},    // Corvel-A
    {"SkivXStral", SkivXStral_Run}, {"SkivXStral", SkivXStral_Run},  // XSTRAL: one loop at any accuracy
    {"SkivFast", SkivFast_Run},     {"SkivTimed", SkivTimed_Run},    // xxxNULLxxx
    {"TraceModel", TraceModel_Run}, {"TraceModel", TraceModel_Run},  // Corvel-C: the trace model at any accuracy
};

void Skiv_SetVariantLoops(SkivState *state) {
  state->RunLoops = &Skiv_RunLoops[2 * (state->Variant % SkivVariant_Count)];
}

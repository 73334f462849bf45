// The processor variants an instance can simulate and the run-loop table,
// two loops per variant chosen by ACCURACY (XSTRAL has one loop in both).
#include "core/instance.h"

#include "core/processor_state.h"
#include "loops/fast_loop.h"
#include "loops/timed_loop.h"
#include "tracemodel/trace_model.h"
#include "xstral/xstral_loop.h"

const SkivVariant Skiv_Variants[SkivVariant_Count] = {
    {"Corvel-B", 0x4104A200u, SkivCPSR_DefaultWriteMask}, {"Corvel-A", 0x4104A200u, SkivCPSR_CorvelAWriteMask},
    {"XSTRAL", 0x69052000u, SkivCPSR_DefaultWriteMask},   {"xxxNULLxxx", 0x4104A200u, SkivCPSR_DefaultWriteMask},
    {"Corvel-C", 0x4104A200u, SkivCPSR_DefaultWriteMask},
};

const char *const Skiv_VariantNames[SkivVariant_Count + 1] = {"Corvel-B",   "Corvel-A", "XSTRAL",
                                                              "xxxNULLxxx", "Corvel-C", nullptr};

// The execute loops come with their own parts of the simulator; until a loop
// is present its entry stays empty and a run reports that it cannot execute.
const SkivRunLoopEntry Skiv_RunLoops[2 * SkivVariant_Count] = {
    {"SkivFast", SkivFast_Run},     {"SkivTimed", SkivTimed_Run},    // Corvel-B
    {"SkivFast", SkivFast_Run},     {"SkivTimed", SkivTimed_Run},    // Corvel-A
    {"SkivXStral", SkivXStral_Run}, {"SkivXStral", SkivXStral_Run},  // XSTRAL: one loop at any accuracy
    {"SkivFast", SkivFast_Run},     {"SkivTimed", SkivTimed_Run},    // xxxNULLxxx
    {"TraceModel", TraceModel_Run}, {"TraceModel", TraceModel_Run},  // Corvel-C: the trace model at any accuracy
};

namespace {

uint32_t loop_index(const SkivState *state) {
  return state->Accuracy / 50 + 2 * (state->Variant % SkivVariant_Count);
}

}  // namespace

int Skiv_SelectRunLoop(SkivState *state, uint32_t accuracy) {
  state->Accuracy = accuracy > 99 ? 99 : accuracy;
  state->RunLoop = Skiv_RunLoops[loop_index(state)].loop;
  return RDIError_NoError;
}

uint32_t Skiv_GetAccuracy(const SkivState *state) { return state->Accuracy; }

const char *Skiv_RunLoopName(const SkivState *state) { return Skiv_RunLoops[loop_index(state)].name; }

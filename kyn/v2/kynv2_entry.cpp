// The library's one export (named by Kynv2.def): the SORDI entry table of the
// Kynv2 model, whose vector is the "Kynv2" agent.
#include "kynv2_state.h"
#include "sordi_stub.h"

namespace {

const char kDescription[] = "Kyn Coprocessor with out  built-in support code";

}  // namespace

extern "C" const SORDIVector *QuerySORDI(void) { return Sordi_ModelTable<&kKynv2AgentVector, kDescription>(); }

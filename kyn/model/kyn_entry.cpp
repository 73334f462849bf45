// The library's one export (named by Kyn.def): the SORDI entry table of the
// Kyn model, whose vector is the "KYN" agent.
#include "kyn_state.h"
#include "sordi_stub.h"

namespace {

const char kDescription[] = "Kyn Coprocessor with built-in support code";

}  // namespace

extern "C" const SORDIVector *QuerySORDI(void) { return Sordi_ModelTable<&kKynAgentVector, kDescription>(); }

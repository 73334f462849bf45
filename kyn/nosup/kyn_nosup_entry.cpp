// The library's one export (named by Kyn_nosup.def): the SORDI entry table of the
// Kyn_nosup model, whose vector is the "KYNNOSUP" agent.
#include "kyn_nosup_state.h"
#include "sordi_stub.h"

namespace {

const char kDescription[] = "Kyn Coprocessor with out  built-in support code";

}  // namespace

extern "C" const SORDIVector *QuerySORDI(void) { return Sordi_ModelTable<&kKynNosupAgentVector, kDescription>(); }

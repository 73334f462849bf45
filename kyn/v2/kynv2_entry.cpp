// The library's one export (named by Kynv2.def): the SORDI entry table of the
// Kynv2 model, whose vector is the "Kynv2" agent.
#include "kynv2_state.h"
#include "sordi.h"

namespace {

int is_valid(void) { return 1; }
int version(void) { return SORDI_Version; }
const char *description(void) { return "Kyn Coprocessor with out  built-in support code"; }
const RDI_ProcVec *get_vector(void) { return &kKynv2AgentVector; }

const SORDIVector kTable = {SORDIVector_Size, nullptr, is_valid, nullptr, version, description,
                            get_vector,       nullptr, nullptr,  nullptr, nullptr, nullptr};

}  // namespace

extern "C" const SORDIVector *QuerySORDI(void) { return &kTable; }

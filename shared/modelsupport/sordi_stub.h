// The SORDI entry table of a model library: the table is valid, gives the
// SORDI version, the library's description and its agent vector, and offers
// no other entry.  A model's one export is
//   extern "C" const SORDIVector *QuerySORDI(void) { return Sordi_ModelTable<&kAgentVector, kDescription>(); }
// with its agent vector and a description held in a named character array.
#ifndef QOR_MODELSUPPORT_SORDI_STUB_H
#define QOR_MODELSUPPORT_SORDI_STUB_H

#include "rdi.h"
#include "sordi.h"

template <const RDI_ProcVec *AgentVector, const char *Description>
const SORDIVector *Sordi_ModelTable() {
  static const SORDIVector table = {SORDIVector_Size,
                                    nullptr,
                                    [] { return 1; },
                                    nullptr,
                                    [] { return int(SORDI_Version); },
                                    [] { return Description; },
                                    [] { return AgentVector; },
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};
  return &table;
}

#endif

// The operations of the C++ extension calls that the declaration exports
// build on.
#ifndef TOLVA_DECL_NEIGHBOURS_H
#define TOLVA_DECL_NEIGHBOURS_H

#include <stdint.h>

#include "decl_api.h"
#include "symtab.h"
#include "tolva/records.h"
#include "tolva/values.h"

// ---- C++ extension calls ----
// The address of a variable declaration in an environment.
int dbg_addr_of_decl_spec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state,
                          Dbg_Environment *env);

#endif

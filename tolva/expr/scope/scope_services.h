// What the decoders of scope and breakpoint texts ask of the expression
// evaluator above them: the address an '@' text gives.  The service list
// installs the procedures; with none installed such a text is not available
// (0x1020).
#ifndef TOLVA_SCOPE_SERVICES_H
#define TOLVA_SCOPE_SERVICES_H

#include <stdint.h>

#include "target_records.h"
#include "tolva/records.h"

struct DbgScopeServices {
  // The first word of the value of the expression text in scope (the whole
  // text must be used up).
  int (*expression_address)(DbgProcessorState *state, const char *text, const Dbg_Environment *scope,
                            uint32_t *address);
  // The same with unprefixed names taken as low-level symbols only.
  int (*low_level_address)(DbgProcessorState *state, const char *text, const Dbg_Environment *scope,
                           uint32_t *address);
};

// Installs the procedures (copied); null installs none.
void dbg_install_scope_services(const DbgScopeServices *services);
// The installed procedures; either field may be null.
const DbgScopeServices *dbg_scope_services();

#endif

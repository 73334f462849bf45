// What target control asks of the debugger's "$" variables (a client's Info
// set request stored through its variable; the target-described variables
// freed at shut-down), which the service list installs from the variables' area.
#ifndef TOLVA_VARIABLE_SERVICES_H
#define TOLVA_VARIABLE_SERVICES_H

#include <stdint.h>

#include "target_records.h"

// With none installed a routed request goes to the module and there is
// nothing to free.
struct DbgVariableServices {
  // Stores the word into the debugger variable of that name (with its "$"),
  // as an assignment in the processor's current environment would: true with
  // the store's result in *result, false when there is no such variable.
  bool (*store_word)(DbgProcessorState *state, const char *name, uint32_t word, int *result);
  // Frees the target-described variables of the state's controller.
  void (*free_target_variables)(DbgProcessorState *state);
};

// Installs the procedures (copied); null installs none.
void dbg_install_variable_services(const DbgVariableServices *services);
// The installed procedures; either field may be null.
const DbgVariableServices *dbg_variable_services();

#endif

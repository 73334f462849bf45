// What setting a breakpoint asks of the symbol tables: whether the address
// lies in data (a literal pool) where the client has not yet allowed a
// breakpoint, and the table's note that it now has.  The service list
// installs the symbol area's procedures; with none installed no address is
// data.
#ifndef TOLVA_LITERAL_POOL_SERVICES_H
#define TOLVA_LITERAL_POOL_SERVICES_H

#include <stdint.h>

#include "target_records.h"

struct DbgLiteralPoolServices {
  // True when the low-level symbol at the address, in the table that holds
  // it, marks data and the address is not in that table's set of addresses
  // the client accepted.
  bool (*unaccepted_data_address)(DbgProcessorState *state, uint32_t address);
  // Enters the address into that set: 0, or 0x1005 when it cannot grow.
  int (*accept_data_address)(DbgProcessorState *state, uint32_t address);
};

// Installs the procedures (copied); null installs none.
void dbg_install_literal_pool_services(const DbgLiteralPoolServices *services);
// The installed procedures; either field may be null.
const DbgLiteralPoolServices *dbg_literal_pool_services();

#endif

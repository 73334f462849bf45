// The operations of the C++ extension calls that the declaration exports use,
// while that area is not part of the toolbox's build yet: each answers that
// it is not available (0x103A), so an export that needs one returns that
// code.  The area takes its entries out of this file when it joins the build.
#include "dbg_errors.h"
#include "decl_neighbours.h"

// ---- C++ extension calls ----

int dbg_addr_of_decl_spec(const Dbg_DeclSpec *, uint32_t *, DbgProcessorState *, Dbg_Environment *) {
  return ErrMess_NotImplemented;
}

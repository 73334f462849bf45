// The handler of broken invariants (include/invariant.h).  Every deliverable
// and test program links its own copy from this one source, so a test program
// can make the invariants of the code it links loud without touching the
// product's deliverables.
#include "invariant.h"

#include <stdio.h>
#include <stdlib.h>

#include <atomic>

namespace {

#ifdef NDEBUG
std::atomic<QorInvariantHandler *> installed{nullptr};
#else
std::atomic<QorInvariantHandler *> installed{&QorInvariant_Abort};
#endif

}  // namespace

extern "C" {

QorInvariantHandler *QorInvariant_SetHandler(QorInvariantHandler *handler) { return installed.exchange(handler); }

void QorInvariant_Abort(const char *file, int line, const char *condition) {
  fprintf(stderr, "%s(%d): invariant does not hold: %s\n", file, line, condition);
  fflush(stderr);
  abort();
}

int QorInvariant_Broken(const char *file, int line, const char *condition) {
  QorInvariantHandler *handler = installed.load();
  if (handler) handler(file, line, condition);
  return 0;
}

}  // extern "C"

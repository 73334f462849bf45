// The exports through which the client installs its procedures for image
// loading (the other-byte-order question and the several-image procedures):
// declared in the public interface (tolva/symbols.h).
#ifndef TOLVA_IMAGE_CLIENT_PROCS_H
#define TOLVA_IMAGE_CLIENT_PROCS_H

#include "symtab.h"
#include "tolva/symbols.h"

#endif

// The exports through which the client installs its procedures for image
// loading (the other-byte-order question and the several-image procedures).
#ifndef TOLVA_IMAGE_CLIENT_PROCS_H
#define TOLVA_IMAGE_CLIENT_PROCS_H

#include "symtab.h"

extern "C" {

// Asked with the image order (1 a big-endian image on a little-endian target,
// 0 the other way round) before such an image is read; nonzero accepts it.
int Dbgcpp_Register_Ask_LoadOppositeBytesexImage(DbgProcessorState *state, Dbgcpp_AskOppositeByteOrderProc *ask);

// The overlap procedure, the confirm procedure, and the argument both are
// called with.
void Dbgcpp_InstallMultipleImageCallbacks(DbgProcessorState *state, Dbg_ImageOverlapProc *overlap,
                                          Dbg_ImageConfirmProc *confirm, void *argument);

}  // extern "C"

#endif

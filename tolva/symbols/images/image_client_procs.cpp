// The client's procedures for image loading: the question whether an image of
// the other byte order may be loaded, and the procedures told when a new
// image overlaps one already loaded.
#include "symtab.h"
#include "tolva/symbols.h"

#include "dbg_errors.h"
#include "target_records.h"

extern "C" {

int Dbgcpp_Register_Ask_LoadOppositeBytesexImage(DbgProcessorState *state, Dbgcpp_AskOppositeByteOrderProc *ask) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  state->controller->symbols.ask_opposite_byte_order = ask;
  return 0;
}

void Dbgcpp_InstallMultipleImageCallbacks(DbgProcessorState *state, Dbg_ImageOverlapProc *overlap,
                                          Dbg_ImageConfirmProc *confirm, void *argument) {
  if (!state) return;
  state->symbols.image_overlap = overlap;
  state->symbols.image_confirm = confirm;
  state->symbols.image_callback_arg = argument;
}

}  // extern "C"

// The client's procedures for image loading: the question whether an image of
// the other byte order may be loaded, and the procedures told when a new
// image overlaps one already loaded.
#include "image_client_procs.h"

#include "dbg_errors.h"
#include "dbg_target.h"
#include "symtab_tasks.h"

extern "C" {

int Dbgcpp_Register_Ask_LoadOppositeBytesexImage(DbgProcessorState *state, Dbgcpp_AskOppositeByteOrderProc *ask) {
  DbgControllerImages *images = state ? symtab_controller_images(state->controller, true) : nullptr;
  if (!images) return state && state->controller ? ErrMess_OutOfStore : ErrMess_DeviceNotFound;
  images->ask_opposite_byte_order = ask;
  return 0;
}

void Dbgcpp_InstallMultipleImageCallbacks(DbgProcessorState *state, Dbg_ImageOverlapProc *overlap,
                                          Dbg_ImageConfirmProc *confirm, void *argument) {
  DbgStateImages *images = symtab_state_images(state, true);
  if (!images) return;
  images->image_overlap = overlap;
  images->image_confirm = confirm;
  images->image_callback_arg = argument;
}

}  // extern "C"

// What the controller asks of the layers above it: the set-up of each module
// kind; at start-up and for each new task, registering the end of the
// breakpoint and watchpoint records on the finalisation list; and for the
// text of ErrMess_LastStop, the text of the processor's last stop; for a new
// agent, whether its file is an image the image readers recognise.  The
// service list installs the procedures; with none installed no kind has a
// set-up (every module is refused), nothing is registered and the last stop
// is an unknown state; every agent file is a plain agent image.
#ifndef TOLVA_CONTROLLER_SERVICES_H
#define TOLVA_CONTROLLER_SERVICES_H

#include "module_kinds.h"
#include "target_records.h"
#include "tolva/records.h"

// The one loadable piece of a recognised agent image.
struct DbgAgentImagePiece {
  uint32_t address;  // where it is loaded (its own address)
  uint32_t file_offset;
  uint32_t size;  // its file size, equal to its memory size
};

struct DbgControllerServices {
  // The set-up procedure of a device type (Dbg_DeviceType); null for a kind
  // that has none, whose processor states are then refused.
  DbgKindSetupProc *(*kind_setup)(int device_type);
  // 0, or the failure of the registration.
  int (*register_point_finaliser)(DbgProcessorState *state);
  // Appends the text of a stop reason (DbgState_) to the buffer.
  int (*stop_text)(DbgProcessorState *state, int program_state, Dbg_Buf *buf);
  // Recognises an agent file as an image: 0 with its piece, 157
  // (RDIError_BadAgentImage) for a recognised image of another form, 4147
  // (ErrMess_BadQIF) for a file no image reader recognises, or the failure
  // of opening or reading it.
  int (*agent_image_piece)(DbgProcessorState *state, const char *path, DbgAgentImagePiece *piece);
};

// Installs the procedures (copied); null installs none.
void dbg_install_controller_services(const DbgControllerServices *services);
// The installed procedures; either field may be null.
const DbgControllerServices *dbg_controller_services();

#endif

// The message files of the live controllers: one tag table for the process,
// closed only when the last controller goes and loaded again (with the
// toolbox's own file) when a controller starts after that.
#include "controller_internal.h"
#include "message_file.h"

namespace {

int live_controllers;
bool table_closed;

}  // namespace

void dbg_messages_attach(DbgController *controller) {
  if (controller->messages_attached) return;
  if (table_closed) {
    msg_open_beside_library();
    table_closed = false;
  }
  ++live_controllers;
  controller->messages_attached = 1;
  controller->qorsd_messages = msg_open_named(nullptr, "qorsd");
  controller->qordbg_messages = msg_open_named(nullptr, "qordbg");
}

void dbg_messages_detach(DbgController *controller) {
  if (!controller->messages_attached) return;
  controller->messages_attached = 0;
  controller->qorsd_messages = nullptr;
  controller->qordbg_messages = nullptr;
  if (--live_controllers == 0) {
    msg_close(nullptr);
    table_closed = true;
  }
}

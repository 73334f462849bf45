// What the symbol tables keep in a processor state, a task and the
// controller.
#ifndef TOLVA_SYMTAB_RECORDS_H
#define TOLVA_SYMTAB_RECORDS_H

#include <stdint.h>

#include "tolva/symbols.h"

struct DbgImageNode;

// The processor state's `symbols`: the processor's own "#" table, the flag
// set while an image is loaded, read or reloaded, and the client's
// several-image procedures with their argument.
struct DbgStateSymbols {
  Dbg_SymTable *own_table;
  int32_t loading;
  Dbg_ImageOverlapProc *image_overlap;
  Dbg_ImageConfirmProc *image_confirm;
  void *image_callback_arg;
};

// The task's `symbols`: its symbol tables (the image list), the table loaded
// most recently (or read, when none was loaded), whether the last image
// deallocates stack chunks, and the read-only base of the last image loaded.
struct DbgTaskSymbols {
  DbgImageNode *images;
  Dbg_SymTable *last_image;
  int32_t stack_chunks;
  uint32_t image_ro_base;
};

// The controller's `symbols`: the base image (the "$" table of the
// debugger's variables, which a new task that shares no images starts with),
// the client's question for images of the other byte order, and the
// line-index switch (1 from initialisation: position searches use the
// line-index cache).
struct DbgControllerSymbols {
  Dbg_SymTable *base_image;
  Dbgcpp_AskOppositeByteOrderProc *ask_opposite_byte_order;
  int32_t line_index_switch;
};

#endif

// How symbol tables hang from a processor's task, and the words image loading
// keeps for each controller, task and processor state (last image, loading
// flags, the "#" and "$" tables, the client's procedures for image loading).
#ifndef TOLVA_SYMTAB_TASKS_H
#define TOLVA_SYMTAB_TASKS_H

#include "dbg_target.h"
#include "symtab.h"

extern "C" typedef int Dbgcpp_AskOppositeByteOrderProc(DbgProcessorState *state, int image_order);

struct DbgTaskImages {
  Dbg_SymTable *last_image;      // the table most recently loaded (or read when none was loaded)
  int32_t stack_chunks;          // the image deallocates stack chunks ("_Stack_DeallocateChunks")
  uint32_t image_ro_base;        // read-only base of the last image loaded
};

struct DbgStateImages {
  Dbg_SymTable *symbols;         // the processor's "#" table
  int32_t loading;               // set while an image is loaded, read or reloaded
  int32_t long_operation;        // 1 while an image is loaded; clearing it abandons the load
  Dbg_ImageOverlapProc *image_overlap;
  Dbg_ImageConfirmProc *image_confirm;
  void *image_callback_arg;
};

struct DbgControllerImages {
  Dbg_SymTable *variables_table; // the controller's "$" table
  Dbgcpp_AskOppositeByteOrderProc *ask_opposite_byte_order;
};

// The records of a task, a processor state and a controller.  With make the
// record is made when missing (null only when memory runs out); without it a
// missing record gives null, which reads as all zero.
DbgTaskImages *symtab_task_images(const DbgTask *task, bool make = false);
DbgStateImages *symtab_state_images(const DbgProcessorState *state, bool make = false);
DbgControllerImages *symtab_controller_images(const DbgController *controller, bool make = false);

// Drops the records of a controller, its tasks and their processor states.
void symtab_forget_controller(const DbgController *controller);

// The task's last image; null without a task or image.
Dbg_SymTable *symtab_last_image(const DbgProcessorState *state);
// 0 while the processor's long-operation flag is set.
bool symtab_long_operation(const DbgProcessorState *state);

// The first node of the task's table list; null without a task.
inline DbgImageNode *symtab_task_tables(const DbgProcessorState *state) {
  return state && state->task ? state->task->images : nullptr;
}

// Whether the task's list holds the table.
bool symtab_task_holds(const DbgProcessorState *state, const Dbg_SymTable *table);

#endif

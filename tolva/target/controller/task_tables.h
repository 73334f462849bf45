// How tasks reach the symbol tables of their image lists.  The service list
// installs the symbol-table area's procedures; with none installed a task has
// no tables to share or to delete.
#ifndef TOLVA_TASK_TABLES_H
#define TOLVA_TASK_TABLES_H

#include "target_records.h"

struct DbgTaskTableProcs {
  // Gives a new task its image list from the source task's: with share a
  // copy of the whole list, without it the controller's base image alone,
  // each table's use count raised.  0, or 4101 with nothing taken.
  int (*share_images)(DbgTask *task, const DbgTask *source, int share);
  // Deletes every table of the image list of the state's task.
  void (*delete_images)(DbgProcessorState *state);
};

// Installs the procedures (copied); null installs none.
void dbg_install_task_table_procs(const DbgTaskTableProcs *procs);
// The installed procedures; either field may be null.
const DbgTaskTableProcs *dbg_task_table_procs();

#endif

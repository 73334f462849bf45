// The one record of the symbol-table procedures that task creation and
// deletion call.
#include "task_tables.h"

namespace {

DbgTaskTableProcs installed_procs = {};

}  // namespace

void dbg_install_task_table_procs(const DbgTaskTableProcs *procs) {
  installed_procs = procs ? *procs : DbgTaskTableProcs{};
}

const DbgTaskTableProcs *dbg_task_table_procs() { return &installed_procs; }

// The exported execution requests: go, step, step out and their completion,
// the program arguments, target-call results and forcing a procedure's
// return; declared in the public interface (tolva/execution.h).
#ifndef TOLVA_EXEC_API_H
#define TOLVA_EXEC_API_H

#include "target_records.h"
#include "tolva/execution.h"

#endif

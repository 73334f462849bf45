// What the expression evaluator keeps in the controller.
#ifndef TOLVA_EXPRESSIONS_RECORDS_H
#define TOLVA_EXPRESSIONS_RECORDS_H

#include <stdint.h>

struct Dbg_Value;

// The controller's `expr`: the value-history procedure and its argument, and
// the flag that forbids procedure calls in expressions (no mangled file
// names).
struct DbgControllerExpressions {
  int (*history_proc)(void *arg, int32_t number, Dbg_Value *value);
  void *history_arg;
  int32_t no_mangled_file_names;
};

#endif

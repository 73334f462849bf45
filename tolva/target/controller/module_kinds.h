// The module kinds: for each module type name the set-up procedure that
// fills a processor state's operation slots, its device type and the format
// of its default instance name.
#ifndef TOLVA_MODULE_KINDS_H
#define TOLVA_MODULE_KINDS_H

#include "target_records.h"

// A set-up allocates its kind data (recording its size in the state, which
// owns it), and fills the operation slots.
typedef int DbgKindSetupProc(DbgProcessorState *state);

struct DbgModuleKind {
  char name[8];  // type name; an empty name ends the table
  int device_type;
  const char *default_name;  // formatted with the count of states of the device type
};

// The kinds the table names, and the kind of every other type name.
extern const DbgModuleKind kDbgModuleKinds[];
extern const DbgModuleKind kDbgUnknownModuleKind;

// (The set-up procedure of each device type is the controller services'
// kind_setup.)

// Looks a type name up (case-blind, whole name); null when not in the table.
const DbgModuleKind *dbg_module_kind_setup(const char *type_name);

// Gives a state its device type and default name, runs the kind's set-up and
// checks that every mandatory slot was filled (else 4123).
int dbg_apply_module_kind(DbgProcessorState *state, const DbgModuleKind *kind);

#endif

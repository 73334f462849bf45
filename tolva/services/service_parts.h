// The parts of the service list that this folder answers itself: each adds
// its procedures to the table it serves, leaving the other slots as they are.
#ifndef TOLVA_SERVICE_PARTS_H
#define TOLVA_SERVICE_PARTS_H

#include "break_services.h"
#include "exec_services.h"
#include "kind_services.h"
#include "literal_pool_services.h"

// The module kinds' table: low-level symbols, images and the base type names
// (symbol_kind_services.cpp); environments and stack frames
// (env_kind_services.cpp); the size of a type (value_kind_services.cpp).
void dbg_add_symbol_kind_services(DbgKindServices *services);
void dbg_add_environment_kind_services(DbgKindServices *services);
void dbg_add_value_kind_services(DbgKindServices *services);

// Breakpoints and watchpoints (break_services_install.cpp).
void dbg_add_point_services(DbgPointServices *services);

// Breakpoints in literal pools (literal_pool_symbols.cpp).
void dbg_add_literal_pool_services(DbgLiteralPoolServices *services);

// Execution control (exec_symbol_services.cpp), with the value a procedure
// is made to return (exec_return_value.cpp).
void dbg_add_exec_services(DbgExecServices *services);
int exec_prepare_return(DbgProcessorState *state, Dbg_Environment *env, Dbg_Value *value, DbgReturnPlan *plan);

#endif

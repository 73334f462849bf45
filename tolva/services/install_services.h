// The one list of what the upper layers answer the lower ones: every service
// table of the toolbox, filled from the areas that serve it and installed
// into the layer that asks.
#ifndef TOLVA_INSTALL_SERVICES_H
#define TOLVA_INSTALL_SERVICES_H

#include "break_services.h"
#include "controller_services.h"
#include "exec_services.h"
#include "kind_services.h"
#include "literal_pool_services.h"
#include "scope_services.h"
#include "symtab_services.h"
#include "task_tables.h"
#include "variable_services.h"

// Every service table, each as its layer installs it.  Each holds only
// procedure slots, and the list fills every one of them.
struct DbgServiceTables {
  DbgVariableServices variables;         // the RDI layer's Info requests routed through "$" variables
  DbgLiteralPoolServices literal_pools;  // the RDI layer's breakpoints in literal pools
  DbgControllerServices controller;      // the controller's start-up and result-code texts
  DbgKindServices kinds;                 // the controller, the module kinds and the instruction listing
  DbgTaskTableProcs task_tables;         // task creation and deletion
  DbgSymtabServices symtab;              // symbol tables, image loading and the "$" table
  DbgScopeServices scope;                // the text decoders' '@' addresses
  DbgPointServices points;               // breakpoints and watchpoints
  DbgExecServices exec;                  // execution control and stepping
};

// Fills every table (slots no area serves are left as they are).
void dbg_fill_services(DbgServiceTables *tables);

// Fills the tables and installs each into its layer: what the library's
// start-up does (the first step of Dbg_Initialise), and what a test
// program's session does when it wants the real services.
void dbg_install_services();

#endif

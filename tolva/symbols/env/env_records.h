// What environments keep in a processor state.
#ifndef TOLVA_ENV_RECORDS_H
#define TOLVA_ENV_RECORDS_H

struct DbgEnvRecord;
struct Dbg_SymTable;

// The processor state's `env`: the record of the current environment, the
// current statement's range and the placeholder procedure, kept in the pools
// of the "#" table named beside it (a record of another table is stale).
struct DbgStateEnv {
  DbgEnvRecord *record;
  Dbg_SymTable *record_table;
};

#endif

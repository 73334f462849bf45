// Operations of the text decoder, of values and of the C++ extension calls
// that the declaration exports build on.
#ifndef TOLVA_DECL_NEIGHBOURS_H
#define TOLVA_DECL_NEIGHBOURS_H

#include <stdint.h>

#include "dbg_environment.h"
#include "decl_api.h"
#include "symtab.h"

// ---- The text decoder ----
// Completes an environment from a position (entry mode: a procedure without a
// line stands for its entry address).
int dbg_dec_complete_env(DbgProcessorState *state, Dbg_Environment *env, Dbg_SourcePos *position, int entry_mode);
// Stores the statement entry of a position in the procedure (null when none).
void dbg_dec_find_statement(Dbg_DeclItem *procedure, Dbg_SourcePos *position);
// The innermost procedure holding an address: 0, or 0x1043 when none.
int dbg_dec_proc_of(DbgProcessorState *state, uint32_t address, Dbg_DeclItem **procedure);
// The source position of an address in a procedure.
int dbg_dec_address_to_pos(DbgProcessorState *state, Dbg_DeclItem *procedure, uint32_t address, Dbg_SourcePos *position,
                           Dbg_AddressRange *range, int flag);
// The procedure a procedure position names.
int dbg_dec_procdesc_to_item(DbgProcessorState *state, const Dbg_ProcPos *position, Dbg_DeclItem **item);
// A source position to an address through its file's line information.
int dbg_dec_pos_to_address(DbgProcessorState *state, Dbg_SourcePos *position, uint32_t *address);

// ---- Values ----
extern "C" int Dbg_TypeSize(DbgProcessorState *state, const Dbg_TypeSpec *type, uint32_t *size);

// ---- C++ extension calls ----
// The address of a variable declaration in an environment.
int dbg_addr_of_decl_spec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state, Dbg_Environment *env);
// The source files of a name whose line information holds the line, with
// their compile-unit items, in list order.  *count holds the room and
// receives the number found: 0, 0x103D when more were found than there is
// room for (nothing stored), 0x100E when none, 0x1005 when memory runs out.
int dbg_file_line_addresses(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name, int line,
                            Dbg_SourceFile **files, Dbg_DeclItem **units, int *count);

#endif

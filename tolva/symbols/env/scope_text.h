// Text to scopes and positions: addresses to procedures and source positions
// and back, scope texts, environment and breakpoint texts, qualified names in
// expressions, and the choice between like declarations of several units.
#ifndef TOLVA_SCOPE_TEXT_H
#define TOLVA_SCOPE_TEXT_H

#include <stdint.h>

#include "dbg_environment.h"
#include "decl_api.h"
#include "decl_items.h"
#include "macro_records.h"
#include "symtab.h"
#include "tolva/declarations.h"

// A statement entry of the older debug tables is a macro record (its name,
// line and file are what the statement lookup reads): the macro list nodes
// between a procedure's start and stop node.
typedef DbgMacroRecord DbgStatementEntry;
typedef DbgMacroNode DbgStatementNode;

// The exported text conversions (Dbg_StringToEnv, Dbg_StringToEnvEx,
// Dbg_StringToBreakPos, Dbg_MapAddressRangesForFileRange) are public
// (tolva/declarations.h).

// ---- Address lookups ----
// The first table of the task that holds the address; null when none.
Dbg_SymTable *dbg_dec_symtab_of(DbgProcessorState *state, uint32_t address);
// The innermost procedure of the list (and the procedures nested in each)
// whose own block holds the address; null when none.
Dbg_DeclItem *dbg_dec_block_of(uint32_t address, Dbg_DeclItem *first);
// The innermost procedure holding an address: 0, or 0x1043 when none.
int dbg_dec_proc_of(DbgProcessorState *state, uint32_t address, Dbg_DeclItem **procedure);
// 1 when the procedure holding the address is inlined (flag bit 1) and is not
// *procedure, which it then replaces; else *procedure becomes null and 0.
int dbg_dec_proc_changed(DbgProcessorState *state, uint32_t address, Dbg_DeclItem **procedure);

// ---- Position conversions ----
int dbg_dec_address_to_pos(DbgProcessorState *state, Dbg_DeclItem *procedure, uint32_t address,
                           Dbg_SourcePos *position, Dbg_AddressRange *range, int flag);
int dbg_dec_pos_to_address(DbgProcessorState *state, Dbg_SourcePos *position, uint32_t *address);
void dbg_dec_find_statement(Dbg_DeclItem *procedure, Dbg_SourcePos *position);
// Completes an environment from a position (entry mode: a procedure without a
// line stands for its entry address).
int dbg_dec_complete_env(DbgProcessorState *state, Dbg_Environment *env, Dbg_SourcePos *position, int entry_mode);

// ---- Scopes ----
// Resolves the ':'-separated scope text [text, end) to a procedure-like item.
int dbg_dec_resolve_scope_text(DbgProcessorState *state, const char *text, const char *end, int32_t *activation,
                               Dbg_DeclItem **procedure, Dbg_SymTable *table, Dbg_DeclItem *scope_procedure, int n);
// The same, filling env (the activation too in position mode).
int dbg_dec_resolve_scope(DbgProcessorState *state, char *text, char *end, Dbg_Environment *env, int position_mode,
                          Dbg_SymTable *table, Dbg_DeclItem *scope_procedure, int n);
// The procedure a procedure position names.
int dbg_dec_procdesc_to_item(DbgProcessorState *state, const Dbg_ProcPos *position, Dbg_DeclItem **item);
// A name among procedures, procedure-like items and class scopes.
int dbg_dec_find_scoped(Dbg_SymTable *table, const char *name, Dbg_DeclItem *scope, Dbg_DeclItem **item,
                        Dbg_DeclItem *scope_procedure, int n);

// ---- Lines and files ----
int dbg_dec_find_file_lines(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name, int32_t line,
                            Dbg_SourceFile **file, void **unit_key);
// Empties the last-file cache.
void dbg_dec_clear_line_cache();
// What the line-range cache holds of a table goes when the table goes (the
// cache is cleared).
void symtab_line_ranges_forget(Dbg_SymTable *table);

// ---- Declarations ----
// The lookup of a possibly qualified name in an expression.  member_buffer
// points to a DbgVarItem that receives a member of the class of the scope's
// procedure when the name is one.
int dbg_dec_find_declaration(DbgProcessorState *state, char *text, const Dbg_Environment *scope, char **name_end,
                             Dbg_DeclItem **item, Dbg_Environment *env, int *member_found, void *member_buffer);
int dbg_dec_like_decls(Dbg_DeclItem *a, Dbg_DeclItem *b, int *a_incomplete, int *b_incomplete);
int dbg_dec_types_compatible(const Dbg_TypeSpec *a, const Dbg_TypeSpec *b, int *a_incomplete, int *b_incomplete);
int dbg_dec_same_storage(DbgVarItem *a, DbgVarItem *b);
int dbg_dec_better_decl(DbgProcessorState *state, Dbg_DeclItem *best, Dbg_DeclItem *candidate);
// 1 and the end of a scope-qualified name at the start of the text; 0 when
// the text holds none.
int dbg_dec_scan_qualified_name(const char *text, const char **end);

#endif

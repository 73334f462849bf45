// The high-level side of a symbol table: declaration items, the blocks that
// nest them, the name index that finds them by name, the makers the debug
// readers use and the lookups of names in scopes and environments.
#ifndef TOLVA_DECL_ITEMS_H
#define TOLVA_DECL_ITEMS_H

#include <stdint.h>

#include "tolva/declarations.h"
#include "tolva/records.h"

struct DbgProcessorState;
struct Dbg_SymTable;
struct Dbg_SourceFile;
struct Dbg_Environment;
struct Dbg_Value;
struct Dbg_DeclItem;

// The kinds of an item (DbgDecl_) are public (tolva/declarations.h).

// Flag bits the readers set.
enum : uint32_t {
  DbgDeclFlag_Virtual = 0x1,
  DbgDeclFlag_Inlined = 0x2,
  // A C++ reference variable: its type is the referred type, and its
  // location holds the address of the object it refers to.
  DbgDeclFlag_Reference = 0x8,
  DbgDeclFlag_Protected = 0x10,
  DbgDeclFlag_Private = 0x20,
  DbgDeclFlag_NestedTypes = 0x4000000,  // the scope holds nested types
  DbgDeclFlag_EmptyRange = 0x8000000,   // high pc not above low pc
  DbgDeclFlag_Declaration = 0x10000000,
  DbgDeclFlag_Parameter = 0x20000000,
  DbgDeclFlag_Artificial = 0x40000000
};

// An attribute that Dbgcpp_AttrOfDeclSpec answers from where a declaration
// was read, never a flag bit of the item: a procedure of a C unit (C has no
// overloads, so its name alone names it).
enum : uint32_t { DbgDeclAttr_CProcedure = 0x4 };

// Scope bits (0 to 3) of a variable's storage word.
enum : uint32_t { DbgScope_External = 1, DbgScope_NotExternal = 2, DbgScope_InProcedure = 3, DbgScope_Mask = 0xF };

// Storage classes (bits 4 to 7) and static kinds (bits 8 to 15).
enum : uint32_t {
  DbgStorage_Expression = 0x10,
  DbgStorage_List = 0x20,
  DbgStorage_Register = 0x30,
  DbgStorage_Debugger = 0x40,
  DbgStorage_Accessor = 0x50,
  DbgStorage_Constant = 0x60,
  DbgStorage_ClassMask = 0xF0,
  DbgStorage_Static = 0x100,
  DbgStorage_StaticAddress = 0x200,
  DbgStorage_FrameOffset = 0x300,
  DbgStorage_StackOffset = 0x400,
  DbgStorage_FrameRegister = 0x500,
  DbgStorage_KindMask = 0xFF00
};

struct Dbg_Block {
  Dbg_Block *next;  // the next block of the same owner
  Dbg_Block *enclosing;
  int32_t block_number;
  Dbg_DeclItem *owner;         // the procedure or class scope
  Dbg_DeclItem *procedures;    // procedures and procedure-like items declared here
  Dbg_DeclItem *declarations;  // variables, type names, enumerators and class scopes
  uint32_t start;
  uint32_t end;  // the address after the last
  Dbg_DeclItem **procedure_tail;
  Dbg_DeclItem **declaration_tail;
};

struct Dbg_DeclItem {
  Dbg_DeclItem *same_name;  // the next (older) item of the same name
  Dbg_Block *scope;         // null for a $root item
  Dbg_SymTable *table;
  Dbg_DeclItem *scope_link;  // the next item of the same block list
  int32_t kind;
  const char *name;
  Dbg_TypeSpec type;
  uint32_t position;  // (file << 16) | line as the reader set it
  uint32_t flags;
};

// The text area the printer hands a print procedure (Dbg_PrintProc, public:
// tolva/records.h), in bytes.
enum { DbgPrintProcTextSize = 256 };

// Bits of a variable item's `tail` word: the records laid out behind it.
enum : uint32_t { DbgVarTail_Print = 0x1 };

// A variable item.  Almost no variable has a print procedure, so the item
// leaves it out: an item given one is a DbgVarPrintItem and says so in `tail`
// (read it with dbg_hl_var_print_proc and dbg_hl_var_print_arg).
struct DbgVarItem : Dbg_DeclItem {
  uint32_t storage;          // scope bits, class and static kind
  uint32_t scope_start;      // in scope from block start + this offset
  uint32_t cached_location;  // a location list's extent to the end of its section
  uint32_t tail;             // DbgVarTail_ bits; 0 for a plain item
  uintptr_t location[2];     // first and second location words
};

// A variable item with its print procedure behind it.
struct DbgVarPrintItem : DbgVarItem {
  Dbg_PrintProc *print_proc;
  uintptr_t print_arg;  // 0 without a print procedure
};

// The sizes the layouts above give in the two Windows configurations: a
// debug reader makes these items by the hundred thousand, so a field added
// or a hole opened shows here first.
static_assert(sizeof(void *) == 8
                  ? sizeof(Dbg_DeclItem) == 72 && sizeof(DbgVarItem) == 104 && sizeof(DbgVarPrintItem) == 120
                  : sizeof(Dbg_DeclItem) == 40 && sizeof(DbgVarItem) == 64 && sizeof(DbgVarPrintItem) == 72,
              "declaration item layout");

// A variable's print procedure and its argument (null and 0 when none).
inline Dbg_PrintProc *dbg_hl_var_print_proc(const DbgVarItem *item) {
  return item->tail & DbgVarTail_Print ? static_cast<const DbgVarPrintItem *>(item)->print_proc : nullptr;
}
inline uintptr_t dbg_hl_var_print_arg(const DbgVarItem *item) {
  return item->tail & DbgVarTail_Print ? static_cast<const DbgVarPrintItem *>(item)->print_arg : 0;
}

struct DbgProcItem : Dbg_DeclItem {
  Dbg_Block block;
  Dbg_DeclItem *class_scope;  // the class a member function was read in
  // Copies of one function (its out-of-line copies and the calls inlined
  // elsewhere) name the abstract instance they were made from, hidden,
  // which names the copy that stands for the function in lookups by name:
  // its out-of-line copy when there is one.  Null for other procedures.
  DbgProcItem *origin;
  DbgProcItem *stand_in;
  uint32_t entry;  // -1 for $root
  Dbg_SourceFile *file;
  void *stop_node;  // statement nodes of the older tables
  void *start_node;
  int32_t argument_count;
  uint32_t build_number;  // of the producing compiler (compile-unit items)
  int32_t return_count;   // -1 when the return addresses are not known
  uint32_t returns[1];    // return_count of them
};

struct DbgClassItem : Dbg_DeclItem {
  Dbg_Block block;  // the members
  uint32_t words[7];
};

struct DbgEnumeratorItem : Dbg_DeclItem {
  int32_t value;
};

// ---- The name index ----

enum { DbgNames_Buckets = 1017 };

struct DbgNameNode {
  DbgNameNode *next;
  Dbg_DeclItem *newest;  // the newest item of the name
  const char *name;
  uint32_t hash;            // llsym_hash of the name: most names of a chain differ in it
  DbgNameNode *sized_next;  // chain in the array's sized table
};

// A table of the nodes of one bucket array sized for their count (slot =
// hash modulo a power of two), so that making an item does not walk a long
// bucket chain.  `slots` is null until the first node, and for good once
// memory ran out for it (`failed`); the bucket chains stay the index.
struct DbgNameSized {
  DbgNameNode **slots;
  uint32_t slot_count;
  uint32_t count;
  int32_t failed;
};

struct mempool;

struct Dbg_NameIndex {
  DbgNameNode *scopes[DbgNames_Buckets];        // procedures, procedure-like items, class scopes
  DbgNameNode *declarations[DbgNames_Buckets];  // variables, type names, enumerators
  DbgProcItem *root;                            // the $root item
  DbgNameSized sized[2];                        // of scopes, of declarations
  // The items, name nodes and type-name records, zero-filled pieces of one pool:
  // none is freed alone, all go with the index (a debug reader makes tens of
  // thousands, and a heap call each was a good part of its time).
  mempool *pieces;
};

// Whether an item is a table's $root item.
inline bool dbg_hl_is_root(const Dbg_DeclItem *item) { return item && !item->scope; }
// The procedure or class scope whose block declares the item (null for $root).
inline Dbg_DeclItem *dbg_hl_owner(const Dbg_DeclItem *item) {
  return item && item->scope ? item->scope->owner : nullptr;
}
// The block of a procedure-like item or class scope; null for other kinds.
Dbg_Block *dbg_hl_block_of(Dbg_DeclItem *item);

// Makes the table's name index with its $root item: 0 or 0x1005.
int dbg_hl_new_name_index(Dbg_SymTable *table);
// Frees every item of the index (its pool) and the index.
void dbg_hl_free_name_index(Dbg_SymTable *table);
// The table's $root item (null for a table without a name index).
DbgProcItem *dbg_hl_root(const Dbg_SymTable *table);

// ---- Makers (items from the index's pool; null when memory runs out) ----
DbgProcItem *dbg_hl_new_proc(Dbg_SymTable *table, const char *name, Dbg_Block *block, int32_t return_count,
                             Dbg_TypeSpec type);
DbgVarItem *dbg_hl_new_var(Dbg_SymTable *table, const char *name, Dbg_Block *block, const Dbg_Value *descriptor,
                           uint32_t storage);
DbgClassItem *dbg_hl_new_class(Dbg_SymTable *table, const char *name, Dbg_Block *block, Dbg_TypeSpec type);
// Makes the record (when given) a type-name item, else a new one.
Dbg_DeclItem *dbg_hl_new_typename(Dbg_SymTable *table, const char *name, Dbg_Block *block, Dbg_TypeSpec type,
                                  Dbg_DeclItem *record);
DbgEnumeratorItem *dbg_hl_new_enumerator(Dbg_SymTable *table, const char *name, Dbg_Block *block, Dbg_TypeSpec type,
                                         int32_t value);
// A zeroed record that a reader may later hand to dbg_hl_new_typename; it
// goes with the table's items whether or not it was made an item.
Dbg_DeclItem *dbg_hl_new_typename_record(Dbg_SymTable *table);

// Gives a function a new name: its abstract instance and every copy made
// from it (the name a symbol tells once an out-of-line copy is read); false
// when memory runs out, the items keeping the old name.
bool dbg_hl_rename_function(Dbg_SymTable *table, DbgProcItem *origin, const char *name);
// Whether lookups by name pass the procedure over: a copy of a function
// that another copy stands for.
bool dbg_hl_is_other_copy(const Dbg_DeclItem *item);
// Visits every procedure (kind DbgDecl_Procedure) of the procedure's
// function: each copy of it, or the procedure alone when it is no copy.
void dbg_hl_each_copy(DbgProcItem *procedure, void (*visit)(DbgProcItem *copy, void *arg), void *arg);

// ---- Lookups ----

// Among the items of the name in one hash array of a name index (kind
// nonzero, block owned by owner, any owner when null, a function's copies
// counted once), newest first: the n-th (n > 0), or the only one (n == 0:
// 0x103D when there is a second, *item holding the newest); 0x101A when
// none.  A name with template arguments that no item has exactly is
// compared without regard to blanks ("Ring<int,8>" names "Ring<int, 8>").
int dbg_hl_find_item(const char *name, const Dbg_DeclItem *owner, Dbg_DeclItem **item, DbgNameNode *const *buckets,
                     int n);
// The name as seen from an environment (blocks innermost outwards, or the
// environment's procedure as owner, then the line as a tie-break).
int dbg_hl_find_in_env(const char *name, const Dbg_Environment *env, Dbg_DeclItem **item);

#endif

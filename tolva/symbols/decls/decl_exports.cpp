// The exports that answer questions about one declaration handle: its name,
// type, kind, storage class, argument count and source file.
#include "decl_api.h"
#include "symtab.h"
#include "type_records.h"

namespace {

// Storage classes as the client sees them, by bits 4 to 15 of the storage word.
struct ClientClass {
  uint32_t storage;
  int client_class;
};

// Several storage kinds share a client class: constants and statics both give 1, and the three
// frame and stack kinds give 3.
const ClientClass kClientClasses[] = {
    {DbgStorage_Constant, 1},    {DbgStorage_Static, 1},      {DbgStorage_StaticAddress, 2},
    {DbgStorage_FrameOffset, 3}, {DbgStorage_StackOffset, 3}, {DbgStorage_FrameRegister, 3},
};

// Folds a null handle and a handle without an item into one null, so the exports below need a
// single test.
const Dbg_DeclItem *item_of(const Dbg_DeclSpec *decl) { return decl ? decl->item : nullptr; }

// Accepts null, and must hold before an item is cast to DbgProcItem.
bool is_procedure(const Dbg_DeclItem *item) {
  return item && (item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike ||
                  item->kind == DbgDecl_OpenProcedure);
}

const Dbg_SourceFile *file_of(const Dbg_DeclItem *item) {
  return is_procedure(item) ? static_cast<const DbgProcItem *>(item)->file : nullptr;
}

}  // namespace

extern "C" {

const char *Dbg_NameOfDeclSpec(const Dbg_DeclSpec *decl) {
  const Dbg_DeclItem *item = item_of(decl);
  return item ? item->name : nullptr;
}

// Without an item the type becomes void, so the caller's record is still set.
void Dbg_TypeSpecOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_TypeSpec *type) {
  const Dbg_DeclItem *item = item_of(decl);
  if (type) *type = item ? item->type : dbg_primitive_type(DbgPrim_Void);
}

int Dbg_SortOfDeclSpec(const Dbg_DeclSpec *decl) {
  const Dbg_DeclItem *item = item_of(decl);
  return item ? item->kind : 0;
}

int Dbg_StgClassOfDeclSpec(const Dbg_DeclSpec *decl) {
  const Dbg_DeclItem *item = item_of(decl);
  if (!item || item->kind != DbgDecl_Variable) return 0;
  uint32_t storage = static_cast<const DbgVarItem *>(item)->storage;
  // Scope bits win over the table and are returned as they stand in the storage word, not
  // translated to a small class number.
  if (storage & DbgScope_Mask) return int(storage & DbgScope_Mask);
  // Drops all other bits, because the table is matched by equality: a word whose remaining bits
  // equal DbgStorage_StaticAddress gives 2, and an unlisted combination gives 0.
  uint32_t kind = storage & (DbgStorage_ClassMask | DbgStorage_KindMask);
  for (const ClientClass &entry : kClientClasses)
    if (entry.storage == kind) return entry.client_class;
  return 0;
}

// Compares only the first location word. A result of 0 also covers a missing item or one that is
// not a variable.
int Dbg_VarsAtSameAddress(const Dbg_DeclSpec *a, const Dbg_DeclSpec *b) {
  const Dbg_DeclItem *first = item_of(a);
  const Dbg_DeclItem *second = item_of(b);
  if (!first || !second || first->kind != DbgDecl_Variable || second->kind != DbgDecl_Variable) return 0;
  return static_cast<const DbgVarItem *>(first)->location[0] == static_cast<const DbgVarItem *>(second)->location[0]
             ? 1
             : 0;
}

// Gives 0 both for a procedure without arguments and for an item that is no procedure.
int Dbg_ArgCountOfDeclSpec(const Dbg_DeclSpec *decl) {
  const Dbg_DeclItem *item = item_of(decl);
  return is_procedure(item) ? static_cast<const DbgProcItem *>(item)->argument_count : 0;
}

int Dbg_VarsDecribedForDeclSpec(const Dbg_DeclSpec *decl) {
  const Dbg_SourceFile *file = file_of(item_of(decl));
  // Bit 0x2 of the source file's flags holds the answer; items other than procedures have no file
  // here and give 0.
  return file && (file->flags & 0x2) ? 1 : 0;
}

const char *Dbg_FileNameOfDeclSpec(const Dbg_DeclSpec *decl) {
  const Dbg_SourceFile *file = file_of(item_of(decl));
  return file ? file->name : nullptr;
}

void Dbg_PrimitiveTypeToTypeSpec(Dbg_TypeSpec *type, int code) {
  if (type) *type = dbg_primitive_type(code);
}

int Dbg_TypeIsIntegral(const Dbg_TypeSpec *type) {
  if (!type) return 0;
  if (type->sort == DbgSort_Enumeration) return 1;
  // The unsigned cast lets one comparison check both ends of the range: codes 0 to 9 pass, 10
  // fails, and -1 becomes 4294967295 and fails.
  return type->sort == DbgSort_Primitive && uint32_t(type->detail) < 10 ? 1 : 0;
}

int Dbg_TypeIsPointer(const Dbg_TypeSpec *type) {
  // A function sort is refused even when its pointer depth is not zero.
  return type && type->pointer_depth != 0 && type->sort != DbgSort_Function ? 1 : 0;
}

int Dbg_TypeIsFunction(const Dbg_TypeSpec *type) {
  return type && type->sort == DbgSort_Primitive && type->detail == uintptr_t(DbgPrim_Function) ? 1 : 0;
}

}  // extern "C"

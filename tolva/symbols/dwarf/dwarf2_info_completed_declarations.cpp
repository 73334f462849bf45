// DW_AT_specification: the name and type of the declaration an entry
// completes, qualified by the classes the declaration lies in, or an
// unresolved name when the declaration has not been read.
#include <stdio.h>
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

// Finds the name and type for an entry that completes an earlier declaration. The declaration map
// is asked for the referenced offset; a declaration owned by a class gets a name built from its
// chain of class scopes, and any other keeps its own. When the map has nothing, a made-up name
// with type void is returned along with a warning, and the call still succeeds.
enum { MaxClassDepth = 64 };

const char *const kUnnamed = "<NULL>";

bool starts_with(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// The member's own name as a qualified name spells it.
void member_name(const Dbg_DeclItem *declaration, const Dbg_DeclItem *owner, const char **first,
                 const char **second) {
  const char *name = declaration->name ? declaration->name : kUnnamed;
  const char *class_name = owner->name ? owner->name : kUnnamed;
  *second = nullptr;
  // The text after these prefixes is dropped. In class Foo, "__ct__" gives "Foo", "__dt__" gives
  // "~" and "Foo", and "__as__" gives "operator=". Only the destructor uses the second part.
  if (starts_with(name, "__ct__")) {
    *first = class_name;
  } else if (starts_with(name, "__dt__")) {
    *first = "~";
    *second = class_name;
  } else if (starts_with(name, "__as__")) {
    *first = "operator=";
  } else {
    *first = name;
  }
}

// "C1::C2::...::member" for a declaration inside class scopes, innermost last.
const char *qualified_name(Dbg_SymTable *table, const Dbg_DeclItem *declaration, int *class_count) {
  // Filled from the innermost class outwards, so classes[0] is the direct owner. The caller must
  // have checked that this owner is a class scope, or classes[0] would be read unset. Beyond 64
  // levels the outermost classes are left out of the name.
  const Dbg_DeclItem *classes[MaxClassDepth];
  int count = 0;
  for (const Dbg_DeclItem *scope = dbg_hl_owner(declaration);
       scope && scope->kind == DbgDecl_ClassScope && count < MaxClassDepth; scope = dbg_hl_owner(scope))
    classes[count++] = scope;
  *class_count = count;
  const char *first = nullptr;
  const char *second = nullptr;
  member_name(declaration, classes[0], &first, &second);

  size_t length = strlen(first) + (second ? strlen(second) : 0);
  for (int i = 0; i < count; ++i) length += strlen(classes[i]->name ? classes[i]->name : kUnnamed) + 2;
  if (length > 0xFFFFFFu) return nullptr;
  char *piece = static_cast<char *>(symtab_alloc_uncleared(table, uint32_t(length + 2)));
  if (!piece) return nullptr;
  // Keeps only the low 8 bits, so a length of 300 is stored as 44. The returned pointer skips this
  // byte.
  piece[0] = char(uint8_t(length));
  char *text = piece + 1;
  for (int i = count - 1; i >= 0; --i) {
    const char *name = classes[i]->name ? classes[i]->name : kUnnamed;
    size_t size = strlen(name);
    memcpy(text, name, size);
    memcpy(text + size, "::", 2);
    text += size + 2;
  }
  // The memcpy calls above write no closing zero; strcpy supplies it, and strcat depends on it.
  strcpy(text, first);
  if (second) strcat(text, second);
  return piece + 1;
}

}  // namespace

int dbgread_specification(DbgreadReader *reader, uint32_t offset, uint32_t address, const char **name,
                          Dbg_TypeSpec *type, Dbg_DeclItem **declaration, int *nested) {
  dbgread_context &info = reader->info;
  *nested = 0;
  *declaration = nullptr;
  void *found = nullptr;
  if (dbgread_decl_map_lookup(info.decl_map, offset, &found, nullptr, nullptr) == 0 && found) {
    Dbg_DeclItem *item = static_cast<Dbg_DeclItem *>(found);
    *declaration = item;
    *type = item->type;
    const Dbg_DeclItem *owner = dbg_hl_owner(item);
    if (owner && owner->kind == DbgDecl_ClassScope) {
      // Counts the enclosing classes: A::f gives 1 and is not nested, A::B::f gives 2 and is.
      int classes = 0;
      *name = qualified_name(info.table, item, &classes);
      if (!*name) return ErrMess_OutOfStore;
      *nested = classes >= 2 ? 1 : 0;
    } else {
      *name = item->name;
    }
    return 0;
  }

  char text[64];
  // The fixed text takes 35 characters and a 32-bit address at most 8 hex digits, so the result
  // fits in 64 bytes.
  snprintf(text, sizeof text, "Unresolved::DW_AT_specification::0x%lx", (unsigned long)address);
  *name = dbgread_pool_string(info.table, text);
  if (!*name) return ErrMess_OutOfStore;
  *type = dbg_primitive_type(DbgPrim_Void);
  // Only a reference to a position not read yet points forward; one that
  // points back names an entry that declares nothing the reader keeps.
  if (offset >= reader->entry_offset) {
    dbgread_report(reader, ErrMess_DwarfForwardRef,
                   "WARNING: DW_AT_specification before file position 0x%lx points to invalid (forward) file "
                   "position 0x%lx - symbol at address 0x%lx published as 'void %s(void)'\n",
                   (unsigned long)info.offset, (unsigned long)offset, (unsigned long)address, *name);
  } else {
    dbgread_report(reader, ErrMess_DwarfForwardRef,
                   "WARNING: DW_AT_specification before file position 0x%lx points to file position 0x%lx, "
                   "which holds no declaration - symbol at address 0x%lx published as 'void %s(void)'\n",
                   (unsigned long)info.offset, (unsigned long)offset, (unsigned long)address, *name);
  }
  // The unresolved case also returns 0; the caller can tell it by the declaration, which is still
  // null.
  return 0;
}

// The demangler's tables: operator codes and the class names it can write
// abbreviated.
#ifndef QOR_UNMANGLE_TABLES_H
#define QOR_UNMANGLE_TABLES_H

#include <stddef.h>

namespace unmangle_tables {

struct OperatorCode {
  const char *code;  // the letters after "__" in a member name
  const char *text;  // written after "operator"
};

struct Abbreviation {
  const char *mangled;  // the whole class name as it is mangled
  const char *written;
  int flags;  // one of these flag bits must be set
};

// The operator's text for the code [code, code + length), or NULL.
const char *operator_text(const char *code, size_t length);

// The short name of the class [name, name + length) under the flags, or NULL.
const char *abbreviation_of(const char *name, size_t length, int flags);

}  // namespace unmangle_tables

#endif

// The C++ name demangler: turns the double-underscore mangled names of the
// compiler's symbols into readable text, leaving parts out by flags.
#ifndef QOR_UNMANGLE_H
#define QOR_UNMANGLE_H

#include "tolva/utilities.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The flags and the demangler itself (unmangle3) are exports of the library
 * (tolva/utilities.h). */

/* The longest demangled text and the deepest nesting of types that are
 * accepted; a name beyond either is malformed. */
enum { Unmangle_MaxText = 8192, Unmangle_MaxDepth = 32 };

/* The buffer when the name demangled and fitted; otherwise the name itself
 * (with Unmangle_ClassOnly, an empty text when the name did not demangle). */
const char *unmangle3_or_name(const char *name, char *buffer, int size, int flags);

/* The qualified name (namespaces and classes joined by "::", no parameters)
 * of a symbol of a standard C++ compiler, mangled by the common C++ ABI:
 * "_ZN4geom5scaleERK3Vecf" gives "geom::scale", "_ZN5Shape5countE"
 * "Shape::count", a constructor or destructor the class name (with '~').
 * 1 when the name is such a nested name and its text fitted the buffer;
 * 0 for any other name, or one with parts this reading does not take
 * (template arguments, operators, abbreviations). */
int unmangle_standard_scope(const char *name, char *buffer, int size);

/* A name a compiler's debug data gives without its namespaces (and, at
 * most, with its classes: "Vec::operator*", "largest<int>"), qualified as
 * the symbol of the same procedure qualifies it: the namespaces and classes
 * the symbol names in front of the name's first component are put in front
 * of the name ("_ZNK4geom3VecmlERKS0_" and "Vec::operator*" give
 * "geom::Vec::operator*").  The symbol's components that this reading takes
 * (those of unmangle_standard_scope) must be the name's own as far as they
 * go, and, when it takes all of them, as many.  1 when the symbol puts at
 * least one component in front and the text fitted the buffer; 0
 * otherwise. */
int unmangle_standard_qualify(const char *symbol, const char *name, char *buffer, int size);

#ifdef __cplusplus
}
#endif

#endif

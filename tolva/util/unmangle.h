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

#ifdef __cplusplus
}
#endif

#endif

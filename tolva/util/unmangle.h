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

#ifdef __cplusplus
}
#endif

#endif

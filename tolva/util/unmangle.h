// The C++ name demangler: turns the double-underscore mangled names of the
// compiler's symbols into readable text, leaving parts out by flags.
#ifndef QOR_UNMANGLE_H
#define QOR_UNMANGLE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Flags: a set bit leaves the part out, except the two abbreviation flags. */
enum {
  UNMANGLE_NO_QUALIFICATION = 0x01,   /* no class qualification before the member name */
  UNMANGLE_NO_STATIC = 0x02,          /* no "static " for static members */
  UNMANGLE_NO_PARAMETERS = 0x04,      /* no parameter list (nor parenthesised template arguments) */
  UNMANGLE_ABBREVIATE_STRINGS = 0x08, /* the standard string and stream class templates abbreviated */
  UNMANGLE_ABBREVIATE_COMPLEX = 0x10, /* those and the complex class templates abbreviated */
  UNMANGLE_CLASS_ONLY = 0x20,         /* only the class: no member name and no "::" after the class */
  UNMANGLE_NO_TEMPLATE_ARGUMENTS = 0x40 /* no template arguments after the member name */
};

/* The longest demangled text and the deepest nesting of types that are
 * accepted; a name beyond either is malformed. */
enum { UNMANGLE_MAX_TEXT = 8192, UNMANGLE_MAX_DEPTH = 32 };

/* Demangles the name into the buffer.  Answers the length of the full
 * demangled text plus 1, or 0 when the name is not in the mangled form or is
 * malformed.  When the answer exceeds the size the text did not fit: the
 * buffer then holds as much as fitted and a terminator in its last byte. */
int unmangle3(const char *name, char *buffer, int size, int flags);

/* The buffer when the name demangled and fitted; otherwise the name itself
 * (with UNMANGLE_CLASS_ONLY, an empty text when the name did not demangle). */
const char *unmangle3_or_name(const char *name, char *buffer, int size, int flags);

#ifdef __cplusplus
}
#endif

#endif

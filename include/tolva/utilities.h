/* tolva.dll's exports of its utility library: message files, file names in
 * four styles, and the C++ name demangler.  (The configuration-tree exports
 * are those of toolconf.h.) */
#ifndef QOR_TOLVA_UTILITIES_H
#define QOR_TOLVA_UTILITIES_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Message files ---- */

/* Loads a message file and enters its entries into the tag table (a tag of a
 * later file replaces the same tag of an earlier one).  Returns the file's text
 * as a handle, NULL when the file could not be loaded. */
void *msg_open(const char *path);
/* Frees every loaded file and the tag table; the handle is not used. */
void msg_close(void *handle);

/* ---- File names ---- */

/* Name styles (the style byte and the style argument of fname_unparse). */
enum {
  Fname_StyleDot = 1,       /* '.' separators, '$' root, '^' parent, '@' current */
  Fname_StyleBackslash = 2, /* the host's: '\' separators, "C:" and "\\server" roots */
  Fname_StyleSlash = 3,     /* '/' separators */
  Fname_StyleColon = 4,     /* ':' separators, "Volume:" root, "::" parent */
  Fname_StyleMask = 0x07,
  Fname_StyleRooted = 0x08,  /* in the style byte: the name is rooted */
  Fname_DirectoryForm = 0x10 /* in fname_unparse's style: write the name as a directory */
};

/* Flags of a split name. */
enum {
  Fname_Rooted = 0x08,
  Fname_HasSeparator = 0x10, /* the name has a directory separator */
  Fname_BarePrefix = 0x20,   /* the root ends in ':' and no separator follows it */
  Fname_RootSlash = 0x40     /* the root is followed by '/' */
};

/* A split name.  The pointers point into the caller's name, which must
 * outlive the parts. */
typedef struct fname_parts {
  const char *root; /* start of the root, or NULL */
  const char *dir;  /* start of the directory part, or NULL */
  const char *name; /* start of the leaf name */
  const char *ext;  /* start of the extension (after its dot), or NULL */
  uint8_t root_length;
  uint8_t dir_length;  /* without the separator that ends it */
  uint8_t name_length; /* without the dot and extension */
  uint8_t ext_length;
  uint8_t flags;       /* Fname_Rooted, Fname_HasSeparator, ... */
  uint8_t style;       /* style (low three bits) and Fname_StyleRooted; preset to
                          the style to assume before a split */
  char separator;      /* the separator of the style the name was split in */
  uint8_t leaf_offset; /* written by fname_unparse: output length before the leaf */
} fname_parts;

static_assert(sizeof(fname_parts) == QOR_TOLVA_LAYOUT(24, 40), "fname_parts is four pointers and eight bytes");
static_assert(offsetof(fname_parts, dir) == QOR_TOLVA_LAYOUT(4, 8), "fname_parts.dir");
static_assert(offsetof(fname_parts, name) == QOR_TOLVA_LAYOUT(8, 16), "fname_parts.name");
static_assert(offsetof(fname_parts, ext) == QOR_TOLVA_LAYOUT(12, 24), "fname_parts.ext");
static_assert(offsetof(fname_parts, root_length) == QOR_TOLVA_LAYOUT(16, 32), "fname_parts.root_length");
static_assert(offsetof(fname_parts, dir_length) == QOR_TOLVA_LAYOUT(17, 33), "fname_parts.dir_length");
static_assert(offsetof(fname_parts, name_length) == QOR_TOLVA_LAYOUT(18, 34), "fname_parts.name_length");
static_assert(offsetof(fname_parts, ext_length) == QOR_TOLVA_LAYOUT(19, 35), "fname_parts.ext_length");
static_assert(offsetof(fname_parts, flags) == QOR_TOLVA_LAYOUT(20, 36), "fname_parts.flags");
static_assert(offsetof(fname_parts, style) == QOR_TOLVA_LAYOUT(21, 37), "fname_parts.style");
static_assert(offsetof(fname_parts, separator) == QOR_TOLVA_LAYOUT(22, 38), "fname_parts.separator");
static_assert(offsetof(fname_parts, leaf_offset) == QOR_TOLVA_LAYOUT(23, 39), "fname_parts.leaf_offset");

/* Splits a name; the style byte of the parts holds the style to assume.
 * `extensions` is a blank-separated list of the words that count as
 * extensions in the dot style (may be NULL).  Returns 0, or -1 when the name
 * is NULL or a part is longer than 255 characters (the parts are then
 * cleared: such a name is refused, never cut). */
int fname_nparse(const char *name, const char *extensions, fname_parts *parts);

/* Writes the parts as a name in the output style (low three bits, 0 meaning
 * the host's style: the backslash style on Windows, the slash style on POSIX
 * hosts; Fname_DirectoryForm asks for the directory form) and
 * sets the parts' leaf offset.  Returns the length written without the
 * terminator, or -1 when the name and its terminator do not fit the buffer
 * (the buffer then holds as much as fitted, terminated in its last byte) or
 * the style is unknown (the buffer then holds an empty text). */
int fname_unparse(fname_parts *parts, int style, char *buffer, size_t size);

/* ---- The C++ name demangler ---- */

/* Flags: a set bit leaves the part out, except the two abbreviation flags. */
enum {
  Unmangle_NoQualification = 0x01,    /* no class qualification before the member name */
  Unmangle_NoStatic = 0x02,           /* no "static " for static members */
  Unmangle_NoParameters = 0x04,       /* no parameter list (nor parenthesised template arguments) */
  Unmangle_AbbreviateStrings = 0x08,  /* the standard string and stream class templates abbreviated */
  Unmangle_AbbreviateComplex = 0x10,  /* those and the complex class templates abbreviated */
  Unmangle_ClassOnly = 0x20,          /* only the class: no member name and no "::" after the class */
  Unmangle_NoTemplateArguments = 0x40 /* no template arguments after the member name */
};

/* Demangles the name into the buffer.  Answers the length of the full
 * demangled text plus 1, or 0 when the name is not in the mangled form or is
 * malformed.  When the answer exceeds the size the text did not fit: the
 * buffer then holds as much as fitted and a terminator in its last byte. */
int unmangle3(const char *name, char *buffer, int size, int flags);

#ifdef __cplusplus
}
#endif

#endif

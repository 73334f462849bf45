/* File names in four styles: splitting a name into root, directory, leaf name
 * and extension, and writing split parts back in any style. */
#ifndef QOR_FNAME_H
#define QOR_FNAME_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Name styles (the style byte and the style argument of fname_unparse). */
enum {
  FNAME_STYLE_DOT = 1,       /* '.' separators, '$' root, '^' parent, '@' current */
  FNAME_STYLE_BACKSLASH = 2, /* the host's: '\' separators, "C:" and "\\server" roots */
  FNAME_STYLE_SLASH = 3,     /* '/' separators */
  FNAME_STYLE_COLON = 4,     /* ':' separators, "Volume:" root, "::" parent */
  FNAME_STYLE_MASK = 0x07,
  FNAME_STYLE_ROOTED = 0x08, /* in the style byte: the name is rooted */
  FNAME_DIRECTORY_FORM = 0x10 /* in fname_unparse's style: write the name as a directory */
};

/* Flags of a split name. */
enum {
  FNAME_ROOTED = 0x08,
  FNAME_HAS_SEPARATOR = 0x10, /* the name has a directory separator */
  FNAME_BARE_PREFIX = 0x20,   /* the root ends in ':' and no separator follows it */
  FNAME_ROOT_SLASH = 0x40     /* the root is followed by '/' */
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
  uint8_t flags;       /* FNAME_ROOTED, FNAME_HAS_SEPARATOR, ... */
  uint8_t style;       /* style (low three bits) and FNAME_STYLE_ROOTED; preset to
                          the style to assume before a split */
  char separator;      /* the separator of the style the name was split in */
  uint8_t leaf_offset; /* written by fname_unparse: output length before the leaf */
} fname_parts;

/* The parts with four byte offsets from a base address in place of the four
 * pointers (FNAME_NO_PART for a NULL pointer), then the eight bytes from the
 * lengths on. */
typedef struct fname_compact {
  uint8_t root_offset;
  uint8_t dir_offset;
  uint8_t name_offset;
  uint8_t ext_offset;
  uint8_t root_length;
  uint8_t dir_length;
  uint8_t name_length;
  uint8_t ext_length;
  uint8_t flags;
  uint8_t style;
  char separator;
  uint8_t leaf_offset;
} fname_compact;

enum { FNAME_NO_PART = 0xFF };

#if defined(__cplusplus)
static_assert(sizeof(fname_parts) == 4 * sizeof(void *) + 8, "fname_parts is four pointers and eight bytes");
static_assert(sizeof(fname_compact) == 12, "fname_compact is twelve bytes");
#endif

/* Splits a name; the style byte of the parts holds the style to assume.
 * `extensions` is a blank-separated list of the words that count as
 * extensions in the dot style (may be NULL).  Returns 0, or -1 when the name
 * is NULL or a part is longer than 255 characters (the parts are then
 * cleared: such a name is refused, never cut). */
int fname_nparse(const char *name, const char *extensions, fname_parts *parts);

/* fname_nparse assuming the backslash style. */
int fname_parse(const char *name, const char *extensions, fname_parts *parts);

/* Writes the parts as a name in the output style (low three bits, 0 meaning
 * the backslash style; FNAME_DIRECTORY_FORM asks for the directory form) and
 * sets the parts' leaf offset.  Returns the length written without the
 * terminator, or -1 when the name and its terminator do not fit the buffer
 * (the buffer then holds as much as fitted, terminated in its last byte) or
 * the style is unknown (the buffer then holds an empty text). */
int fname_unparse(fname_parts *parts, int style, char *buffer, size_t size);

/* The parts as offsets from `base`; -1 when a part lies before the base or 255
 * bytes or more behind it, else 0. */
int fname_to_compact(const fname_parts *parts, const char *base, fname_compact *compact);
/* The compact form back as parts pointing into the text at `base`. */
void fname_from_compact(const fname_compact *compact, const char *base, fname_parts *parts);

/* The style of the parts (low three bits of the style byte), 2 for NULL. */
int fname_style(const fname_parts *parts);

#ifdef __cplusplus
}
#endif

#endif

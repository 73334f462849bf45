/* File names in four styles: splitting a name into root, directory, leaf name
 * and extension, and writing split parts back in any style. */
#ifndef QOR_FNAME_H
#define QOR_FNAME_H

#include <stddef.h>
#include <stdint.h>

#include "tolva/utilities.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The name styles, the flags of a split name, the split name (fname_parts),
 * splitting (fname_nparse) and writing back (fname_unparse) are exports of
 * the library (tolva/utilities.h). */

/* The parts with four byte offsets from a base address in place of the four
 * pointers (Fname_NoPart for a NULL pointer), then the eight bytes from the
 * lengths on. */
typedef struct FnameCompact {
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
} FnameCompact;

enum { Fname_NoPart = 0xFF };

#if defined(__cplusplus)
static_assert(sizeof(FnameCompact) == 12, "fname_compact is twelve bytes");
#endif

/* fname_nparse assuming the backslash style. */
int fname_parse(const char *name, const char *extensions, fname_parts *parts);

/* The parts as offsets from `base`; -1 when a part lies before the base or 255
 * bytes or more behind it, else 0. */
int fname_to_compact(const fname_parts *parts, const char *base, FnameCompact *compact);
/* The compact form back as parts pointing into the text at `base`. */
void fname_from_compact(const FnameCompact *compact, const char *base, fname_parts *parts);

/* The style of the parts (low three bits of the style byte), 2 for NULL. */
int fname_style(const fname_parts *parts);

#ifdef __cplusplus
}
#endif

#endif

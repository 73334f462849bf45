// The compact 12-byte form of split file-name parts, and the style report.
#include "fname.h"

namespace {

// False when the part cannot be written as a byte offset from the base.
bool offset_of(const char *part, const char *base, uint8_t *offset) {
  if (!part) {
    *offset = Fname_NoPart;
    return true;
  }
  // The bound is exclusive because 0xFF already marks a null part: base + 254 is stored as 254,
  // while base + 255 is refused.
  if (part < base || part - base >= Fname_NoPart) return false;
  *offset = uint8_t(part - base);
  return true;
}

// Undoes offset_of: the marker comes back as null, so an absent part never turns into a pointer to
// base + 255.
const char *part_at(const char *base, uint8_t offset) { return offset == Fname_NoPart ? nullptr : base + offset; }

}  // namespace

extern "C" {

int fname_to_compact(const fname_parts *parts, const char *base, FnameCompact *compact) {
  if (!parts || !base || !compact) return -1;
  // Built in a local copy, so that a part out of range leaves the caller's record as it was.
  FnameCompact c;
  if (!offset_of(parts->root, base, &c.root_offset) || !offset_of(parts->dir, base, &c.dir_offset) ||
      !offset_of(parts->name, base, &c.name_offset) || !offset_of(parts->ext, base, &c.ext_offset))
    return -1;
  c.root_length = parts->root_length;
  c.dir_length = parts->dir_length;
  c.name_length = parts->name_length;
  c.ext_length = parts->ext_length;
  c.flags = parts->flags;
  c.style = parts->style;
  c.separator = parts->separator;
  c.leaf_offset = parts->leaf_offset;
  *compact = c;
  return 0;
}

// The offsets are applied unchecked, so `base` must hold text laid out as it was for
// fname_to_compact, and must outlive the parts.
void fname_from_compact(const FnameCompact *compact, const char *base, fname_parts *parts) {
  if (!compact || !base || !parts) return;
  parts->root = part_at(base, compact->root_offset);
  parts->dir = part_at(base, compact->dir_offset);
  parts->name = part_at(base, compact->name_offset);
  parts->ext = part_at(base, compact->ext_offset);
  parts->root_length = compact->root_length;
  parts->dir_length = compact->dir_length;
  parts->name_length = compact->name_length;
  parts->ext_length = compact->ext_length;
  parts->flags = compact->flags;
  parts->style = compact->style;
  parts->separator = compact->separator;
  parts->leaf_offset = compact->leaf_offset;
}

// The mask drops the rooted bit that may share the style byte.
int fname_style(const fname_parts *parts) { return parts ? parts->style & Fname_StyleMask : Fname_StyleBackslash; }

}  // extern "C"

// Splits file names of the four styles into root, directory, leaf name and
// extension.
#include "fname.h"

#include <string.h>

namespace {

// A split in progress, with lengths that may pass a byte until it is stored.
struct Split {
  // These point into the caller's name, which is not copied; null means the part is absent.
  const char *root, *dir, *name, *ext;
  size_t root_length, dir_length, name_length, ext_length;
  unsigned flags;
  char separator;
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Split by a separator s: the core of the backslash and slash styles.
Split split_by(const char *name, char s) {
  Split sp = {};
  const char *end = name + strlen(name);
  if (name[0] == '\\' && name[1] == '\\') {  // a network prefix: \\server
    const char *p = name + 2;
    while (*p && *p != '\\') p++;
    sp.root = name;
    sp.root_length = size_t(p - name);
  } else {
    for (const char *p = name; *p && *p != s; p++) {
      // Only the first colon before any separator ends a root, and the root includes it: "c:foo"
      // gives the root "c:" and, with no separator behind it, Fname_BarePrefix.
      if (*p == ':' && p != name && !sp.root) {
        sp.root = name;
        sp.root_length = size_t(p - name) + 1;
        char after = p[1];
        if (after == '/') sp.flags |= Fname_RootSlash;
        if (after == s) sp.flags |= Fname_Rooted | Fname_HasSeparator;
        if (after != '/' && after != s) sp.flags |= Fname_BarePrefix;
      }
    }
  }
  const char *p = name + sp.root_length;
  // The separator after the root shows only in the flags, in neither root nor directory: "/a/b.c"
  // gives directory "a", name "b", extension "c".
  if (*p == s) {
    sp.flags |= Fname_Rooted | Fname_HasSeparator;
    p++;
  }
  const char *dir_start = p;
  const char *leaf = dir_start;
  for (; *p; p++) {
    if (*p == s) {
      sp.flags |= Fname_HasSeparator;
      leaf = p + 1;
    }
  }
  // Without this case the dot search below would split ".." into the name "." and an empty
  // extension. Here "a/.." becomes all directory, with an empty name.
  if (strcmp(leaf, ".") == 0 || strcmp(leaf, "..") == 0) {  // the leaf is a directory
    sp.dir = dir_start;
    sp.dir_length = size_t(end - dir_start);
    sp.flags |= Fname_HasSeparator;
    leaf = end;
  } else if (leaf != dir_start) {
    sp.dir = dir_start;
    sp.dir_length = size_t(leaf - 1 - dir_start);
  }
  sp.name = leaf;
  sp.name_length = size_t(end - leaf);
  // Stopping at the leaf keeps dots of directories out of it. "a.tar.gz" gives "a.tar" and "gz",
  // ".rc" an empty name and "rc", and "foo." an extension that is present but empty.
  for (const char *d = end; d > leaf;) {  // the last dot of the leaf, searched from the end
    if (*--d == '.') {
      sp.ext = d + 1;
      sp.ext_length = size_t(end - sp.ext);
      sp.name_length = size_t(d - leaf);
      break;
    }
  }
  sp.separator = s;
  return sp;
}

// Whether a component is one word of the blank-separated extension list.
bool is_listed_extension(const char *list, const char *component, size_t length) {
  if (!list) return false;
  const char *p = list;
  while (*p) {
    while (*p == ' ') p++;
    const char *word = p;
    while (*p && *p != ' ') p++;
    // The comparison is case-sensitive. The length test keeps an empty component, as between two
    // adjacent dots, from matching the empty word that trailing blanks leave.
    if (size_t(p - word) == length && length > 0 && memcmp(word, component, length) == 0) return true;
  }
  return false;
}

// Dot names, after the split by '/'.
Split split_dot(const char *name, const char *extensions, const Split &slash_split) {
  Split sp = slash_split;
  const char *end = name + strlen(name);
  const char *p = (sp.flags & Fname_BarePrefix) ? sp.root + sp.root_length : name;
  switch (*p) {
    case ':': {  // a device prefix: the root runs up to the next '.'
      // After a bare prefix the root keeps its start and grows over the device: "a::dev.x" has the
      // root "a::dev".
      if (!sp.root) sp.root = name;
      const char *dot = strchr(p, '.');
      const char *root_end = dot ? dot : end;
      sp.root_length = size_t(root_end - sp.root);
      p = dot ? dot + 1 : end;
      sp.flags = (sp.flags & Fname_BarePrefix) | Fname_Rooted;
      break;
    }
    case '$':
    case '&':
      p++;
      if (*p == '.') p++;
      sp.flags = (sp.flags & Fname_BarePrefix) | Fname_Rooted;
      break;
    // The marker is not skipped, so it stays as the first component: "^.a.b" gives the directory
    // "^.a" when neither "a" nor "b" is a listed extension.
    case '^':
    case '@': sp.flags &= ~unsigned(Fname_Rooted); break;
    default:
      if (slash_split.flags & Fname_HasSeparator) return slash_split;  // the split by '/' stands
      sp.flags &= ~unsigned(Fname_Rooted);
      break;
  }
  // The last two components of the rest decide the leaf.
  const char *last_dot = nullptr, *previous_dot = nullptr;
  for (const char *q = p; *q; q++) {
    if (*q == '.') {
      previous_dot = last_dot;
      last_dot = q;
    }
  }
  // The split by '/' found these with another separator, so they are dropped before the dots are
  // applied.
  sp.dir = sp.ext = nullptr;
  sp.dir_length = sp.ext_length = 0;
  const char *leaf_start;
  if (!last_dot) {
    leaf_start = sp.name = p;
    sp.name_length = size_t(end - p);
  } else {
    const char *previous = previous_dot ? previous_dot + 1 : p;
    size_t previous_length = size_t(last_dot - previous);
    const char *last = last_dot + 1;
    size_t last_length = size_t(end - last);
    // The component before the last dot is tried first, so with "c h" listed, "c.h" is the name
    // "h" with extension "c". "main.c" falls to the second test.
    if (is_listed_extension(extensions, previous, previous_length)) {
      sp.ext = previous, sp.ext_length = previous_length;
      sp.name = last, sp.name_length = last_length;
      leaf_start = previous;
    } else if (is_listed_extension(extensions, last, last_length)) {
      sp.name = previous, sp.name_length = previous_length;
      sp.ext = last, sp.ext_length = last_length;
      leaf_start = previous;
    } else {
      sp.name = last, sp.name_length = last_length;
      leaf_start = last;
    }
  }
  // The second test leaves the directory null when the rest begins with the dot itself.
  if (leaf_start > p && leaf_start - 1 > p) {  // up to the '.' before the leaf
    sp.dir = p;
    sp.dir_length = size_t(leaf_start - 1 - p);
  }
  sp.separator = '.';
  return sp;
}

// Colon names, after the split by '/'.
Split split_colon(const char *name, const Split &slash_split) {
  if (slash_split.flags & Fname_HasSeparator) return slash_split;
  Split sp = slash_split;
  const char *end = name + strlen(name);
  const char *first_colon = strchr(name, ':');
  const char *start = name;
  // "vol:dir:f.c" gives the root "vol:", directory "dir", name "f" and extension "c". A leading
  // colon marks a relative name instead.
  if (first_colon && first_colon != name) {  // a volume
    sp.root = name;
    sp.root_length = size_t(first_colon - name) + 1;
    sp.flags |= Fname_Rooted;
    start = first_colon + 1;
  } else {
    // split_by may have set a root even here: it takes "::" of "::a" for one.
    sp.root = nullptr;
    sp.root_length = 0;
    sp.flags &= ~unsigned(Fname_Rooted | Fname_BarePrefix | Fname_RootSlash);
    if (first_colon == name) start = name + 1;  // relative
  }
  const char *last_colon = strrchr(name, ':');
  sp.dir = nullptr;
  sp.dir_length = 0;
  if (last_colon && last_colon >= start) {
    if (last_colon > start) {
      sp.dir = start;
      sp.dir_length = size_t(last_colon - start);
    }
    sp.name = last_colon + 1;
  } else {
    sp.name = start;
  }
  sp.name_length = size_t(end - sp.name);
  // The extension comes from the split by '/', which does not stop at colons: for "vol:a.b:c" it
  // is "b:c", starting before the name "c". Such an extension is dropped, as the subtraction would
  // wrap.
  if (sp.ext && sp.ext > sp.name) {  // the extension's dot lies inside the name
    sp.name_length = size_t(sp.ext - 1 - sp.name);
  } else {
    sp.ext = nullptr;
    sp.ext_length = 0;
  }
  sp.separator = ':';
  return sp;
}

// Refuses a part longer than 255 bytes rather than cutting its length, and writes nothing then;
// fname_nparse clears the parts.
bool store(const Split &sp, unsigned style, fname_parts *parts) {
  if (sp.root_length > 255 || sp.dir_length > 255 || sp.name_length > 255 || sp.ext_length > 255) return false;
  parts->root = sp.root;
  parts->dir = sp.dir;
  parts->name = sp.name;
  parts->ext = sp.ext;
  parts->root_length = uint8_t(sp.root_length);
  parts->dir_length = uint8_t(sp.dir_length);
  parts->name_length = uint8_t(sp.name_length);
  parts->ext_length = uint8_t(sp.ext_length);
  parts->flags = uint8_t(sp.flags);
  parts->style = uint8_t(style | ((sp.flags & Fname_Rooted) ? Fname_StyleRooted : 0));
  parts->separator = sp.separator;
  parts->leaf_offset = 0;
  return true;
}

}  // namespace

extern "C" {

int fname_nparse(const char *name, const char *extensions, fname_parts *parts) {
  if (!parts) return -1;
  // The assumed style is an input in `parts` itself, so it is read before anything overwrites it.
  // Failure zeroes it, and a caller must set it again before the next call.
  unsigned assumed = parts->style & Fname_StyleMask;
  if (!name) {
    memset(parts, 0, sizeof *parts);
    return -1;
  }
  Split sp;
  unsigned style;
  // These openings mean the backslash style whatever was assumed. The tests run left to right, so
  // a short name is not read past its terminator.
  if (name[0] == '\\' || (is_letter(name[0]) && name[1] == ':' && name[2] == '\\')) {
    sp = split_by(name, '\\');
    style = Fname_StyleBackslash;
  } else {
    sp = split_by(name, '/');
    style = assumed;
    if (assumed == Fname_StyleSlash || (sp.flags & Fname_RootSlash)) {
      style = Fname_StyleSlash;
    } else if (!sp.root && (sp.flags & Fname_HasSeparator)) {
      // The test of name[0] is needed because strchr also finds the terminator of its string.
      if (assumed == Fname_StyleDot && strchr(":$&^@", name[0]) && name[0]) {
        sp = split_dot(name, extensions, sp);
      } else {
        style = Fname_StyleSlash;
      }
    } else if (assumed == Fname_StyleDot) {
      sp = split_dot(name, extensions, sp);
    } else if (assumed == Fname_StyleColon) {
      sp = split_colon(name, sp);
    } else if (assumed == Fname_StyleBackslash) {
      sp = split_by(name, '\\');
    }
  }
  if (!store(sp, style, parts)) {
    memset(parts, 0, sizeof *parts);
    return -1;
  }
  return 0;
}

int fname_parse(const char *name, const char *extensions, fname_parts *parts) {
  if (!parts) return -1;
  // fname_nparse reads the assumed style from here, so callers of this function need not
  // initialise the parts.
  parts->style = Fname_StyleBackslash;
  return fname_nparse(name, extensions, parts);
}

}  // extern "C"

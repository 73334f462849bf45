// Writes split file-name parts back as a name in any of the four styles,
// translating separators and the current- and parent-directory markers.
#include "fname.h"
#include "host_files.h"

#include <string.h>

namespace {

char separator_of(unsigned style) {
  switch (style) {
    case Fname_StyleDot: return '.';
    case Fname_StyleSlash: return '/';
    case Fname_StyleColon: return ':';
    default: return '\\';
  }
}

// The style of parts whose style byte names none of the four (the split by
// '/' keeps such a value): the one its separator belongs to.
unsigned style_of_separator(char separator) {
  switch (separator) {
    case '.': return Fname_StyleDot;
    case '/': return Fname_StyleSlash;
    case ':': return Fname_StyleColon;
    default: return Fname_StyleBackslash;
  }
}

// '/' inside a component of a dot name stands for the '.' of the other styles.
enum Swap { NoSwap, SlashToDot, DotToSlash };

// The whole output, written into room of its own: every part of a name is at
// most 255 characters and no translation more than doubles one, so the room
// always holds it; the caller's buffer then gets as much as fits.
class Writer {
 public:
  enum { Room = 4096 };

  void put(char c) {
    if (length_ < Room) text_[length_++] = c;
  }
  void put(const char *p, size_t n, Swap swap = NoSwap) {
    for (size_t i = 0; i < n; i++) {
      char c = p[i];
      if (swap == SlashToDot && c == '/') c = '.';
      if (swap == DotToSlash && c == '.') c = '/';
      put(c);
    }
  }
  void put(const char *text) { put(text, strlen(text)); }
  bool ends_with(char c) const { return length_ > 0 && text_[length_ - 1] == c; }
  void drop_last() {
    if (length_ > 0) length_--;
  }
  size_t length() const { return length_; }
  // Copies the output into the buffer: all of it and a terminator (the
  // length), or as much as fits with the terminator in the last byte (-1).
  int copy_to(char *buffer, size_t size) const {
    if (length_ < size) {
      memcpy(buffer, text_, length_);
      buffer[length_] = '\0';
      return int(length_);
    }
    memcpy(buffer, text_, size - 1);
    buffer[size - 1] = '\0';
    return -1;
  }

 private:
  char text_[Room];
  size_t length_ = 0;
};

bool component_is(const char *p, size_t n, const char *text) { return n == strlen(text) && memcmp(p, text, n) == 0; }

bool is_parent_marker(unsigned style, const char *p, size_t n) {
  if (style == Fname_StyleDot) return component_is(p, n, "^");
  if (style == Fname_StyleColon) return n == 0;
  return component_is(p, n, "..");
}

bool is_current_marker(unsigned style, const char *p, size_t n) {
  if (style == Fname_StyleDot) return component_is(p, n, "@");
  if (style == Fname_StyleColon) return false;
  return component_is(p, n, ".");
}

void write_root(Writer &w, const fname_parts *parts, unsigned in, unsigned out) {
  char sep = separator_of(out);
  bool rooted = parts->flags & Fname_Rooted;
  if (!parts->root) {
    if (rooted) {
      if (out == Fname_StyleDot)
        w.put("$.");
      else if (out != Fname_StyleColon)
        w.put(sep);
    } else if (out == Fname_StyleColon) {
      w.put(':');
    }
    return;
  }
  w.put(parts->root, parts->root_length);
  if (out != Fname_StyleSlash && out != in && !w.ends_with(':')) w.put(':');
  if (parts->flags & Fname_RootSlash) {
    if (out == Fname_StyleDot)
      w.put(':');
    else if (out != Fname_StyleColon)
      w.put(sep);
  } else if (rooted || out == Fname_StyleSlash) {
    if (out == Fname_StyleDot) {
      if (in == Fname_StyleDot && !(parts->flags & Fname_BarePrefix))
        w.put('.');
      else
        w.put("$.");
    } else if (out != Fname_StyleColon) {
      w.put(sep);
    }
  }
}

void write_directory(Writer &w, const fname_parts *parts, unsigned in, unsigned out, Swap swap, bool leaf_follows) {
  if (!parts->dir) return;
  char in_sep = separator_of(in);
  const char *p = parts->dir;
  const char *end = parts->dir + parts->dir_length;
  for (;;) {
    const char *component_end = static_cast<const char *>(memchr(p, in_sep, size_t(end - p)));
    bool more = component_end != nullptr;
    if (!component_end) component_end = end;
    size_t n = size_t(component_end - p);
    if (!is_current_marker(in, p, n)) {  // the current directory is left out with its separator
      if (is_parent_marker(in, p, n)) {
        if (out == Fname_StyleDot)
          w.put('^');
        else if (out != Fname_StyleColon)
          w.put("..");
      } else {
        w.put(p, n, swap);
      }
      if (out == Fname_StyleColon || more || leaf_follows) w.put(separator_of(out));
    }
    if (!more) break;
    p = component_end + 1;
  }
}

void write_leaf(Writer &w, const fname_parts *parts, unsigned out, Swap swap) {
  if (out == Fname_StyleDot && parts->ext && !(parts->flags & Fname_RootSlash)) {  // ext.name
    w.put(parts->ext, parts->ext_length);
    if (parts->name_length) {
      w.put('.');
      w.put(parts->name, parts->name_length, swap);
    }
    return;
  }
  w.put(parts->name, parts->name_length, swap);
  if (parts->ext) {
    w.put(out == Fname_StyleDot ? '/' : '.');
    w.put(parts->ext, parts->ext_length);
  }
}

uint8_t byte_offset(size_t offset) { return offset > 255 ? 255 : uint8_t(offset); }

}  // namespace

extern "C" int fname_unparse(fname_parts *parts, int style, char *buffer, size_t size) {
  if (!buffer || size == 0) return -1;
  buffer[0] = '\0';
  if (!parts) return -1;
  unsigned out = unsigned(style) & Fname_StyleMask;
  if (out == 0) out = host_path_separator() == '/' ? Fname_StyleSlash : Fname_StyleBackslash;  // the host's
  if (out > Fname_StyleColon) return -1;
  unsigned in = parts->style & Fname_StyleMask;
  if (in < Fname_StyleDot || in > Fname_StyleColon) in = style_of_separator(parts->separator);
  Swap swap = NoSwap;
  if (in == Fname_StyleDot && out != Fname_StyleDot) swap = SlashToDot;
  if (in != Fname_StyleDot && out == Fname_StyleDot) swap = DotToSlash;

  Writer w;
  write_root(w, parts, in, out);
  bool leaf_follows = parts->name_length > 0 || parts->ext;
  write_directory(w, parts, in, out, swap, leaf_follows);
  size_t leaf_offset = w.length();
  if (out == Fname_StyleColon && w.ends_with(':')) leaf_offset--;
  write_leaf(w, parts, out, swap);
  if (style & Fname_DirectoryForm) {
    if (out == Fname_StyleColon) {
      if (w.ends_with(':')) w.drop_last();
    } else if (w.length() > 0) {
      w.put(separator_of(out));
    }
    leaf_offset = w.length();
  }
  parts->leaf_offset = byte_offset(leaf_offset);
  // A name that does not fit is cut, terminated in the buffer's last byte,
  // and answered -1, so that the caller knows the text is not the name.
  return w.copy_to(buffer, size);
}

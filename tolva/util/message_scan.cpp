// Reads the message file format in place: entries "tag:text", comments, empty
// lines, the four line-end forms, escapes, joined lines and double-byte
// characters, which are always taken whole.
#include "message_scan.h"

namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Steps over one line end: LF, CR, CR LF or LF CR.
char *skip_line_end(char *p) {
  if (*p == '\n') return p[1] == '\r' ? p + 2 : p + 1;
  if (*p == '\r') return p[1] == '\n' ? p + 2 : p + 1;
  return p;
}

// Bytes of the character at p: a lead byte takes the byte after it along,
// unless that is the terminator.
int char_width(const MsgCharWidths *widths, const char *p) {
  return widths->width[static_cast<unsigned char>(*p)] == 2 && p[1] != '\0' ? 2 : 1;
}

// The byte that a backslash and this character stand for, 0 when the pair
// is not an escape.
char escaped_char(char c) {
  switch (c) {
    case '"':
    case '\'':
    case '?':
    case '\\': return c;
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return 0;
  }
}

// Decodes the text that starts at p up to its line end, in place; joined
// lines are counted in *line.  Returns where the next line starts.
char *decode_text(char *p, const MsgCharWidths *widths, int *line) {
  char *out = p;
  for (;;) {
    char c = *p;
    if (c == '\0') {
      *out = '\0';
      return p;
    }
    if (is_line_end(c)) {
      char *next = skip_line_end(p);
      *out = '\0';
      ++*line;
      return next;
    }
    if (c == '\\') {
      char after = p[1];
      if (is_line_end(after)) {  // the line end vanishes and the next line joins
        p = skip_line_end(p + 1);
        ++*line;
        continue;
      }
      char decoded = escaped_char(after);
      if (decoded) {
        *out++ = decoded;
        p += 2;
        continue;
      }
      *out++ = *p++;  // the backslash stays; the character after it is copied next
      continue;
    }
    int width = char_width(widths, p);
    for (int i = 0; i < width; i++) *out++ = *p++;
  }
}

}  // namespace

uint32_t msg_tag_hash(const char *tag, const MsgCharWidths *widths) {
  uint32_t h = 0;
  for (const char *p = tag; *p; p += char_width(widths, p))
    h = h * 29 + uint32_t(int32_t(static_cast<signed char>(*p)));
  return h;
}

const char *msg_scan_find_byte(const char *text, int byte, const MsgCharWidths *widths) {
  const char *p = text;
  for (; *p; p += char_width(widths, p))
    if (static_cast<unsigned char>(*p) == static_cast<unsigned char>(byte)) return p;
  return static_cast<unsigned char>(byte) == 0 ? p : nullptr;
}

bool msg_scan_text(char *text, const char *path, const MsgCharWidths *widths, FILE *errors, MsgEntrySink *sink,
                   void *context) {
  char *p = text;
  int line = 1;
  while (*p) {
    if (is_line_end(*p)) {  // an empty line
      p = skip_line_end(p);
      line++;
      continue;
    }
    if (*p == '#' || *p == ';') {  // a comment runs to the next LF byte
      while (*p && *p != '\n') p++;
      if (*p) {
        p = skip_line_end(p);
        line++;
      }
      continue;
    }
    char *tag = p;
    while (*p && *p != ':' && !is_line_end(*p)) p += char_width(widths, p);
    if (*p != ':') {
      if (errors) fprintf(errors, "\"%s\", line %d: Badly formed line in message file.\n", path, line);
      if (*p) {
        p = skip_line_end(p);
        line++;
      }
      continue;
    }
    *p = '\0';
    p = decode_text(p + 1, widths, &line);
    if (!sink(tag, msg_tag_hash(tag, widths), context)) return false;
  }
  return true;
}

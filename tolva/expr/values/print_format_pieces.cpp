// Format texts applied to a read scalar: runs of ordinary characters, and
// conversions of strings, floating values and integers of 32 or 64 bits.
#include "print_format_pieces.h"

#include <string.h>

#include "dbg_errors.h"
#include "fpconv.h"
#include "print_text.h"
#include "softfp.h"
#include "type_records.h"

namespace {

enum { FormatAreaSize = 256 };

// One conversion piece: from its '%' to the next '%' (a "%%" counts as part
// of the piece).  The conversion part ends behind the conversion letter; the
// rest of the piece is plain text that follows it.
struct Piece {
  const char *start;
  const char *letter;  // the conversion letter, or the piece's end when it has none
  const char *end;
};

const char *kFlagCharacters = " #*+-.0123456789";

Piece read_piece(const char *start) {
  Piece piece;
  piece.start = start;
  const char *p = start + 1;
  if (*p == '%') ++p;
  const char *next = strchr(p, '%');
  piece.end = next ? next : start + strlen(start);
  const char *letter = start + 1;
  while (letter < piece.end && strchr(kFlagCharacters, *letter)) ++letter;
  while (letter < piece.end && (*letter == 'h' || *letter == 'l' || *letter == 'L')) ++letter;
  piece.letter = letter;
  return piece;
}

bool has_letter(const Piece &piece) { return piece.letter < piece.end; }

// A '*' would take an argument the printer does not pass.
bool asks_for_argument(const Piece &piece) {
  for (const char *p = piece.start; p < piece.letter; ++p)
    if (*p == '*') return true;
  return false;
}

int append_range(Dbg_Buf *buffer, const char *from, const char *to) {
  char area[FormatAreaSize];
  int result = 0;
  while (result == 0 && from < to) {
    size_t length = size_t(to - from) < sizeof area - 1 ? size_t(to - from) : sizeof area - 1;
    memcpy(area, from, length);
    area[length] = '\0';
    result = Dbg_StringToBuf(buffer, area);
    from += length;
  }
  return result;
}

// The piece's conversion part as a text of its own.
bool conversion_text(const Piece &piece, char *area, size_t size) {
  size_t length = size_t(piece.letter + 1 - piece.start);
  if (length >= size) return false;
  memcpy(area, piece.start, length);
  area[length] = '\0';
  return true;
}

Dbg_Int64 pair_of(const uint32_t *words) {
  Dbg_Int64 pair;
  pair.lo = words[0];
  pair.hi = int32_t(words[1]);
  return pair;
}

bool is_integral_code(uint32_t code) { return code <= DbgPrim_UnsignedLongLong; }

// The double a floating conversion prints: floating codes their value,
// integral codes the first word taken as a single, complex and other values
// the real part first and the imaginary part after.
Dbg_Int64 floating_operand(const Dbg_ImmediateValue &immediate, int conversions_before) {
  uint32_t code = uint32_t(immediate.type.detail);
  if (code >= DbgPrim_Float && code <= DbgPrim_LongDouble) return pair_of(immediate.contents);
  if (is_integral_code(code)) {
    Dbg_Int64 wide;
    softfp_single_to_double_raw(&immediate.contents[0], &wide);
    return wide;
  }
  return pair_of(immediate.contents + (conversions_before == 0 ? 0 : 2));
}

int print_string_piece(DbgProcessorState *state, Dbg_Buf *buffer, const Piece &piece,
                       const Dbg_ImmediateValue &immediate) {
  // A string holds the host address of its text; anything else a target address.
  bool host = uint32_t(immediate.type.detail) == DbgPrim_String;
  const char *text = host ? dbg_contents_text(immediate.contents) : nullptr;
  if (host ? !text : immediate.contents[0] == 0) {
    char format[FormatAreaSize];
    size_t length = size_t(piece.end - piece.start);
    if (length >= sizeof format) return ErrMess_BadFormatString;
    memcpy(format, piece.start, length);
    format[length] = '\0';
    return Dbg_BufPrintf(buffer, format, "NULL");
  }
  int result =
      host ? dbg_print_quoted_host(buffer, text) : dbg_print_quoted_target(state, buffer, immediate.contents[0]);
  return result == 0 ? append_range(buffer, piece.letter + 1, piece.end) : result;
}

int print_floating_piece(Dbg_Buf *buffer, const Piece &piece, const Dbg_ImmediateValue &immediate,
                         int conversions_before) {
  char format[FormatAreaSize], area[FormatAreaSize];
  if (!conversion_text(piece, format, sizeof format)) return ErrMess_BadFormatString;
  Dbg_Int64 value = floating_operand(immediate, conversions_before);
  if (fpconv_format_double(area, sizeof area, format, &value) < 0) return ErrMess_BadFormatString;
  int result = Dbg_StringToBuf(buffer, area);
  return result == 0 ? append_range(buffer, piece.letter + 1, piece.end) : result;
}

int print_int64_piece(Dbg_Buf *buffer, const Piece &piece, const Dbg_ImmediateValue &immediate) {
  char format[FormatAreaSize], area[FormatAreaSize];
  if (!conversion_text(piece, format, sizeof format)) return ErrMess_BadFormatString;
  Dbg_Int64 value = pair_of(immediate.contents);
  if (fpconv_format_int64(area, sizeof area, format, &value) < 0) return ErrMess_BadFormatString;
  int result = Dbg_StringToBuf(buffer, area);
  return result == 0 ? append_range(buffer, piece.letter + 1, piece.end) : result;
}

// A bare "%c" (no flags, width or length letter): the low byte of the value
// shown so that no byte vanishes or reads as a separator (a NUL, a newline
// or a comma printed raw would); a "%c" with flags or a width is the
// runtime's, as given.
bool is_bare_character(const Piece &piece) { return *piece.letter == 'c' && piece.letter == piece.start + 1; }

int print_character_piece(Dbg_Buf *buffer, const Piece &piece, const Dbg_ImmediateValue &immediate) {
  int result = dbg_print_visible_byte(buffer, uint8_t(immediate.contents[0]));
  return result == 0 ? append_range(buffer, piece.letter + 1, piece.end) : result;
}

// A 32-bit value: a bare "%p" prints as "0x%.8lx", a 'p' after flags as 'x';
// the length letter 'L' is taken as 'l' (the value is one word).
int print_word_piece(Dbg_Buf *buffer, const Piece &piece, const Dbg_ImmediateValue &immediate) {
  char format[FormatAreaSize + 8];
  size_t at = 0;
  const char *from = piece.start;
  if (*piece.letter == 'p' && piece.letter == piece.start + 1) {
    memcpy(format, "0x%.8lx", 7);
    at = 7;
    from = piece.letter + 1;
  }
  for (const char *p = from; p < piece.end; ++p) {
    if (at >= FormatAreaSize) return ErrMess_BadFormatString;
    char character = *p;
    if (p == piece.letter && character == 'p') character = 'x';
    if (p < piece.letter && character == 'L') character = 'l';
    format[at++] = character;
  }
  format[at] = '\0';
  return Dbg_BufPrintf(buffer, format, static_cast<unsigned long>(immediate.contents[0]));
}

}  // namespace

int dbg_print_pieces(DbgProcessorState *state, Dbg_Buf *buffer, const char *format,
                     const Dbg_ImmediateValue &immediate) {
  int floating_conversions = 0;
  const char *p = format;
  int result = 0;
  while (result == 0 && *p) {
    if (*p != '%') {
      const char *next = strchr(p, '%');
      const char *end = next ? next : p + strlen(p);
      result = append_range(buffer, p, end);
      p = end;
      continue;
    }
    Piece piece = read_piece(p);
    p = piece.end;
    if (!has_letter(piece)) {
      result = append_range(buffer, piece.start, piece.end);
      continue;
    }
    if (asks_for_argument(piece)) return ErrMess_BadFormatString;
    uint32_t code = uint32_t(immediate.type.detail);
    switch (*piece.letter) {
      case '%': result = print_word_piece(buffer, piece, immediate); break;
      case 's': result = print_string_piece(state, buffer, piece, immediate); break;
      case 'e':
      case 'f':
      case 'g':
      case 'E':
      case 'G': result = print_floating_piece(buffer, piece, immediate, floating_conversions++); break;
      default:
        if (is_bare_character(piece)) {
          result = print_character_piece(buffer, piece, immediate);
          break;
        }
        result = (code == DbgPrim_LongLong || code == DbgPrim_UnsignedLongLong)
                     ? print_int64_piece(buffer, piece, immediate)
                     : print_word_piece(buffer, piece, immediate);
        break;
    }
  }
  return result;
}

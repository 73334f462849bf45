// The character escaper, quoted texts from the host and from the target, and
// the detection of text in target memory.
#include "print_text.h"

#include <string.h>

#include "memory_access.h"

namespace {

struct Escape {
  uint8_t character;
  const char *text;
};

const Escape kEscapes[] = {
    {7, "\\a"}, {8, "\\b"},  {12, "\\f"},   {10, "\\n"},    {13, "\\r"},
    {9, "\\t"}, {11, "\\v"}, {'"', "\\\""}, {'\\', "\\\\"},
};

bool printable(uint8_t character) { return character >= 32 && character <= 126; }

// Printable characters that a byte printed on its own does not show as
// themselves: the blank, and what separates the elements and members of a
// printed aggregate ("{a = 1, b = 2}").
const char kByteHexEscaped[] = " ,{}=";

// The longest target text a value prints: a text without a terminator in
// reach must not make the printer read memory without end.
constexpr uint32_t kLongestTargetText = 65536;

constexpr uint32_t kShortestText = 2;
constexpr uint32_t kLongestText = 256;

}  // namespace

int dbg_print_escaped_char(Dbg_Buf *buffer, uint8_t character) {
  for (const Escape &escape : kEscapes)
    if (escape.character == character) return Dbg_StringToBuf(buffer, escape.text);
  if (printable(character)) return Dbg_CharToBuf(buffer, character);
  return Dbg_BufPrintf(buffer, "\\x%.2x", unsigned(character));
}

int dbg_print_visible_byte(Dbg_Buf *buffer, uint8_t character) {
  if (character == 0) return Dbg_StringToBuf(buffer, "\\0");
  if (character == '"') return Dbg_CharToBuf(buffer, character);
  if (printable(character) && strchr(kByteHexEscaped, character))
    return Dbg_BufPrintf(buffer, "\\x%.2x", unsigned(character));
  return dbg_print_escaped_char(buffer, character);
}

int dbg_print_quoted_host(Dbg_Buf *buffer, const char *text) {
  int result = Dbg_CharToBuf(buffer, '"');
  for (const char *p = text ? text : ""; result == 0 && *p; ++p)
    result = dbg_print_escaped_char(buffer, static_cast<uint8_t>(*p));
  return result == 0 ? Dbg_CharToBuf(buffer, '"') : result;
}

int dbg_print_quoted_target(DbgProcessorState *state, Dbg_Buf *buffer, uint32_t address) {
  int result = Dbg_CharToBuf(buffer, '"');
  for (uint32_t k = 0; result == 0 && k < kLongestTargetText; ++k) {
    uint8_t character = 0;
    result = dbg_read_byte(state, &character, address + k);
    if (result != 0) return result;
    if (character == 0) break;
    result = dbg_print_escaped_char(buffer, character);
  }
  return result == 0 ? Dbg_CharToBuf(buffer, '"') : result;
}

bool dbg_reads_as_text(DbgProcessorState *state, uint32_t address) {
  for (uint32_t k = 0; k <= kLongestText; ++k) {
    uint8_t character = 0;
    if (dbg_read_byte(state, &character, address + k) != 0) return false;
    if (character == 0) return k >= kShortestText;
    if (!printable(character) && character != '\n' && character != '\r' && character != '\t') return false;
  }
  return false;
}

// The disassemblers: any bytes to text.  The input's first byte chooses the
// instruction set (Qor with 26- or 32-bit branch targets, Lisk, Brisa,
// Fiddock), whether operands are offered to a symbol procedure, and how
// much room the text has; the rest is decoded instruction by instruction.
#include <stdio.h>
#include <string.h>

#include "disasm.h"
#include "fuzz_support.h"

namespace {

// Names some operands and declines others, writing no more than it may.
char *name_operand(int kind, int32_t value, uint32_t address, int, void *, char *out, size_t room) {
  if ((value ^ int32_t(address) ^ kind) & 1) return out;
  int written = snprintf(out, room, "sym_%x+%d", unsigned(address), int(value));
  if (written < 0) return out;
  size_t used = size_t(written) < room ? size_t(written) : room - 1;
  return out + used;
}

uint32_t word_at(const uint8_t *data, size_t size, size_t at) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) word |= uint32_t(at + i < size ? data[at + i] : 0) << (8 * i);
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t choice = data[0];
  data++;
  size--;
  static const size_t kRooms[] = {256, 1, 8, 24};
  char text[256];
  const size_t room = kRooms[(choice >> 3) & 3];
  DisasmSymbolProc symbols = (choice & 0x20) ? name_operand : nullptr;
  uint32_t address = 0x8000;
  size_t at = 0;
  while (at < size) {
    unsigned length = 0;
    switch (choice & 7) {
      case 0: length = disasm_qor(word_at(data, size, at), address, text, room, nullptr, symbols, 0); break;
      case 1: length = disasm_qor(word_at(data, size, at), address, text, room, nullptr, symbols, 1); break;
      case 2: length = disasm_qor32(word_at(data, size, at), address, text, room, nullptr, symbols); break;
      case 3:
      case 4: {
        uint32_t pair = word_at(data, size, at);
        length = disasm_lisk(pair & 0xFFFF, pair >> 16, address, text, room, nullptr, symbols);
        break;
      }
      case 5: length = disasm_brisa(data + at, size - at, address, text, room); break;
      default: length = disasm_fiddock(word_at(data, size, at), address, text, room); break;
    }
    if (length == 0) break;
    // The text is terminated within its room.
    if (memchr(text, 0, room) == nullptr) __builtin_trap();
    at += length;
    address += length;
  }
  return 0;
}

// The bytecode selection flags all stages of the library share, set from the
// environment variable MARLO_BYTECODE_SELECT: "ALL", "NONE", or hexadecimal
// digits of four flags each; and the operand count a bytecode needs.
#include <stdlib.h>
#include <string.h>

#include "brisa_stage.h"

namespace {

enum { FlagCount = 256, FlagsPerDigit = 4, DigitCount = FlagCount / FlagsPerDigit };

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct AllSelected {
  AllSelected() { memset(Brisa_Selected, 1, sizeof Brisa_Selected); }
};

}  // namespace

uint8_t Brisa_Selected[256];

namespace {
// Every bytecode starts in hardware.
const AllSelected kInitialSelection;
}  // namespace

void Brisa_ApplyBytecodeSelect(const char *value) {
  if (value) {
    if (strcmp(value, "ALL") == 0) {
      memset(Brisa_Selected, 1, sizeof Brisa_Selected);
    } else if (strcmp(value, "NONE") == 0) {
      memset(Brisa_Selected, 0, sizeof Brisa_Selected);
    } else {
      for (int i = 0; i < DigitCount && value[i]; ++i) {
        const int digit = hex_value(value[i]);
        if (digit < 0) continue;
        for (int bit = 0; bit < FlagsPerDigit; ++bit)
          Brisa_Selected[FlagsPerDigit * i + bit] = uint8_t((digit >> (FlagsPerDigit - 1 - bit)) & 1);
      }
    }
  }
  // nop and 0xFF always stay in hardware.
  Brisa_Selected[0] = 1;
  Brisa_Selected[FlagCount - 1] = 1;
}

void Brisa_ReadBytecodeSelect(void) { Brisa_ApplyBytecodeSelect(getenv("MARLO_BYTECODE_SELECT")); }

uint32_t Brisa_OperandCount(const BrisaStage *stage, uint32_t opcode) {
  opcode &= 0xFFu;
  return Brisa_Selected[opcode] ? stage->operands[opcode] : 0;
}

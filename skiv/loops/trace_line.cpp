// The trace line of an instruction, formed over the disassembler the simulator
// carries.
#include "trace_line.h"

#include <stdio.h>

#include "disasm.h"

namespace {

// Builds the text in two stages: the disassembler fills a local buffer, then snprintf joins
// address, raw value, character view and disassembly in the shared static buffer, cutting off
// whatever exceeds its size.
char trace_text[Skiv_TraceLineSize];

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

const char *Skiv_TraceLine(uint32_t instruction, uint32_t second, uint32_t address, uint32_t kind) {
  char characters[5];
  for (unsigned i = 0; i < 4; ++i) {
    // The lowest byte comes first, so 0x41424344 shows as DCBA. For a Lisk halfword the upper two
    // bytes are zero and show as dots.
    const unsigned char byte = (unsigned char)(instruction >> (8 * i));
    characters[i] = printable(byte) ? char(byte) : '.';
  }
  characters[4] = '\0';
  char disassembly[Skiv_TraceLineSize];
  if (kind & Skiv_TraceKindLisk) {
    disasm_lisk(instruction, second, address, disassembly, sizeof disassembly, nullptr, nullptr);
    snprintf(trace_text, sizeof trace_text, "0x%08lx:     0x%04lx %s %s", (unsigned long)address,
             (unsigned long)instruction, characters, disassembly);
  } else {
    disasm_qor(instruction, address, disassembly, sizeof disassembly, nullptr, nullptr, (kind & 0x1Fu) > 3);
    snprintf(trace_text, sizeof trace_text, "0x%08lx: 0x%08lx %s %s", (unsigned long)address,
             (unsigned long)instruction, characters, disassembly);
  }
  return trace_text;
}

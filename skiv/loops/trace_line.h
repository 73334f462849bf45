// The one-line text of an instruction for traces: address, instruction word,
// its bytes as characters and the disassembly.
#ifndef SKIV_LOOPS_TRACE_LINE_H
#define SKIV_LOOPS_TRACE_LINE_H

#include <stdint.h>

enum {
  Skiv_TraceKindLisk = 0x20,  // kind bit 5: a Lisk instruction
  Skiv_TraceLineSize = 256
};

// The text lives in a static buffer, rewritten by the next call.  With kind
// bit 5 the instruction is a Lisk halfword (`second` the halfword after it,
// for a branch-with-link pair); otherwise a Qor word, disassembled with 32-bit
// branch targets when the low five bits of the kind exceed 3.
const char *Skiv_TraceLine(uint32_t instruction, uint32_t second, uint32_t address, uint32_t kind);

#endif

// One line of a code listing: the instruction or data item at an address,
// with symbolic operands, appended to a client text buffer.
#ifndef TOLVA_INSTRUCTION_AT_H
#define TOLVA_INSTRUCTION_AT_H

#include <stdint.h>

#include "dbg_buf.h"
#include "dbg_target.h"

struct Dbg_SymTable;

extern "C" {

// The client's names of software-interrupt numbers: a text, or null for none.
typedef const char *Dbg_InstructionNameProc(DbgProcessorState *state, uint32_t value);

// Appends to the buffer a mark ("*" where a breakpoint is set, else a blank)
// and a blank, then the text of what lies at the address: data of a data
// symbol of the table, or the instruction of the form (0 the form the table's
// symbols give, 4 without a table; 1 Brisa, 2 Lisk, other Qor).  `code` holds
// the four bytes at the address in target order.  The length out is the
// item's size in bytes.  0, 0x1007 when the buffer could not hold the line,
// or the disassembly slot's failure.
int Dbg_InstructionAt(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code,
                      Dbg_SymTable *table, Dbg_InstructionNameProc *names, Dbg_Buf *buffer, uint32_t *length);

}  // extern "C"

#endif

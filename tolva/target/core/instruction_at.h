// One line of a code listing: the instruction or data item at an address,
// with symbolic operands, appended to a client text buffer.  The export
// (Dbg_InstructionAt) is declared in the public interface
// (tolva/registers.h).
#ifndef TOLVA_INSTRUCTION_AT_H
#define TOLVA_INSTRUCTION_AT_H

#include "dbg_buf.h"
#include "target_records.h"
#include "tolva/registers.h"

#endif

// DWARF 2 location expressions and location lists: where a variable or a
// frame base lies at a pc, as a list of pieces in registers or memory.
#ifndef TOLVA_DWARF2_LOC_H
#define TOLVA_DWARF2_LOC_H

#include <stdint.h>

struct DbgProcessorState;

enum { DbgLocPiece_Address = 256, DbgLocPiece_Register = 512 };

// One piece of an object: at the address in value, or in register value.
struct DbgLocPiece {
  int32_t kind;
  int32_t offset;  // byte offset of the piece in the object
  uint32_t value;
};

// The machine's value stack (one, shared by every evaluation).
struct DbgLocStack {
  int32_t depth;
  int32_t capacity;
  uint32_t *entries;
};

enum { DbgLocStack_Step = 20 };

// The most operations one evaluation runs; an expression that loops (a
// backward DW_OP_skip or DW_OP_bra) ends with 0x100A when it is used up.
enum { DbgLoc_OperationBudget = 65536 };

// Evaluates a location for pc.  A length of 0 or more is an expression of that
// many bytes.  A negative length is a location list at `expression`, and -length
// is the number of bytes of .debug_loc from there to the section's end (the
// list is read no further).  Offsets of a list are relative to base.
// *count holds the capacity of pieces and receives the number of pieces.
// 0, or: 0x108D empty expression or list, 0x108C pc before the list's range,
// 0x108E pc after it, 0x1009 stack too shallow, 0x1007 piece list full,
// 0x1005 out of memory, 0x101A unsupported deref size, 0x104A division by
// zero, 0x100A an expression or list cut by its end, a jump outside the
// expression or the operation budget used up, and the codes of target reads
// and of frame location.
int dwarf2_eval_location(DbgProcessorState *state, const uint8_t *expression, int32_t length, uint32_t pc,
                         uint32_t base, int32_t *count, DbgLocPiece *pieces);

// Selects the list entry that covers pc and runs its expression; the list is
// read no further than |length| bytes.
int dwarf2_eval_loclist(DbgProcessorState *state, const uint8_t *expression, int32_t length, uint32_t pc,
                        uint32_t base, int32_t *count, DbgLocPiece *pieces);

// Runs one expression on the stack (emptied first).
int dwarf2_loc_machine(DbgProcessorState *state, DbgLocStack *stack, const uint8_t *expression, int32_t length,
                       int32_t *count, DbgLocPiece *pieces);

// The value of a register in the selected frame: read from its save address
// when the unwinder recorded one, the frame address for the stack-pointer
// register, else the processor's own register.
int dwarf2_reg_value(DbgProcessorState *state, uint32_t reg, uint32_t *value);

// The shared value stack (made on first use; null when memory runs out).
DbgLocStack *dwarf2_loc_stack();

#endif

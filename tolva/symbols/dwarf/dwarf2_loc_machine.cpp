// The DWARF 2 location-expression machine: runs one expression on the shared
// value stack and gives the pieces of the object it locates.
#include <stdint.h>
#include <stdlib.h>

#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_loc.h"
#include "memory_access.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Opcodes of the machine.
enum {
  // These values are the DWARF encoding itself, matched against bytes of the image, so they cannot
  // be renumbered.
  kOpAddr = 0x03,
  OpDeref = 0x06,
  OpConst1u = 0x08,
  OpConst1s = 0x09,
  OpConst2u = 0x0A,
  OpConst2s = 0x0B,
  OpConst4u = 0x0C,
  OpConst4s = 0x0D,
  OpConst8u = 0x0E,
  OpConst8s = 0x0F,
  OpConstu = 0x10,
  OpConsts = 0x11,
  OpDup = 0x12,
  OpDrop = 0x13,
  OpOver = 0x14,
  OpPick = 0x15,
  OpSwap = 0x16,
  OpRot = 0x17,
  OpXderef = 0x18,
  OpAbs = 0x19,
  OpAnd = 0x1A,
  OpDiv = 0x1B,
  OpMinus = 0x1C,
  OpMod = 0x1D,
  OpMul = 0x1E,
  OpNeg = 0x1F,
  OpNot = 0x20,
  OpOr = 0x21,
  OpPlus = 0x22,
  kOpPlusUconst = 0x23,
  OpShl = 0x24,
  OpShr = 0x25,
  OpShra = 0x26,
  OpXor = 0x27,
  OpBra = 0x28,
  OpEq = 0x29,
  OpGe = 0x2A,
  OpGt = 0x2B,
  OpLe = 0x2C,
  OpLt = 0x2D,
  OpNe = 0x2E,
  OpSkip = 0x2F,
  // The literal, register and base-register families name only their first and last opcodes; step
  // tests the range and subtracts the first to get the number.
  OpLit0 = 0x30,
  OpLit31 = 0x4F,
  OpReg0 = 0x50,
  OpReg31 = 0x6F,
  OpBreg0 = 0x70,
  OpBreg31 = 0x8F,
  OpRegx = 0x90,
  OpFbreg = 0x91,
  OpBregx = 0x92,
  OpPiece = 0x93,
  OpDerefSize = 0x94,
  OpXderefSize = 0x95
};

// Owned here and kept between evaluations, along with the room its entries have grown to. Each run
// restarts it at depth 0, so a second evaluation begun during a first would destroy the first
// one's values.
DbgLocStack *shared_stack = nullptr;

// The shared stack lives as long as the library: it goes when the library is
// unloaded (or the process ends).
struct FreeStackAtUnload {
  ~FreeStackAtUnload() {
    if (!shared_stack) return;
    // The entries go first, since they are reachable only through the stack record.
    free(shared_stack->entries);
    free(shared_stack);
    shared_stack = nullptr;
  }
} free_stack_at_unload;

// Holds the state of one evaluation. The run loop fetches opcodes and handles pieces itself, while
// step decodes and executes everything else, working through the push, pop and piece helpers. The
// stack is borrowed and may be grown; the pieces belong to the caller. An instance serves a single
// run, because its piece count, offset and flags are never reset.
class Machine {
 public:
  Machine(DbgProcessorState *state, DbgLocStack *stack, int32_t capacity, DbgLocPiece *pieces)
      : state_(state), stack_(stack), capacity_(capacity), pieces_(pieces) {}

  int run(const uint8_t *expression, uint32_t length);
  int32_t piece_count() const { return count_; }

 private:
  int push(uint32_t value);
  int pop(uint32_t *value);
  int pop2(uint32_t *top, uint32_t *second);
  int add_piece(int32_t kind, uint32_t value);
  int binary(uint8_t opcode);
  int read_sized(uint32_t address, uint32_t size);
  int step(uint8_t opcode, DbgCursor *cursor, const uint8_t *start, bool *left_value);
  int jump(DbgCursor *cursor, const uint8_t *start, int32_t displacement);

  DbgProcessorState *state_;
  DbgLocStack *stack_;
  int32_t capacity_;
  DbgLocPiece *pieces_;
  int32_t count_ = 0;
  // Byte offset in the object at which the next piece starts: the sum of the piece sizes met so
  // far.
  int32_t offset_ = 0;
  // Once set, a value left at the end of the expression is no longer taken as the address of the
  // whole object.
  bool piece_met_ = false;
};

int Machine::push(uint32_t value) {
  if (stack_->depth == stack_->capacity) {
    // Keeps the new capacity from overflowing int32_t.
    if (stack_->capacity > INT32_MAX - DbgLocStack_Step) return ErrMess_OutOfStore;
    int32_t capacity = stack_->capacity + DbgLocStack_Step;
    // The result goes to a separate pointer because a failed realloc leaves the old block
    // allocated; overwriting entries with null would lose it.
    void *grown = realloc(stack_->entries, sizeof(uint32_t) * size_t(capacity));
    if (!grown) return ErrMess_OutOfStore;
    stack_->entries = static_cast<uint32_t *>(grown);
    stack_->capacity = capacity;
  }
  stack_->entries[stack_->depth++] = value;
  return 0;
}

int Machine::pop(uint32_t *value) {
  if (stack_->depth < 1) return ErrMess_AtStackTop;
  *value = stack_->entries[--stack_->depth];
  return 0;
}

// The depth is tested for both values at once, so a failure removes neither.
int Machine::pop2(uint32_t *top, uint32_t *second) {
  if (stack_->depth < 2) return ErrMess_AtStackTop;
  *top = stack_->entries[--stack_->depth];
  *second = stack_->entries[--stack_->depth];
  return 0;
}

int Machine::add_piece(int32_t kind, uint32_t value) {
  // Capacity is 0 when the caller gave no array, so this test also keeps the write below from
  // going through a null pointer.
  if (count_ >= capacity_) return ErrMess_BufferFull;
  pieces_[count_++] = DbgLocPiece{kind, offset_, value};
  return 0;
}

// An arithmetic right shift that does not depend on the host's shift of
// negative numbers.
uint32_t shift_right_arithmetic(uint32_t value, uint32_t by) {
  uint32_t shifted = value >> by;
  // Fills the vacated high bits with the sign. For 0xFFFFFFF0 by 2, the plain shift gives
  // 0x3FFFFFFC and the mask 0xC0000000 makes it 0xFFFFFFFC, that is, -16 becomes -4. The count
  // must be below 32, which the caller ensures by masking.
  if ((value & 0x80000000u) && by > 0) shifted |= ~(~0u >> by);
  return shifted;
}

int Machine::binary(uint8_t opcode) {
  uint32_t top, second;
  if (int result = pop2(&top, &second)) return result;
  const int32_t s_top = int32_t(top), s_second = int32_t(second);
  uint32_t value = 0;
  switch (opcode) {
    case OpAnd: value = second & top; break;
    case OpOr: value = second | top; break;
    case OpXor: value = second ^ top; break;
    case OpPlus: value = second + top; break;
    case OpMul: value = second * top; break;
    // The top entry is the right operand: pushing 10 and then 3 leaves 7.
    case OpMinus: value = second - top; break;
    case OpDiv:
      if (top == 0) return ErrMess_DivideByZero;
      // The most negative value divided by -1 does not fit: it stays itself.
      value = (s_second == INT32_MIN && s_top == -1) ? second : uint32_t(s_second / s_top);
      break;
    case OpMod:
      if (top == 0) return ErrMess_DivideByZero;
      // Unlike the division above, this is unsigned: -7 modulo 4 is 0xFFFFFFF9 % 4, which gives 1.
      value = second % top;
      break;
    // A shift by 32 or more is undefined in C++, so only the low five bits of the count are used;
    // a count of 33 shifts by 1.
    case OpShl: value = second << (top & 31u); break;
    case OpShr: value = second >> (top & 31u); break;
    case OpShra: value = shift_right_arithmetic(second, top & 31u); break;
    case OpEq: value = s_top == s_second; break;
    case OpGe: value = s_top >= s_second; break;
    case OpGt: value = s_top > s_second; break;
    case OpLe: value = s_top <= s_second; break;
    case OpLt: value = s_top < s_second; break;
    case OpNe: value = s_top != s_second; break;
    default: break;
  }
  return push(value);
}

// Bytes and halves are widened without sign, so a byte 0xFF is pushed as 255. Sizes other than 1,
// 2 and 4 are refused before target memory is touched, and a failed read pushes nothing.
int Machine::read_sized(uint32_t address, uint32_t size) {
  int result;
  uint32_t value = 0;
  switch (size) {
    case 1: {
      uint8_t byte = 0;
      result = dbg_read_byte(state_, &byte, address);
      value = byte;
      break;
    }
    case 2: {
      uint16_t half = 0;
      result = Dbg_ReadHalf(state_, address, &half);
      value = half;
      break;
    }
    case 4: result = dbg_read_word(state_, &value, address); break;
    default: return ErrMess_NotFound;
  }
  return result != 0 ? result : push(value);
}

// The displacement counts from the byte after the operand, because step has already read it. A
// skip at offset 0 occupies 3 bytes, so a displacement of -3 leads back to the skip itself, and
// only the operation budget ends that loop.
int Machine::jump(DbgCursor *cursor, const uint8_t *start, int32_t displacement) {
  // Only a place inside the expression (or its very end) can be jumped to.
  ptrdiff_t here = cursor->position - start;
  ptrdiff_t target = here + displacement;
  // A target equal to the length is allowed: it makes the run loop stop normally.
  if (target < 0 || target > cursor->end - start) return ErrMess_DbgTableFormat;
  cursor->position = start + target;
  return 0;
}

// Works in two passes over the opcode: the first reads the operands into a and b, the second
// executes. Between them one overrun test covers all the reads, so a truncated operand never
// reaches the stack or the piece list. The left_value result tells run whether a value may now
// stand as an address.
int Machine::step(uint8_t opcode, DbgCursor *cursor, const uint8_t *start, bool *left_value) {
  uint32_t a = 0, b = 0;
  int result = 0;
  *left_value = true;
  if (opcode >= OpLit0 && opcode <= OpLit31) return push(opcode - OpLit0);
  if (opcode >= OpReg0 && opcode <= OpReg31) {
    *left_value = false;
    // The piece is recorded at once, at the current offset; a following piece operation only adds
    // its size. Opcode 0x53 records register 3.
    return add_piece(DbgLocPiece_Register, opcode - OpReg0);
  }
  if (opcode >= OpBreg0 && opcode <= OpBreg31) {
    int32_t offset = dbgread_sleb(cursor);
    if (cursor->overrun) return ErrMess_DbgTableFormat;
    if ((result = dwarf2_reg_value(state_, opcode - OpBreg0, &a)) != 0) return result;
    // The unsigned sum wraps as target addresses do: register value 0x1000 with offset -8 gives
    // 0xFF8.
    return push(a + uint32_t(offset));
  }
  switch (opcode) {
    case kOpAddr:
    case OpConst4u:
    // Signed and unsigned forms share this case, as a 32-bit operand fills the entry and needs no
    // extension.
    case OpConst4s: a = dbgread_word(state_, cursor); break;
    case OpConst1u:
    case OpConst1s: {
      const uint8_t *byte = dbg_cursor_take(cursor, 1);
      // The byte 0xFE becomes 0xFFFFFFFE for the signed form and 254 for the unsigned one. A null
      // byte is caught by the overrun test after the switch.
      if (byte) a = opcode == OpConst1s ? uint32_t(int32_t(int8_t(*byte))) : *byte;
      break;
    }
    case OpConst2u: a = dbgread_half(state_, cursor); break;
    case OpConst2s: a = uint32_t(int32_t(int16_t(dbgread_half(state_, cursor)))); break;
    case OpConst8u:
    case OpConst8s: dbg_cursor_take(cursor, 8); break;  // the value is not kept: 0
    case OpConstu: a = dbgread_uleb(cursor); break;
    case OpConsts: a = uint32_t(dbgread_sleb(cursor)); break;
    case kOpPlusUconst: b = dbgread_uleb(cursor); break;
    case OpPick:
    case OpDerefSize:
    case OpXderefSize: {
      const uint8_t *byte = dbg_cursor_take(cursor, 1);
      if (byte) a = *byte;
      break;
    }
    case OpBra:
    case OpSkip: a = uint32_t(int32_t(int16_t(dbgread_half(state_, cursor)))); break;
    case OpRegx: a = dbgread_uleb(cursor); break;
    case OpFbreg: a = uint32_t(dbgread_sleb(cursor)); break;
    case OpBregx:
      a = dbgread_uleb(cursor);  // the register, then its offset
      b = uint32_t(dbgread_sleb(cursor));
      break;
    case OpPiece: b = dbgread_uleb(cursor); break;
    default: break;
  }
  if (cursor->overrun) return ErrMess_DbgTableFormat;

  switch (opcode) {
    case kOpAddr:
    case OpConst1u:
    case OpConst1s:
    case OpConst2u:
    case OpConst2s:
    case OpConst4u:
    case OpConst4s:
    case OpConst8u:
    case OpConst8s:
    case OpConstu:
    case OpConsts: return push(a);
    case OpDeref:
      if ((result = pop(&a)) != 0) return result;
      return read_sized(a, 4);
    case OpDup:
      if (stack_->depth < 1) return ErrMess_AtStackTop;
      // The entry is passed by value, so it is already copied when push reallocates the array.
      return push(stack_->entries[stack_->depth - 1]);
    case OpDrop: return pop(&a);
    case OpOver:
      if (stack_->depth < 2) return ErrMess_AtStackTop;
      return push(stack_->entries[stack_->depth - 2]);
    case OpPick:
      // Index 0 is the top. At depth 3, index 2 reaches the bottom entry and index 3 fails; the
      // operand is one byte, so the cast cannot turn negative.
      if (int32_t(a) >= stack_->depth) return ErrMess_AtStackTop;
      return push(stack_->entries[stack_->depth - 1 - int32_t(a)]);
    case OpSwap:
      if ((result = pop2(&a, &b)) != 0) return result;
      // The old top goes back first and so ends up below. Both pushes reuse the slots pop2 has
      // just freed, so neither needs to grow the array and the ignored result cannot be an error.
      push(a);
      return push(b);
    case OpRot: {
      if (stack_->depth < 3) return ErrMess_AtStackTop;
      // The top moves under the two entries below it: 1, 2, 3 with 3 on top becomes 3, 1, 2.
      uint32_t *e = stack_->entries + stack_->depth - 3;
      uint32_t top = e[2];
      e[2] = e[1];
      e[1] = e[0];
      e[0] = top;
      return 0;
    }
    case OpXderef:
      if ((result = pop2(&a, &b)) != 0) return result;
      // The address was on top; the entry beneath it is removed but plays no part in the read.
      return read_sized(a, 4);
    case OpAbs:
    case OpNeg:
    case OpNot:
      if ((result = pop(&a)) != 0) return result;
      if (opcode == OpNot) return push(~a);
      if (opcode == OpAbs && int32_t(a) >= 0) return push(a);
      // Unsigned negation avoids signed overflow: 0x80000000 stays itself for both the absolute
      // value and the negation.
      return push(0u - a);
    case OpAnd:
    case OpDiv:
    case OpMinus:
    case OpMod:
    case OpMul:
    case OpOr:
    case OpPlus:
    case OpShl:
    case OpShr:
    case OpShra:
    case OpXor:
    case OpEq:
    case OpGe:
    case OpGt:
    case OpLe:
    case OpLt:
    case OpNe: return binary(opcode);
    case kOpPlusUconst:
      if ((result = pop(&a)) != 0) return result;
      return push(a + b);
    case OpBra:
      *left_value = false;
      // The condition is popped whether or not the jump is taken, so both paths go on with the
      // same depth.
      if ((result = pop(&b)) != 0) return result;
      return b != 0 ? jump(cursor, start, int32_t(a)) : 0;
    case OpSkip: *left_value = false; return jump(cursor, start, int32_t(a));
    case OpRegx: *left_value = false; return add_piece(DbgLocPiece_Register, a);
    case OpFbreg: {
      int32_t offset = int32_t(a);
      // The frame base must have been located beforehand; without this test a stale or zero base
      // would give a plausible but wrong address.
      if (!state_ || !state_->frames.regs.frame_base_known) return ErrMess_ActivationNotPresent;
      return push(state_->frames.regs.frame_base + uint32_t(offset));
    }
    case OpBregx:
      // The register number is passed by value, so a can also receive the result.
      if ((result = dwarf2_reg_value(state_, a, &a)) != 0) return result;
      return push(a + b);
    case OpPiece: *left_value = false; return 0;  // the machine's loop handles the piece itself
    case OpDerefSize:
      if ((result = pop(&b)) != 0) return result;
      return read_sized(b, a);
    case OpXderefSize: {
      uint32_t space;
      if ((result = pop2(&b, &space)) != 0) return result;
      return read_sized(b, a);
    }
    default: *left_value = false; return 0;
  }
}

int Machine::run(const uint8_t *expression, uint32_t length) {
  if (!expression || length == 0) return ErrMess_VarRemoved;
  DbgCursor cursor = dbg_cursor(expression, length);
  bool left_value = false;
  int32_t budget = DbgLoc_OperationBudget;
  while (cursor.position < cursor.end) {
    if (count_ >= capacity_) return ErrMess_BufferFull;
    // Exactly 65536 operations may run; the next one fails. Piece operations count too.
    if (--budget < 0) return ErrMess_DbgTableFormat;
    uint8_t opcode = *cursor.position++;
    if (opcode == OpPiece) {
      uint32_t size = dbgread_uleb(&cursor);
      if (cursor.overrun) return ErrMess_DbgTableFormat;
      // A value on the stack becomes an address piece here. After a register operation the piece
      // is already recorded, and with no location before it the size only advances the offset,
      // leaving a gap in the object.
      if (left_value) {
        uint32_t address;
        if (int result = pop(&address)) return result;
        if (int result = add_piece(DbgLocPiece_Address, address)) return result;
      }
      piece_met_ = true;
      // Pieces lie within an object of at most 2 GB; sizes that run past it
      // are damaged data, not a wrapped offset.
      if (size > uint32_t(INT32_MAX - offset_)) return ErrMess_DbgTableFormat;
      // Moves on only after the piece is recorded: register 3, size 4, register 4, size 4 puts the
      // registers at offsets 0 and 4.
      offset_ += int32_t(size);
      left_value = false;
      continue;
    }
    bool left = false;
    if (int result = step(opcode, &cursor, expression, &left)) return result;
    // A register piece takes the place of a value; jumps and operations the
    // machine does not know leave what the operation before them left.
    bool register_piece = (opcode >= OpReg0 && opcode <= OpReg31) || opcode == OpRegx;
    if (left || register_piece) left_value = left;
  }
  // An expression without piece operations describes the whole object: a frame base of 0x2000 and
  // offset -8 give one address piece, 0x1FF8 at offset 0.
  if (left_value && !piece_met_) {
    uint32_t address;
    if (int result = pop(&address)) return result;
    if (int result = add_piece(DbgLocPiece_Address, address)) return result;
  }
  return 0;
}

}  // namespace

DbgLocStack *dwarf2_loc_stack() {
  if (shared_stack) return shared_stack;
  DbgLocStack *stack = static_cast<DbgLocStack *>(calloc(1, sizeof(DbgLocStack)));
  if (!stack) return nullptr;
  stack->entries = static_cast<uint32_t *>(calloc(DbgLocStack_Step, sizeof(uint32_t)));
  if (!stack->entries) {
    free(stack);
    return nullptr;
  }
  stack->capacity = DbgLocStack_Step;
  // Published only when both allocations have succeeded, so a failed call leaves nothing half-made
  // and a later call can try again.
  shared_stack = stack;
  return stack;
}

int dwarf2_loc_machine(DbgProcessorState *state, DbgLocStack *stack, const uint8_t *expression, int32_t length,
                       int32_t *count, DbgLocPiece *pieces) {
  if (!stack || !count) return ErrMess_OutOfStore;
  // Drops whatever an earlier evaluation left behind, including one that ended in an error.
  stack->depth = 0;
  // The capacity has to be read from count here, before the same variable receives the number of
  // pieces. That number is stored on errors as well, so pieces recorded before a failure are
  // counted and the result code must be checked first.
  Machine machine(state, stack, pieces ? *count : 0, pieces);
  int result = length > 0 ? machine.run(expression, uint32_t(length)) : ErrMess_VarRemoved;
  *count = machine.piece_count();
  return result;
}

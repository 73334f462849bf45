// Calls of target procedures in expressions: the arguments as words (strings
// and aggregate results placed below the stack pointer), the call, and the
// result taken from the task's call-results record.
#include <string.h>

#include <vector>

#include "dbg_errors.h"
#include "eval_arith.h"
#include "eval_internal.h"
#include "eval_target_call.h"
#include "invariant.h"
#include "memory_access.h"
#include "print_ops.h"
#include "softfp.h"
#include "target_records.h"
#include "value_ops.h"

namespace {

// Room for argument words grows by this many at a time.
const size_t kArgumentStep = 10;
// Integer result words the call-results record holds.
const int32_t kResultWords = 4;
// The first return kind of a structure returned in registers.
const int32_t kRegisterStructureKind = 5;

// Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay as they are.
uint32_t round_to_word(uint32_t size) { return (size + 3u) & ~3u; }

// Collects the flat list of words passed to the target. One source argument may add none, one or
// several.
struct ArgumentWords {
  std::vector<uint32_t> words;

  void push(uint32_t word) {
    // Reserving first confines allocation to the try block, so the push that follows cannot
    // reallocate. Running out of memory is thus raised as an evaluator failure with its own code.
    if (words.size() == words.capacity()) {
      try {
        words.reserve(words.capacity() + kArgumentStep);
      } catch (...) {
        eval_fail(ErrMess_ExprOutOfStore);
      }
    }
    words.push_back(word);
  }
};

bool is_string(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  return pruned.pointer_depth == 0 && pruned.sort == DbgSort_Primitive && pruned.detail == DbgPrim_String;
}

// A string argument: its text with the terminator below the stack pointer.
void push_string(EvalContext *ctx, const Dbg_Value &value, uint32_t *stack_pointer, ArgumentWords *arguments) {
  Dbg_ImmediateValue text = {};
  dbg_eval_deref(ctx, &value, &text);
  const char *chars = dbg_contents_text(text.contents);
  // The length counts the terminator, and a null text is passed as an empty string. "abc" needs 4
  // bytes and lowers the pointer by 4; "abcd" needs 5 and lowers it by 8.
  uint32_t length = chars ? uint32_t(strlen(chars)) + 1 : 1;
  *stack_pointer -= round_to_word(length);
  for (uint32_t i = 0; i < length; ++i)
    eval_check(ctx, dbg_write_byte(ctx->state, *stack_pointer + i, uint8_t(chars && i + 1 < length ? chars[i] : 0)));
  arguments->push(*stack_pointer);
}

// An aggregate argument: its words read from the target.  A last word that
// the object fills only in part takes only the object's bytes.
void push_aggregate(EvalContext *ctx, const Dbg_Value &value, ArgumentWords *arguments) {
  // The words are fetched by address, so only an object in target memory can be passed.
  if (value.kind != DbgValue_TargetMemory) eval_fail(ErrMess_Type);
  DbgProcessorState *state = dbg_value_processor(ctx->state, &value);
  uint32_t size = 0;
  eval_check(ctx, Dbg_TypeSize(ctx->state, &value.type, &size));
  uint32_t address = uint32_t(value.location[0]);
  bool big_endian = state && state->controller && state->controller->byte_order == DbgOrder_Big;
  for (uint32_t offset = 0; offset < size; offset += 4) {
    uint32_t word = 0;
    if (size - offset >= 4) {
      eval_check(ctx, dbg_read_word(state, &word, address + offset));
    } else {
      for (uint32_t i = 0; i < size - offset; ++i) {
        uint8_t byte = 0;
        eval_check(ctx, dbg_read_byte(state, &byte, address + offset + i));
        // Bytes keep the places they have in target memory. With a size of 6, the second word
        // holds two bytes, at shifts 0 and 8 on a little-endian target and 24 and 16 on a
        // big-endian one.
        word |= uint32_t(byte) << (big_endian ? 24 - 8 * i : 8 * i);
      }
    }
    arguments->push(word);
  }
}

void push_argument(EvalContext *ctx, Dbg_Expr *argument, uint32_t *stack_pointer, ArgumentWords *arguments) {
  Dbg_Value value = {};
  // Each argument is evaluated through the public entry, which returns a code instead of throwing.
  // A failure is raised again here to abandon the whole call.
  int result = Dbg_ParsedExprToValue(ctx->state, ctx->env, argument, &value);
  if (result != 0) eval_fail(result);
  if (is_string(value.type)) {
    push_string(ctx, value, stack_pointer, arguments);
    return;
  }
  // Strings and aggregates must be sorted out before the dereference below, which yields a single
  // immediate.
  if (dbg_aggregate_sort(&value.type) != 0) {
    push_aggregate(ctx, value, arguments);
    return;
  }
  Dbg_ImmediateValue word = {};
  dbg_eval_deref(ctx, &value, &word);
  uint32_t code = uint32_t(word.type.detail);
  // Every real floating argument takes two words, a float too, because it is widened to double
  // first.
  if (code >= DbgPrim_Float && code <= DbgPrim_LongDouble) {
    Dbg_Int64 number = dbg_arith_to_double(&word);
    uint32_t pair[2] = {0, 0};
    dbg_double_to_target(ctx->state, &number, pair);
    arguments->push(pair[0]);
    arguments->push(pair[1]);
    return;
  }
  arguments->push(word.contents[0]);
}

// A floating-point result, converted from the register image in the record.
void floating_result(EvalContext *ctx, const Dbg_TypeSpec &type, const uint32_t *results, Dbg_Value *out) {
  // This operation is optional in the processor's table, so its absence is reported as missing
  // floating-point support.
  if (!ctx->state->ops.fp_to_double) eval_fail(ErrMess_NoFP);
  double number = 0;
  eval_check(ctx, ctx->state->ops.fp_to_double(ctx->state, &number, results + DbgCallResults_Float));
  uint64_t bits = 0;
  memcpy(&bits, &number, sizeof bits);
  // The host double is split into low and high words: 1.0 gives 0 and 0x3FF00000. For a float
  // result the first word is then replaced by the single encoding, 0x3F800000, and the second is
  // cleared.
  Dbg_Int64 pair = {uint32_t(bits), int32_t(uint32_t(bits >> 32))};
  uint32_t words[4] = {pair.lo, uint32_t(pair.hi), 0, 0};
  if (eval_pruned(type).detail == DbgPrim_Float) {
    words[1] = 0;
    softfp_double_to_single(&pair, &words[0]);
  }
  dbg_eval_immediate(out, type, words);
}

}  // namespace

void dbg_eval_call(EvalContext *ctx, DbgExprCall *node, Dbg_Value *out) {
  if (!node->callee || node->callee->kind != DbgExpr_Procedure) eval_fail(ErrMess_ProcExpected);
  const DbgExprProcedure *procedure = static_cast<const DbgExprProcedure *>(node->callee);
  DbgProcessorState *state = ctx->state;
  if (!state || !state->ops.current_sp || !state->ops.set_sp) eval_fail(ErrMess_Internal);

  uint32_t original = state->ops.current_sp(state);
  uint32_t stack_pointer = original;
  ArgumentWords arguments;
  uint32_t result_address = 0;
  // Kinds above 3 need target memory for the result, reserved before any string is placed. Only
  // kind 4 passes the address of that memory, as a hidden first argument.
  if (procedure->return_kind > 3) {
    uint32_t size = 0;
    eval_check(ctx, Dbg_TypeSize(state, &procedure->result, &size));
    stack_pointer -= round_to_word(size);
    result_address = stack_pointer;
    if (procedure->return_kind == 4) arguments.push(result_address);
  }
  // Taken after the result area is reserved and before strings are pushed, so this level lies
  // below the result but above the strings.
  uint32_t restored = stack_pointer;
  for (int32_t i = 0; i < node->count; ++i) push_argument(ctx, node->arguments[i], &stack_pointer, &arguments);

  // Strings lower only the local copy of the pointer, so the target's register is set once, after
  // the last argument.
  state->ops.set_sp(state, stack_pointer);
  // The block points into the vector's storage, so no word may be pushed after this.
  DbgCallArguments block = {int32_t(arguments.words.size()), 0, arguments.words.data(), 0, restored};
  int reason = dbg_call_target_procedure(state, procedure->address, procedure->return_kind, &block, procedure->mode,
                                         original);
  if (reason != DbgCall_Returned) eval_fail(ErrMess_LastStop);

  const uint32_t *results = dbg_call_results(state);
  if (!QOR_INVARIANT(results)) eval_fail(ErrMess_Internal);
  Dbg_TypeSpec type = eval_pruned(procedure->result);
  // A pointer counts as integral whatever it points to. The primitive test relies on the integer
  // codes coming before the floating ones.
  bool integral = type.pointer_depth > 0 || type.sort == DbgSort_Enumeration ||
                  (type.sort == DbgSort_Primitive && type.detail <= DbgPrim_UnsignedLongLong);
  if (integral) {
    uint32_t words[4] = {results[DbgCallResults_Integer], 0, 0, 0};
    dbg_eval_immediate(out, procedure->result, words);
    return;
  }
  if (type.sort == DbgSort_Primitive && type.detail >= DbgPrim_Float && type.detail <= DbgPrim_LongDouble &&
      procedure->return_kind <= 3) {
    floating_result(ctx, procedure->result, results, out);
    return;
  }
  // No result area was reserved for these kinds, so nothing below could hold an aggregate.
  if (procedure->return_kind <= 3) eval_fail(ErrMess_Type);
  // Kind 7 copies two result registers into the reserved area, and kinds above 9 are capped at
  // four. Kind 4 gives -1, so the loop does not run: its result area was passed to the procedure
  // by address.
  int32_t registers = procedure->return_kind - kRegisterStructureKind;
  if (registers > kResultWords) registers = kResultWords;
  for (int32_t i = 0; i < registers; ++i)
    eval_check(ctx, dbg_write_word(state, result_address + 4 * uint32_t(i), results[DbgCallResults_Integer + i]));
  *out = Dbg_Value{};
  // The value refers to the reserved stack area and the processor it belongs to; the bytes
  // themselves are not copied.
  out->type = procedure->result;
  out->kind = DbgValue_TargetMemory;
  out->location[0] = result_address;
  out->location[1] = reinterpret_cast<uintptr_t>(state);
}

// Casts and the type names inside them: base type names with the modifiers
// signed, unsigned and long, pointer levels, and array dimensions whose
// bounds are evaluated as they are parsed.
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "decl_api.h"
#include "parse_internal.h"
#include "symtab.h"
#include "target_records.h"
#include "type_records.h"

namespace {

// Turns the tokens inside a cast's brackets into a type, then parses the operand. expr_parse_cast
// calls parse_type_name, which works outwards from the base name: modifiers, pointer levels, an
// optional (*), then dimensions. Each step leaves the parse state on the first token it did not
// use, and the next step decides by that token's class. Bounds are evaluated during the parse, so
// the type holds their numbers and not their trees; the array records stay, and the cast node
// carries their count for the code that frees or lists the tree.
enum Modifier { Modifier_None, Modifier_Signed, Modifier_Unsigned, Modifier_Long };

const uint8_t MaxPointerDepth = 255;

// Whether the item is the base type name `which` of a processor's "#" table.
bool is_base_item(const Dbg_DeclItem *item, const Dbg_DeclItem *which) {
  if (!item || !which) return false;
  if (item == which) return true;
  // An item from a different table matches by name when that table is called "#", so a type of the
  // same name elsewhere does not act as a modifier.
  return item->name && which->name && strcmp(item->name, which->name) == 0 && item->table && item->table->name &&
         strcmp(item->table->name, "#") == 0;
}

Modifier modifier_of(const ExprParseState *ps, const Dbg_DeclItem *item) {
  const DbgController *controller = ps->state ? ps->state->controller : nullptr;
  const DbgBaseTypeItems *base = controller ? dbg_hl_base_type_items(controller) : nullptr;
  if (!base) return Modifier_None;
  if (is_base_item(item, base->long_item)) return Modifier_Long;
  if (is_base_item(item, base->signed_item)) return Modifier_Signed;
  if (is_base_item(item, base->unsigned_item)) return Modifier_Unsigned;
  return Modifier_None;
}

// Whether the current token names a type: its item.
bool current_names_type(ExprParseState *ps, Dbg_DeclItem **item) {
  if (ps->cls != ExprTok_Name) return false;
  std::vector<char> name = expr_token_copy(ps);
  return expr_lookup_type_name(ps, name.data(), item);
}

// Plain char is the unsigned one of the pair here, so signed char maps to char. Codes without a
// pair, or already unsigned, come back unchanged.
int32_t unsigned_counterpart(int32_t code) {
  switch (code) {
    case DbgPrim_SignedChar: return DbgPrim_Char;
    case DbgPrim_Short: return DbgPrim_UnsignedShort;
    case DbgPrim_Int: return DbgPrim_UnsignedInt;
    case DbgPrim_LongLong: return DbgPrim_UnsignedLongLong;
    default: return code;
  }
}

int32_t signed_counterpart(int32_t code) {
  switch (code) {
    case DbgPrim_Char: return DbgPrim_SignedChar;
    case DbgPrim_UnsignedShort: return DbgPrim_Short;
    case DbgPrim_UnsignedInt: return DbgPrim_Int;
    case DbgPrim_UnsignedLongLong: return DbgPrim_LongLong;
    default: return code;
  }
}

// A base type name that is a modifier and is followed by a type name:
// the combined primitive type.  The current token follows the first name.
Dbg_TypeSpec apply_modifiers(ExprParseState *ps, const Dbg_DeclItem *first, Dbg_TypeSpec type) {
  Modifier modifier = modifier_of(ps, first);
  Dbg_DeclItem *item = nullptr;
  // A modifier standing alone, as in "unsigned", keeps the type of its own item.
  if (modifier == Modifier_None || !current_names_type(ps, &item)) return type;
  // Copied now because expr_next_token moves start and length on; the name is needed for the error
  // text below.
  std::string last_name(ps->start, size_t(ps->length));
  type = item->type;
  expr_next_token(ps, ExprExpect_Operand);
  bool long_long = false;
  Modifier second = modifier_of(ps, item);
  // After long, a second long makes long long; after signed or unsigned, a long may be followed by
  // one more name. "unsigned long long" reads its last long in the second branch, sets long_long,
  // and ends as DbgPrim_LongLong turned into DbgPrim_UnsignedLongLong.
  if (modifier == Modifier_Long) {
    long_long = second == Modifier_Long;
  } else if (second == Modifier_Long && current_names_type(ps, &item)) {
    last_name.assign(ps->start, size_t(ps->length));
    type = item->type;
    expr_next_token(ps, ExprExpect_Operand);
    long_long = modifier_of(ps, item) == Modifier_Long;
  }
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, &type);
  if (pruned.sort != DbgSort_Primitive || pruned.pointer_depth != 0 || pruned.detail > DbgPrim_UnsignedLongLong)
    expr_fail_with_text(ps, ErrMess_NotIntegralType, last_name.data(), last_name.size());
  int32_t code = long_long ? DbgPrim_LongLong : int32_t(pruned.detail);
  if (modifier == Modifier_Unsigned) code = unsigned_counterpart(code);
  if (modifier == Modifier_Signed) code = signed_counterpart(code);
  return dbg_primitive_type(code);
}

// The integer value of a bound expression, evaluated at once.
int32_t constant_int(ExprParseState *ps, Dbg_Expr *tree) {
  // Takes whatever expression evaluates to an immediate integer or enumeration value, not just
  // literals; a result of another kind or type is refused with ErrMess_Type.
  Dbg_Value value = {};
  int result = Dbg_ParsedExprToValue(ps->state, ps->env, tree, &value);
  if (result != 0) expr_fail(ps, result);
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &value.type);
  bool integral =
      type.pointer_depth == 0 && ((type.sort == DbgSort_Primitive && type.detail <= DbgPrim_UnsignedLongLong) ||
                                  type.sort == DbgSort_Enumeration);
  if (value.kind != DbgValue_Immediate || !integral) expr_fail(ps, ErrMess_Type);
  return int32_t(uint32_t(value.location[0]));
}

// One dimension at the current '[': the array type around the type so far.
Dbg_TypeSpec parse_dimension(ExprParseState *ps, Dbg_TypeSpec element) {
  expr_next_token(ps, ExprExpect_Operand);
  ExprMemoryMark mark = expr_memory_mark(ps);
  int32_t first = constant_int(ps, expr_parse_binary(ps, 0));
  int32_t lower = 0;
  // A lone bound is a count: [10] gives 0 to 9. The unsigned subtraction keeps the lowest int32
  // from overflowing.
  int32_t upper = int32_t(uint32_t(first) - 1);
  // The ':' is no operator to expr_parse_binary and arrives as an end token. In [2:5] the first
  // value becomes the lower bound and 5 the upper, both inclusive.
  if (ps->cls == ExprTok_End && ps->end_char == ':') {
    expr_next_token(ps, ExprExpect_Operand);
    lower = first;
    upper = constant_int(ps, expr_parse_binary(ps, 0));
  }
  if (ps->cls != ExprTok_CloseSquare) expr_fail_at_token(ps, ErrMess_SqBrackets);
  // The bounds are plain numbers by now, so what was allocated since the mark can go. This must
  // precede the expr_alloc below, or the record would be released too.
  expr_memory_release(ps, mark);
  DbgArrayRecord *record = static_cast<DbgArrayRecord *>(expr_alloc(ps, sizeof(DbgArrayRecord)));
  record->bound_flags = DbgArray_LowerConstant | DbgArray_UpperConstant;
  record->element = element;
  record->lower = lower;
  record->upper = upper;
  expr_next_token(ps, ExprExpect_Operand);
  return dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(record));
}

void add_pointer_level(ExprParseState *ps, Dbg_TypeSpec *type) {
  if (type->pointer_depth == MaxPointerDepth) expr_fail_at_token(ps, ErrMess_Overflow);
  ++type->pointer_depth;
}

bool is_indirection(const ExprParseState *ps) {
  return ps->cls == ExprTok_Prefix && static_cast<const DbgExprOperator *>(ps->node)->op == DbgOp_Indirect;
}

Dbg_TypeSpec parse_type_name(ExprParseState *ps, int32_t *made_arrays) {
  Dbg_TypeSpec type;
  if (ps->cls == ExprTok_OpenSquare) {
    type = dbg_type_of(DbgSort_OperandType, 0, 0);
  } else {
    Dbg_DeclItem *item = nullptr;
    if (!current_names_type(ps, &item)) expr_fail_at_token(ps, ErrMess_TypeExpected);
    type = item->type;
    // Asking for an operand makes a following '*' arrive as the prefix operator that
    // is_indirection looks for.
    expr_next_token(ps, ExprExpect_Operand);
    type = apply_modifiers(ps, item, type);
  }
  while (is_indirection(ps)) {
    add_pointer_level(ps, &type);
    expr_next_token(ps, ExprExpect_Operand);
  }
  // In "int (*)[4]" the star belongs to the array, so its level is added after the dimensions; in
  // "int *[4]" it goes to the element type at once.
  bool pointer_to_array = false;
  if (ps->cls == ExprTok_Open) {
    expr_next_token(ps, ExprExpect_Operand);
    if (!is_indirection(ps)) expr_fail_at_token(ps, ErrMess_Brackets);
    expr_next_token(ps, ExprExpect_Operand);
    if (ps->cls != ExprTok_Close) expr_fail_at_token(ps, ErrMess_Brackets);
    expr_next_token(ps, ExprExpect_Operand);
    pointer_to_array = true;
  }
  *made_arrays = 0;
  while (ps->cls == ExprTok_OpenSquare) {
    // Each dimension nests the type one level deeper for everything that
    // walks types by recursion (sizes, printing, copies).
    if (*made_arrays >= ExprMaxNesting) expr_fail(ps, ErrMess_ExprOutOfStore);
    type = parse_dimension(ps, type);
    ++*made_arrays;
  }
  if (pointer_to_array) add_pointer_level(ps, &type);
  return type;
}

}  // namespace

Dbg_Expr *expr_parse_cast(ExprParseState *ps) {
  int32_t made_arrays = 0;
  Dbg_TypeSpec type = parse_type_name(ps, &made_arrays);
  if (ps->cls != ExprTok_Close) expr_fail_at_token(ps, ErrMess_Brackets);
  DbgExprCast *node = static_cast<DbgExprCast *>(expr_alloc(ps, sizeof(DbgExprCast)));
  node->kind = DbgExpr_Cast;
  node->type = type;
  node->made_arrays = made_arrays;
  expr_next_token(ps, ExprExpect_Operand);
  node->operand = expr_parse_unary(ps);
  // expr_parse_unary has left the operand's height in the state; the cast is the parent of that
  // operand.
  expr_set_parent_height(ps, ps->height);
  return node;
}

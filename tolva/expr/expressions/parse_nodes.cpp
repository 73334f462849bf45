// Node memory of the expression parser: the module-wide arena emptied by every
// parse, heap nodes for trees the caller keeps, and the freeing of heap trees.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "parse_internal.h"
#include "type_records.h"

namespace {

// Hands out zeroed memory for expression nodes from one of two stores, picked by the heap flag of
// the parse state: this static array, or one calloc block per request, recorded in the state's
// heap_blocks. Arena memory is given back by moving arena_used down, so a tree in it is
// overwritten once later allocations reach its words. Heap blocks end either in
// expr_memory_release, which needs no tree, or in Dbg_FreeExpr, which walks one.
uintptr_t arena[ExprArenaWords];
size_t arena_used;  // words

// Rounds up to whole words, which keeps the next arena block aligned: with 8-byte words, 8 bytes
// take 1 word and 9 take 2.
size_t words_for(size_t bytes) { return (bytes + sizeof(uintptr_t) - 1) / sizeof(uintptr_t); }

// Frees the array records a cast made for its dimensions (the outermost
// first, along the element chain).
void free_cast_arrays(DbgExprCast *cast) {
  Dbg_TypeSpec type = cast->type;
  // The count stops the walk at the records made for this cast; an element type that is itself a
  // named array type keeps its record.
  for (int32_t i = 0; i < cast->made_arrays && type.sort == DbgSort_Array; ++i) {
    DbgArrayRecord *record = reinterpret_cast<DbgArrayRecord *>(type.detail);
    if (!record) break;
    type = record->element;
    free(record);
  }
}

}  // namespace

void expr_arena_reset() { arena_used = 0; }

void *expr_alloc(ExprParseState *ps, size_t bytes) {
  size_t words = words_for(bytes);
  if (ps->heap) {
    void *block = calloc(words, sizeof(uintptr_t));
    if (!block) expr_fail(ps, ErrMess_ExprOutOfStore);
    try {
      // push_back may throw; the block is then in no list, so it has to be freed here.
      ps->heap_blocks.push_back(block);
    } catch (...) {
      free(block);
      expr_fail(ps, ErrMess_ExprOutOfStore);
    }
    return block;
  }
  // Compared with the words left, since a sum with a huge request could wrap round. With 10 words
  // left, 10 pass and 11 fail.
  if (words > ExprArenaWords - arena_used) expr_fail(ps, ErrMess_ExprOutOfStore);
  void *block = &arena[arena_used];
  // Words reused after a reset or release still hold old nodes; clearing them gives the null
  // children and zero fields that calloc gives in heap mode.
  memset(block, 0, words * sizeof(uintptr_t));
  arena_used += words;
  return block;
}

ExprMemoryMark expr_memory_mark(const ExprParseState *ps) {
  return ExprMemoryMark{arena_used, ps->heap_blocks.size()};
}

// Gives back what was allocated since the mark, so no pointer obtained after it may be used again.
// The heap flag must be as it was at the mark, since it decides which half of the mark counts.
void expr_memory_release(ExprParseState *ps, const ExprMemoryMark &mark) {
  if (ps->heap) {
    for (size_t i = mark.heap_blocks; i < ps->heap_blocks.size(); ++i) free(ps->heap_blocks[i]);
    ps->heap_blocks.resize(mark.heap_blocks);
  } else if (mark.arena_words <= arena_used) {
    arena_used = mark.arena_words;
  }
}

DbgExprOperator *expr_new_operator(ExprParseState *ps, int32_t op) {
  DbgExprOperator *node = static_cast<DbgExprOperator *>(expr_alloc(ps, sizeof(DbgExprOperator)));
  node->kind = DbgExpr_Operator;
  node->op = op;
  return node;
}

DbgExprConstant *expr_new_constant(ExprParseState *ps, int32_t code, uint32_t word0) {
  DbgExprConstant *node = static_cast<DbgExprConstant *>(expr_alloc(ps, sizeof(DbgExprConstant)));
  node->kind = DbgExpr_Constant;
  node->value.type = dbg_primitive_type(code);
  node->value.contents[0] = word0;
  return node;
}

DbgExprName *expr_new_name(ExprParseState *ps, const char *text, size_t length) {
  DbgExprName *node = static_cast<DbgExprName *>(expr_alloc(ps, sizeof(DbgExprName) + length));
  node->kind = DbgExpr_Name;
  memcpy(node->text, text, length);
  node->text[length] = '\0';
  return node;
}

// Lists a node before its children, and a cast's own array records after its operand. It has to
// reach the same blocks as Dbg_FreeExpr, so a new node kind with children needs a case in both.
void expr_tree_blocks(const Dbg_Expr *tree, std::vector<const void *> *blocks) {
  if (!tree) return;
  blocks->push_back(tree);
  switch (tree->kind) {
    case DbgExpr_Operator: {
      const DbgExprOperator *node = static_cast<const DbgExprOperator *>(tree);
      expr_tree_blocks(node->left, blocks);
      expr_tree_blocks(node->right, blocks);
      break;
    }
    case DbgExpr_Cast: {
      const DbgExprCast *node = static_cast<const DbgExprCast *>(tree);
      expr_tree_blocks(node->operand, blocks);
      Dbg_TypeSpec type = node->type;
      for (int32_t i = 0; i < node->made_arrays && type.sort == DbgSort_Array && type.detail; ++i) {
        const DbgArrayRecord *record = reinterpret_cast<const DbgArrayRecord *>(type.detail);
        blocks->push_back(record);
        type = record->element;
      }
      break;
    }
    case DbgExpr_Call: {
      const DbgExprCall *node = static_cast<const DbgExprCall *>(tree);
      expr_tree_blocks(node->callee, blocks);
      for (int32_t i = 0; i < node->count; ++i) expr_tree_blocks(node->arguments[i], blocks);
      break;
    }
    case DbgExpr_Conditional: {
      const DbgExprConditional *node = static_cast<const DbgExprConditional *>(tree);
      expr_tree_blocks(node->condition, blocks);
      expr_tree_blocks(node->then_expr, blocks);
      expr_tree_blocks(node->else_expr, blocks);
      break;
    }
    case DbgExpr_Sequence: {
      const DbgExprSequence *node = static_cast<const DbgExprSequence *>(tree);
      expr_tree_blocks(node->first, blocks);
      expr_tree_blocks(node->second, blocks);
      break;
    }
    default: break;
  }
}

// Frees children before their parent, whose pointers lead to them. Fits only heap trees, as each
// node goes to free; their blocks must not be released through heap_blocks as well.
extern "C" void Dbg_FreeExpr(Dbg_Expr *tree) {
  if (!tree) return;
  switch (tree->kind) {
    case DbgExpr_Operator: {
      DbgExprOperator *node = static_cast<DbgExprOperator *>(tree);
      Dbg_FreeExpr(node->left);
      Dbg_FreeExpr(node->right);
      break;
    }
    case DbgExpr_Cast: {
      DbgExprCast *node = static_cast<DbgExprCast *>(tree);
      Dbg_FreeExpr(node->operand);
      free_cast_arrays(node);
      break;
    }
    case DbgExpr_Call: {
      DbgExprCall *node = static_cast<DbgExprCall *>(tree);
      Dbg_FreeExpr(node->callee);
      for (int32_t i = node->count - 1; i >= 0; --i) Dbg_FreeExpr(node->arguments[i]);
      break;
    }
    case DbgExpr_Conditional: {
      DbgExprConditional *node = static_cast<DbgExprConditional *>(tree);
      Dbg_FreeExpr(node->condition);
      Dbg_FreeExpr(node->then_expr);
      Dbg_FreeExpr(node->else_expr);
      break;
    }
    case DbgExpr_Sequence: {
      DbgExprSequence *node = static_cast<DbgExprSequence *>(tree);
      Dbg_FreeExpr(node->first);
      Dbg_FreeExpr(node->second);
      break;
    }
    default: break;
  }
  free(tree);
}

// The state of one expression parse and the operations the parser's files
// share: node memory, failures with their token, the lexer and the grammar.
#ifndef TOLVA_PARSE_INTERNAL_H
#define TOLVA_PARSE_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "dbg_expr.h"

struct DbgProcessorState;
struct Dbg_Environment;

// Token classes.
enum ExprTokenClass {
  ExprTok_Name = 0,
  ExprTok_Operand = 1,  // a constant, or a low-level symbol followed by '('
  ExprTok_Prefix = 2,
  ExprTok_Binary = 3,
  ExprTok_Open = 4,
  ExprTok_Close = 5,
  ExprTok_OpenSquare = 6,
  ExprTok_CloseSquare = 7,
  ExprTok_Comma = 8,
  ExprTok_Member = 9,
  ExprTok_History = 10,
  ExprTok_End = 11  // end of text, ':' or a single '='
};

// Whether the lexer expects an operand or an operator.
enum ExprExpect { ExprExpect_Operator = 0, ExprExpect_Operand = 1 };

// Words of the module-wide node arena.
enum { ExprArenaWords = 1650 };

// The deepest nesting an expression may have.  It is counted two ways, and
// either beyond the bound fails with 0x1056 ("Expression too complex"):
// - the depth of the grammar's recursion while the text is read: every
//   operand is one level deeper than the operator, parenthesis, cast,
//   subscript or argument list around it, so parentheses count although they
//   make no node;
// - the height of the tree made: a chain such as 1+1+...+1 or a[1][2]...[n]
//   is read in a loop, but its tree is as high as the chain is long, and the
//   evaluator, the static typing and Dbg_FreeExpr walk trees by recursion.
// The evaluator is the deepest user: about 650 bytes of machine stack a level
// in the 64-bit build (parsing takes less).  At
// 48 levels parsing and evaluating take at most about 32 KB, and refusing an
// expression one level deeper (the failure unwinds by an exception) about
// 26 KB, so a thread with a 64 KB stack keeps half of it for its callers and
// the value printer.  Written expressions stay far below the bound.
enum { ExprMaxNesting = 48 };
// A parse nested in another (a member of `this` read as a selection through
// `this`) starts this many levels deeper than the rule that asked for it:
// the lookup and the parse's own entry cost as much stack as that.
enum { ExprNestedParseLevels = 4 };

struct ExprParseState {
  DbgProcessorState *state;
  Dbg_Environment *env;
  int flags;
  bool heap;            // parse flag bit 0: nodes from the heap
  bool low_level_only;  // parse flag bit 2
  int32_t mode;         // instruction-set mode of procedure nodes

  char *pos;  // the current text position
  int cls;    // the current token: class, start and length
  char *start;
  int length;
  char end_char;   // for an end token: '\0', ':' or '='
  Dbg_Expr *node;  // the node made for the current token
  int depth;       // levels of the grammar entered (see ExprMaxNesting)
  int height;      // height of the tree the last rule returned

  std::vector<void *> heap_blocks;  // heap nodes made so far, freed when the parse fails
};

// A failure of the parse: its code (the detail is already recorded).
struct ExprParseFailure {
  int code;
};

// ---- Failures ----
// Records the current token as the detail and leaves the parse with code.
[[noreturn]] void expr_fail_at_token(ExprParseState *ps, int code);
// Records a text as the detail and leaves the parse with code.
[[noreturn]] void expr_fail_with_text(ExprParseState *ps, int code, const char *text, size_t length);
// Leaves the parse with code and an empty detail.
[[noreturn]] void expr_fail(ExprParseState *ps, int code);
// Copies a text into the controller's error-detail buffer (length 0 empties it).
void expr_set_error_detail(DbgProcessorState *state, const char *text, size_t length);

// ---- Node memory ----
// Zeroed memory for a node or a cast's array record: from the arena or the
// heap as the parse asks; 0x1056 when there is no more.
void *expr_alloc(ExprParseState *ps, size_t bytes);
// A mark of the node memory used so far, and the release of everything made
// since a mark (a subtree that is evaluated at once and not kept).
struct ExprMemoryMark {
  size_t arena_words;
  size_t heap_blocks;
};
ExprMemoryMark expr_memory_mark(const ExprParseState *ps);
void expr_memory_release(ExprParseState *ps, const ExprMemoryMark &mark);
// Empties the arena.
void expr_arena_reset();
// Appends the heap blocks a tree of heap nodes owns, as Dbg_FreeExpr frees
// them: its nodes and the array records its casts made.
void expr_tree_blocks(const Dbg_Expr *tree, std::vector<const void *> *blocks);
DbgExprOperator *expr_new_operator(ExprParseState *ps, int32_t op);
DbgExprConstant *expr_new_constant(ExprParseState *ps, int32_t code, uint32_t word0);
// The name node of a text of the given length.
DbgExprName *expr_new_name(ExprParseState *ps, const char *text, size_t length);

// ---- Lexer ----
// Reads the next token into the state.
void expr_next_token(ExprParseState *ps, ExprExpect expect);
// Reads a number at the current position (the token starts at start).
void expr_lex_number(ExprParseState *ps, char *start);
// Blanks are spaces and tabs.
inline bool expr_is_blank(char c) { return c == ' ' || c == '\t'; }
char *expr_skip_blanks(char *p);
// The token's text as a private NUL-terminated copy.
std::vector<char> expr_token_copy(const ExprParseState *ps);

// ---- Nesting ----
// One level of the grammar's recursion, entered for every operand; beyond
// ExprMaxNesting levels the parse fails with 0x1056.
class ExprNestingLevel {
 public:
  explicit ExprNestingLevel(ExprParseState *ps);
  ~ExprNestingLevel() { --ps_->depth; }
  ExprNestingLevel(const ExprNestingLevel &) = delete;
  ExprNestingLevel &operator=(const ExprNestingLevel &) = delete;

 private:
  ExprParseState *ps_;
};
// Records the height of the tree a rule returns (a leaf is 1); beyond
// ExprMaxNesting the parse fails with 0x1056.
void expr_set_height(ExprParseState *ps, int height);
// The height of a node over subtrees of the given heights, recorded.
void expr_set_parent_height(ExprParseState *ps, int first, int second = 0);

// ---- Grammar ----
// Every rule that returns a tree leaves its height in ps->height.
Dbg_Expr *expr_parse_binary(ExprParseState *ps, int min_precedence);
Dbg_Expr *expr_parse_unary(ExprParseState *ps);
Dbg_Expr *expr_parse_primary(ExprParseState *ps);
// Continues an operand with calls, subscripts and member selections.
Dbg_Expr *expr_parse_postfix(ExprParseState *ps, Dbg_Expr *tree);
bool expr_is_lvalue(ExprParseState *ps, const Dbg_Expr *tree);
// Binary precedence of an operator code (0 for codes that are not binary).
int expr_precedence(int32_t op);

// ---- Names ----
// The tree of a name token in operand position (the current token).
Dbg_Expr *expr_parse_name(ExprParseState *ps);
// Whether a name resolves to a type name: 1 and the item, else 0.
bool expr_lookup_type_name(ExprParseState *ps, const char *name, Dbg_DeclItem **item);
// A low-level symbol's address: the environment's table first, then every
// table of the task.
bool expr_find_symbol(ExprParseState *ps, const char *name, uint32_t *address);

// ---- Casts and type names ----
// After '(' when the current token is '[' or a type name: the cast tree.
Dbg_Expr *expr_parse_cast(ExprParseState *ps);

// ---- Nested parses ----
// Parses a text as a separate expression into this parse's node memory
// (the arena is not emptied); text left over fails with 0x1064.  The code of
// a failure, 0 and the tree on success.
int expr_parse_nested(ExprParseState *outer, char *text, Dbg_Expr **tree);

#endif

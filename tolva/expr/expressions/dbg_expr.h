// Expression trees: the nodes the parser makes from a source-language
// expression and the evaluator walks, and the parse and evaluation operations.
#ifndef TOLVA_DBG_EXPR_H
#define TOLVA_DBG_EXPR_H

#include <stdint.h>

#include "dbg_environment.h"
#include "dbg_value.h"
#include "tolva/values.h"
#include "tolva/records.h"

struct DbgProcessorState;
struct Dbg_DeclItem;

// Node kinds (the first field of every node).
enum : int32_t {
  DbgExpr_Variable = 0,
  DbgExpr_Constant = 1,
  DbgExpr_Operator = 2,
  DbgExpr_Name = 3,
  DbgExpr_Cast = 4,
  DbgExpr_Call = 5,
  DbgExpr_Procedure = 6,
  DbgExpr_History = 7,
  DbgExpr_Conditional = 8,  // evaluated, never made by the parser
  DbgExpr_Sequence = 9      // evaluated, never made by the parser
};

// Operator codes of operator nodes.
enum : int32_t {
  DbgOp_Multiply = 0,
  DbgOp_Divide = 1,
  DbgOp_Remainder = 2,
  DbgOp_Add = 3,
  DbgOp_Subtract = 4,
  DbgOp_ShiftLeft = 5,
  DbgOp_ShiftRight = 6,
  DbgOp_Less = 7,
  DbgOp_LessEqual = 8,
  DbgOp_Greater = 9,
  DbgOp_GreaterEqual = 10,
  DbgOp_Equal = 11,
  DbgOp_NotEqual = 12,
  DbgOp_BitAnd = 13,
  DbgOp_BitXor = 14,
  DbgOp_BitOr = 15,
  DbgOp_LogicalAnd = 16,
  DbgOp_LogicalOr = 17,
  DbgOp_Member = 18,
  DbgOp_PointerMember = 19,
  DbgOp_Indirect = 20,
  DbgOp_AddressOf = 21,
  DbgOp_Subscript = 22,
  DbgOp_Negate = 23,
  DbgOp_LogicalNot = 24,
  DbgOp_Complement = 25
};

// The sort of the element type of an array cast written without a type name:
// it stands for the type of the operand until the cast is first evaluated.
enum : uint8_t { DbgSort_OperandType = 11 };

// Instruction-set modes of procedure nodes: 0 lets the code at the address decide.
enum : int32_t { DbgExprMode_ByCode = 0, DbgExprMode_Lisk = 16, DbgExprMode_Qor = 32 };

struct Dbg_Expr {
  int32_t kind;
};

struct DbgExprVariable : Dbg_Expr {
  Dbg_DeclItem *item;
  Dbg_Environment env;  // the environment the declaration was found in
};

struct DbgExprConstant : Dbg_Expr {
  Dbg_ImmediateValue value;
};

struct DbgExprOperator : Dbg_Expr {
  int32_t op;
  Dbg_Expr *left;
  Dbg_Expr *right;  // null for prefix operators
};

struct DbgExprName : Dbg_Expr {
  char text[1];  // NUL-terminated, as long as the name
};

struct DbgExprCast : Dbg_Expr {
  Dbg_TypeSpec type;
  Dbg_Expr *operand;
  int32_t made_arrays;  // array records of the dimensions, outermost first along the element chain
};

struct DbgExprCall : Dbg_Expr {
  Dbg_Expr *callee;  // a procedure node
  int32_t count;
  Dbg_Expr *arguments[1];  // count of them
};

struct DbgExprProcedure : Dbg_Expr {
  uint32_t address;
  Dbg_TypeSpec result;
  int32_t mode;  // DbgExprMode_
  int32_t return_kind;
};

struct DbgExprHistory : Dbg_Expr {
  int32_t number;
};

struct DbgExprConditional : Dbg_Expr {
  Dbg_Expr *condition;
  Dbg_Expr *then_expr;
  Dbg_Expr *else_expr;
};

struct DbgExprSequence : Dbg_Expr {
  Dbg_Expr *first;
  Dbg_Expr *second;
};

// The parse flags, the value-history procedure and the exported parse and
// evaluation operations are public (tolva/values.h).

#endif

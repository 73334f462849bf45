// A tree as text for the expression tests: operators in brackets with their
// operands, constants by code and value, names, casts, calls and history.
#ifndef TOLVA_EXPR_TESTS_TREE_TEXT_H
#define TOLVA_EXPR_TESTS_TREE_TEXT_H

#include <string>

#include "dbg_expr.h"

namespace expr_test {

std::string tree_text(const Dbg_Expr *tree);

}  // namespace expr_test

#endif

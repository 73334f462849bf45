// The text of an expression tree, for comparing parses with what is expected.
#include "tree_text.h"

#include <stdio.h>

#include "decl_items.h"
#include "type_records.h"

namespace expr_test {

namespace {

// Indexed by the operator code, so the order has to follow the DbgOp values up to
// DbgOp_Complement, the last one. Some signs appear twice because the binary and the unary
// operator have separate codes: * is both entry 0 and entry 20.
const char *const kOperatorTexts[] = {"*", "/", "%", "+",  "-",  "<<", ">>", "<", "<=", ">", ">=", "==", "!=",
                                      "&", "^", "|", "&&", "||", ".",  "->", "*", "&",  "[", "-",  "!",  "~"};

// The type code chooses the form, so that constants of equal value but different type print
// differently: 5 as an int is 5 and as an unsigned int 5u. The buffer cuts a string constant so
// that at most 63 characters are returned, the opening quote included.
std::string constant_text(const DbgExprConstant *node) {
  char text[64];
  uint32_t code = uint32_t(node->value.type.detail);
  switch (code) {
    case DbgPrim_Int: snprintf(text, sizeof text, "%d", int(node->value.contents[0])); break;
    case DbgPrim_UnsignedInt: snprintf(text, sizeof text, "%uu", unsigned(node->value.contents[0])); break;
    case DbgPrim_Char: snprintf(text, sizeof text, "'%d'", int(node->value.contents[0])); break;
    case DbgPrim_String: snprintf(text, sizeof text, "\"%s\"", dbg_contents_text(node->value.contents)); break;
    // Other types show their code and both words in hexadecimal, high word first, so 4294967296LL
    // ends in :00000001:00000000.
    default:
      snprintf(text, sizeof text, "#%u:%08x:%08x", unsigned(code), unsigned(node->value.contents[1]),
               unsigned(node->value.contents[0]));
      break;
  }
  return text;
}

}  // namespace

// Works down the tree by recursion and leaves out no brackets around ordinary operators, so the
// text shows the grouping without any knowledge of precedence.
std::string tree_text(const Dbg_Expr *tree) {
  if (!tree) return "null";
  switch (tree->kind) {
    case DbgExpr_Variable: {
      const Dbg_DeclItem *item = static_cast<const DbgExprVariable *>(tree)->item;
      return item && item->name ? item->name : "?";
    }
    case DbgExpr_Constant: return constant_text(static_cast<const DbgExprConstant *>(tree));
    case DbgExpr_Name: return static_cast<const DbgExprName *>(tree)->text;
    case DbgExpr_Operator: {
      const DbgExprOperator *node = static_cast<const DbgExprOperator *>(tree);
      std::string op = node->op >= 0 && node->op <= DbgOp_Complement ? kOperatorTexts[node->op] : "?";
      // Subscripts and member selections are handled before the general forms because they print
      // without outer brackets, as in 1[2][3].
      if (node->op == DbgOp_Subscript) return tree_text(node->left) + "[" + tree_text(node->right) + "]";
      if (node->op == DbgOp_Member || node->op == DbgOp_PointerMember)
        return tree_text(node->left) + op + tree_text(node->right);
      // A missing right operand marks a unary operator, which is printed in front of its operand.
      if (!node->right) return "(" + op + tree_text(node->left) + ")";
      return "(" + tree_text(node->left) + " " + op + " " + tree_text(node->right) + ")";
    }
    // The target type is not printed; tests that care about it read the cast node.
    case DbgExpr_Cast: return "(cast " + tree_text(static_cast<const DbgExprCast *>(tree)->operand) + ")";
    case DbgExpr_Call: {
      const DbgExprCall *node = static_cast<const DbgExprCall *>(tree);
      std::string text = tree_text(node->callee) + "(";
      for (int32_t i = 0; i < node->count; ++i) text += (i ? ", " : "") + tree_text(node->arguments[i]);
      return text + ")";
    }
    case DbgExpr_Procedure: {
      char text[32];
      snprintf(text, sizeof text, "@%x", unsigned(static_cast<const DbgExprProcedure *>(tree)->address));
      return text;
    }
    case DbgExpr_History: return "$" + std::to_string(static_cast<const DbgExprHistory *>(tree)->number);
    default: return "?";
  }
}

}  // namespace expr_test

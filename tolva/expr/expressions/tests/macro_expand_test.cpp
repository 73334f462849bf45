// The macro expander: tables of macro sets and texts against the text the
// parser is handed or the failure code with its detail; macros of the
// environment's compile unit reaching the parser; the shared buffers outliving
// the first of two controllers.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "decl_items.h"
#include "expr_target.h"
#include "macro_expand.h"
#include "macro_records.h"
#include "symtab.h"

namespace macro_expand_test {
namespace {

using namespace expr_test;

// A macro as the older tables describe it: parameters null for an
// object-like macro; a null body makes an undefinition.
struct MacroDef {
  const char *name;
  std::vector<const char *> parameters;
  bool function_like;
  const char *body;
  int32_t line = 0;
};

MacroDef object(const char *name, const char *body) { return MacroDef{name, {}, false, body}; }
MacroDef function(const char *name, std::vector<const char *> parameters, const char *body) {
  return MacroDef{name, parameters, true, body};
}
MacroDef undefine(const char *name) { return MacroDef{name, {}, false, nullptr}; }

// The records and the list of a set of macros, the newest (the last given)
// at the head.
class MacroSet {
 public:
  explicit MacroSet(const std::vector<MacroDef> &defs, Dbg_SourceFile *file = nullptr) {
    for (const MacroDef &def : defs) {
      parameters_.emplace_back(def.parameters);
      DbgMacroRecord &record = records_.emplace_back();
      record.name = def.name;
      record.line = def.line;
      record.file = file;
      record.defined = def.body ? 1 : 0;
      record.enabled = 1;
      record.parameter_count = def.function_like ? int32_t(def.parameters.size()) : -1;
      record.parameters = parameters_.back().empty() ? nullptr : parameters_.back().data();
      record.body = def.body;
      nodes_.push_back(DbgMacroNode{head_, &record});
      head_ = &nodes_.back();
    }
  }
  DbgMacroNode *list() { return head_; }
  const std::deque<DbgMacroRecord> &records() const { return records_; }

 private:
  std::deque<DbgMacroRecord> records_;
  std::deque<std::vector<const char *>> parameters_;
  std::deque<DbgMacroNode> nodes_;
  DbgMacroNode *head_ = nullptr;
};

struct Expansion {
  int result;
  std::string text;
};

Expansion expand(DbgProcessorState *state, DbgMacroNode *list, const std::string &text,
                 const Dbg_SourcePos *position = nullptr) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  char *out = nullptr;
  int result = macro_expand_list(state, copy.data(), &out, list, position);
  return Expansion{result, result == 0 && out ? std::string(out) : std::string()};
}

std::string detail(DbgProcessorState *state) {
  const DbgController *controller = state->controller;
  if (!controller->error_detail.text) return "";
  return std::string(controller->error_detail.text, size_t(controller->error_detail.length));
}

class MacroExpand : public ::testing::Test {
 protected:
  ExprTarget target;
  DbgProcessorState *state() { return target.state(); }
};

const char *const kMax = "((a)>(b)?(a):(b))";

struct TextRow {
  const char *text;
  const char *expected;
};

void expect_rows(DbgProcessorState *state, MacroSet &set, const std::vector<TextRow> &rows) {
  for (const TextRow &row : rows) {
    Expansion expansion = expand(state, set.list(), row.text);
    EXPECT_EQ(0, expansion.result) << row.text;
    EXPECT_EQ(row.expected, expansion.text) << row.text;
    for (const DbgMacroRecord &record : set.records()) {
      if (!record.defined) continue;
      EXPECT_EQ(1, record.enabled) << record.name << " after " << row.text;
    }
  }
}

TEST_F(MacroExpand, ObjectLikeMacrosAreReplacedAndRescanned) {
  MacroSet set({object("N", "10"), object("A", "B"), object("B", "3"), object("R", "R+1"), object("P", "Q"),
                object("Q", "P"), object("OLD", "1"), undefine("OLD"), object("V", "20"), object("V", "30"),
                object("EMPTY", "")});
  expect_rows(state(), set,
              {
                  {"N*2", "10*2"},
                  {"N2+N", "N2+10"},  // N2 is another name
                  {"x.N", "x.10"},    // a member name is a name like any other
                  {"A", "3"},         // the replacement is read again
                  {"R", "R+1"},       // a macro naming itself expands once
                  {"P", "P"},         // P gives Q gives P, which is disabled
                  {"OLD", "OLD"},     // the undefinition hides the older definition
                  {"V", "30"},        // the newest definition is found first
                  {"(EMPTY)", "()"},
                  {"'N' + \"N\\\"N\"", "'N' + \"N\\\"N\""},  // literals are copied whole
                  {"0x1N + 1e+N", "0x1N + 1e+N"},            // so are numbers
                  {"N  \t N", "10 10"},                      // blanks collapse
              });
}

TEST_F(MacroExpand, FunctionLikeMacrosTakeTheirArguments) {
  MacroSet set({object("N", "10"), function("MAX", {"a", "b"}, kMax), function("ID", {"x"}, "x"),
                function("Z", {}, "0"), object("F", "G"), function("G", {"x"}, "x+1"),
                function("TWICE", {"f", "v"}, "f(f(v))"), function("INC", {"v"}, "v+1")});
  expect_rows(state(), set,
              {
                  {"MAX(x,y)", "((x)>(y)?(x):(y))"},
                  {"MAX ( x ,  y + 1 )", "((x)>(y + 1)?(x):(y + 1))"},
                  {"MAX(f(1,2),\"),\")", "((f(1,2))>(\"),\")?(f(1,2)):(\"),\"))"},
                  {"MAX", "MAX"},  // no argument list: the name stays
                  {"MAX + 1", "MAX + 1"},
                  {"ID(N)", "10"},  // arguments are expanded
                  {"Z()", "0"},     // no parameters, an empty list
                  {"F(2)", "2+1"},  // the call's list follows the replacement
                  {"TWICE(INC,1)", "1+1+1"},
                  // The argument is expanded before it is substituted, so the
                  // inner call is expanded although MAX is read back disabled.
                  {"MAX(MAX(a,b),c)", "((((a)>(b)?(a):(b)))>(c)?(((a)>(b)?(a):(b))):(c))"},
              });
}

TEST_F(MacroExpand, StringizingAndPastingUseTheArgumentsAsWritten) {
  MacroSet set({object("N", "10"), object("NN", "7"), function("STR", {"x"}, "# x"),
                function("CAT", {"a", "b"}, "a ## b"), function("CAT3", {"a", "b", "c"}, "a##b ##c"),
                object("JOINED", "x ## 1")});
  expect_rows(state(), set,
              {
                  {"STR(a  +  b)", "\"a + b\""},
                  {"STR(N)", "\"N\""},
                  {"STR(\"q\\n\")", "\"\\\"q\\\\n\\\"\""},
                  {"STR('\"')", "\"'\\\"'\""},
                  {"CAT(x,1)", "x1"},
                  {"CAT(N,N)", "7"},  // NN, not 1010, and NN is then expanded
                  {"CAT3(a,b,c)", "abc"},
                  {"JOINED", "x1"},
              });
}

TEST_F(MacroExpand, FailuresGiveTheirCodeAndTheMacroName) {
  MacroSet set({function("MAX", {"a", "b"}, kMax), function("Z", {}, "0"), function("D", {"x"}, "x")});
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "D(";
  deep += "1";
  for (int i = 0; i < 300; ++i) deep += ")";
  struct Row {
    std::string text;
    int code;
    const char *detail;
  };
  const Row rows[] = {
      {"MAX(x)", ErrMess_PP_TooFewArgs, "MAX"},
      {"MAX(x,y,z)", ErrMess_PP_TooManyArgs, "MAX"},
      {"Z(1)", ErrMess_PP_TooManyArgs, "Z"},
      {"MAX(x,y", ErrMess_PP_MissingCloseParen, "MAX"},
      {"1 + MAX(x,(y)", ErrMess_PP_MissingCloseParen, "MAX"},
      {"'a", ErrMess_PP_EOFinString, ""},
      {"\"abc\\", ErrMess_PP_EOFinEscape, ""},
      {deep, ErrMess_PP_RecSleep, "D"},
  };
  for (const Row &row : rows) {
    Expansion expansion = expand(state(), set.list(), row.text);
    EXPECT_EQ(row.code, expansion.result) << row.text;
    EXPECT_EQ(row.detail, detail(state())) << row.text;
    for (const DbgMacroRecord &record : set.records()) EXPECT_EQ(1, record.enabled) << row.text;
  }
  // Each failure leaves the macros ready for the next text.
  EXPECT_EQ("((x)>(y)?(x):(y))", expand(state(), set.list(), "MAX(x,y)").text);
}

TEST_F(MacroExpand, ReplacementsThatGrowWithoutEndAreStopped) {
  std::vector<MacroDef> defs = {object("A0", "x")};
  std::vector<std::string> names = {"A0"};
  std::vector<std::string> bodies;
  bodies.reserve(24);
  for (int i = 1; i <= 24; ++i) {
    names.push_back("A" + std::to_string(i));
    bodies.push_back(names[size_t(i - 1)] + " " + names[size_t(i - 1)]);
  }
  for (int i = 1; i <= 24; ++i) defs.push_back(object(names[size_t(i)].c_str(), bodies[size_t(i - 1)].c_str()));
  MacroSet set(defs);
  EXPECT_EQ("x x x x", expand(state(), set.list(), "A2").text);
  EXPECT_EQ(ErrMess_PP_RecSleep, expand(state(), set.list(), "A24").result);
}

TEST_F(MacroExpand, DefinitionsAfterThePositionsLineAreNotYetInForce) {
  Dbg_SourceFile file = {};
  std::vector<MacroDef> defs = {object("N", "1"), object("N", "2"), undefine("N")};
  defs[0].line = 5;
  defs[1].line = 20;
  defs[2].line = 30;
  MacroSet set(defs, &file);
  struct Row {
    int32_t line;
    const char *expected;
  };
  const Row rows[] = {{3, "N"}, {10, "1"}, {25, "2"}, {40, "N"}, {0, "N"}};
  for (const Row &row : rows) {
    Dbg_SourcePos position = {&file, row.line, 1, 0, 0, nullptr};
    EXPECT_EQ(row.expected, expand(state(), set.list(), "N", &position).text) << row.line;
  }
}

TEST_F(MacroExpand, TheParserSeesTheUnitsMacros) {
  MacroSet set({object("N", "10")});
  // A unit procedure whose list holds N, and a procedure of its file.
  Dbg_Block root_block = {};
  DbgProcItem unit = {};
  unit.kind = DbgDecl_Procedure;
  unit.scope = &root_block;
  unit.start_node = set.list();
  Dbg_SourceFile file = {};
  file.unit_item = &unit;
  DbgProcItem procedure = {};
  procedure.kind = DbgDecl_Procedure;
  procedure.scope = &unit.block;
  procedure.file = &file;
  unit.file = &file;
  Dbg_Environment env = {};
  env.procedure = &procedure;
  EXPECT_EQ(set.list(), macro_list_of(&env));
  env.procedure = &unit;
  EXPECT_EQ(set.list(), macro_list_of(&env));

  char text[] = "N*2";
  char *out = nullptr;
  ASSERT_EQ(0, macro_expand(state(), text, &out, &env));
  EXPECT_STREQ("10*2", out);
  // A text lying in the output is the expansion itself, parsed again.
  char *again = nullptr;
  EXPECT_EQ(0, macro_expand(state(), out, &again, &env));
  EXPECT_EQ(out, again);

  Dbg_Expr *tree = nullptr;
  char *end = nullptr;
  char parsed[] = "N*2";
  ASSERT_EQ(0, Dbg_ParseExpr(state(), &env, parsed, &end, &tree, 0));
  ASSERT_NE(nullptr, tree);
  char failing[] = "N +";
  EXPECT_NE(0, Dbg_ParseExpr(state(), &env, failing, &end, &tree, 0));

  // Without macros the text is its own expansion.
  Dbg_Environment bare = {};
  char plain[] = "N*2";
  EXPECT_EQ(0, macro_expand(state(), plain, &out, &bare));
  EXPECT_EQ(plain, out);
}

TEST(MacroBuffers, TheSecondControllerKeepsTheBuffersAfterTheFirstFinalises) {
  MacroSet set({object("N", "10")});
  ExprTarget first;
  auto second = std::make_unique<ExprTarget>();
  char text[] = "N*2";
  char *out = nullptr;
  ASSERT_EQ(0, macro_expand_list(first.state(), text, &out, set.list(), nullptr));
  ASSERT_EQ(0, macro_expand_list(second->state(), text, &out, set.list(), nullptr));
  // The first controller to finalise is the second one made; the expansion
  // made for it stays readable for the other.
  second.reset();
  EXPECT_STREQ("10*2", out);
}

}  // namespace
}  // namespace macro_expand_test

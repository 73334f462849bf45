// Enumerating the declarations visible from an environment: the order of the
// blocks each mode walks, the handles handed out, artificial nameless
// declarations passed over, and a procedure's answer ending the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dbg_value.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "env_fixture.h"
#include "scope_text.h"
#include "type_records.h"

namespace env_test {
namespace {

// Serves as a recognisable address for the handle test to look for, and does no printing.
int print_nothing(DbgProcessorState *, int, char *, const void *, uintptr_t) { return 0; }

// Carried through the walk as the callback's argument, it gathers the names in the order visited
// and copies of the handles.
struct Seen {
  std::vector<std::string> names;
  std::vector<Dbg_DeclSpec> handles;
  size_t stop_after = 0;  // 0: never stop
};

// Stores the handle by value, so it can be examined once the walk is over. The checks are EXPECT
// and not ASSERT because gtest's ASSERT returns without a value, which a function returning int
// does not allow.
int record(DbgProcessorState *, Dbg_Environment *, Dbg_DeclSpec *decl, int kind, int zero, void *arg) {
  Seen *seen = static_cast<Seen *>(arg);
  EXPECT_EQ(decl->item->kind, kind);
  EXPECT_EQ(0, zero);
  seen->names.push_back(decl->item->name);
  seen->handles.push_back(*decl);
  // Any nonzero answer would do; 77 is easy to recognise as the walk's result. With stop_after 2
  // it is given on the second name.
  return seen->stop_after != 0 && seen->names.size() == seen->stop_after ? 77 : 0;
}

// A procedure "outer" in a compile unit: its own block declares a, an
// artificial nameless variable, the type name t and the procedure inner; a
// lexical block chained after it declares b; a block nested in that one
// declares c.
class Declarations : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = toolbox_.new_table("decls");
    ASSERT_NE(nullptr, table_);
    DbgProcItem *root = dbg_hl_root(table_);
    DbgProcItem *unit = dbg_hl_new_proc(table_, "decls.c", &root->block, -1, dbg_primitive_type(DbgPrim_Void));
    outer_ = dbg_hl_new_proc(table_, "outer", &unit->block, -1, dbg_primitive_type(DbgPrim_Void));
    outer_->block.start = 0x8000;
    outer_->block.end = 0x8100;
    Dbg_Value int_value = {};
    int_value.type = dbg_primitive_type(DbgPrim_Int);
    Dbg_Value printed = int_value;
    printed.print_proc = print_nothing;
    printed.print_arg = 0x1234;
    a_ = dbg_hl_new_var(table_, "a", &outer_->block, &printed, DbgStorage_StaticAddress);
    // Neither the missing name nor the flag shows up in the expected lists: the walk must pass
    // this variable over.
    DbgVarItem *hidden = dbg_hl_new_var(table_, "", &outer_->block, &int_value, DbgStorage_StaticAddress);
    hidden->flags |= DbgDeclFlag_Artificial;
    dbg_hl_new_typename(table_, "t", &outer_->block, dbg_primitive_type(DbgPrim_Int), nullptr);
    dbg_hl_new_proc(table_, "inner", &outer_->block, -1, dbg_primitive_type(DbgPrim_Void));

    lexical_ = new_block(&outer_->block, 0x8020, 0x8080);
    // The next links chain the procedure's blocks from outer to inner, apart from their enclosing
    // links. The search takes the last chained block that holds the address, so an inner block has
    // to come after the one around it.
    outer_->block.next = lexical_;
    dbg_hl_new_var(table_, "b", lexical_, &int_value, DbgStorage_StaticAddress);
    nested_ = new_block(lexical_, 0x8040, 0x8060);
    lexical_->next = nested_;
    dbg_hl_new_var(table_, "c", nested_, &int_value, DbgStorage_StaticAddress);
  }

  Dbg_Block *new_block(Dbg_Block *enclosing, uint32_t start, uint32_t end) {
    Dbg_Block *block = static_cast<Dbg_Block *>(symtab_alloc(table_, sizeof(Dbg_Block)));
    block->enclosing = enclosing;
    block->owner = outer_;
    block->start = start;
    block->end = end;
    // The tails point at the block's own list heads, so the first declaration added becomes the
    // head and later ones follow in order.
    block->procedure_tail = &block->procedures;
    block->declaration_tail = &block->declarations;
    return block;
  }

  // Procedure and address must be filled in before the block search, which works from them.
  Dbg_Environment at(uint32_t address) {
    Dbg_Environment env = {};
    env.table = table_;
    env.procedure = outer_;
    env.address = address;
    dbg_env_find_block(&env);
    return env;
  }

  Toolbox toolbox_;
  Dbg_SymTable *table_ = nullptr;
  DbgProcItem *outer_ = nullptr;
  DbgVarItem *a_ = nullptr;
  Dbg_Block *lexical_ = nullptr;
  Dbg_Block *nested_ = nullptr;
};

// A block's end is not part of it: 0x8060, the end of the nested block, already belongs to the
// lexical block around it. The address 0x8090 lies past both and falls to the procedure's own
// block.
TEST_F(Declarations, TheInnermostBlockIsTheLastChainedBlockHoldingTheAddress) {
  EXPECT_EQ(&outer_->block, at(0x8000).block);
  EXPECT_EQ(lexical_, at(0x8020).block);
  EXPECT_EQ(nested_, at(0x8050).block);
  EXPECT_EQ(lexical_, at(0x8060).block);
  EXPECT_EQ(&outer_->block, at(0x8090).block);
}

// The chained walk goes forward from the starting block whether or not the address lies in the
// later ones, so 0x8020 yields b and c. Enclosing walks go outward instead. The combined mode
// walks outward anew from each chained block: b, a, t, inner from the lexical block, then c, b, a,
// t, inner from the nested one, so names repeat.
TEST_F(Declarations, EachModeWalksItsBlocks) {
  struct Row {
    int mode;  // -1: Dbg_EnumerateDeclarations
    uint32_t address;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {-1, 0x8000, {"a", "t", "inner", "b", "c"}},
      {-1, 0x8020, {"b", "c"}},
      {DbgEnum_InnermostOnly, 0x8050, {"c"}},
      {DbgEnum_Enclosing, 0x8050, {"c", "b", "a", "t", "inner"}},
      {DbgEnum_Enclosing, 0x8000, {"a", "t", "inner"}},
      {7, 0x8020, {"b", "a", "t", "inner"}},  // any other mode walks outward
      {DbgEnum_EnclosingAndChained, 0x8020, {"b", "a", "t", "inner", "c", "b", "a", "t", "inner"}},
  };
  for (const Row &row : rows) {
    Dbg_Environment env = at(row.address);
    Seen seen;
    int result = row.mode < 0 ? Dbg_EnumerateDeclarations(toolbox_.state(), &env, record, &seen)
                              : Dbg_EnumerateDeclarationsEx(toolbox_.state(), &env, row.mode, record, &seen);
    EXPECT_EQ(0, result);
    EXPECT_EQ(row.names, seen.names) << "mode " << row.mode << " at " << std::hex << row.address;
  }
}

TEST_F(Declarations, AVariableHandleCarriesItsPrintProcedure) {
  Dbg_Environment env = at(0x8000);
  Seen seen;
  ASSERT_EQ(0, Dbg_EnumerateDeclarationsEx(toolbox_.state(), &env, DbgEnum_InnermostOnly, record, &seen));
  // Three handles, not four: a, t and inner, without the nameless variable.
  ASSERT_EQ(3u, seen.handles.size());
  EXPECT_EQ(a_, seen.handles[0].item);
  // A variable's handle holds its print procedure in the first word and that procedure's argument
  // in the second.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&print_nothing), seen.handles[0].words[0]);
  EXPECT_EQ(0x1234u, seen.handles[0].words[1]);
  EXPECT_EQ(0u, seen.handles[1].words[0]);  // the type name t
  EXPECT_EQ(0u, seen.handles[1].words[1]);
}

// The walk would give five names from here; the answer on the second ends it, and 77 comes back
// unchanged.
TEST_F(Declarations, ANonzeroAnswerEndsTheWalkAndIsTheResult) {
  Dbg_Environment env = at(0x8000);
  Seen seen;
  seen.stop_after = 2;
  EXPECT_EQ(77, Dbg_EnumerateDeclarations(toolbox_.state(), &env, record, &seen));
  EXPECT_EQ((std::vector<std::string>{"a", "t"}), seen.names);
}

// The statement entries of the older tables: the nodes from a procedure's
// start node towards its stop node, newest first.
TEST_F(Declarations, TheStatementOfAPositionIsTheFirstEntryAtOrBeforeItsLine) {
  Dbg_SourceFile *file = srcfile_new(table_, "decls.c");
  Dbg_SourceFile *other = srcfile_new(table_, "other.h");
  const struct {
    const char *name;
    int32_t line;
    Dbg_SourceFile *file;
  } heads[] = {{"M3", 30, file}, {"M2", 20, other}, {"M1", 10, file}, {"M0", 5, file}};
  DbgStatementEntry entries[4] = {};
  DbgStatementNode nodes[4];
  for (int i = 0; i < 4; ++i) {
    entries[i].name = heads[i].name;
    entries[i].line = heads[i].line;
    entries[i].file = heads[i].file;
    // Each node leads to the next older entry, and the last one ends the list with null.
    nodes[i] = DbgStatementNode{i < 3 ? &nodes[i + 1] : nullptr, &entries[i]};
  }
  struct Row {
    DbgStatementNode *start;
    DbgStatementNode *stop;
    Dbg_SourceFile *file;
    int32_t line;
    DbgStatementNode *expected;
  };
  const Row rows[] = {
      {&nodes[0], &nodes[3], file, 35, &nodes[0]},
      {&nodes[0], &nodes[3], file, 25, &nodes[2]},  // M2 is of another file
      {&nodes[0], &nodes[3], other, 25, &nodes[1]},
      {&nodes[0], &nodes[3], file, 7, &nodes[3]},  // the walk reaches the stop node
      {&nodes[0], &nodes[2], file, 7, &nodes[2]},
      {&nodes[0], nullptr, file, 2, nullptr},   // the list ends first
      {nullptr, &nodes[3], file, 35, nullptr},  // no start node
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    outer_->start_node = rows[i].start;
    outer_->stop_node = rows[i].stop;
    // The entry starts as a pointer that is neither null nor a node, so an expected null proves
    // that the search stored its result.
    Dbg_SourcePos position = {rows[i].file, rows[i].line, 1, 0, 0, reinterpret_cast<void *>(1)};
    dbg_dec_find_statement(outer_, &position);
    EXPECT_EQ(rows[i].expected, position.statement_entry) << "row " << i;
  }
}

}  // namespace
}  // namespace env_test

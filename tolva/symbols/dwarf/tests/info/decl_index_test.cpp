// Declarations, the name index and its lookups, the exports on declaration
// handles and types, file positions to addresses, the debugger's own symbols,
// the base type names and the statistics counters.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "dbg_value.h"
#include "decl_api.h"
#include "dwarf_info_fixture.h"
#include "symtab_tasks.h"

namespace dwarf_info_test {
namespace {

// Most items in these tests share this type, so a test that checks something else need not care
// which type it gets.
Dbg_TypeSpec int_type() { return dbg_primitive_type(DbgPrim_Int); }

// The zeroed descriptor gives the variable no print procedure and no location; tests that need an
// address write location[0] afterwards. A storage word of 0 stands for tests that never look at
// it.
DbgVarItem *new_variable(Dbg_SymTable *table, const char *name, Dbg_Block *block, uint32_t storage = 0) {
  Dbg_Value descriptor = {};
  descriptor.type = int_type();
  return dbg_hl_new_var(table, name, block, &descriptor, storage);
}

// A fresh table already holds one procedure item, and the lookup has to return that same item, so
// the root is entered in the scopes index and not merely hung on the table. Its block names the
// root as owner while its own scope is null, which ends any walk outwards.
TEST(NameIndex, ATableIsMadeWithItsRootItem) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  DbgProcItem *root = dbg_hl_root(table);
  ASSERT_NE(nullptr, root);
  EXPECT_STREQ("$root", root->name);
  EXPECT_EQ(DbgDecl_Procedure, root->kind);
  EXPECT_EQ(nullptr, root->scope);
  EXPECT_EQ(0xFFFFFFFFu, root->entry);
  EXPECT_EQ(-1, root->return_count);
  EXPECT_EQ(root, root->block.owner);
  Dbg_DeclItem *found = nullptr;
  EXPECT_EQ(0, dbg_hl_find_item("$root", nullptr, &found, table->name_index->scopes, 0));
  EXPECT_EQ(root, found);
}

// Each maker appends to one of two lists on the block it is given. Procedures go to the procedure
// list and everything else, the class included, to the declaration list, each in order of making.
// Interleaving p, C, v, e, T and q shows that neither list disturbs the other's order.
TEST(NameIndex, MakersAppendToTheirBlockListsInOrder) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_Block *root = &dbg_hl_root(table)->block;
  DbgProcItem *p = dbg_hl_new_proc(table, "p", root, 3, int_type());
  DbgClassItem *c = dbg_hl_new_class(table, "C", root, int_type());
  new_variable(table, "v", root);
  dbg_hl_new_enumerator(table, "e", root, int_type(), -4);
  // The record is made before it has a name, so that types can point at it early; naming it later
  // must fill this same record and not a second one, which the comparison of record with t checks.
  Dbg_DeclItem *record = dbg_hl_new_typename_record(table);
  Dbg_DeclItem *t = dbg_hl_new_typename(table, "T", root, int_type(), record);
  // A negative return count is stored as -1 whatever its size, so the -5 given here reads back as
  // -1, while the 3 given for p is kept.
  DbgProcItem *q = dbg_hl_new_proc(table, "q", root, -5, int_type());
  EXPECT_EQ((std::vector<std::string>{"p", "q"}), procedure_names(root));
  EXPECT_EQ((std::vector<std::string>{"C", "v", "e", "T"}), declaration_names(root));
  EXPECT_EQ(3, p->return_count);
  EXPECT_EQ(-1, q->return_count);
  EXPECT_EQ(record, t);
  EXPECT_EQ(DbgDecl_TypeName, t->kind);
  // The class stands in the declaration list of its block but is indexed like a procedure: it is
  // found with the last argument true and missing with false. The variable and the enumerator are
  // found with false.
  EXPECT_EQ(c, items_named(table, "C", true)[0]);
  EXPECT_TRUE(items_named(table, "C", false).empty());
  EXPECT_EQ(1u, items_named(table, "v", false).size());
  EXPECT_EQ(-4, static_cast<DbgEnumeratorItem *>(items_named(table, "e", false)[0])->value);
  EXPECT_EQ(c, c->block.owner);
  EXPECT_EQ(root, c->scope);
}

// Only the address of this procedure matters; the tests compare it and never call it.
int print_as_hex(DbgProcessorState *, int, char *, const void *, uintptr_t) { return 0; }

// Only a variable given a print procedure keeps one, and its argument with it;
// an argument without a procedure is dropped.
struct PrintCase {
  const char *name;
  Dbg_PrintProc *proc;
  uintptr_t arg;
  Dbg_PrintProc *kept_proc;
  uintptr_t kept_arg;
};

const PrintCase kPrintCases[] = {
    {"argument_alone", nullptr, 0x55, nullptr, 0},
    {"procedure_and_argument", print_as_hex, 0x55, print_as_hex, 0x55},
    {"procedure_alone", print_as_hex, 0, print_as_hex, 0},
    {"neither", nullptr, 0, nullptr, 0},
};

TEST(NameIndex, AVariableKeepsAPrintProcedureOnlyWhenGivenOne) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_Block *root = &dbg_hl_root(table)->block;
  // Made one after another from the same pool, then all read back: an item
  // that overran its room would show in its neighbour's fields.
  std::vector<DbgVarItem *> made;
  // A nonzero storage word, the same for each item, lets the second loop notice if a neighbour's
  // fields spilled over it.
  uint32_t storage = DbgStorage_StaticAddress;
  for (const PrintCase &c : kPrintCases) {
    Dbg_Value descriptor = {};
    descriptor.type = int_type();
    descriptor.print_proc = c.proc;
    descriptor.print_arg = c.arg;
    DbgVarItem *item = dbg_hl_new_var(table, c.name, root, &descriptor, storage);
    ASSERT_NE(nullptr, item) << c.name;
    // Each item gets its own first word, 0x9000 plus its index, and a second word of all ones. The
    // third item, for instance, holds 0x9002, so a mix-up between neighbours cannot pass for a
    // correct value.
    item->location[0] = 0x9000 + made.size();
    item->location[1] = ~uintptr_t(0);
    made.push_back(item);
  }
  // Reading back waits until the last item is made and filled; checking each one straight away
  // would miss damage done by a later item to an earlier one.
  for (size_t i = 0; i < made.size(); ++i) {
    const PrintCase &c = kPrintCases[i];
    EXPECT_EQ(c.kept_proc, dbg_hl_var_print_proc(made[i])) << c.name;
    EXPECT_EQ(c.kept_arg, dbg_hl_var_print_arg(made[i])) << c.name;
    EXPECT_EQ(storage, made[i]->storage) << c.name;
    EXPECT_EQ(uintptr_t(0x9000 + i), made[i]->location[0]) << c.name;
    EXPECT_EQ(~uintptr_t(0), made[i]->location[1]) << c.name;
    // The test never writes cached_location, so anything but zero here was left by the maker or
    // came from an adjoining item, such as its all-ones word.
    EXPECT_EQ(0u, made[i]->cached_location) << c.name;
    EXPECT_EQ(made[i], items_named(table, c.name, false)[0]) << c.name;
  }
  EXPECT_EQ((std::vector<std::string>{"argument_alone", "procedure_and_argument", "procedure_alone", "neither"}),
            declaration_names(root));
}

// The owner and found fields are indexes into the owners and items arrays of the test, where index
// 0 is null. A number n of 0 asks for the one match, and 1 upwards picks among the matches, newest
// first.
struct FindCase {
  const char *what;
  int owner;  // 0 none, 1 A, 2 B
  int n;
  int result;
  int found;  // 1 the item in A, 2 the item in B (the newer)
};

// Three items named f are indexed, in A, in B and a hidden one in B, made in that order. The rows
// ask for them by owner, by number and by both.
TEST(NameIndex, FindingAnItemByOwnerAndNumber) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_Block *root = &dbg_hl_root(table)->block;
  DbgProcItem *a = dbg_hl_new_proc(table, "A", root, -1, int_type());
  DbgProcItem *b = dbg_hl_new_proc(table, "B", root, -1, int_type());
  DbgProcItem *in_a = dbg_hl_new_proc(table, "f", &a->block, -1, int_type());
  DbgProcItem *in_b = dbg_hl_new_proc(table, "f", &b->block, -1, int_type());
  DbgProcItem *hidden = dbg_hl_new_proc(table, "f", &b->block, -1, int_type());
  // The kind is changed after the item was indexed, so it still sits under f as the newest entry.
  // A lookup has to pass over it without counting it: number 1 gives in_b, not this one.
  hidden->kind = DbgDecl_Hidden;
  const Dbg_DeclItem *owners[] = {nullptr, a, b};
  const Dbg_DeclItem *items[] = {nullptr, in_a, in_b};
  const FindCase cases[] = {
      {"owner A", 1, 0, 0, 1},
      {"owner B", 2, 0, 0, 2},
      {"no owner", 0, 0, 0x103D, 2},
      {"no owner, first", 0, 1, 0, 2},
      {"no owner, second", 0, 2, 0, 1},
      {"no owner, third", 0, 3, 0x101A, 0},
      {"owner B, second", 2, 2, 0x101A, 0},
  };
  // Without an owner two visible items remain. Number 0 then reports 0x103D for an ambiguous name,
  // numbers 1 and 2 give in_b and in_a, and number 3 runs out with 0x101A. Owner B has a single
  // visible f, so number 2 fails there as well.
  for (const FindCase &c : cases) {
    Dbg_DeclItem *found = nullptr;
    EXPECT_EQ(c.result, dbg_hl_find_item("f", owners[c.owner], &found, table->name_index->scopes, c.n)) << c.what;
    // The ambiguous row names an item too: along with 0x103D the caller still receives the newest
    // match. Rows with found 0 leave the output unchecked.
    if (c.found) {
      EXPECT_EQ(items[c.found], found) << c.what;
    }
  }
  Dbg_DeclItem *found = nullptr;
  // The first lookup uses a name that was never entered. The second asks for f in the declarations
  // index, where procedures are not entered, so both end in 0x101A.
  EXPECT_EQ(0x101A, dbg_hl_find_item("g", nullptr, &found, table->name_index->scopes, 0));
  EXPECT_EQ(0x101A, dbg_hl_find_item("f", nullptr, &found, table->name_index->declarations, 0));
}

// One template member is stored in one spelling and asked for in several. The procedure main is
// there for the last row: if blanks were dropped from every name, "ma in" would wrongly match it.
TEST(NameIndex, TemplateArgumentsAreComparedWithoutRegardToBlanks) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_Block *root = &dbg_hl_root(table)->block;
  DbgProcItem *size = dbg_hl_new_proc(table, "Ring<int, 8>::size", root, -1, int_type());
  dbg_hl_new_proc(table, "main", root, -1, int_type());
  const struct {
    const char *name;
    int result;
  } cases[] = {
      {"Ring<int, 8>::size", 0},      // as the compiler spells it
      {"Ring<int,8>::size", 0},       // no blank after the comma
      {"Ring< int , 8 >::size", 0},   // blanks anywhere
      {"Ring<int,9>::size", 0x101A},  // other arguments
      {"Ring<int,8>::push", 0x101A},  // another member
      {"ma in", 0x101A},              // no template arguments: its blanks count
  };
  for (const auto &c : cases) {
    Dbg_DeclItem *found = nullptr;
    EXPECT_EQ(c.result, dbg_hl_find_item(c.name, nullptr, &found, table->name_index->scopes, 0)) << c.name;
    // Item identity is checked only on success; the failing rows expect just the result code.
    if (c.result == 0) {
      EXPECT_EQ(size, found) << c.name;
    }
  }
}

// Two variables named x sit in nested blocks and the address decides between them. A lookup starts
// in the block of the environment and moves outwards when a variable there is not yet in scope.
TEST(NameIndex, AVariableIsInScopeFromItsStartOffset) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_Block *root = &dbg_hl_root(table)->block;
  DbgProcItem *p = dbg_hl_new_proc(table, "p", root, -1, int_type());
  p->block.start = 0x100;
  p->block.end = 0x200;
  // This block is built by hand and is not linked into p's list of blocks, so only its enclosing
  // pointer leads from it to p.
  Dbg_Block inner = {};
  inner.enclosing = &p->block;
  inner.owner = p;
  inner.start = 0x100;
  inner.end = 0x180;
  // In an empty list the tail points at the list's own head. Without these two lines the maker,
  // which appends through the tail, would have nowhere valid to store the new item.
  inner.procedure_tail = &inner.procedures;
  inner.declaration_tail = &inner.declarations;
  DbgVarItem *outer_x = new_variable(table, "x", &p->block);
  DbgVarItem *inner_x = new_variable(table, "x", &inner);
  // The scope start is an offset from the start of the block: 0x100 + 8 makes inner_x visible from
  // 0x108 on. The outer x keeps offset 0.
  inner_x->scope_start = 8;

  Dbg_Environment env = {};
  env.table = table;
  env.procedure = p;
  env.block = &inner;
  struct Case {
    uint32_t address;
    Dbg_DeclItem *expected;
  };
  // 0x108 is the first address at which inner_x counts, so the bound is inclusive. At 0x104 and
  // 0x100 the inner block is still searched, but its x is not in scope yet and outer_x answers.
  const Case cases[] = {{0x108, inner_x}, {0x140, inner_x}, {0x104, outer_x}, {0x100, outer_x}};
  for (const Case &c : cases) {
    env.address = c.address;
    Dbg_DeclItem *found = nullptr;
    EXPECT_EQ(0, dbg_hl_find_in_env("x", &env, &found)) << std::hex << c.address;
    EXPECT_EQ(c.expected, found) << std::hex << c.address;
  }
  Dbg_DeclItem *found = nullptr;
  // The address left by the last case is a valid one inside both blocks, so the failure is due to
  // the name alone.
  EXPECT_EQ(0x101A, dbg_hl_find_in_env("y", &env, &found));
}

// Four variables named y share one scope, and with no block in the environment the name alone
// cannot settle which is meant. The line of the environment picks the one whose position word
// matches it.
TEST(NameIndex, WithoutABlockTheLineSettlesAnAmbiguousName) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  DbgProcItem *p = dbg_hl_new_proc(table, "p", &dbg_hl_root(table)->block, -1, int_type());
  // The low 22 bits of the position word are compared with the line.
  DbgVarItem *at_10 = new_variable(table, "y", &p->block);
  // With nothing in the upper bits the position word is simply the line, here 10.
  at_10->position = 10;
  DbgVarItem *at_20 = new_variable(table, "y", &p->block);
  at_20->position = 20;
  DbgVarItem *file_64 = new_variable(table, "y", &p->block);
  file_64->position = (64u << 16) | 30;
  DbgVarItem *file_3 = new_variable(table, "y", &p->block);
  file_3->position = (3u << 16) | 40;
  // The zeroed environment has a null block, which is what sends the lookup to the line; the cases
  // change nothing but the line.
  Dbg_Environment env = {};
  env.table = table;
  env.procedure = p;
  struct Case {
    int32_t line;
    int result;
    Dbg_DeclItem *expected;
  };
  // A line that matches none of the four, such as 40, 50 or -1, leaves the name ambiguous with
  // 0x103D; it does not turn into a name not found.
  const Case cases[] = {{20, 0, at_20},        {10, 0, at_10},        {30, 0, file_64},
                        {40, 0x103D, nullptr}, {50, 0x103D, nullptr}, {-1, 0x103D, nullptr}};
  for (const Case &c : cases) {
    env.position.line = c.line;
    Dbg_DeclItem *found = nullptr;
    EXPECT_EQ(c.result, dbg_hl_find_in_env("y", &env, &found)) << c.line;
    if (c.expected) {
      EXPECT_EQ(c.expected, found) << c.line;
    }
  }
}

// Pairs the storage word of a variable with the class number that Dbg_StgClassOfDeclSpec must
// report for it.
struct StorageClassCase {
  uint32_t storage;
  int client_class;
};

class StorageClasses : public ::testing::TestWithParam<StorageClassCase> {};

TEST_P(StorageClasses, AsTheClientSeesThem) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_DeclSpec decl = {new_variable(table, "v", &dbg_hl_root(table)->block, GetParam().storage), {0, 0}};
  EXPECT_EQ(GetParam().client_class, Dbg_StgClassOfDeclSpec(&decl));
}

// The last two rows show which part of the word prevails: 0x100 alone gives 1, but 0x110 gives 0,
// just as 0x10 does. Where the low digit is nonzero with 0x10 or 0x20, as in 0x11, 0x12 and 0x23,
// that digit is the class.
INSTANTIATE_TEST_SUITE_P(Words, StorageClasses,
                         ::testing::Values(StorageClassCase{0x11, 1}, StorageClassCase{0x12, 2},
                                           StorageClassCase{0x23, 3}, StorageClassCase{0x60, 1},
                                           StorageClassCase{0x100, 1}, StorageClassCase{0x200, 2},
                                           StorageClassCase{0x300, 3}, StorageClassCase{0x400, 3},
                                           StorageClassCase{0x500, 3}, StorageClassCase{0x30, 0},
                                           StorageClassCase{0x40, 0}, StorageClassCase{0x50, 0},
                                           StorageClassCase{0x10, 0}, StorageClassCase{0x110, 0}));

// One procedure with a source file and three variables are asked each question in turn, including
// questions that do not suit the kind: a variable has 0 arguments and a null file name, a
// procedure has storage class 0.
TEST(DeclSpecs, QuestionsAboutOneDeclaration) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  DbgProcItem *p = dbg_hl_new_proc(table, "p", &dbg_hl_root(table)->block, -1, int_type());
  p->argument_count = 2;
  Dbg_SourceFile *file = srcfile_new(table, "p.c");
  // Both low bits are set here and the file is cut down to 1 further on. The answer of
  // Dbg_VarsDecribedForDeclSpec changes from 1 to 0 with it, so the bit of value 2 is needed.
  file->flags = 3;
  p->file = file;
  DbgVarItem *v = new_variable(table, "v", &p->block, 0x200);
  v->location[0] = 0x9000;
  DbgVarItem *w = new_variable(table, "w", &p->block, 0x200);
  // v and w share location word 0x9000 and storage 0x200, and z differs only in its address, so
  // the two comparisons below turn on the location word.
  w->location[0] = 0x9000;
  DbgVarItem *z = new_variable(table, "z", &p->block, 0x200);
  z->location[0] = 0x9004;
  Dbg_DeclSpec proc = {p, {0, 0}}, vs = {v, {0, 0}}, ws = {w, {0, 0}}, zs = {z, {0, 0}};
  EXPECT_STREQ("p", Dbg_NameOfDeclSpec(&proc));
  EXPECT_EQ(DbgDecl_Procedure, Dbg_SortOfDeclSpec(&proc));
  EXPECT_EQ(DbgDecl_Variable, Dbg_SortOfDeclSpec(&vs));
  EXPECT_EQ(2, Dbg_ArgCountOfDeclSpec(&proc));
  EXPECT_EQ(0, Dbg_ArgCountOfDeclSpec(&vs));
  EXPECT_STREQ("p.c", Dbg_FileNameOfDeclSpec(&proc));
  EXPECT_EQ(nullptr, Dbg_FileNameOfDeclSpec(&vs));
  EXPECT_EQ(1, Dbg_VarsDecribedForDeclSpec(&proc));
  file->flags = 1;
  EXPECT_EQ(0, Dbg_VarsDecribedForDeclSpec(&proc));
  EXPECT_EQ(1, Dbg_VarsAtSameAddress(&vs, &ws));
  EXPECT_EQ(0, Dbg_VarsAtSameAddress(&vs, &zs));
  Dbg_TypeSpec type = {};
  Dbg_TypeSpecOfDeclSpec(&vs, &type);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), type.detail);
  EXPECT_EQ(0, Dbg_StgClassOfDeclSpec(&proc));
}

// The first three fields make up a type and the other three are the expected answers, which need
// not exclude one another.
struct TypeTestCase {
  uint8_t sort;
  uint8_t depth;
  uintptr_t detail;
  int integral;
  int pointer;
  int function;
};

class TypeTests : public ::testing::TestWithParam<TypeTestCase> {};

TEST_P(TypeTests, IntegralPointerFunction) {
  const TypeTestCase &c = GetParam();
  Dbg_TypeSpec type = dbg_type_of(c.sort, c.depth, c.detail);
  EXPECT_EQ(c.integral, Dbg_TypeIsIntegral(&type));
  EXPECT_EQ(c.pointer, Dbg_TypeIsPointer(&type));
  EXPECT_EQ(c.function, Dbg_TypeIsFunction(&type));
}

// Integral and function look through the pointer depth: detail 4 at depth 1 is both integral and a
// pointer, and detail 16 at depth 1 both a function and a pointer. Among the primitive codes 9 is
// still integral and 10 is not. Sort 6 is no pointer even at depth 1, whereas sort 2 at depth 1 is
// one.
INSTANTIATE_TEST_SUITE_P(Types, TypeTests,
                         ::testing::Values(TypeTestCase{0, 0, 4, 1, 0, 0}, TypeTestCase{0, 0, 9, 1, 0, 0},
                                           TypeTestCase{0, 0, 10, 0, 0, 0}, TypeTestCase{0, 1, 4, 1, 1, 0},
                                           TypeTestCase{0, 0, 0xFFFFFFFF, 0, 0, 0},
                                           TypeTestCase{5, 0, 0x1234, 1, 0, 0}, TypeTestCase{5, 2, 0x1234, 1, 1, 0},
                                           TypeTestCase{2, 1, 0x1234, 0, 1, 0}, TypeTestCase{0, 0, 16, 0, 0, 1},
                                           TypeTestCase{0, 1, 16, 0, 1, 1}, TypeTestCase{6, 1, 0x1234, 0, 0, 0}));

// The type starts with sort 3 and depth 2 so that the call has something to overwrite; setting the
// detail alone would leave a pointer to another sort. The parameterised cases run under the prefix
// Types, so this plain test does not clash with them.
TEST(TypeTests, APrimitiveTypeSpec) {
  Dbg_TypeSpec type = dbg_type_of(3, 2, 0x5678);
  Dbg_PrimitiveTypeToTypeSpec(&type, 11);
  EXPECT_EQ(0, type.sort);
  EXPECT_EQ(0, type.pointer_depth);
  EXPECT_EQ(uintptr_t(11), type.detail);
}

int accessor_called(DbgProcessorState *, int, void *, void *) { return 0; }

// The storage field counts only in rows whose result is 0, since a refused value leaves no
// variable to look at.
struct AddSymbolCase {
  int32_t kind;
  uintptr_t word1;
  int result;
  uint32_t storage;
};

class AddSymbols : public ::testing::TestWithParam<AddSymbolCase> {};

// A value is turned into a variable of the root block, with a storage word chosen from the kind of
// the value and, for a register, from its second location word.
TEST_P(AddSymbols, TheStorageFollowsTheValuesLocation) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Dbg_Value value = {};
  value.type = dbg_primitive_type(DbgPrim_UnsignedInt);
  value.kind = GetParam().kind;
  // For an accessor the first location word is the address of the procedure; for the other kinds
  // it is a plain number that must come back unchanged.
  value.location[0] = GetParam().kind == DbgValue_Accessor ? reinterpret_cast<uintptr_t>(&accessor_called) : 0x1234;
  value.location[1] = GetParam().word1;
  value.location[2] = reinterpret_cast<uintptr_t>(toolbox.state());
  char name[] = "symbol";
  ASSERT_EQ(GetParam().result, Dbg_AddSymbol(table, name, &value));
  DbgVarItem *item = variable(table, "symbol");
  // A refused value must leave nothing behind, so the name may not be found after the error.
  if (GetParam().result != 0) {
    EXPECT_EQ(nullptr, item);
    return;
  }
  ASSERT_NE(nullptr, item);
  // The name passed in is an array on the stack of this test. The item needs its own copy, since a
  // pointer to the array would outlive it.
  EXPECT_NE(name, item->name);
  EXPECT_EQ(&dbg_hl_root(table)->block, item->scope);
  EXPECT_EQ(GetParam().storage, item->storage);
  EXPECT_EQ(uintptr_t(DbgPrim_UnsignedInt), item->type.detail);
  if (GetParam().kind == DbgValue_Accessor) {
    // An accessor needs three words, more than the item keeps for it, so location[0] holds a
    // pointer to a block with the procedure, its argument and the processor state, in that order.
    const uintptr_t *triple = reinterpret_cast<const uintptr_t *>(item->location[0]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&accessor_called), triple[0]);
    EXPECT_EQ(GetParam().word1, triple[1]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(toolbox.state()), triple[2]);
  } else {
    EXPECT_EQ(uintptr_t(0x1234), item->location[0]);
  }
}

// A register with second word 0 becomes storage 0x30, and with 0x7FF0 it becomes 0x500. Immediate
// and moving values are refused with 0x1065.
INSTANTIATE_TEST_SUITE_P(Kinds, AddSymbols,
                         ::testing::Values(AddSymbolCase{DbgValue_Register, 0, 0, 0x30},
                                           AddSymbolCase{DbgValue_Register, 0x7FF0, 0, 0x500},
                                           AddSymbolCase{DbgValue_TargetMemory, 0, 0, 0x200},
                                           AddSymbolCase{DbgValue_DebuggerMemory, 0, 0, 0x40},
                                           AddSymbolCase{DbgValue_Accessor, 7, 0, 0x50},
                                           AddSymbolCase{DbgValue_Immediate, 0, 0x1065, 0},
                                           AddSymbolCase{DbgValue_Moving, 0, 0x1065, 0}));

// The procedure and an enumerator inside it must give the same environment. For the procedure this
// means its own block, not the root block in which it is declared.
TEST(Environments, ADeclarationStandsInTheEnvironmentOfItsProcedure) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  DbgProcItem *p = dbg_hl_new_proc(table, "p", &dbg_hl_root(table)->block, -1, int_type());
  p->entry = 0x8040;
  Dbg_DeclItem *e = dbg_hl_new_enumerator(table, "e", &p->block, int_type(), 1);
  for (Dbg_DeclItem *item : {static_cast<Dbg_DeclItem *>(p), e}) {
    Dbg_DeclSpec decl = {item, {0, 0}};
    // Left uninitialised, so each field checked below has to be written by the call itself.
    Dbg_Environment env;
    ASSERT_EQ(0, Dbg_DeclSpecToEnvironment(toolbox.state(), &decl, &env, 0)) << item->name;
    EXPECT_EQ(table, env.table);
    EXPECT_EQ(p, env.procedure);
    EXPECT_EQ(&p->block, env.block);
    EXPECT_EQ(0x8040u, env.address);
    EXPECT_EQ(nullptr, env.position.file);
  }
  // Hiding the procedure after the loop makes the same item unusable: a hidden declaration has no
  // environment.
  p->kind = DbgDecl_Hidden;
  Dbg_DeclSpec hidden = {p, {0, 0}};
  Dbg_Environment env;
  EXPECT_EQ(0x101A, Dbg_DeclSpecToEnvironment(toolbox.state(), &hidden, &env, 0));
}

TEST(Environments, TheExtentOfAProcedureIsItsEntry) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  DbgProcItem *p = dbg_hl_new_proc(table, "p", &dbg_hl_root(table)->block, -1, int_type());
  p->entry = 0x8040;
  Dbg_DeclSpec decl = {p, {0, 0}};
  // Both outputs start with values that no expectation below uses for the first call, so a call
  // that left them alone would be noticed.
  uint32_t start = 1;
  int32_t size = 0;
  EXPECT_EQ(0, dbg_hl_extent_of_decl(toolbox.state(), nullptr, &decl, &start, &size));
  EXPECT_EQ(0x8040u, start);
  EXPECT_EQ(1, size);
  // A type name has no address. On failure the outputs are still set, the start to 0 and the size
  // to -1, and a declaration without an item ends in the same error.
  Dbg_DeclSpec type = {dbg_hl_new_typename(table, "t", &p->block, int_type(), nullptr), {0, 0}};
  EXPECT_EQ(0x101A, dbg_hl_extent_of_decl(toolbox.state(), nullptr, &type, &start, &size));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(-1, size);
  Dbg_DeclSpec none = {nullptr, {0, 0}};
  EXPECT_EQ(0x101A, dbg_hl_extent_of_decl(toolbox.state(), nullptr, &none, &start, &size));
}

// Line information of files in the position tests: what each file answers.
struct FileAnswer {
  int result;
  uint32_t address;
};
// The line procedures are given only a file, so their answers are looked up in this shared map.
// Its keys are pointers into the current table, which is why the tests clear it before and after
// use; a later table could reuse an address.
std::map<const Dbg_SourceFile *, FileAnswer> &answers() {
  static std::map<const Dbg_SourceFile *, FileAnswer> map;
  return map;
}

int answer_address_to_pos(DbgProcessorState *, Dbg_SourceFile *, uint32_t, int, DbgLineInfoPos *, Dbg_AddressRange *,
                          int) {
  return 0x1043;
}
// The address and the end column are written even when the result is an error, so the caller must
// go by the result. The end column of 9 lets a test see that the position filled in here reaches
// the final source position.
int answer_pos_to_address(DbgProcessorState *, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address) {
  const FileAnswer &answer = answers()[file];
  *address = answer.address;
  position->end_column = 9;
  return answer.result;
}
int answer_ranges(DbgProcessorState *, Dbg_SourceFile *, int32_t, int32_t, Dbg_LineRangeProc *, void *, void *) {
  return 0;
}
int answer_holds_line(DbgProcessorState *, Dbg_SourceFile *file, int32_t line) {
  return line == 12 && answers().count(file) ? 1 : 0;
}
int answer_holds_address(DbgProcessorState *, Dbg_SourceFile *, uint32_t) { return 0; }

// The entries are matched by position, so their order must be that of Dbg_LineInfoOps.
const Dbg_LineInfoOps kAnsweringLines = {answer_address_to_pos, answer_pos_to_address, answer_ranges,
                                         answer_holds_line,     answer_holds_address,  nullptr};

struct FilePosCase {
  const char *what;
  std::vector<FileAnswer> files;  // newest first, as the table lists them
  int result;
  uint32_t address;
  int source_file;  // index of the file the position names, -1 none
  bool weak;
};

class FilePositions : public ::testing::TestWithParam<FilePosCase> {};

TEST_P(FilePositions, EveryRecordOfTheNameIsAsked) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  answers().clear();
  const FilePosCase &c = GetParam();
  std::vector<Dbg_SourceFile *> files(c.files.size());
  // Files are made from the last index down, because the table lists the newest first; files[0] is
  // thus the newest, as the rows assume. The test before the decrement stops the unsigned index at
  // 0 without wrapping.
  for (size_t i = c.files.size(); i-- > 0;) {
    files[i] = srcfile_new(table, "f.c");
    files[i]->line_info = &kAnsweringLines;
    answers()[files[i]] = c.files[i];
  }
  Dbg_FilePos position = {table, "f.c", 12, 1, 3};
  Dbg_SourcePos source = {};
  // A start value that no row expects shows whether the address was written, also in the rows that
  // want 0.
  uint32_t address = 0xDEAD;
  EXPECT_EQ(c.result, dbg_hl_filepos_to_address(toolbox.state(), &position, &source, &address)) << c.what;
  // For an ambiguous position, 0x103D, no address is promised and none is checked.
  if (c.result == 0 || c.result == 0x103E) {
    EXPECT_EQ(c.address, address) << c.what;
  }
  if (c.source_file >= 0) {
    EXPECT_EQ(files[size_t(c.source_file)], source.file) << c.what;
    EXPECT_EQ(12, source.line);
    EXPECT_EQ(9, source.end_column);
  }
  if (c.result == 0x103E) {
    EXPECT_EQ(nullptr, source.file) << c.what;
  }
  // The warning is wanted only when some records convert and others do not; the exact text, with
  // line and column as 12.3, is part of the expectation.
  bool weak =
      toolbox.printed().find("WARNING: Source position to address conversion weak for f.c:12.3 -> 0x8000\n") !=
      std::string::npos;
  EXPECT_EQ(c.weak, weak) << c.what;
  answers().clear();
}

// Seventeen records with the same answer.
std::vector<FileAnswer> many_agreeing() { return std::vector<FileAnswer>(17, FileAnswer{0, 0x8000}); }

// Agreement is judged on the addresses of the records that convert. In the fourth row the newer
// one fails, so index 1 names the source file and the result is weak. With 0x8000 against 0x8010
// neither wins. Code 0x1086 with an address is taken as success and returned as 0.
INSTANTIATE_TEST_SUITE_P(
    Records, FilePositions,
    ::testing::Values(FilePosCase{"one record", {{0, 0x8000}}, 0, 0x8000, 0, false},
                      FilePosCase{"two agreeing", {{0, 0x8000}, {0, 0x8000}}, 0, 0x8000, 0, false},
                      FilePosCase{"an empty statement counts", {{0x1086, 0x8000}}, 0, 0x8000, 0, false},
                      FilePosCase{"one of two fails", {{0x103E, 0}, {0, 0x8000}}, 0, 0x8000, 1, true},
                      FilePosCase{"two disagreeing", {{0, 0x8000}, {0, 0x8010}}, 0x103D, 0, -1, false},
                      FilePosCase{"none converts", {{0x103E, 0}, {0x103E, 0}}, 0x103E, 0, -1, false},
                      FilePosCase{"more records than the first room", many_agreeing(), 0, 0x8000, 0, false}));

TEST(FilePositions, NoRecordHoldingTheLineIsFileLineNotFound) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  srcfile_new(table, "f.c");  // without line information
  Dbg_FilePos position = {table, "f.c", 12, 1, 0};
  Dbg_SourcePos source = {};
  uint32_t address = 0;
  EXPECT_EQ(0x100E, dbg_hl_filepos_to_address(toolbox.state(), &position, &source, &address));
}

TEST(FilePositions, AProcedurePositionWithFileAndLineGoesByTheFile) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  answers().clear();
  Dbg_SourceFile *file = srcfile_new(table, "f.c");
  file->line_info = &kAnsweringLines;
  answers()[file] = {0, 0x8024};
  // No procedure of the name "ignored" exists in the table, so the call can succeed only by using
  // the file and line.
  Dbg_ProcPos position = {table, "f.c", "ignored", 12, 1, 0};
  uint32_t address = 0;
  EXPECT_EQ(0, Dbg_ProcPosToAddress(toolbox.state(), &position, &address));
  EXPECT_EQ(0x8024u, address);
  answers().clear();
}

int declared_registers = 0;
// Stands in for the processor's own register list and counts its calls; its result is passed on,
// so a failure to add r0 would show in the caller.
int declare_some(DbgProcessorState *state) {
  ++declared_registers;
  return dbg_hl_add_dollar_var(state, "r0", nullptr, 0, DbgStorage_Register, DbgPrim_UnsignedInt, nullptr, 0);
}
int hooked = 0;
int count_hook(DbgProcessorState *, void *) { return ++hooked, 0; }

TEST(HashTable, BaseTypeNamesAndRegistersGoToTheProcessorsTable) {
  Toolbox toolbox;
  toolbox.state()->ops.declare_registers = declare_some;
  toolbox.state()->ops.unknown_kind_hook = count_hook;
  // The counters are globals, so they are reset before use.
  declared_registers = hooked = 0;
  ASSERT_EQ(0, dbg_hl_enter_base_types(toolbox.state()));
  EXPECT_EQ(1, declared_registers);
  EXPECT_EQ(1, hooked);
  Dbg_SymTable *hash = symtab_hash_table(toolbox.state());
  ASSERT_NE(nullptr, hash);
  struct Name {
    const char *name;
    int32_t code;
  };
  // Several names share a code: int, long and signed are all 4, while unsigned is 8. Each name
  // still has an item of its own.
  const Name names[] = {{"void", 0},   {"char", 6},     {"short", 3},  {"int", 4},    {"long", 4},
                        {"signed", 4}, {"unsigned", 8}, {"float", 10}, {"double", 11}};
  for (const Name &n : names) {
    Dbg_DeclItem *item = type_name(hash, n.name);
    ASSERT_NE(nullptr, item) << n.name;
    EXPECT_EQ(uintptr_t(n.code), item->type.detail) << n.name;
    EXPECT_EQ(&dbg_hl_root(hash)->block, item->scope);
  }
  // The items for long, signed and unsigned are also remembered apart, per controller, and must be
  // the very items found by name, not copies.
  const DbgBaseTypeItems *kept = dbg_hl_base_type_items(toolbox.controller());
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(type_name(hash, "long"), kept->long_item);
  EXPECT_EQ(type_name(hash, "signed"), kept->signed_item);
  EXPECT_EQ(type_name(hash, "unsigned"), kept->unsigned_item);
  DbgVarItem *r0 = variable(hash, "r0");
  ASSERT_NE(nullptr, r0);
  EXPECT_EQ(0x30u, r0->storage);

  // A module with a system description skips the hook.
  toolbox.state()->capabilities.features |= DbgFeature_SystemDescription;
  hooked = 0;
  // The base types are entered a second time into a table that already holds them, and this has to
  // succeed too.
  ASSERT_EQ(0, dbg_hl_enter_base_types(toolbox.state()));
  EXPECT_EQ(0, hooked);
}

int print_register(DbgProcessorState *, int, char *, const void *, uintptr_t) { return 0; }

// Storage 0x30 is asked for, but giving an accessor turns it into 0x50 and makes location[0] a
// pointer to three words. The middle word is 0 here, unlike a symbol added through Dbg_AddSymbol,
// where it carries the value's second location word.
TEST(HashTable, ADollarVariableWithAnAccessorGetsItsTriple) {
  Toolbox toolbox;
  ASSERT_EQ(0, dbg_hl_add_dollar_var(toolbox.state(), "clock", accessor_called, 0x55, 0x30, DbgPrim_UnsignedInt,
                                     print_register, 0x77));
  DbgVarItem *clock = variable(symtab_hash_table(toolbox.state()), "clock");
  ASSERT_NE(nullptr, clock);
  EXPECT_EQ(0x50u, clock->storage);
  const uintptr_t *triple = reinterpret_cast<const uintptr_t *>(clock->location[0]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&accessor_called), triple[0]);
  EXPECT_EQ(uintptr_t(0), triple[1]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(toolbox.state()), triple[2]);
  EXPECT_EQ(&print_register, dbg_hl_var_print_proc(clock));
  EXPECT_EQ(0x77u, dbg_hl_var_print_arg(clock));
}

// The agent's counters: high word first.
int answer_cycles(RDI_ModuleHandle, unsigned code, void *arg1, void *arg2) {
  // Any other request is refused with 254, so the statistics can come only from code 0x200. The
  // four words stand for two counters, 0x1_00000010 and 0x200, and the count returned is in words.
  if (code != 0x200) return 254;
  const uint32_t counters[] = {0x1, 0x00000010, 0x0, 0x00000200};
  std::memcpy(arg1, counters, sizeof counters);
  *static_cast<uint32_t *>(arg2) = 4;
  return 0;
}

// The agent sends each counter high word first, whereas the buffers hold the low word first, so
// the sample has to be swapped before the subtraction.
TEST(Statistics, TheIncreaseSinceThePreviousSample) {
  Toolbox toolbox;
  RDI_ProcVec vector = {};
  vector.info = answer_cycles;
  toolbox.state()->rdi = &vector;
  uint8_t current[16] = {};
  uint32_t previous_words[4] = {0x00000008, 0x1, 0x100, 0x0};  // low word first: 0x1_00000008 and 0x100
  uint8_t previous[16];
  std::memcpy(previous, previous_words, sizeof previous);
  dbg_hl_set_statistics(toolbox.state(), DbgStatisticsBuffers{2, current, previous});
  // Two counters of 8 bytes each.
  EXPECT_EQ(16, Dbg_StatisticsSize(toolbox.state()));

  // The call returns the caller's own buffer with the increases in it. Being asked to keep the
  // sample, it then stores the new totals as the previous ones, which the checks on previous
  // confirm.
  EXPECT_EQ(current, Dbg_StatisticsInc(toolbox.state(), 1, nullptr, nullptr));
  uint32_t words[4];
  std::memcpy(words, current, sizeof words);
  EXPECT_EQ(0x8u, words[0]);  // 0x1_00000010 - 0x1_00000008
  EXPECT_EQ(0x0u, words[1]);
  EXPECT_EQ(0x100u, words[2]);  // 0x200 - 0x100
  EXPECT_EQ(0x0u, words[3]);
  std::memcpy(words, previous, sizeof words);
  EXPECT_EQ(0x10u, words[0]);
  EXPECT_EQ(0x1u, words[1]);
  EXPECT_EQ(0x200u, words[2]);

  // Without keep the previous sample stays.
  Dbg_StatisticsInc(toolbox.state(), 0, nullptr, nullptr);
  std::memcpy(words, current, sizeof words);
  // The agent still answers the same totals, which are now the previous ones, so both increases
  // are 0.
  EXPECT_EQ(0x0u, words[0]);
  EXPECT_EQ(0x0u, words[2]);
  // The buffers and the vector are locals declared after the toolbox and so are destroyed before
  // it; detaching them here leaves the state with no pointer to them while it is torn down.
  dbg_hl_set_statistics(toolbox.state(), DbgStatisticsBuffers{0, nullptr, nullptr});
  toolbox.state()->rdi = nullptr;
}

}  // namespace
}  // namespace dwarf_info_test

// The evaluator on declarations and type records made in code: members found
// through base classes, a member of `this` met inside a larger expression,
// members of bases and static members by their own names in a member
// function, static members, register variables, types without records,
// bounds that no environment gives, the value history, and the node kinds
// only clients make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "decl_items.h"
#include "expr_target.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

using namespace expr_test;

Dbg_TypeSpec int_type() { return dbg_primitive_type(DbgPrim_Int); }

Dbg_TypeSpec record_type(uint8_t sort, const void *record, uint8_t depth = 0) {
  return dbg_type_of(sort, depth, reinterpret_cast<uintptr_t>(record));
}

// An aggregate record and its members, kept together.
struct Aggregate {
  std::vector<DbgMemberRecord> members;
  std::vector<DbgMemberRecord *> pointers;
  DbgAggregateRecord record = {};

  Aggregate(const char *name, uint32_t size, std::vector<DbgMemberRecord> list) : members(std::move(list)) {
    for (DbgMemberRecord &member : members) pointers.push_back(&member);
    record.member_count = int32_t(members.size());
    record.byte_size = size;
    record.name = name;
    record.members = pointers.data();
  }
};

DbgMemberRecord member(const char *name, int32_t offset, Dbg_TypeSpec type, int32_t kind = DbgMember_Plain) {
  DbgMemberRecord record = {};
  record.kind = kind;
  record.byte_offset = offset;
  record.type = type;
  record.name = name;
  return record;
}

// A base part as the reader makes it of an inheritance entry: named by its
// class, flagged, placed by its offset or by an expression over the address
// of the object.
DbgMemberRecord base_part(const char *name, int32_t offset, Dbg_TypeSpec type, const std::vector<uint8_t> *place) {
  DbgMemberRecord record = member(name, offset, type);
  record.flags = DbgMemberFlag_Base;
  if (place) {
    record.location = place->data();
    record.location_size = uint32_t(place->size());
  }
  return record;
}

// A static member with its constant.
DbgMemberRecord constant_member(const char *name, uint32_t value) {
  DbgMemberRecord record = member(name, -1, int_type(), DbgMember_Constant);
  record.constant = value;
  return record;
}

// Where a standard compiler places a virtual base: the object's address,
// the vtable pointer read from offset 16 of it, the offset read 12 bytes
// before the point that pointer names, added to the object's address
// (DW_OP_dup, DW_OP_plus_uconst 16, DW_OP_deref, DW_OP_constu 12,
// DW_OP_minus, DW_OP_deref, DW_OP_plus).
const std::vector<uint8_t> kVirtualBasePlace = {0x12, 0x23, 16, 0x06, 0x10, 12, 0x1C, 0x06, 0x22};

// Addresses of the objects the variables below name.
enum : uint32_t {
  AddrObj = 0x9300,
  AddrTwo = 0x9340,
  AddrStat = 0x9380,
  AddrNull = 0x9400,
  AddrDyn = 0x9500,
  AddrThisWord = 0x9600,
  AddrThisObject = 0x9610,
  AddrVtablePoint = 0x9640
};

struct RecordRow {
  const char *text;
  int result;
  int32_t kind;       // of the value
  uint32_t location;  // its address (target memory) or first word (immediate)
  uint32_t read;      // what it reads as
};

class ExprRecords : public ::testing::Test {
 protected:
  // struct A {int a;}; struct B : A {int b;}  (A at 4); struct D : B {int d;}  (B at 8)
  Aggregate a_struct{"A", 4, {member("a", 0, int_type())}};
  Aggregate b_struct{
      "B", 8, {member("b", 0, int_type()), member(": A", 4, record_type(DbgSort_Structure, &a_struct.record))}};
  Aggregate d_struct{"D",
                     16,
                     {member("d", 0, int_type()), member(": B", 8, record_type(DbgSort_Class, &b_struct.record))}};
  // Two bases on one level: struct D2 : L, R  (L at 0, R at 8).
  Aggregate l_struct{"L", 4, {member("l", 0, int_type())}};
  Aggregate r_struct{"R", 8, {member("r", 4, int_type())}};
  Aggregate d2_struct{"D2",
                      16,
                      {member(": L", 0, record_type(DbgSort_Structure, &l_struct.record)),
                       member(": R", 8, record_type(DbgSort_Structure, &r_struct.record))}};
  // A structure with a static member.
  Aggregate s_struct{"S", 4, {member("p", 0, int_type()), member("s", 0, int_type(), DbgMember_Static)}};
  // The class whose member functions see m and n, the members of its bases
  // and its static members: class C : B, virtual V { int m; int n; static
  // const int capacity = 8; static int limit; } with B's part at 8 (a at 12
  // through B's base A), its vtable pointer at 16 and V's part where the
  // vtable says.
  Aggregate v_struct{"V", 4, {member("v", 0, int_type())}};
  Aggregate c_class{"C",
                    28,
                    {member("m", 0, int_type()), member("n", 4, int_type()),
                     base_part("::B", 8, record_type(DbgSort_Structure, &b_struct.record), nullptr),
                     base_part("::V", -1, record_type(DbgSort_Structure, &v_struct.record), &kVirtualBasePlace),
                     constant_member("capacity", 8), member("limit", -1, int_type(), DbgMember_NoValue)}};
  // An array whose upper bound lies in a frame (no environment gives it).
  DbgArrayRecord dynamic_array = {DbgArray_LowerConstant, int_type(), 0, 8};
  DbgArrayRecord four_ints = {DbgArray_LowerConstant | DbgArray_UpperConstant, int_type(), 0, 3};

  ExprTarget target;
  Dbg_SymTable *table = nullptr;
  DbgProcItem *method = nullptr;
  Dbg_Environment file_env = {};
  Dbg_Environment method_env = {};

  DbgVarItem *variable(const char *name, Dbg_Block *block, Dbg_TypeSpec type, uint32_t storage, uintptr_t location) {
    Dbg_Value descriptor = {};
    descriptor.type = type;
    DbgVarItem *item = dbg_hl_new_var(table, name, block, &descriptor, storage);
    if (item) item->location[0] = location;
    return item;
  }

  void SetUp() override {
    table = Dbg_NewSymTable(target.state(), "records");
    ASSERT_NE(table, nullptr);
    DbgProcItem *root = dbg_hl_root(table);
    ASSERT_NE(root, nullptr);
    Dbg_Block *top = &root->block;
    ASSERT_NE(variable("obj", top, record_type(DbgSort_Class, &d_struct.record), DbgStorage_StaticAddress, AddrObj),
              nullptr);
    variable("two", top, record_type(DbgSort_Structure, &d2_struct.record), DbgStorage_StaticAddress, AddrTwo);
    variable("stat", top, record_type(DbgSort_Structure, &s_struct.record), DbgStorage_StaticAddress, AddrStat);
    variable("rv", top, int_type(), DbgStorage_Register, 3);
    variable("r20", top, int_type(), DbgStorage_Register, 20);
    variable("sv", top, dbg_type_of(DbgSort_Subrange, 0, 0), DbgStorage_StaticAddress, AddrNull);
    variable("nv", top, dbg_type_of(DbgSort_Structure, 0, 0), DbgStorage_StaticAddress, AddrNull);
    variable("dyn", top, record_type(DbgSort_Array, &dynamic_array), DbgStorage_StaticAddress, AddrDyn);

    Dbg_DeclItem *class_scope = dbg_hl_new_class(table, "C", top, record_type(DbgSort_Class, &c_class.record));
    method = dbg_hl_new_proc(table, "C::get", top, -1, int_type());
    ASSERT_NE(method, nullptr);
    method->class_scope = class_scope;
    method->entry = 0x8100;
    method->block.start = 0x8100;
    method->block.end = 0x8200;
    variable("this", &method->block, record_type(DbgSort_Class, &c_class.record, 1), DbgStorage_StaticAddress,
             AddrThisWord);

    file_env = target.file_scope(table);
    method_env = file_env;
    method_env.procedure = method;
    method_env.block = &method->block;
    method_env.address = 0x8100;
    method_env.frame_known = 1;

    testkit::ScriptedAgent &agent = target.agent();
    agent.store_word(AddrObj, 11);       // obj.d
    agent.store_word(AddrObj + 8, 22);   // obj.b
    agent.store_word(AddrObj + 12, 33);  // obj.a
    agent.store_word(AddrTwo, 44);       // two.l
    agent.store_word(AddrTwo + 12, 55);  // two.r
    agent.store_word(AddrStat, 66);      // stat.p
    agent.store_word(AddrDyn, 5);
    agent.store_word(AddrDyn + 4, 6);
    agent.store_word(AddrThisWord, AddrThisObject);
    agent.store_word(AddrThisObject, 6);        // m
    agent.store_word(AddrThisObject + 4, 9);    // n
    agent.store_word(AddrThisObject + 8, 22);   // b
    agent.store_word(AddrThisObject + 12, 33);  // a
    agent.store_word(AddrThisObject + 16, AddrVtablePoint);
    agent.store_word(AddrVtablePoint - 12, 24);  // the offset of V's part
    agent.store_word(AddrThisObject + 24, 77);   // v
    target.registers[3] = 0x55;
  }

  int eval(Dbg_Environment *env, const std::string &text, Dbg_Value *value, int flags = 0) {
    return eval_text(target.state(), env, text, value, flags);
  }

  void check_rows(Dbg_Environment *env, const std::vector<RecordRow> &rows) {
    for (const RecordRow &row : rows) {
      Dbg_Value value = {};
      int result = eval(env, row.text, &value);
      EXPECT_EQ(result, row.result) << row.text;
      if (result != 0 || row.result != 0) continue;
      EXPECT_EQ(value.kind, row.kind) << row.text;
      EXPECT_EQ(uint32_t(value.location[0]), row.location) << row.text;
      Dbg_ImmediateValue read = {};
      ASSERT_EQ(Dbg_DereferenceValue(target.state(), &value, &read), 0) << row.text;
      EXPECT_EQ(read.contents[0], row.read) << row.text;
    }
  }
};

TEST_F(ExprRecords, MembersAreFoundThroughBaseClassesBreadthFirst) {
  check_rows(&file_env, {
                            {"obj.d", 0, DbgValue_TargetMemory, AddrObj, 11},
                            {"obj.b", 0, DbgValue_TargetMemory, AddrObj + 8, 22},
                            {"obj.a", 0, DbgValue_TargetMemory, AddrObj + 12, 33},
                            {"(&obj)->a", 0, DbgValue_TargetMemory, AddrObj + 12, 33},
                            {"&obj.a", 0, DbgValue_Immediate, AddrObj + 12, AddrObj + 12},
                            {"two.l", 0, DbgValue_TargetMemory, AddrTwo, 44},
                            {"two.r", 0, DbgValue_TargetMemory, AddrTwo + 12, 55},
                            {"obj.zz", ErrMess_BadField, 0, 0, 0},
                            {"two.a", ErrMess_BadField, 0, 0, 0},
                        });
}

TEST_F(ExprRecords, AStaticMemberStopsTheEvaluationAsAFailure) {
  check_rows(&file_env, {{"stat.p", 0, DbgValue_TargetMemory, AddrStat, 66}});
  Dbg_Value value = {};
  value.kind = -1;
  EXPECT_EQ(eval(&file_env, "stat.s", &value), ErrMess_DbgTable_Corrupt);
  EXPECT_EQ(eval(&file_env, "stat.s + 1", &value), ErrMess_DbgTable_Corrupt);
}

TEST_F(ExprRecords, MembersOfThisInsideALargerExpressionKeepTheOuterTree) {
  for (int flags : {0, int(DbgParse_HeapNodes)}) {
    check_rows(&method_env, {
                                {"7 * m", 0, DbgValue_Immediate, 42, 42},
                                {"m + n", 0, DbgValue_Immediate, 15, 15},
                                {"1 + 2 * (n - m) + 100", 0, DbgValue_Immediate, 107, 107},
                                {"m", 0, DbgValue_TargetMemory, AddrThisObject, 6},
                                {"&n", 0, DbgValue_Immediate, AddrThisObject + 4, AddrThisObject + 4},
                            });
    std::vector<char> text = {'m', ' ', '*', ' ', 'n', ' ', '+', ' ', '1', '\0'};
    Dbg_Expr *tree = nullptr;
    ASSERT_EQ(Dbg_ParseExpr(target.state(), &method_env, text.data(), nullptr, &tree, flags), 0);
    Dbg_Value value = {};
    ASSERT_EQ(Dbg_ParsedExprToValue(target.state(), &method_env, tree, &value), 0);
    EXPECT_EQ(value.location[0], 55u);
    if (flags & DbgParse_HeapNodes) Dbg_FreeExpr(tree);
  }
}

TEST_F(ExprRecords, InAMemberFunctionBaseMembersAndStaticMembersAreFoundByTheirOwnNames) {
  check_rows(&method_env, {
                              {"b", 0, DbgValue_TargetMemory, AddrThisObject + 8, 22},
                              {"a", 0, DbgValue_TargetMemory, AddrThisObject + 12, 33},
                              {"v", 0, DbgValue_TargetMemory, AddrThisObject + 24, 77},
                              {"this->v", 0, DbgValue_TargetMemory, AddrThisObject + 24, 77},
                              {"m + a + v", 0, DbgValue_Immediate, 116, 116},
                              {"capacity", 0, DbgValue_Immediate, 8, 8},
                              {"capacity * n", 0, DbgValue_Immediate, 72, 72},
                              {"limit", ErrMess_NoVarDef, 0, 0, 0},
                              {"&capacity", ErrMess_NotAvailable, 0, 0, 0},
                              {"zz", ErrMess_ExprNotFound, 0, 0, 0},
                          });
  // Outside the class's member functions the names are not seen.
  check_rows(&file_env, {{"b", ErrMess_ExprNotFound, 0, 0, 0}, {"capacity", ErrMess_ExprNotFound, 0, 0, 0}});
}

TEST_F(ExprRecords, RegisterVariablesReadButHaveNoAddress) {
  check_rows(&file_env, {
                            {"rv", 0, DbgValue_Register, 3, 0x55},
                            {"rv + 1", 0, DbgValue_Immediate, 0x56, 0x56},
                            {"&rv", ErrMess_RegVarEx + 3, 0, 0, 0},
                            {"&r20", ErrMess_RegVar, 0, 0, 0},
                        });
}

TEST_F(ExprRecords, TypesWithoutRecordsAndBoundsWithoutAnEnvironmentAreErrorsNotCrashes) {
  check_rows(&file_env, {
                            {"sv + 1", ErrMess_NotImplemented, 0, 0, 0},
                            {"nv.x", ErrMess_Type, 0, 0, 0},
                            {"&nv", 0, DbgValue_Immediate, AddrNull, AddrNull},
                            // The upper bound is not known: it counts as 0, so index 1 is
                            // outside the bounds (a warning) and is read all the same.
                            {"dyn[0]", 0, DbgValue_TargetMemory, AddrDyn, 5},
                            {"dyn[1]", 0, DbgValue_TargetMemory, AddrDyn + 4, 6},
                        });
  std::vector<char> text = {'n', 'v', '.', 'x', '\0'};
  Dbg_Expr *tree = nullptr;
  ASSERT_EQ(Dbg_ParseExpr(target.state(), &file_env, text.data(), nullptr, &tree, 0), 0);
  Dbg_TypeSpec type = {};
  EXPECT_EQ(Dbg_TypeOfExpr(target.state(), tree, &type), ErrMess_Type);
}

int history(void *arg, int32_t number, Dbg_Value *value) {
  (void)arg;
  *value = Dbg_Value{};
  value->type = dbg_primitive_type(DbgPrim_Int);
  if (number == 1) {
    value->kind = DbgValue_Immediate;
    value->location[0] = 100;
    return 0;
  }
  if (number == -2) {
    value->kind = DbgValue_TargetMemory;
    value->location[0] = AddrObj;
    return 0;
  }
  return ErrMess_NotInHistory;
}

TEST_F(ExprRecords, HistoryReferencesAskTheRegisteredProcedure) {
  Dbg_Value value = {};
  // Without a procedure "$1" is an ordinary name.
  EXPECT_NE(eval(&file_env, "$1 + 1", &value), 0);
  int cookie = 0;
  ASSERT_EQ(Dbg_RegisterHistoryProc(target.state(), history, &cookie), 0);
  EXPECT_EQ(target.controller()->expr.history_arg, &cookie);
  check_rows(&file_env, {
                            {"$1 + 1", 0, DbgValue_Immediate, 101, 101},
                            {"$-2", 0, DbgValue_TargetMemory, AddrObj, 11},
                            {"&$-2", 0, DbgValue_Immediate, AddrObj, AddrObj},
                            {"&$1", ErrMess_LValue, 0, 0, 0},
                            {"$5", ErrMess_NotInHistory, 0, 0, 0},
                            {"$99999999999", ErrMess_Overflow, 0, 0, 0},
                        });
  std::vector<char> text = {'$', '-', '2', '\0'};
  Dbg_Expr *tree = nullptr;
  ASSERT_EQ(Dbg_ParseExpr(target.state(), &file_env, text.data(), nullptr, &tree, 0), 0);
  Dbg_TypeSpec type = {};
  ASSERT_EQ(Dbg_TypeOfExpr(target.state(), tree, &type), 0);
  EXPECT_EQ(type.detail, uintptr_t(DbgPrim_Int));
}

// An accessor that serves its object from target memory at the address its
// argument gives.
int serve_from_memory(DbgProcessorState *, int direction, void *location, void *) {
  if (direction != DbgAccess_Read) return ErrMess_VarReadOnly;
  Dbg_Value *value = static_cast<Dbg_Value *>(location);
  uintptr_t address = value->location[1];
  value->kind = DbgValue_TargetMemory;
  value->location[0] = address;
  value->location[1] = 0;
  value->location[2] = 0;
  return 0;
}

TEST_F(ExprRecords, ObjectsServedByAnAccessorAreAskedToReadFirst) {
  const struct {
    const char *name;
    Dbg_TypeSpec type;
    uint32_t address;
  } served[] = {
      {"served_array", record_type(DbgSort_Array, &four_ints), AddrDyn},
      {"served_object", record_type(DbgSort_Class, &d_struct.record), AddrObj},
  };
  for (const auto &object : served) {
    Dbg_Value descriptor = {};
    descriptor.type = object.type;
    descriptor.kind = DbgValue_Accessor;
    descriptor.location[0] = reinterpret_cast<uintptr_t>(&serve_from_memory);
    descriptor.location[1] = object.address;
    descriptor.location[2] = reinterpret_cast<uintptr_t>(target.state());
    ASSERT_EQ(Dbg_AddSymbol(table, object.name, &descriptor), 0) << object.name;
  }
  check_rows(&file_env, {
                            {"served_array[1]", 0, DbgValue_TargetMemory, AddrDyn + 4, 6},
                            {"served_object.a", 0, DbgValue_TargetMemory, AddrObj + 12, 33},
                        });
}

TEST_F(ExprRecords, TheVariableOfATree) {
  std::vector<char> text = {'o', 'b', 'j', '\0'};
  Dbg_Expr *tree = nullptr;
  ASSERT_EQ(Dbg_ParseExpr(target.state(), &file_env, text.data(), nullptr, &tree, 0), 0);
  Dbg_DeclItem *item = nullptr;
  Dbg_Environment env = {};
  ASSERT_EQ(Dbg_ExprToVar(tree, &item, &env), 0);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->name, "obj");
  EXPECT_EQ(env.table, table);
  std::vector<char> sum = {'o', 'b', 'j', '.', 'd', '\0'};
  ASSERT_EQ(Dbg_ParseExpr(target.state(), &file_env, sum.data(), nullptr, &tree, 0), 0);
  EXPECT_EQ(Dbg_ExprToVar(tree, &item, &env), ErrMess_NotVariable);
}

DbgExprConstant constant_node(uint32_t value) {
  DbgExprConstant node = {};
  node.kind = DbgExpr_Constant;
  node.value.type = int_type();
  node.value.contents[0] = value;
  return node;
}

TEST_F(ExprRecords, ConditionalAndSequenceNodesMadeByAClient) {
  DbgExprConstant zero = constant_node(0), two = constant_node(2), three = constant_node(3);
  DbgExprConditional conditional = {};
  conditional.kind = DbgExpr_Conditional;
  conditional.condition = &two;
  conditional.then_expr = &two;
  conditional.else_expr = &three;
  Dbg_Value value = {};
  ASSERT_EQ(Dbg_ParsedExprToValue(target.state(), &file_env, &conditional, &value), 0);
  EXPECT_EQ(value.location[0], 2u);
  conditional.condition = &zero;
  ASSERT_EQ(Dbg_ParsedExprToValue(target.state(), &file_env, &conditional, &value), 0);
  EXPECT_EQ(value.location[0], 3u);

  DbgExprSequence sequence = {};
  sequence.kind = DbgExpr_Sequence;
  sequence.first = &two;
  sequence.second = &three;
  ASSERT_EQ(Dbg_ParsedExprToValue(target.state(), &file_env, &sequence, &value), 0);
  EXPECT_EQ(value.location[0], 3u);

  Dbg_Expr unknown = {12};
  EXPECT_EQ(Dbg_ParsedExprToValue(target.state(), &file_env, &unknown, &value), ErrMess_Internal);
  EXPECT_EQ(Dbg_ParsedExprToValue(target.state(), &file_env, nullptr, &value), ErrMess_Internal);
  Dbg_TypeSpec type = {};
  EXPECT_EQ(Dbg_TypeOfExpr(target.state(), &sequence, &type), ErrMess_Internal);
}

TEST_F(ExprRecords, EvaluationLeavesTheStackPointerAsItFoundIt) {
  target.sp = 0x7000;
  Dbg_Value value = {};
  ASSERT_EQ(eval(&file_env, "obj.a + 1", &value), 0);
  EXPECT_EQ(target.sp, 0x7000u);
}

}  // namespace

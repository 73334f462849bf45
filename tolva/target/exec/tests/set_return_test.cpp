// Dbg_SetReturn over the toolbox's own symbol tables and values: the value
// checked, converted and written to the result registers, or the return refused
// before the frame is left.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core_kind.h"
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "dbg_value.h"
#include "decl_items.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "install_services.h"
#include "llsym.h"
#include "tolva/symbols.h"
#include "symtab.h"
#include "target_session.h"
#include "test_module_kinds.h"
#include "type_records.h"

namespace {

// Pc lies inside the 0x8000 to 0x8050 range given to the test procedure, and ReturnAddress is its
// one return instruction, so register 15 tells the outcome: 0x8040 when the return was made, still
// 0x8010 when it was refused.
enum : uint32_t { Pc = 0x8010, ReturnAddress = 0x8040, StructAddress = 0x9000 };

// Holds the core setup override for the lifetime of the object. The destructor clears it to null
// and does not put an earlier value back, so instances must not be nested.
struct CoreKindInUse {
  CoreKindInUse() { test_core_setup_override = modkind_qor_setup; }
  ~CoreKindInUse() { test_core_setup_override = nullptr; }
};

// Builds a value that carries its own words. At most four are copied and the rest stay zero, so an
// empty list gives an all-zero value, which is what the void cases pass.
Dbg_Value immediate(Dbg_TypeSpec type, std::vector<uint32_t> words) {
  Dbg_Value value = {};
  value.type = type;
  value.kind = DbgValue_Immediate;
  for (size_t i = 0; i < words.size() && i < 4; ++i) value.location[i] = words[i];
  return value;
}

// Each test sets the target's registers through the agent, builds an environment and a value by
// hand, calls Dbg_SetReturn, and then reads the registers back from the agent and not from the
// debugger, so what is checked is what really reached the target.
class SetReturn : public ::testing::Test {
 protected:
  void SetUp() override {
    dbg_install_services();
    session.add_module();
    session.agent.set_register(0, 255, testkit::AgentReg_CPSR, 0x1D3);
    ASSERT_EQ(0, session.start());
    state = session.state();
    table = Dbg_NewSymTable(state, "t");
    ASSERT_NE(nullptr, table);
    reset_target();
    // struct { int a; short b; } of 6 bytes, and one of 20 bytes.
    members[0] = {nullptr, DbgMember_Plain, 0, dbg_primitive_type(DbgPrim_Int), "a", 0, 0};
    members[1] = {nullptr, DbgMember_Plain, 4, dbg_primitive_type(DbgPrim_Short), "b", 0, 0};
    member_list[0] = &members[0];
    member_list[1] = &members[1];
    // Both records share one member list and differ in size: b is a short at offset 4, so 6 bytes
    // hold the members exactly, while 20 is just a claimed size that makes the structure too
    // large. The records keep pointers to the fixture's arrays and must not outlive it.
    six_bytes = {2, 6, 0, "six", member_list};
    twenty_bytes = {2, 20, 0, "twenty", member_list};
  }

  // Gives r0 to r14 the value 0x100 times their number, so an untouched register is recognisable
  // afterwards: r0 is 0, r1 is 0x100, r2 is 0x200.
  void reset_target() {
    for (unsigned reg = 0; reg < 15; ++reg) session.agent.set_register(0, 255, reg, 0x100 * reg);
    session.agent.set_register(0, 255, testkit::AgentReg_PC, Pc);
    // The agent's registers were changed without the debugger taking part. Its own pc is set to
    // match and its held registers are dropped, or a case could start from what the previous one
    // left.
    qor_cache(state)->pc = Pc;
    state->ops.invalidate_registers(state);
  }

  // An environment of a procedure returning `type` with one return address.
  Dbg_Environment procedure_returning(Dbg_TypeSpec type, int32_t returns = 1) {
    Dbg_Block *root = &dbg_hl_root(table)->block;
    DbgProcItem *procedure = dbg_hl_new_proc(table, "f", root, returns, type);
    procedure->block.start = 0x8000;
    procedure->block.end = 0x8050;
    procedure->entry = 0x8000;
    // The slot is filled only if the item was made with room for it; with a count of 0 there is no
    // element to write.
    if (returns > 0) procedure->returns[0] = ReturnAddress;
    Dbg_Environment env = {};
    env.table = table;
    env.procedure = procedure;
    env.block = &procedure->block;
    env.frame_known = 1;
    env.address = Pc;
    return env;
  }

  // The type holds the record's address, not a copy, so the record has to live as long as any type
  // or value made from it.
  Dbg_TypeSpec aggregate(DbgAggregateRecord *record) {
    return dbg_type_of(DbgSort_Structure, 0, reinterpret_cast<uintptr_t>(record));
  }

  // The value carries no data: the first location word is the target address and the second is the
  // processor state through which it is read. The bytes must be in target memory before the value
  // is used.
  Dbg_Value in_memory(Dbg_TypeSpec type) {
    Dbg_Value value = {};
    value.type = type;
    value.kind = DbgValue_TargetMemory;
    value.location[0] = StructAddress;
    value.location[1] = reinterpret_cast<uintptr_t>(state);
    return value;
  }

  uint32_t target(unsigned reg) { return session.agent.register_value(0, 255, reg); }

  // Declared before the session so that the override is in place while the session is constructed
  // and is cleared only after the session is destroyed.
  CoreKindInUse kind;
  TargetSession session;
  DbgProcessorState *state = nullptr;
  Dbg_SymTable *table = nullptr;
  DbgMemberRecord members[2];
  DbgMemberRecord *member_list[2];
  DbgAggregateRecord six_bytes = {};
  DbgAggregateRecord twenty_bytes = {};
};

struct ReturnCase {
  const char *name;
  int returns;  // 0 void, 1 int, 2 float, 3 double, 6 the 6-byte structure, 20 the 20-byte one
  int value;    // 0 void, 1 the int 42, 3 the double 2.75, 6 the 6-byte structure in memory
  int result;
  std::vector<std::pair<unsigned, uint32_t>> after;  // registers at the target
};

TEST_F(SetReturn, TheValueIsWrittenOrTheReturnRefusedBeforeTheFrameIsLeft) {
  const ReturnCase cases[] = {
      {"int from an int", 1, 1, 0, {{15, ReturnAddress}, {0, 42}, {1, 0x100}}},
      {"int from a double, truncated", 1, 3, 0, {{15, ReturnAddress}, {0, 2}}},
      {"void from void only leaves the frame", 0, 0, 0, {{15, ReturnAddress}, {0, 0}}},
      {"void from an int", 0, 1, ErrMess_Type, {{15, Pc}, {0, 0}}},
      {"int from a structure", 1, 6, ErrMess_Type, {{15, Pc}, {0, 0}}},
      // Where a floating result lives is not known: nothing is left half done.
      {"float from an int", 2, 1, ErrMess_BadReturnType, {{15, Pc}, {0, 0}}},
      {"double from a double", 3, 3, ErrMess_BadReturnType, {{15, Pc}, {0, 0}}},
      {"double from a structure", 3, 6, ErrMess_Type, {{15, Pc}}},
      // Six bytes need two registers, the last one partly.
      {"a 6-byte structure", 6, 6, 0, {{15, ReturnAddress}, {0, 0x11111111}, {1, 0x2222}, {2, 0x200}}},
      {"a structure too big for the result registers", 20, 6, ErrMess_BadReturnType, {{15, Pc}, {0, 0}, {1, 0x100}}},
  };
  // Stored once for all cases, as reset_target changes registers and leaves memory alone. Four
  // bytes of 0x11 fill r0 and the two of 0x22 give r1 the value 0x2222; r2 must keep its 0x200.
  session.agent.store_bytes(StructAddress, {0x11, 0x11, 0x11, 0x11, 0x22, 0x22});
  for (const ReturnCase &c : cases) {
    SCOPED_TRACE(c.name);
    reset_target();
    Dbg_TypeSpec type = dbg_primitive_type(DbgPrim_Void);
    if (c.returns == 1) type = dbg_primitive_type(DbgPrim_Int);
    if (c.returns == 2) type = dbg_primitive_type(DbgPrim_Float);
    if (c.returns == 3) type = dbg_primitive_type(DbgPrim_Double);
    if (c.returns == 6) type = aggregate(&six_bytes);
    if (c.returns == 20) type = aggregate(&twenty_bytes);
    Dbg_Environment env = procedure_returning(type);
    Dbg_Value value = immediate(dbg_primitive_type(DbgPrim_Void), {});
    if (c.value == 1) value = immediate(dbg_primitive_type(DbgPrim_Int), {42});
    // The double's low word comes first: 2.75 is 0x40060000 00000000, so word 0 is 0 and word 1 is
    // 0x40060000. Converted to int it is cut to 2.
    if (c.value == 3) value = immediate(dbg_primitive_type(DbgPrim_Double), {0, 0x40060000});
    if (c.value == 6) value = in_memory(aggregate(&six_bytes));
    EXPECT_EQ(c.result, Dbg_SetReturn(state, &env, &value));
    // Only the registers a case lists are compared. For a refusal that is the old pc and mostly r0
    // too, which shows that neither the frame nor the result was touched.
    for (const auto &reg : c.after) EXPECT_EQ(reg.second, target(reg.first)) << "r" << reg.first;
  }
}

// The value would fit the int result, so the missing return address alone causes the refusal, and
// r0 must not have received the 42.
TEST_F(SetReturn, AProcedureWithoutReturnAddressesDoesNotReturn) {
  Dbg_Environment env = procedure_returning(dbg_primitive_type(DbgPrim_Int), 0);
  Dbg_Value value = immediate(dbg_primitive_type(DbgPrim_Int), {42});
  EXPECT_EQ(ErrMess_NoReturn, Dbg_SetReturn(state, &env, &value));
  EXPECT_EQ(uint32_t(Pc), target(15));
  EXPECT_EQ(0u, target(0));
}

TEST_F(SetReturn, AnEnvironmentOutsideAnyProcedureIsLost) {
  Dbg_Environment env = {};
  env.table = table;
  // The procedure pointer is not null here: the table's root item stands in its place, and that
  // has to be recognised as being outside a procedure.
  env.procedure = dbg_hl_root(table);
  env.block = &dbg_hl_root(table)->block;
  Dbg_Value value = immediate(dbg_primitive_type(DbgPrim_Int), {42});
  EXPECT_EQ(ErrMess_Lost, Dbg_SetReturn(state, &env, &value));
  EXPECT_EQ(uint32_t(Pc), target(15));
}

}  // namespace

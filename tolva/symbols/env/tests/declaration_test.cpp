// Names in expressions as the parser hands them to the decoder: plain names
// seen from the current environment, scope-qualified names, the file scope,
// and the like declarations of several compile units.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbg_errors.h"
#include "dbg_value.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "sample_stop.h"
#include "scope_text.h"
#include "type_records.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

// Runs each test once per byte order with the sample stopped in scale. current_ is a copy of the
// environment at that stop and serves as the starting scope of the lookups.
class SampleNames : public ::testing::TestWithParam<ByteOrder> {
 protected:
  void SetUp() override {
    // Built here and not as a plain member because the byte order is known only from the test
    // parameter. The toolbox and the image must be given the same order.
    toolbox_.reset(new Toolbox(GetParam() == ByteOrder::big));
    ASSERT_NO_FATAL_FAILURE(stop_in_scale(*toolbox_, stopped_, GetParam()));
    ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox_->state(), &current_));
  }

  std::unique_ptr<Toolbox> toolbox_;
  Stopped stopped_;
  Dbg_Environment current_ = {};
};

// A lookup also reports where the name ended, so the parser can go on from there. For "counter+1"
// that is offset 7, the plus sign; for "#table[2]" it is 6, the bracket. A failed lookup still
// passes over the whole qualified name: "nowhere:pt" ends at 10 although the scope itself is
// unknown.
TEST_P(SampleNames, NamesAreFoundInTheirScopes) {
  struct Row {
    const char *text;
    int result;
    const char *name;       // of the item found
    const char *procedure;  // of the environment it was found in
    size_t name_end;        // offset of the end of the name in the text
  };
  const Row rows[] = {
      {"value", 0, "value", "scale", 5},           // a parameter of scale, where the target stopped
      {"counter+1", 0, "counter", "sample.c", 7},  // a global, through the enclosing compile unit
      {"fill:pt", 0, "pt", "fill", 7},             // a local of a procedure on the stack
      {"fill:count", 0, "count", "fill", 10},
      {"#counter", 0, "counter", "sample.c", 8},  // the file scope
      {"#table[2]", 0, "table", "sample.c", 6},
      {"add_point:sum", 0, "sum", "add_point", 13},
      {"fill:nosuch", ErrMess_NotFound, nullptr, nullptr, 11},
      {"nosuch", ErrMess_NotFound, nullptr, nullptr, 6},
      {"nowhere:pt", ErrMess_NotFound, nullptr, nullptr, 10},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    char text[32];
    std::snprintf(text, sizeof text, "%s", row.text);
    char *end = nullptr;
    Dbg_DeclItem *item = nullptr;
    Dbg_Environment env = {};
    // Starts at -1 so that the 0 expected below proves the lookup wrote it, on failure as well as
    // on success.
    int member = -1;
    DbgVarItem member_buffer;
    EXPECT_EQ(row.result, dbg_dec_find_declaration(toolbox_->state(), text, &current_, &end, &item, &env, &member,
                                                   &member_buffer));
    // The decoder is given a writable buffer, so the text must read the same afterwards; the
    // caller still parses the rest of it.
    EXPECT_STREQ(row.text, text);
    EXPECT_EQ(text + row.name_end, end);
    EXPECT_EQ(0, member);
    // After a failure only the result, the text, the end and the member number are checked; item
    // and env are not relied on.
    if (row.result != 0) continue;
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ(row.name, item->name);
    // For a global the environment's procedure is the compile unit's item, which is why the rows
    // for counter and table expect "sample.c" there.
    ASSERT_NE(nullptr, env.procedure);
    EXPECT_STREQ(row.procedure, env.procedure->name);
  }
}

// The program stands in scale, called from add_point, called from fill. Naming fill as a scope
// must yield its live frame: address is the return address into fill, and the frame address,
// 0x7FFF8, is kept apart from the frame base, which is fill's frame pointer.
TEST_P(SampleNames, AScopeOnTheStackStandsForItsFrame) {
  char text[] = "fill:pt";
  char *end = nullptr;
  Dbg_DeclItem *item = nullptr;
  Dbg_Environment env = {};
  int member = 0;
  DbgVarItem buffer;
  ASSERT_EQ(0, dbg_dec_find_declaration(toolbox_->state(), text, &current_, &end, &item, &env, &member, &buffer));
  EXPECT_EQ(1, env.frame_known);
  EXPECT_EQ(0x7FFF8u, env.frame_address);
  EXPECT_EQ(kFillFramePointer, env.frame_base);
  EXPECT_EQ(stopped_.return_into_fill(), env.address);
}

TEST_P(SampleNames, TheSelectedFrameGivesTheFrameBaseOfLocationExpressions) {
  // fill's frame is the third: selecting it makes its frame base the one
  // that DW_OP_fbreg adds to.
  Dbg_Environment fill = current_;
  // The first step leads from scale to add_point, the second to fill.
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox_->state(), &fill));
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox_->state(), &fill));
  // The innermost frame is selected first, so the later check sees the frame base change from
  // scale's stack pointer to fill's frame pointer.
  ASSERT_EQ(0, dbg_env_select_frame(toolbox_->state(), &current_));
  EXPECT_EQ(kScaleSp, toolbox_->state()->frames.regs.frame_base);
  ASSERT_EQ(0, dbg_env_select_frame(toolbox_->state(), &fill));
  EXPECT_EQ(1, toolbox_->state()->frames.regs.frame_base_known);
  EXPECT_EQ(kFillFramePointer, toolbox_->state()->frames.regs.frame_base);
  EXPECT_EQ(0x7FFD4u, toolbox_->state()->frames.regs.saved[4]);

  // A frame that cannot be found describes nothing: no frame base.
  Dbg_Environment gone = fill;
  // With frame_known cleared the stored frame address no longer counts, and no activation answers
  // to -5, so the selection has to fail.
  gone.frame_known = 0;
  gone.activation = -5;
  EXPECT_EQ(ErrMess_ActivationNotPresent, dbg_env_select_frame(toolbox_->state(), &gone));
  // The failure must also wipe what the previous selection left. If fill's frame base stayed
  // marked as known, location expressions would be worked out against the wrong frame.
  EXPECT_EQ(0, toolbox_->state()->frames.regs.frame_base_known);
  EXPECT_EQ(0u, toolbox_->state()->frames.regs.saved[4]);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, SampleNames, ::testing::Values(ByteOrder::little, ByteOrder::big));

// ---- Like declarations of several compile units, built in code ----

class UnitsTable : public ::testing::Test {
 protected:
  // No program is loaded for these tests: the items are made directly in an empty table, below the
  // block of its root procedure.
  void SetUp() override {
    table_ = toolbox_.new_table("units");
    ASSERT_NE(nullptr, table_);
    root_ = dbg_hl_root(table_);
    ASSERT_NE(nullptr, root_);
  }

  // A compile unit is itself a procedure item, enclosed by the root block, and the declarations
  // made in it go into its own block.
  DbgProcItem *unit(const char *name) {
    return dbg_hl_new_proc(table_, name, &root_->block, -1, dbg_primitive_type(DbgPrim_Void));
  }

  // The flags say which bounds count. The lower bound is stored as 0, so an upper bound of 9 makes
  // ten elements, and with DbgArray_UpperUndefined the upper value passed is only a filler.
  Dbg_TypeSpec array(uint32_t bound_flags, int32_t upper) {
    // Allocated from the table because the type refers to the record by address and is used after
    // this function returns.
    DbgArrayRecord *record = static_cast<DbgArrayRecord *>(symtab_alloc(table_, sizeof(DbgArrayRecord)));
    *record = DbgArrayRecord{bound_flags, dbg_primitive_type(DbgPrim_Int), 0, upper};
    return dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(record));
  }

  // An external variable at DW_OP_addr address, or with no location when
  // address is 0.
  DbgVarItem *global(DbgProcItem *in, const char *name, Dbg_TypeSpec type, uint32_t address) {
    Dbg_Value descriptor = {};
    descriptor.type = type;
    DbgVarItem *item =
        dbg_hl_new_var(table_, name, &in->block, &descriptor, DbgStorage_Expression | DbgScope_External);
    if (address != 0) {
      // One byte for the operation and four for the address. Address 0x9000 gives the bytes 03 00
      // 90 00 00.
      uint8_t *expression = static_cast<uint8_t *>(symtab_alloc(table_, 5));
      expression[0] = 0x03;  // DW_OP_addr, little-endian operand
      for (int i = 0; i < 4; ++i) expression[1 + i] = uint8_t(address >> (8 * i));
      // The first location word is the address of the expression, the second its length in bytes.
      item->location[0] = reinterpret_cast<uintptr_t>(expression);
      item->location[1] = 5;
    }
    return item;
  }

  Dbg_Environment file_scope() {
    Dbg_Environment env = {};
    dbg_env_set_file_scope(&env, table_);
    return env;
  }

  // Looks a name up from the file scope and passes on just the result and the item. The name is
  // copied because the decoder wants writable text; it must fit in 31 characters.
  int lookup(const char *name, Dbg_DeclItem **item) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", name);
    Dbg_Environment scope = file_scope();
    Dbg_Environment env = {};
    char *end = nullptr;
    int member = 0;
    DbgVarItem buffer;
    return dbg_dec_find_declaration(toolbox_.state(), text, &scope, &end, item, &env, &member, &buffer);
  }

  Toolbox toolbox_;
  Dbg_SymTable *table_ = nullptr;
  DbgProcItem *root_ = nullptr;
};

// The incomplete declaration comes first on purpose: a lookup that merely kept the first match
// would return the wrong item. It is an array with no upper bound and no location, while the
// second has elements 0 to 9 at 0x9000.
TEST_F(UnitsTable, TheCompleteDeclarationOfAGlobalWinsOverAnIncompleteOne) {
  DbgProcItem *first = unit("first.c");
  DbgProcItem *second = unit("second.c");
  DbgVarItem *declared = global(first, "buffer", array(DbgArray_LowerConstant | DbgArray_UpperUndefined, 0), 0);
  DbgVarItem *defined = global(second, "buffer", array(DbgArray_LowerConstant | DbgArray_UpperConstant, 9), 0x9000);
  Dbg_DeclItem *item = nullptr;
  ASSERT_EQ(0, lookup("buffer", &item));
  EXPECT_EQ(defined, item);
  // The declaration without a location took the definition's.
  EXPECT_EQ(defined->location[0], declared->location[0]);
  EXPECT_EQ(5u, declared->location[1]);
}

// The two location expressions are separate allocations with equal bytes, so the declarations must
// be found alike by what the expressions say and not by where they are stored.
TEST_F(UnitsTable, TheFirstOfTwoCompleteLikeDeclarationsIsKept) {
  DbgProcItem *first = unit("first.c");
  DbgProcItem *second = unit("second.c");
  DbgVarItem *a = global(first, "limit", dbg_primitive_type(DbgPrim_Int), 0x9000);
  global(second, "limit", dbg_primitive_type(DbgPrim_Int), 0x9000);
  Dbg_DeclItem *item = nullptr;
  ASSERT_EQ(0, lookup("limit", &item));
  EXPECT_EQ(a, item);
}

// One difference is enough. The two declarations of limit have the same type but lie at 0x9000 and
// 0x9004; those of mixed share 0x9008 but differ in type.
TEST_F(UnitsTable, UnlikeDeclarationsOfOneNameAreAmbiguous) {
  DbgProcItem *first = unit("first.c");
  DbgProcItem *second = unit("second.c");
  global(first, "limit", dbg_primitive_type(DbgPrim_Int), 0x9000);
  global(second, "limit", dbg_primitive_type(DbgPrim_Int), 0x9004);
  Dbg_DeclItem *item = nullptr;
  EXPECT_EQ(ErrMess_Ambiguous, lookup("limit", &item));

  global(first, "mixed", dbg_primitive_type(DbgPrim_Int), 0x9008);
  global(second, "mixed", dbg_primitive_type(DbgPrim_Char), 0x9008);
  EXPECT_EQ(ErrMess_Ambiguous, lookup("mixed", &item));
}

TEST_F(UnitsTable, TypesAreCompatibleByTheirSortAndShape) {
  Dbg_TypeSpec int_type = dbg_primitive_type(DbgPrim_Int);
  // Same sort and same primitive as int_type, differing in the middle argument alone, so a
  // comparison that looked only at sort and primitive would wrongly accept the pair.
  Dbg_TypeSpec int_pointer = dbg_type_of(DbgSort_Primitive, 1, DbgPrim_Int);
  Dbg_TypeSpec open = array(DbgArray_LowerConstant | DbgArray_UpperUndefined, 0);
  Dbg_TypeSpec ten = array(DbgArray_LowerConstant | DbgArray_UpperConstant, 9);
  // Either missing bound makes an array incomplete; here it is the lower one, although the upper
  // bound is known.
  Dbg_TypeSpec no_lower = array(DbgArray_LowerUndefined | DbgArray_UpperConstant, 9);
  struct Row {
    Dbg_TypeSpec a;
    Dbg_TypeSpec b;
    int compatible;
    int a_incomplete;
    int b_incomplete;
  };
  const Row rows[] = {
      {int_type, int_type, 1, 0, 0},
      {int_type, dbg_primitive_type(DbgPrim_UnsignedInt), 0, 0, 0},
      {int_type, int_pointer, 0, 0, 0},
      {open, ten, 1, 1, 0},
      {ten, open, 1, 0, 1},
      {ten, ten, 1, 0, 0},
      {no_lower, ten, 1, 1, 0},
      {ten, int_type, 0, 0, 0},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    const Row &row = rows[i];
    // Both flags start at -1 to show that they are written in every case, also when the types turn
    // out incompatible.
    int a_incomplete = -1;
    int b_incomplete = -1;
    EXPECT_EQ(row.compatible, dbg_dec_types_compatible(&row.a, &row.b, &a_incomplete, &b_incomplete)) << "row " << i;
    EXPECT_EQ(row.a_incomplete, a_incomplete) << "row " << i;
    EXPECT_EQ(row.b_incomplete, b_incomplete) << "row " << i;
  }
}

// Equal location words are not sufficient. Two static addresses at 0x9000 match and so do two
// frame offsets of 8, but two lists at 0x10 or two variables in register 4 do not, and neither do
// equal words under different storage classes.
TEST_F(UnitsTable, StorageIsTheSameByClassKindAndLocation) {
  DbgProcItem *first = unit("first.c");
  Dbg_Value descriptor = {};
  descriptor.type = dbg_primitive_type(DbgPrim_Int);
  auto variable = [&](uint32_t storage, uintptr_t location) {
    DbgVarItem *item = dbg_hl_new_var(table_, "v", &first->block, &descriptor, storage);
    // The class and this first word are what the rows vary; name, type and block are the same for
    // all the variables.
    item->location[0] = location;
    return item;
  };
  struct Row {
    DbgVarItem *a;
    DbgVarItem *b;
    int same;
  };
  const Row rows[] = {
      {variable(DbgStorage_StaticAddress, 0x9000), variable(DbgStorage_StaticAddress, 0x9000), 1},
      {variable(DbgStorage_StaticAddress, 0x9000), variable(DbgStorage_StaticAddress, 0x9004), 0},
      {variable(DbgStorage_StaticAddress, 0x9000), variable(DbgStorage_Static, 0x9000), 0},
      {variable(DbgStorage_List, 0x10), variable(DbgStorage_List, 0x10), 0},
      {variable(DbgStorage_Register, 4), variable(DbgStorage_Register, 4), 0},
      {variable(DbgStorage_FrameOffset, 8), variable(DbgStorage_FrameOffset, 8), 1},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
    EXPECT_EQ(rows[i].same, dbg_dec_same_storage(rows[i].a, rows[i].b)) << "row " << i;
}

}  // namespace
}  // namespace env_test

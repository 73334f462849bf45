// Where values live: the value of a variable by its storage class, the
// outcome of a location expression, copies of values, registers saved by a
// frame and the unalias operation.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <vector>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "dwarf2_loc.h"
#include "value_ops.h"
#include "value_session.h"

namespace values_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Only the address of this procedure matters: the test checks that it is carried over from the
// variable to the value.
int print_nothing(DbgProcessorState *, int, char *, const void *, uintptr_t) { return 0; }

// A variable declaration made in code.
DbgVarItem variable(uint32_t storage, uintptr_t first, uintptr_t second = 0,
                    Dbg_TypeSpec type = Types::primitive(DbgPrim_Int)) {
  // Zeroing leaves flags and cached_location at 0; tests that depend on them set them afterwards.
  DbgVarItem item = {};
  item.kind = DbgDecl_Variable;
  item.name = "v";
  item.type = type;
  // One word holds the storage class and the scope bits, or-ed together by the callers.
  item.storage = storage;
  // What the two words mean depends on the class. The first is an address, a constant, a register
  // number, a frame offset, or the host address of an expression, a list or an accessor triple.
  // The second is the length of an expression or the base address of a list. Host data is not
  // copied here, so it must outlive the item.
  item.location[0] = first;
  item.location[1] = second;
  return item;
}

struct ClassCase {
  const char *name;
  uint32_t storage;
  uintptr_t first;
  int result;
  int32_t kind;
  uintptr_t word0;
};

// The last three rows fail because the test passes no environment; with one, the two frame classes
// succeed in FrameClassesUseTheEnvironmentsFrame and lists in MovingValue. The two unknown rows
// show that an unlisted class or static kind ends in the internal error instead of a made-up
// location.
const ClassCase kClassCases[] = {
    {"register", DbgStorage_Register | DbgScope_InProcedure, 5, 0, DbgValue_Register, 5},
    {"constant", DbgStorage_Constant, 1234, 0, DbgValue_Immediate, 1234},
    {"static", DbgStorage_Static | DbgScope_NotExternal, 0x9000, 0, DbgValue_TargetMemory, 0x9000},
    {"static_address", DbgStorage_StaticAddress | DbgScope_External, 0x9004, 0, DbgValue_TargetMemory, 0x9004},
    {"unknown_class", 0x70, 1, ErrMess_Internal, 0, 0},
    {"unknown_static_kind", 0x600, 1, ErrMess_Internal, 0, 0},
    {"frame_offset_without_environment", DbgStorage_FrameOffset, 8, ErrMess_ActivationNotPresent, 0, 0},
    {"frame_register_without_environment", DbgStorage_FrameRegister, 4, ErrMess_ActivationNotPresent, 0, 0},
    {"list_without_environment", DbgStorage_List, 0, ErrMess_ActivationNotPresent, 0, 0},
};

class VariableByClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(VariableByClass, MakesTheLocationOfTheClass) {
  const ClassCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  DbgVarItem item = variable(c.storage, c.first);
  Dbg_Value value = {};
  EXPECT_EQ(dbg_var_to_value(session.state(), nullptr, &item, &value), c.result);
  // After a refusal nothing is claimed about the value, so the kind and word of the error rows are
  // just fillers.
  if (c.result != 0) return;
  EXPECT_EQ(value.kind, c.kind);
  EXPECT_EQ(value.location[0], c.word0);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariableByClass, ::testing::ValuesIn(kClassCases),
                         [](const ::testing::TestParamInfo<ClassCase> &info) { return info.param.name; });

TEST(VariableValue, OnlyVariablesHaveValues) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  DbgVarItem item = variable(DbgStorage_Static, 0x9000);
  // Only the kind differs from a good static variable, so the refusal must come from the kind.
  item.kind = DbgDecl_TypeName;
  Dbg_Value value = {};
  EXPECT_EQ(dbg_var_to_value(session.state(), nullptr, &item, &value), ErrMess_NotVar);
  // A declaration that names no item gives the same error as one that is not a variable.
  Dbg_DeclSpec none = {};
  EXPECT_EQ(Dbg_ValueOfVar(session.state(), nullptr, &none, &value), ErrMess_NotVar);
}

TEST(VariableValue, TakesThePrintProcedureAndStripsTypedefs) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Types types;
  DbgVarPrintItem item = {};
  // The cast assigns just the DbgVarItem part of the longer item; the print fields are filled in
  // below. The typedef adds one pointer level to unsigned int.
  static_cast<DbgVarItem &>(item) =
      variable(DbgStorage_Static, 0x9000, 0, types.type_name("word", Types::primitive(DbgPrim_UnsignedInt), 1));
  item.tail = DbgVarTail_Print;
  item.print_proc = print_nothing;
  item.print_arg = 77;
  Dbg_DeclSpec decl = {&item, {0, 0}};
  Dbg_Value value = {};
  // A stale count, which the call must reset to 0.
  value.count = 5;
  ASSERT_EQ(Dbg_ValueOfVar(session.state(), nullptr, &decl, &value), 0);
  // The name "word" is gone but its pointer level is kept: the result is unsigned int at depth 1.
  EXPECT_EQ(value.type.sort, DbgSort_Primitive);
  EXPECT_EQ(value.type.pointer_depth, 1);
  EXPECT_EQ(value.type.detail, uintptr_t(DbgPrim_UnsignedInt));
  EXPECT_EQ(value.print_proc, &print_nothing);
  EXPECT_EQ(value.print_arg, 77u);
  EXPECT_EQ(value.count, 0);
}

TEST(VariableValue, AConstantReadsWithoutTheTarget) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // With target memory made unreadable, the read below can succeed only if the constant is taken
  // from the value itself.
  session.agent().add_unreadable_range(0, 0xFFFFFFFF);
  DbgVarItem item = variable(DbgStorage_Constant, 1234);
  Dbg_Value value = {};
  ASSERT_EQ(dbg_var_to_value(session.state(), nullptr, &item, &value), 0);
  Dbg_ImmediateValue read = {};
  ASSERT_EQ(Dbg_DereferenceValue(session.state(), &value, &read), 0);
  EXPECT_EQ(read.contents[0], 1234u);
}

TEST(VariableValue, AccessorVariablesTakeTheirTriple) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The item holds just the host address of these three words, while the value must hold the words
  // themselves. They all differ, so a swap would show.
  uintptr_t triple[3] = {0x11, 0x22, reinterpret_cast<uintptr_t>(session.state())};
  DbgVarItem item = variable(DbgStorage_Accessor, reinterpret_cast<uintptr_t>(triple));
  Dbg_Value value = {};
  ASSERT_EQ(dbg_var_to_value(session.state(), nullptr, &item, &value), 0);
  EXPECT_EQ(value.kind, DbgValue_Accessor);
  EXPECT_EQ(value.location[0], 0x11u);
  EXPECT_EQ(value.location[1], 0x22u);
  EXPECT_EQ(value.location[2], triple[2]);
}

TEST(VariableValue, FrameClassesUseTheEnvironmentsFrame) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Dbg_Environment env = {};
  env.frame_known = 1;
  // The two frame addresses differ on purpose. An offset counts from frame_base, 0x8000 + 8 =
  // 0x8008, while a frame register carries frame_address, 0x9000, as its second word. Using the
  // wrong one would give 0x9008 or 0x8000.
  env.frame_address = 0x9000;
  env.frame_base = 0x8000;
  DbgVarItem offset = variable(DbgStorage_FrameOffset | DbgScope_InProcedure, 8);
  DbgVarItem in_register = variable(DbgStorage_FrameRegister | DbgScope_InProcedure, 4);
  Dbg_Value value = {};
  ASSERT_EQ(dbg_var_to_value(session.state(), &env, &offset, &value), 0);
  EXPECT_EQ(value.kind, DbgValue_TargetMemory);
  EXPECT_EQ(value.location[0], 0x8008u);
  ASSERT_EQ(dbg_var_to_value(session.state(), &env, &in_register, &value), 0);
  EXPECT_EQ(value.kind, DbgValue_Register);
  EXPECT_EQ(value.location[0], 4u);
  EXPECT_EQ(value.location[1], 0x9000u);
}

// ---- Location expressions ----

struct ExpressionCase {
  const char *name;
  Bytes expression;
  uint32_t flags;
  int result;
  int32_t kind;
  uintptr_t word0;
  uint32_t outcome;  // bits 8 to 15 of the storage word afterwards
  // The expected cached_location. The test plants 0xEE first, so 0xEE here means that the
  // evaluation left the field alone.
  uintptr_t cached;
};

// A success leaves its address or register number in the cache and a nonzero outcome in the
// storage word. Failures leave 0xEE and outcome 0, apart from two_pieces, which records outcome 3
// and a cache of 0. An empty expression is a removed variable, or a missing definition when the
// item is flagged as a declaration.
const ExpressionCase kExpressions[] = {
    {"address", {0x03, 0x00, 0x20, 0x00, 0x00}, 0, 0, DbgValue_TargetMemory, 0x2000, 1, 0x2000},
    {"register", {0x53}, 0, 0, DbgValue_Register, 3, 2, 3},
    {"register_not_mappable", {0x90, 40}, 0, ErrMess_BadReg, 0, 0, 0, 0xEE},
    {"register_255", {0x90, 0xFF, 0x01}, 0, ErrMess_VarUnused, 0, 0, 0, 0xEE},
    {"two_pieces", {0x51, 0x93, 0x04, 0x52, 0x93, 0x04}, 0, ErrMess_VarNoSplit, 0, 0, 3, 0},
    {"removed", {}, 0, ErrMess_VarRemoved, 0, 0, 0, 0xEE},
    {"removed_declaration", {}, DbgDeclFlag_Declaration, ErrMess_NoVarDef, 0, 0, 0, 0xEE},
};

class LocationExpression : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(LocationExpression, IsEvaluatedAtEveryUse) {
  const ExpressionCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // The item points into the table row's bytes, which outlive the test body. The length goes along
  // as the second word, since the bytes have no end mark.
  DbgVarItem item = variable(DbgStorage_Expression | DbgScope_External,
                             reinterpret_cast<uintptr_t>(c.expression.data()), c.expression.size());
  item.flags = c.flags;
  item.cached_location = 0xEE;
  Dbg_Value value = {};
  // The second round runs on an item the first has already written its outcome to. It must give
  // the same answer, so neither the outcome bits nor the cache may stand in for evaluating the
  // expression again.
  for (int use = 0; use < 2; ++use) {
    EXPECT_EQ(dbg_var_to_value(session.state(), nullptr, &item, &value), c.result);
    // If the class changed here, the next use would treat the item as a plain address or register.
    EXPECT_EQ(item.storage & DbgStorage_ClassMask, uint32_t(DbgStorage_Expression));
    EXPECT_EQ((item.storage & DbgStorage_KindMask) >> 8, c.outcome);
    EXPECT_EQ(item.cached_location, c.cached);
    // Goes on instead of returning, so that failing expressions are also tried twice.
    if (c.result != 0) continue;
    EXPECT_EQ(value.kind, c.kind);
    EXPECT_EQ(value.location[0], c.word0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LocationExpression, ::testing::ValuesIn(kExpressions),
                         [](const ::testing::TestParamInfo<ExpressionCase> &info) { return info.param.name; });

TEST(LocationToValue, PiecesOfOtherKindsAreNotLocations) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  DbgVarItem item = variable(DbgStorage_Expression, 0);
  Dbg_Value value = {};
  DbgLocPiece odd = {7, 0, 1};
  // The location machine makes no such piece: a broken invariant, loud here,
  // the internal error in the product.
  int result = 0;
  // The macro takes in the one expected failure, so the test still passes, and requires the quoted
  // condition in its message. Rewording that condition in the checked code means changing this
  // text too.
  EXPECT_NONFATAL_FAILURE(result = dbg_location_to_value(session.state(), nullptr, &item, &value, 1, &odd, 0),
                          "piece.kind == DbgLocPiece_Register");
  EXPECT_EQ(result, ErrMess_Internal);
  // With a count of 0 the piece is not looked at: its odd kind raises no failure, and the answer
  // is that of a removed variable.
  EXPECT_EQ(dbg_location_to_value(session.state(), nullptr, &item, &value, 0, &odd, 0), ErrMess_VarRemoved);
}

// ---- Copies ----

struct CopyCase {
  const char *name;
  int32_t kind;
  Dbg_TypeSpec type;
  // How many location words the copy must take over; the rest of the target stays untouched.
  int words;
};

// For an immediate the type decides: one word for a char, two for a double, four for a complex
// double. For the other kinds the number is fixed by the kind, and an unknown kind copies no word
// at all.
const CopyCase kCopies[] = {
    {"register", DbgValue_Register, Types::primitive(DbgPrim_Int), 3},
    {"target_memory", DbgValue_TargetMemory, Types::primitive(DbgPrim_Int), 2},
    {"immediate_char", DbgValue_Immediate, Types::primitive(DbgPrim_Char), 1},
    {"immediate_double", DbgValue_Immediate, Types::primitive(DbgPrim_Double), 2},
    {"immediate_complex_double", DbgValue_Immediate, Types::primitive(DbgPrim_ComplexDouble), 4},
    {"debugger_memory", DbgValue_DebuggerMemory, Types::primitive(DbgPrim_Int), 1},
    {"accessor", DbgValue_Accessor, Types::primitive(DbgPrim_Int), 3},
    {"moving", DbgValue_Moving, Types::primitive(DbgPrim_Int), 4},
    {"reserved_six", 6, Types::primitive(DbgPrim_Int), 3},
    {"reserved_eight", 8, Types::primitive(DbgPrim_Int), 1},
    {"unknown", 9, Types::primitive(DbgPrim_Int), 0},
};

class CopyValue : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyValue, TakesTheWordsOfItsKind) {
  const CopyCase &c = GetParam();
  Dbg_Value in = {};
  in.type = c.type;
  in.kind = c.kind;
  in.print_arg = 9;  // no print procedure: not taken
  in.count = 3;
  // The marks 0x100 to 0x103 are nonzero and distinct, and the target starts as zeros. A register
  // value must therefore end as 0x100, 0x101, 0x102, 0; a word too many or too few shows at its
  // index.
  for (int k = 0; k < 4; ++k) in.location[k] = uintptr_t(0x100 + k);
  Dbg_Value out = {};
  dbg_copy_value(&out, &in);
  EXPECT_EQ(out.kind, c.kind);
  EXPECT_EQ(out.count, 3);
  EXPECT_EQ(out.print_arg, 0u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out.location[k], k < c.words ? uintptr_t(0x100 + k) : 0u) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyValue, ::testing::ValuesIn(kCopies),
                         [](const ::testing::TestParamInfo<CopyCase> &info) { return info.param.name; });

// A string (15) holds a host address: one word, or two with 8-byte pointers.
TEST(CopyImmediateContents, WordsByCode) {
  const int string_words = sizeof(void *) == 4 ? 1 : 2;
  const struct {
    uint32_t code;
    int words;
  } rows[] = {{1, 1},  {4, 1},  {6, 1},  {8, 1},  {15, string_words},
              {16, 1}, {5, 2},  {9, 2},  {10, 2}, {11, 2},
              {12, 2}, {13, 4}, {14, 4}, {0, 0},  {17, 0}};
  const uint32_t in[4] = {1, 2, 3, 4};
  for (const auto &row : rows) {
    // Fresh zeros for each row, so that words copied for an earlier code can't hide a missing
    // copy. Codes 0 and 17 must leave all four at zero.
    uint32_t out[4] = {};
    dbg_copy_immediate_contents(out, in, row.code);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], k < row.words ? in[k] : 0u) << row.code << " word " << k;
  }
}

// ---- Registers saved by frames, moving values, unaliasing ----

TEST(RealLocation, ARegisterOfTheInnermostFrameStaysARegister) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Dbg_Value value = in_register(Types::primitive(DbgPrim_Int), 4);
  EXPECT_EQ(Dbg_RealLocation(session.state(), &value), 0);
  EXPECT_EQ(value.kind, DbgValue_Register);
  EXPECT_EQ(value.location[0], 4u);
  Dbg_Value memory = in_memory(Types::primitive(DbgPrim_Int), 0x2000);
  // A value that is not in a register is refused, and its address stays as it was.
  EXPECT_NE(Dbg_RealLocation(session.state(), &memory), 0);
  EXPECT_EQ(memory.location[0], 0x2000u);
}

TEST(DerefMoving, AValueThatDoesNotMoveIsCopied) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Dbg_Value in = in_memory(Types::primitive(DbgPrim_Int), 0x2000), out = {};
  ASSERT_EQ(Dbg_DerefMoving(session.state(), &in, &out), 0);
  EXPECT_EQ(out.kind, DbgValue_TargetMemory);
  EXPECT_EQ(out.location[0], 0x2000u);
}

// A location list: [0, 0x100) in register 5, [0x100, 0x200) at 0x2000,
// offsets from the base 0x8000; the words are in the host's order, as the
// image's are on this little-endian target.
Bytes location_list() {
  return {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x55, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
          0x00, 0x00, 0x05, 0x00, 0x03, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

struct MovingCase {
  const char *name;
  uint32_t pc;
  int result;
  int32_t kind;
  uintptr_t word0;
};

// The pc less the base 0x8000 picks the entry: 0x8010 gives 0x10, in the first range; 0x8180 gives
// 0x180, in the second; 0x8300 gives 0x300, past both. A pc below the base has an error of its
// own, distinct from that of a pc past the list.
const MovingCase kMovingCases[] = {
    {"in_a_register", 0x8010, 0, DbgValue_Register, 5},
    {"in_memory", 0x8180, 0, DbgValue_TargetMemory, 0x2000},
    {"after_the_list", 0x8300, ErrMess_VarUnused, 0, 0},
    {"before_the_base", 0x7000, ErrMess_VarUninitialised, 0, 0},
};

class MovingValue : public ::testing::TestWithParam<MovingCase> {};

TEST_P(MovingValue, IsResolvedAtTheEnvironmentsPc) {
  const MovingCase &c = GetParam();
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // Kept in a local because the item stores only the address of the bytes; a temporary would be
  // gone before the list is searched.
  Bytes list = location_list();
  DbgVarItem item =
      variable(DbgStorage_List | DbgScope_InProcedure, reinterpret_cast<uintptr_t>(list.data()), 0x8000);
  item.cached_location = list.size();  // the list's extent to the end of its section
  Dbg_Environment env = {};
  env.frame_known = 1;
  env.address = c.pc;
  Dbg_Value moving = {};
  // Succeeds for all four rows, even where no entry covers the pc: the list is searched only when
  // the moving value is dereferenced.
  ASSERT_EQ(dbg_var_to_value(session.state(), &env, &item, &moving), 0);
  EXPECT_EQ(moving.kind, DbgValue_Moving);
  // The moving value refers to the item and the environment by address, so both must outlive it.
  EXPECT_EQ(moving.location[0], reinterpret_cast<uintptr_t>(&item));
  EXPECT_EQ(moving.location[2], reinterpret_cast<uintptr_t>(&env));
  // Resolving twice shows that the first result leaves the item fit for another search.
  for (int use = 0; use < 2; ++use) {
    Dbg_Value resolved = {};
    EXPECT_EQ(Dbg_DerefMoving(session.state(), &moving, &resolved), c.result);
    EXPECT_EQ(item.cached_location, list.size());  // the extent is not replaced by a result
    if (c.result != 0) continue;
    EXPECT_EQ(resolved.kind, c.kind);
    EXPECT_EQ(resolved.location[0], c.word0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MovingValue, ::testing::ValuesIn(kMovingCases),
                         [](const ::testing::TestParamInfo<MovingCase> &info) { return info.param.name; });

TEST(MovingValue, ReadsAndStoresGoWhereThePcSays) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Bytes list = location_list();
  DbgVarItem item =
      variable(DbgStorage_List | DbgScope_InProcedure, reinterpret_cast<uintptr_t>(list.data()), 0x8000);
  item.cached_location = list.size();
  Dbg_Environment env = {};
  env.frame_known = 1;
  env.address = 0x8010;
  session.registers[{0, 5}] = {41};
  Dbg_Value moving = {};
  ASSERT_EQ(dbg_var_to_value(session.state(), &env, &item, &moving), 0);
  Dbg_ImmediateValue read = {};
  ASSERT_EQ(Dbg_DereferenceValue(session.state(), &moving, &read), 0);
  EXPECT_EQ(read.contents[0], 41u);
  // Only the environment's pc changes. The same moving value now leads to memory, because it holds
  // the environment's address and not a copy of the pc.
  env.address = 0x8180;
  Dbg_Value seven = immediate(Types::primitive(DbgPrim_Int), {7});
  ASSERT_EQ(Dbg_Assign(session.state(), &moving, &seven), 0);
  EXPECT_EQ(session.load(0x2000, 4), (Bytes{7, 0, 0, 0}));
  // The store went to memory, so register 5 keeps its 41. The pair is spelled with make_pair
  // because the preprocessor would split the macro's arguments at a comma inside bare braces.
  EXPECT_EQ(session.registers[std::make_pair(0u, 5)], (std::vector<uint32_t>{41}));
}

TEST(UnaliasObject, WrittenRegistersGoThroughTheModuleKind) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  // Starts with a number and a mode that both differ from those of the written object, so it shows
  // which ones are used.
  struct {
    int32_t number;
    int32_t mode;
  } location = {-1, 0x10};
  Dbg_WrittenObject written = {{DbgWritten_Register, 0, 0x11, 13}};
  EXPECT_EQ(Dbg_UnaliasObject(session.state(), &location, &written), 0);
  EXPECT_EQ(location.number, 13);
  ASSERT_EQ(session.bound_registers.size(), 1u);
  // The pair holds the written object's 13 and 0x11, not the 0x10 that the location started with.
  EXPECT_EQ(session.bound_registers[0], std::make_pair(int32_t(13), int32_t(0x11)));
  Dbg_WrittenObject memory = {{DbgWritten_TargetMemory, 0, 0x2000, 4}};
  Dbg_WrittenObject immediate_object = {{2, 0, 0, 0}};
  EXPECT_EQ(Dbg_UnaliasObject(session.state(), &location, &memory), ErrMess_NotAvailable);
  EXPECT_EQ(Dbg_UnaliasObject(session.state(), &location, &immediate_object), ErrMess_NotAvailable);
  // Taken away last, since the successful call above needs it. The object that was accepted before
  // is now refused.
  session.state()->ops.check_register_location = nullptr;
  EXPECT_EQ(Dbg_UnaliasObject(session.state(), &location, &written), ErrMess_NotAvailable);
}

}  // namespace
}  // namespace values_test

// Types read from debug entries: base encodings, derived types, references in
// every form, type records of arrays, subroutine types, typedefs,
// enumerations and bit fields, and chains of references that never end.
#include <gtest/gtest.h>

#include "dwarf_info_fixture.h"

namespace dwarf_info_test {
namespace {

// A C unit holding the given entries and a variable "v" of the type labelled 1.
std::vector<NamedSection> variable_of_type(std::vector<Die> types, bool big_endian = false) {
  std::vector<Die> children = std::move(types);
  // The variable comes after the types and refers to label 1, so one of the given entries must
  // carry that label.
  children.push_back(die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)}));
  return encode({unit("t.c", dw::LANG_C, std::move(children))}, big_endian);
}

struct EncodingCase {
  uint32_t encoding;
  uint32_t byte_size;
  // The primitive code expected in the type's detail word. For a primitive sort that word holds
  // the code itself, where other sorts keep a record there.
  int32_t code;
};

class BaseEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(BaseEncodings, EncodingAndSizeGiveThePrimitiveCode) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  const EncodingCase &c = GetParam();
  ASSERT_EQ(0, read_dwarf(toolbox, table, variable_of_type({base_type(1, "b", c.encoding, c.byte_size)})));
  DbgVarItem *v = variable(table, "v");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(DbgSort_Primitive, v->type.sort);
  EXPECT_EQ(0, v->type.pointer_depth);
  EXPECT_EQ(uintptr_t(c.code), v->type.detail) << "encoding " << c.encoding << " size " << c.byte_size;
}

// Signed types (5) of 1, 2, 4 and 8 bytes give codes 2 to 5, unsigned ones (7) give 6 to 9. A size
// without a code of its own falls back within its encoding: signed 3 gives 5, unsigned 16 gives 9,
// float (4) of 2 or 12 gives 12. Size 0 and the unknown encoding 0x10 give 0, and the read still
// succeeds.
INSTANTIATE_TEST_SUITE_P(Table, BaseEncodings,
                         ::testing::Values(EncodingCase{1, 1, 8}, EncodingCase{1, 4, 8}, EncodingCase{1, 8, 8},
                                           EncodingCase{1, 3, 8}, EncodingCase{2, 1, 2}, EncodingCase{2, 2, 3},
                                           EncodingCase{2, 4, 4}, EncodingCase{2, 8, 5}, EncodingCase{2, 16, 5},
                                           EncodingCase{3, 4, 14}, EncodingCase{3, 8, 13}, EncodingCase{3, 16, 14},
                                           EncodingCase{4, 2, 12}, EncodingCase{4, 4, 10}, EncodingCase{4, 8, 11},
                                           EncodingCase{4, 12, 12}, EncodingCase{5, 1, 2}, EncodingCase{5, 2, 3},
                                           EncodingCase{5, 4, 4}, EncodingCase{5, 8, 5}, EncodingCase{5, 3, 5},
                                           EncodingCase{6, 1, 2}, EncodingCase{6, 4, 2}, EncodingCase{7, 1, 6},
                                           EncodingCase{7, 2, 7}, EncodingCase{7, 4, 8}, EncodingCase{7, 8, 9},
                                           EncodingCase{7, 16, 9}, EncodingCase{8, 1, 6}, EncodingCase{8, 2, 6},
                                           EncodingCase{5, 0, 0}, EncodingCase{4, 0, 0}, EncodingCase{0x10, 4, 0}));

// The table above reads this same entry, encoding 0x10 with 4 bytes, as code 0 with a successful
// result. Strict reading turns it into kCorrupt.
TEST(BaseTypes, AnUnknownEncodingEndsAStrictRead) {
  Toolbox toolbox;
  toolbox.set_strict(true);
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, toolbox.new_table(), variable_of_type({base_type(1, "b", 0x10, 4)})));
}

// Both attributes are required. A missing size is not the same as a size of 0: the table above
// reads encoding 5 with size 0 as code 0, while an entry with no size at all is refused.
TEST(BaseTypes, ABaseTypeWithoutSizeOrWithoutEncodingIsABadItem) {
  Toolbox toolbox;
  Die no_size =
      die(dw::TAG_base_type, {text(dw::AT_name, "b"), constant(dw::AT_encoding, dw::FORM_data1, 5)}, {}, 1);
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), variable_of_type({no_size})));
  Die no_encoding =
      die(dw::TAG_base_type, {text(dw::AT_name, "b"), constant(dw::AT_byte_size, dw::FORM_data1, 4)}, {}, 1);
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), variable_of_type({no_encoding})));
}

// The type of v runs through pointer, reference, const and volatile to int. The first two add one
// level each and the qualifiers add none, so the depth is 2. The pointer behind p has no type
// attribute, which is read as void with depth 1.
TEST(DerivedTypes, PointersAndReferencesAddDepthQualifiersDoNot) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> types = {
      die(dw::TAG_pointer_type, {ref(dw::AT_type, 2)}, {}, 1),
      die(0x10, {ref(dw::AT_type, 3)}, {}, 2),  // reference
      die(dw::TAG_const_type, {ref(dw::AT_type, 4)}, {}, 3),
      die(dw::TAG_volatile_type, {ref(dw::AT_type, 5)}, {}, 4),
      base_type(5, "int", dw::ATE_signed, 4),
      die(dw::TAG_pointer_type, {}, {}, 6),  // pointer to void
  };
  std::vector<Die> children = types;
  children.push_back(die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)}));
  children.push_back(die(dw::TAG_variable, {text(dw::AT_name, "p"), ref(dw::AT_type, 6)}));
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("t.c", dw::LANG_C, children)})));
  EXPECT_EQ(2, variable(table, "v")->type.pointer_depth);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), variable(table, "v")->type.detail);
  EXPECT_EQ(1, variable(table, "p")->type.pointer_depth);
  EXPECT_EQ(uintptr_t(DbgPrim_Void), variable(table, "p")->type.detail);
}

class ReferenceForms : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ReferenceForms, EveryReferenceFormFindsTheEntry) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  DieAttribute type = ref(dw::AT_type, 1, GetParam());
  // With the indirect form, the real form is stored in the entry's data ahead of the value, so it
  // has to be named as well. Here the reference itself is written as ref2.
  if (GetParam() == dw::FORM_indirect) {
    type = ref(dw::AT_type, 1, dw::FORM_indirect);
    type.indirect_form = dw::FORM_ref2;
  }
  std::vector<Die> children = {base_type(1, "u", dw::ATE_unsigned, 2),
                               die(dw::TAG_variable, {text(dw::AT_name, "v"), type})};
  // The target sits in the second unit, so its offset from the start of the unit differs from its
  // offset in the section. In a first unit both would be equal, and confusing ref_addr, which
  // counts from the section start, with the unit-relative forms would go unnoticed.
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("a.c", dw::LANG_C, {}), unit("t.c", dw::LANG_C, children)})));
  EXPECT_EQ(uintptr_t(DbgPrim_UnsignedShort), variable(table, "v")->type.detail);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReferenceForms,
                         ::testing::Values(dw::FORM_ref1, dw::FORM_ref2, dw::FORM_ref4, dw::FORM_ref_udata,
                                           dw::FORM_ref_addr, dw::FORM_indirect));

// Abbreviation codes have a meaning only within their own unit's table. Following v from b.c leads
// to a pointer in a.c, and both that entry and the base type behind it must be decoded with the
// table of a.c, although b.c is the unit being read.
TEST(DerivedTypes, ATypeInAnotherUnitIsReadWithThatUnitsTable) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> first = {die(dw::TAG_pointer_type, {ref(dw::AT_type, 2)}, {}, 1),
                            base_type(2, "c", dw::ATE_unsigned_char, 1)};
  std::vector<Die> second = {
      die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1, dw::FORM_ref_addr)})};
  ASSERT_EQ(0,
            read_dwarf(toolbox, table, encode({unit("a.c", dw::LANG_C, first), unit("b.c", dw::LANG_C, second)})));
  EXPECT_EQ(1, variable(table, "v")->type.pointer_depth);
  EXPECT_EQ(uintptr_t(DbgPrim_Char), variable(table, "v")->type.detail);
}

TEST(DerivedTypes, ABigEndianImageReadsAlike) {
  // The toolbox and the encoded image must agree on byte order, so true is passed here and to
  // variable_of_type.
  Toolbox toolbox(true);
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          variable_of_type({die(dw::TAG_pointer_type, {ref(dw::AT_type, 2)}, {}, 1),
                                            base_type(2, "d", dw::ATE_float, 8)},
                                           true)));
  EXPECT_EQ(1, variable(table, "v")->type.pointer_depth);
  EXPECT_EQ(uintptr_t(DbgPrim_Double), variable(table, "v")->type.detail);
  // An address reveals a wrong byte order: 0x8000 in four bytes, read the other way round, would
  // be 0x00800000.
  EXPECT_EQ(0x8000u, procedure(table, "t.c")->block.start);
}

// Reference chains that come back to an entry being decoded: a pointer to
// itself, pointer and const to each other, three qualifiers in a ring.
class CyclicReferences : public ::testing::TestWithParam<int> {};

// Each ring passes through label 1, because that is where the variable enters it. Kind 0 runs 1 to
// 1, kind 1 runs 1 to 2 to 1, and any other kind runs 1 to 2 to 3 to 1.
std::vector<Die> cycle_of(int kind) {
  if (kind == 0) return {die(dw::TAG_pointer_type, {ref(dw::AT_type, 1)}, {}, 1)};
  if (kind == 1)
    return {die(dw::TAG_pointer_type, {ref(dw::AT_type, 2)}, {}, 1),
            die(dw::TAG_const_type, {ref(dw::AT_type, 1)}, {}, 2)};
  return {die(dw::TAG_volatile_type, {ref(dw::AT_type, 2)}, {}, 1),
          die(dw::TAG_const_type, {ref(dw::AT_type, 3)}, {}, 2), die(0x10, {ref(dw::AT_type, 1)}, {}, 3)};
}

// A cycle costs the variable its type but not its place in the table: v is still found, with a
// primitive sort and a code of -1. Code that uses the detail word of a primitive type must be
// ready for that value.
TEST_P(CyclicReferences, EndWithTheCorruptDataWarning) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The variable comes first: its type attribute meets the cycle.
  std::vector<Die> children = {die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)})};
  for (Die &type : cycle_of(GetParam())) children.push_back(type);
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, table, encode({unit("t.c", dw::LANG_C, children)})));
  DbgVarItem *v = variable(table, "v");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(DbgSort_Primitive, v->type.sort);
  // Primitive code -1: every bit of the detail word set (0xFFFFFFFF in the
  // 32-bit configuration).
  EXPECT_EQ(~uintptr_t(0), v->type.detail);
  EXPECT_NE(std::string::npos, toolbox.printed().find("ERROR: Cannot read type specification - "));
}

INSTANTIATE_TEST_SUITE_P(Chains, CyclicReferences, ::testing::Values(0, 1, 2));

// Here the way back to the start leads through a member, and such a loop is legal: node holds a
// pointer to node. The reader must therefore tell a chain of derived types that never ends from a
// structure that is referred to while its members are being read.
TEST(AggregateTypes, ARecursiveStructureIsNotACycle) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die node = die(dw::TAG_structure_type, {text(dw::AT_name, "node"), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
                 {die(dw::TAG_member, {text(dw::AT_name, "next"), ref(dw::AT_type, 2),
                                       block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})})},
                 1);
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          variable_of_type({node, die(dw::TAG_pointer_type, {ref(dw::AT_type, 1)}, {}, 2)})));
  DbgVarItem *v = variable(table, "v");
  ASSERT_EQ(DbgSort_Structure, v->type.sort);
  auto *record = record_of<DbgAggregateRecord>(v->type);
  ASSERT_EQ(1, record->member_count);
  EXPECT_STREQ("next", record->members[0]->name);
  EXPECT_EQ(DbgSort_Structure, record->members[0]->type.sort);
  // The pointer has no sort of its own. The member's type is the structure's sort and record with
  // a depth of 1.
  EXPECT_EQ(1, record->members[0]->type.pointer_depth);
  // The same record and not an equal copy, so the loop in the data is a loop in memory too. Code
  // that walks member types has to stop by itself.
  EXPECT_EQ(record, record_of<DbgAggregateRecord>(record->members[0]->type));
}

// The variable precedes the structure, so its type is needed before the structure's entry is
// reached in order. Whatever the variable then points to must end up as the complete record, with
// its size, name and member.
TEST(AggregateTypes, AForwardReferenceGetsTheRecordFilledLater) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)}),
      die(dw::TAG_structure_type, {text(dw::AT_name, "later"), constant(dw::AT_byte_size, dw::FORM_data1, 8)},
          {die(dw::TAG_member, {text(dw::AT_name, "a"), ref(dw::AT_type, 2),
                                block(dw::AT_data_member_location, {dw::OP_plus_uconst, 4})})},
          1),
      base_type(2, "int", dw::ATE_signed, 4)};
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("t.c", dw::LANG_C, children)})));
  auto *record = record_of<DbgAggregateRecord>(variable(table, "v")->type);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(8u, record->byte_size);
  EXPECT_STREQ("later", record->name);
  ASSERT_EQ(1, record->member_count);
  // The member's location is the expression plus_uconst 4, which adds 4 to the start of the
  // structure.
  EXPECT_EQ(4, record->members[0]->byte_offset);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), record->members[0]->type.detail);
}

struct ConstantCase {
  uint32_t form;
  int64_t written;
  // The low 32 bits as they should be kept, after any sign extension.
  uint32_t read;
};

class ConstantForms : public ::testing::TestWithParam<ConstantCase> {};

TEST_P(ConstantForms, AConstantValueIsKeptAsTheVariablesValue) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  const ConstantCase &c = GetParam();
  ASSERT_EQ(0,
            read_dwarf(toolbox, table,
                       encode({unit("t.c", dw::LANG_C,
                                    {die(dw::TAG_variable, {text(dw::AT_name, "k"),
                                                            constant(dw::AT_const_value, c.form, c.written)})})})));
  DbgVarItem *k = variable(table, "k");
  ASSERT_NE(nullptr, k);
  // Storage 0x60 marks a variable that has a value and no address: location[0] then holds the
  // constant itself and must not be followed as a pointer.
  EXPECT_EQ(0x60u, k->storage);
  EXPECT_EQ(uintptr_t(c.read), k->location[0]);
}

// data1 is sign-extended to 32 bits, so 0xFF becomes 0xFFFFFFFF while 0x7F stays as it is. -300 as
// sdata is 0x100000000 - 0x12C = 0xFFFFFED4, and udata keeps 300 unsigned.
INSTANTIATE_TEST_SUITE_P(Forms, ConstantForms,
                         ::testing::Values(ConstantCase{dw::FORM_data1, 0x7F, 0x7F},
                                           ConstantCase{dw::FORM_data1, 0xFF, 0xFFFFFFFF},
                                           ConstantCase{dw::FORM_data2, 0x1234, 0x1234},
                                           ConstantCase{dw::FORM_data4, 0x12345678, 0x12345678},
                                           ConstantCase{dw::FORM_sdata, -300, 0xFFFFFED4},
                                           ConstantCase{dw::FORM_udata, 300, 300},
                                           ConstantCase{dw::FORM_flag, 1, 1}));

class BlockForms : public ::testing::TestWithParam<uint32_t> {};

// The four forms differ in how the length in front of the bytes is written: in one, two or four
// bytes, or as a variable-length number. The copy must hold the bytes after that length, whichever
// form was used.
TEST_P(BlockForms, ALocationBlockIsCopiedWhole) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // An address operation followed by 0x9000 in four little-endian bytes, five bytes in all.
  Bytes expression = {dw::OP_addr, 0x00, 0x90, 0x00, 0x00};
  ASSERT_EQ(0,
            read_dwarf(toolbox, table,
                       encode({unit("t.c", dw::LANG_C,
                                    {die(dw::TAG_variable, {text(dw::AT_name, "g"), flag(dw::AT_external),
                                                            block(dw::AT_location, expression, GetParam())})})})));
  DbgVarItem *g = variable(table, "g");
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(0x11u, g->storage);  // expression, external
  // For an expression, location[0] is the address of the bytes and location[1] their count. The
  // count is asserted first because the comparison below reads five bytes through that address.
  ASSERT_EQ(uintptr_t(5), g->location[1]);
  EXPECT_EQ(expression, Bytes(reinterpret_cast<const uint8_t *>(g->location[0]),
                              reinterpret_cast<const uint8_t *>(g->location[0]) + 5));
}

INSTANTIATE_TEST_SUITE_P(Forms, BlockForms,
                         ::testing::Values(dw::FORM_block1, dw::FORM_block2, dw::FORM_block4, dw::FORM_block));

TEST(ArrayTypes, TheSubrangeGivesTheBoundsAndTheirFlags) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die array = die(dw::TAG_array_type, {ref(dw::AT_type, 2)},
                  {die(dw::TAG_subrange_type, {constant(dw::AT_lower_bound, dw::FORM_data1, 3),
                                               constant(dw::AT_upper_bound, dw::FORM_data1, 7)})},
                  1);
  ASSERT_EQ(0, read_dwarf(toolbox, table, variable_of_type({array, int_type(2)})));
  Dbg_TypeSpec type = variable(table, "v")->type;
  ASSERT_EQ(DbgSort_Array, type.sort);
  auto *record = record_of<DbgArrayRecord>(type);
  // 10 is the value when the upper bound is known. The next test gets it for a subrange without a
  // lower bound too, and 6 for one without an upper bound.
  EXPECT_EQ(10u, record->bound_flags);
  EXPECT_EQ(3, record->lower);
  EXPECT_EQ(7, record->upper);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), record->element.detail);
}

TEST(ArrayTypes, WithoutAnUpperBoundTheUpperBoundIsUndefined) {
  // The second subrange is the inner dimension (arrays of several dimensions
  // are read in full with the other compilers' entries).
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die array = die(dw::TAG_array_type, {ref(dw::AT_type, 2)},
                  {die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 9)}),
                   die(dw::TAG_subrange_type, {constant(dw::AT_lower_bound, dw::FORM_data1, 1)})},
                  1);
  ASSERT_EQ(0, read_dwarf(toolbox, table, variable_of_type({array, int_type(2)})));
  auto *outer = record_of<DbgArrayRecord>(variable(table, "v")->type);
  EXPECT_EQ(10u, outer->bound_flags);
  EXPECT_EQ(9, outer->upper);
  // The first subrange is the outermost dimension. A further one becomes an array record in the
  // element of the one before, so the int type is found only in the innermost record.
  auto *record = record_of<DbgArrayRecord>(outer->element);
  EXPECT_EQ(6u, record->bound_flags);
  EXPECT_EQ(1, record->lower);
  // With flags of 6 this 0 means that no bound was given. Read without the flags, it would look
  // like an array that ends at index 0.
  EXPECT_EQ(0, record->upper);
}

// An array needs at least one child and an element type; each shape lacks one of the two. The last
// check turns it round: a subrange directly under the unit, with no array about it, is refused as
// well.
TEST(ArrayTypes, MisshapenArraysAreBadItems) {
  struct Shape {
    const char *what;
    Die array;
  };
  const Shape shapes[] = {
      {"no children", die(dw::TAG_array_type, {ref(dw::AT_type, 2)}, {}, 1)},
      {"no element type", die(dw::TAG_array_type, {}, {die(dw::TAG_subrange_type, {})}, 1)},
  };
  for (const Shape &shape : shapes) {
    // A fresh toolbox for each shape keeps a failed read from affecting the next one.
    Toolbox toolbox;
    EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), variable_of_type({shape.array, int_type(2)})))
        << shape.what;
  }
  Toolbox toolbox;
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(),
                                 encode({unit("t.c", dw::LANG_C, {die(dw::TAG_subrange_type, {})})})));
}

TEST(SubroutineTypes, ResultAndParametersInDeclarationOrder) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die function = die(dw::TAG_subroutine_type, {ref(dw::AT_type, 2)},
                     {die(dw::TAG_formal_parameter, {text(dw::AT_name, "first"), ref(dw::AT_type, 2)}),
                      die(dw::TAG_formal_parameter, {ref(dw::AT_type, 3)})},
                     1);
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          variable_of_type({function, int_type(2), base_type(3, "d", dw::ATE_float, 8)})));
  Dbg_TypeSpec type = variable(table, "v")->type;
  ASSERT_EQ(DbgSort_Function, type.sort);
  auto *record = record_of<DbgFunctionRecord>(type);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), record->result.detail);
  ASSERT_EQ(2, record->parameter_count);
  EXPECT_STREQ("first", record->parameters[0].name);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), record->parameters[0].type.detail);
  // A parameter without a name is kept in its place with a null name, so code that prints
  // parameters must test for null.
  EXPECT_EQ(nullptr, record->parameters[1].name);
  EXPECT_EQ(uintptr_t(DbgPrim_Double), record->parameters[1].type.detail);
}

// A typedef is not resolved away: v keeps the typedef sort, and its detail word leads to the
// declaration item of count_t, whose own type is the unsigned int. To reach the underlying type, a
// caller has to take that extra step.
TEST(Typedefs, TheTypedefRecordIsTheTypeNameItem) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          variable_of_type(
                              {die(dw::TAG_typedef, {text(dw::AT_name, "count_t"), ref(dw::AT_type, 2)}, {}, 1),
                               base_type(2, "u", dw::ATE_unsigned, 4),
                               die(dw::TAG_typedef, {ref(dw::AT_type, 2)}, {}, 3)})));
  Dbg_DeclItem *name = type_name(table, "count_t");
  ASSERT_NE(nullptr, name);
  EXPECT_EQ(uintptr_t(DbgPrim_UnsignedInt), name->type.detail);
  Dbg_TypeSpec type = variable(table, "v")->type;
  EXPECT_EQ(DbgSort_Typedef, type.sort);
  EXPECT_EQ(name, record_of<Dbg_DeclItem>(type));
  EXPECT_EQ(&procedure(table, "t.c")->block, name->scope);
}

struct EnumerationCase {
  uint32_t byte_size;
  std::vector<int32_t> values;
  // The code of the integer type that holds the values, from the same numbering as the base
  // encodings above.
  int32_t base_code;
};

class Enumerations : public ::testing::TestWithParam<EnumerationCase> {};

// One negative enumerator is enough to choose the signed code: with 4 bytes, {0, 1, 2} gives 8 and
// {3, -1} gives 4. The sign can thus be settled only after all the enumerators have been seen.
TEST_P(Enumerations, TheBaseCodeFollowsTheSizeAndTheSigns) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  const EnumerationCase &c = GetParam();
  std::vector<Die> enumerators;
  for (size_t i = 0; i < c.values.size(); ++i)
    enumerators.push_back(die(dw::TAG_enumerator, {text(dw::AT_name, "e" + std::to_string(i)),
                                                   constant(dw::AT_const_value, dw::FORM_sdata, c.values[i])}));
  Die enumeration =
      die(dw::TAG_enumeration_type,
          {text(dw::AT_name, "colour"), constant(dw::AT_byte_size, dw::FORM_data1, c.byte_size)}, enumerators, 1);
  ASSERT_EQ(0, read_dwarf(toolbox, table, variable_of_type({enumeration})));
  Dbg_TypeSpec type = variable(table, "v")->type;
  ASSERT_EQ(DbgSort_Enumeration, type.sort);
  auto *record = record_of<DbgEnumerationRecord>(type);
  EXPECT_EQ(c.base_code, record->base_code);
  EXPECT_STREQ("colour", record->name);
  ASSERT_EQ(int32_t(c.values.size()), record->count);
  for (size_t i = 0; i < c.values.size(); ++i) {
    Dbg_DeclItem *item = record->enumerators[i];
    EXPECT_EQ(DbgDecl_Enumerator, item->kind);
    EXPECT_EQ("e" + std::to_string(i), item->name);
    // The value lives in the derived item, so this cast is valid only for items of the kind
    // checked above.
    EXPECT_EQ(c.values[i], static_cast<DbgEnumeratorItem *>(item)->value);
    // The record's array and the lookup by name give the same item, so an enumerator exists once
    // and is shared by both.
    EXPECT_EQ(item, item_of_kind(table, item->name, DbgDecl_Enumerator));
  }
}

// Sizes 1, 2 and 4 give 6, 7 and 8 without negative values and 2, 3 and 4 with one. Sizes 3 and 0
// fit no such type and give 0, while the enumeration itself is still read.
INSTANTIATE_TEST_SUITE_P(Sizes, Enumerations,
                         ::testing::Values(EnumerationCase{4, {0, 1, 2}, 8}, EnumerationCase{4, {3, -1}, 4},
                                           EnumerationCase{1, {1}, 6}, EnumerationCase{1, {-2, 0}, 2},
                                           EnumerationCase{2, {5}, 7}, EnumerationCase{2, {-5}, 3},
                                           EnumerationCase{3, {1}, 0}, EnumerationCase{0, {1}, 0}));

struct BitFieldCase {
  uint32_t byte_size;  // 0: no DW_AT_byte_size
  int32_t location;    // -1: no member location
  // Counted from the most significant bit of the storage unit, as DWARF 2 defines it, so the
  // expected position has to be converted.
  uint32_t bit_offset;
  uint32_t bit_size;
  // The unsigned code for the container's size: 6, 7, 8 and 9 for 1, 2, 4 and 8 bytes.
  uint8_t container_code;
  uint8_t container_size;
  uint32_t byte_offset;
  uint8_t bit_position;
};

class BitFields : public ::testing::TestWithParam<BitFieldCase> {};

// The position is the container's bits less bit_offset less bit_size. For 4 bytes, offset 3 and
// size 5 that is 32 - 3 - 5 = 24; for 8 bytes, offset 10 and size 20 it is 64 - 10 - 20 = 34.
TEST_P(BitFields, TheStorageUnitAndThePositionFromTheLeastSignificantBit) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  const BitFieldCase &c = GetParam();
  std::vector<DieAttribute> member = {text(dw::AT_name, "bits"), ref(dw::AT_type, 2),
                                      constant(dw::AT_bit_offset, dw::FORM_data1, c.bit_offset),
                                      constant(dw::AT_bit_size, dw::FORM_data1, c.bit_size)};
  if (c.byte_size) member.push_back(constant(dw::AT_byte_size, dw::FORM_data1, c.byte_size));
  // The operand is a variable-length number written here as a single byte, which holds up to 127.
  // A row with a larger location would need a longer encoding.
  if (c.location >= 0)
    member.push_back(block(dw::AT_data_member_location, {dw::OP_plus_uconst, uint8_t(c.location)}));
  Die structure =
      die(dw::TAG_structure_type, {text(dw::AT_name, "s"), constant(dw::AT_byte_size, dw::FORM_data1, 32)},
          {die(dw::TAG_member, member)}, 1);
  ASSERT_EQ(0, read_dwarf(toolbox, table, variable_of_type({structure, base_type(2, "u", dw::ATE_unsigned, 4)})));
  DbgMemberRecord *field = record_of<DbgAggregateRecord>(variable(table, "v")->type)->members[0];
  ASSERT_EQ(DbgSort_BitField, field->type.sort);
  auto *record = record_of<DbgBitFieldRecord>(field->type);
  // The declared type stays a 4-byte unsigned int in every row, even where the container has 1, 2
  // or 8 bytes. The two are stored separately and may differ in size.
  EXPECT_EQ(uintptr_t(DbgPrim_UnsignedInt), record->declared.detail);
  EXPECT_EQ(c.container_code, record->container_code);
  EXPECT_EQ(c.container_size, record->container_size);
  EXPECT_EQ(c.byte_offset, record->byte_offset);
  EXPECT_EQ(c.bit_size, record->bit_size);
  EXPECT_EQ(c.bit_position, record->bit_position);
}

// Where byte_size is given, it sets the container size. In the fifth row it is absent: the
// container takes the 4 bytes of the declared type, and the expected byte_offset is 0 although the
// location is 8. The last row has no location, which also gives 0.
INSTANTIATE_TEST_SUITE_P(
    Containers, BitFields,
    ::testing::Values(BitFieldCase{4, 8, 3, 5, 8, 4, 8, 24}, BitFieldCase{1, 2, 0, 3, 6, 1, 2, 5},
                      BitFieldCase{2, 0, 4, 4, 7, 2, 0, 8}, BitFieldCase{8, 16, 10, 20, 9, 8, 16, 34},
                      BitFieldCase{0, 8, 3, 5, 8, 4, 0, 24}, BitFieldCase{4, -1, 3, 5, 8, 4, 0, 24}));

}  // namespace
}  // namespace dwarf_info_test

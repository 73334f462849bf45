// The DWARF 2 reader on a small stack: entries nested as deeply as the reader
// takes them, with a chain of derived types as long as it takes, are read
// within a 64 KB stack, and one level more is a bad item.  Types that refer
// back to themselves through an array's element or a function's result are
// read, and comparing, sizing or describing them ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "dwarf_info_fixture.h"
#include "print_ops.h"
#include "scope_text.h"
#include "small_stack.h"
#include "value_ops.h"

namespace info_stack_test {
namespace {

using namespace dwarf_info_test;

const size_t kSmallStack = 64 * 1024;

DieAttribute low(uint32_t address) { return constant(dw::AT_low_pc, dw::FORM_addr, address); }
DieAttribute high(uint32_t address) { return constant(dw::AT_high_pc, dw::FORM_addr, address); }

// What nests: lexical blocks, procedures declared in procedures, structures
// declared in structures.
enum class Nest { Blocks, Procedures, Structures };

Die nest(Nest shape, int level, Die inner) {
  std::string name = "n" + std::to_string(level);
  switch (shape) {
    case Nest::Blocks: return die(dw::TAG_lexical_block, {low(0x8000), high(0x8100)}, {inner});
    case Nest::Procedures:
      return die(dw::TAG_subprogram, {text(dw::AT_name, name), low(0x8000), high(0x8100)}, {inner});
    case Nest::Structures:
      return die(dw::TAG_structure_type, {text(dw::AT_name, name), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
                 {inner});
  }
  return inner;
}

// A unit whose procedure f holds `levels` entries one inside the other, the
// innermost holding the variable "deep".
std::vector<NamedSection> nested_unit(Nest shape, int levels) {
  Die inner = die(dw::TAG_variable, {text(dw::AT_name, "deep"), ref(dw::AT_type, 1)});
  for (int level = 0; level < levels; ++level) inner = nest(shape, level, inner);
  return encode(
      {unit("a.c", dw::LANG_C,
            {int_type(1), die(dw::TAG_subprogram, {text(dw::AT_name, "f"), low(0x8000), high(0x8100)}, {inner})})});
}

int read_on_small_stack(Toolbox &toolbox, Dbg_SymTable *table, const std::vector<NamedSection> &sections) {
  int result = -1;
  testkit::SmallStackUse use =
      testkit::run_on_small_stack(kSmallStack, [&] { result = read_dwarf(toolbox, table, sections); });
  EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
  return result;
}

TEST(ReadingOnASmallStack, EntriesNestUpToTheBound) {
  // The unit's entries are the first of the 64 levels, f's the second, so
  // 62 entries can nest inside f.
  for (Nest shape : {Nest::Blocks, Nest::Procedures, Nest::Structures}) {
    SCOPED_TRACE(int(shape));
    Toolbox at_bound;
    Dbg_SymTable *table = at_bound.new_table();
    EXPECT_EQ(0, read_on_small_stack(at_bound, table, nested_unit(shape, 62)));
    EXPECT_NE(nullptr, variable(table, "deep"));

    Toolbox beyond;
    table = beyond.new_table();
    EXPECT_EQ(kBadItem, read_on_small_stack(beyond, table, nested_unit(shape, 63)));
    EXPECT_EQ(nullptr, variable(table, "deep"));
  }
}

TEST(ReadingOnASmallStack, ADeepVariableOfTheLongestTypeChain) {
  // 64 pointer types, each naming the next (so that each is decoded inside
  // the one before), for a variable in procedures nested 61 deep.
  const int links = 64;
  Die inner = die(dw::TAG_variable, {text(dw::AT_name, "deep"), ref(dw::AT_type, 100)});
  for (int level = 0; level < 61; ++level) inner = nest(Nest::Procedures, level, inner);
  std::vector<Die> children = {inner, int_type(1)};
  for (int i = 0; i < links; ++i)
    children.push_back(die(dw::TAG_pointer_type, {ref(dw::AT_type, i + 1 < links ? 100 + i + 1 : 1)}, {}, 100 + i));
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(0, read_on_small_stack(toolbox, table, encode({unit("a.c", dw::LANG_C, children)})));
  DbgVarItem *deep = variable(table, "deep");
  ASSERT_NE(nullptr, deep);
  EXPECT_EQ(DbgSort_Primitive, deep->type.sort);
  EXPECT_EQ(links, deep->type.pointer_depth);
}

// An array whose elements are the array itself, and a function type that
// returns itself: the reader keeps them as the data says.
TEST(TypesThatReferBack, AreComparedSizedAndDescribedToAnEnd) {
  Die array = die(dw::TAG_array_type, {ref(dw::AT_type, 1)},
                  {die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 3)})}, 1);
  Die function = die(dw::TAG_subroutine_type, {ref(dw::AT_type, 2)}, {}, 2);
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          encode({unit("a.c", dw::LANG_C,
                                       {array, function,
                                        die(dw::TAG_variable, {text(dw::AT_name, "a"), ref(dw::AT_type, 1)}),
                                        die(dw::TAG_variable, {text(dw::AT_name, "g"), ref(dw::AT_type, 2)})})})));
  for (const char *name : {"a", "g"}) {
    SCOPED_TRACE(name);
    DbgVarItem *item = variable(table, name);
    ASSERT_NE(nullptr, item);
    int compatible = -1;
    int sized = -1;
    int described = -1;
    testkit::SmallStackUse use = testkit::run_on_small_stack(kSmallStack, [&] {
      int a_incomplete = 0;
      int b_incomplete = 0;
      compatible = dbg_dec_types_compatible(&item->type, &item->type, &a_incomplete, &b_incomplete);
      uint32_t size = 0;
      sized = Dbg_TypeSize(toolbox.state(), &item->type, &size);
      Dbg_Buf *buffer = nullptr;
      if (Dbg_NewBuf(&buffer, 64) == 0) {
        described = Dbg_TypeToChars(&item->type, buffer);
        Dbg_FreeBuf(buffer);
      }
    });
    EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
    // Nesting beyond any real type is taken as types that differ, as a type
    // error and as an internal error.
    EXPECT_EQ(0, compatible);
    if (std::string(name) == "a") {
      EXPECT_EQ(ErrMess_Type, sized);
    }
    EXPECT_EQ(ErrMess_Internal, described);
  }
}

}  // namespace
}  // namespace info_stack_test

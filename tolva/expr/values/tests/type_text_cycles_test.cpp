// Type records as a corrupt debug table can make them: a function whose
// parameter points to its own type, and records that hold the next level
// twice, level after level.  Describing or spelling such a type stops with an
// error, on a small stack and after bounded work, instead of recursing
// without end (through the parameter lists, which started their count of
// levels afresh) or doubling the text at every level.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "print_ops.h"
#include "small_stack.h"
#include "type_records.h"

namespace type_text_cycles_test {
namespace {

const size_t kSmallStack = 64 * 1024;

Dbg_TypeSpec record_type(uint8_t sort, const void *record, uint8_t pointer_depth = 0) {
  return dbg_type_of(sort, pointer_depth, reinterpret_cast<uintptr_t>(record));
}

// A function type whose parameter points to the function type itself.
struct SelfFunction {
  DbgFunctionParam parameter;
  DbgFunctionRecord record;

  SelfFunction() {
    parameter = {record_type(DbgSort_Function, &record, 1), "p"};
    record = {dbg_primitive_type(DbgPrim_Int), 1, &parameter};
  }
  Dbg_TypeSpec type() const { return record_type(DbgSort_Function, &record); }
};

// Forty levels of records, each holding the next level twice (the last holds
// ints): no cycle and no level deeper than the bound, but 2^40 types on the
// way down.
const int Levels = 40;

struct DoublingStructures {
  DbgMemberRecord members[Levels][2];
  DbgMemberRecord *pointers[Levels][2];
  DbgAggregateRecord records[Levels];

  DoublingStructures() {
    for (int level = 0; level < Levels; ++level) {
      Dbg_TypeSpec next =
          level + 1 < Levels ? record_type(DbgSort_Structure, &records[level + 1]) : dbg_primitive_type(DbgPrim_Int);
      for (int i = 0; i < 2; ++i) {
        members[level][i] = DbgMemberRecord{};
        members[level][i].kind = DbgMember_Plain;
        members[level][i].type = next;
        members[level][i].name = i == 0 ? "a" : "b";
        pointers[level][i] = &members[level][i];
      }
      records[level] = {2, 8, 0, "s", pointers[level]};
    }
  }
  Dbg_TypeSpec type() const { return record_type(DbgSort_Structure, &records[0]); }
};

struct DoublingFunctions {
  DbgFunctionParam parameters[Levels][2];
  DbgFunctionRecord records[Levels];

  DoublingFunctions() {
    for (int level = 0; level < Levels; ++level) {
      Dbg_TypeSpec next = level + 1 < Levels ? record_type(DbgSort_Function, &records[level + 1], 1)
                                             : dbg_primitive_type(DbgPrim_Int);
      for (DbgFunctionParam &parameter : parameters[level]) parameter = {next, "p"};
      records[level] = {dbg_primitive_type(DbgPrim_Int), 2, parameters[level]};
    }
  }
  Dbg_TypeSpec type() const { return record_type(DbgSort_Function, &records[0]); }
};

// Spells or describes the type into a growing buffer on a 64 KB stack; the
// result, which must come within a few seconds.
enum class Text { Spelled, Described };

int text_of(const Dbg_TypeSpec &type, Text text) {
  int result = -1;
  auto started = std::chrono::steady_clock::now();
  testkit::SmallStackUse use = testkit::run_on_small_stack(kSmallStack, [&] {
    Dbg_Buf *buffer = nullptr;
    if (Dbg_NewBuf(&buffer, 64) != 0) return;
    result = text == Text::Spelled ? dbgcpp_type_to_text(&type, "f", buffer, nullptr, nullptr)
                                   : Dbg_TypeToChars(&type, buffer);
    Dbg_FreeBuf(buffer);
  });
  EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  return result;
}

TEST(TypeTextCycles, AFunctionWhoseParameterPointsToItselfIsRefused) {
  SelfFunction one;
  EXPECT_EQ(ErrMess_Internal, text_of(one.type(), Text::Spelled));
  EXPECT_EQ(ErrMess_Internal, text_of(one.type(), Text::Described));
}

TEST(TypeTextCycles, RecordsThatDoubleAtEveryLevelAreRefusedAfterBoundedWork) {
  DoublingFunctions functions;
  EXPECT_EQ(ErrMess_Internal, text_of(functions.type(), Text::Described));
  // Spelled, the parameter lists soon outgrow what one doubling of a text
  // buffer takes, which cuts the text short.
  EXPECT_EQ(ErrMess_BufferFull, text_of(functions.type(), Text::Spelled));
  DoublingStructures structures;
  EXPECT_EQ(ErrMess_Internal, text_of(structures.type(), Text::Described));
}

// The same records without the way back are spelled as usual.
TEST(TypeTextCycles, TheSameShapesWithoutACycleAreSpelled) {
  DbgFunctionParam parameter = {dbg_type_of(DbgSort_Primitive, 1, DbgPrim_Char), "s"};
  DbgFunctionRecord inner = {dbg_primitive_type(DbgPrim_Int), 1, &parameter};
  DbgFunctionParam outer_parameter = {record_type(DbgSort_Function, &inner, 1), "p"};
  DbgFunctionRecord outer = {dbg_primitive_type(DbgPrim_Void), 1, &outer_parameter};
  Dbg_TypeSpec type = record_type(DbgSort_Function, &outer);
  Dbg_Buf *buffer = nullptr;
  ASSERT_EQ(0, Dbg_NewBuf(&buffer, 64));
  EXPECT_EQ(0, dbgcpp_type_to_text(&type, "f", buffer, nullptr, nullptr));
  // A function is spelled "int(f)(char *s)" and a pointer to one
  // "void(*fp)(int x)"; the parameter's spelling goes inside the list.
  EXPECT_STREQ("void(f)(int(*p)(char *s))", buffer->data);
  Dbg_FreeBuf(buffer);
}

}  // namespace
}  // namespace type_text_cycles_test

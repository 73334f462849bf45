// Values of the test kit's sample program, read through the DWARF 2 reader in
// both byte orders: its globals sized, read, written, printed and described.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "decl_items.h"
#include "image_file.h"
#include "print_ops.h"
#include "sample_image.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "value_ops.h"
#include "value_session.h"

namespace values_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testkit::image::ByteOrder;

// Gives null when there is no table, no name index or no such name, so callers assert on the
// result before they use it.
Dbg_DeclItem *declaration(Dbg_SymTable *table, const char *name) {
  Dbg_DeclItem *item = nullptr;
  if (!table || !table->name_index) return nullptr;
  return dbg_hl_find_item(name, nullptr, &item, table->name_index->declarations, 0) == 0 ? item : nullptr;
}

// The target bytes of a word in a byte order.
Bytes word_bytes(uint32_t word, bool big) {
  // For 0x12345678 this gives 12 34 56 78 in big order and 78 56 34 12 in little order.
  if (big) return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
  return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}

// Prints each element as "[n]" by calling the printer again with a format of its own. The return
// of 1 lets the walk go on: the test below expects all four elements.
int collect_element(DbgProcessorState *state, Dbg_Value *element, const char *, Dbg_Buf *buffer, void *) {
  Dbg_StringToBuf(buffer, "[");
  Dbg_ValToChars(state, element, 0, nullptr, nullptr, "%d", buffer);
  Dbg_StringToBuf(buffer, "]");
  return 1;
}

class SampleValues : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(SampleValues, GlobalsAreReadWrittenAndPrinted) {
  bool big = GetParam() == ByteOrder::big;
  testkit::sample::SampleImage sample = testkit::sample::build_sample(GetParam());
  ASSERT_TRUE(sample.ok()) << sample.error;
  // The session must use the same byte order as the sample image, or words stored by word_bytes
  // would be read back swapped.
  ValueSession session(kWordOrders[big ? 4 : 0]);
  ASSERT_NE(session.state(), nullptr);
  testkit::ImageFile file(big ? "values_sample_be.elf" : "values_sample.elf", sample.elf);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(session.state(), file.path(), &table), 0);
  Dbg_DeclItem *counter = declaration(table, "counter");
  Dbg_DeclItem *array = declaration(table, "table");
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(array, nullptr);
  // These addresses come from the image's symbols, so comparing them with the located values
  // checks the debug data against a second source.
  uint32_t counter_address = testkit::symbol_address(sample.image, "counter");
  uint32_t table_address = testkit::symbol_address(sample.image, "table");

  // int counter: a word at its symbol's address.
  Dbg_DeclSpec counter_decl = {counter, {0, 0}};
  Dbg_Value value = {};
  ASSERT_EQ(Dbg_ValueOfVar(session.state(), nullptr, &counter_decl, &value), 0);
  EXPECT_EQ(value.kind, DbgValue_TargetMemory);
  EXPECT_EQ(value.location[0], counter_address);
  // The value holds only a location, so a word stored after Dbg_ValueOfVar is still what the
  // printer reads.
  session.store(counter_address, word_bytes(0x12345678, big));
  Buffer printed;
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, nullptr, nullptr, nullptr, printed.get()), 0);
  EXPECT_EQ(printed.text(), "0x12345678");
  // 0xFFFFFFFE is -2 as a 32-bit two's complement word.
  Dbg_Value minus_two = immediate(Types::primitive(DbgPrim_Int), {0xFFFFFFFE});
  ASSERT_EQ(Dbg_Assign(session.state(), &value, &minus_two), 0);
  // Comparing raw target bytes, rather than printing the value again, shows that the assignment
  // itself wrote in the target's order.
  EXPECT_EQ(session.load(counter_address, 4), word_bytes(0xFFFFFFFE, big));
  Buffer spelled;
  EXPECT_EQ(Dbgcpp_ParTypeToChars(&counter_decl, spelled.get()), 0);
  EXPECT_EQ(spelled.text(), "int counter");

  // int table[4]: sixteen bytes, four elements.
  Dbg_DeclSpec table_decl = {array, {0, 0}};
  ASSERT_EQ(Dbg_ValueOfVar(session.state(), nullptr, &table_decl, &value), 0);
  uint32_t size = 0;
  EXPECT_EQ(Dbg_TypeSize(session.state(), &value.type, &size), 0);
  EXPECT_EQ(size, 16u);
  int32_t count = 0;
  EXPECT_EQ(Dbg_TypeSortOfValue(session.state(), &value, &count), 3);
  EXPECT_EQ(count, 4);
  // Stores 1, 11, 21 and 31, so a wrong stride or order would show in the printed text.
  for (uint32_t k = 0; k < 4; ++k) session.store(table_address + 4 * k, word_bytes(10 * k + 1, big));
  Buffer elements;
  // The outer call passes no format; collect_element chooses "%d" itself, which is why these print
  // in decimal while counter printed in hexadecimal.
  ASSERT_EQ(Dbg_ValToChars(session.state(), &value, 0, collect_element, nullptr, nullptr, elements.get()), 0);
  EXPECT_EQ(elements.text(), "[1][11][21][31]");
  Dbg_Value third = {};
  // The index counts from one: element 3 lies (3 - 1) * 4 = 8 bytes into the table.
  ASSERT_EQ(Dbg_NthElementEx(session.state(), &value, 3, nullptr, &third, nullptr), 0);
  EXPECT_EQ(third.location[0], table_address + 8);
  Buffer words;
  ASSERT_EQ(Dbg_TypeToChars(&value.type, words.get()), 0);
  EXPECT_EQ(words.text(), "Array of Signed integer");
}

INSTANTIATE_TEST_SUITE_P(Orders, SampleValues, ::testing::Values(ByteOrder::little, ByteOrder::big),
                         [](const ::testing::TestParamInfo<ByteOrder> &info) {
                           return info.param == ByteOrder::big ? std::string("big") : std::string("little");
                         });

}  // namespace
}  // namespace values_test

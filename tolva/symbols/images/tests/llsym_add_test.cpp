// Adding low-level symbols: which names become anonymous markers, which are
// skipped, and the kind bits each entry starts with.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "llsym.h"
#include "toolbox_records.h"

namespace llsym_add_test {
namespace {

using symbols_test::ToolboxRecords;

// Short names for the kind bits, so that an expected value can be written as a plain combination.
// The tests compare the whole kind word, so an unexpected extra bit fails just as a missing one
// does.
constexpr uint32_t kTk = LLSym_TypeKnown;
constexpr uint32_t kData = LLSym_Data;
constexpr uint32_t kQor = LLSym_QorCode;
constexpr uint32_t kLisk = LLSym_LiskCode;
constexpr uint32_t kBl = LLSym_LiskBl;
constexpr uint32_t kFn = LLSym_FnPointer;
constexpr uint32_t kPoolEnd = LLSym_Litpoolend;
constexpr uint32_t kVeneer = LLSym_Veneer;
constexpr uint32_t kSized = LLSym_Sized;
constexpr uint32_t kCall = LLSym_VarFnCall;

// One llsym_add call on a fresh table and what it leaves behind. Where entered is false the test
// returns before reading the entry, so named, bits and entry_address carry no meaning in those
// rows.
struct AddCase {
  const char *name;
  int kind;
  uint32_t address;
  int sized;
  bool entered;  // an entry was appended to the address array
  bool named;    // the entry keeps its name (else an anonymous marker)
  uint32_t bits;
  // Differs from address where a pool end is rounded up to an even address: 0x101 is stored as
  // 0x102, while 0x104 stays as it is.
  uint32_t entry_address;
  // Checked even when nothing is entered: "$x" sets the flag although it adds no entry, while "$A"
  // adds a marker and leaves the flag at 0.
  int mapping_flag;
};

// A mapping name decides the bits by itself, so "$a.body" becomes Qor code although it is passed
// as data; "$$" takes its bits from the kind argument and lacks kTk. An absolute symbol such as
// "limit" is skipped, but "Image$$RO$$Base" and "a!b" are kept. In "init$part" and "init!part" the
// inner character costs the entry its code bit, while the sized bit survives.
const AddCase kAddCases[] = {
    {"$a", LLKind_QorCode, 0x100, 0, true, false, kTk | kQor, 0x100, 1},
    {"$t", LLKind_QorCode, 0x100, 0, true, false, kTk | kLisk, 0x100, 1},
    {"$b", LLKind_QorCode, 0x100, 0, true, false, kTk | kBl | kLisk, 0x100, 1},
    {"$d", LLKind_QorCode, 0x100, 0, true, false, kTk | kData, 0x100, 1},
    {"$f", LLKind_QorCode, 0x100, 0, true, false, kTk | kFn | kData, 0x100, 1},
    {"$p", LLKind_QorCode, 0x100, 0, true, false, kTk | kCall, 0x100, 1},
    {"$x", LLKind_QorCode, 0x100, 0, false, false, 0, 0, 1},
    {"$a.body", LLKind_Data, 0x104, 0, true, false, kTk | kQor, 0x104, 1},
    {"$A", LLKind_QorCode, 0x100, 0, true, false, kTk | kFn | kData, 0x100, 0},
    {"$T", LLKind_QorCode, 0x100, 0, true, false, kTk | kBl | kLisk, 0x100, 0},
    {"$$", LLKind_QorCode, 0x100, 0, true, false, kQor, 0x100, 0},
    {"$$", LLKind_LiskCode, 0x100, 0, true, false, kLisk, 0x100, 0},
    {"$$", LLKind_Data, 0x100, 0, true, false, kData, 0x100, 0},
    {"$$", LLKind_Absolute, 0x100, 0, true, false, 0, 0x100, 0},
    {"x$litpool_e$$7", LLKind_Data, 0x101, 0, true, false, kPoolEnd, 0x102, 0},
    {"x$litpool_e$$8", LLKind_Data, 0x104, 0, true, false, kPoolEnd, 0x104, 0},
    {"x$litpool$$3", LLKind_QorCode, 0x100, 0, true, false, kData, 0x100, 0},
    {"x$lit", LLKind_QorCode, 0x100, 0, true, false, kData, 0x100, 0},
    {"x$other", LLKind_QorCode, 0x100, 0, false, false, 0, 0, 0},
    {"", LLKind_QorCode, 0x100, 0, false, false, 0, 0, 0},
    {"BuildAttributes$$THM", LLKind_Data, 0x100, 0, false, false, 0, 0, 0},
    {"limit", LLKind_Absolute, 0x100, 0, false, false, 0, 0, 0},
    {"Image$$RO$$Base", LLKind_Absolute, 0x8000, 0, true, true, 0, 0x8000, 0},
    {"a!b", LLKind_Absolute, 0x10, 0, true, true, 0, 0x10, 0},
    {"main", LLKind_QorCode, 0x8000, 1, true, true, kQor | kSized, 0x8000, 0},
    {"handler", LLKind_LiskCode, 0x8001, 0, true, true, kLisk, 0x8001, 0},
    {"table", LLKind_Data, 0x9000, 0, true, true, kData, 0x9000, 0},
    {"$Ven$main", LLKind_QorCode, 0x7000, 0, true, true, kQor | kVeneer, 0x7000, 0},
    {"call$Ven$far", LLKind_LiskCode, 0x7000, 1, true, true, kLisk | kVeneer | kSized, 0x7000, 0},
    {"$Ven$x$lit", LLKind_Absolute, 0x7000, 0, true, true, kVeneer, 0x7000, 0},
    {"init$part", LLKind_QorCode, 0x7000, 0, true, true, 0, 0x7000, 0},
    {"init!part", LLKind_QorCode, 0x7000, 1, true, true, kSized, 0x7000, 0},
};

class LLSymAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(LLSymAdd, EntersNameAsExpected) {
  const AddCase &c = GetParam();
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(llsym_add(table, c.name, c.kind, c.address, c.sized), 0);
  const Dbg_LLSymIndex *index = table->llsyms;
  EXPECT_EQ(index->mapping_symbols, c.mapping_flag);
  // A skipped name is still a success for the caller: llsym_add has already been required to
  // return 0, and the array must stay empty.
  if (!c.entered) {
    EXPECT_EQ(index->count, 0);
    return;
  }
  ASSERT_EQ(index->count, 1);
  const Dbg_LLSymbol *entry = index->by_address[0];
  EXPECT_EQ(entry->address, c.entry_address);
  EXPECT_EQ(entry->kind, c.bits);
  EXPECT_STREQ(entry->name, c.named ? c.name : "");
  // Anonymous markers must not be reachable by the name they were added under, so looking up "$a"
  // has to give null.
  EXPECT_EQ(llsym_find(table, c.name) != nullptr, c.named);
}

INSTANTIATE_TEST_SUITE_P(Names, LLSymAdd, ::testing::ValuesIn(kAddCases));

// Unlike "$a", "$t" and "$d", these three calls set neither the type-known bit nor the
// mapping_symbols flag.
TEST(LLSymAddMarkers, MarkersAreAnonymousEntriesOfTheirKind) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  ASSERT_EQ(llsym_mark_qor_code(table, 0x10), 0);
  ASSERT_EQ(llsym_mark_lisk_code(table, 0x20), 0);
  ASSERT_EQ(llsym_mark_data(table, 0x30), 0);
  const Dbg_LLSymIndex *index = table->llsyms;
  ASSERT_EQ(index->count, 3);
  EXPECT_EQ(index->by_address[0]->kind, kQor);
  EXPECT_EQ(index->by_address[1]->kind, kLisk);
  EXPECT_EQ(index->by_address[2]->kind, kData);
  EXPECT_STREQ(index->by_address[2]->name, "");
  EXPECT_EQ(index->mapping_symbols, 0);
}

TEST(LLSymAddMarkers, ArrayGrowsPastItsFirstCapacity) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  // Each name is a temporary string that dies with its statement, so finding "s999" afterwards
  // relies on the table having its own copy of the text.
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(llsym_add(table, ("s" + std::to_string(i)).c_str(), 0, i * 4, 0), 0);
  EXPECT_EQ(table->llsyms->count, 1000);
  EXPECT_GE(table->llsyms->capacity, 1000);
  uint32_t address = 0;
  EXPECT_EQ(llsym_lookup_address(table, "s999", &address), 1);
  EXPECT_EQ(address, 999u * 4);
}

// Named entries are carved from blocks that are not cleared: every field an
// entry is read by is set when it is added (its assembly line is 0 until the
// index is finished), whatever the block held before.
TEST(LLSymAddNodes, EntriesHoldOnlyWhatWasAdded) {
  struct Case {
    const char *name;
    int kind;
    uint32_t address;
    uint32_t bits;
  };
  // Name lengths run from one character to several words, so entries of different sizes follow
  // each other.
  const Case cases[] = {
      {"main", LLKind_QorCode, 0x8000, kQor},
      {"handler", LLKind_LiskCode, 0x8001, kLisk},
      {"table", LLKind_Data, 0x9000, kData},
      {"Image$$ZI$$Limit_of_a_region_whose_name_spans_several_words", LLKind_Absolute, 0x10, 0},
      {"x", LLKind_QorCode, 0x20, kQor},
  };
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  ASSERT_NE(table, nullptr);
  for (const Case &c : cases) ASSERT_EQ(llsym_add(table, c.name, c.kind, c.address, 0), 0) << c.name;
  const Dbg_LLSymIndex *index = table->llsyms;
  ASSERT_EQ(index->count, int32_t(sizeof cases / sizeof cases[0]));
  // Before llsym_finish_index the array is in order of adding, not of address: 0x10 comes after
  // 0x9000 here. That is why cases[i] can be matched with by_address[i].
  for (int i = 0; i < index->count; ++i) {
    const Case &c = cases[i];
    const Dbg_LLSymbol *entry = index->by_address[i];
    EXPECT_STREQ(entry->name, c.name);
    EXPECT_EQ(entry->address, c.address) << c.name;
    EXPECT_EQ(entry->kind, c.bits) << c.name;
    EXPECT_EQ(entry->line, 0) << c.name;
    // The name lookup and the address array must lead to the same entry object, not to two copies.
    EXPECT_EQ(llsym_find(table, c.name), entry) << c.name;
  }
}

TEST(LLSymHash, IsTheSharedNameHash) {
  // h = 33h + c over signed characters: "ab" = 33 * 97 + 98 = 3299; a byte
  // of 0x80 or above counts negative.
  EXPECT_EQ(llsym_hash("ab"), 3299u);
  // As a signed character 0xFF is -1, and 33 * 0 - 1 wraps to 0xFFFFFFFF; read as unsigned it
  // would give 255.
  EXPECT_EQ(llsym_hash("\xff"), 0xFFFFFFFFu);
  EXPECT_EQ(llsym_hash(""), 0u);
}

}  // namespace
}  // namespace llsym_add_test
